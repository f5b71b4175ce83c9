#pragma once

#include <QPalette>

namespace platform::ui {

// `focused` with the selection drawn in the colours of unselected text, in every colour group:
// the view and the style both draw the selection from the palette, so a control that keeps its
// selection without the focus shows none.
[[nodiscard]] QPalette WithSelectionHidden(QPalette const& focused);

} // namespace platform::ui
