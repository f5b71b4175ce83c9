#pragma once

#include <string>
#include <string_view>

namespace platform::codepage {

// Code page 936 to UTF-16: a lead byte and a trail byte are one character, "?" where the table
// has none; a lead byte without a trail byte, and a byte the table lacks, are one "?" each.
[[nodiscard]] std::u16string DecodeGbk(std::string_view bytes);

// UTF-16 to code page 936, appended to `out`: every character the table lacks becomes one "?"
// (a surrogate pair is one character, a lone surrogate one too).
void AppendGbk(std::string& out, std::u16string_view units);

} // namespace platform::codepage
