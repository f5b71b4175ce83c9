/*
 * Checks RunWhileBusy: the transfer runs on another thread while the GUI thread keeps serving
 * paints and timers with the busy state and wait cursor on. Keys queued during the wait arrive
 * only afterwards, in order; a nested call ends first, and the busy-ended handler fires once, with
 * busy already off. A failing transfer still clears everything, and off the GUI thread the
 * transfer runs inline. Probe records paints and keys with the busy state of that moment; each
 * test ends its transfer on a promise the GUI thread fulfils, bounded by Guard.
 */
#include "platform/ui/run_while_busy.h"

#include "support/gui_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace {

using platform::ui::IsBusy;
using platform::ui::RunWhileBusy;

// Far beyond any real wait here; reaching it means the GUI thread never did its part.
constexpr auto Guard = std::chrono::seconds(20);

// A window that notes its paints and the keys it is given, each with the busy state of then.
class Probe final : public QWidget {
public:
    Probe()
    {
        setFocusPolicy(Qt::StrongFocus);
        resize(120, 80);
    }
    // Called on each paint when set; the first test uses it to catch a paint during the wait.
    std::function<void()> onPaint;
    // Each key press with whether the wait was on when it arrived.
    std::vector<std::pair<int, bool>> keys;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (onPaint) {
            onPaint();
        }
    }
    void keyPressEvent(QKeyEvent* event) override { keys.emplace_back(event->key(), IsBusy()); }
};

// Only an override cursor of the wait shape counts; none, or another shape, gives false.
bool WaitCursorShown()
{
    QCursor const* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

class RunWhileBusyTest : public ::testing::Test {
protected:
    void SetUp() override { (void)testsupport::EnsureTestApplication(); }
    // The handlers capture test locals by reference, so one left installed would reach into a
    // finished test.
    void TearDown() override { platform::ui::SetBusyEndedHandler(nullptr); }
};

TEST_F(RunWhileBusyTest, WindowKeepsPaintingAndTimersRunWhileTheTransferWaits)
{
    Probe probe;
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));

    std::promise<void> painted;
    bool paintedWhileBusy = false;
    probe.onPaint = [&] {
        // Fulfils the promise only once, since a second set_value would throw and later paints may
        // still come while busy.
        if (IsBusy() && !paintedWhileBusy) {
            paintedWhileBusy = true;
            painted.set_value();
        }
    };
    bool timerSawBusy = false;
    bool timerSawWaitCursor = false;
    // Posted before RunWhileBusy, so it runs from the event loop the GUI thread keeps during the
    // wait; update() then requests the paint the transfer waits for.
    QTimer::singleShot(0, [&] {
        timerSawBusy = IsBusy();
        timerSawWaitCursor = WaitCursorShown();
        probe.update();
    });

    // The transfer does not end before the GUI thread has painted during the wait.
    std::future_status status = std::future_status::timeout;
    std::thread::id transferThread;
    // The shared future is captured by value for the transfer thread, which waits at most Guard
    // for the paint.
    RunWhileBusy([&, future = painted.get_future().share()] {
        transferThread = std::this_thread::get_id();
        status = future.wait_for(Guard);
    });

    // Ready proves the paint came while the transfer still waited; timeout would mean the GUI
    // thread stopped serving events.
    EXPECT_EQ(status, std::future_status::ready);
    EXPECT_TRUE(timerSawBusy);
    EXPECT_TRUE(timerSawWaitCursor);
    EXPECT_NE(transferThread, std::this_thread::get_id());
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RunWhileBusyTest, KeysTypedDuringTheWaitArriveAfterItInTheirOrder)
{
    Probe probe;
    probe.show();
    probe.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&probe));
    probe.setFocus();
    QWindow* const window = probe.windowHandle();

    std::promise<void> typed;
    QTimer::singleShot(0, [&] {
        // Queued the way the window system queues them, not sent straight to the widget.
        using Queue = QWindowSystemInterface::AsynchronousDelivery;
        for (auto const& [key, text] : {std::pair{Qt::Key_A, u"a"}, {Qt::Key_B, u"b"}, {Qt::Key_Return, u"\r"}}) {
            QString const t = QString::fromUtf16(text);
            (void)QWindowSystemInterface::handleKeyEvent<Queue>(window, QEvent::KeyPress, key, Qt::NoModifier, t);
            (void)QWindowSystemInterface::handleKeyEvent<Queue>(window, QEvent::KeyRelease, key, Qt::NoModifier, t);
        }
        // Set only once all six events are queued, so the wait ends with all of them still
        // pending.
        typed.set_value();
    });

    std::future_status status = std::future_status::timeout;
    RunWhileBusy([&, future = typed.get_future().share()] { status = future.wait_for(Guard); });
    ASSERT_EQ(status, std::future_status::ready);
    // Nothing reached the widget during the wait; the queued keys were held back.
    EXPECT_TRUE(probe.keys.empty());

    // Delivers them now, and each must be recorded with busy already false.
    QCoreApplication::processEvents();
    std::vector<std::pair<int, bool>> const expected = {
        {Qt::Key_A, false}, {Qt::Key_B, false}, {Qt::Key_Return, false}};
    EXPECT_EQ(probe.keys, expected);
}

TEST_F(RunWhileBusyTest, NestedWaitEndsFirstAndTheEndIsReportedOnceWhenAllIsDone)
{
    int ended = 0;
    bool busyAtEnd = true;
    platform::ui::SetBusyEndedHandler([&] {
        ++ended;
        busyAtEnd = IsBusy();
    });

    std::promise<void> innerDone;
    bool innerRan = false;
    bool busyAfterInner = false;
    // Runs inside the outer wait's event loop, so this call nests; once it returns, the outer wait
    // must still show busy and the wait cursor.
    QTimer::singleShot(0, [&] {
        RunWhileBusy([&] { innerRan = true; });
        busyAfterInner = IsBusy() && WaitCursorShown();
        innerDone.set_value();
    });
    std::future_status status = std::future_status::timeout;
    RunWhileBusy([&, future = innerDone.get_future().share()] { status = future.wait_for(Guard); });

    EXPECT_EQ(status, std::future_status::ready);
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(busyAfterInner);
    // One report for both waits, made after the outer one ended, with busy already off.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(busyAtEnd);
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RunWhileBusyTest, FailingTransferLeavesNothingBusy)
{
    int ended = 0;
    platform::ui::SetBusyEndedHandler([&] { ++ended; });
    // The exception reaches the caller, yet busy, the cursor and the single end report are all
    // handled.
    EXPECT_THROW(RunWhileBusy([] { throw std::runtime_error("transfer failed"); }), std::runtime_error);
    EXPECT_FALSE(IsBusy());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(ended, 1);
}

TEST_F(RunWhileBusyTest, OffTheGuiThreadTheTransferRunsInline)
{
    int ended = 0;
    platform::ui::SetBusyEndedHandler([&] { ++ended; });
    bool inline_ = false;
    bool busy = true;
    std::thread([&] {
        auto const caller = std::this_thread::get_id();
        RunWhileBusy([&] {
            inline_ = std::this_thread::get_id() == caller;
            busy = IsBusy();
        });
    }).join();
    EXPECT_TRUE(inline_);
    EXPECT_FALSE(busy);
    // The inline run never became busy, so no end is reported.
    EXPECT_EQ(ended, 0);
}

} // namespace
