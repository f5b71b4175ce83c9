/*
 * Builds a replacement text in one pass, copying each unit and reading "$" followed by a character
 * as a reference to the match, the text around it, or a group.
 */
#include "platform/regexp/replacement_template.h"

#include "platform/regexp/dialect_syntax.h"

#include <algorithm>

namespace platform::regexp {

std::u16string ExpandReplacement(std::u16string_view replacement, std::u16string_view source, MatchSpan whole,
                                 std::span<std::optional<MatchSpan> const> groups)
{
    std::u16string out;
    // Group $1 is at index 0; callers pass only numbers from 1 to groups.size().
    auto appendGroup = [&](std::size_t number) {
        if (auto const& span = groups[number - 1]) {
            out.append(source.substr(span->start, span->end - span->start));
        }
    };
    for (std::size_t i = 0; i < replacement.size(); ++i) {
        char16_t const c = replacement[i];
        // A "$" at the very end has nothing after it to refer to and is copied as it is.
        if (c != u'$' || i + 1 >= replacement.size()) {
            out.push_back(c);
            continue;
        }
        char16_t const next = replacement[i + 1];
        if (next == u'$') {
            out.push_back(u'$');
            ++i;
        } else if (next == u'&') {
            out.append(source.substr(whole.start, whole.end - whole.start));
            ++i;
        } else if (next == u'`') {
            out.append(source.substr(0, whole.start));
            ++i;
        } else if (next == u'\'') {
            // The min keeps substr from going past the end if the match's end lies beyond the
            // source.
            out.append(source.substr(std::min(whole.end, source.size())));
            ++i;
        } else if (IsAsciiDigit(next)) {
            std::size_t const one = next - u'0';
            // Two digits win when they name an existing group: with 12 groups "$12" is group 12,
            // with 3 groups it is group 1 followed by a literal "2".
            if (i + 2 < replacement.size() && IsAsciiDigit(replacement[i + 2])) {
                std::size_t const two = one * 10 + (replacement[i + 2] - u'0');
                if (two >= 1 && two <= groups.size()) {
                    appendGroup(two);
                    i += 2;
                    continue;
                }
            }
            if (one >= 1 && one <= groups.size()) {
                appendGroup(one);
                ++i;
            } else {
                // Only the "$" is written here, for "$0" for example; the next pass copies the
                // digit itself.
                out.push_back(c);
            }
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace platform::regexp
