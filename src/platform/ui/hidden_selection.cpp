/*
 * Copies the palette and, in each colour group, sets Highlight to Base and HighlightedText to
 * Text, so selected items look unselected.
 */
#include "platform/ui/hidden_selection.h"

namespace platform::ui {

QPalette WithSelectionHidden(QPalette const& focused)
{
    QPalette hidden = focused;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        hidden.setColor(group, QPalette::Highlight, focused.color(group, QPalette::Base));
        hidden.setColor(group, QPalette::HighlightedText, focused.color(group, QPalette::Text));
    }
    return hidden;
}

} // namespace platform::ui
