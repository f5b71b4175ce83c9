#pragma once

#include "app/event_table.h"
#include "app/handler_gate.h"
#include "app/main_window.h"
#include "app/main_window_registration.h"
#include "app/window_closing.h"
#include "app/window_description.h"
#include "common/text.h"
#include "platform/ui/frame_window.h"

#include <functional>
#include <optional>
#include <vector>

#include <QWidget>

class QKeyEvent;

namespace platform::ui {
class EditBox;
class ExportBuffer;
class PushButton;
class ReportList;
class StaticLabel;
class StatusBar;
} // namespace platform::ui

// The live main window, built from its description: its controls, their events delivered to the
// event table, and the operations the program calls on them. Every handler runs through the
// window's HandlerGate, which holds what arrives while one runs. Its outer size and place are the
// frame's (FrameWindow), its answers to close requests and log-off queries WindowClosing's.
class MainWindowView : public platform::ui::FrameWindow, public MainWindowControls {
public:
    struct Controls {
        platform::ui::StatusBar* statusBar = nullptr;
        platform::ui::PushButton* exportButton = nullptr;
        platform::ui::PushButton* searchButton = nullptr;
        platform::ui::EditBox* searchBox = nullptr;
        platform::ui::StaticLabel* label = nullptr;
        platform::ui::ReportList* list = nullptr;
        platform::ui::ExportBuffer* exportBuffer = nullptr;
    };

    MainWindowView(WindowDescription const& description, EventTable table);
    ~MainWindowView() override;
    MainWindowView(MainWindowView const&) = delete;
    MainWindowView& operator=(MainWindowView const&) = delete;

    // The created event: runs `created` as a handler, before the window is first shown.
    void RaiseCreated(std::function<void()> const& created);

    // The session's log-off query, answered as WindowClosing says. `mayInteract` asks the
    // session for leave to show the question; true lets the log-off go ahead.
    [[nodiscard]] bool AnswerLogOffQuery(std::function<bool()> const& mayInteract);

    [[nodiscard]] Controls const& Widgets() const noexcept { return controls_; }
    // The controls the Tab key walks, in order.
    [[nodiscard]] std::vector<QWidget*> TabCycle() const;

    // MainWindowControls
    [[nodiscard]] Text Caption() const override;
    [[nodiscard]] Text SearchBoxContent() const override;
    void FocusSearchBox() override;
    [[nodiscard]] Text ExportBufferContent() const override;
    void AppendToExportBuffer(Text const& text) override;
    void SetSearchButtonCaption(Text const& caption) override;
    void SetStatusPaneText(int pane, Text const& text) override;
    void RemoveAllRows() override;
    [[nodiscard]] int AppendRow() override;
    void SetCellText(int row, int column, Text const& text) override;
    [[nodiscard]] int RowCount() const override;
    [[nodiscard]] Text CellText(int row, int column) const override;
    [[nodiscard]] int CurrentSelection() const override;
    void PopUpLinkMenu() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's creation: each control built with the properties all share, then found by
    // name, stacked, its events wired, and the tab cycle laid down.
    void CreateControls(WindowDescription const& description);
    void FindControls();
    void LabelSearchBox();
    void Stack(std::vector<QWidget*> const& created);
    void WireEvents();
    void BuildTabCycle(WindowDescription const& description, std::vector<QWidget*> const& created);
    void RunMenuCommand(int item);
    [[nodiscard]] bool WindowKey(QKeyEvent const& key);
    void MoveFocus(int step);

    EventTable table_;
    Controls controls_;
    Text caption_;
    std::vector<Text> menuTexts_;
    std::vector<QWidget*> tabCycle_;

    HandlerGate gate_;
    WindowClosing closing_;
    // Last, so it is undone first, while the window can still answer.
    std::optional<MainWindowRegistration> registration_;
};
