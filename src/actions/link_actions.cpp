#include "link_actions.h"

#include "app/main_window.h"
#include "links/download_link.h"
#include "platform/clipboard/clipboard.h"
#include "platform/shell/shell_opener.h"

namespace {

constexpr int MagnetColumn = 5;
constexpr int ThunderColumn = 6;

// The lowest selected row's cell; with no row selected, the empty text.
Text SelectedCell(int column)
{
    int const row = 超级列表框1::CurrentSelection();
    return row < 0 ? Text() : 超级列表框1::CellText(row, column);
}

} // namespace

void ShowLinkMenu()
{
    菜单::PopUp();
}

void OpenMagnetLink()
{
    OpenInShell(SelectedCell(MagnetColumn));
}

void OpenThunderLink()
{
    OpenInShell(SelectedCell(ThunderColumn));
}

void CopyMagnetLink()
{
    (void)CopyTextToClipboard(SelectedCell(MagnetColumn));
}

void CopyThunderLink()
{
    (void)CopyTextToClipboard(SelectedCell(ThunderColumn));
}

void OpenInShell(Text const& target)
{
    if (!IsDownloadLink(target.Bytes())) {
        return;
    }
    platform::shell::Open(target);
}

bool CopyTextToClipboard(Text const& text)
{
    return platform::clipboard::SetText(text);
}
