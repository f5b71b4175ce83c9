#pragma once

#include <functional>
#include <span>
#include <string_view>

// One item of the result list's link menu: its text, written in UTF-8 ("-" draws a separator
// line), and what picking it runs (nothing for the separator, which cannot be picked).
struct LinkMenuItem {
    std::string_view text;
    std::function<void()> picked;
};

// The item that the menu's pick `index` (0-based) names. The menu hands back only indexes of the
// items it was given, so one outside `menu` is a fault of the program: it stops the program here
// rather than being a pick that silently does nothing.
[[nodiscard]] LinkMenuItem const& PickedItem(std::span<LinkMenuItem const> menu, int index);
