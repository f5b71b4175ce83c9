#pragma once

#include <Qt>

class QPoint;
class QWidget;

namespace testsupport {

// A click as a pointer makes one: the pointer moves onto `at` (in `widget`'s coordinates) in a
// few motions from just right of it, then `button` goes down and up there. The events come through the window-system
// interface, as a real pointer's do, and are handled before this returns. A menu picks only under a pointer that moved
// there since it opened, so a bare press and release sent to the widget is not a person's click on it.
void PointerClick(QWidget& widget, QPoint const& at, Qt::MouseButton button);

} // namespace testsupport
