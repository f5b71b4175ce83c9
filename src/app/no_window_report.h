#pragma once

// What the program does when its main window cannot be created: it says
// "主窗口创建失败，程序无法运行。" and ends with exit code -1, its clean-ups dropped. Where no
// message box can be shown, the text goes to standard error in the encoding of the user's locale.

// Prepares the text in the locale's encoding. Call before the application object exists: Qt then
// switches the process's character type to UTF-8 whatever the user's locale says.
void PrepareNoWindowReport();

// Writes the prepared text and a line end to standard error.
void ReportNoWindow();

// While it lives, a fatal error of Qt (no display to open, no window-system plugin that starts)
// ends the program as a window that cannot be created does, instead of aborting with a core.
// Qt's other messages go on to the handler that was there before.
class NoWindowOnFatalError {
public:
    NoWindowOnFatalError();
    ~NoWindowOnFatalError();
    NoWindowOnFatalError(NoWindowOnFatalError const&) = delete;
    NoWindowOnFatalError& operator=(NoWindowOnFatalError const&) = delete;
};
