#include "platform/regexp/pattern_translator.h"

#include "platform/codepage/utf16_units.h"
#include "platform/regexp/dialect_syntax.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::regexp {
namespace {

// PCRE2 refuses larger repeat counts ("number too big in {} quantifier").
constexpr std::uint64_t MaxCount = 65535;
// Beyond this a count is left for PCRE2 to refuse. The spelled-out form nests one group per
// 65535 and PCRE2 refuses nesting deeper than 250 anyway; the cap also keeps the rewriting of
// a hostile count such as {1,2000000000} short.
constexpr std::uint64_t MaxRewrittenCount = 200 * MaxCount;
// What spelling out large counts may add to a pattern, in code units. Nested counts multiply the
// copies ("(?:(?:a{9999999}){9999999}){9999999}" would take gigabytes); a pattern that needs
// more is refused before anything that large is built.
constexpr std::size_t MaxGrowth = 64 * 1024;
// More than any piece of syntax around one copy of an atom ("(?:", "{65535}", "|", "{0,65534}?", ")").
constexpr std::size_t SyntaxPerCopy = 24;

[[nodiscard]] std::u16string Decimal(std::uint64_t number)
{
    std::u16string digits = number == 0 ? u"0" : u"";
    for (; number != 0; number /= 10) {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + number % 10));
    }
    return digits;
}

// The escape at `at` (of `length` units) in PCRE2 spelling. A letter the component's dialect gives
// no meaning stands for itself there, where PCRE2 would refuse it or read it as one of its own
// (\Q, \K, \h, \p...); \v is the vertical tab, not PCRE2's class of vertical space.
void AppendEscape(std::u16string& out, std::u16string_view p, std::size_t at, std::size_t length)
{
    if (length == 2 && IsAsciiLetter(p[at + 1])) {
        char16_t const letter = p[at + 1];
        if (letter == u'v') {
            out += u"\\x0B";
            return;
        }
        // A two-unit "\x" or "\u" has no hex digits after it and is the letter too: PCRE2 is not
        // left to decide what "\x{41}" is (here an "x" taken 41 times).
        if (std::u16string_view(u"dDwWsSbBnrtfc").find(letter) == std::u16string_view::npos) {
            out.push_back(letter);
            return;
        }
    }
    out.append(p.substr(at, length));
}

