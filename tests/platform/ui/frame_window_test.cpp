#include "platform/ui/frame_window.h"

#include "support/gui_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QWindow>

namespace {

// A maximise request, as a title bar's button makes it, leaves the window normal, at its size and
// place; here on the test platform, where the window manager is Qt's own stand-in.
TEST(FrameWindow, MaximiseRequestIsUndone)
{
    (void)testsupport::EnsureTestApplication();
    platform::ui::FrameWindow window(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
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
    platform::ui::FrameWindow window(Qt::Window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setWindowState(Qt::WindowMinimized);
    // An undo would be a queued call: it has run once the posted events are through.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowState(), Qt::WindowMinimized);
}

} // namespace
