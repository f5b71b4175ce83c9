#include "support/pointer_input.h"

#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace testsupport {

void PointerClick(QWidget& widget, QPoint const& at, Qt::MouseButton button)
{
    QWidget* const top = widget.window();
    QWindow* const window = top->windowHandle();
    QPointF const local = widget.mapTo(top, at);
    QPointF const global = widget.mapToGlobal(at);
    using Now = QWindowSystemInterface::SynchronousDelivery;
    (void)QWindowSystemInterface::handleMouseEvent<Now>(window, local, global, Qt::NoButton, Qt::NoButton,
                                                        QEvent::MouseMove);
    (void)QWindowSystemInterface::handleMouseEvent<Now>(window, local, global, button, button,
                                                        QEvent::MouseButtonPress);
    (void)QWindowSystemInterface::handleMouseEvent<Now>(window, local, global, Qt::NoButton, button,
                                                        QEvent::MouseButtonRelease);
}

} // namespace testsupport
