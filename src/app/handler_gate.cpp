#include "app/handler_gate.h"

#include "platform/ui/run_while_busy.h"

#include <utility>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

// One level of handler depth, held for as long as a handler runs.
class HandlerDepth {
public:
    explicit HandlerDepth(int& depth) : depth_(depth) { ++depth_; }
    ~HandlerDepth() { --depth_; }
    HandlerDepth(HandlerDepth const&) = delete;
    HandlerDepth& operator=(HandlerDepth const&) = delete;

private:
    int& depth_;
};

[[nodiscard]] KeyRecord RecordOf(QObject const* watched, QKeyEvent const& key)
{
    return {key.type() == QEvent::KeyPress ? KeyRecord::Kind::Press : KeyRecord::Kind::Release, key.key(),
            key.isAutoRepeat(), key.timestamp(), watched};
}

} // namespace

HandlerGate::HandlerGate(Replays replays, QObject* parent) : QObject(parent), replays_(std::move(replays)) {}

void HandlerGate::Run(std::function<void()> const& handler)
{
    {
        // However the handler leaves, a throw included, the depth comes back down: the gate never
        // takes a later handler for a nested one, nor holds requests for good.
        HandlerDepth const running(handlerDepth_);
        handler();
    }
    if (handlerDepth_ > 0) {
        return;
    }
    DeliverHeldInput();
    ScheduleReplay();
}

bool HandlerGate::HandlerRunning() const
{
    return handlerDepth_ > 0 || platform::ui::IsBusy();
}

void HandlerGate::DeliverHeldInput()
{
    if (delivering_) {
        return;
    }
    delivering_ = true;
    // Input typed during a wait was kept queued by Qt. It is delivered here, right after the
    // handler, so a repeat that piled up can still be told from a later press.
    while (waitsDelivered_ != waitsEnded_ || folder_.Holding()) {
        waitsDelivered_ = waitsEnded_;
        folding_ = true;
        // The X11 event source looks at its queue only once woken: input it held back during the
        // wait would otherwise wait for the next event from the server.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            dispatcher->wakeUp();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        folding_ = false;
        Send(folder_.EndRound());
    }
    delivering_ = false;
}

bool HandlerGate::HoldRepeat(QObject* watched, QEvent* event)
{
    if (event == sending_) {
        // A held key going out again (to its control, or on to a parent), counted by the folder
        // already.
        return false;
    }
    QEvent::Type const type = event->type();
    bool const keyEvent = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    if (!folding_) {
        if (keyEvent) {
            folder_.Track(RecordOf(watched, *static_cast<QKeyEvent const*>(event)));
        }
        return false;
    }
    if (!keyEvent) {
        bool const input = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                           type == QEvent::MouseButtonDblClick;
        if (input) {
            Send(folder_.OtherInput());
        }
        return false;
    }
    auto const& key = *static_cast<QKeyEvent const*>(event);
    Folder::Step const step =
        folder_.Fold(RecordOf(watched, key), {qobject_cast<QWidget*>(watched), key.modifiers(), key.text(),
                                              key.nativeScanCode(), key.nativeVirtualKey(), key.nativeModifiers()});
    Send(step.heldFirst);
    return !step.passes;
}

void HandlerGate::Send(std::vector<Folder::Key> const& keys)
{
    for (auto const& [record, delivery] : keys) {
        if (delivery.target.isNull()) {
            continue;
        }
        QKeyEvent event(record.kind == KeyRecord::Kind::Press ? QEvent::KeyPress : QEvent::KeyRelease, record.key,
                        delivery.modifiers, delivery.nativeScanCode, delivery.nativeVirtualKey,
                        delivery.nativeModifiers, delivery.text, record.autoRepeat);
        event.setTimestamp(record.timestamp);
        // Input a handler started by this key sees is that handler's, not part of the round.
        bool const wasFolding = std::exchange(folding_, false);
        QEvent const* const wasSending = std::exchange(sending_, &event);
        (void)QCoreApplication::sendEvent(delivery.target.data(), &event);
        sending_ = wasSending;
        folding_ = wasFolding;
    }
}

void HandlerGate::ScheduleReplay()
{
    if (delivering_ || replayPosted_ || (!closeHeld_ && !logOffHeld_ && heldMenuCommands_.empty())) {
        return;
    }
    replayPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        replayPosted_ = false;
        if (HandlerRunning()) {
            // Delivered inside another handler's wait: that handler replays them when it returns.
            return;
        }
        std::vector<int> const commands = std::exchange(heldMenuCommands_, {});
        for (int const command : commands) {
            if (replays_.menuCommand) {
                replays_.menuCommand(command);
            }
        }
        bool const logOff = std::exchange(logOffHeld_, false);
        bool const closeRequest = std::exchange(closeHeld_, false);
        if (logOff && replays_.logOffQuery) {
            replays_.logOffQuery();
        } else if (closeRequest && replays_.closeRequest) {
            replays_.closeRequest();
        }
    });
}
