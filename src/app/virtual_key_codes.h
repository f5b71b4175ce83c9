#pragma once

#include <cstdint>

// The virtual-key codes of the system the program was made for, as its key-down event reports
// them: the one place the numbers are written. Letters and digits are their capital ASCII
// characters ('A', '0'); the function keys run on from F1.
namespace VirtualKey {
inline constexpr std::int32_t Backspace = 0x08;
inline constexpr std::int32_t Tab = 0x09;
inline constexpr std::int32_t Enter = 0x0D;
inline constexpr std::int32_t Shift = 0x10;
inline constexpr std::int32_t Control = 0x11;
inline constexpr std::int32_t Alt = 0x12;
inline constexpr std::int32_t Pause = 0x13;
inline constexpr std::int32_t CapsLock = 0x14;
inline constexpr std::int32_t Escape = 0x1B;
inline constexpr std::int32_t Space = 0x20;
inline constexpr std::int32_t PageUp = 0x21;
inline constexpr std::int32_t PageDown = 0x22;
inline constexpr std::int32_t End = 0x23;
inline constexpr std::int32_t Home = 0x24;
inline constexpr std::int32_t Left = 0x25;
inline constexpr std::int32_t Up = 0x26;
inline constexpr std::int32_t Right = 0x27;
inline constexpr std::int32_t Down = 0x28;
inline constexpr std::int32_t Insert = 0x2D;
inline constexpr std::int32_t Delete = 0x2E;
inline constexpr std::int32_t Menu = 0x5D;
inline constexpr std::int32_t KeypadMultiply = 0x6A;
inline constexpr std::int32_t KeypadAdd = 0x6B;
inline constexpr std::int32_t F1 = 0x70;
inline constexpr std::int32_t NumLock = 0x90;
inline constexpr std::int32_t ScrollLock = 0x91;
// The punctuation keys, named by their unshifted characters on the US layout.
inline constexpr std::int32_t Semicolon = 0xBA;
inline constexpr std::int32_t Equal = 0xBB;
inline constexpr std::int32_t Comma = 0xBC;
inline constexpr std::int32_t Minus = 0xBD;
inline constexpr std::int32_t Period = 0xBE;
inline constexpr std::int32_t Slash = 0xBF;
inline constexpr std::int32_t Grave = 0xC0;
inline constexpr std::int32_t BracketLeft = 0xDB;
inline constexpr std::int32_t Backslash = 0xDC;
inline constexpr std::int32_t BracketRight = 0xDD;
inline constexpr std::int32_t Apostrophe = 0xDE;
} // namespace VirtualKey
