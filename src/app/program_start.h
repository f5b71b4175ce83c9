#pragma once

class MainWindowView;
class QGuiApplication;

// The process from start to end: the apartment for the GUI thread, the program's folder as the
// current directory, ExitCleanup registered, the application on the window system (X11 where
// there is one, else Wayland, unless the environment names one), the main window with its created
// event, the message loop, the exit sequence. The command line is not read. Returns the exit code: 0, or -1 when the
// window cannot be created (no display to open ends the process with -1 from inside Qt's start).
[[nodiscard]] int ProgramStart();

// The session's log-off or shutdown asks the same question as the close button; a refusal
// cancels it.
void AnswerLogOffQueries(QGuiApplication& application, MainWindowView& window);
