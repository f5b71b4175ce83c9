#include "app/handler_gate.h"

#include "platform/ui/run_while_busy.h"
#include "support/gui_fixture.h"
#include "support/gui_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

namespace {

using namespace std::chrono_literals;

// A focusable window that records the keys and clicks that reach it, behind the gate as the main
// window's controls are.
class KeyRecorder : public QWidget {
public:
    explicit KeyRecorder(HandlerGate& gate) : gate_(gate)
    {
        setFocusPolicy(Qt::StrongFocus);
        installEventFilter(this);
    }

    std::vector<std::string> keys;
    // Runs, when set, as each press reaches the window, with the key's text.
    std::function<void(std::string const&)> onPress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return gate_.HoldRepeat(watched, event); }
    void keyPressEvent(QKeyEvent* event) override
    {
        Record("press", *event);
        if (onPress) {
            onPress(event->text().toStdString());
        }
    }
    void keyReleaseEvent(QKeyEvent* event) override { Record("release", *event); }
    void mousePressEvent(QMouseEvent*) override { keys.push_back("click"); }

private:
    void Record(std::string const& what, QKeyEvent const& event)
    {
        keys.push_back(what + " " + event.text().toStdString() + (event.isAutoRepeat() ? " repeat" : ""));
    }

    HandlerGate& gate_;
};

// Waits as a fetch does, until `queue` has run on the GUI thread from inside the wait.
void WaitWhile(std::function<void()> const& queue)
{
    std::atomic<bool> queued{false};
    QTimer::singleShot(0, [&] {
        queue();
        queued = true;
    });
    platform::ui::RunWhileBusy([&] {
        while (!queued) {
            std::this_thread::sleep_for(1ms);
        }
    });
}

class HandlerGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        (void)testsupport::EnsureTestApplication();
        // As the window does for its gate: the fetch's busy wait tells this gate when it ends.
        platform::ui::SetBusyEndedHandler([this] { gate.CountWaitEnded(); });
    }
    void TearDown() override { platform::ui::SetBusyEndedHandler(nullptr); }

    // Lets a posted replay run.
    static void Settle() { QTest::qWait(20); }

    std::vector<std::string> replayed;
    HandlerGate gate{{.menuCommand = [this](int item) { replayed.push_back("menu " + std::to_string(item)); },
                      .logOffQuery = [this] { replayed.push_back("log-off"); },
                      .closeRequest = [this] { replayed.push_back("close"); }}};
};

// A shown, active KeyRecorder and two ways to type at it: `now` hands a key to the window at
// once, `queue` leaves it in the window system's queue, as keys typed during a wait are left.
struct TypedWindow {
    explicit TypedWindow(HandlerGate& gate) : window(gate)
    {
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }
    void Now(QEvent::Type type, int code, char const* text, bool repeat = false)
    {
        (void)QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window.windowHandle(), type, code, Qt::NoModifier, QString::fromLatin1(text), repeat);
    }
    // Each queued key has a time of its own unless `at` gives one: X gives the release and the
    // press of one of its repeats the same time.
    void Queue(QEvent::Type type, int code, char const* text, bool repeat = false, ulong at = 0)
    {
        (void)QWindowSystemInterface::handleKeyEvent(window.windowHandle(), at != 0 ? at : (clock += 10), type, code,
                                                     Qt::NoModifier, QString::fromLatin1(text), repeat);
    }
    void QueueClick()
    {
        QPointF const middle(window.width() / 2.0, window.height() / 2.0);
        for (auto const& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                            {QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
            (void)QWindowSystemInterface::handleMouseEvent(window.windowHandle(), middle, window.mapToGlobal(middle),
                                                           buttons, Qt::LeftButton, type);
        }
    }

    KeyRecorder window;
    bool active = false;
    ulong clock = 1'000'000;
};

