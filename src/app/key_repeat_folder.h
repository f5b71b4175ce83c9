#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// A key event as the folding of repeats sees it.
struct KeyRecord {
    enum class Kind { Press, Release };
    Kind kind = Kind::Press;
    int key = 0;
    bool autoRepeat = false;
    std::uint64_t timestamp = 0;
    void const* target = nullptr; // the control the key is for; only compared
};

// Folds the auto-repeats of a key that piled up in a round of queued input into one press, as a
// queue that counts repeats delivers them. `Payload` is what the caller needs, beside the record,
// to deliver a key it held back (the record decides; the payload rides along untouched).
//
// Outside a round the caller hands every key event it delivers to Track, so the folder knows which
// keys are down. During a round it hands them to Fold, and any other input (a click) to
// OtherInput; EndRound closes the round. What they return goes out at once, in that order, before
// the event just handed in; the folder has counted those keys as delivered already.
//
// The state is what is held back: R, a press taken for a repeat, and L, the release of a key that
// is down, which may yet turn out to be half of a repeat. Input held back during a wait reaches Qt
// too late for it to mark X's repeats, so a press is "a repeat" when it is marked auto-repeat or
// its key is down, and a release and a press of one key are one repeat when they share an instant
// or either is marked. Held keys go out in the order they came, R then L.
//
//   held      event                                    held after   passed on, in order
//   --------  ---------------------------------------  -----------  ----------------------------------
//   any       other input (OtherInput)                 nothing      R, L; the input
//   -, R      release of a key that is down            R if it was, nothing
//                                                      L: this one
//   L, R+L    release of another key that is down      L: this one  R, L
//   any       release of a key that is not down, or    nothing      R, L; the release
//             of L's own key again
//   L, R+L    press of L's key at L's instant, or with R if it was  nothing; then as a repeat, below
//             either of the two marked auto-repeat
//   L, R+L    any other press                          nothing      R, L; then as below
//   -, R      press that is no repeat                  nothing      R; the press
//   R         repeat of R's key to R's target          R            nothing: folded into R
//   -, R      any other repeat                         R: this one  R
//   any       the end of a round (EndRound)            nothing      R, L
template <typename Payload>
class KeyRepeatFolder {
public:
    struct Key {
        KeyRecord record;
        Payload payload;
    };

    // What goes out when an event is folded: the held keys first, then the event itself unless it
    // was held back or folded away.
    struct Step {
        std::vector<Key> heldFirst;
        bool passes = true;
    };

    // A key event delivered outside a round.
    void Track(KeyRecord const& record)
    {
        if (record.kind == KeyRecord::Kind::Press) {
            keysDown_.insert(record.key);
        } else if (!record.autoRepeat) {
            keysDown_.erase(record.key);
        }
    }

    [[nodiscard]] Step Fold(KeyRecord const& record, Payload payload)
    {
        Step step;
        if (record.kind == KeyRecord::Kind::Release) {
            // A release held before this one pairs with no press; it goes out, after the repeat held
            // before it. A repeat held alone stays: this release may pair with its next press.
            if (release_) {
                step.heldFirst = Flush();
            }
            if (IsDown(record.key)) {
                release_ = Key{record, std::move(payload)};
                step.passes = false;
                return step;
            }
            Append(step.heldFirst, Flush());
            Track(record);
            return step;
        }
        bool repeat = record.autoRepeat || IsDown(record.key);
        if (release_) {
            bool const pair = release_->record.key == record.key && (release_->record.timestamp == record.timestamp ||
                                                                     release_->record.autoRepeat || record.autoRepeat);
            if (pair) {
                release_.reset();
                repeat = true;
            } else {
                step.heldFirst = Flush();
                // The release that went out may have lifted this very key.
                repeat = record.autoRepeat || IsDown(record.key);
            }
        }
        if (!repeat) {
            Append(step.heldFirst, Flush());
            Track(record);
            return step;
        }
        step.passes = false;
        if (repeat_ && repeat_->record.key == record.key && repeat_->record.target == record.target) {
            return step;
        }
        Append(step.heldFirst, Flush());
        repeat_ = Key{record, std::move(payload)};
        repeat_->record.autoRepeat = true;
        return step;
    }

    // A click or other input that is no key: what is held goes out before it.
    [[nodiscard]] std::vector<Key> OtherInput() { return Flush(); }

    // The round's queued input has all been seen.
    [[nodiscard]] std::vector<Key> EndRound() { return Flush(); }

    [[nodiscard]] bool Holding() const { return repeat_.has_value() || release_.has_value(); }

private:
    [[nodiscard]] bool IsDown(int key) const { return keysDown_.count(key) != 0; }

    // The held keys in the order they came, the repeat, then the release that followed it; counted
    // as delivered.
    [[nodiscard]] std::vector<Key> Flush()
    {
        std::vector<Key> out;
        for (std::optional<Key>* held : {&repeat_, &release_}) {
            if (std::optional<Key> key = std::exchange(*held, std::nullopt)) {
                Track(key->record);
                out.push_back(std::move(*key));
            }
        }
        return out;
    }

    static void Append(std::vector<Key>& to, std::vector<Key> more)
    {
        for (Key& key : more) {
            to.push_back(std::move(key));
        }
    }

    std::set<int> keysDown_;
    std::optional<Key> repeat_;
    std::optional<Key> release_;
};
