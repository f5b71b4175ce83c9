#include "app/confirm_close.h"
#include "app/exit_cleanup.h"
#include "app/exit_sequence.h"
#include "app/handler_gate.h"
#include "app/main_window.h"
#include "app/main_window_view.h"
#include "app/program_start.h"
#include "app/window_closing.h"
#include "common/end_program.h"
#include "common/gbk_literal.h"
#include "common/show_message.h"
#include "platform/com/com_apartment.h"
#include "platform/ui/export_buffer.h"
#include "platform/ui/report_list.h"
#include "support/gui_fixture.h"
#include "support/gui_window.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QSessionManager>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <private/qsessionmanager_p.h>
#include <qpa/qplatformsessionmanager.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

using testsupport::CreateTestWindow;
using testsupport::ScriptedPresenter;

void FillRowsAndBuffer()
{
    for (int i = 0; i < 3; ++i) {
        int const row = 超级列表框1::AppendRow();
        超级列表框1::SetCellText(row, 1, Gbk("片名") + Text::Number(i));
    }
    编辑框_临时存放::AppendText(Gbk("片名 一\r\n\r\n"));
}

// Runs the application's loop with `first` as its first event; the loop's exit code. A loop that
// would not end by itself is ended with 99.
int RunLoopAfter(std::function<void()> const& first)
{
    QTimer::singleShot(0, first);
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    safety.start(10000);
    return QApplication::exec();
}

TEST(Closing, AnyAnswerButYesKeepsTheWindowRowsAndBuffer)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    FillRowsAndBuffer();
    ScriptedPresenter presenter;
    for (MessageAnswer const answer : {MessageAnswer::No, MessageAnswer::Ok, MessageAnswer::Cancel}) {
        presenter.Answer(answer);
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(window->isVisible());
    }
    ASSERT_EQ(presenter.Shown().size(), 3U);
    for (auto const& shown : presenter.Shown()) {
        EXPECT_EQ(shown.text, Gbk("是否退出？"));
        EXPECT_EQ(shown.flags, 36 | MessageFlags::TaskModal);
        EXPECT_EQ(shown.title, Gbk("Tolvane v2.0"));
    }
    EXPECT_EQ(window->RowCount(), 3);
    EXPECT_EQ(window->CellText(2, 1), Gbk("片名2"));
    EXPECT_EQ(window->ExportBufferContent(), Gbk("片名 一\r\n\r\n"));
}

TEST(Closing, YesClosesTheWindowAndEndsTheLoopWithZero)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    ScriptedPresenter presenter;
    presenter.Answer(MessageAnswer::Yes);
    EXPECT_EQ(RunLoopAfter([&window] { QTest::keyClick(window->Widgets().list, Qt::Key_Escape); }), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(presenter.Shown().size(), 1U);
}

TEST(Closing, ConfirmCloseIsTrueOnlyOnYes)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    ScriptedPresenter presenter;
    for (auto const& [answer, closes] : std::vector<std::pair<MessageAnswer, bool>>{{MessageAnswer::Yes, true},
                                                                                    {MessageAnswer::No, false},
                                                                                    {MessageAnswer::Ok, false},
                                                                                    {MessageAnswer::Cancel, false},
                                                                                    {MessageAnswer::Retry, false}}) {
        presenter.Answer(answer);
        EXPECT_EQ(ConfirmClose(), closes) << static_cast<int>(answer);
    }
    // No box can be shown at all: the answer is Ok, and the window stays.
    SetMessagePresenter(nullptr);
    EXPECT_FALSE(ConfirmClose());
}

// The closing rules on their own: a plain widget that hands its close requests to them, a gate
// that replays held requests to them, and a close question answered from a script (No once the
// script is used up).
class ClosingRules : public ::testing::Test {
protected:
    class Window : public QWidget {
    public:
        explicit Window(WindowClosing& closing) : closing_(closing) {}

    protected:
        void closeEvent(QCloseEvent* event) override { event->setAccepted(closing_.AnswerCloseRequest()); }

    private:
        WindowClosing& closing_;
    };

    ClosingRules() { window.show(); }

    bool Question()
    {
        ++asked;
        bool const yes = !answers.empty() && answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return yes;
    }

    QApplication& application = testsupport::EnsureTestApplication();
    std::deque<bool> answers;
    int asked = 0;
    HandlerGate gate{{.menuCommand = {},
                      .logOffQuery = [this] { closing.AnswerHeldLogOffQuery(); },
                      .closeRequest = [this] { (void)window.close(); }}};
    WindowClosing closing{gate, [this] { return Question(); }, [this] { (void)window.close(); }};
    Window window{closing};
};

