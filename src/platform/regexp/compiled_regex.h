#pragma once

#include "platform/regexp/match_list.h"

#include <memory>
#include <string_view>

namespace platform::regexp {

struct RegexOptions {
    bool ignoreCase = false;
    bool multiline = false;
};

// A pattern of the component's dialect compiled by PCRE2 (16-bit library, JIT where available).
class CompiledRegex {
public:
    // Empty when PCRE2 rejects the pattern, or when spelling its counts out for PCRE2 would make it
    // too large (see TranslatePattern).
    [[nodiscard]] static std::unique_ptr<CompiledRegex> Compile(std::u16string_view pattern, RegexOptions options);
    ~CompiledRegex();
    CompiledRegex(CompiledRegex const&) = delete;
    CompiledRegex& operator=(CompiledRegex const&) = delete;

    // The matches left to right, each after the end of the one before; only the first unless
    // `global`. After an empty match the next search starts one code unit later. The searches of
    // one call share one match budget. A search that runs into a limit of the engine (that budget,
    // the depth or heap limit, the JIT stack, memory) ends the list there: the matches found
    // before it stand.
    [[nodiscard]] MatchList Matches(std::u16string_view subject, bool global) const;
    // Whether the pattern runs as JIT code; without it the interpreter finds the same, slower.
    // A pattern with a back-reference always runs in the interpreter.
    [[nodiscard]] bool Jitted() const;

private:
    struct Impl;
    explicit CompiledRegex(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::regexp
