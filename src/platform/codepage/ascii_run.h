#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

// Pages are mostly ASCII, which every conversion of the program leaves as it is: these let the
// converters pass over such runs eight bytes (four UTF-16 units) at a time.
namespace platform::codepage {

// How many code units at the start of `units` (bytes or UTF-16 units) are ASCII (below 0x80).
template <typename Unit>
[[nodiscard]] inline std::size_t AsciiRunLength(std::basic_string_view<Unit> units) noexcept
{
    static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
    // The bits at or above 0x80 of every unit of a 64-bit word.
    constexpr std::uint64_t HighBits = sizeof(Unit) == 1 ? 0x8080808080808080ULL : 0xFF80FF80FF80FF80ULL;
    constexpr std::size_t UnitsAWord = sizeof(std::uint64_t) / sizeof(Unit);
    std::size_t i = 0;
    for (; i + UnitsAWord <= units.size(); i += UnitsAWord) {
        std::uint64_t word = 0;
        std::memcpy(&word, units.data() + i, sizeof word);
        if ((word & HighBits) != 0) {
            break;
        }
    }
    while (i < units.size() && static_cast<std::make_unsigned_t<Unit>>(units[i]) < 0x80) {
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