TEST_F(ClosingRules, ALogOffAsksOnlyWithLeaveToInteractAndClosesNothingItself)
{
    struct Case {
        bool mayInteract;
        std::optional<bool> answer; // none when the question is not to be asked
        bool goesAhead;
    };
    Case const cases[] = {{false, std::nullopt, true}, {true, false, false}, {true, true, true}};
    for (auto const& [mayInteract, answer, goesAhead] : cases) {
        SCOPED_TRACE(mayInteract);
        asked = 0;
        if (answer) {
            answers.push_back(*answer);
        }
        EXPECT_EQ(closing.AnswerLogOffQuery([&] { return mayInteract; }), goesAhead);
        EXPECT_EQ(asked, answer ? 1 : 0);
        EXPECT_TRUE(window.isVisible());
    }
}

// A close request or a log-off query that comes while a handler runs is refused unasked, and the
// question is asked once, after the handler; a Yes then closes the window.
TEST_F(ClosingRules, RequestsDuringAHandlerAreRefusedThenAskedAfterIt)
{
    for (bool const logOff : {false, true}) {
        for (bool const yes : {false, true}) {
            SCOPED_TRACE(std::string(logOff ? "log-off" : "close") + (yes ? " yes" : " no"));
            window.show();
            asked = 0;
            answers = {yes};
            bool accepted = true;
            gate.Run([&] {
                accepted = logOff ? closing.AnswerLogOffQuery([] { return true; }) : window.close();
                EXPECT_EQ(asked, 0);
            });
            EXPECT_FALSE(accepted);
            ASSERT_TRUE(testsupport::WaitUntil([&] { return asked > 0; }, 5000));
            QTest::qWait(20);
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(window.isVisible(), !yes);
        }
    }
}

// A Yes to a log-off covers the end of that log-off only: a close request after it (the log-off
// was cancelled elsewhere) asks again and ends the cover, so the next quit asks too; the quit
// that ends a session whose log-off was answered Yes closes the window unasked.
TEST_F(ClosingRules, AYesToALogOffCoversOnlyTheQuitThatEndsIt)
{
    auto const quit = [] {
        return RunLoopAfter([] {
            QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>();
        });
    };
    answers = {true, false, true};
    ASSERT_TRUE(closing.AnswerLogOffQuery([] { return true; }));
    EXPECT_FALSE(window.close());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(window.isVisible());

    window.show();
    answers = {true};
    ASSERT_TRUE(closing.AnswerLogOffQuery([] { return true; }));
    EXPECT_EQ(quit(), 0);
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(window.isVisible());
}

// Where the application's QSessionManager keeps its connection to the session. Qt exports no type
// information for its private classes, which the undefined-behaviour sanitizer's check of dynamic
// types would look up here.
__attribute__((no_sanitize_undefined, noinline)) QPlatformSessionManager*& SessionConnection()
{
    return static_cast<QSessionManagerPrivate*>(
               QObjectPrivate::get(QGuiApplicationPrivate::instance()->session_manager))
        ->platformSessionManager;
}

// The session manager's side of one log-off, recorded. Only the platform's connection to the
// session is replaced: the application's QSessionManager and its commit-data request are Qt's own.
class RecordedSession : public QPlatformSessionManager {
public:
    explicit RecordedSession(bool interactionAllowed)
        : QPlatformSessionManager(QString(), QString()),
          interactionAllowed_(interactionAllowed)
    {
        replaced_ = std::exchange(SessionConnection(), this);
    }
    ~RecordedSession() override { SessionConnection() = replaced_; }
    RecordedSession(RecordedSession const&) = delete;
    RecordedSession& operator=(RecordedSession const&) = delete;

    // The session asks the application to save its data before it ends, as a log-off does.
    static void RequestCommit() { QGuiApplicationPrivate::instance()->commitData(); }

    bool allowsInteraction() override { return interactionAllowed_; }
    void cancel() override { calls.push_back("cancel"); }
    void release() override { calls.push_back("release"); }

    std::vector<std::string> calls;

private:
    bool interactionAllowed_;
    QPlatformSessionManager* replaced_ = nullptr;
};

