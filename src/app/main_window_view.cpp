#include "app/main_window_view.h"

#include "app/program_icon.h"
#include "app/virtual_key.h"
#include "common/gbk_literal.h"
#include "common/hosts.h"
#include "platform/ui/control_font.h"
#include "platform/ui/edit_box.h"
#include "platform/ui/export_buffer.h"
#include "platform/ui/gbk_qstring.h"
#include "platform/ui/message_box.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/push_button.h"
#include "platform/ui/report_list.h"
#include "platform/ui/static_label.h"
#include "platform/ui/status_bar.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

Qt::Alignment ToQt(ColumnAlignment alignment)
{
    return alignment == ColumnAlignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Client coordinates as the list reports them: each an unsigned 16-bit value. The list's mouse
// handlers get the pointer as the Windows mouse message carries it, x and y packed 16 bits each
// into one value and read back unsigned: a handler never sees a negative coordinate, and one past
// 65535 wraps as it would there.
std::int32_t Coordinate(int value)
{
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(value));
}

// The Qt object name of a control: its name in the window description.
QString ObjectName(std::string_view name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Every control the window works with is in its description under its name and of its kind; one
// missing or of another kind is a fault of the description, stopped here rather than left as a
// control that silently does nothing.
template <typename Control>
Control* FindControl(QWidget const& window, std::string_view name)
{
    auto* const control =
        dynamic_cast<Control*>(window.findChild<QWidget*>(ObjectName(name), Qt::FindDirectChildrenOnly));
    if (control == nullptr) {
        qFatal("The window description has no control %.*s of the expected kind", static_cast<int>(name.size()),
               name.data());
    }
    return control;
}

platform::ui::StatusBar* BuildStatusBar(std::vector<PaneDescription> const& panes, QWidget* window)
{
    std::vector<int> edges;
    for (PaneDescription const& pane : panes) {
        edges.push_back(pane.rightEdge);
    }
    auto* bar = new platform::ui::StatusBar(edges, window);
    for (std::size_t i = 0; i < panes.size(); ++i) {
        Text paneText = Gbk(panes[i].text);
        if (panes[i].makerAddressFollows) {
            paneText += MakerAddress();
        }
        bar->SetPaneText(static_cast<int>(i), paneText);
    }
    return bar;
}

platform::ui::ReportList* BuildReportList(std::vector<ColumnDescription> const& columnDescriptions, QWidget* window)
{
    std::vector<platform::ui::ReportList::Column> columns;
    for (ColumnDescription const& column : columnDescriptions) {
        columns.push_back({Gbk(column.title), column.width, ToQt(column.alignment)});
    }
    return new platform::ui::ReportList(columns, window);
}

// The control `control` describes, made a child of `window`, with its own text.
QWidget* BuildControl(ControlDescription const& control, WindowDescription const& description, QWidget* window)
{
    Text const text = Gbk(control.text);
    switch (control.kind) {
    case ControlKind::StatusBar: return BuildStatusBar(description.panes, window);
    case ControlKind::PushButton: {
        auto* button = new platform::ui::PushButton(window);
        button->SetCaption(text);
        return button;
    }
    case ControlKind::EditBox: {
        auto* box = new platform::ui::EditBox(window);
        box->SetContent(text);
        return box;
    }
    case ControlKind::Label: {
        auto* label = new platform::ui::StaticLabel(window);
        label->SetCaption(text);
        return label;
    }
    case ControlKind::ReportList: return BuildReportList(description.listColumns, window);
    case ControlKind::MultiLineEditBox: {
        auto* buffer = new platform::ui::ExportBuffer(window);
        buffer->AppendText(text);
        return buffer;
    }
    }
    return nullptr;
}

// What every control takes from its description alike: name, font, focus, place, visibility;
// and its events pass `filter` first.
void ApplySharedProperties(QWidget& widget, ControlDescription const& control, QObject* filter)
{
    widget.setObjectName(ObjectName(control.name));
    if (control.controlFont) {
        widget.setFont(platform::ui::ControlFont());
    }
    if (!control.tabStop) {
        widget.setFocusPolicy(Qt::NoFocus);
    }
    widget.setGeometry(control.left, control.top, control.width, control.height);
    if (!control.visible) {
        widget.hide();
    }
    widget.installEventFilter(filter);
}

} // namespace

