#include "common/gbk_literal.h"
#include "platform/ui/control_font.h"
#include "platform/ui/default_face.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/export_buffer.h"
#include "platform/ui/gbk_qstring.h"
#include "platform/ui/report_list.h"
#include "platform/ui/static_label.h"
#include "platform/ui/status_bar.h"
#include "support/gui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

using platform::ui::ReportList;

std::string EveryByteBut0(std::size_t size)
{
    // Lead and trail bytes of GBK, ASCII and bytes GBK does not define, all kept as they are.
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i) {
        bytes.push_back(static_cast<char>(1 + i % 255));
    }
    return bytes;
}

std::vector<ReportList::Column> ThreeColumns()
{
    return {{Gbk("序号"), 50, Qt::AlignLeft}, {Gbk("文件大小"), 80, Qt::AlignHCenter}, {Gbk("磁"), 0, Qt::AlignLeft}};
}

// A list of three columns and `rows` empty rows in a shown 400 x 300 window.
struct ShownList {
    explicit ShownList(int rows)
    {
        (void)testsupport::EnsureTestApplication();
        parent.resize(400, 300);
        list.setGeometry(0, 0, 400, 300);
        parent.show();
        exposed = QTest::qWaitForWindowExposed(&parent);
        for (int i = 0; i < rows; ++i) {
            (void)list.AppendRow();
        }
    }

    QWidget parent;
    ReportList list{ThreeColumns(), &parent};
    bool exposed = false;
};

// An edit box and a button to take the focus from it, in a shown 400 x 100 window.
struct ShownEditBox {
    ShownEditBox()
    {
        parent.resize(400, 100);
        box.setGeometry(0, 0, 300, 27);
        elsewhere.setGeometry(310, 0, 80, 30);
        parent.show();
        active = QTest::qWaitForWindowActive(&parent);
    }

    QApplication& application = testsupport::EnsureTestApplication(); // before any widget
    QWidget parent;
    platform::ui::EditBox box{&parent};
    QPushButton elsewhere{&parent};
    bool active = false;
};

TEST(ReportList, CellsReturnTheExactBytesTheyWereGiven)
{
    (void)testsupport::EnsureTestApplication();
    QWidget parent;
    ReportList list(ThreeColumns(), &parent);
    ASSERT_EQ(list.AppendRow(), 0);
    ASSERT_EQ(list.AppendRow(), 1);

    Text const long_(EveryByteBut0(6000));
    Text const chinese = Gbk("片名：测试 ABC");
    list.SetCellText(1, 2, long_);
    list.SetCellText(0, 1, chinese);
    EXPECT_EQ(list.CellText(1, 2), long_);
    EXPECT_EQ(list.CellText(1, 2).Size(), 6000U);
    EXPECT_EQ(list.CellText(0, 1), chinese);
    auto const raw = list.model()->index(1, 2).data(platform::ui::ReportListModel::RawBytesRole).toByteArray();
    EXPECT_EQ(std::string(raw.constData(), static_cast<std::size_t>(raw.size())), std::string(long_.Bytes()));
    // What is shown is derived from the GBK bytes.
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), QString::fromUtf8("片名：测试 ABC"));

    // Cells and rows that do not exist: reads give the empty text, writes change nothing.
    for (auto const& [row, column] : {std::pair{-1, 0}, {2, 0}, {0, 3}, {0, -1}}) {
        list.SetCellText(row, column, chinese);
        EXPECT_EQ(list.CellText(row, column), Text()) << row << "," << column;
    }
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.CellText(0, 0), Text());

    list.RemoveAllRows();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.CellText(1, 2), Text());
    EXPECT_EQ(list.AppendRow(), 0);
}

TEST(ReportList, SelectsOneWholeRowAndReportsIt)
{
    (void)testsupport::EnsureTestApplication();
    QWidget parent;
    ReportList list(ThreeColumns(), &parent);
    EXPECT_EQ(list.CurrentSelection(), -1);
    for (int i = 0; i < 3; ++i) {
        (void)list.AppendRow();
    }
    list.selectRow(2);
    EXPECT_EQ(list.CurrentSelection(), 2);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(1, 0)).center());
    // Single selection: the new row replaces the old one, whole.
    EXPECT_EQ(list.CurrentSelection(), 1);
    EXPECT_EQ(list.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list.selectionModel()->selectedIndexes().size(), 3);
}

