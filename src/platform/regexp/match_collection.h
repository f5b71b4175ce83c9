#pragma once

#include "platform/regexp/dispatch.h"
#include "platform/regexp/match_list.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::regexp {

// What Execute returns: "Count" and "Item"(index) giving a match object.
class MatchCollection final : public Dispatch {
public:
    explicit MatchCollection(std::shared_ptr<ExecuteResult const> result);
    [[nodiscard]] std::optional<ComValue> GetProperty(std::string_view name,
                                                      std::span<ComValue const> args) const override;

    // An early-bound read for callers that hold the collection itself: the text of group `group`
    // of match `match` (both 0-based), as Item(match).SubMatches.Item(group) reads it, without
    // the match object and the values that path makes on the way. Nothing for an index out of
    // range or a group that took no part in the match. Valid while the collection lives.
    [[nodiscard]] std::optional<std::u16string_view> GroupText(std::size_t match, std::size_t group) const;

private:
    std::shared_ptr<ExecuteResult const> result_;
};

} // namespace platform::regexp
