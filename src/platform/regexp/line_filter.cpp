#include "platform/regexp/line_filter.h"

#include "platform/codepage/utf16_units.h"
#include "platform/regexp/dialect_syntax.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform::regexp {
namespace {

// The case-folded form of a code unit as far as the filter needs it. PCRE2 ignores case by the
// Unicode tables, under which K and S also match the Kelvin sign and the long s; no other
// character folds to an ASCII letter.
[[nodiscard]] char16_t Folded(char16_t c) noexcept
{
    if (c >= u'A' && c <= u'Z') {
        return static_cast<char16_t>(c - u'A' + u'a');
    }
    if (c == 0x212A) {
        return u'k';
    }
    if (c == 0x017F) {
        return u's';
    }
    return c;
}

// Characters that have no other case, so that they can stand in a caseless run unfolded: the
// CJK ideographs, kana, Hangul syllables, CJK and full-width punctuation, and ASCII other than
// letters. (A letter of another script is left out rather than folded by a table of our own.)
[[nodiscard]] bool IsCaseless(char16_t c) noexcept
{
    return (c < 0x80 && !IsAsciiLetter(c)) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF)
           || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xFF01 && c <= 0xFF20)
           || (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65);
}

// How rare a character is likely to be in a page; the two rarest of the run are looked for first.
[[nodiscard]] int Rarity(char16_t c) noexcept
{
    if (IsAsciiLetter(c)) {
        return 2;
    }
    switch (c) {
    case u' ': case u'<': case u'>': case u'"': case u'/': case u'\r': case u'\t':
        return 1;
    case u'=': case u'.': case u'-': case u':': case u',': case u';': case u'\'':
        return 2;
    default:
        return c >= 0x80 ? 4 : (IsAsciiDigit(c) ? 2 : 3);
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
    return at < p.size() && (p[at] == u'*' || p[at] == u'+' || p[at] == u'?' || (p[at] == u'{' && CountLength(p, at) > 0));
}

// The runs of literal characters at the top level of `pattern` that every match contains, or
// none when the pattern is not one a line filter may serve.
[[nodiscard]] std::optional<std::vector<std::u16string>> RequiredRuns(std::u16string_view p, bool ignoreCase)
{
    std::vector<std::u16string> runs(1);
    int depth = 0;
    auto breakRun = [&runs] {
        if (!runs.back().empty()) runs.emplace_back();
    };
    for (std::size_t i = 0; i < p.size();) {
        char16_t const c = p[i];
        std::optional<char16_t> literal;
        std::size_t length = 1;
        if (c == u'\\') {
            if (i + 1 >= p.size()) return std::nullopt;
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
            if (i + 1 < p.size() && p[i + 1] == u'*') return std::nullopt; // a verb, never ours
            if (i + 1 < p.size() && p[i + 1] == u'?') {
                if (i + 2 >= p.size() || p[i + 2] != u':') return std::nullopt; // lookaround
                length = 3;
            }
            ++depth;
        } else if (c == u')') {
            if (--depth < 0) return std::nullopt;
        } else if (c == u'|') {
            if (depth == 0) return std::nullopt;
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
    if (depth != 0) return std::nullopt;
    return runs;
}

using Units = std::uint16_t __attribute__((vector_size(16)));
using Lanes = std::int16_t __attribute__((vector_size(16)));

// The forms a character of the run takes in a text: itself, and where case is ignored and it is
// a letter, its other case and the one other character that folds to it (or itself again).
[[nodiscard]] std::array<char16_t, 3> FormsOf(char16_t unit, bool ignoreCase) noexcept
{
    if (!ignoreCase || !IsAsciiLetter(unit)) {
        return {unit, unit, unit};
    }
    return {unit, static_cast<char16_t>(unit - u'a' + u'A'),
            unit == u'k' ? char16_t{0x212A} : unit == u's' ? char16_t{0x017F} : unit};
}

// Tells, for eight code units at once, which are one of `Count` forms of a character.
template <std::size_t Count>
class FormLanes {
public:
    explicit FormLanes(std::array<char16_t, 3> const& forms) noexcept
    {
        for (std::size_t k = 0; k < Count; ++k) {
            lanes_[k] = Units{} + static_cast<std::uint16_t>(forms[k]);
        }
    }

    [[nodiscard]] Lanes In(char16_t const* at) const noexcept
    {
        Units block;
        std::memcpy(&block, at, sizeof block);
        Lanes equal = block == lanes_[0];
        for (std::size_t k = 1; k < Count; ++k) {
            equal |= block == lanes_[k];
        }
        return equal;
    }

private:
    std::array<Units, Count> lanes_{};
};

[[nodiscard]] bool Any(Lanes lanes) noexcept
{
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

} // namespace

LineFilter::LineFilter(std::u16string literal, bool ignoreCase) : literal_(std::move(literal)), ignoreCase_(ignoreCase)
{
    // The two rarest characters of the run, the second as far from the first as ties allow.
    for (std::size_t i = 1; i < literal_.size(); ++i) {
        if (Rarity(literal_[i]) > Rarity(literal_[anchor_])) {
            anchor_ = i;
        }
    }
    second_ = anchor_;
    for (std::size_t i = 0; i < literal_.size(); ++i) {
        auto distance = [this](std::size_t k) { return k > anchor_ ? k - anchor_ : anchor_ - k; };
        if (i != anchor_ && (second_ == anchor_ || Rarity(literal_[i]) > Rarity(literal_[second_])
                             || (Rarity(literal_[i]) == Rarity(literal_[second_]) && distance(i) > distance(second_)))) {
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

template <std::size_t FirstForms, std::size_t SecondForms>
std::size_t LineFilter::FindWith(std::u16string_view text, std::size_t from) const noexcept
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
    FormLanes<FirstForms> const first(FormsOf(literal_[anchor_], ignoreCase_));
    FormLanes<SecondForms> const second(FormsOf(literal_[second_], ignoreCase_));
    char16_t const* const units = text.data();
    // Which of the eight starting places from `at` have both characters at their place in the run.
    auto eightFrom = [&](std::size_t at) { return first.In(units + at + anchor_) & second.In(units + at + second_); };
    // Eight starting places at a time: those where neither the rarest character nor the second
    // rarest stands at its place in the run are passed over without a look. Four such blocks are
    // tried together while the text lasts, since most of a page holds neither.
    std::size_t start = from;
    while (start + length <= text.size()) {
        if (start + 32 + length <= text.size()
            && !Any(eightFrom(start) | eightFrom(start + 8) | eightFrom(start + 16) | eightFrom(start + 24))) {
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
    bool const firstFolds = ignoreCase_ && IsAsciiLetter(literal_[anchor_]);
    bool const secondFolds = ignoreCase_ && IsAsciiLetter(literal_[second_]);
    if (firstFolds) {
        return secondFolds ? FindWith<3, 3>(text, from) : FindWith<3, 1>(text, from);
    }
    return secondFolds ? FindWith<1, 3>(text, from) : FindWith<1, 1>(text, from);
}

} // namespace platform::regexp
