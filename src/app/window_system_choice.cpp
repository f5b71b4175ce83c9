/*
 * Reads the three display variables from the environment and chooses a Qt platform from them. When
 * QT_QPA_PLATFORM is set, no platform is chosen and the choice is left to Qt.
 */
#include "app/window_system_choice.h"

#include <cstdlib>

namespace {

std::string_view Variable(char const* name)
{
    char const* const value = std::getenv(name);
    // An unset variable and an empty one both give an empty view.
    return value != nullptr ? std::string_view(value) : std::string_view();
}

} // namespace

DisplayVariables CurrentDisplayVariables()
{
    return {.qtPlatform = Variable("QT_QPA_PLATFORM"),
            .x11Display = Variable("DISPLAY"),
            .waylandDisplay = Variable("WAYLAND_DISPLAY")};
}

std::optional<std::string> ChooseWindowSystem(DisplayVariables const& variables)
{
    // A platform the user names wins, so no -platform option is passed.
    if (!variables.qtPlatform.empty()) {
        return std::nullopt;
    }
    bool const x11 = !variables.x11Display.empty();
    bool const wayland = !variables.waylandDisplay.empty();
    if (wayland && !x11) {
        return "wayland";
    }
    // Qt tries a list in order and takes the first platform that connects.
    if (wayland && x11) {
        return "xcb;wayland";
    }
    // This is reached with X11 alone and with neither variable set.
    return "xcb";
}
