/*
 * Checks VirtualKeyCode against a table of Qt keys with the modifiers held and the code a key-down
 * event reports for each, and KeyState against the bit each modifier sets. Each case builds one
 * QKeyEvent or modifier set and compares a single call's result, and the failure message prints
 * the key or modifier value so the failing row can be found.
 */
#include "app/virtual_key.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

TEST(VirtualKey, KeyCodesAsTheKeyDownEventReportsThem)
{
    // Letters and digits keep their ASCII value whatever the shift state, e.g. Shift with Key_A
    // expects 'A' (65), and the keypad's Enter expects 13 just as Return does; Key_unknown must
    // give 0.
    std::vector<std::tuple<int, Qt::KeyboardModifiers, std::int32_t>> const cases{
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_A, Qt::ShiftModifier, 'A'},
        {Qt::Key_Z, Qt::NoModifier, 'Z'},
        {Qt::Key_0, Qt::NoModifier, '0'},
        // The keypad's digits report the main digits; its "-", "." and "/" report 189, 190, 191.
        {Qt::Key_7, Qt::KeypadModifier, '7'},
        {Qt::Key_Minus, Qt::KeypadModifier, 189},
        {Qt::Key_Period, Qt::KeypadModifier, 190},
        {Qt::Key_Slash, Qt::KeypadModifier, 191},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
        {Qt::Key_Minus, Qt::NoModifier, 0xBD},
        {Qt::Key_F1, Qt::NoModifier, 0x70},
        {Qt::Key_F12, Qt::NoModifier, 0x7B},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Tab, Qt::ControlModifier, 9},
        {Qt::Key_Down, Qt::NoModifier, 0x28},
        {Qt::Key_Space, Qt::NoModifier, 0x20},
        // The key's code whatever the modifiers: a shifted character gives the key that types it.
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
        {Qt::Key_Asterisk, Qt::ShiftModifier, '8'},
        {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},
        {Qt::Key_Underscore, Qt::ShiftModifier, 0xBD},
        {Qt::Key_Question, Qt::ShiftModifier | Qt::ControlModifier, 0xBF},
        {Qt::Key_Apostrophe, Qt::NoModifier, 0xDE},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, 0xDE},
        {Qt::Key_QuoteLeft, Qt::NoModifier, 0xC0},
        {Qt::Key_AsciiTilde, Qt::ShiftModifier, 0xC0},
        {Qt::Key_Backslash, Qt::NoModifier, 0xDC},
        {Qt::Key_Bar, Qt::ShiftModifier, 0xDC},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, 0xDB},
        {Qt::Key_Colon, Qt::ShiftModifier, 0xBA},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (auto const& [key, modifiers, code] : cases) {
        // The event is built with no text and no native key, so VirtualKeyCode has only the Qt key
        // and the modifiers to go on.
        QKeyEvent const event(QEvent::KeyPress, key, modifiers);
        EXPECT_EQ(VirtualKeyCode(event), code) << key;
    }
}

TEST(VirtualKey, KeyStateBits)
{
    // Control, Shift and Alt each add their own bit, so all three together give 1 | 2 | 4 = 7.
    std::vector<std::pair<Qt::KeyboardModifiers, std::int32_t>> const cases{
        {Qt::NoModifier, 0},
        {Qt::ControlModifier, 1},
        {Qt::ShiftModifier, 2},
        {Qt::AltModifier, 4},
        {Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, 7},
        // The keypad flag and the Windows key are no part of the state.
        {Qt::KeypadModifier | Qt::MetaModifier, 0},
    };
    for (auto const& [modifiers, state] : cases) {
        EXPECT_EQ(KeyState(modifiers), state) << modifiers.toInt();
    }
}

} // namespace
