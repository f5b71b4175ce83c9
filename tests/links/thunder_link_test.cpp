#include "links/base64_text.h"
#include "links/thunder_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// A fault in a failed expectation reads as its reason.
std::ostream& operator<<(std::ostream& out, ThunderLinkFault fault)
{
    return out << DescribeThunderLinkFault(fault);
}

namespace {

using enum ThunderLinkFault;

// "AA" + this + "ZZ" in base64 is the body of most cases below.
constexpr std::string_view Magnet = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=ubuntu";
constexpr std::string_view MagnetBody =
    "QUFtYWduZXQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjcmZG49dWJ1bnR1Wlo";

std::string Thunder(std::string_view body)
{
    return "thunder://" + std::string(body);
}

} // namespace

TEST(ThunderLink, AcceptsTheFormsPagesCarry)
{
    constexpr std::string_view tilde = "https://example.test/~~~/?\?\?>>>"; // "+" and "/" in standard base64
    struct Case {
        std::string input;
        std::string_view link;
    };
    Case const cases[] = {
        {Thunder(MagnetBody) + "=", Magnet},                                  // padded
        {Thunder(MagnetBody), Magnet},                                        // padding left out
        {Thunder(MagnetBody) + "=/", Magnet},                                 // a trailing "/"
        {Thunder(MagnetBody) + "/", Magnet},
        {Thunder(MagnetBody) + "%3D", Magnet},                                // "=" escaped
        {Thunder(MagnetBody) + "%3d/", Magnet},
        {"THUNDER://" + std::string(MagnetBody), Magnet},                     // the scheme in any case
        {"Thunder://" + std::string(MagnetBody) + "=", Magnet},
        // One and two padding characters, and none needed.
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjcmZG49dWJ1bnR1eHlaWg=="),
         "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=ubuntuxy"},
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjcmZG49dWJ1bnR1eHlaWg"),
         "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=ubuntuxy"},
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjcmZG49dWJ1bnR1eFpa"),
         "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=ubuntux"},
        // The standard and the URL-safe alphabet, and "+" and "/" escaped.
        {Thunder("QUFodHRwczovL2V4YW1wbGUudGVzdC9+fn4vPz8/Pj4+Wlo="), tilde},
        {Thunder("QUFodHRwczovL2V4YW1wbGUudGVzdC9-fn4vPz8_Pj4-Wlo"), tilde},
        {Thunder("QUFodHRwczovL2V4YW1wbGUudGVzdC9%2Bfn4vPz8%2FPj4%2bWlo%3D"), tilde},
        // Every scheme of the list but Thunder, in any case.
        {Thunder("QUFlZDJrOi8vfGZpbGV8YS5pc298MXwwMTIzNDU2Nzg5QUJDREVGMDEyMzQ1Njc4OUFCQ0RFRnwvWlo="),
         "ed2k://|file|a.iso|1|0123456789ABCDEF0123456789ABCDEF|/"},
        {Thunder("QUFmdHA6Ly9mdHAuZXhhbXBsZS50ZXN0L3B1Yi9hLmlzb1pa"), "ftp://ftp.example.test/pub/a.iso"},
        {Thunder("QUFIVFRQUzovL2V4YW1wbGUudGVzdC9hLnRvcnJlbnRaWg=="), "HTTPS://example.test/a.torrent"},
        {Thunder("QUFNQUdORVQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjdaWg=="),
         "MAGNET:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"},
        // Bytes above 0x7F travel as %XX in upper case (the name 中文 in GBK, then in UTF-8); an
        // escape, a blank and a "+" already in the link stay as they are.
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjcmZG491tDOxFpa"),
         "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=%D6%D0%CE%C4"},
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjcmZG495Lit5paHWlo="),
         "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=%E4%B8%AD%E6%96%87"},
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxJmRuPWElMjBiIGMrZFpa"), "magnet:?xt=urn:btih:01&dn=a%20b c+d"},
        // The edges of that range: "~" (7E) stays, 80 and FF are escaped.
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxJmRuPX6A/1pa"), "magnet:?xt=urn:btih:01&dn=~%80%FF"},
    };
    for (auto const& [input, link] : cases) {
        UnwrappedThunderLink const unwrapped = UnwrapThunderLink(input);
        EXPECT_EQ(unwrapped.fault, None) << input;
        EXPECT_EQ(unwrapped.link, link) << input;
    }
}

