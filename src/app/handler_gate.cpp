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
    while (waitsDelivered_ != waitsEnded_ || heldRepeat_ || heldRelease_) {
        waitsDelivered_ = waitsEnded_;
        folding_ = true;
        // The X11 event source looks at its queue only once woken: input it held back during the
        // wait would otherwise wait for the next event from the server.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            dispatcher->wakeUp();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        folding_ = false;
        SendHeldKeys();
    }
    delivering_ = false;
}

HandlerGate::HeldKey HandlerGate::Held(QObject* watched, QKeyEvent const& key)
{
    return {qobject_cast<QWidget*>(watched), key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
            key.timestamp(), key.nativeScanCode(), key.nativeVirtualKey(), key.nativeModifiers()};
}

void HandlerGate::TrackKeys(QEvent const* event)
{
    auto const* key = static_cast<QKeyEvent const*>(event);
    if (event->type() == QEvent::KeyPress) {
        keysDown_.insert(key->key());
    } else if (event->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
        keysDown_.erase(key->key());
    }
}

// Folding the repeats, as a machine. Outside a delivery of held input (folding_ false) nothing is
// held: a key event only updates keysDown_ (a press adds its key, a release that is no auto-repeat
// removes it). During a delivery (DeliverHeldInput; delivering_ keeps it from starting again inside
// itself) the state is what is held back: R, a press taken for a repeat (heldRepeat_), and L, the
// release of a key that is down (heldRelease_), which may yet turn out to be half of a repeat. A
// press is "a repeat" when it is marked auto-repeat or its key is down. Held keys are sent in the
// order they came, R then L, with folding_ off, so sending them updates keysDown_ as above.
//
//   held      event                                    held after   passed on, in order
//   --------  ---------------------------------------  -----------  ----------------------------------
//   any       mouse press, release or double-click     nothing      R, L; the click
//   any       any other event that is no input         unchanged    the event
//   -, R      release of a key that is down            R if it was, nothing
//                                                      L: this one
//   L, R+L    release of a key that is down            L: this one  R, L
//   any       release of a key that is not down        nothing      R, L; the release
//   L, R+L    press of L's key at L's instant, or with R if it was  nothing; then as a repeat, below
//             either of the two marked auto-repeat
//   L, R+L    any other press                          nothing      R, L; then as below
//   -, R      press that is no repeat                  nothing      R; the press
//   R         repeat of R's key to R's target          R            nothing: folded into R
//   -, R      any other repeat                         R: this one  R
//   any       the end of a round of queued input       nothing      R, L
bool HandlerGate::HoldRepeat(QObject* watched, QEvent* event)
{
    bool const keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!folding_) {
        if (keyEvent) {
            TrackKeys(event);
        }
        return false;
    }
    bool const input = keyEvent || event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick;
    if (!input) {
        return false;
    }
    if (!keyEvent) {
        SendHeldKeys();
        return false;
    }
    // Input held back during a wait reaches Qt too late for it to mark X's repeats, so a repeat is
    // told here: a press of a key that is down, or a release and a press of one key at one instant.
    auto const* key = static_cast<QKeyEvent const*>(event);
    if (event->type() == QEvent::KeyRelease) {
        // A release held before this one pairs with no press; it goes out, after the repeat held
        // before it. A repeat held alone stays: this release may pair with its next press.
        if (heldRelease_) {
            SendHeldKeys();
        }
        if (keysDown_.count(key->key()) != 0) {
            heldRelease_ = Held(watched, *key);
            return true;
        }
        SendHeldKeys();
        TrackKeys(event);
        return false;
    }
    bool repeat = key->isAutoRepeat() || keysDown_.count(key->key()) != 0;
    if (heldRelease_) {
        bool const pair = heldRelease_->key == key->key() &&
                          (heldRelease_->timestamp == key->timestamp() || heldRelease_->autoRepeat || key->isAutoRepeat());
        if (pair) {
            heldRelease_.reset();
            repeat = true;
        } else {
            SendHeldKeys();
            repeat = key->isAutoRepeat() || keysDown_.count(key->key()) != 0;
        }
    }
    if (!repeat) {
        SendHeldKeys();
        TrackKeys(event);
        return false;
    }
    if (heldRepeat_ && heldRepeat_->key == key->key() && heldRepeat_->target == watched) {
        return true;
    }
    SendHeldKeys();
    heldRepeat_ = Held(watched, *key);
    heldRepeat_->autoRepeat = true;
    return true;
}

void HandlerGate::SendHeldKeys()
{
    // In the order they came: the repeat, then the release that followed it.
    SendHeldRepeat();
    SendHeldRelease();
}

void HandlerGate::SendHeldRepeat()
{
    if (std::optional<HeldKey> const held = std::exchange(heldRepeat_, std::nullopt)) {
        Send(*held);
    }
}

void HandlerGate::SendHeldRelease()
{
    if (std::optional<HeldKey> const held = std::exchange(heldRelease_, std::nullopt)) {
        Send(*held);
    }
}

void HandlerGate::Send(HeldKey const& held)
{
    if (held.target.isNull()) {
        return;
    }
    QKeyEvent event(held.type, held.key, held.modifiers, held.nativeScanCode, held.nativeVirtualKey,
                    held.nativeModifiers, held.text, held.autoRepeat);
    event.setTimestamp(held.timestamp);
    bool const wasFolding = std::exchange(folding_, false);
    (void)QCoreApplication::sendEvent(held.target.data(), &event);
    folding_ = wasFolding;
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