// The folding itself is KeyRepeatFolder's and tested there; this is what the gate hands it from
// Qt's events, the auto-repeat mark, the time and the clicks between keys, and how it sends held
// keys on to their control once a handler's wait is over.
TEST_F(HandlerGateTest, KeysQueuedDuringAWaitReachTheirWindowsWithRepeatsFolded)
{
    using enum QEvent::Type;
    constexpr ulong T = 5'000'000;
    TypedWindow first(gate);
    ASSERT_TRUE(first.active);
    first.Now(KeyPress, Qt::Key_A, "a");
    gate.Run([&] {
        EXPECT_TRUE(gate.HandlerRunning());
        WaitWhile([&] {
            for (int i = 0; i < 3; ++i) {
                first.Queue(KeyRelease, Qt::Key_A, "a", true);
                first.Queue(KeyPress, Qt::Key_A, "a", true);
            }
            // X's repeat unmarked: a release and a press at one instant.
            first.Queue(KeyRelease, Qt::Key_A, "a", false, T);
            first.Queue(KeyPress, Qt::Key_A, "a", false, T);
            first.QueueClick();
            // Let go and pressed again.
            first.Queue(KeyRelease, Qt::Key_A, "a", false, T + 10);
            first.Queue(KeyPress, Qt::Key_A, "a", false, T + 20);
            first.Queue(KeyRelease, Qt::Key_A, "a", false, T + 30);
        });
    });
    EXPECT_FALSE(gate.HandlerRunning());
    EXPECT_EQ(first.window.keys,
              (std::vector<std::string>{"press a", "press a repeat", "click", "release a", "press a", "release a"}));
}

// The gate tells the folder which control a key is for: a repeat folds only into a held repeat of
// the same key for the same window.
TEST_F(HandlerGateTest, RepeatsForTwoWindowsStaySeparate)
{
    TypedWindow first(gate);
    TypedWindow second(gate);
    ASSERT_TRUE(second.active);
    first.Now(QEvent::KeyPress, Qt::Key_A, "a");
    gate.Run([&] {
        WaitWhile([&] {
            first.Queue(QEvent::KeyPress, Qt::Key_A, "a", true);
            second.Queue(QEvent::KeyPress, Qt::Key_A, "a", true);
            second.Queue(QEvent::KeyRelease, Qt::Key_A, "a");
        });
    });
    EXPECT_EQ(first.window.keys, (std::vector<std::string>{"press a", "press a repeat"}));
    EXPECT_EQ(second.window.keys, (std::vector<std::string>{"press a repeat", "release a"}));
}

// A key delivered after a wait may start a handler that waits in turn. What was typed during that
// second wait, and what was held meanwhile, wait for that handler to return, and then for the rest
// of the first wait's input.
TEST_F(HandlerGateTest, AHandlerStartedByHeldInputHoldsWhatComesDuringIt)
{
    std::vector<std::string> log;
    HandlerGate logged({.menuCommand = {}, .logOffQuery = {}, .closeRequest = [&log] { log.push_back("close"); }});
    TypedWindow typed(logged);
    ASSERT_TRUE(typed.active);
    typed.window.onPress = [&](std::string const& key) {
        log.push_back("press " + key);
        if (key != "b") {
            return;
        }
        logged.Run([&] {
            logged.HoldCloseRequest();
            WaitWhile([&] { typed.Queue(QEvent::KeyPress, Qt::Key_D, "d"); });
        });
        log.push_back("b handled");
    };
    logged.Run([&] {
        WaitWhile([&] {
            typed.Queue(QEvent::KeyPress, Qt::Key_B, "b");
            typed.Queue(QEvent::KeyPress, Qt::Key_C, "c");
        });
    });
    // The held close request comes from the event loop after both handlers: waited for, not timed.
    ASSERT_TRUE(testsupport::WaitUntil([&log] { return log.size() >= 5; }, 5000));
    EXPECT_EQ(log, (std::vector<std::string>{"press b", "b handled", "press c", "press d", "close"}));
}

