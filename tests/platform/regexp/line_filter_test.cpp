#include "platform/regexp/compiled_regex.h"
#include "platform/regexp/line_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace platform::regexp;

namespace {

struct Span {
    std::size_t start;
    std::size_t end;
    friend bool operator==(Span const&, Span const&) = default;
};

std::vector<Span> Spans(std::u16string const& pattern, std::u16string const& subject, bool ignoreCase)
{
    auto const regex = CompiledRegex::Compile(pattern, RegexOptions{ignoreCase, true});
    EXPECT_TRUE(regex) << std::string(pattern.begin(), pattern.end());
    std::vector<Span> spans;
    if (regex) {
        MatchList const matches = regex->Matches(subject, true);
        for (std::size_t match = 0; match < matches.Count(); ++match) {
            spans.push_back({matches.Whole(match).start, matches.Whole(match).end});
            for (auto const& group : matches.Groups(match)) {
                spans.push_back(group ? Span{group->start, group->end} : Span{99999, 99999});
            }
        }
    }
    return spans;
}

} // namespace

TEST(LineFilter, OnlyForPatternsWhoseMatchesStayOnOneLine)
{
    struct Case {
        std::u16string pattern;
        bool ignoreCase;
        std::u16string literal; // empty: no filter
    };
    Case const cases[] = {
        {u"target=\"_blank\">(.*)</a></h3>", true, u"target=\"_blank\">"},
        {u">(.*B)</b>", true, u"</b>"},
        {u"\u4E0B\u8F7D\u70ED\u5EA6\uFF1A<b>(\\d{1,100000})</b>", true, u"\u4E0B\u8F7D\u70ED\u5EA6\uFF1A<b>"},
        {u"ab*cd", false, u"cd"}, // a counted character is not required
        {u"x(?:ab|cd)yz\\.", false, u"yz."},
        {u"KELVIN", true, u"kelvin"},   // folded where case is ignored
        {u"\u00E9t\u00E9", true, u"t"}, // a letter of another script is left out
        {u"a|b", false, u""},           // no run every match holds
        {u"a\\sb", false, u""},         // \s takes a line feed
        {u"a[^x]b", false, u""},        // so may a class
        {u"ab(?=\ncd)", false, u""},    // a lookahead looks past the match
        {u"^ab", false, u""},
        {u"ab$", false, u""},
        {u"a[b]c", false, u""},
        {u"(a)\\1b", false, u""},
        {u"a\\nb", false, u""},
        {u".*", false, u""},
        {u"(*CR)a.b", false, u""},  // a verb may change what "." takes
        {u"(?i:ab)cd", false, u""}, // as may inline options
    };
    for (auto const& [pattern, ignoreCase, literal] : cases) {
        auto const filter = LineFilter::For(pattern, ignoreCase);
        EXPECT_EQ(filter ? std::u16string(filter->Literal()) : std::u16string(), literal)
            << std::string(pattern.begin(), pattern.end());
    }
}

