#include "platform/ui/frame_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QRect>
#include <QScreen>
#include <QWindow>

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

void FrameWindow::FixOuterSizeCentred(QSize outer)
{
    outer_ = outer;
    appliedFrame_.reset();
    setFixedSize(outer_);
    if (QScreen const* screen = QGuiApplication::primaryScreen()) {
        QRect const full = screen->geometry();
        centred_ =
            QPoint(full.x() + (full.width() - outer_.width()) / 2, full.y() + (full.height() - outer_.height()) / 2);
    }
    move(centred_);
    FitClientAreaToFrame();
}

bool FrameWindow::event(QEvent* event)
{
    bool const handled = QWidget::event(event);
    // Qt tells no one when the frame becomes known: the window manager reports it after the
    // window is mapped, when it reparents the window into its frame or sets the frame's extents.
    // The events that follow those are where to look again.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate: FitClientAreaToFrame(); break;
    default: break;
    }
    return handled;
}

void FrameWindow::FitClientAreaToFrame()
{
    QWindow const* window = windowHandle();
    if (outer_.isEmpty() || window == nullptr || !isVisible()) {
        return;
    }
    QMargins const frame = window->frameMargins();
    if (appliedFrame_ == frame) {
        return;
    }
    appliedFrame_ = frame;
    // The frame's corner goes to the centred position and the client area sits inside it.
    QSize const client(outer_.width() - frame.left() - frame.right(), outer_.height() - frame.top() - frame.bottom());
    setFixedSize(client);
    setGeometry(QRect(centred_ + QPoint(frame.left(), frame.top()), client));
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
