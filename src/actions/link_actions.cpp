/*
 * Reads the magnet or Thunder cell of the selected result row, then hands it to the shell opener
 * or puts it on the clipboard.
 */
#include "link_actions.h"

#include "app/main_window.h"
#include "links/download_link.h"
#include "platform/clipboard/clipboard.h"
#include "platform/shell/shell_opener.h"

namespace {

// The lowest selected row's cell; with no row selected, the empty text.
Text SelectedCell(ResultColumn column)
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
    OpenInShell(SelectedCell(ResultColumn::Magnet));
}

void OpenThunderLink()
{
    OpenInShell(SelectedCell(ResultColumn::Thunder));
}

// The clipboard's answer is dropped, so a failed copy goes unreported.
void CopyMagnetLink()
{
    (void)CopyTextToClipboard(SelectedCell(ResultColumn::Magnet));
}

void CopyThunderLink()
{
    (void)CopyTextToClipboard(SelectedCell(ResultColumn::Thunder));
}

void OpenInShell(Text const& target)
{
    // Text that IsDownloadLink rejects is dropped here, so no shell call is made and no message is
    // shown.
    if (!IsDownloadLink(target.Bytes())) {
        return;
    }
    platform::shell::Open(target);
}

bool CopyTextToClipboard(Text const& text)
{
    return platform::clipboard::SetText(text);
}
