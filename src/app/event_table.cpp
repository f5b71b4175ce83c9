/*
 * Binds each main-window event and each link-menu item to the action it runs, returned as one
 * table.
 */
#include "app/event_table.h"

#include "actions/export_results.h"
#include "actions/link_actions.h"
#include "app/confirm_close.h"
#include "app/search_box_key_down.h"
#include "search/search_command.h"

EventTable ProgramEventTable()
{
    EventTable table;
    table.canBeClosed = [] { return ConfirmClose(); };
    table.searchButtonClicked = [] { SearchCommand(); };
    table.searchBoxKeyDown = [](std::int32_t keyCode, std::int32_t keyState) { SearchBoxKeyDown(keyCode, keyState); };
    table.exportButtonClicked = [] { ExportResults(); };
    // The position and key state are ignored, so the menu and the double-click act on the selected
    // row rather than on the clicked point.
    table.listRightButtonDown = [](std::int32_t, std::int32_t, std::int32_t) { ShowLinkMenu(); };
    table.listDoubleClicked = [](std::int32_t, std::int32_t, std::int32_t) { OpenThunderLink(); };
    // Items appear in this order; the "-" entry has no action, and the last item runs the same
    // export as the button.
    table.linkMenu = {
        {.text = "磁力链接下载->", .picked = [] { OpenMagnetLink(); }},
        {.text = "复制磁力链接", .picked = [] { CopyMagnetLink(); }},
        {.text = "迅雷链接下载->", .picked = [] { OpenThunderLink(); }},
        {.text = "复制迅雷链接", .picked = [] { CopyThunderLink(); }},
        {.text = "-", .picked = {}},
        // The menu's own copy of the export button.
        {.text = "批量导出种子", .picked = [] { ExportResults(); }},
    };
    return table;
}
