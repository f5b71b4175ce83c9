#include "platform/ui/frame_window.h"

#include "support/gui_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

using platform::ui::FrameWindow;

// The outer size counts the frame: once shown, the frame has the fixed size and sits centred
// (rounded down where the leftover is odd), the client area inside it, and the size stays fixed.
TEST(FrameWindow, TheFrameKeepsTheFixedOuterSizeCentredOnTheScreen)
{
    (void)testsupport::EnsureTestApplication();
    QRect const screen = QGuiApplication::primaryScreen()->geometry();
    for (QSize const outer : {QSize(300, 200), QSize(301, 201)}) {
        SCOPED_TRACE(outer.width());
        FrameWindow window(Qt::Window);
        window.FixOuterSizeCentred(outer);
        // Nothing reported a frame yet: the client area has the whole size.
        EXPECT_EQ(window.size(), outer);

        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QMargins const frame = window.windowHandle()->frameMargins();
        // The offscreen platform draws a frame, so the client area has to shrink.
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(window.frameGeometry().size(), outer);
        EXPECT_EQ(window.size(), outer.shrunkBy(frame));
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        QPoint const centred(screen.x() + (screen.width() - outer.width()) / 2,
                             screen.y() + (screen.height() - outer.height()) / 2);
        EXPECT_EQ(window.frameGeometry().topLeft(), centred);
    }
}

// A maximise request, as a title bar's button makes it, leaves the window normal, at its size and
// place; here on the test platform, where the window manager is Qt's own stand-in.
TEST(FrameWindow, MaximiseRequestIsUndone)
{
    (void)testsupport::EnsureTestApplication();
    FrameWindow window(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
    window.setFixedSize(400, 200);
    window.move(100, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QRect const before = window.geometry();

    bool sawMaximised = false;
    QObject::connect(window.windowHandle(), &QWindow::windowStateChanged,
                     [&](Qt::WindowState state) { sawMaximised = sawMaximised || state == Qt::WindowMaximized; });
    window.windowHandle()->setWindowStates(Qt::WindowMaximized);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return sawMaximised && window.windowHandle()->windowStates() == Qt::WindowNoState &&
                   window.windowState() == Qt::WindowNoState;
        },
        10000));
    EXPECT_EQ(window.geometry(), before);
}

// Other states are the window manager's to give: a minimised window stays minimised.
TEST(FrameWindow, MinimiseIsKept)
{
    (void)testsupport::EnsureTestApplication();
    FrameWindow window(Qt::Window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setWindowState(Qt::WindowMinimized);
    // An undo would be a queued call: it has run once the posted events are through.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowState(), Qt::WindowMinimized);
}

} // namespace
