#pragma once

#include "platform/regexp/dispatch.h"
#include "platform/regexp/match_list.h"

#include <cstddef>

namespace platform::regexp {

// The capturing groups of one match: "Count", and "Item"(index) giving the group's text, or the
// empty value for a group that took no part in the match. Part of its match object, which keeps
// the matches it reads alive.
class SubMatches final : public Dispatch {
public:
    SubMatches(ExecuteResult const& result, std::size_t matchIndex);
    [[nodiscard]] std::optional<ComValue> GetProperty(std::string_view name,
                                                      std::span<ComValue const> args) const override;

private:
    ExecuteResult const& result_;
    std::size_t matchIndex_;
};

} // namespace platform::regexp