MainWindowView::MainWindowView(WindowDescription const& description, EventTable table)
    : FrameWindow(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      table_(std::move(table)),
      caption_(Gbk(description.caption)),
      gate_({.menuCommand = [this](int item) { RunMenuCommand(item); },
             .logOffQuery = [this] { closing_.AnswerHeldLogOffQuery(); },
             .closeRequest = [this] { (void)close(); }}),
      closing_(gate_, table_.canBeClosed, [this] { (void)close(); })
{
    setWindowTitle(platform::ui::ToQString(caption_));
    setWindowIcon(ProgramIcon());
    setAutoFillBackground(true);
    // The window's own font, which the search box takes over; the other controls set theirs.
    setFont(platform::ui::DefaultGuiFont());
    // The frame offers no resizing and, by the flags above, no maximise button.
    FixOuterSizeCentred(QSize(description.outerWidth, description.outerHeight));

    // The window has no menu bar; its one menu is the list's popup.
    for (LinkMenuItem const& item : table_.linkMenu) {
        menuTexts_.push_back(Gbk(item.text));
    }
    CreateControls(description);
    // Keys meant for the window itself pass the same gate as those of its controls.
    installEventFilter(this);

    // Once the controls are there: the program's handlers work on this window, and its gate hears
    // of every wait that ends.
    registration_.emplace(*this, [this] { gate_.CountWaitEnded(); });
    // The boxes shown from here on block this window.
    platform::ui::SetMessageBoxOwner(this);
}

MainWindowView::~MainWindowView() = default;

void MainWindowView::CreateControls(WindowDescription const& description)
{
    std::vector<QWidget*> created;
    for (ControlDescription const& control : description.controls) {
        QWidget* const widget = BuildControl(control, description, this);
        ApplySharedProperties(*widget, control, this);
        created.push_back(widget);
    }
    FindControls();
    LabelSearchBox();
    Stack(created);
    WireEvents();
    BuildTabCycle(description, created);
}

void MainWindowView::FindControls()
{
    controls_.statusBar = FindControl<platform::ui::StatusBar>(*this, StatusBarName);
    controls_.exportButton = FindControl<platform::ui::PushButton>(*this, ExportButtonName);
    controls_.searchButton = FindControl<platform::ui::PushButton>(*this, SearchButtonName);
    controls_.searchBox = FindControl<platform::ui::EditBox>(*this, SearchBoxName);
    controls_.label = FindControl<platform::ui::StaticLabel>(*this, LabelName);
    controls_.list = FindControl<platform::ui::ReportList>(*this, ListName);
    controls_.exportBuffer = FindControl<platform::ui::ExportBuffer>(*this, ExportBufferName);
}

void MainWindowView::LabelSearchBox()
{
    // Screen readers name the search box by the label in front of it.
    controls_.label->LabelFor(controls_.searchBox);
}

void MainWindowView::Stack(std::vector<QWidget*> const& created)
{
    // The status bar docks itself whatever its stored rectangle says.
    controls_.statusBar->Dock();
    // The first control on top, each following one directly below the one before it.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        (*it)->raise();
    }
}

void MainWindowView::WireEvents()
{
    // The list's clicks arrive at its viewport; the other controls' events at the controls.
    controls_.list->viewport()->installEventFilter(this);
    // A button's click runs its handler of the event table, if it has one, through the gate.
    auto const runOnClick = [this](QPushButton* button, std::function<void()> const& handler) {
        connect(button, &QPushButton::clicked, this, [this, &handler] {
            if (handler) {
                gate_.Run(handler);
            }
        });
    };
    runOnClick(controls_.searchButton, table_.searchButtonClicked);
    runOnClick(controls_.exportButton, table_.exportButtonClicked);
}

