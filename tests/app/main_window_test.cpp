/*
 * Checks the main window built by CreateTestWindow against its description: caption, size and
 * centred place, each control's name, geometry, font, text, stacking and tab order, and what
 * screen readers see. It then drives the window with keys and mouse clicks, and reads the dialogs
 * through a ScriptedPresenter that records every message shown. PopupWatch and PopupPick poll with
 * a timer for the list's popup menu, so they can close it or pick from it while the click that
 * opened it is still being handled. The last tests call the static control operations, such as
 * 超级列表框1::AppendRow, and show that they do nothing harmful once the window is gone.
 */
#include "app/main_window.h"
#include "app/main_window_view.h"
#include "common/gbk_literal.h"
#include "common/hosts.h"
#include "platform/ui/control_font.h"
#include "platform/ui/default_face.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/export_buffer.h"
#include "platform/ui/push_button.h"
#include "platform/ui/report_list.h"
#include "platform/ui/run_while_busy.h"
#include "platform/ui/static_label.h"
#include "platform/ui/status_bar.h"
#include "support/gui_fixture.h"
#include "support/gui_window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QTimer>

namespace {

using testsupport::CreateTestWindow;
using testsupport::ScriptedPresenter;

// Finds a control by object name among the window's direct children only, so a nested widget that
// happens to share a name is never returned.
QWidget* Named(MainWindowView const& window, std::string const& name)
{
    // Returns null when no direct child has that name, which the caller's comparison with the
    // expected widget then reports.
    return window.findChild<QWidget*>(QString::fromStdString(name), Qt::FindDirectChildrenOnly);
}

TEST(MainWindow, ShowsCaptionSizeAndCentredPosition)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tolvane v2.0"));
    EXPECT_EQ(window->Caption(), Gbk("Tolvane v2.0"));
    // The offscreen platform draws a 2-pixel frame: the frame is 900 x 410, the client area inside.
    QMargins const frame = window->windowHandle()->frameMargins();
    // The whole frame, client area plus the platform's margins, is the described 900 x 410.
    EXPECT_EQ(window->frameGeometry().size(), QSize(900, 410));
    EXPECT_EQ(window->size(), QSize(900 - frame.left() - frame.right(), 410 - frame.top() - frame.bottom()));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    QRect const screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1920, 1080));
    // Centred on the 1920 x 1080 screen: (1920 - 900) / 2 = 510 and (1080 - 410) / 2 = 335.
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(510, 335));
    Qt::WindowFlags const flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window->parentWidget(), nullptr);
    EXPECT_EQ(window->findChild<QMenuBar*>(), nullptr);
    // The icon must give a pixmap of exactly the asked size at each of these sizes.
    for (int const size : {16, 24, 32, 48, 64, 96, 128}) {
        EXPECT_EQ(window->windowIcon().pixmap(size, size).size(), QSize(size, size)) << size;
    }
}

// A control as the window's description gives it.
struct DescribedControl {
    // The object name the control must carry, as Named looks it up.
    std::string name;
    // Taken from the window's Controls, so a null here means the window never made the control.
    QWidget* widget;
    std::optional<QRect> geometry; // none: docked by the status bar itself
    bool visible;
    bool tabStop;
    bool controlFont; // the controls' 14-pixel font, else the default GUI font
};

// The window's controls, top of the stacking order first.
std::vector<DescribedControl> DescribedControls(MainWindowView::Controls const& w)
{
    return {
        {"状态条1", w.statusBar, std::nullopt, true, false, true},
        {"按钮_批量导出种子", w.exportButton, QRect(765, 4, 115, 27), true, true, true},
        {"按钮_搜索", w.searchButton, QRect(640, 4, 115, 27), true, true, true},
        {"编辑框_搜索内容", w.searchBox, QRect(50, 5, 580, 27), true, true, false},
        {"标签1", w.label, QRect(8, 5, 40, 24), true, false, true},
        {"超级列表框1", w.list, QRect(0, 37, 912, 456), true, true, true},
        {"编辑框_临时存放", w.exportBuffer, QRect(40, 72, 760, 336), false, true, true},
    };
}

