/*
 * Serves one Execute result through name-based dispatch. Every match object it hands out shares
 * the same result. GroupText reads group text straight from that result.
 */
#include "platform/regexp/match_collection.h"

#include "platform/regexp/match_object.h"

#include <algorithm>

namespace platform::regexp {

MatchCollection::MatchCollection(std::shared_ptr<ExecuteResult const> result) : result_(std::move(result)) {}

std::optional<ComValue> MatchCollection::GetProperty(std::string_view name, std::span<ComValue const> args) const
{
    // The count goes out as a double, the number type ComValue is built from here.
    if (MemberNameIs(name, "Count") && args.empty()) {
        return ComValue(static_cast<double>(result_->matches.Count()));
    }
    if (MemberNameIs(name, "Item") && args.size() == 1) {
        // An argument ToIndex does not accept ends in the same empty result as an unknown name.
        if (auto const index = ToIndex(args[0], result_->matches.Count())) {
            // Each Item call builds a new match object that holds the shared result and can
            // outlive the collection.
            return ComValue(ComRef(std::make_shared<MatchObject>(result_, *index)));
        }
    }
    return std::nullopt;
}

std::optional<std::u16string_view> MatchCollection::GroupText(std::size_t match, std::size_t group) const
{
    if (match >= result_->matches.Count()) {
        return std::nullopt;
    }
    auto const groups = result_->matches.Groups(match);
    if (group >= groups.size() || !groups[group]) {
        return std::nullopt;
    }
    MatchSpan const span = *groups[group];
    std::u16string_view const subject = result_->subject.View();
    // Clamps the start to the subject's length, and substr clamps the count: a 5..8 span in a
    // six-unit subject gives one unit.
    std::size_t const start = std::min(span.start, subject.size());
    return subject.substr(start, span.end - span.start);
}

} // namespace platform::regexp
