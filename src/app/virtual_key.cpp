/*
 * Turns a Qt key event into a virtual-key code, and Qt's modifier flags into a key-state bit set.
 * VirtualKeyCode tries three ranges first (letters, digits, function keys), then the keypad keys
 * whose codes differ from the main keys' codes, then a table of the remaining keys. The first
 * match wins, and a key matched nowhere gives 0. KeyState works on the modifier flags alone and
 * does not need the event.
 */
#include "app/virtual_key.h"

#include "app/virtual_key_codes.h"

#include <array>
#include <utility>

std::int32_t VirtualKeyCode(QKeyEvent const& event)
{
    int const key = event.key();
    bool const keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // Letters map by offset and ignore the modifiers: Qt::Key_C is two past Key_A, so it gives 'A'
    // + 2, which is 'C' (0x43).
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return 'A' + (key - Qt::Key_A);
    }
    // This runs before the keypad test, so a keypad digit gives the same code as the main digit.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return '0' + (key - Qt::Key_0);
    }
    // F5 is four past F1 and gives F1 + 4, which is 0x74; F24 gives 0x87.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return VirtualKey::F1 + (key - Qt::Key_F1);
    }
    // This switch must come before the table, which reads Asterisk as Shift+8 and Plus as Shift+=;
    // from the keypad those two keys get their own codes instead.
    if (keypad) {
        switch (key) {
        // The keypad's "-", "." and "/" give the main keys' codes.
        case Qt::Key_Minus: return VirtualKey::Minus;
        case Qt::Key_Period: return VirtualKey::Period;
        case Qt::Key_Slash: return VirtualKey::Slash;
        case Qt::Key_Asterisk: return VirtualKey::KeypadMultiply;
        case Qt::Key_Plus: return VirtualKey::KeypadAdd;
        default: break;
        }
    }
    // The pairs packed by the line, as a table is read.
    // clang-format off
    static constexpr auto codes = std::to_array<std::pair<int, std::int32_t>>({
        {Qt::Key_Backspace, VirtualKey::Backspace}, {Qt::Key_Tab, VirtualKey::Tab},
        {Qt::Key_Backtab, VirtualKey::Tab}, {Qt::Key_Return, VirtualKey::Enter}, {Qt::Key_Enter, VirtualKey::Enter},
        {Qt::Key_Shift, VirtualKey::Shift}, {Qt::Key_Control, VirtualKey::Control}, {Qt::Key_Alt, VirtualKey::Alt},
        {Qt::Key_Pause, VirtualKey::Pause}, {Qt::Key_CapsLock, VirtualKey::CapsLock},
        {Qt::Key_Escape, VirtualKey::Escape}, {Qt::Key_Space, VirtualKey::Space},
        {Qt::Key_PageUp, VirtualKey::PageUp}, {Qt::Key_PageDown, VirtualKey::PageDown}, {Qt::Key_End, VirtualKey::End},
        {Qt::Key_Home, VirtualKey::Home}, {Qt::Key_Left, VirtualKey::Left}, {Qt::Key_Up, VirtualKey::Up},
        {Qt::Key_Right, VirtualKey::Right}, {Qt::Key_Down, VirtualKey::Down}, {Qt::Key_Insert, VirtualKey::Insert},
        {Qt::Key_Delete, VirtualKey::Delete}, {Qt::Key_Menu, VirtualKey::Menu}, {Qt::Key_NumLock, VirtualKey::NumLock},
        {Qt::Key_ScrollLock, VirtualKey::ScrollLock},
        // The punctuation keys, each with its shifted character, as the US layout places them.
        {Qt::Key_Semicolon, VirtualKey::Semicolon}, {Qt::Key_Colon, VirtualKey::Semicolon},
        {Qt::Key_Equal, VirtualKey::Equal}, {Qt::Key_Plus, VirtualKey::Equal}, {Qt::Key_Comma, VirtualKey::Comma},
        {Qt::Key_Less, VirtualKey::Comma}, {Qt::Key_Minus, VirtualKey::Minus}, {Qt::Key_Underscore, VirtualKey::Minus},
        {Qt::Key_Period, VirtualKey::Period}, {Qt::Key_Greater, VirtualKey::Period}, {Qt::Key_Slash, VirtualKey::Slash},
        {Qt::Key_Question, VirtualKey::Slash}, {Qt::Key_QuoteLeft, VirtualKey::Grave},
        {Qt::Key_AsciiTilde, VirtualKey::Grave}, {Qt::Key_BracketLeft, VirtualKey::BracketLeft},
        {Qt::Key_BraceLeft, VirtualKey::BracketLeft}, {Qt::Key_Backslash, VirtualKey::Backslash},
        {Qt::Key_Bar, VirtualKey::Backslash}, {Qt::Key_BracketRight, VirtualKey::BracketRight},
        {Qt::Key_BraceRight, VirtualKey::BracketRight}, {Qt::Key_Apostrophe, VirtualKey::Apostrophe},
        {Qt::Key_QuoteDbl, VirtualKey::Apostrophe},
        // The digit keys' shifted characters.
        {Qt::Key_Exclam, '1'}, {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
        {Qt::Key_Percent, '5'}, {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
        {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
    });
    // clang-format on
    for (auto const& [qtKey, code] : codes) {
        // The search runs in table order, so if a Qt key were listed twice, its first pair would
        // decide the code.
        if (qtKey == key) {
            return code;
        }
    }
    // Any key outside the ranges, the keypad cases and the table gives 0, for example
    // Qt::Key_Meta.
    return 0;
}

std::int32_t KeyState(Qt::KeyboardModifiers modifiers)
{
    // Each of the three modifiers sets its own bit, and Meta is dropped: Ctrl+Alt gives 1 | 4 = 5,
    // and Shift alone gives 2.
    std::int32_t state = 0;
    if (modifiers.testFlag(Qt::ControlModifier)) {
        state |= 1;
    }
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        state |= 2;
    }
    if (modifiers.testFlag(Qt::AltModifier)) {
        state |= 4;
    }
    return state;
}
