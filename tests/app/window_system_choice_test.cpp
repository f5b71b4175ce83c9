/*
 * Checks ChooseWindowSystem, which turns the QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY values
 * into a platform name, and CurrentDisplayVariables, which reads those values from the process
 * environment. An empty optional result means the user's own non-empty platform name is left to
 * stand. When both displays are set, the result is "xcb;wayland", with xcb first and wayland after
 * it.
 */
#include "app/window_system_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(WindowSystemChoice, FromTheSessionsDisplays)
{
    // Left empty on purpose: this is the expected result whenever the user names a platform, so no
    // choice is made.
    std::optional<std::string> const userNamed;
    struct Case {
        char const* what;
        DisplayVariables variables;
        std::optional<std::string> chosen;
    };
    // Empty strings count as unset, so an empty QT_QPA_PLATFORM still lets the displays decide,
    // and with no display at all the choice falls to xcb.
    Case const cases[] = {
        {"X11 session", {.x11Display = ":0"}, "xcb"},
        {"Wayland session without XWayland", {.waylandDisplay = "wayland-1"}, "wayland"},
        {"Wayland session with XWayland", {.x11Display = ":1", .waylandDisplay = "wayland-0"}, "xcb;wayland"},
        {"empty values count as unset", {.qtPlatform = "", .x11Display = "", .waylandDisplay = "wayland-0"}, "wayland"},
        {"an empty WAYLAND_DISPLAY", {.x11Display = ":0", .waylandDisplay = ""}, "xcb"},
        {"no display at all", {}, "xcb"},
        {"the user names Wayland",
         {.qtPlatform = "wayland", .x11Display = ":0", .waylandDisplay = "wayland-0"},
         userNamed},
        {"the user names X11", {.qtPlatform = "xcb", .waylandDisplay = "wayland-0"}, userNamed},
        {"the user names offscreen with no display", {.qtPlatform = "offscreen"}, userNamed},
    };
    for (auto const& [what, variables, chosen] : cases) {
        EXPECT_EQ(ChooseWindowSystem(variables), chosen) << what;
    }
}

TEST(WindowSystemChoice, ReadsTheProcessEnvironment)
{
    // This process's own environment, changed for the test and given back.
    struct Saved {
        char const* name;
        std::optional<std::string> value;
    };
    // The current values are kept so the loop at the end can restore each one, and can unset those
    // that were absent before.
    Saved saved[] = {{"QT_QPA_PLATFORM", {}}, {"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}};
    for (auto& [name, value] : saved) {
        if (char const* const current = std::getenv(name)) {
            value = current;
        }
    }
    // An empty QT_QPA_PLATFORM and a missing DISPLAY must both read as empty strings, so only
    // WAYLAND_DISPLAY is left to decide and the choice is wayland.
    ASSERT_EQ(setenv("QT_QPA_PLATFORM", "", 1), 0);
    ASSERT_EQ(unsetenv("DISPLAY"), 0);
    ASSERT_EQ(setenv("WAYLAND_DISPLAY", "wayland-7", 1), 0);
    DisplayVariables const read = CurrentDisplayVariables();
    EXPECT_EQ(read.qtPlatform, "");
    EXPECT_EQ(read.x11Display, "");
    EXPECT_EQ(read.waylandDisplay, "wayland-7");
    EXPECT_EQ(ChooseWindowSystem(read), "wayland");
    for (auto const& [name, value] : saved) {
        if (value) {
            (void)setenv(name, value->c_str(), 1);
        } else {
            (void)unsetenv(name);
        }
    }
}

} // namespace
