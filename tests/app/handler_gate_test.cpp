#include "app/handler_gate.h"

#include "platform/ui/busy_wait.h"
#include "support/gui_fixture.h"
#include "support/gui_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <qpa/qwindowsysteminterface.h>

namespace {

using namespace std::chrono_literals;

// A focusable window that records the keys that reach it, behind the gate as the main window's
// controls are.
class KeyRecorder : public QWidget {
public:
    explicit KeyRecorder(HandlerGate& gate) : gate_(gate)
    {
        setFocusPolicy(Qt::StrongFocus);
        installEventFilter(this);
    }

    std::vector<std::string> keys;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return gate_.HoldRepeat(watched, event); }
    void keyPressEvent(QKeyEvent* event) override { Record("press", *event); }
    void keyReleaseEvent(QKeyEvent* event) override { Record("release", *event); }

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

// Holds A down through a handler's wait while X repeats it, then types B; what reached the window.
std::vector<std::string> KeysAfterAWait(HandlerGate& gate)
{
    KeyRecorder window(gate);
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QWindow* const handle = window.windowHandle();
    auto key = [handle](QEvent::Type type, int code, char const* text, bool repeat = false) {
        (void)QWindowSystemInterface::handleKeyEvent(handle, type, code, Qt::NoModifier, QString::fromLatin1(text),
                                                     repeat);
    };

    // The press that started the handler is down; X repeats it while the handler waits.
    (void)QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
        handle, QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    gate.Run([&] {
        EXPECT_TRUE(gate.HandlerRunning());
        WaitWhile([&] {
            for (int i = 0; i < 15; ++i) {
                key(QEvent::KeyRelease, Qt::Key_A, "a", true);
                key(QEvent::KeyPress, Qt::Key_A, "a", true);
            }
            key(QEvent::KeyRelease, Qt::Key_A, "a");
            key(QEvent::KeyPress, Qt::Key_B, "b");
            key(QEvent::KeyRelease, Qt::Key_B, "b");
        });
    });
    EXPECT_FALSE(gate.HandlerRunning());
    return window.keys;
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
