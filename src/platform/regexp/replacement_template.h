#pragma once

#include "platform/regexp/match_list.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform::regexp {

// The text that takes the place of the match `whole`, with its `groups`, in `source`:
// `replacement` with $1..$99 (a two-digit number only where the pattern has that many groups,
// else one digit and a literal), $& (the match), $` (what precedes it), $' (what follows it) and
// $$ (a dollar sign). A group that took no part gives nothing; any other $ stands for itself.
[[nodiscard]] std::u16string ExpandReplacement(std::u16string_view replacement, std::u16string_view source,
                                               MatchSpan whole, std::span<std::optional<MatchSpan> const> groups);

} // namespace platform::regexp
