#pragma once

#include <QFont>

namespace platform::ui {

// The font the window description gives most controls: 14 pixels high, normal weight, no face
// named, so the face is the system's default for the default character set, Simplified Chinese
// on the machines the program is made for.
[[nodiscard]] QFont ControlFont();

// The system's default GUI font, which the window itself and the search box use: the
// application's font in the same face as the control font.
[[nodiscard]] QFont DefaultGuiFont();

} // namespace platform::ui