TEST(ThunderLink, RefusesAnythingElse)
{
    struct Case {
        std::string input;
        ThunderLinkFault fault;
    };
    Case const cases[] = {
        // No "thunder://" at the start.
        {"", NotThunder},
        {"thunder:" + std::string(MagnetBody), NotThunder},
        {"thunder:/" + std::string(MagnetBody), NotThunder},
        {" " + Thunder(MagnetBody), NotThunder},
        {"thundr://" + std::string(MagnetBody), NotThunder},
        {std::string(Magnet), NotThunder},
        // No base64 text after it: a character outside both alphabets, a bad escape, "=" inside,
        // too much or too little padding, a length no encoding has.
        {Thunder(MagnetBody) + "*", BadBase64},
        {Thunder("QUFt YWduZXRaWg=="), BadBase64},
        {Thunder(MagnetBody) + "%3", BadBase64},
        {Thunder(MagnetBody) + "%G1", BadBase64},
        {Thunder("QUFt=YWduZXRaWg=="), BadBase64},
        {Thunder("QUFtYWduZXRaWg==="), BadBase64},
        {Thunder("QUFtYWduZXRaWg="), BadBase64},
        {Thunder("QUFtYWduZXRaW"), BadBase64},
        {Thunder("QUFtYWduZXRaWg==//"), BadBase64},
        {Thunder("QUFtYWduZXRaWg%253D%253D"), BadBase64}, // escaped twice: decoded once only
        // No "AA" at the start or "ZZ" at the end; nothing at all; too short for both.
        {Thunder("bWFnbmV0Oj94dD11cm46YnRpaDowMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3JmRuPXVidW50dVpa"),
         NoWrapper},
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjcmZG49dWJ1bnR1"),
         NoWrapper},
        {Thunder("YWFtYWduZXQ6P3h0PXVybjpidGloOjAxMjM0NTY3ODlhYmNkZWYwMTIzNDU2Nzg5YWJjZGVmMDEyMzQ1NjcmZG49dWJ1bnR1eno="),
         NoWrapper}, // "aa" and "zz"
        {"thunder://", NoWrapper},
        {"thunder:///", NoWrapper},
        {Thunder("QUFa"), NoWrapper}, // "AAZ"
        {Thunder("QUFaWg=="), EmptyLink},
        // A Thunder link inside, in any case: opening it would start the handler again.
        {Thunder("QUF0aHVuZGVyOi8vUVVGb2RIUndPaTh2WVM1MFpYTjBMMXBhWlo="), ThunderInside},
        {Thunder("QUFUaFVuRGVSOnhaWg=="), ThunderInside},
        // A scheme the link actions do not open, an option, no scheme at all.
        {Thunder("QUFmaWxlOi8vL2V0Yy9wYXNzd2RaWg=="), SchemeNotAllowed},
        {Thunder("QUEtLWhlbHBaWg=="), SchemeNotAllowed},
        {Thunder("QUEtbWFnbmV0Oj94dD11cm46YnRpaDowMTIzWlo="), SchemeNotAllowed},
        {Thunder("QUFqYXZhc2NyaXB0OmFsZXJ0KDEpWlo="), SchemeNotAllowed},
        {Thunder("QUFtYWduZXRaWg=="), SchemeNotAllowed}, // "magnet" without its colon
        {Thunder("QUFBQWh0dHA6Ly9hLnRlc3QvWlpaWg=="), SchemeNotAllowed}, // only one wrapper comes off
        // A control character anywhere in the link: line feed, DEL, NUL, tab.
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxCjIzWlo="), ControlCharacter},
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxfzIzWlo="), ControlCharacter},
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxADIzWlo="), ControlCharacter},
        {Thunder("QUFtYWduZXQ6P3h0PXVybjpidGloOjAxCTIzWlo="), ControlCharacter},
    };
    for (auto const& [input, fault] : cases) {
        UnwrappedThunderLink const unwrapped = UnwrapThunderLink(input);
        EXPECT_EQ(unwrapped.fault, fault) << input;
        EXPECT_EQ(unwrapped.link, "") << input;
    }
}