// Whether PCRE2 text already written holds a capturing group. Such an atom is not spelled out
// in copies, which would add group numbers; PCRE2 refuses its large count instead (it copies a
// repeated group anyway, and that many copies exceed its pattern size).
[[nodiscard]] bool HasCapture(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        char16_t const c = text[i];
        if (c == u'\\') {
            i += 2;
        } else if (c == u'[') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != u']') {
                j += text[j] == u'\\' ? 2 : 1;
            }
            i = j + 1;
        } else if (c == u'(' && (i + 1 >= text.size() || (text[i + 1] != u'?' && text[i + 1] != u'*'))) {
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

// `atom` repeated exactly `count` times, in pieces PCRE2 accepts.
[[nodiscard]] std::u16string Exact(std::u16string const& atom, std::uint64_t count)
{
    std::u16string out;
    for (; count > MaxCount; count -= MaxCount) {
        out += atom + u"{65535}";
    }
    if (count == 1) {
        out += atom;
    } else if (count > 1) {
        out += atom + u"{" + Decimal(count) + u"}";
    }
    return out;
}

// `atom` repeated 0..`count` times. Greedy tries the counts from high to low, lazy from low to
// high, each count once: the first alternative covers the counts from 65535 up, the second those
// below, so the order over all counts stays monotonic.
[[nodiscard]] std::u16string UpTo(std::u16string const& atom, std::uint64_t count, bool lazy)
{
    if (count == 0) {
        return {};
    }
    if (count <= MaxCount) {
        return atom + u"{0," + Decimal(count) + u"}" + (lazy ? u"?" : u"");
    }
    std::u16string const high = atom + u"{65535}" + UpTo(atom, count - MaxCount, lazy);
    std::u16string const low = atom + u"{0,65534}" + (lazy ? u"?" : u"");
    return u"(?:" + (lazy ? low + u"|" + high : high + u"|" + low) + u")";
}

// atom{min,max}.
[[nodiscard]] std::u16string Repeat(std::u16string const& atom, std::uint64_t min, std::optional<std::uint64_t> max,
                                    bool lazy)
{
    std::u16string out = Exact(atom, min);
    if (!max) {
        out += atom + (lazy ? u"*?" : u"*");
    } else {
        out += UpTo(atom, *max - min, lazy);
    }
    return out;
}

// At least the length of a large count spelled out by Repeat: how many copies of the atom it writes, each with
// its syntax.
[[nodiscard]] std::uint64_t LargeRepeatBound(std::size_t atomSize, Braces const& braces)
{
    std::uint64_t const exactCopies = braces.min / MaxCount + 1;
    std::uint64_t const rangeCopies = braces.max ? 2 * ((*braces.max - braces.min) / MaxCount + 1) : 1;
    return (exactCopies + rangeCopies) * (atomSize + SyntaxPerCopy);
}

// Where no item a quantifier could repeat precedes: a plain index rather than an optional, which
// GCC 12 misreads as uninitialised (-Wmaybe-uninitialized) in optimised builds.
constexpr std::size_t NoAtom = std::u16string::npos;

// The character class whose "[" is at `at`, in PCRE2 spelling; where the pattern goes on after it.
[[nodiscard]] std::size_t AppendClass(std::u16string& out, std::u16string_view p, std::size_t at)
{
    if (at + 1 < p.size() && p[at + 1] == u']') {
        // The empty class as a group: a bare "[]" with a quantifier makes PCRE2 fail the pattern.
        out += u"(?:[])";
        return at + 2;
    }
    out.push_back(p[at]);
    std::size_t j = at + 1;
    if (j < p.size() && p[j] == u'^') {
        out.push_back(p[j++]);
    }
    // "]" always ends the class, also right after "[" or "[^" (the empty class).
    while (j < p.size() && p[j] != u']') {
        if (p[j] == u'\\') {
            std::size_t const length = EscapeLength(p, j);
            AppendEscape(out, p, j, length);
            j += length;
        } else {
            if (p[j] == u'[') {
                out.push_back(u'\\');
            }
            out.push_back(p[j++]);
        }
    }
    if (j < p.size()) {
        out.push_back(p[j++]);
    }
    return j;
}

// The count `braces` found at `at`, repeating the item written to `out` from `atomStart` on (or
// nothing: NoAtom). A count PCRE2 would refuse is spelled out in copies of an item that holds no
// capturing group; any other count is copied as it stands, for PCRE2 to take or refuse. `grown`
// is what spelling out has added to the pattern so far. Where the pattern goes on after the count
// and its lazy "?"; none when the spelled-out counts would make the pattern too large.
[[nodiscard]] std::optional<std::size_t> AppendCount(std::u16string& out, std::u16string_view p, std::size_t at,
                                                     Braces const& braces, std::size_t atomStart, std::size_t& grown)
{
    bool const lazy = braces.end < p.size() && p[braces.end] == u'?';
    std::size_t const end = braces.end + (lazy ? 1 : 0);
    bool const large = braces.min > MaxCount || (braces.max && *braces.max > MaxCount);
    bool const ordered = !braces.max || braces.min <= *braces.max;
    bool const rewritable = braces.min <= MaxRewrittenCount && (!braces.max || *braces.max <= MaxRewrittenCount);
    bool const capturing = atomStart != NoAtom && HasCapture(std::u16string_view(out).substr(atomStart));
    if (!large || !ordered || !rewritable || atomStart == NoAtom || capturing) {
        out.append(p.substr(at, end - at));
        return end;
    }
    std::size_t const atomSize = out.size() - atomStart;
    if (grown + LargeRepeatBound(atomSize, braces) > MaxGrowth) {
        return std::nullopt;
    }
    std::u16string const atom = out.substr(atomStart);
    out.resize(atomStart);
    out += Repeat(atom, braces.min, braces.max, lazy);
    grown += out.size() - atomStart - atomSize;
    return end;
}

// Whether a quantifier ("*", "+", "?" or a count) starts at `at`.
[[nodiscard]] bool QuantifierAt(std::u16string_view p, std::size_t at)
{
    if (at >= p.size()) {
        return false;
    }
    char16_t const c = p[at];
    return c == u'*' || c == u'+' || c == u'?' || (c == u'{' && ParseBraces(p, at));
}

// Whether the "(" at `at` opens a group the dialect has: "(", "(?:", "(?=" or "(?!". Any other "(?"
// is a "?" with nothing to repeat there: PCRE2's inline options "(?i)", named groups "(?<n>",
// "(?P<n>" and "(?'n'", recursion "(?R)" and "(?1)", lookbehind "(?<=", atomic groups "(?>",
// comments "(?#", branch reset "(?|" and conditions "(?(" are all syntax errors of the dialect.
[[nodiscard]] bool DialectGroupAt(std::u16string_view p, std::size_t at)
{
    if (at + 1 >= p.size() || p[at + 1] != u'?') {
        return true;
    }
    return at + 2 < p.size() && (p[at + 2] == u':' || p[at + 2] == u'=' || p[at + 2] == u'!');
}

} // namespace