TEST(MainWindow, HasTheDescribedControlsWhereTheDescriptionPutsThem)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    for (auto const& [name, widget, geometry, visible, tabStop, controlFont] : DescribedControls(window->Widgets())) {
        SCOPED_TRACE(name);
        ASSERT_NE(widget, nullptr);
        // The name must lead to this very widget, not just to some child with that name.
        EXPECT_EQ(Named(*window, name), widget);
        if (geometry) {
            EXPECT_EQ(widget->geometry(), *geometry);
        }
        EXPECT_EQ(widget->isVisible(), visible);
        EXPECT_TRUE(widget->isEnabled());
        if (!tabStop) {
            EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus);
        }
    }
}

TEST(MainWindow, ControlsHaveTheDescribedFonts)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    // The face the platform picks for Chinese text; every control's font must resolve to it.
    QString const chineseFace = platform::ui::DefaultFaceForLanguage("zh-cn");
    ASSERT_FALSE(chineseFace.isEmpty());
    for (auto const& [name, widget, geometry, visible, tabStop, controlFont] : DescribedControls(window->Widgets())) {
        SCOPED_TRACE(name);
        ASSERT_NE(widget, nullptr);
        if (controlFont) {
            EXPECT_EQ(widget->font().pixelSize(), 14);
            EXPECT_EQ(widget->font().weight(), QFont::Normal);
            EXPECT_FALSE(widget->font().italic());
        } else {
            // The search box alone uses the default GUI font rather than the 14-pixel control
            // font.
            EXPECT_EQ(widget->font(), platform::ui::DefaultGuiFont());
        }
        // Both fonts in the face the system picks for Chinese text, Latin letters included.
        EXPECT_EQ(QFontInfo(widget->font()).family(), chineseFace);
    }
    // The window keeps the default GUI font, at the application's point size.
    EXPECT_EQ(window->font(), platform::ui::DefaultGuiFont());
    EXPECT_EQ(window->font().pointSizeF(), QApplication::font().pointSizeF());
    // The list header uses the 14-pixel control font, like the list itself.
    EXPECT_EQ(window->Widgets().list->horizontalHeader()->font().pixelSize(), 14);
}

TEST(MainWindow, ControlsStartWithTheDescribedTexts)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto const& w = window->Widgets();
    EXPECT_EQ(w.exportButton->Caption(), Gbk("批量导出种子=>>"));
    EXPECT_EQ(w.searchButton->Caption(), Gbk("种子搜索>>"));
    EXPECT_EQ(w.searchButton->text(), QString::fromUtf8("种子搜索>>"));
    EXPECT_FALSE(w.searchButton->isDefault() || w.searchButton->autoDefault());
    EXPECT_FALSE(w.exportButton->isDefault() || w.exportButton->autoDefault());
    EXPECT_EQ(w.searchBox->Content(), Text());
    // Greater than Qt's default limit of 32767 characters, so long search text is not cut short.
    EXPECT_GT(w.searchBox->maxLength(), 32767);
    EXPECT_EQ(w.label->Caption(), Gbk("搜索："));
    EXPECT_EQ(w.exportBuffer->Content(), Text());
    EXPECT_EQ(w.list->RowCount(), 0);
}

TEST(MainWindow, TheLabelIsPlainTextDrawnInRed)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto* const label = window->Widgets().label;
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // Renders the label and counts clearly red pixels, since the palette alone does not prove the
    // text is drawn in that colour.
    QImage const image = label->grab().toImage();
    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QColor const c = image.pixelColor(x, y);
            // A pixel counts when red is above 200 and green and blue are both below 90, which
            // leaves some room for anti-aliasing.
            redPixels += c.red() > 200 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(redPixels, 10) << "the label's text is drawn in red";
}

TEST(MainWindow, TheStatusBarIsDockedAtTheBottomWithItsTwoPanes)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto const& w = window->Widgets();
    // Docked to the bottom across the whole client area, above the list where they overlap.
    EXPECT_EQ(w.statusBar->geometry().bottom(), window->height() - 1);
    EXPECT_EQ(w.statusBar->width(), window->width());
    // A point 20 pixels in, at the bar's vertical centre, lies inside the list's rectangle as
    // well; the list is 456 pixels high from y 37.
    QPoint const overlap(20, w.statusBar->geometry().center().y());
    QWidget* top = window->childAt(overlap);
    ASSERT_NE(top, nullptr);
    // childAt returns the topmost widget there, which must be the bar or one of its panes.
    EXPECT_TRUE(top == w.statusBar || w.statusBar->isAncestorOf(top));
    EXPECT_TRUE(w.statusBar->autoFillBackground());
    EXPECT_EQ(w.statusBar->PaneCount(), 2);
    EXPECT_EQ(w.statusBar->PaneText(0), Gbk("共获取："));
    EXPECT_EQ(w.statusBar->PaneText(1), Gbk("官网：") + MakerAddress());
    // Right edges at 149 and 299 put the two panes 150 pixels apart.
    EXPECT_EQ(w.statusBar->Pane(0)->geometry().right(), 149);
    EXPECT_EQ(w.statusBar->Pane(1)->geometry().right(), 299);
}

