#include "app/program_start.h"

#include "app/check_version.h"
#include "app/exit_cleanup.h"
#include "app/exit_sequence.h"
#include "app/main_window_view.h"
#include "app/no_window_report.h"
#include "app/transfer_waiter.h"
#include "app/window_creation.h"
#include "app/window_system_choice.h"
#include "common/end_program.h"
#include "platform/com/com_apartment.h"
#include "platform/ui/message_box.h"
#include "platform/ui/run_while_busy.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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

// The program reads no command line: Qt gets the program's name and the window system chosen for
// it, nothing else, so none of Qt's own options (-style, -reverse, ...) can change the program.
// The choice goes as Qt's -platform option rather than through QT_QPA_PLATFORM, so the programs
// started later (the links' handlers) see the environment as it was.
std::unique_ptr<QApplication> MakeApplication()
{
    static char name[] = "tolvane";
    static char platformOption[] = "-platform";
    static std::string platform;
    static std::vector<char*> arguments{name};
    if (std::optional<std::string> const chosen = ChooseWindowSystem(CurrentDisplayVariables())) {
        platform = *chosen;
        arguments.push_back(platformOption);
        arguments.push_back(platform.data());
    }
    arguments.push_back(nullptr);
    // QApplication keeps a reference to the count for its whole life.
    static int count = static_cast<int>(arguments.size()) - 1;
    NoWindowOnFatalError const noDisplayEndsTheProgram;
    return std::make_unique<QApplication>(count, arguments.data());
}

} // namespace

void AnswerLogOffQueries(QGuiApplication& application, MainWindowView& window)
{
    QObject::connect(
        &application, &QGuiApplication::commitDataRequest, &window, [view = &window](QSessionManager& manager) {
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
