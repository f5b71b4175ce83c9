/*
 * Keeps each thread's recently compiled patterns, keyed by the pattern text and both options. A
 * hit moves to the back of the list. A miss compiles the pattern and appends it, dropping the
 * front entry once the list is full.
 */
#include "platform/regexp/compiled_regex_cache.h"

#include <algorithm>
#include <string>
#include <vector>

namespace platform::regexp {
namespace {

constexpr std::size_t KeptPatterns = 16;

struct Entry {
    std::u16string pattern;
    bool ignoreCase;
    bool multiline;
    std::shared_ptr<CompiledRegex const> compiled;
};

} // namespace

std::shared_ptr<CompiledRegex const> SharedCompiledRegex(std::u16string_view pattern, RegexOptions options)
{
    // Per thread: a compiled pattern's searches share its JIT stack, one search at a time.
    thread_local std::vector<Entry> recent; // most recently used last
    auto const found = std::find_if(recent.begin(), recent.end(), [&](Entry const& entry) {
        return entry.pattern == pattern && entry.ignoreCase == options.ignoreCase &&
               entry.multiline == options.multiline;
    });
    if (found != recent.end()) {
        // Moves the hit to the back and keeps the others in order: with A, B, C and B found, the
        // list becomes A, C, B.
        std::rotate(found, found + 1, recent.end());
        return recent.back().compiled;
    }
    std::shared_ptr<CompiledRegex const> compiled = CompiledRegex::Compile(pattern, options);
    // A null result from a rejected pattern is not stored, so that pattern is compiled again and
    // fails again on every call.
    if (compiled) {
        // The front entry is the least recently used, and dropping it keeps the list at no more
        // than 16 entries.
        if (recent.size() == KeptPatterns) {
            recent.erase(recent.begin());
        }
        recent.push_back({std::u16string(pattern), options.ignoreCase, options.multiline, compiled});
    }
    return compiled;
}

} // namespace platform::regexp