void MainWindowView::BuildTabCycle(WindowDescription const& description, std::vector<QWidget*> const& created)
{
    // Tab walks the tab stops by tab-order value (all equal here), the last described first.
    for (std::size_t i = description.controls.size(); i-- > 0;) {
        if (description.controls[i].tabStop) {
            tabCycle_.push_back(created[i]);
        }
    }
    for (std::size_t i = 1; i < tabCycle_.size(); ++i) {
        setTabOrder(tabCycle_[i - 1], tabCycle_[i]);
    }
    // The first activation gives the focus to the first control of that walk.
    std::vector<QWidget*> const cycle = TabCycle();
    if (!cycle.empty()) {
        cycle.front()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

std::vector<QWidget*> MainWindowView::TabCycle() const
{
    std::vector<QWidget*> cycle;
    for (QWidget* widget : tabCycle_) {
        if (widget->isVisibleTo(this) && widget->isEnabled()) {
            cycle.push_back(widget);
        }
    }
    return cycle;
}

void MainWindowView::RaiseCreated(std::function<void()> const& created)
{
    if (created) {
        gate_.Run(created);
    }
}

void MainWindowView::RunMenuCommand(int item)
{
    if (auto const& picked = PickedItem(table_.linkMenu, item).picked) {
        gate_.Run(picked);
    }
}

// ---- events ----

bool MainWindowView::eventFilter(QObject* watched, QEvent* event)
{
    if (gate_.HoldRepeat(watched, event)) {
        return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (WindowKey(*key)) {
            return true;
        }
        if (watched == controls_.searchBox && table_.searchBoxKeyDown) {
            std::int32_t const code = VirtualKeyCode(*key);
            std::int32_t const state = KeyState(key->modifiers());
            gate_.Run([&] { table_.searchBoxKeyDown(code, state); });
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (watched != controls_.list->viewport()) {
            return false;
        }
        auto const* mouse = static_cast<QMouseEvent const*>(event);
        QPoint const inList = controls_.list->viewport()->mapTo(controls_.list, mouse->position().toPoint()) -
                              QPoint(controls_.list->frameWidth(), controls_.list->frameWidth());
        std::int32_t const x = Coordinate(inList.x());
        std::int32_t const y = Coordinate(inList.y());
        std::int32_t const state = KeyState(mouse->modifiers());
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton &&
            table_.listRightButtonDown) {
            gate_.Run([&] { table_.listRightButtonDown(x, y, state); });
        } else if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton &&
                   table_.listDoubleClicked) {
            gate_.Run([&] { table_.listDoubleClicked(x, y, state); });
        }
        return false;
    }
    default: return false;
    }
}

bool MainWindowView::WindowKey(QKeyEvent const& key)
{
    Qt::KeyboardModifiers const modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        MoveFocus(+1);
        return true;
    }
    if ((key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab) && modifiers == Qt::ShiftModifier) {
        MoveFocus(-1);
        return true;
    }
    if (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        (void)close();
        return true;
    }
    return false;
}

void MainWindowView::MoveFocus(int step)
{
    std::vector<QWidget*> const cycle = TabCycle();
    if (cycle.empty()) {
        return;
    }
    auto const at = std::find(cycle.begin(), cycle.end(), focusWidget());
    int const size = static_cast<int>(cycle.size());
    int const from = at == cycle.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - cycle.begin());
    int const to = ((from + step) % size + size) % size;
    cycle[static_cast<std::size_t>(to)]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void MainWindowView::closeEvent(QCloseEvent* event)
{
    event->setAccepted(closing_.AnswerCloseRequest());
}

bool MainWindowView::AnswerLogOffQuery(std::function<bool()> const& mayInteract)
{
    return closing_.AnswerLogOffQuery(mayInteract);
}

// ---- the control operations ----

Text MainWindowView::Caption() const
{
    return caption_;
}

Text MainWindowView::SearchBoxContent() const
{
    return controls_.searchBox->Content();
}

void MainWindowView::FocusSearchBox()
{
    controls_.searchBox->setFocus(Qt::OtherFocusReason);
}

Text MainWindowView::ExportBufferContent() const
{
    return controls_.exportBuffer->Content();
}

void MainWindowView::AppendToExportBuffer(Text const& text)
{
    controls_.exportBuffer->AppendText(text);
}

void MainWindowView::SetSearchButtonCaption(Text const& caption)
{
    controls_.searchButton->SetCaption(caption);
}

void MainWindowView::SetStatusPaneText(int pane, Text const& text)
{
    controls_.statusBar->SetPaneText(pane, text);
}

void MainWindowView::RemoveAllRows()
{
    controls_.list->RemoveAllRows();
}

int MainWindowView::AppendRow()
{
    return controls_.list->AppendRow();
}

void MainWindowView::SetCellText(int row, int column, Text const& text)
{
    controls_.list->SetCellText(row, column, text);
}

int MainWindowView::RowCount() const
{
    return controls_.list->RowCount();
}

Text MainWindowView::CellText(int row, int column) const
{
    return controls_.list->CellText(row, column);
}

int MainWindowView::CurrentSelection() const
{
    return controls_.list->CurrentSelection();
}

void MainWindowView::PopUpLinkMenu()
{
    // At the pointer as it is now, which differs from the press's place when the press waited.
    int const picked = platform::ui::PopUpMenu(menuTexts_, QCursor::pos() + QPoint(3, 3));
    if (picked < 0 || !PickedItem(table_.linkMenu, picked).picked) {
        return;
    }
    // The pick arrives as a command once the menu has closed and the press has gone on to the
    // list, so a right-click on a row acts on that row.
    QTimer::singleShot(0, this, [this, picked] {
        if (gate_.HandlerRunning()) {
            gate_.HoldMenuCommand(picked);
            return;
        }
        RunMenuCommand(picked);
    });
}