std::optional<std::u16string> TranslatePattern(std::u16string_view p, bool multiline)
{
    std::u16string out;
    std::size_t grown = 0; // what spelling out large counts has added so far
    out.reserve(p.size() + 16);
    std::vector<std::size_t> groupStarts; // where each open group begins in `out`
    std::size_t atomStart = NoAtom;       // where the item a quantifier would repeat starts in `out`
    for (std::size_t i = 0; i < p.size();) {
        char16_t const c = p[i];
        if (c == u'\\') {
            std::size_t const length = EscapeLength(p, i);
            atomStart = out.size();
            AppendEscape(out, p, i, length);
            i += length;
        } else if (c == u'[') {
            atomStart = out.size();
            i = AppendClass(out, p, i);
        } else if (c == u'(') {
            // "(*" is a PCRE2 verb ("(*CR)" would even let "." take a line feed); the dialect has
            // none, and refuses a "*" with nothing to repeat. Checked here, on the pattern as
            // written, so the lookbehinds that ^ and $ become below are never taken for the user's.
            if ((i + 1 < p.size() && p[i + 1] == u'*') || !DialectGroupAt(p, i)) {
                return std::nullopt;
            }
            groupStarts.push_back(out.size());
            atomStart = NoAtom;
            out.push_back(c);
            ++i;
            // The kind of group ("?:", "?=", "?!") is no atom a count could repeat.
            if (i < p.size() && p[i] == u'?') {
                out.append(p.substr(i, 2));
                i += 2;
            }
        } else if (c == u')') {
            if (!groupStarts.empty()) {
                atomStart = groupStarts.back();
                groupStarts.pop_back();
            } else {
                atomStart = NoAtom;
            }
            out.push_back(c);
            ++i;
        } else if (c == u'^' || c == u'$') {
            if (multiline) {
                out += c == u'^' ? u"(?<![^\\r\\n])" : u"(?![^\\r\\n])";
            } else {
                out.push_back(c);
            }
            atomStart = NoAtom;
            ++i;
        } else if (c == u'{') {
            auto const braces = ParseBraces(p, i);
            if (!braces) {
                // A literal brace, spelled so that no PCRE2 version takes "{,n}" for a count.
                atomStart = out.size();
                out += u"\\{";
                ++i;
                continue;
            }
            std::optional<std::size_t> const next = AppendCount(out, p, i, *braces, atomStart, grown);
            // A quantifier on a quantifier is a syntax error of the dialect: that covers PCRE2's
            // possessive forms ("a*+", "a{2}+"), which would otherwise pass.
            if (!next || QuantifierAt(p, *next)) {
                return std::nullopt;
            }
            i = *next;
            atomStart = NoAtom;
        } else if (c == u'*' || c == u'+' || c == u'?') {
            atomStart = NoAtom;
            out.push_back(c);
            ++i;
            if (i < p.size() && p[i] == u'?') {
                out.push_back(u'?');
                ++i;
            }
            if (QuantifierAt(p, i)) {
                return std::nullopt;
            }
        } else if (c == u'|') {
            atomStart = NoAtom;
            out.push_back(c);
            ++i;
        } else {
            atomStart = out.size();
            std::size_t const length =
                codepage::IsHighSurrogate(c) && i + 1 < p.size() && codepage::IsLowSurrogate(p[i + 1]) ? 2 : 1;
            out.append(p.substr(i, length));
            i += length;
        }
    }
    return out;
}

} // namespace platform::regexp
