#pragma once

#include "platform/regexp/dispatch.h"
#include "platform/regexp/match_list.h"
#include "platform/regexp/sub_matches.h"

#include <cstddef>
#include <memory>

namespace platform::regexp {

// One match: "Value", "FirstIndex" and "Length" in UTF-16 code units, "SubMatches".
class MatchObject final : public Dispatch, public std::enable_shared_from_this<MatchObject> {
public:
    MatchObject(std::shared_ptr<ExecuteResult const> result, std::size_t index);
    [[nodiscard]] std::optional<ComValue> GetProperty(std::string_view name,
                                                      std::span<ComValue const> args) const override;

private:
    std::shared_ptr<ExecuteResult const> result_;
    std::size_t index_;
    // Handed out as a reference that shares this object's count, so reading a group costs no
    // allocation of its own.
    SubMatches subMatches_;
};

} // namespace platform::regexp
