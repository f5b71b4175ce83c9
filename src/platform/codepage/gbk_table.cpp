#include "gbk_table.h"

#include "icu_converter.h"
#include "utf16_units.h"

#include <string>

namespace platform::codepage {
namespace {

constexpr char16_t Unmapped = u'?';

} // namespace

GbkTable const& GbkTable::Get()
{
    // Built on first use rather than at start-up: a program that never converts pays nothing, and
    // every later conversion, on any thread, reads the same finished table.
    static GbkTable const table;
    return table;
}

GbkTable::GbkTable()
{
    singles_.fill(Unmapped);
    pairs_.fill(Unmapped);
    codes_.fill(Unmapped);

    Windows936 converter;
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        singles_[byte] = static_cast<char16_t>(byte);
        codes_[byte] = static_cast<std::uint16_t>(byte);
    }
    // Bytes above 0x7F that are characters on their own: 0x80 (the euro sign) and 0xFF.
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        if (IsLead(static_cast<unsigned char>(byte))) {
            continue;
        }
        std::string const bytes(1, static_cast<char>(byte));
        if (auto const unit = converter.Decode(bytes)) {
            singles_[byte] = *unit;
        }
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (!IsTrail(static_cast<unsigned char>(trail))) {
                continue;
            }
            std::string const bytes{static_cast<char>(lead), static_cast<char>(trail)};
            if (auto const unit = converter.Decode(bytes)) {
                pairs_[(lead - 0x81) * TrailCount + (trail - 0x40)] = *unit;
            }
        }
    }
    for (unsigned unit = 0x80; unit <= 0xFFFF; ++unit) {
        if (IsSurrogate(unit)) {
            continue;
        }
        auto const bytes = converter.Encode(static_cast<char16_t>(unit));
        if (!bytes) {
            continue;
        }
        auto const first = static_cast<unsigned char>((*bytes)[0]);
        codes_[unit] = bytes->size() == 1
                           ? first
                           : static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>((*bytes)[1]));
    }
}

} // namespace platform::codepage
