/*
 * Tests for the actions on the result list's rows: the link menu's open and copy items, a
 * double-click, and the direct calls CopyMagnetLink, CopyThunderLink, OpenMagnetLink and
 * OpenInShell. Rows are added with AddRow, which puts the magnet link in column 5 and the Thunder
 * link in column 6. Copies are read back from the Qt clipboard. Opens are read from the recording
 * xdg-open through OpenedWithSentinel, which lists them in the order they finished, so unordered
 * matchers are used wherever more than one open is made. In the menu, item 0 opens the magnet
 * link, 1 copies it, 2 opens the Thunder link and 3 copies it.
 */
#include "actions/link_actions.h"

#include "app/main_window.h"
#include "common/gbk_literal.h"
#include "platform/clipboard/clipboard.h"
#include "platform/ui/report_list.h"
#include "support/gui_window.h"
#include "window_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>

namespace {

using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;
using testsupport::OpenCall;

class LinkActions : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Something on the clipboard first, so that a copy that did nothing cannot pass.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void TearDown() override
    {
        // None of the link actions shows or asks anything.
        EXPECT_TRUE(presenter.Shown().empty());
        WindowFixture::TearDown();
    }

    // Reads the clipboard selection, not the X primary selection.
    [[nodiscard]] static QString Pasted() { return QGuiApplication::clipboard()->text(QClipboard::Clipboard); }
};

TEST_F(LinkActions, EachMenuItemActsOnTheSelectedRow)
{
    AddRow(Text("magnet:?xt=urn:btih:aaaa"), Text("thunder://QUFh"));
    AddRow(Text("magnet:?xt=urn:btih:bbbb"), Text("thunder://QkJi"));
    LeftClickRow(1);
    ASSERT_EQ(超级列表框1::CurrentSelection(), 1);

    // Item 0 opens row 1's magnet link.
    MenuSeen const seen = RightClickAndPick(RowPoint(1), 0);
    ASSERT_TRUE(seen.appeared);
    EXPECT_EQ(seen.items, (std::vector<QString>{QStringLiteral("磁力链接下载->"), QStringLiteral("复制磁力链接"),
                                                QStringLiteral("迅雷链接下载->"), QStringLiteral("复制迅雷链接"),
                                                QStringLiteral("-"), QStringLiteral("批量导出种子")}));
    QPoint const pressed = window->Widgets().list->viewport()->mapToGlobal(RowPoint(1));
    // The menu pops up 3 pixels right of and below the press.
    EXPECT_EQ(seen.topLeft, pressed + QPoint(3, 3));
    // Waits for the open started by item 0 to be recorded before the next menu is raised.
    EXPECT_TRUE(testsupport::WaitUntil([&] { return !opener.Calls().empty(); }));

    ASSERT_TRUE(RightClickAndPick(RowPoint(1), 1).appeared);
    EXPECT_EQ(Pasted(), QStringLiteral("magnet:?xt=urn:btih:bbbb"));
    // Either mouse button picks an item.
    ASSERT_TRUE(RightClickAndPick(RowPoint(1), 2, Qt::RightButton).appeared);
    ASSERT_TRUE(RightClickAndPick(RowPoint(1), 3).appeared);
    EXPECT_EQ(Pasted(), QStringLiteral("thunder://QkJi"));
    // Closed without a pick: nothing runs.
    ASSERT_TRUE(RightClickAndPick(RowPoint(1), -1).appeared);
    EXPECT_EQ(Pasted(), QStringLiteral("thunder://QkJi"));

    EXPECT_THAT(OpenedWithSentinel(),
                UnorderedElementsAre(OpenCall{"magnet:?xt=urn:btih:bbbb"}, OpenCall{"thunder://QkJi"}));
}

TEST_F(LinkActions, MenuOverAnEmptyListCopiesTheEmptyTextAndOpensNothing)
{
    QPoint const blank(20, 40);
    ASSERT_TRUE(RightClickAndPick(blank, 1).appeared);
    // An empty list still copies: the empty text replaces "before", which SetUp put on the
    // clipboard.
    EXPECT_EQ(Pasted(), QString());
    ASSERT_TRUE(RightClickAndPick(blank, 0).appeared);
    ASSERT_TRUE(RightClickAndPick(blank, 2).appeared);
    // Opening the empty text of no row starts nothing.
    EXPECT_TRUE(OpenedWithSentinel().empty());
}

