#pragma once

#include "app/key_repeat_folder.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QWidget;

// Runs the main window's event handlers one at a time and holds back what arrives meanwhile.
//
// A handler may wait inside a fetch (platform::ui::RunWhileBusy); Qt leaves the keys and clicks
// of that wait queued. When the outermost handler returns, that input is delivered at once, in
// order, with the auto-repeats of a key that piled up during the wait folded into one press, as a
// queue that counts repeats delivers them: holding Enter through a slow search starts one more
// search, not twenty. A close request, a log-off query or a menu command that comes while a
// handler runs is held and replayed through the given callbacks once no handler runs.
class HandlerGate : public QObject {
public:
    // How held requests are replayed, in this order: the menu commands as they came, then a held
    // log-off query, or else a held close request (the log-off's question covers the close).
    struct Replays {
        std::function<void(int item)> menuCommand;
        std::function<void()> logOffQuery;
        std::function<void()> closeRequest;
    };

    explicit HandlerGate(Replays replays, QObject* parent = nullptr);
    HandlerGate(HandlerGate const&) = delete;
    HandlerGate& operator=(HandlerGate const&) = delete;

    // Runs `handler`; when it is the outermost one, delivers the input held during its waits and
    // schedules the replay of held requests.
    void Run(std::function<void()> const& handler);

    // True while a handler runs or a fetch waits.
    [[nodiscard]] bool HandlerRunning() const;

    // The window passes every event of its controls here first. True when the event is a key held
    // back to be folded (KeyRepeatFolder); the caller then drops it.
    [[nodiscard]] bool HoldRepeat(QObject* watched, QEvent* event);

    // Word from the fetch's wait (platform::ui::RunWhileBusy) that it has ended; without it the
    // input held during the wait is not looked at when the handler returns. The gate's owner
    // passes it on (platform::ui::SetBusyEndedHandler).
    void CountWaitEnded() { ++waitsEnded_; }

    void HoldCloseRequest() { closeHeld_ = true; }
    void HoldLogOffQuery() { logOffHeld_ = true; }
    void HoldMenuCommand(int item) { heldMenuCommands_.push_back(item); }

private:
    // What a held key event needs, beside its KeyRecord, to be sent again.
    struct KeyDelivery {
        QPointer<QWidget> target;
        Qt::KeyboardModifiers modifiers;
        QString text;
        quint32 nativeScanCode = 0;
        quint32 nativeVirtualKey = 0;
        quint32 nativeModifiers = 0;
    };
    using Folder = KeyRepeatFolder<KeyDelivery>;

    void DeliverHeldInput();
    void Send(std::vector<Folder::Key> const& keys);
    void ScheduleReplay();

    Replays replays_;
    int handlerDepth_ = 0;
    std::uint64_t waitsEnded_ = 0;
    std::uint64_t waitsDelivered_ = 0;
    bool delivering_ = false;
    bool folding_ = false;
    QEvent const* sending_ = nullptr; // the held key being sent again
    Folder folder_;
    bool closeHeld_ = false;
    bool logOffHeld_ = false;
    std::vector<int> heldMenuCommands_;
    bool replayPosted_ = false;
};
