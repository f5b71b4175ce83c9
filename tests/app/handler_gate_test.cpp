#include "app/handler_gate.h"

#include "platform/ui/busy_wait.h"
#include "support/gui_fixture.h"
#include "support/gui_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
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
            (void)QWindowSystemInterface::handleMouseEvent(window.windowHandle(), middle,
                                                           window.mapToGlobal(middle), buttons, Qt::LeftButton,
                                                           type);
        }
    }

    KeyRecorder window;
    bool active = false;
    ulong clock = 1'000'000;
};

// Runs a handler on `gate` that waits while `typed` queues keys; what reached the window.
std::vector<std::string> KeysAfterAWait(HandlerGate& gate, TypedWindow& typed, std::function<void()> const& during)
{
    EXPECT_TRUE(typed.active);
    gate.Run([&] {
        EXPECT_TRUE(gate.HandlerRunning());
        WaitWhile(during);
    });
    EXPECT_FALSE(gate.HandlerRunning());
    return typed.window.keys;
}

// Holds A down through a handler's wait while X repeats it, then types B; what reached the window.
std::vector<std::string> KeysAfterAWait(HandlerGate& gate)
{
    TypedWindow typed(gate);
    // The press that started the handler is down; X repeats it while the handler waits.
    typed.Now(QEvent::KeyPress, Qt::Key_A, "a");
    return KeysAfterAWait(gate, typed, [&] {
        for (int i = 0; i < 15; ++i) {
            typed.Queue(QEvent::KeyRelease, Qt::Key_A, "a", true);
            typed.Queue(QEvent::KeyPress, Qt::Key_A, "a", true);
        }
        typed.Queue(QEvent::KeyRelease, Qt::Key_A, "a");
        typed.Queue(QEvent::KeyPress, Qt::Key_B, "b");
        typed.Queue(QEvent::KeyRelease, Qt::Key_B, "b");
    });
}

std::vector<std::string> const OnePressThenB{"press a", "press a repeat", "release a", "press b", "release b"};

TEST_F(HandlerGateTest, RepeatsQueuedDuringAWaitArriveAsOnePressAndOtherKeysFollowInOrder)
{
    // Delivered by the time the handler's gate returns.
    EXPECT_EQ(KeysAfterAWait(gate), OnePressThenB);
}

TEST_F(HandlerGateTest, AnotherGateEndingLeavesThisOneCountingWaits)
{
    {
        HandlerGate beside({});
    }
    EXPECT_EQ(KeysAfterAWait(gate), OnePressThenB);
}

// A key stays down until a release that is not X's repeat: a press of it typed during a wait is
// one of its repeats.
TEST_F(HandlerGateTest, OnlyAReleaseNotMarkedAsARepeatLiftsTheKey)
{
    struct Case {
        bool releaseMarkedAsRepeat;
        std::vector<std::string> keys;
    };
    Case const cases[] = {
        {true, {"press a", "release a repeat", "press a repeat"}},
        {false, {"press a", "release a", "press a"}},
    };
    for (auto const& [marked, keys] : cases) {
        TypedWindow typed(gate);
        typed.Now(QEvent::KeyPress, Qt::Key_A, "a");
        typed.Now(QEvent::KeyRelease, Qt::Key_A, "a", marked);
        EXPECT_EQ(KeysAfterAWait(gate, typed, [&] { typed.Queue(QEvent::KeyPress, Qt::Key_A, "a"); }), keys)
            << marked;
        typed.Now(QEvent::KeyRelease, Qt::Key_A, "a");
    }
}

// A repeat held back to be folded, and a release held to be paired with a press, go out before
// whatever comes after them.
TEST_F(HandlerGateTest, HeldKeysGoOutBeforeTheInputThatFollows)
{
    struct Case {
        char const* what;
        std::function<void(TypedWindow&)> during;
        std::vector<std::string> keys;
    };
    std::vector<Case> const cases{
        {"a click after repeats",
         [](TypedWindow& typed) {
             typed.Queue(QEvent::KeyRelease, Qt::Key_A, "a", true);
             typed.Queue(QEvent::KeyPress, Qt::Key_A, "a", true);
             typed.QueueClick();
             typed.Queue(QEvent::KeyRelease, Qt::Key_A, "a");
         },
         {"press a", "press a repeat", "click", "release a"}},
        {"a click after a release",
         [](TypedWindow& typed) {
             typed.Queue(QEvent::KeyRelease, Qt::Key_A, "a");
             typed.QueueClick();
         },
         {"press a", "release a", "click"}},
        {"another key's press after a release",
         [](TypedWindow& typed) {
             typed.Queue(QEvent::KeyRelease, Qt::Key_A, "a");
             typed.Queue(QEvent::KeyPress, Qt::Key_B, "b");
             typed.Queue(QEvent::KeyRelease, Qt::Key_B, "b");
         },
         {"press a", "release a", "press b", "release b"}},
        {"another key's repeats after a release",
         [](TypedWindow& typed) {
             typed.Queue(QEvent::KeyRelease, Qt::Key_A, "a");
             typed.Queue(QEvent::KeyPress, Qt::Key_B, "b", true);
             typed.Queue(QEvent::KeyPress, Qt::Key_B, "b", true);
             typed.Queue(QEvent::KeyRelease, Qt::Key_B, "b");
         },
         {"press a", "release a", "press b repeat", "release b"}},
    };
    for (auto const& [what, during, keys] : cases) {
        TypedWindow typed(gate);
        typed.Now(QEvent::KeyPress, Qt::Key_A, "a");
        EXPECT_EQ(KeysAfterAWait(gate, typed, [&] { during(typed); }), keys) << what;
    }
}