TEST(LineFilter, FindsTheRunInAnyCaseFormWhereCaseIsIgnored)
{
    auto const filter = LineFilter::For(u"sk<b>", true);
    ASSERT_TRUE(filter);
    std::u16string const text = u"...SK<B> s\u212A<b> \u017Fk<b> sk<c>";
    EXPECT_EQ(filter->Find(text, 0), 3u);
    EXPECT_EQ(filter->Find(text, 4), 9u);
    EXPECT_EQ(filter->Find(text, 10), 15u);
    EXPECT_EQ(filter->Find(text, 16), std::u16string_view::npos);
    // The long s too, wherever the s stands among the characters looked for first.
    for (std::u16string const pattern : {u"s=", u"s<", u"<xs"}) {
        auto const withS = LineFilter::For(pattern, true);
        ASSERT_TRUE(withS);
        auto withForm = [&pattern](char16_t form) {
            std::u16string text = pattern;
            text[pattern.find(u's')] = form;
            return text;
        };
        std::u16string const upper = withForm(u'S');
        std::u16string const longS = withForm(u'\u017F');
        std::u16string const text = u"ab" + upper + u"--" + longS + u"-" + std::u16string(40, u'-');
        EXPECT_EQ(withS->Find(text, 0), 2u) << std::string(pattern.begin(), pattern.end());
        EXPECT_EQ(withS->Find(text, 3), 4 + pattern.size()) << std::string(pattern.begin(), pattern.end());
        EXPECT_EQ(withS->Find(text, 5 + pattern.size()), std::u16string_view::npos);
    }
    // Long enough that the scan passes over whole blocks: the run is found at every place in and
    // between them, up to the very end of the text, and a search from just past it finds nothing.
    for (std::size_t at = 0; at <= 80; ++at) {
        for (std::size_t after : {0, 3, 40}) {
            std::u16string const text = std::u16string(at, u'k') + u"sK<B>" + std::u16string(after, u's');
            // In a buffer of exactly its length, so the sanitizer build sees any read past the end.
            auto const exact = std::make_unique<char16_t[]>(text.size());
            std::copy(text.begin(), text.end(), exact.get());
            std::u16string_view const padded(exact.get(), text.size());
            EXPECT_EQ(filter->Find(padded, 0), at) << at << " " << after;
            EXPECT_EQ(filter->Find(padded, at + 1), std::u16string_view::npos) << at << " " << after;
        }
    }
}

// The filter only skips lines; the matches stay those of the engine over the whole text. The
// same pattern with an empty lookahead, which no filter serves, gives the reference.
TEST(LineFilter, MatchesAreThoseOfTheWholeText)
{
    struct Case {
        std::u16string pattern;
        std::u16string subject;
        bool ignoreCase;
    };
    Case const cases[] = {
        {u">(.*B)</b>", u"<i>1 GB</b>\n<b>no\n>x</B> >2 KB</b>\r\n>>3 b</b>", true},
        {u"target=\"_blank\">(.*)</a></h3>", u"target=\"_blank\">a</a></h3>target=\"_blank\">b</a></h3>\nx", true},
        {u"\\bab\\b", u"ab\nab cab ab\nxab", false},
        {u"a.c", u"a\nc a\rc abc", false},
        {u"kelvin", u"\u212Aelvin\nKELVIN kelvin", true},
        {u"b+c", u"aaa\nbbbc\nbc bbc", false},
        {u"(x)?y", u"y xy\nxxy", false},
    };
    for (auto const& [pattern, subject, ignoreCase] : cases) {
        ASSERT_TRUE(LineFilter::For(pattern, ignoreCase)) << std::string(pattern.begin(), pattern.end());
        auto const filtered = Spans(pattern, subject, ignoreCase);
        EXPECT_FALSE(filtered.empty());
        EXPECT_EQ(filtered, Spans(pattern + u"(?=)", subject, ignoreCase))
            << std::string(pattern.begin(), pattern.end());
    }
}

// The line around a place, against a plain walk, over texts with line feeds before, at and after
// the place at every distance the eight-unit steps meet, each text in a buffer of its exact length.
TEST(LineFilter, LineAroundAPlaceEndsAtTheLineFeedsOrTheFloor)
{
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t feed = 0; feed <= length; ++feed) {
            std::u16string text(length, u'x');
            if (feed < length) {
                text[feed] = u'\n';
            }
            if (length > 30) {
                text[3] = u'\n';
            }
            auto const exact = std::make_unique<char16_t[]>(text.size());
            std::copy(text.begin(), text.end(), exact.get());
            std::u16string_view const view(exact.get(), text.size());
            for (std::size_t floor = 0; floor < length; floor += 5) {
                for (std::size_t at = floor; at < length; ++at) {
                    std::size_t start = at;
                    while (start > floor && text[start - 1] != u'\n') {
                        --start;
                    }
                    std::size_t const end = std::min(text.find(u'\n', at), text.size());
                    LineSpan const line = LineAround(view, floor, at);
                    EXPECT_EQ(line.start, start) << length << " " << feed << " " << floor << " " << at;
                    EXPECT_EQ(line.end, end) << length << " " << feed << " " << floor << " " << at;
                }
            }
        }
    }
}
