#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::codepage {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// One step of UTF-8 decoding at the start of `bytes` (which is not empty): a character and the
// bytes it took, or, for a maximal ill-formed subpart, U+FFFD and the subpart's length.
struct Utf8Step {
    char32_t codePoint = ReplacementCharacter;
    std::size_t length = 1;
    // The bytes were a well-formed start that the end of `bytes` cut short: more may follow.
    bool cutShort = false;
};
// Inline, since the converters call it for every character outside ASCII.
[[nodiscard]] inline Utf8Step DecodeUtf8Step(std::string_view bytes) noexcept
{
    auto const lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
        return {lead, 1, false};
    }
    // Length of the sequence and the allowed range of the second byte (Unicode table 3-7).
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        }
        if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        }
        if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return {};
    }
    char32_t codePoint = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= bytes.size()) {
            // The bytes accepted so far form one maximal subpart, unless more are on their way.
            return {ReplacementCharacter, k, true};
        }
        auto const byte = static_cast<unsigned char>(bytes[k]);
        bool const inRange = k == 1 ? (byte >= low && byte <= high) : (byte & 0xC0) == 0x80;
        if (!inRange) {
            // The offending byte starts anew.
            return {ReplacementCharacter, k, false};
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {codePoint, length, false};
}

// UTF-8 to UTF-16 with the Unicode "maximal subpart" rule: each maximal ill-formed subsequence
// becomes one U+FFFD, so "100" DE "b>" becomes "100" U+FFFD "b>".
[[nodiscard]] std::u16string DecodeUtf8(std::string_view bytes);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
[[nodiscard]] std::string EncodeUtf8(std::u16string_view units);

} // namespace platform::codepage
