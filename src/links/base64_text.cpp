#include "base64_text.h"

#include <cstdint>

namespace {

constexpr int NotInAlphabet = -1;

constexpr int SextetOf(char c) noexcept
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+' || c == '-') {
        return 62;
    }
    if (c == '/' || c == '_') {
        return 63;
    }
    return NotInAlphabet;
}

} // namespace

// Written out rather than taken from a library: the decoders at hand either skip characters
// outside the alphabet (GLib's g_base64_decode), which would let a damaged link through as some
// other link, or demand the padding and one alphabet (OpenSSL's EVP_DecodeBlock), which the
// links real pages carry do not keep to.
std::optional<std::string> DecodeBase64(std::string_view text)
{
    // std::string_view::npos + 1 is 0: a text of padding only has no characters before it.
    std::size_t const characters = text.find_last_not_of('=') + 1;
    std::size_t const padding = text.size() - characters;
    // Four characters carry three bytes; one character alone carries no whole byte.
    if (padding > 2 || characters % 4 == 1 || (padding > 0 && text.size() % 4 != 0)) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(characters / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (char const c : text.substr(0, characters)) {
        int const sextet = SextetOf(c);
        if (sextet == NotInAlphabet) {
            return std::nullopt;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(sextet);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFFu));
            bits &= (1u << bitCount) - 1u;
        }
    }
    return bytes;
}
