/*
 * Looks up a link menu pick by index, stopping the program through qFatal when the index lies
 * outside the menu.
 */
#include "app/link_menu.h"

#include <QtGlobal>

LinkMenuItem const& PickedItem(std::span<LinkMenuItem const> menu, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= menu.size()) {
        qFatal("The link menu has no item %d (it has %zu)", index, menu.size());
    }
    return menu[static_cast<std::size_t>(index)];
}
