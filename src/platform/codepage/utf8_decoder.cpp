#include "utf8_decoder.h"

#include "ascii_run.h"
#include "utf16_units.h"

namespace platform::codepage {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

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

Utf8Step DecodeUtf8Step(std::string_view bytes) noexcept
{
    auto const lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
        return {lead, 1, false};
    }
    // Length of the sequence and the allowed range of the second byte (Unicode table 3-7).
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {};
    }
    char32_t codePoint = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        if (k >= bytes.size()) {
            // The bytes accepted so far form one maximal subpart, unless more are on their way.
            return {ReplacementCharacter, k, true};
        }
        auto const byte = static_cast<unsigned char>(bytes[k]);
        bool const inRange = k == 1 ? (byte >= low && byte <= high) : IsContinuation(byte);
        if (!inRange) {
            // The offending byte starts anew.
            return {ReplacementCharacter, k, false};
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return {codePoint, length, false};
}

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
    out.reserve(units.size() * 3);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t codePoint = units[i];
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