TEST(MainWindow, ControlsAreStackedAsTheDescriptionListsThem)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    // Each control directly below the one before it.
    QList<QWidget*> const order = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::vector<QWidget*> const topToBottom(order.rbegin(), order.rend());
    std::vector<QWidget*> described;
    for (auto const& control : DescribedControls(window->Widgets())) {
        described.push_back(control.widget);
    }
    EXPECT_EQ(topToBottom, described);
}

TEST(MainWindow, TheListHasTheDescribedColumnsAndSelectsOneRow)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto const* list = window->Widgets().list;
    // Title, width in pixels and horizontal alignment of each of the seven columns; the two link
    // columns have width 0.
    std::vector<std::tuple<char const*, int, Qt::Alignment>> const columns{{"序号", 50, Qt::AlignLeft},
                                                                           {"片名", 600, Qt::AlignLeft},
                                                                           {"文件大小", 80, Qt::AlignHCenter},
                                                                           {"文件类型", 80, Qt::AlignHCenter},
                                                                           {"下载热度", 80, Qt::AlignHCenter},
                                                                           {"磁", 0, Qt::AlignLeft},
                                                                           {"迅", 0, Qt::AlignLeft}};
    ASSERT_EQ(list->model()->columnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        auto const& [title, width, alignment] = columns[static_cast<std::size_t>(c)];
        SCOPED_TRACE(c);
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(title));
        EXPECT_EQ(list->columnWidth(c), width);
        // Only the horizontal bits are compared, because the alignment role can carry vertical
        // bits too.
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                      Qt::AlignHorizontal_Mask,
                  static_cast<int>(alignment));
    }
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(list->showGrid());
}

// Whether `text` drawn with `font`, aligned in `area` as the control aligns it, leaves all its ink
// inside the area.
bool InkFits(QString const& text, QFont const& font, Qt::Alignment alignment, QRect const& area)
{
    // Measures the caption in the very font the control draws it with.
    QFontMetrics const metrics(font);
    // Places a box of the text's advance and line height inside the area as the control would,
    // centred vertically.
    QRect const placed = QStyle::alignedRect(Qt::LeftToRight, alignment | Qt::AlignVCenter,
                                             QSize(metrics.horizontalAdvance(text), metrics.height()), area);
    // The tight bounding rect is relative to the baseline, so it is moved to the placed left edge
    // and down by the ascent to reach the drawn glyphs.
    QRect const ink = metrics.tightBoundingRect(text).translated(placed.left(), placed.top() + metrics.ascent());
    return area.contains(ink);
}

