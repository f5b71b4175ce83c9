#pragma once

#include "platform/regexp/com_value.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::regexp {

// A stretch of the subject in UTF-16 code units: [start, end).
struct MatchSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

// The matches of one search, kept flat: each match's span, and every match's groups one after
// another (a page's thousands of matches take two blocks of memory, not one for each match). A
// group that took no part in its match has no span.
class MatchList {
public:
    explicit MatchList(std::size_t groupCount = 0) : groupCount_(groupCount) {}

    void Add(MatchSpan whole, std::span<std::optional<MatchSpan> const> groups)
    {
        wholes_.push_back(whole);
        groups_.insert(groups_.end(), groups.begin(), groups.end());
    }

    [[nodiscard]] std::size_t Count() const noexcept { return wholes_.size(); }
    [[nodiscard]] MatchSpan Whole(std::size_t match) const { return wholes_[match]; }
    // The groups of match `match`, as many as the pattern has.
    [[nodiscard]] std::span<std::optional<MatchSpan> const> Groups(std::size_t match) const
    {
        return std::span(groups_).subspan(match * groupCount_, groupCount_);
    }

private:
    std::size_t groupCount_;
    std::vector<MatchSpan> wholes_;
    std::vector<std::optional<MatchSpan>> groups_;
};

// What one run of Execute found, shared by the collection and the match objects read from it.
struct ExecuteResult {
    ComString subject;
    MatchList matches;
};

} // namespace platform::regexp
