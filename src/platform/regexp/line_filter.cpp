#include "platform/regexp/line_filter.h"

#include "platform/codepage/utf16_units.h"
#include "platform/regexp/dialect_syntax.h"

#include <cstdint>
#include <cstring>
#include <variant>
#include <vector>

namespace platform::regexp {
namespace {

// The case-folded form of a code unit as far as the filter needs it. PCRE2 ignores case by the
// Unicode tables, under which K and S also match the Kelvin sign and the long s; no other
// character folds to an ASCII letter.
constexpr char16_t KelvinSign = 0x212A;
constexpr char16_t LongS = 0x017F;

[[nodiscard]] char16_t Folded(char16_t c) noexcept
{
    if (c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(c - u'A' + u'a');
    }
    if (c == KelvinSign) {
        return u'k';
    }
    if (c == LongS) {
        return u's';
    }
    return c;
}

// Characters that have no other case, so that they can stand in a caseless run unfolded: the
// CJK ideographs, kana, Hangul syllables, CJK and full-width punctuation, and ASCII other than
// letters. (A letter of another script is left out rather than folded by a table of our own.)
[[nodiscard]] bool IsCaseless(char16_t c) noexcept
{
    return (c < 0x80 && !IsAsciiLetter(c)) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF01 && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

// How rare a character is likely to be in a page; the two rarest of the run are looked for first.
// Letters rare in English text and never a hexadecimal digit (a link's hash is full of those) are
// rarer than the rest.
[[nodiscard]] int Rarity(char16_t c) noexcept
{
    if (IsAsciiLetter(c)) {
        switch (c | 0x20) {
        case u'g':
        case u'j':
        case u'k':
        case u'p':
        case u'q':
        case u'v':
        case u'w':
        case u'x':
        case u'y':
        case u'z': return 3;
        default: return 2;
        }
    }
    switch (c) {
    case u' ':
    case u'<':
    case u'>':
    case u'"':
    case u'/':
    case u'\r':
    case u'\t': return 1;
    case u'=':
    case u'.':
    case u'-':
    case u':':
    case u',':
    case u';':
    case u'\'': return 2;
    default: return c >= 0x80 ? 4 : (IsAsciiDigit(c) ? 2 : 3);
    }
}

// The length of the count at `at`, or 0 where the "{" there is a literal brace.
[[nodiscard]] std::size_t CountLength(std::u16string_view p, std::size_t at)
{
    auto const braces = ParseBraces(p, at);
    return braces ? braces->end - at : 0;
}

[[nodiscard]] bool IsQuantifierAt(std::u16string_view p, std::size_t at)
{
    return at < p.size() &&
           (p[at] == u'*' || p[at] == u'+' || p[at] == u'?' || (p[at] == u'{' && CountLength(p, at) > 0));
}

// The runs of literal characters at the top level of `pattern` that every match contains, or
// none when the pattern is not one a line filter may serve.
[[nodiscard]] std::optional<std::vector<std::u16string>> RequiredRuns(std::u16string_view p, bool ignoreCase)
{
    std::vector<std::u16string> runs(1);
    int depth = 0;
    auto breakRun = [&runs] {
        if (!runs.back().empty()) {
            runs.emplace_back();
        }
    };
    for (std::size_t i = 0; i < p.size();) {
        char16_t const c = p[i];
        std::optional<char16_t> literal;
        std::size_t length = 1;
        if (c == u'\\') {
            if (i + 1 >= p.size()) {
                return std::nullopt;
            }
            char16_t const kind = p[i + 1];
            length = 2;
            if (kind == u'd' || kind == u'w' || kind == u'b' || kind == u'B') {
                // Classes of ASCII characters without the line feed, and word boundaries, which
                // see a line feed and the end of the text alike.
            } else if (kind < 0x80 && !IsAsciiLetter(kind) && !IsAsciiDigit(kind) && kind > u' ') {
                literal = kind;
            } else {
                return std::nullopt;
            }
        } else if (c == u'(') {
            if (i + 1 < p.size() && p[i + 1] == u'*') {
                return std::nullopt; // a verb, never ours
            }
            if (i + 1 < p.size() && p[i + 1] == u'?') {
                if (i + 2 >= p.size() || p[i + 2] != u':') {
                    return std::nullopt; // lookaround
                }
                length = 3;
            }
            ++depth;
        } else if (c == u')') {
            if (--depth < 0) {
                return std::nullopt;
            }
        } else if (c == u'|') {
            if (depth == 0) {
                return std::nullopt;
            }
        } else if (c == u'[' || c == u'^' || c == u'$' || c == u'\n') {
            return std::nullopt;
        } else if (c == u'*' || c == u'+' || c == u'?') {
            // A quantifier right after another (lazy or possessive) is part of it.
        } else if (c == u'{' && CountLength(p, i) > 0) {
            length = CountLength(p, i);
        } else if (c == u'.' || codepage::IsSurrogate(c)) {
            // Any character but a line feed; a character beyond the BMP is not looked for.
        } else {
            literal = c;
        }
        i += length;
        bool const counted = IsQuantifierAt(p, i);
        if (depth == 0 && literal && !counted && (!ignoreCase || IsCaseless(*literal) || IsAsciiLetter(*literal))) {
            runs.back().push_back(ignoreCase ? Folded(*literal) : *literal);
        } else if (depth == 0 || c == u'(') {
            breakRun();
        }
    }
    if (depth != 0) {
        return std::nullopt;
    }
    return runs;
}

using Units = std::uint16_t __attribute__((vector_size(16)));
using Lanes = std::int16_t __attribute__((vector_size(16)));

[[nodiscard]] Units Broadcast(char16_t unit) noexcept
{
    return Units{} + static_cast<std::uint16_t>(unit);
}

[[nodiscard]] Units Load(char16_t const* at) noexcept
{
    Units block;
    std::memcpy(&block, at, sizeof block);
    return block;
}

// Each tells, for eight code units at once, which are a form of one character of the run.

// The character itself: anything where case is heeded, and what has no other case.
class ExactLanes {
public:
    explicit ExactLanes(char16_t unit) noexcept : unit_(Broadcast(unit)) {}
    [[nodiscard]] Lanes In(char16_t const* at) const noexcept { return Load(at) == unit_; }

private:
    Units unit_;
};

// A lower-case ASCII letter where case is ignored, in either case: setting bit 5 turns its
// capital into it and leaves every other unit apart from it.
class CaselessLanes {
public:
    explicit CaselessLanes(char16_t lower) noexcept : lower_(Broadcast(lower)) {}
    [[nodiscard]] Lanes In(char16_t const* at) const noexcept { return (Load(at) | 0x20) == lower_; }

private:
    Units lower_;
};

// The letters k and s where case is ignored, which also match the Kelvin sign and the long s.
class CaselessOrSignLanes {
public:
    CaselessOrSignLanes(char16_t lower, char16_t sign) noexcept : lower_(Broadcast(lower)), sign_(Broadcast(sign)) {}
    [[nodiscard]] Lanes In(char16_t const* at) const noexcept
    {
        Units const block = Load(at);
        return ((block | 0x20) == lower_) | (block == sign_);
    }

private:
    Units lower_;
    Units sign_;
};

using AnyLanes = std::variant<ExactLanes, CaselessLanes, CaselessOrSignLanes>;

// The lanes for a character of the run (case-folded where case is ignored).
[[nodiscard]] AnyLanes LanesFor(char16_t unit, bool ignoreCase) noexcept
{
    if (!ignoreCase || !IsAsciiLetter(unit)) {
        return ExactLanes(unit);
    }
    if (unit == u'k') {
        return CaselessOrSignLanes(unit, KelvinSign);
    }
    if (unit == u's') {
        return CaselessOrSignLanes(unit, LongS);
    }
    return CaselessLanes(unit);
}

[[nodiscard]] bool Any(Lanes lanes) noexcept
{
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

} // namespace

LineFilter::LineFilter(std::u16string literal, bool ignoreCase) : literal_(std::move(literal)), ignoreCase_(ignoreCase)
{
    // The two rarest characters of the run, the second as far from the first as ties allow. Of
    // two as rare, one with a single form stands at fewer places of a page than a letter, which
    // the scan takes in either case.
    auto worth = [this](std::size_t k) {
        return 2 * Rarity(literal_[k]) + (ignoreCase_ && IsAsciiLetter(literal_[k]) ? 0 : 1);
    };
    for (std::size_t i = 1; i < literal_.size(); ++i) {
        if (worth(i) > worth(anchor_)) {
            anchor_ = i;
        }
    }
    second_ = anchor_;
    for (std::size_t i = 0; i < literal_.size(); ++i) {
        auto distance = [this](std::size_t k) { return k > anchor_ ? k - anchor_ : anchor_ - k; };
        if (i != anchor_ && (second_ == anchor_ || worth(i) > worth(second_) ||
                             (worth(i) == worth(second_) && distance(i) > distance(second_)))) {
            second_ = i;
        }
    }
}

std::optional<LineFilter> LineFilter::For(std::u16string_view pattern, bool ignoreCase)
{
    auto const runs = RequiredRuns(pattern, ignoreCase);
    if (!runs) {
        return std::nullopt;
    }
    std::u16string const* longest = nullptr;
    for (auto const& run : *runs) {
        if (!run.empty() && (longest == nullptr || run.size() > longest->size())) {
            longest = &run;
        }
    }
    if (longest == nullptr) {
        return std::nullopt;
    }
    return LineFilter(*longest, ignoreCase);
}

template <typename FirstLanes, typename SecondLanes>
std::size_t LineFilter::FindWith(std::u16string_view text, std::size_t from, FirstLanes const& first,
                                 SecondLanes const& second) const noexcept
{
    std::size_t const length = literal_.size();
    auto agreesAt = [&](std::size_t start) {
        for (std::size_t k = 0; k < length; ++k) {
            char16_t const unit = ignoreCase_ ? Folded(text[start + k]) : text[start + k];
            if (unit != literal_[k]) {
                return false;
            }
        }
        return true;
    };
    char16_t const* const units = text.data();
    // Which of the eight starting places from `at` have both characters at their place in the run.
    auto eightFrom = [&](std::size_t at) { return first.In(units + at + anchor_) & second.In(units + at + second_); };
    // Eight starting places at a time: those where neither the rarest character nor the second
    // rarest stands at its place in the run are passed over without a look. Four such blocks are
    // tried together while the text lasts, since most of a page holds neither.
    std::size_t start = from;
    while (start + length <= text.size()) {
        if (start + 32 + length <= text.size() &&
            !Any(eightFrom(start) | eightFrom(start + 8) | eightFrom(start + 16) | eightFrom(start + 24))) {
            start += 32;
            continue;
        }
        if (start + 8 + length <= text.size() && !Any(eightFrom(start))) {
            start += 8;
            continue;
        }
        std::size_t const end = std::min(start + 8, text.size() - length + 1);
        for (; start < end; ++start) {
            if (agreesAt(start)) {
                return start;
            }
        }
    }
    return std::u16string_view::npos;
}

std::size_t LineFilter::Find(std::u16string_view text, std::size_t from) const noexcept
{
    // A letter where case is ignored is looked for in all its forms, anything else as it is.
    return std::visit([&](auto const& first, auto const& second) { return FindWith(text, from, first, second); },
                      LanesFor(literal_[anchor_], ignoreCase_), LanesFor(literal_[second_], ignoreCase_));
}

LineSpan LineAround(std::u16string_view text, std::size_t floor, std::size_t at) noexcept
{
    // Eight units at a time while a whole block lies within reach: a page's lines run to
    // hundreds of units, and most blocks hold no line feed.
    ExactLanes const lineFeed(u'\n');
    char16_t const* const units = text.data();
    std::size_t start = at;
    while (start >= floor + 8 && !Any(lineFeed.In(units + start - 8))) {
        start -= 8;
    }
    while (start > floor && units[start - 1] != u'\n') {
        --start;
    }
    std::size_t end = at;
    while (end + 8 <= text.size() && !Any(lineFeed.In(units + end))) {
        end += 8;
    }
    while (end < text.size() && units[end] != u'\n') {
        ++end;
    }
    return {start, end};
}

} // namespace platform::regexp
