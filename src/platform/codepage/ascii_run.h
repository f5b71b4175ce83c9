#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// Pages are mostly ASCII, which every conversion of the program leaves as it is: these let the
// converters pass over such runs eight bytes (four UTF-16 units) at a time.
namespace platform::codepage {

// How many bytes at the start of `bytes` are ASCII (below 0x80).
[[nodiscard]] inline std::size_t AsciiRunLength(std::string_view bytes) noexcept
{
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & HighBits) != 0) {
            break;
        }
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) {
        ++i;
    }
    return i;
}

// How many UTF-16 units at the start of `units` are ASCII (below 0x80).
[[nodiscard]] inline std::size_t AsciiRunLength(std::u16string_view units) noexcept
{
    constexpr std::uint64_t HighBits = 0xFF80FF80FF80FF80ULL;
    std::size_t i = 0;
    for (; i + 4 <= units.size(); i += 4) {
        std::uint64_t word = 0;
        std::memcpy(&word, units.data() + i, sizeof word);
        if ((word & HighBits) != 0) {
            break;
        }
    }
    while (i < units.size() && units[i] < 0x80) {
        ++i;
    }
    return i;
}

// Copies `count` ASCII bytes to UTF-16 units at `to`; where the copy ended.
inline char16_t* WidenAscii(char const* from, std::size_t count, char16_t* to) noexcept
{
    for (std::size_t k = 0; k < count; ++k) {
        to[k] = static_cast<unsigned char>(from[k]);
    }
    return to + count;
}

// Copies `count` ASCII UTF-16 units to bytes at `to`; where the copy ended.
inline char* NarrowAscii(char16_t const* from, std::size_t count, char* to) noexcept
{
    for (std::size_t k = 0; k < count; ++k) {
        to[k] = static_cast<char>(from[k]);
    }
    return to + count;
}

} // namespace platform::codepage
