/*
 * Answers reads for one match from the span at its index in the shared result. Its SubMatches
 * lives inside the object and is handed out by reference.
 */
#include "platform/regexp/match_object.h"

namespace platform::regexp {

// subMatches_ reads *result_, so it depends on result_ being declared, and therefore initialized,
// first.
MatchObject::MatchObject(std::shared_ptr<ExecuteResult const> result, std::size_t index)
    : result_(std::move(result)),
      index_(index),
      subMatches_(*result_, index_)
{
}

std::optional<ComValue> MatchObject::GetProperty(std::string_view name, std::span<ComValue const> args) const
{
    // No property of a match takes arguments, so any argument yields nothing.
    if (!args.empty()) {
        return std::nullopt;
    }
    MatchSpan const whole = result_->matches.Whole(index_);
    if (MemberNameIs(name, "Value")) {
        return ComValue(result_->subject.Sub(whole.start, whole.end - whole.start));
    }
    if (MemberNameIs(name, "FirstIndex")) {
        return ComValue(static_cast<double>(whole.start));
    }
    if (MemberNameIs(name, "Length")) {
        return ComValue(static_cast<double>(whole.end - whole.start));
    }
    if (MemberNameIs(name, "SubMatches")) {
        // References are handed out as the automation model does, whatever the reader's constness.
        auto self = std::const_pointer_cast<MatchObject>(shared_from_this());
        SubMatches* const groups = &self->subMatches_;
        return ComValue(ComRef(std::move(self), groups));
    }
    return std::nullopt;
}

} // namespace platform::regexp