TEST_F(LinkActions, APressOnTheColumnHeaderRaisesNothing)
{
    AddRow(Text("magnet:?header"), Text("thunder://header"));
    QHeaderView* const header = window->Widgets().list->horizontalHeader();
    // Uses the overload that presses on any widget, here the header's viewport, not the list's.
    EXPECT_FALSE(RightClickAndPick(header->viewport(), QPoint(20, header->height() / 2), 1).appeared);
    // The menu still pops up over the rows.
    EXPECT_TRUE(RightClickAndPick(RowPoint(0), -1).appeared);
}

TEST_F(LinkActions, RightClickActsOnTheRowUnderThePointer)
{
    AddRow(Text("magnet:?first"), Text("thunder://first"));
    AddRow(Text("magnet:?second"), Text("thunder://second"));
    AddRow(Text("magnet:?third"), Text("thunder://third"));
    LeftClickRow(0);
    // The right-click moves the selection from row 0, chosen with the left click, to row 2 under
    // the pointer.
    ASSERT_TRUE(RightClickAndPick(RowPoint(2), 1).appeared);
    EXPECT_EQ(Pasted(), QStringLiteral("magnet:?third"));
    ASSERT_TRUE(RightClickAndPick(RowPoint(1), 2).appeared);
    EXPECT_EQ(OpenedWithSentinel(), std::vector<OpenCall>{{"thunder://second"}});
}

// A press below the last row lands on no row: the list drops its selection, as a report list
// does, and a pick from the menu acts on no row.
TEST_F(LinkActions, RightClickBelowTheLastRowLeavesNoRowSelected)
{
    AddRow(Text("magnet:?first"), Text("thunder://first"));
    AddRow(Text("magnet:?second"), Text("thunder://second"));
    LeftClickRow(1);
    // Three row heights below row 1's centre lies past the last of the two rows.
    QPoint const belowLastRow = RowPoint(1) + QPoint(0, 3 * window->Widgets().list->rowHeight(1));
    ASSERT_TRUE(RightClickAndPick(belowLastRow, 1).appeared);
    EXPECT_EQ(超级列表框1::CurrentSelection(), -1);
    // The copy acted on no row, so the clipboard holds empty text.
    EXPECT_EQ(Pasted(), QString());
    ASSERT_TRUE(RightClickAndPick(belowLastRow, 2).appeared);
    EXPECT_TRUE(OpenedWithSentinel().empty());
}

TEST_F(LinkActions, DoubleClickOpensTheThunderLinkOfTheClickedRow)
{
    AddRow(Text("magnet:?first"), Text("thunder://first"));
    AddRow(Text("magnet:?second"), Text("thunder://second"));
    LeftClickRow(0);
    // Through the window system, which makes the second press of a quick pair a double-click,
    // after the first press has gone to the list.
    QWidget* const viewport = window->Widgets().list->viewport();
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, viewport->mapTo(window.get(), RowPoint(1)));
    // The double-click opens only the Thunder link of row 1; row 0's earlier click opens nothing.
    Settle();
    EXPECT_EQ(OpenedWithSentinel(), std::vector<OpenCall>{{"thunder://second"}});
}

TEST_F(LinkActions, CopyingThunderThenMagnetLeavesTheMagnet)
{
    AddRow(Text("magnet:?xt=urn:btih:cccc"), Text("thunder://Q0NDQw=="));
    LeftClickRow(0);
    // Each copy replaces the clipboard's content, so only the last one is left there.
    ASSERT_TRUE(RightClickAndPick(RowPoint(0), 3).appeared);
    EXPECT_EQ(Pasted(), QStringLiteral("thunder://Q0NDQw=="));
    ASSERT_TRUE(RightClickAndPick(RowPoint(0), 1).appeared);
    EXPECT_EQ(Pasted(), QStringLiteral("magnet:?xt=urn:btih:cccc"));
}