// The list lets the user select one row, but a selection model holds any number: what is reported
// is the lowest-numbered selected row, in whatever order the rows were selected.
TEST(ReportList, ReportsTheLowestOfSeveralSelectedRows)
{
    (void)testsupport::EnsureTestApplication();
    QWidget parent;
    ReportList list(ThreeColumns(), &parent);
    for (int i = 0; i < 6; ++i) {
        (void)list.AppendRow();
    }
    struct Case {
        std::vector<int> selected; // in the order they are selected
        int reported;
    };
    Case const cases[] = {{{4, 1}, 1}, {{1, 4}, 1}, {{5, 2, 3}, 2}, {{3, 0, 5}, 0}, {{5}, 5}, {{}, -1}};
    for (auto const& [selected, reported] : cases) {
        list.clearSelection();
        for (int const row : selected) {
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        ASSERT_EQ(list.selectionModel()->selectedRows().size(), static_cast<qsizetype>(selected.size()));
        EXPECT_EQ(list.CurrentSelection(), reported) << ::testing::PrintToString(selected);
    }
}

// A search sets thousands of cells at once; the views hear of them in one notice when the event
// loop next runs, and what a row shows on screen is then its new text.
TEST(ReportList, ChangedCellsReachTheViewInOneNoticeWhenTheLoopRuns)
{
    ShownList shown(3);
    ASSERT_TRUE(shown.exposed);
    ReportList& list = shown.list;
    QRect const cell = list.visualRect(list.model()->index(1, 0));
    QImage const blank = list.viewport()->grab(cell).toImage();

    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    list.SetCellText(1, 0, Text("XXXX"));
    list.SetCellText(2, 1, Text("YYYY"));
    list.SetCellText(1, 2, Text("ZZZZ"));
    EXPECT_EQ(list.model()->index(1, 0).data().toString(), QStringLiteral("XXXX"));
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>(), list.model()->index(1, 0));
    EXPECT_EQ(changed[0][1].value<QModelIndex>(), list.model()->index(2, 2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list.viewport()->grab(cell).toImage() != blank; }));
}

// However the changed rows are ordered, the one notice spans from the lowest to the highest.
TEST(ReportList, OneNoticeSpansEveryChangedRow)
{
    ShownList shown(7);
    ReportList& list = shown.list;
    QSignalSpy changed(list.model(), &QAbstractItemModel::dataChanged);
    struct Case {
        std::vector<int> rows; // in the order their cells are set
        int first;
        int last;
    };
    Case const cases[] = {{{2, 5}, 2, 5}, {{5, 2}, 2, 5}, {{3, 6, 1, 4}, 1, 6}, {{4}, 4, 4}};
    for (auto const& [rows, first, last] : cases) {
        changed.clear();
        for (int const row : rows) {
            list.SetCellText(row, 1, Text("x"));
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed[0][0].value<QModelIndex>(), list.model()->index(first, 0)) << ::testing::PrintToString(rows);
        EXPECT_EQ(changed[0][1].value<QModelIndex>(), list.model()->index(last, 2)) << ::testing::PrintToString(rows);
    }
}

