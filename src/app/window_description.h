#pragma once

#include <string_view>
#include <vector>

// The main window as data: what the window is made from, read in order when it is created. The
// texts are written in UTF-8 here and become GBK when the window reads them.
enum class ControlKind { StatusBar, PushButton, EditBox, Label, ReportList, MultiLineEditBox };

enum class ColumnAlignment { Left, Centre };

// The names of the controls the window works with; the window finds each by its name.
inline constexpr std::string_view StatusBarName = "状态条1";
inline constexpr std::string_view ExportButtonName = "按钮_批量导出种子";
inline constexpr std::string_view SearchButtonName = "按钮_搜索";
inline constexpr std::string_view SearchBoxName = "编辑框_搜索内容";
inline constexpr std::string_view LabelName = "标签1";
inline constexpr std::string_view ListName = "超级列表框1";
inline constexpr std::string_view ExportBufferName = "编辑框_临时存放";

struct ControlDescription {
    std::string_view name;
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    std::string_view text;
    bool visible;
    bool tabStop;
    // The 14-pixel control font; otherwise the default GUI font, as the window itself uses.
    bool controlFont;
};

struct ColumnDescription {
    std::string_view title;
    int width;
    ColumnAlignment alignment;
};

struct PaneDescription {
    int rightEdge;
    std::string_view text;
    // The maker's address (a build setting) follows the text.
    bool makerAddressFollows = false;
};

struct WindowDescription {
    std::string_view caption;
    int outerWidth;
    int outerHeight;
    // In creation order, which is also the stacking order, the first on top.
    std::vector<ControlDescription> controls;
    std::vector<ColumnDescription> listColumns;
    std::vector<PaneDescription> panes;
};

[[nodiscard]] WindowDescription const& MainWindowDescription();