// With several rows selected (the list itself lets the user select one; its selection model holds
// any number), every link action takes the lowest-numbered of them.
TEST_F(LinkActions, SeveralSelectedRowsActOnTheLowestNumbered)
{
    for (char const* id : {"r0", "r1", "r2", "r3"}) {
        AddRow(Text(std::string("magnet:?xt=urn:btih:") + id), Text(std::string("thunder://") + id));
    }
    QItemSelectionModel* const selection = window->Widgets().list->selectionModel();
    // Selected out of order, so the lowest row, r1, is neither the first nor the last one added.
    for (int const row : {3, 1, 2}) {
        selection->select(window->Widgets().list->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    ASSERT_EQ(selection->selectedRows().size(), 3);
    CopyMagnetLink();
    EXPECT_EQ(Pasted(), QStringLiteral("magnet:?xt=urn:btih:r1"));
    CopyThunderLink();
    EXPECT_EQ(Pasted(), QStringLiteral("thunder://r1"));
    OpenMagnetLink();
    EXPECT_EQ(OpenedWithSentinel(), std::vector<OpenCall>{{"magnet:?xt=urn:btih:r1"}});
}

TEST_F(LinkActions, LongAndChineseLinksArriveWhole)
{
    // More than 6000 characters, so the whole link must reach the clipboard and the opener uncut.
    std::string const longMagnet = "magnet:?xt=urn:btih:" + std::string(40, 'f') + "&tr=" + std::string(6000, 't');
    std::string const chineseUtf8 = "magnet:?xt=urn:btih:dddd&dn=流浪地球【国语中字】.mp4";
    AddRow(Text(longMagnet), Text("thunder://" + std::string(5000, 'Z')));
    // Gbk stores the Chinese title in GBK, the encoding the list holds.
    AddRow(Gbk(chineseUtf8), Text("thunder://short"));

    LeftClickRow(0);
    ASSERT_TRUE(RightClickAndPick(RowPoint(0), 1).appeared);
    EXPECT_EQ(Pasted(), QString::fromLatin1(longMagnet));
    ASSERT_TRUE(RightClickAndPick(RowPoint(0), 0).appeared);
    ASSERT_TRUE(RightClickAndPick(RowPoint(0), 2).appeared);

    LeftClickRow(1);
    ASSERT_TRUE(RightClickAndPick(RowPoint(1), 1).appeared);
    // Qt reads the clipboard as UTF-8 text, while the program's own clipboard call gives back the
    // same GBK bytes.
    EXPECT_EQ(Pasted(), QString::fromUtf8(chineseUtf8));
    EXPECT_EQ(platform::clipboard::GetText(), Gbk(chineseUtf8));
    ASSERT_TRUE(RightClickAndPick(RowPoint(1), 0).appeared);

    // The opener receives the magnet link in UTF-8, not in GBK.
    EXPECT_THAT(OpenedWithSentinel(),
                UnorderedElementsAre(OpenCall{longMagnet}, OpenCall{"thunder://" + std::string(5000, 'Z')},
                                     OpenCall{chineseUtf8}));
}

TEST_F(LinkActions, OpensOnlyDownloadSchemes)
{
    std::string const metacharacters = "magnet:?xt=urn:btih:eeee&dn=a b;rm -rf ~|`id`$(id)&&'\"\\*?<x>\n#";
    struct Case {
        std::string target;
        bool opened;
    };
    // Accepted: magnet, thunder, ed2k, http, https and ftp links, in any letter case. Refused:
    // plain paths, words starting with '-', bare words, file: and javascript: links, a leading
    // blank, a scheme without its colon, a full-width letter, and the empty text.
    Case const cases[] = {
        {"magnet:?xt=urn:btih:ffff", true},
        {"MAGNET:?xt=urn:btih:ffff", true},
        {"Thunder://QUFh", true},
        {"ed2k://|file|a.mkv|1|HASH|/", true},
        {"http://127.0.0.1/a", true},
        {"HTTPS://127.0.0.1/b", true},
        {"ftp://127.0.0.1/c", true},
        {metacharacters, true},
        {"/usr/bin/xterm", false},
        {"file:///etc/passwd", false},
        {"--help", false},
        {"-v", false},
        {"xterm", false},
        {"C:\\Windows\\notepad.exe", false},
        {"javascript:alert(1)", false},
        {" magnet:?leading-blank", false},
        {"magnet", false},
        {"ｍagnet:?full-width", false},
        {"", false},
    };
    std::vector<OpenCall> expected;
    for (auto const& [target, opened] : cases) {
        OpenInShell(Gbk(target));
        if (opened) {
            // The shell metacharacters are recorded exactly as given, as a single argument.
            expected.push_back({target});
        }
    }
    EXPECT_THAT(OpenedWithSentinel(), UnorderedElementsAreArray(expected));

    // The same through the menu: a refused link in the list opens nothing, and is still copied.
    AddRow(Text("--help"), Text("file:///etc/passwd"));
    LeftClickRow(0);
    ASSERT_TRUE(RightClickAndPick(RowPoint(0), 0).appeared);
    ASSERT_TRUE(RightClickAndPick(RowPoint(0), 2).appeared);
    ASSERT_TRUE(RightClickAndPick(RowPoint(0), 3).appeared);
    // The copy still works for the refused Thunder link.
    EXPECT_EQ(Pasted(), QStringLiteral("file:///etc/passwd"));
    // Unchanged from before: neither open through the menu reached the opener.
    EXPECT_THAT(OpenedWithSentinel(), UnorderedElementsAreArray(expected));
}

} // namespace
