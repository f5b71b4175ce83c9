// RegexObject over the regular-expression component. Input: a flags byte (bits 0, 2, 4, 6 say
// whether caseSensitive, multiline, global and quoteMarker are given, bits 1, 3, 5, 7 their
// values), then the pattern, the subject and the replacement, each a field.
//
// Every match and every group of it is read with its position, then Replace, PatternText and a
// Copy. Checked on every input: a position found points at the text it was found for; ordinals
// outside the matches give empty texts; a group read without its position reads the same; the
// copy reads the same as the original, also after the original is destroyed; the thread's
// apartment count is back where it started.
#include "fuzz_input.h"
#include "require.h"

#include "common/ascii_case.h"
#include "common/text.h"
#include "platform/com/com_apartment.h"
#include "regex/regex_object.h"

#include <optional>

namespace {

std::optional<bool> Option(std::uint8_t flags, int bit)
{
    return (flags >> bit & 1) != 0 ? std::optional<bool>((flags >> (bit + 1) & 1) != 0) : std::nullopt;
}

// A position from MatchText or SubmatchText: -2 (not found) or the 0-based offset of `needle`.
void RequirePointsAt(std::int32_t position, Text const& subject, Text const& needle, bool foldCase)
{
    if (position == -2) {
        return;
    }
    Require(position >= 0 && static_cast<std::size_t>(position) + needle.Size() <= subject.Size());
    std::string_view const there = subject.Bytes().substr(static_cast<std::size_t>(position), needle.Size());
    Require(foldCase ? EqualsIgnoringAsciiCase(there, needle.Bytes()) : there == needle.Bytes());
}

// Match and group ordinals read past the last, and groups read per match; enough to show every
// match while one input stays quick.
constexpr std::int32_t MostGroupsRead = 12;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::uint8_t const flags = input.Byte();
    Text const pattern(input.Field());
    Text const subject(input.Field());
    Text const replacement(input.Field());
    std::optional<bool> const caseSensitive = Option(flags, 0);
    bool const foldCase = !caseSensitive.value_or(false);

    int const apartments = platform::com::InitializationCount();
    {
        RegexObject regex;
        bool const created =
            regex.Create(pattern, subject, caseSensitive, Option(flags, 2), Option(flags, 4), Option(flags, 6));
        std::int32_t const matches = regex.MatchCount();
        Require(matches >= 0 && (created || matches == 0));
        std::int32_t const groups = regex.SubmatchCount();
        Require(groups >= 0 && (matches > 0 || groups == 0));

        for (std::int32_t match = 0; match <= matches + 1; ++match) {
            std::int32_t position = -100;
            Text const text = regex.MatchText(match, &position);
            if (match == 0 || match > matches) {
                Require(text.Empty());
            }
            RequirePointsAt(position, subject, text, foldCase);
            for (std::int32_t group = 0; group <= std::min(groups, MostGroupsRead) + 1; ++group) {
                Text const part = regex.SubmatchText(match, group, &position);
                if (group == 0 || group > groups || match == 0 || match > matches) {
                    Require(part.Empty());
                }
                // A read without a position takes the collection's early-bound path.
                Require(regex.SubmatchText(match, group) == part);
                RequirePointsAt(position, subject, part, foldCase);
            }
        }
        Text const replaced = regex.Replace(replacement);
        Require(created || replaced.Empty());
        (void)regex.PatternText();

        std::unique_ptr<RegexObject> const copy = regex.Copy();
        Text const first = regex.MatchText(1);
        Text const last = regex.MatchText(matches);
        Text const firstGroup = regex.SubmatchText(1, 1);
        regex.Destroy();
        Require(regex.MatchCount() == 0 && regex.SubmatchText(1, 1).Empty());
        Require(copy->MatchCount() == matches);
        Require(copy->MatchText(1) == first && copy->MatchText(matches) == last);
        Require(copy->SubmatchText(1, 1) == firstGroup);
        Require(copy->Replace(replacement) == replaced);
    }
    Require(platform::com::InitializationCount() == apartments);
    return 0;
}
