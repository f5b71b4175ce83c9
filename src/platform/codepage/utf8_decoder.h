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
[[nodiscard]] Utf8Step DecodeUtf8Step(std::string_view bytes) noexcept;

// UTF-8 to UTF-16 with the Unicode "maximal subpart" rule: each maximal ill-formed subsequence
// becomes one U+FFFD, so "100" DE "b>" becomes "100" U+FFFD "b>".
[[nodiscard]] std::u16string DecodeUtf8(std::string_view bytes);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
[[nodiscard]] std::string EncodeUtf8(std::u16string_view units);

} // namespace platform::codepage
