#include "support/pointer_input.h"

#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

namespace {
// Pixels, one motion each, the pointer covers on its way to the target: more than the handful of
// motions after which a menu takes the pointer as moved.
constexpr int MotionSteps = 8;
} // namespace

void PointerClick(QWidget& widget, QPoint const& at, Qt::MouseButton button)
{
    QWidget* const top = widget.window();
    QWindow* const window = top->windowHandle();
    QPointF const local = widget.mapTo(top, at);
    QPointF const global = widget.mapToGlobal(at);
    using Now = QWindowSystemInterface::SynchronousDelivery;
    // A pointer glides: it arrives in a run of motions, the last on the target. A menu counts
    // them; where the pointer was when it opened is unknown to a test's platform.
    for (int step = MotionSteps; step >= 0; --step) {
        QPointF const offset(step, 0);
        (void)QWindowSystemInterface::handleMouseEvent<Now>(window, local + offset, global + offset, Qt::NoButton,
                                                            Qt::NoButton, QEvent::MouseMove);
    }
    (void)QWindowSystemInterface::handleMouseEvent<Now>(window, local, global, button, button,
                                                        QEvent::MouseButtonPress);
    (void)QWindowSystemInterface::handleMouseEvent<Now>(window, local, global, Qt::NoButton, button,
                                                        QEvent::MouseButtonRelease);
}

} // namespace testsupport
