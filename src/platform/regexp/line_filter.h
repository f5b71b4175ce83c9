#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::regexp {

// What lets a search skip the lines that cannot hold a match: a run of literal characters that
// every match of the pattern contains, for a pattern whose matches never reach past a line feed
// and that never looks past its own match (no lookaround, no ^ or $, no character class, no
// verb). The search then runs the engine only on lines that contain the run.
//
// Scanning for the run is far cheaper than starting the engine at every "<" or ">" of a page: the
// scan looks for two of the run's characters at their distance eight code units at a time, and
// only where it finds them compares the rest.
class LineFilter {
public:
    // The filter for a pattern of the component's dialect; none where the pattern does not allow
    // one (a match may hold a line feed, or no literal run is required).
    [[nodiscard]] static std::optional<LineFilter> For(std::u16string_view pattern, bool ignoreCase);

    // Where the run next occurs in `text` at or after `from`; npos when it does not.
    [[nodiscard]] std::size_t Find(std::u16string_view text, std::size_t from) const noexcept;

    [[nodiscard]] std::u16string_view Literal() const noexcept { return literal_; }

private:
    LineFilter(std::u16string literal, bool ignoreCase);
    template <typename FirstLanes, typename SecondLanes>
    [[nodiscard]] std::size_t FindWith(std::u16string_view text, std::size_t from, FirstLanes const& first,
                                       SecondLanes const& second) const noexcept;

    // The run, case-folded when case is ignored.
    std::u16string literal_;
    bool ignoreCase_ = false;
    // Where the two characters of the run that are looked for first stand in it.
    std::size_t anchor_ = 0;
    std::size_t second_ = 0;
};

// A line of a text, [start, end) in code units; the end is at its line feed or the text's end.
struct LineSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

// The line of `text` that holds the unit at `at`, looked for no further back than `floor`: from
// just after the line feed before it (or `floor`) to the line feed after it (or the text's end).
[[nodiscard]] LineSpan LineAround(std::u16string_view text, std::size_t floor, std::size_t at) noexcept;

} // namespace platform::regexp
