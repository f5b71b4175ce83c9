#pragma once

#include <QWidget>

namespace platform::ui {

// A top-level window that screen readers meet as a frame named by its title, as they meet every
// desktop program's main window. Qt reports a plain top-level QWidget as a client area ("filler"
// over AT-SPI), which a screen reader does not announce as a window.
class FrameWindow : public QWidget {
public:
    explicit FrameWindow(Qt::WindowFlags flags);
};

} // namespace platform::ui
