#include "app/key_repeat_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// One piece of input as typed: a key for window 1 or 2, or a click.
struct Input {
    enum class What { Press, Release, Click };
    What what;
    char key = 0;
    bool marked = false;  // marked auto-repeat, as X marks the repeats it sends
    std::uint64_t at = 0; // 0: a time of its own
    int window = 1;
};

Input Press(char key, bool marked = false, std::uint64_t at = 0, int window = 1)
{
    return {Input::What::Press, key, marked, at, window};
}
Input Release(char key, bool marked = false, std::uint64_t at = 0, int window = 1)
{
    return {Input::What::Release, key, marked, at, window};
}
Input const Click{Input::What::Click};

constexpr std::uint64_t T = 5'000'000;

// What reaches the windows, in order, when `before` is delivered outside a round and `during` is a
// round of queued input: "press a", "press a repeat", "release a", "click"; "2: " marks window 2.
std::vector<std::string> Delivered(std::vector<Input> const& before, std::vector<Input> const& during)
{
    int const windows[3] = {};
    std::uint64_t clock = 1'000'000;
    KeyRepeatFolder<int> folder; // the payload: the window the key is for
    std::vector<std::string> delivered;
    auto const record = [&](Input const& input) {
        return KeyRecord{input.what == Input::What::Press ? KeyRecord::Kind::Press : KeyRecord::Kind::Release,
                         input.key, input.marked, input.at != 0 ? input.at : (clock += 10), &windows[input.window]};
    };
    auto const deliver = [&](KeyRecord const& key, int window) {
        delivered.push_back((window == 1 ? "" : std::to_string(window) + ": ") +
                            (key.kind == KeyRecord::Kind::Press ? "press " : "release ") + static_cast<char>(key.key) +
                            (key.autoRepeat ? " repeat" : ""));
    };
    auto const deliverHeld = [&](std::vector<KeyRepeatFolder<int>::Key> const& held) {
        for (auto const& [key, window] : held) {
            deliver(key, window);
        }
    };
    for (Input const& input : before) {
        folder.Track(record(input));
        deliver(record(input), input.window);
    }
    for (Input const& input : during) {
        if (input.what == Input::What::Click) {
            deliverHeld(folder.OtherInput());
            delivered.push_back("click");
            continue;
        }
        KeyRecord const key = record(input);
        auto const step = folder.Fold(key, input.window);
        deliverHeld(step.heldFirst);
        if (step.passes) {
            deliver(key, input.window);
        }
    }
    deliverHeld(folder.EndRound());
    EXPECT_FALSE(folder.Holding());
    return delivered;
}

struct Case {
    char const* what;
    std::vector<Input> before; // delivered before the round, outside it
    std::vector<Input> during;
    std::vector<std::string> delivered;
};

void Check(std::vector<Case> const& cases)
{
    for (auto const& [what, before, during, delivered] : cases) {
        EXPECT_EQ(Delivered(before, during), delivered) << what;
    }
}

std::vector<Input> FifteenRepeatsOfA()
{
    std::vector<Input> typed;
    for (int i = 0; i < 15; ++i) {
        typed.push_back(Release('a', true));
        typed.push_back(Press('a', true));
    }
    return typed;
}

// Keys typed during a wait reach the window in the order they were typed; only a key's repeats
// that follow one another fold into one press.
TEST(KeyRepeatFolder, RepeatsFoldIntoOnePressAndOtherKeysKeepTheirOrder)
{
    std::vector<Input> heldThroughAWait = FifteenRepeatsOfA();
    for (Input const& input : {Release('a'), Press('b'), Release('b')}) {
        heldThroughAWait.push_back(input);
    }
    Check({
        {"a key held through a wait, then another typed",
         {Press('a')},
         heldThroughAWait,
         {"press a", "press a repeat", "release a", "press b", "release b"}},
        {"two keys let go",
         {Press('a'), Press('b')},
         {Release('a'), Release('b')},
         {"press a", "press b", "release a", "release b"}},
        {"one key let go between another's repeats",
         {Press('a'), Press('b')},
         {Press('b', true), Release('a'), Press('b', true), Release('b')},
         {"press a", "press b", "press b repeat", "release a", "press b repeat", "release b"}},
        {"another key pressed after repeats",
         {Press('a')},
         {Press('a', true), Press('b'), Release('b'), Release('a')},
         {"press a", "press a repeat", "press b", "release b", "release a"}},
        {"repeats of two keys",
         {Press('a'), Press('b')},
         {Press('a', true), Press('b', true), Release('b'), Release('a')},
         {"press a", "press b", "press a repeat", "press b repeat", "release b", "release a"}},
        {"a release and a press at one instant, unmarked",
         {Press('a')},
         {Release('a', false, T), Press('a', false, T), Release('a', false, T + 50)},
         {"press a", "press a repeat", "release a"}},
        {"a release marked as a repeat, then an unmarked press",
         {Press('a')},
         {Release('a', true, T), Press('a', false, T + 10), Release('a', false, T + 50)},
         {"press a", "press a repeat", "release a"}},
        {"an unmarked release, then a press marked as a repeat",
         {Press('a')},
         {Release('a', false, T), Press('a', true, T + 10), Release('a', false, T + 50)},
         {"press a", "press a repeat", "release a"}},
        {"the key let go and pressed again",
         {Press('a')},
         {Release('a', false, T), Press('a', false, T + 10), Release('a', false, T + 50)},
         {"press a", "release a", "press a", "release a"}},
        // A repeat folds only into a held repeat of the same key for the same window.
        {"repeats of one key for two windows",
         {Press('a')},
         {Press('a', true), Press('a', true, 0, 2), Release('a', false, 0, 2)},
         {"press a", "press a repeat", "2: press a repeat", "2: release a"}},
    });
}

// A key stays down until a release that is not X's repeat: a press of it typed during a wait is
// one of its repeats.
TEST(KeyRepeatFolder, OnlyAReleaseNotMarkedAsARepeatLiftsTheKey)
{
    Check({
        {"release marked",
         {Press('a'), Release('a', true)},
         {Press('a')},
         {"press a", "release a repeat", "press a repeat"}},
        {"release unmarked", {Press('a'), Release('a')}, {Press('a')}, {"press a", "release a", "press a"}},
    });
}

// A repeat held back to be folded, and a release held to be paired with a press, go out before
// whatever comes after them.
TEST(KeyRepeatFolder, HeldKeysGoOutBeforeTheInputThatFollows)
{
    Check({
        {"a click after repeats",
         {Press('a')},
         {Release('a', true), Press('a', true), Click, Release('a')},
         {"press a", "press a repeat", "click", "release a"}},
        {"a click after a release", {Press('a')}, {Release('a'), Click}, {"press a", "release a", "click"}},
        {"another key's press after a release",
         {Press('a')},
         {Release('a'), Press('b'), Release('b')},
         {"press a", "release a", "press b", "release b"}},
        {"another key's repeats after a release",
         {Press('a')},
         {Release('a'), Press('b', true), Press('b', true), Release('b')},
         {"press a", "release a", "press b repeat", "release b"}},
    });
}

} // namespace
