/*
 * Reads two pieces of the dialect's syntax by index into the pattern, without copying: a count in
 * braces and the length of a backslash escape.
 */
#include "platform/regexp/dialect_syntax.h"

#include "platform/codepage/utf16_units.h"

#include <algorithm>

namespace platform::regexp {

std::optional<Braces> ParseBraces(std::u16string_view p, std::size_t at)
{
    // Advances `i` past every digit in the run. Clamping at each step keeps the value at or below
    // CountCeiling, so a long digit run cannot overflow.
    auto number = [&](std::size_t& i) -> std::optional<std::uint64_t> {
        if (i >= p.size() || !IsAsciiDigit(p[i])) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (; i < p.size() && IsAsciiDigit(p[i]); ++i) {
            value = std::min<std::uint64_t>(value * 10 + (p[i] - u'0'), CountCeiling);
        }
        return value;
    };
    // `at` is the "{". For "a{2,5}" with `at` 1, min is 2, then "," and max 5, and the result ends
    // at 6.
    std::size_t i = at + 1;
    auto const min = number(i);
    if (!min || i >= p.size()) {
        return std::nullopt;
    }
    if (p[i] == u'}') {
        return Braces{i + 1, *min, *min};
    }
    if (p[i] != u',') {
        return std::nullopt;
    }
    ++i;
    // "{3,}" leaves max empty, which means unbounded.
    if (i < p.size() && p[i] == u'}') {
        return Braces{i + 1, *min, std::nullopt};
    }
    auto const max = number(i);
    if (!max || i >= p.size() || p[i] != u'}') {
        return std::nullopt;
    }
    return Braces{i + 1, *min, *max};
}

std::size_t EscapeLength(std::u16string_view p, std::size_t at)
{
    std::size_t const rest = p.size() - at;
    // A lone backslash at the end of the pattern gives 1.
    if (rest < 2) {
        return rest;
    }
    char16_t const kind = p[at + 1];
    auto hexRun = [&](std::size_t digits) {
        if (rest < 2 + digits) {
            return false;
        }
        for (std::size_t k = 0; k < digits; ++k) {
            if (!IsHexDigit(p[at + 2 + k])) {
                return false;
            }
        }
        return true;
    };
    if (kind == u'u' && hexRun(4)) {
        return 6;
    }
    if (kind == u'x' && hexRun(2)) {
        return 4;
    }
    if (kind == u'c' && rest >= 3 && IsAsciiLetter(p[at + 2])) {
        return 3;
    }
    // Takes the backslash and every digit after it: "\12a" gives 3.
    if (IsAsciiDigit(kind)) {
        std::size_t end = at + 1;
        while (end < p.size() && IsAsciiDigit(p[end])) {
            ++end;
        }
        return end - at;
    }
    // Spans a surrogate pair whole, so the escape never splits one character.
    if (codepage::IsHighSurrogate(kind) && rest >= 3 && codepage::IsLowSurrogate(p[at + 2])) {
        return 3;
    }
    return 2;
}

} // namespace platform::regexp