TEST(MainWindow, EveryCaptionFitsItsControl)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto const& w = window->Widgets();
    // One caption to check: the control's name for the failure message, the text and font, and the
    // area it must fit.
    struct Caption {
        std::string control;
        QString text;
        QFont font;
        Qt::Alignment alignment;
        QRect area;
    };
    std::vector<Caption> captions;

    for (platform::ui::PushButton* button : {w.exportButton, w.searchButton}) {
        QStyleOptionButton option;
        option.initFrom(button);
        // The style's contents rectangle for the button, which is smaller than the button by its
        // frame and margins.
        QRect const area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        captions.push_back(
            {button->objectName().toStdString(), button->text(), button->font(), Qt::AlignHCenter, area});
    }
    // The search button's caption while a search runs.
    captions.push_back({"按钮_搜索 busy", QString::fromUtf8("正在搜索>>>"), w.searchButton->font(), Qt::AlignHCenter,
                        captions.back().area});
    captions.push_back({"标签1", w.label->text(), w.label->font(), Qt::AlignLeft, w.label->contentsRect()});
    for (int pane = 0; pane < w.statusBar->PaneCount(); ++pane) {
        QLabel const* label = w.statusBar->Pane(pane);
        // A framed label with no indent set keeps half an "x" clear inside its frame.
        int const indent = label->indent() >= 0 ? label->indent() : label->fontMetrics().horizontalAdvance(u'x') / 2;
        captions.push_back({"状态条1 pane " + std::to_string(pane), label->text(), label->font(), Qt::AlignLeft,
                            label->contentsRect().adjusted(indent, 0, 0, 0)});
    }
    QHeaderView* const header = w.list->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        // Zero-width sections are skipped: no text could fit them.
        if (header->sectionSize(column) == 0) {
            continue; // the link columns, hidden by design
        }
        QStyleOptionHeader option;
        option.initFrom(header);
        option.rect = QRect(0, 0, header->sectionSize(column), header->height());
        // The area the header style leaves for the label text inside one section of that column's
        // width.
        QRect const area = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        auto const alignment = static_cast<Qt::Alignment>(
            w.list->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        captions.push_back({"超级列表框1 column " + std::to_string(column),
                            w.list->model()->headerData(column, Qt::Horizontal).toString(), header->font(),
                            alignment & Qt::AlignHorizontal_Mask, area});
    }

    // Two buttons, the busy caption, the label, two status panes and the five visible columns make
    // 11.
    ASSERT_EQ(captions.size(), 11U);
    for (auto const& [control, text, font, alignment, area] : captions) {
        // On failure reports the text's width in pixels, the face actually used and the width of
        // the space it had.
        EXPECT_TRUE(InkFits(text, font, alignment, area))
            << control << ": \"" << text.toStdString() << "\" is " << QFontMetrics(font).horizontalAdvance(text)
            << " px wide in " << QFontInfo(font).family().toStdString() << ", its place " << area.width() << " px";
    }
}

// What a screen reader meets: the window as a frame named by its caption, the search box named by
// the label in front of it, the buttons by their captions.
TEST(MainWindow, ScreenReadersMeetAFrameAndASearchBoxNamedByItsLabel)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto const& w = window->Widgets();
    // Records a failure for a control with no accessible interface and hands back null, which the
    // callers then check or stop at.
    auto interfaceOf = [](QWidget* widget) {
        QAccessibleInterface* const found = QAccessible::queryAccessibleInterface(widget);
        EXPECT_NE(found, nullptr) << widget->objectName().toStdString();
        return found;
    };
    QAccessibleInterface* const frame = interfaceOf(window.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), QStringLiteral("Tolvane v2.0"));
    // The seven described controls are the frame's children.
    EXPECT_EQ(frame->childCount(), 7);

    QAccessibleInterface* const box = interfaceOf(w.searchBox);
    QAccessibleInterface* const label = interfaceOf(w.label);
    ASSERT_TRUE(box != nullptr && label != nullptr);
    EXPECT_EQ(box->role(), QAccessible::EditableText);
    // The box takes its accessible name from the label in front of it.
    EXPECT_EQ(box->text(QAccessible::Name), QString::fromUtf8("搜索："));
    EXPECT_EQ(box->parent(), frame);
    // The label relation runs both ways: the box is labelled by the label, and the label labels
    // the box.
    EXPECT_EQ(testsupport::RelatedInterfaces(w.searchBox, QAccessible::Label), std::vector{label});
    EXPECT_EQ(testsupport::RelatedInterfaces(w.label, QAccessible::Labelled), std::vector{box});
    // The label shows its caption as before.
    EXPECT_EQ(w.label->text(), QString::fromUtf8("搜索："));

    EXPECT_EQ(interfaceOf(w.searchButton)->text(QAccessible::Name), QString::fromUtf8("种子搜索>>"));
    EXPECT_EQ(interfaceOf(w.exportButton)->text(QAccessible::Name), QString::fromUtf8("批量导出种子=>>"));
    // The hidden export buffer is reported as invisible.
    EXPECT_TRUE(interfaceOf(w.exportBuffer)->state().invisible);
}

TEST(MainWindow, FirstFocusIsOnTheListAndComesBackAfterReactivation)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    // On opening, the focus starts on the list.
    EXPECT_EQ(QApplication::focusWidget(), window->Widgets().list);

    window->Widgets().searchBox->setFocus();
    // Activating another window and then the main window again must bring the focus back to the
    // control that had it, not to the list.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), window->Widgets().searchBox);
}

