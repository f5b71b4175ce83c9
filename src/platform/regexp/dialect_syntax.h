#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// How the component's pattern dialect is spelled, for the pieces of code that read a pattern
// (the translation into PCRE2's syntax, the line filter).
namespace platform::regexp {

[[nodiscard]] constexpr bool IsAsciiDigit(char16_t c) noexcept
{
    return c >= u'0' && c <= u'9';
}
[[nodiscard]] constexpr bool IsAsciiLetter(char16_t c) noexcept
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
[[nodiscard]] constexpr bool IsHexDigit(char16_t c) noexcept
{
    return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A count: "{n}", "{n,}" or "{n,m}".
struct Braces {
    std::size_t end; // one past the closing brace
    std::uint64_t min;
    std::optional<std::uint64_t> max; // none: unbounded
};

// Numbers in a count stop growing here, far beyond any count PCRE2 or the translation takes.
inline constexpr std::uint64_t CountCeiling = 1'000'000'000'000;

// The count at `at`; none where the "{" there is a literal brace.
[[nodiscard]] std::optional<Braces> ParseBraces(std::u16string_view pattern, std::size_t at);

// Length of the escape that starts with the backslash at `at`.
[[nodiscard]] std::size_t EscapeLength(std::u16string_view pattern, std::size_t at);

} // namespace platform::regexp
