#include "window_fixture.h"

#include "app/main_window.h"
#include "platform/shell/shell_opener.h"
#include "platform/ui/report_list.h"
#include "support/gui_window.h"
#include "support/pointer_input.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QTimer>

void WindowFixture::SetUp()
{
    opener.AdoptStandIns();
    window = testsupport::CreateTestWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->isVisible());
}

void WindowFixture::TearDown()
{
    Settle();
    window.reset();
}

int WindowFixture::AddRow(Text const& magnet, Text const& thunder)
{
    int const row = 超级列表框1::AppendRow();
    超级列表框1::SetCellText(row, 0, Text::Number(row + 1));
    超级列表框1::SetCellText(row, 1, Text("title ") + Text::Number(row + 1));
    超级列表框1::SetCellText(row, 5, magnet);
    超级列表框1::SetCellText(row, 6, thunder);
    return row;
}

QPoint WindowFixture::RowPoint(int row) const
{
    platform::ui::ReportList* const list = window->Widgets().list;
    return list->visualRect(list->model()->index(row, 1)).center();
}

void WindowFixture::LeftClickRow(int row)
{
    QTest::mouseClick(window->Widgets().list->viewport(), Qt::LeftButton, {}, RowPoint(row));
    Settle();
}

MenuSeen WindowFixture::RightClickAndPick(QPoint point, int item, Qt::MouseButton button)
{
    return RightClickAndPick(window->Widgets().list->viewport(), point, item, button);
}

MenuSeen WindowFixture::RightClickAndPick(QWidget* target, QPoint point, int item, Qt::MouseButton button)
{
    MenuSeen seen;
    // The menu runs its own loop inside the press; a timer of this thread gets into that loop.
    // It goes with this call, so it cannot act on a menu of a later one.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll, &seen, item, button] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        poll.stop();
        seen.appeared = true;
        seen.topLeft = menu->geometry().topLeft();
        for (QAction* action : menu->actions()) {
            seen.items.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        }
        if (item < 0 || item >= static_cast<int>(menu->actions().size())) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        testsupport::PointerClick(*menu, menu->actionGeometry(menu->actions()[item]).center(), button);
    });
    poll.start(10);
    // A person's pointer is where they press. The release goes to the menu, which holds the
    // pointer while it is up, never to the list.
    QCursor::setPos(target->mapToGlobal(point));
    QTest::mousePress(target, Qt::RightButton, {}, point);
    Settle();
    return seen;
}

void WindowFixture::Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

std::vector<testsupport::OpenCall> WindowFixture::OpenedWithSentinel()
{
    testsupport::OpenCall const sentinel{Sentinel};
    platform::shell::Open(Text(Sentinel));
    // Every stand-in started before the sentinel's has ended once all have: the records are
    // complete, though in the order the stand-ins finished.
    EXPECT_TRUE(opener.WaitForStandInsToEnd());
    std::vector<testsupport::OpenCall> calls = opener.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), sentinel), calls.end());
    std::erase(calls, sentinel);
    return calls;
}