TEST(MainWindow, TabAndShiftTabWalkTheControlsInOrder)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto const& w = window->Widgets();
    // Starting from the list, Tab goes round all four tab stops and wraps back to the search box.
    std::vector<QWidget*> const forwards{w.searchBox, w.searchButton, w.exportButton, w.list, w.searchBox};
    for (QWidget* next : forwards) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // Shift+Tab walks the same cycle the other way, starting from the search box where the forward
    // walk ended.
    std::vector<QWidget*> const backwards{w.list, w.exportButton, w.searchButton, w.searchBox, w.list};
    for (QWidget* previous : backwards) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), previous) << previous->objectName().toStdString();
    }
    // Ctrl+Tab is not the window's: it goes to the control, and the focus stays.
    QTest::keyClick(w.list, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.list);
}

TEST(MainWindow, PlainEscapeFromEveryControlAsksToClose)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    // Records each message the window asks to show and answers it from a script instead of waiting
    // for a user.
    ScriptedPresenter presenter;
    auto const& w = window->Widgets();
    for (QWidget* control : std::vector<QWidget*>{w.list, w.searchBox, w.searchButton, w.exportButton}) {
        SCOPED_TRACE(control->objectName().toStdString());
        control->setFocus();
        presenter.Clear();
        // Answering No keeps the window open, so the next control can be tried.
        presenter.Answer(MessageAnswer::No);
        QTest::keyClick(control, Qt::Key_Escape);
        ASSERT_EQ(presenter.Shown().size(), 1U);
        EXPECT_EQ(presenter.Shown()[0].text, Gbk("是否退出？"));
        EXPECT_EQ(presenter.Shown()[0].flags, 36 | MessageFlags::TaskModal);
        EXPECT_EQ(presenter.Shown()[0].title, Gbk("Tolvane v2.0"));
        EXPECT_TRUE(window->isVisible());

        presenter.Clear();
        // Escape with Shift or Ctrl shows nothing at all.
        QTest::keyClick(control, Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyClick(control, Qt::Key_Escape, Qt::ControlModifier);
        EXPECT_TRUE(presenter.Shown().empty());
    }
}

// The search box's Enter runs the search; with an empty box the search answers with its hint,
// which makes every search that ran visible here.
TEST(MainWindow, EveryEnterInTheSearchBoxSearchesOnce)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    ScriptedPresenter presenter;
    auto const& w = window->Widgets();
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> const enters{
        {Qt::Key_Return, Qt::NoModifier},
        {Qt::Key_Return, Qt::ControlModifier},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Return, Qt::AltModifier},
        {Qt::Key_Enter, Qt::KeypadModifier},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ControlModifier},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier}};
    for (auto const& [key, modifiers] : enters) {
        SCOPED_TRACE(static_cast<int>(key));
        SCOPED_TRACE(static_cast<int>(modifiers));
        // Focus moves away and back to the box before each key.
        w.list->setFocus();
        w.searchBox->setFocus();
        presenter.Clear();
        QTest::keyClick(w.searchBox, key, modifiers);
        ASSERT_EQ(presenter.Shown().size(), 1U);
        EXPECT_EQ(presenter.Shown()[0].text, Gbk("请输入要搜索的内容"));
        EXPECT_EQ(presenter.Shown()[0].flags, 64 | MessageFlags::TaskModal);
        EXPECT_EQ(presenter.Shown()[0].title, Gbk("提示"));
        // Focus is back in the box once the hint has been answered.
        EXPECT_EQ(QApplication::focusWidget(), w.searchBox);
    }
    // An auto-repeated Enter searches too, each press once.
    presenter.Clear();
    // A press, then a press with no delay, then one flagged as auto-repeat, each sent with no
    // release between them, must give three searches.
    QTest::keyPress(w.searchBox, Qt::Key_Return);
    QTest::keyPress(w.searchBox, Qt::Key_Return, Qt::NoModifier, -1);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    (void)QApplication::sendEvent(w.searchBox, &repeat);
    EXPECT_EQ(presenter.Shown().size(), 3U);

    // Other keys in the box, and Enter anywhere else, start nothing.
    presenter.Clear();
    // Keys other than Enter in the box start no search.
    for (Qt::Key const key : {Qt::Key_F1, Qt::Key_A, Qt::Key_Space, Qt::Key_Down}) {
        QTest::keyClick(w.searchBox, key);
    }
    // Enter on any other control starts no search either.
    for (QWidget* control : std::vector<QWidget*>{w.searchButton, w.exportButton, w.list}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        QTest::keyClick(control, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(control, Qt::Key_F1);
    }
    EXPECT_TRUE(presenter.Shown().empty());
}

