#pragma once

#include <QWidget>

namespace platform::ui {

// A top-level window that screen readers meet as a frame named by its title, as they meet every
// desktop program's main window. Qt reports a plain top-level QWidget as a client area ("filler"
// over AT-SPI), which a screen reader does not announce as a window.
//
// It never stays maximised: its flags leave the maximise button out and its size is fixed, but
// some title bars offer the button anyway (Qt's own on Wayland, 6.4 and 6.8 alike), and a compositor
// would then move the window into a corner. Such a request is undone as soon as it is reported.
class FrameWindow : public QWidget {
public:
    explicit FrameWindow(Qt::WindowFlags flags);

protected:
    void changeEvent(QEvent* event) override;
};

} // namespace platform::ui