// Keys typed during a wait reach the window in the order they were typed; only a key's repeats
// that follow one another fold into one press.
TEST_F(HandlerGateTest, HeldKeysKeepTheirOrderAndOnlyRepeatsFold)
{
    using enum QEvent::Type;
    constexpr ulong T = 5'000'000;
    struct Typed {
        QEvent::Type type;
        int key;
        bool markedAsRepeat = false;
        ulong at = 0; // 0: a time of its own
    };
    struct Case {
        char const* what;
        std::vector<int> downBefore; // pressed before the handler starts
        std::vector<Typed> during;
        std::vector<std::string> keys;
    };
    int const A = Qt::Key_A;
    int const B = Qt::Key_B;
    std::vector<Case> const cases{
        {"two keys let go", {A, B}, {{KeyRelease, A}, {KeyRelease, B}},
         {"press a", "press b", "release a", "release b"}},
        {"one key let go between another's repeats", {A, B},
         {{KeyPress, B, true}, {KeyRelease, A}, {KeyPress, B, true}, {KeyRelease, B}},
         {"press a", "press b", "press b repeat", "release a", "press b repeat", "release b"}},
        {"another key pressed after repeats", {A},
         {{KeyPress, A, true}, {KeyPress, B}, {KeyRelease, B}, {KeyRelease, A}},
         {"press a", "press a repeat", "press b", "release b", "release a"}},
        {"repeats of two keys", {A, B}, {{KeyPress, A, true}, {KeyPress, B, true}, {KeyRelease, B}, {KeyRelease, A}},
         {"press a", "press b", "press a repeat", "press b repeat", "release b", "release a"}},
        {"a release and a press at one instant, unmarked", {A},
         {{KeyRelease, A, false, T}, {KeyPress, A, false, T}, {KeyRelease, A, false, T + 50}},
         {"press a", "press a repeat", "release a"}},
        {"a release marked as a repeat, then an unmarked press", {A},
         {{KeyRelease, A, true, T}, {KeyPress, A, false, T + 10}, {KeyRelease, A, false, T + 50}},
         {"press a", "press a repeat", "release a"}},
        {"an unmarked release, then a press marked as a repeat", {A},
         {{KeyRelease, A, false, T}, {KeyPress, A, true, T + 10}, {KeyRelease, A, false, T + 50}},
         {"press a", "press a repeat", "release a"}},
        {"the key let go and pressed again", {A},
         {{KeyRelease, A, false, T}, {KeyPress, A, false, T + 10}, {KeyRelease, A, false, T + 50}},
         {"press a", "release a", "press a", "release a"}},
    };
    auto const text = [A](int key) { return key == A ? "a" : "b"; };
    for (auto const& [what, downBefore, during, keys] : cases) {
        TypedWindow typed(gate);
        for (int const key : downBefore) {
            typed.Now(KeyPress, key, text(key));
        }
        EXPECT_EQ(KeysAfterAWait(gate, typed,
                                 [&] {
                                     for (auto const& [type, key, markedAsRepeat, at] : during) {
                                         typed.Queue(type, key, text(key), markedAsRepeat, at);
                                     }
                                 }),
                  keys)
            << what;
    }
}

// A repeat folds only into a held repeat of the same key for the same window.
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
        {[](HandlerGate& g) { g.HoldCloseRequest(); g.HoldCloseRequest(); }, {"close"}},
        // The log-off's question covers a held close request.
        {[](HandlerGate& g) { g.HoldCloseRequest(); g.HoldLogOffQuery(); }, {"log-off"}},
        {[](HandlerGate& g) { g.HoldMenuCommand(3); g.HoldCloseRequest(); g.HoldMenuCommand(0); },
         {"menu 3", "menu 0", "close"}},
        {[](HandlerGate& g) { g.HoldLogOffQuery(); }, {"log-off"}},
        // Menu commands first, in the order they came, then the log-off, which covers the close
        // whichever came first.
        {[](HandlerGate& g) { g.HoldLogOffQuery(); g.HoldMenuCommand(2); g.HoldCloseRequest(); g.HoldMenuCommand(2); },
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
