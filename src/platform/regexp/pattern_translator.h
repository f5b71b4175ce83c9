#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::regexp {

// Rewrites a pattern of the component's dialect into PCRE2 syntax, to be compiled with the
// options CompiledRegex sets (UTF, ALT_BSUX, ALLOW_EMPTY_CLASS, MATCH_UNSET_BACKREF, newline LF).
// - With `multiline`, ^ and $ also stop at a carriage return, not only at a line feed.
// - Repeat counts above PCRE2's 65535 are spelled as bounded repeats of the same atom that match
//   the same strings in the same greedy (or lazy) order. An atom holding a capturing group keeps
//   its count, which PCRE2 then refuses. The copies multiply when such counts nest, so a pattern
//   whose spelled-out counts would add more than a fixed size is refused (none comes back).
// - A "[" inside a character class is a plain bracket, never a POSIX class name.
// - The empty class "[]" becomes the group "(?:[])": PCRE2 makes a whole pattern fail once the
//   bare class carries a quantifier ("x[]*y" would not match "xy").
// - What PCRE2 has and the dialect does not is given the dialect's answer, read from the pattern
//   as written: "(*" (a PCRE2 verb), any "(?" but "(?:", "(?=" and "(?!" (inline options, named
//   groups, recursion, lookbehind, atomic groups, comments, branch reset) and a quantifier on a
//   quantifier (the possessive "a*+", "a{2}+") are syntax errors there and refused; an escaped
//   letter without a meaning in the dialect is that letter ("\K", "\Q", "\E", "\p", "\k"), and
//   so are "\x" and "\u" without their hex digits ("\x{41}" is 41 times "x").
// Escapes and character classes are stepped over whole, so none of this touches their insides.
// Anything else PCRE2 would reject is passed through for it to reject.
[[nodiscard]] std::optional<std::u16string> TranslatePattern(std::u16string_view pattern, bool multiline);

} // namespace platform::regexp