TEST(MainWindow, SearchButtonClickSearches)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    ScriptedPresenter presenter;
    QTest::mouseClick(window->Widgets().searchButton, Qt::LeftButton);
    ASSERT_EQ(presenter.Shown().size(), 1U);
    EXPECT_EQ(presenter.Shown()[0].text, Gbk("请输入要搜索的内容"));
    // After the empty-box hint the search puts the focus into the search box.
    EXPECT_EQ(QApplication::focusWidget(), window->Widgets().searchBox);
}

// Closes the next popup menu with Esc once it is up and records where it was. Stops watching
// when it goes out of scope.
class PopupWatch {
public:
    // Polls every 10 ms for a popup menu; the timer keeps firing while a menu runs its own event
    // loop, which is what lets it reach the menu.
    PopupWatch()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }

    // Where the menu appeared; left empty when no menu was seen.
    std::optional<QPoint> shownAt;
    // The menu's item texts in order, with "-" for a separator.
    std::vector<QString> items;

private:
    void Poll()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        // Stops at the first menu seen, so only that menu is recorded.
        timer_.stop();
        shownAt = menu->pos();
        for (QAction* action : menu->actions()) {
            items.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        // Escape closes the menu, which lets the mouse release that opened it return to the test.
        QTest::keyClick(menu, Qt::Key_Escape);
    }

    QTimer timer_;
};

TEST(MainWindow, RightPressOnTheListPopsUpTheLinkMenuButNotOnItsHeader)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto* list = window->Widgets().list;
    // Where the right button goes down, inside the list's viewport.
    QPoint const inViewport(100, 40);
    // The pointer has moved on since the press, as when the press waited behind a search: the
    // menu opens where the pointer is now.
    QPoint const pointerNow = list->viewport()->mapToGlobal(QPoint(400, 150));
    // Moves the pointer away from the press point before the press is sent.
    QCursor::setPos(pointerNow);

    PopupWatch watch;
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, inViewport);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, inViewport);
    // Already set here because the menu has opened and been closed again before the release
    // returns.
    ASSERT_TRUE(watch.shownAt.has_value());
    // The menu opens 3 pixels right of and below where the pointer is now, not at the press point.
    EXPECT_EQ(*watch.shownAt, pointerNow + QPoint(3, 3));
    std::vector<QString> const items{QString::fromUtf8("磁力链接下载->"),
                                     QString::fromUtf8("复制磁力链接"),
                                     QString::fromUtf8("迅雷链接下载->"),
                                     QString::fromUtf8("复制迅雷链接"),
                                     QStringLiteral("-"),
                                     QString::fromUtf8("批量导出种子")};
    EXPECT_EQ(watch.items, items);

    PopupWatch header;
    QTest::mousePress(list->horizontalHeader()->viewport(), Qt::RightButton, {}, QPoint(20, 5));
    QTest::mouseRelease(list->horizontalHeader()->viewport(), Qt::RightButton, {}, QPoint(20, 5));
    // Gives the watch's timer about five polls to find a menu; none should appear for the header.
    QTest::qWait(50);
    EXPECT_FALSE(header.shownAt.has_value());
}

