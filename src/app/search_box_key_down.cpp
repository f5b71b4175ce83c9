/*
 * Runs the search when the key is Enter; the key state is ignored.
 */
#include "app/search_box_key_down.h"

#include "app/virtual_key_codes.h"
#include "search/search_command.h"

void SearchBoxKeyDown(std::int32_t keyCode, std::int32_t /*keyState*/)
{
    if (keyCode == VirtualKey::Enter) {
        SearchCommand();
    }
}