TEST(ThunderLink, NamesTheSchemesItOpensWhenItRefusesOne)
{
    std::string const reason = DescribeThunderLinkFault(SchemeNotAllowed);
    EXPECT_EQ(reason, "the link inside is none of magnet:, ed2k:, http:, https:, ftp:");
}

TEST(Base64Text, DecodesEveryByteFromEitherAlphabet)
{
    constexpr std::string_view standard =
        "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+P0BBQkNERUZHSElKS0xN"
        "Tk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqb"
        "nJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp"
        "6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==";
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte.push_back(static_cast<char>(byte));
    }
    std::string urlSafe(standard);
    for (char& c : urlSafe) {
        c = c == '+' ? '-' : c == '/' ? '_' : c;
    }
    struct Case {
        std::string_view text;
        std::optional<std::string> bytes;
    };
    Case const cases[] = {
        {standard, everyByte},
        {urlSafe, everyByte},
        {standard.substr(0, standard.size() - 2), everyByte}, // unpadded
        {"", std::string()},
        {"====", std::nullopt},
        {"QQ", "A"},
        {"QR==", "A"}, // bits after the last byte are dropped
        {"Q", std::nullopt},
        {"QUFB\n", std::nullopt},
    };
    for (auto const& [text, bytes] : cases) {
        EXPECT_EQ(DecodeBase64(text), bytes) << text;
    }
}

namespace {

// The Thunder link of `inside`, written as pages write it: "AA" + inside + "ZZ" in base64.
std::string WrappedInThunder(std::string_view inside)
{
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string const bytes = "AA" + std::string(inside) + "ZZ";
    std::string encoded = "thunder://";
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            group = group << 8 | (i + j < bytes.size() ? static_cast<unsigned char>(bytes[i + j]) : 0U);
        }
        std::size_t const written = std::min<std::size_t>(bytes.size() - i, 3) + 1;
        for (std::size_t j = 0; j < 4; ++j) {
            encoded.push_back(j < written ? alphabet[group >> (18 - 6 * j) & 0x3F] : '=');
        }
    }
    return encoded;
}

} // namespace

// The bytes at the edges of the control characters, each inside an otherwise good link.
TEST(ThunderLink, ControlCharactersEndWhereTheVisibleOnesBegin)
{
    struct Case {
        char byte;
        ThunderLinkFault fault;
        std::string_view link;
    };
    Case const cases[] = {
        {'\x00', ControlCharacter, ""},
        {'\x1F', ControlCharacter, ""},
        {' ', None, "magnet:?xt=urn:btih:01 23"},
        {'~', None, "magnet:?xt=urn:btih:01~23"},
        {'\x7F', ControlCharacter, ""},
        {'\x80', None, "magnet:?xt=urn:btih:01%8023"},
    };
    for (auto const& [byte, fault, link] : cases) {
        UnwrappedThunderLink const unwrapped =
            UnwrapThunderLink(WrappedInThunder("magnet:?xt=urn:btih:01" + std::string(1, byte) + "23"));
        EXPECT_EQ(unwrapped.fault, fault) << static_cast<int>(static_cast<unsigned char>(byte));
        EXPECT_EQ(unwrapped.link, link) << static_cast<int>(static_cast<unsigned char>(byte));
    }
}