TEST(MainWindow, ControlOperationsReachTheControls)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto const& w = window->Widgets();
    // A cell of 5000 ASCII characters followed by Chinese text, so a long mixed cell must come
    // back unchanged.
    Text const cell = Text(std::string(5000, 'm')) + Gbk("磁力");
    int const row = 超级列表框1::AppendRow();
    EXPECT_EQ(row, 0);
    超级列表框1::SetCellText(row, 5, cell);
    EXPECT_EQ(超级列表框1::CellText(0, 5), cell);
    EXPECT_EQ(超级列表框1::RowCount(), 1);
    // -1 means no row is selected.
    EXPECT_EQ(超级列表框1::CurrentSelection(), -1);
    w.list->selectRow(0);
    EXPECT_EQ(超级列表框1::CurrentSelection(), 0);
    编辑框_临时存放::AppendText(Gbk("片名 一\r\n"));
    编辑框_临时存放::AppendText(Gbk("片名 二\r\n"));
    EXPECT_EQ(编辑框_临时存放::Content(), Gbk("片名 一\r\n片名 二\r\n"));
    按钮_搜索::SetCaption(Gbk("正在搜索>>>"));
    EXPECT_EQ(w.searchButton->text(), QString::fromUtf8("正在搜索>>>"));
    状态条1::SetPaneText(0, Gbk("共获取3条种子信息"));
    // Pane 2 lies past the bar's two panes; the call must leave the existing panes as they were.
    状态条1::SetPaneText(2, Gbk("x"));
    EXPECT_EQ(w.statusBar->PaneText(0), Gbk("共获取3条种子信息"));
    编辑框_搜索内容::Focus();
    EXPECT_EQ(QApplication::focusWidget(), w.searchBox);
    w.searchBox->setText(QString::fromUtf8("高清"));
    EXPECT_EQ(编辑框_搜索内容::Content(), Gbk("高清"));
    超级列表框1::RemoveAllRows();
    EXPECT_EQ(超级列表框1::RowCount(), 0);
    EXPECT_EQ(MainWindow::Caption(), Gbk("Tolvane v2.0"));

    // Destroys the window; the static operations must then fall back to -1 and empty text.
    window.reset();
    // With the window gone the operations are harmless.
    EXPECT_EQ(超级列表框1::AppendRow(), -1);
    EXPECT_EQ(编辑框_临时存放::Content(), Text());
}

} // namespace

namespace {

// Picks the item `index` of the next popup menu with the mouse once it is up, while it lives.
class PopupPick {
public:
    // Like PopupWatch, but clicks the item at `index` in the first popup menu it finds, in the
    // middle of that item.
    explicit PopupPick(int index)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, index] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            timer_.stop();
            // Indexes the menu's actions, so separators count as items.
            QAction* action = menu->actions().at(index);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        timer_.start(10);
    }

private:
    QTimer timer_;
};

TEST(MainWindow, AMenuPickRunsAfterThePressReachedTheList)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto* list = window->Widgets().list;
    // Two rows, each with a title in column 1 and a magnet link in column 5.
    for (char const* magnet : {"magnet:?xt=urn:btih:AAAA", "magnet:?xt=urn:btih:BBBB"}) {
        int const row = window->AppendRow();
        window->SetCellText(row, 1, Gbk("片名"));
        window->SetCellText(row, 5, Text(magnet));
    }
    // Row 0 is selected first, so the copy proves the right press moved the selection to row 1.
    list->selectRow(0);
    // Emptied so the wait below cannot pass on text left by an earlier test.
    QApplication::clipboard()->clear();
    QPoint const onSecondRow = list->visualRect(list->model()->index(1, 1)).center();

    PopupPick const pick(1); // 复制磁力链接
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, onSecondRow);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, onSecondRow);
    // The press selected the row under it before the picked command ran.
    EXPECT_EQ(window->CurrentSelection(), 1);
    // The copy may reach the clipboard later, so the test polls for up to 5000 ms.
    ASSERT_TRUE(testsupport::WaitUntil(
        [] { return QApplication::clipboard()->text() == QStringLiteral("magnet:?xt=urn:btih:BBBB"); }, 5000));
}

// Tab with the focus outside the cycle (here on the window itself) enters the cycle at its first
// control, Shift+Tab at its last; the keys come as the window system delivers them.
TEST(MainWindow, TabFromOutsideTheCycleEntersItAtItsEnds)
{
    auto window = CreateTestWindow();
    ASSERT_TRUE(window);
    auto const& w = window->Widgets();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focused;
    };
    Case const cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, w.list},
        {Qt::Key_Backtab, Qt::ShiftModifier, w.exportButton},
    };
    for (auto const& [key, modifiers, focused] : cases) {
        // Puts the focus on the window itself, outside the cycle of controls.
        window->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), window.get());
        // Sent to the window handle, as the window system delivers keys, rather than to a widget.
        QTest::keyClick(window->windowHandle(), key, modifiers);
        EXPECT_EQ(QApplication::focusWidget(), focused) << focused->objectName().toStdString();
    }
}

// A wait after the window has gone reaches no part of it (the address sanitizer, under which the
// unit tests also run, sees any use of the freed window).
TEST(MainWindow, AWaitAfterTheWindowHasGoneTouchesNothingOfIt)
{
    // The window is made and destroyed in one statement, before any wait.
    CreateTestWindow().reset();
    bool ran = false;
    // The wait must still run its function even with no window left.
    platform::ui::RunWhileBusy([&ran] { ran = true; });
    EXPECT_TRUE(ran);
}

} // namespace
