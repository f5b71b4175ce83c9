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

private:
    void FitClientAreaToFrame();

    QSize outer_;
    QPoint centred_;
    std::optional<QMargins> appliedFrame_;
};

} // namespace platform::ui