TEST(Closing, TheSessionsLogOffRequestIsAnsweredAndARefusalCancelsIt)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    ASSERT_NE(QGuiApplicationPrivate::instance()->session_manager, nullptr);
    AnswerLogOffQueries(*qGuiApp, *window);
    ScriptedPresenter presenter;
    struct Case {
        bool interactionAllowed;
        std::optional<MessageAnswer> answer; // none when no box is to be shown
        std::size_t shown;
        std::vector<std::string> calls;
    };
    Case const cases[] = {
        // No leave to ask: the log-off goes ahead unasked.
        {false, std::nullopt, 0, {"release"}},
        // The refusal reaches the session before the interaction ends.
        {true, MessageAnswer::No, 1, {"cancel", "release"}},
        {true, MessageAnswer::Cancel, 2, {"cancel", "release"}},
        {true, MessageAnswer::Yes, 3, {"release"}},
    };
    for (auto const& [interactionAllowed, answer, shown, calls] : cases) {
        RecordedSession session(interactionAllowed);
        if (answer) {
            presenter.Answer(*answer);
        }
        RecordedSession::RequestCommit();
        EXPECT_EQ(session.calls, calls) << interactionAllowed << " "
                                        << static_cast<int>(answer.value_or(MessageAnswer::Ok));
        EXPECT_EQ(presenter.Shown().size(), shown);
        EXPECT_TRUE(window->isVisible());
    }
}

// A Yes to the log-off covers the end of that log-off only. When another program cancels it, the
// next close request asks again, and so does the session's end with no new query; when the session
// ends after a later Yes, the window closes unasked.
TEST(Closing, AnApprovedLogOffCoversOnlyItsOwnEnd)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    ScriptedPresenter presenter;

    presenter.Answer(MessageAnswer::Yes);
    ASSERT_TRUE(window->AnswerLogOffQuery([] { return true; }));
    // The log-off was cancelled elsewhere; the user presses Esc and answers No.
    presenter.Answer(MessageAnswer::No);
    QTest::keyClick(window->Widgets().list, Qt::Key_Escape);
    ASSERT_EQ(presenter.Shown().size(), 2U);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->close());
    EXPECT_EQ(presenter.Shown().size(), 3U);
    QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>();
    EXPECT_EQ(presenter.Shown().size(), 4U);
    EXPECT_TRUE(window->isVisible());

    // A later log-off answered Yes, and the session ends the application as it goes through: the
    // quit closes the window without a further question and the loop ends with 0.
    presenter.Answer(MessageAnswer::Yes);
    ASSERT_TRUE(window->AnswerLogOffQuery([] { return true; }));
    ASSERT_EQ(presenter.Shown().size(), 5U);
    EXPECT_EQ(RunLoopAfter([] {
                  QWindowSystemInterface::handleApplicationTermination<QWindowSystemInterface::SynchronousDelivery>();
              }),
              0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(presenter.Shown().size(), 5U);
}

TEST(Closing, EndProgramInTheCreatedEventKeepsTheWindowHidden)
{
    ScriptedPresenter presenter;
    std::vector<std::int32_t> ended;
    SetEndProgramHandler([&ended](std::int32_t code) { ended.push_back(code); });
    auto window = CreateTestWindow([] { EndProgram(0); });
    SetEndProgramHandler(nullptr);
    ASSERT_TRUE(window);
    EXPECT_EQ(ended, std::vector<std::int32_t>{0});
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(presenter.Shown().empty());

    // A created event that returns leaves the window to be shown.
    bool created = false;
    auto shown = CreateTestWindow([&created] { created = true; });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(created);
    EXPECT_TRUE(shown->isVisible());
}

TEST(ExitSequence, RunsCleanUpsInOrderOnceThenReleasesTheApartment)
{
    TestHooks::ResetExitSequence();
    std::vector<std::string> ran;
    platform::com::CoInitialize();
    int const apartments = platform::com::InitializationCount();
    PageText = Gbk("页面");
    ProgramVersion = Gbk("1");
    ServerVersion = Gbk("2");
    PageCounter = 2;
    RegisterCleanup([&ran] { ran.push_back("first"); });
    RegisterCleanup(ExitCleanup);
    RegisterCleanup([&ran] {
        ran.push_back(PageText.Empty() && ProgramVersion.Empty() && ServerVersion.Empty() ? "after release" : "held");
    });
    EXPECT_FALSE(ProgramEnding());
    RunExitSequence();
    EXPECT_TRUE(ProgramEnding());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after release"}));
    EXPECT_EQ(platform::com::InitializationCount(), apartments - 1);
    EXPECT_EQ(PageCounter, 2);

    RunExitSequence();
    EXPECT_EQ(ran.size(), 2U);
    EXPECT_EQ(platform::com::InitializationCount(), apartments - 1);
    TestHooks::ResetExitSequence();
}

TEST(ExitSequence, DroppedCleanUpsNeverRun)
{
    TestHooks::ResetExitSequence();
    bool ran = false;
    RegisterCleanup([&ran] { ran = true; });
    DropCleanups();
    RunExitSequence();
    EXPECT_FALSE(ran);
    TestHooks::ResetExitSequence();
}

} // namespace
