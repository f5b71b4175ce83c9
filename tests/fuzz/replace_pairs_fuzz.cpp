// ReplacePairs. Input: a flags byte (bit 0: case-sensitive, bit 1: a count is given), the count and
// the start as signed bytes, then the text and up to five find/replacement pairs, each a field.
//
// Checked on every input: the bytes before the start stay as they were; one pair whose find
// occurs nowhere in the text (in the chosen case rule) leaves it unchanged; pairs that replace a
// find with itself change nothing when case counts.
#include "fuzz_input.h"
#include "require.h"

#include "common/ascii_case.h"
#include "common/text.h"
#include "search/replace_pairs.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Whether `needle` occurs at any byte of `haystack` (a superset of where a match may start).
bool OccursAnywhere(std::string_view haystack, std::string_view needle, bool caseSensitive)
{
    for (std::size_t at = 0; at + needle.size() <= haystack.size(); ++at) {
        std::string_view const here = haystack.substr(at, needle.size());
        if (caseSensitive ? here == needle : EqualsIgnoringAsciiCase(here, needle)) {
            return true;
        }
    }
    return false;
}

constexpr double MostResultBytes = 4 << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::uint8_t const flags = input.Byte();
    bool const caseSensitive = (flags & 1) != 0;
    auto const countByte = static_cast<std::int8_t>(input.Byte());
    std::optional<std::int32_t> const count = (flags & 2) != 0 ? std::optional<std::int32_t>(countByte) : std::nullopt;
    auto const start = static_cast<std::int32_t>(static_cast<std::int8_t>(input.Byte()));
    Text const text(input.Field());
    std::array<Text, 10> pairs;
    for (Text& part : pairs) {
        part = Text(input.Field());
    }

    // Each pair may multiply the length by as much as its replacement outgrows its find; inputs
    // whose result could pass a few megabytes say nothing more and would only exhaust memory.
    double most = static_cast<double>(text.Size());
    for (std::size_t pair = 0; pair < pairs.size(); pair += 2) {
        if (!pairs[pair].Empty()) {
            most *=
                std::max(1.0, static_cast<double>(pairs[pair + 1].Size()) / static_cast<double>(pairs[pair].Size()));
        }
    }
    if (most > MostResultBytes) {
        return 0;
    }

    Text const result = ReplacePairs(text, count, start, caseSensitive, pairs[0], pairs[1], pairs[2], pairs[3],
                                     pairs[4], pairs[5], pairs[6], pairs[7], pairs[8], pairs[9]);

    std::size_t const kept = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
    if (kept >= text.Size()) {
        Require(result == text);
    } else {
        Require(result.Bytes().substr(0, kept) == text.Bytes().substr(0, kept));
    }

    // With one pair only (a later pair could find what an earlier replacement wrote), a find that
    // occurs nowhere in the text leaves it as it was.
    bool const onePair = pairs[2].Empty() && pairs[4].Empty() && pairs[6].Empty() && pairs[8].Empty();
    if (onePair && !OccursAnywhere(text.Bytes(), pairs[0].Bytes(), caseSensitive)) {
        Require(result == text);
    }
    bool allIdentical = true;
    for (std::size_t pair = 0; pair < pairs.size(); pair += 2) {
        allIdentical = allIdentical && pairs[pair] == pairs[pair + 1];
    }
    if (caseSensitive && allIdentical) {
        Require(result == text);
    }
    return 0;
}
