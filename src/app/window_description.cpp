#include "app/window_description.h"

WindowDescription const& MainWindowDescription()
{
    // The list and the status bar are stored wider and taller than the client area: the status
    // bar docks to the bottom anyway, and the list is clipped, its scroll bar and lower rows out
    // of sight under the status bar.
    // One control to three lines, grouped as name, place and look.
    // clang-format off
    static WindowDescription const description{
        .caption = "Tolvane v2.0",
        .outerWidth = 900,
        .outerHeight = 410,
        .controls =
            {
                {.name = StatusBarName, .kind = ControlKind::StatusBar,
                 .left = 0, .top = 474, .width = 912, .height = 20,
                 .text = "", .visible = true, .tabStop = false, .controlFont = true},
                {.name = ExportButtonName, .kind = ControlKind::PushButton,
                 .left = 765, .top = 4, .width = 115, .height = 27,
                 .text = "批量导出种子=>>", .visible = true, .tabStop = true, .controlFont = true},
                {.name = SearchButtonName, .kind = ControlKind::PushButton,
                 .left = 640, .top = 4, .width = 115, .height = 27,
                 .text = "种子搜索>>", .visible = true, .tabStop = true, .controlFont = true},
                {.name = SearchBoxName, .kind = ControlKind::EditBox,
                 .left = 50, .top = 5, .width = 580, .height = 27,
                 .text = "", .visible = true, .tabStop = true, .controlFont = false},
                {.name = LabelName, .kind = ControlKind::Label,
                 .left = 8, .top = 5, .width = 40, .height = 24,
                 .text = "搜索：", .visible = true, .tabStop = false, .controlFont = true},
                {.name = ListName, .kind = ControlKind::ReportList,
                 .left = 0, .top = 37, .width = 912, .height = 456,
                 .text = "", .visible = true, .tabStop = true, .controlFont = true},
                {.name = ExportBufferName, .kind = ControlKind::MultiLineEditBox,
                 .left = 40, .top = 72, .width = 760, .height = 336,
                 .text = "", .visible = false, .tabStop = true, .controlFont = true},
            },
        .listColumns =
            {
                {.title = "序号", .width = 50, .alignment = ColumnAlignment::Left},
                {.title = "片名", .width = 600, .alignment = ColumnAlignment::Left},
                {.title = "文件大小", .width = 80, .alignment = ColumnAlignment::Centre},
                {.title = "文件类型", .width = 80, .alignment = ColumnAlignment::Centre},
                {.title = "下载热度", .width = 80, .alignment = ColumnAlignment::Centre},
                {.title = "磁", .width = 0, .alignment = ColumnAlignment::Left},
                {.title = "迅", .width = 0, .alignment = ColumnAlignment::Left},
            },
        .panes =
            {
                {.rightEdge = 150, .text = "共获取：", .makerAddressFollows = false},
                {.rightEdge = 300, .text = "官网：", .makerAddressFollows = true},
            },
    };
    // clang-format on
    return description;
}
