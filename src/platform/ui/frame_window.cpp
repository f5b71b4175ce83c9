#include "platform/ui/frame_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMetaObject>

namespace platform::ui {

namespace {

// Asked for each class of an object's class chain until a factory answers. A widget being
// destroyed is no longer a FrameWindow by then, so Qt's own factory, which leaves such widgets
// out of its cache, answers for it.
QAccessibleInterface* FrameInterface(QString const& /*className*/, QObject* object)
{
    auto* const window = dynamic_cast<FrameWindow*>(object);
    if (window == nullptr || !window->isWindow()) {
        return nullptr;
    }
    // A window's accessible name is its title, unless an accessible name of its own is set.
    return new QAccessibleWidget(window, QAccessible::Window);
}

} // namespace

FrameWindow::FrameWindow(Qt::WindowFlags flags) : QWidget(nullptr, flags | Qt::Window)
{
    // Before anything can ask for this window's interface (its title, its controls), so no
    // client-area interface is cached for it first. Qt keeps one copy of a factory.
    QAccessible::installFactory(&FrameInterface);
}

void FrameWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !windowState().testFlag(Qt::WindowMaximized)) {
        return;
    }
    // Queued: the platform reports the state while it is still applying it. Leaving the state
    // gives the window back its place from before (the window manager or compositor keeps it).
    QMetaObject::invokeMethod(
        this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); }, Qt::QueuedConnection);
}

} // namespace platform::ui
