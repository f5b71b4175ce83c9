#include "app/main_window_view.h"

#include "app/program_icon.h"
#include "app/virtual_key.h"
#include "common/gbk_literal.h"
#include "common/hosts.h"
#include "platform/ui/busy_wait.h"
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
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

Qt::Alignment ToQt(ColumnAlignment alignment)
{
    return alignment == ColumnAlignment::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Client coordinates as the list reports them: each an unsigned 16-bit value.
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
    auto* const control = dynamic_cast<Control*>(
        window.findChild<QWidget*>(ObjectName(name), Qt::FindDirectChildrenOnly));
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
    case ControlKind::StatusBar:
        return BuildStatusBar(description.panes, window);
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
    case ControlKind::ReportList:
        return BuildReportList(description.listColumns, window);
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

// Watches the application for the quit that ends a session: the session manager's "die" reaches
// Qt as a quit, which then closes every window.
class QuitWatch final : public QObject {
public:
    explicit QuitWatch(std::function<void()> onQuit) : onQuit_(std::move(onQuit))
    {
        if (QCoreApplication* const application = QCoreApplication::instance()) {
            application->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
            onQuit_();
        }
        return false;
    }

private:
    std::function<void()> onQuit_;
};

} // namespace

MainWindowView::MainWindowView(WindowDescription const& description, EventTable table)
    : FrameWindow(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      table_(std::move(table)), caption_(Gbk(description.caption)), outerWidth_(description.outerWidth),
      outerHeight_(description.outerHeight),
      gate_({.menuCommand = [this](int item) { RunMenuCommand(item); },
             .logOffQuery = [this] { AnswerHeldLogOffQuery(); },
             .closeRequest = [this] { (void)close(); }})
{
    setWindowTitle(platform::ui::ToQString(caption_));
    setWindowIcon(ProgramIcon());
    setAutoFillBackground(true);
    // The window's own font, which the search box takes over; the other controls set theirs.
    setFont(platform::ui::DefaultGuiFont());
    // Fixed: the frame offers no resizing and no maximise button. Without a window manager the
    // outer size is the client area; once a frame is reported the client area shrinks to fit.
    setFixedSize(outerWidth_, outerHeight_);
    if (QScreen const* screen = QGuiApplication::primaryScreen()) {
        QRect const full = screen->geometry();
        centred_ = QPoint(full.x() + (full.width() - outerWidth_) / 2, full.y() + (full.height() - outerHeight_) / 2);
    }
    move(centred_);

    // The hidden top-level menu leaves the menu bar empty, so there is none; its items serve the
    // list's popup.
    for (std::string_view const item : description.menuItems) {
        menuItems_.push_back(Gbk(item));
    }
    CreateControls(description);
    // Keys meant for the window itself pass the same gate as those of its controls.
    installEventFilter(this);
    quitWatch_ = std::make_unique<QuitWatch>([this] {
        // The log-off whose question was answered Yes ends the application now.
        if (std::exchange(logOffApproved_, false)) {
            CloseAsAnswered();
        }
    });

    // The newest window is the one the program's handlers work on, and its gate hears of every
    // wait that ends.
    platform::ui::SetBusyEndedHandler([this] { gate_.CountWaitEnded(); });
    InstallMainWindow(this);
    // The boxes shown from here on block this window.
    platform::ui::SetMessageBoxOwner(this);
}

MainWindowView::~MainWindowView()
{
    // A window that is no longer the installed one leaves the newer window's wiring alone.
    if (RemoveMainWindow(this)) {
        platform::ui::SetBusyEndedHandler(nullptr);
    }
}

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
    auto const& handler = table_.menuItemSelected[static_cast<std::size_t>(item)];
    if (handler) {
        gate_.Run(handler);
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
        if (controls_.list == nullptr || watched != controls_.list->viewport()) {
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
    default:
        return false;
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

bool MainWindowView::event(QEvent* event)
{
    bool const handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        FitOuterSizeToFrame();
        break;
    default:
        break;
    }
    return handled;
}

void MainWindowView::FitOuterSizeToFrame()
{
    QWindow const* window = windowHandle();
    if (window == nullptr || !isVisible()) {
        return;
    }
    QMargins const frame = window->frameMargins();
    if (appliedFrame_ == frame) {
        return;
    }
    appliedFrame_ = frame;
    // The outer size counts the frame and the title bar; the frame's corner goes to the centred
    // position, so the client area sits inside it.
    QSize const client(outerWidth_ - frame.left() - frame.right(), outerHeight_ - frame.top() - frame.bottom());
    setFixedSize(client);
    setGeometry(QRect(centred_ + QPoint(frame.left(), frame.top()), client));
}

bool MainWindowView::AskToClose()
{
    bool yes = true;
    gate_.Run([&] { yes = table_.canBeClosed ? table_.canBeClosed() : true; });
    return yes;
}

void MainWindowView::CloseAsAnswered()
{
    closeAnswered_ = true;
    (void)close();
    closeAnswered_ = false;
}

void MainWindowView::closeEvent(QCloseEvent* event)
{
    if (closeAnswered_) {
        event->accept();
        return;
    }
    if (gate_.HandlerRunning()) {
        gate_.HoldCloseRequest();
        event->ignore();
        return;
    }
    // A close request of its own: whatever log-off was answered before is over.
    logOffApproved_ = false;
    event->setAccepted(AskToClose());
}

bool MainWindowView::AnswerLogOffQuery(std::function<bool()> const& mayInteract)
{
    if (gate_.HandlerRunning()) {
        gate_.HoldLogOffQuery();
        logOffApproved_ = false;
        return false;
    }
    // Without leave to ask, the log-off goes ahead as it would without this program.
    logOffApproved_ = !mayInteract() || AskToClose();
    return logOffApproved_;
}

void MainWindowView::AnswerHeldLogOffQuery()
{
    // The log-off itself was refused while the handler ran; Yes now ends the program.
    if (AskToClose()) {
        CloseAsAnswered();
    }
}

// ---- the control operations ----

Text MainWindowView::Caption() const { return caption_; }

Text MainWindowView::SearchBoxContent() const { return controls_.searchBox->Content(); }

void MainWindowView::FocusSearchBox() { controls_.searchBox->setFocus(Qt::OtherFocusReason); }

Text MainWindowView::ExportBufferContent() const { return controls_.exportBuffer->Content(); }

void MainWindowView::AppendToExportBuffer(Text const& text) { controls_.exportBuffer->AppendText(text); }

void MainWindowView::SetSearchButtonCaption(Text const& caption) { controls_.searchButton->SetCaption(caption); }

void MainWindowView::SetStatusPaneText(int pane, Text const& text) { controls_.statusBar->SetPaneText(pane, text); }

void MainWindowView::RemoveAllRows() { controls_.list->RemoveAllRows(); }

int MainWindowView::AppendRow() { return controls_.list->AppendRow(); }

void MainWindowView::SetCellText(int row, int column, Text const& text)
{
    controls_.list->SetCellText(row, column, text);
}

int MainWindowView::RowCount() const { return controls_.list->RowCount(); }

Text MainWindowView::CellText(int row, int column) const { return controls_.list->CellText(row, column); }

int MainWindowView::CurrentSelection() const { return controls_.list->CurrentSelection(); }

void MainWindowView::PopUpLinkMenu()
{
    // At the pointer as it is now, which differs from the press's place when the press waited.
    int const picked = platform::ui::PopUpMenu(menuItems_, QCursor::pos() + QPoint(3, 3));
    if (picked < 0 || picked >= static_cast<int>(table_.menuItemSelected.size()) ||
        !table_.menuItemSelected[static_cast<std::size_t>(picked)]) {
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