TEST(ReportList, HeaderShowsTitlesWidthsAlignmentsAndIgnoresClicks)
{
    ShownList shown(2);
    ASSERT_TRUE(shown.exposed);
    ReportList& list = shown.list;
    QHeaderView* header = list.horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 50);
    EXPECT_EQ(header->sectionSize(1), 80);
    EXPECT_EQ(header->sectionSize(2), 0);
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("文件大小"));
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(list.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(list.model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_FALSE(list.verticalHeader()->isVisible());
    EXPECT_TRUE(list.showGrid());
    EXPECT_FALSE(list.isSortingEnabled());
    EXPECT_FALSE(list.model()->index(0, 0).flags().testFlag(Qt::ItemIsEditable));

    // A header click neither sorts nor selects the column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 10, 5));
    EXPECT_EQ(list.CurrentSelection(), -1);
    EXPECT_TRUE(list.selectionModel()->selectedIndexes().isEmpty());
}

TEST(ReportList, DrawsTheSelectionOnlyWhileFocused)
{
    (void)testsupport::EnsureTestApplication();
    QWidget parent;
    parent.resize(300, 200);
    ReportList list(ThreeColumns(), &parent);
    list.setGeometry(0, 0, 200, 200);
    QPushButton elsewhere(&parent);
    elsewhere.setGeometry(210, 0, 80, 30);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    (void)list.AppendRow();
    (void)list.AppendRow();
    QRect const rowArea = list.visualRect(list.model()->index(0, 1));

    elsewhere.setFocus();
    QImage const unselected = list.viewport()->grab(rowArea).toImage();
    list.selectRow(0);
    elsewhere.setFocus();
    QImage const selectedUnfocused = list.viewport()->grab(rowArea).toImage();
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    QImage const selectedFocused = list.viewport()->grab(rowArea).toImage();

    EXPECT_EQ(selectedUnfocused, unselected);
    EXPECT_NE(selectedFocused, unselected);
    EXPECT_EQ(list.CurrentSelection(), 0);
}

TEST(ExportBuffer, KeepsEveryByteBeyond64KilobytesAndStaysHidden)
{
    (void)testsupport::EnsureTestApplication();
    QWidget parent;
    platform::ui::ExportBuffer buffer(&parent);
    std::string expected;
    Text const record = Gbk("片名 测试\r\n文件大小:1.5 GB  文件类型:视频\r\n\r\n") + Text(EveryByteBut0(300));
    while (expected.size() < 200 * 1024) {
        buffer.AppendText(record);
        expected += record.Bytes();
    }
    EXPECT_EQ(buffer.Content().Bytes(), expected);
    EXPECT_GT(buffer.Content().Size(), 65536U);
    EXPECT_NE(buffer.Content().Bytes().find("\r\n\r\n"), std::string_view::npos);

    parent.show();
    buffer.show();
    buffer.setVisible(true);
    EXPECT_FALSE(buffer.isVisible());
    EXPECT_FALSE(buffer.isVisibleTo(&parent));
}

TEST(EditBox, HoldsMoreThanQtsDefaultLimitAndHidesTheSelectionWithoutFocus)
{
    ShownEditBox shown;
    ASSERT_TRUE(shown.active);
    platform::ui::EditBox& box = shown.box;
    QPushButton& elsewhere = shown.elsewhere;

    Text const long_ = Text(std::string(40000, 'a')) + Gbk("中文");
    box.SetContent(long_);
    EXPECT_EQ(box.Content(), long_);
    EXPECT_EQ(box.Content().Size(), 40004U);

    box.SetContent(Gbk("关键字 keyword"));
    box.setFocus();
    QImage const plainFocused = box.grab().toImage();
    box.selectAll();
    QImage const selectedFocused = box.grab().toImage();
    elsewhere.setFocus();
    QImage const selectedUnfocused = box.grab().toImage();
    EXPECT_NE(selectedFocused, plainFocused);
    // Kept but not drawn: the box looks as if nothing were selected (no cursor without focus).
    EXPECT_TRUE(box.hasSelectedText());
    box.setFocus();
    EXPECT_EQ(box.selectedText(), QString::fromUtf8("关键字 keyword"));
    elsewhere.setFocus();
    box.deselect();
    EXPECT_EQ(box.grab().toImage(), selectedUnfocused);
}

// A label that names a control for screen readers still draws "&" as itself and takes no Alt key
// for the character after it; the control's accessible name reads "&" once.
TEST(StaticLabel, LabelsAControlWithoutMakingAMnemonicOfAnAmpersand)
{
    ShownEditBox shown;
    ASSERT_TRUE(shown.active);
    platform::ui::EditBox& box = shown.box;
    QPushButton& elsewhere = shown.elsewhere;
    platform::ui::StaticLabel unlabelling(&shown.parent);
    unlabelling.setGeometry(0, 40, 80, 24);
    platform::ui::StaticLabel labelling(&shown.parent);
    labelling.setGeometry(100, 40, 80, 24);
    // Made after the window was shown, so shown on their own: a hidden label takes no key.
    unlabelling.show();
    labelling.show();
    QAccessibleInterface* const boxInterface = QAccessible::queryAccessibleInterface(&box);
    QAccessibleInterface* const labelInterface = QAccessible::queryAccessibleInterface(&labelling);
    ASSERT_NE(boxInterface, nullptr);
    ASSERT_NE(labelInterface, nullptr);

    // The caption set before the label is given its control, then changed while it has one.
    labelling.SetCaption(Gbk("A&B"));
    labelling.LabelFor(&box);
    for (char const* caption : {"A&B", "&&x", "搜索：", "x&"}) {
        SCOPED_TRACE(caption);
        unlabelling.SetCaption(Gbk(caption));
        labelling.SetCaption(Gbk(caption));
        EXPECT_EQ(labelling.Caption(), Gbk(caption));
        EXPECT_EQ(labelling.grab().toImage(), unlabelling.grab().toImage());
        elsewhere.setFocus();
        QTest::keyClick(&elsewhere, Qt::Key_B, Qt::AltModifier);
        QTest::keyClick(&elsewhere, Qt::Key_X, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), &elsewhere);
        EXPECT_EQ(boxInterface->text(QAccessible::Name), QString::fromUtf8(caption));
        EXPECT_EQ(labelInterface->text(QAccessible::Name), QString::fromUtf8(caption));
        EXPECT_EQ(testsupport::RelatedInterfaces(&box, QAccessible::Label), std::vector{labelInterface});
        EXPECT_EQ(testsupport::RelatedInterfaces(&labelling, QAccessible::Labelled), std::vector{boxInterface});
    }

    // Given up, the label names nothing and still draws its caption as it is.
    labelling.LabelFor(nullptr);
    EXPECT_EQ(labelling.grab().toImage(), unlabelling.grab().toImage());
    EXPECT_TRUE(testsupport::RelatedInterfaces(&box, QAccessible::Label).empty());
    EXPECT_TRUE(boxInterface->text(QAccessible::Name).isEmpty());
}

