/*
 * Converts text between UTF-8 and UTF-16. Decoding copies each ASCII run straight across, hands
 * the byte after it to DecodeUtf8Step, and appends the code point it gives (U+FFFD for an
 * ill-formed subpart) as one unit or a surrogate pair. Encoding joins surrogate pairs and writes
 * one to four bytes per code point.
 */
#include "utf8_decoder.h"

#include "ascii_run.h"
#include "utf16_units.h"

namespace platform::codepage {
namespace {

// Writes the code point as UTF-16 and returns the position after it; for U+1F600, 0x1F600 less
// 0x10000 is 0xF600, giving 0xD83D then 0xDE00.
char16_t* AppendCodePoint(char16_t* to, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        *to++ = static_cast<char16_t>(codePoint);
    } else {
        codePoint -= 0x10000;
        *to++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
        *to++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
    return to;
}

} // namespace

std::u16string DecodeUtf8(std::string_view bytes)
{
    // Never more units than bytes; written in place and cut to size at the end.
    std::u16string out(bytes.size(), u'\0');
    char16_t* to = out.data();
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t const ascii = AsciiRunLength(bytes.substr(i));
        to = WidenAscii(bytes.data() + i, ascii, to);
        i += ascii;
        // The ASCII run may reach the end, and DecodeUtf8Step needs at least one byte.
        if (i < bytes.size()) {
            Utf8Step const step = DecodeUtf8Step(bytes.substr(i));
            to = AppendCodePoint(to, step.codePoint);
            i += step.length;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return out;
}

std::string EncodeUtf8(std::u16string_view units)
{
    std::string out;
    // A BMP unit gives at most three bytes, and a pair gives four for two units.
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t codePoint = units[i];
        // A high surrogate followed by a low one is one code point: D83D DE00 gives U+1F600.
        if (IsHighSurrogate(codePoint) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (IsSurrogate(codePoint)) {
            codePoint = ReplacementCharacter;
        }
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (codePoint >> 18));
            out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    return out;
}

} // namespace platform::codepage
