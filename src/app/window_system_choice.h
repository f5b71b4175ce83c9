#pragma once

#include <optional>
#include <string>
#include <string_view>

// The variables that say which window systems a session offers. An empty value counts as unset.
struct DisplayVariables {
    std::string_view qtPlatform{};     // QT_QPA_PLATFORM: a platform the user names
    std::string_view x11Display{};     // DISPLAY
    std::string_view waylandDisplay{}; // WAYLAND_DISPLAY
};

// The variables as this process found them.
[[nodiscard]] DisplayVariables CurrentDisplayVariables();

// The Qt platform (or list of platforms, tried in order) the application starts on, or nothing
// when the user named one, which Qt then reads itself. X11 comes first wherever there is an X
// server: the window is centred and the menu placed by screen coordinates, which Wayland leaves
// to the compositor. Wayland is taken when it is the only display, and as the fallback when
// DISPLAY names an X server that does not answer. With neither, X11 is asked for as before:
// Qt's Wayland platform would go looking for a default socket that no variable names.
[[nodiscard]] std::optional<std::string> ChooseWindowSystem(DisplayVariables const& variables);
