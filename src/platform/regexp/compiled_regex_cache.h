#pragma once

#include "platform/regexp/compiled_regex.h"

#include <memory>
#include <string_view>

namespace platform::regexp {

// The compiled form of a pattern, shared by every component instance of this thread that uses
// the same pattern with the same options: the search makes six instances per result page, each
// with one of the same six patterns, and compiling them (JIT code and all) anew for every page
// is work done twice. The few most recently used patterns are kept; a pattern PCRE2 rejects is
// not, and gives none.
[[nodiscard]] std::shared_ptr<CompiledRegex const> SharedCompiledRegex(std::u16string_view pattern,
                                                                       RegexOptions options);

} // namespace platform::regexp
