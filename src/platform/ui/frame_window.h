#pragma once

#include <optional>

#include <QMargins>
#include <QPoint>
#include <QSize>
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

    // Fixes the outer size, frame and title bar included, at `outer`, with the frame's top-left
    // corner where it centres the frame on the primary screen; the user cannot resize it. Until
    // a frame is reported (no window manager, not yet shown) the outer size is the client area;
    // once one is, the client area shrinks so that the frame keeps the size and the place.
    void FixOuterSizeCentred(QSize outer);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitClientAreaToFrame();

    QSize outer_;
    QPoint centred_;
    std::optional<QMargins> appliedFrame_;
};

} // namespace platform::ui
