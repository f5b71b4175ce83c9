#pragma once

#include <array>
#include <cstdint>

namespace platform::codepage {

// Code page 936 as lookup tables, read once from ICU's "windows-936" converter (the system's
// table, user-defined areas and all), so that every conversion runs at memory speed with no
// set-up per call. What the table lacks is already the program's stand-in "?".
class GbkTable {
public:
    // The one table of the process, built on first use.
    [[nodiscard]] static GbkTable const& Get();

    [[nodiscard]] static bool IsLead(unsigned char byte) noexcept { return byte >= 0x81 && byte <= 0xFE; }
    [[nodiscard]] static bool IsTrail(unsigned char byte) noexcept
    {
        return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
    }

    // A byte that is a character on its own (a lead byte without its trail byte gives "?").
    [[nodiscard]] char16_t Single(unsigned char byte) const noexcept { return singles_[byte]; }
    // A lead byte followed by a trail byte: one character, "?" where the table has none.
    [[nodiscard]] char16_t Pair(unsigned char lead, unsigned char trail) const noexcept
    {
        return pairs_[(lead - 0x81) * TrailCount + (trail - 0x40)];
    }
    // The code of a UTF-16 unit: below 0x100 one byte, otherwise the lead byte in the high half
    // and the trail byte in the low one; "?" for a unit the table lacks (surrogates among them).
    [[nodiscard]] std::uint16_t Code(char16_t unit) const noexcept { return codes_[unit]; }

    // Writes a code's one or two bytes at `to`; where they end.
    static char* PutCode(std::uint16_t code, char* to) noexcept
    {
        if (code > 0xFF) {
            *to++ = static_cast<char>(code >> 8);
        }
        *to++ = static_cast<char>(code & 0xFF);
        return to;
    }

private:
    static constexpr int TrailCount = 0xFF - 0x40;
    GbkTable();

    std::array<char16_t, 256> singles_{};
    std::array<char16_t, 126 * TrailCount> pairs_{};
    std::array<std::uint16_t, 0x10000> codes_{};
};

} // namespace platform::codepage