TEST_F(HandlerGateTest, KeysTypedDuringANestedHandlersWaitWaitForTheOuterHandler)
{
    TypedWindow typed(gate);
    ASSERT_TRUE(typed.active);
    gate.Run([&] {
        gate.Run([&] {
            WaitWhile([&] {
                typed.Queue(QEvent::KeyPress, Qt::Key_B, "b");
                typed.Queue(QEvent::KeyRelease, Qt::Key_B, "b");
            });
        });
        EXPECT_TRUE(typed.window.keys.empty()) << "delivered while the outer handler runs";
    });
    EXPECT_EQ(typed.window.keys, (std::vector<std::string>{"press b", "release b"}));
}

// A request held by one handler and not yet replayed when the next handler starts waits for that
// one too.
TEST_F(HandlerGateTest, AHeldRequestIsNotReplayedInsideTheNextHandlersWait)
{
    gate.Run([&] { gate.HoldCloseRequest(); });
    gate.Run([&] {
        WaitWhile([] {});
        Settle();
        EXPECT_TRUE(replayed.empty()) << "replayed inside the second handler";
    });
    Settle();
    EXPECT_EQ(replayed, std::vector<std::string>{"close"});
}

TEST_F(HandlerGateTest, RequestsHeldDuringAHandlerAreReplayedOnceAfterIt)
{
    struct Case {
        std::function<void(HandlerGate&)> hold;
        std::vector<std::string> replays;
    };
    std::vector<Case> const cases{
        {[](HandlerGate& g) { g.HoldCloseRequest(); }, {"close"}},
        {[](HandlerGate& g) {
             g.HoldCloseRequest();
             g.HoldCloseRequest();
         },
         {"close"}},
        // The log-off's question covers a held close request.
        {[](HandlerGate& g) {
             g.HoldCloseRequest();
             g.HoldLogOffQuery();
         },
         {"log-off"}},
        {[](HandlerGate& g) {
             g.HoldMenuCommand(3);
             g.HoldCloseRequest();
             g.HoldMenuCommand(0);
         },
         {"menu 3", "menu 0", "close"}},
        {[](HandlerGate& g) { g.HoldLogOffQuery(); }, {"log-off"}},
        // Menu commands first, in the order they came, then the log-off, which covers the close
        // whichever came first.
        {[](HandlerGate& g) {
             g.HoldLogOffQuery();
             g.HoldMenuCommand(2);
             g.HoldCloseRequest();
             g.HoldMenuCommand(2);
         },
         {"menu 2", "menu 2", "log-off"}},
    };
    for (auto const& [hold, replays] : cases) {
        replayed.clear();
        gate.Run([&] {
            hold(gate);
            Settle();
            EXPECT_TRUE(replayed.empty()) << "replayed while the handler runs";
        });
        EXPECT_TRUE(replayed.empty()) << "replayed before the event loop";
        Settle();
        EXPECT_EQ(replayed, replays);
        Settle();
        EXPECT_EQ(replayed, replays) << "replayed twice";
    }
}

TEST_F(HandlerGateTest, AHandlerThatThrowsLeavesTheGateIdle)
{
    EXPECT_THROW(gate.Run([&] {
        gate.HoldCloseRequest();
        throw std::runtime_error("the handler failed");
    }),
                 std::runtime_error);
    EXPECT_FALSE(gate.HandlerRunning());
    // The next handler is an outermost one again: what was held is replayed after it.
    gate.Run([] {});
    Settle();
    EXPECT_EQ(replayed, std::vector<std::string>{"close"});
}

TEST_F(HandlerGateTest, OnlyTheOutermostHandlerReplays)
{
    gate.Run([&] {
        gate.Run([&] { gate.HoldCloseRequest(); });
        EXPECT_TRUE(gate.HandlerRunning());
        Settle();
        EXPECT_TRUE(replayed.empty());
        // A wait inside the outer handler neither: it is still running.
        WaitWhile([] {});
        Settle();
        EXPECT_TRUE(replayed.empty());
    });
    Settle();
    EXPECT_EQ(replayed, std::vector<std::string>{"close"});
}

} // namespace
