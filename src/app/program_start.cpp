#include "app/program_start.h"

#include "app/transfer_waiter.h"
#include "app/check_version.h"
#include "app/exit_cleanup.h"
#include "app/exit_sequence.h"
#include "app/main_window_view.h"
#include "app/no_window_report.h"
#include "app/window_creation.h"
#include "common/end_program.h"
#include "platform/com/com_apartment.h"
#include "platform/ui/run_while_busy.h"
#include "platform/ui/message_box.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include <unistd.h>

#include <QApplication>
#include <QSessionManager>

namespace {

void EnterProgramFolder()
{
    std::error_code error;
    std::filesystem::path const program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        // Staying in the start-up folder is harmless; glibc's checked build insists the result
        // be taken, which a (void) cast does not do for GCC.
        [[maybe_unused]] int const ignored = chdir(program.parent_path().c_str());
    }
}

// Qt's X11 platform unless the environment names one: the window is centred and the menu placed
// by their screen coordinates, which a Wayland session ignores. The choice goes to Qt through its
// own variable and is taken back once the application exists, so the programs started later
// (the links' handlers) see the environment as it was.
class DefaultPlatform {
public:
    DefaultPlatform()
    {
        char const* const named = std::getenv(variable);
        if (named != nullptr) {
            previous_ = named;
        }
        if (named == nullptr || *named == '\0') {
            (void)setenv(variable, "xcb", 1);
            set_ = true;
        }
    }
    ~DefaultPlatform()
    {
        if (!set_) {
            return;
        }
        if (previous_) {
            (void)setenv(variable, previous_->c_str(), 1);
        } else {
            (void)unsetenv(variable);
        }
    }
    DefaultPlatform(DefaultPlatform const&) = delete;
    DefaultPlatform& operator=(DefaultPlatform const&) = delete;

private:
    static constexpr char const* variable = "QT_QPA_PLATFORM";
    std::optional<std::string> previous_;
    bool set_ = false;
};

// The program reads no command line: Qt gets the program's name and nothing else, so none of
// its own options (-platform, -style, -reverse, ...) can change the program.
std::unique_ptr<QApplication> MakeApplication()
{
    static char name[] = "tolvane";
    static char* arguments[] = {name, nullptr};
    static int count = 1;
    DefaultPlatform const platform;
    NoWindowOnFatalError const noDisplayEndsTheProgram;
    return std::make_unique<QApplication>(count, arguments);
}

} // namespace

void AnswerLogOffQueries(QGuiApplication& application, MainWindowView& window)
{
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &window,
                     [view = &window](QSessionManager& manager) {
                         bool const proceed = view->AnswerLogOffQuery([&manager] { return manager.allowsInteraction(); });
                         // The refusal goes first: ending the interaction reports it to the session.
                         if (!proceed) {
                             manager.cancel();
                         }
                         manager.release();
                     });
}

int ProgramStart()
{
    platform::com::CoInitialize();
    EnterProgramFolder();
    RegisterCleanup(ExitCleanup);

    PrepareNoWindowReport();
    std::unique_ptr<QApplication> const application = MakeApplication();
    // The desktop entry that names the taskbar icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvane"));
    (void)platform::ui::InstallPlatformTranslations();
    platform::ui::InstallMessageBoxPresenter();
    InstallTransferWaiter();
    SetEndProgramHandler([](std::int32_t exitCode) { EndProgramNow(exitCode); });

    std::unique_ptr<MainWindowView> window = CreateMainWindow(CheckVersion);
    if (!window) {
        // No screen to put the window on, so none for a message box either.
        ReportNoWindow();
        DropCleanups();
        return -1;
    }
    AnswerLogOffQueries(*application, *window);
    if (window->isVisible()) {
        (void)QApplication::exec();
    }
    window.reset();
    RunExitSequence();
    return 0;
}
