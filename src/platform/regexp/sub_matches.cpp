/*
 * Reads the capturing groups of one match from a shared ExecuteResult, giving their number and
 * each group's text.
 */
#include "platform/regexp/sub_matches.h"

namespace platform::regexp {

// Only a reference is kept, so the result must outlive this object.
SubMatches::SubMatches(ExecuteResult const& result, std::size_t matchIndex) : result_(result), matchIndex_(matchIndex)
{
}

std::optional<ComValue> SubMatches::GetProperty(std::string_view name, std::span<ComValue const> args) const
{
    auto const groups = result_.matches.Groups(matchIndex_);
    if (MemberNameIs(name, "Count") && args.empty()) {
        // The count is returned as a double, the number type used for ComValue here.
        return ComValue(static_cast<double>(groups.size()));
    }
    if (MemberNameIs(name, "Item") && args.size() == 1) {
        auto const index = ToIndex(args[0], groups.size());
        // An index that ToIndex does not accept leaves the property read without a value.
        if (!index) {
            return std::nullopt;
        }
        if (auto const& span = groups[*index]) {
            return ComValue(result_.subject.Sub(span->start, span->end - span->start));
        }
        return ComValue(std::monostate());
    }
    return std::nullopt;
}

} // namespace platform::regexp