TEST(StatusBar, DocksToTheBottomWithSunkenPanes)
{
    (void)testsupport::EnsureTestApplication();
    QWidget parent;
    parent.resize(500, 300);
    platform::ui::StatusBar bar({150, 300}, &parent);
    parent.show();
    bar.SetPaneText(0, Gbk("共获取："));
    bar.SetPaneText(5, Gbk("x"));
    bar.SetPaneText(-1, Gbk("x"));
    EXPECT_EQ(bar.PaneText(0), Gbk("共获取："));
    EXPECT_EQ(bar.PaneText(1), Text());
    EXPECT_EQ(bar.PaneText(5), Text());
    EXPECT_EQ(bar.geometry().bottom(), parent.height() - 1);
    EXPECT_EQ(bar.width(), 500);
    EXPECT_EQ(bar.Pane(0)->geometry(), QRect(0, 0, 150, bar.height()));
    EXPECT_EQ(bar.Pane(1)->geometry(), QRect(150, 0, 150, bar.height()));
    EXPECT_EQ(bar.Pane(1)->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(bar.Pane(0)->text(), QString::fromUtf8("共获取："));
    parent.resize(600, 200);
    EXPECT_EQ(bar.geometry().bottom(), 199);
    EXPECT_EQ(bar.width(), 600);
}

TEST(StatusBar, IsAStatusBarOfItsPanesToAScreenReader)
{
    (void)testsupport::EnsureTestApplication();
    QWidget parent;
    platform::ui::StatusBar bar({150, 300}, &parent);
    bar.SetPaneText(0, Gbk("共获取3条种子信息"));
    bar.SetPaneText(1, Gbk("官网：tolvane.test"));
    parent.show();
    QAccessibleInterface* const interface = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->role(), QAccessible::StatusBar);
    QStringList panes;
    for (int i = 0; i < interface->childCount(); ++i) {
        panes << interface->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(panes, (QStringList{QString::fromUtf8("共获取3条种子信息"), QString::fromUtf8("官网：tolvane.test")}));
}

TEST(GbkQString, ConvertsBothWays)
{
    for (auto const& [utf8, gbkBytes] :
         {std::pair<char const*, std::string>{"搜索：", "\xCB\xD1\xCB\xF7\xA3\xBA"}, {"abc", "abc"}, {"", ""}}) {
        EXPECT_EQ(platform::ui::ToQString(Text(gbkBytes)), QString::fromUtf8(utf8));
        EXPECT_EQ(platform::ui::ToText(QString::fromUtf8(utf8)), Text(gbkBytes));
    }
    // A character GBK cannot hold becomes "?".
    EXPECT_EQ(platform::ui::ToText(QString::fromUtf8("a😀b")), Text("a?b"));
}

// The fonts the window description names no face for take the face the system picks for
// Chinese text, whatever the application's own font is.
TEST(ControlFonts, TakeTheSystemsFaceForSimplifiedChinese)
{
    (void)testsupport::EnsureTestApplication();
    QString const chinese = platform::ui::DefaultFaceForLanguage("zh-cn");
    ASSERT_FALSE(chinese.isEmpty());
    EXPECT_TRUE(QFontDatabase::writingSystems(chinese).contains(QFontDatabase::SimplifiedChinese))
        << chinese.toStdString();
    // Another language gets the system's face for it, which need not cover Chinese.
    EXPECT_FALSE(platform::ui::DefaultFaceForLanguage("en").isEmpty());

    QFont const control = platform::ui::ControlFont();
    EXPECT_EQ(QFontInfo(control).family(), chinese);
    EXPECT_EQ(QFontInfo(control).pixelSize(), 14);
    QFont const gui = platform::ui::DefaultGuiFont();
    EXPECT_EQ(QFontInfo(gui).family(), chinese);
    EXPECT_EQ(gui.pointSizeF(), QApplication::font().pointSizeF());
}

} // namespace
