#include "links/base64_text.h"
#include "links/thunder_link.h"
#include "support/base64_writer.h"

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
using testsupport::Base64Alphabet;
using testsupport::WriteBase64;
using testsupport::WriteThunderLink;

constexpr std::string_view Magnet = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567&dn=ubuntu";

std::string Thunder(std::string_view body)
{
    return "thunder://" + std::string(body);
}

// "AA" + inside + "ZZ", the wrapped link pages carry after "thunder://", in base64.
std::string Wrapped(std::string_view inside, Base64Alphabet alphabet = Base64Alphabet::Standard,
                    std::string_view padding = "=")
{
    return WriteBase64("AA" + std::string(inside) + "ZZ", alphabet, padding);
}

std::string Unpadded(std::string_view inside, Base64Alphabet alphabet = Base64Alphabet::Standard)
{
    return Wrapped(inside, alphabet, "");
}

// `text` with its "+", "/" and "=" percent-escaped, the hex digits in upper or lower case.
std::string Escaped(std::string_view text, bool lowerCase)
{
    std::string escaped;
    for (char const c : text) {
        std::string_view const upper = c == '+' ? "%2B" : c == '/' ? "%2F" : c == '=' ? "%3D" : "";
        if (upper.empty()) {
            escaped.push_back(c);
        } else {
            escaped += lowerCase ? (c == '+' ? "%2b" : c == '/' ? "%2f" : "%3d") : std::string(upper);
        }
    }
    return escaped;
}

} // namespace

TEST(ThunderLink, AcceptsTheFormsPagesCarry)
{
    // "+" and "/" in the standard alphabet, "-" and "_" in the URL-safe one.
    constexpr std::string_view tilde = "https://example.test/~~~/?\?\?>>>";
    std::string const padded = WriteThunderLink(Magnet); // one padding character
    ASSERT_TRUE(padded.ends_with("=") && !padded.ends_with("=="));
    std::string const magnet = Thunder(Unpadded(Magnet));
    struct Case {
        std::string input;
        std::string_view link;
    };
    Case const cases[] = {
        {padded, Magnet},
        {magnet, Magnet},       // padding left out
        {padded + "/", Magnet}, // a trailing "/"
        {magnet + "/", Magnet},
        {magnet + "%3D", Magnet}, // "=" escaped
        {magnet + "%3d/", Magnet},
        {"THUNDER://" + Unpadded(Magnet), Magnet}, // the scheme in any case
        {"Thunder://" + Unpadded(Magnet) + "=", Magnet},
        // Two padding characters (given and left out), and none needed.
        {WriteThunderLink("magnet:?xt=urn:btih:01&dn=ubuntux"), "magnet:?xt=urn:btih:01&dn=ubuntux"},
        {Thunder(Unpadded("magnet:?xt=urn:btih:01&dn=ubuntux")), "magnet:?xt=urn:btih:01&dn=ubuntux"},
        {WriteThunderLink("magnet:?xt=urn:btih:01&dn=ubuntu"), "magnet:?xt=urn:btih:01&dn=ubuntu"},
        // The standard and the URL-safe alphabet, and "+", "/" and "=" escaped.
        {WriteThunderLink(tilde), tilde},
        {Thunder(Unpadded(tilde, Base64Alphabet::UrlSafe)), tilde},
        {Thunder(Escaped(Wrapped(tilde), false)), tilde},
        {Thunder(Escaped(Wrapped(tilde), true)), tilde},
        // Every scheme of the list but Thunder, in any case.
        {WriteThunderLink("ed2k://|file|a.iso|1|0123456789ABCDEF0123456789ABCDEF|/"),
         "ed2k://|file|a.iso|1|0123456789ABCDEF0123456789ABCDEF|/"},
        {WriteThunderLink("ftp://ftp.example.test/pub/a.iso"), "ftp://ftp.example.test/pub/a.iso"},
        {WriteThunderLink("http://example.test/a.torrent"), "http://example.test/a.torrent"},
        {WriteThunderLink("HTTPS://example.test/a.torrent"), "HTTPS://example.test/a.torrent"},
        {WriteThunderLink("MAGNET:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"),
         "MAGNET:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567"},
        // Bytes above 0x7F travel as %XX in upper case (the name 中文 in GBK, then in UTF-8); an
        // escape, a blank and a "+" already in the link stay as they are.
        {WriteThunderLink("magnet:?xt=urn:btih:01&dn=\xD6\xD0\xCE\xC4"), "magnet:?xt=urn:btih:01&dn=%D6%D0%CE%C4"},
        {WriteThunderLink("magnet:?xt=urn:btih:01&dn=\xE4\xB8\xAD\xE6\x96\x87"),
         "magnet:?xt=urn:btih:01&dn=%E4%B8%AD%E6%96%87"},
        {WriteThunderLink("magnet:?xt=urn:btih:01&dn=a%20b c+d"), "magnet:?xt=urn:btih:01&dn=a%20b c+d"},
        // The edges of that range: "~" (7E) stays, 80 and FF are escaped.
        {WriteThunderLink("magnet:?xt=urn:btih:01&dn=~\x80\xFF"), "magnet:?xt=urn:btih:01&dn=~%80%FF"},
    };
    for (auto const& [input, link] : cases) {
        UnwrappedThunderLink const unwrapped = UnwrapThunderLink(input);
        EXPECT_EQ(unwrapped.fault, None) << input;
        EXPECT_EQ(unwrapped.link, link) << input;
    }
}

TEST(ThunderLink, RefusesAnythingElse)
{
    std::string const magnet = Unpadded(Magnet);
    // "AAmagnetZZ", whose base64 ends in two padding characters: the text the bad forms spoil.
    std::string const word = WriteBase64("AAmagnetZZ");
    ASSERT_EQ(word.size(), 16u);
    ASSERT_EQ(word.substr(14), "==");
    struct Case {
        std::string input;
        ThunderLinkFault fault;
    };
    Case const cases[] = {
        // No "thunder://" at the start.
        {"", NotThunder},
        {"thunder:" + magnet, NotThunder},
        {"thunder:/" + magnet, NotThunder},
        {" " + Thunder(magnet), NotThunder},
        {"thundr://" + magnet, NotThunder},
        {std::string(Magnet), NotThunder},
        // No base64 text after it: a character outside both alphabets, a bad escape, "=" inside,
        // too much or too little padding, a length no encoding has.
        {Thunder(magnet) + "*", BadBase64},
        {Thunder(word.substr(0, 4) + " " + word.substr(4)), BadBase64},
        {Thunder(magnet) + "%3", BadBase64},
        {Thunder(magnet) + "%G1", BadBase64},
        {Thunder(word.substr(0, 4) + "=" + word.substr(4)), BadBase64},
        {Thunder(word + "="), BadBase64},
        {Thunder(word.substr(0, 15)), BadBase64},
        {Thunder(word.substr(0, 13)), BadBase64},
        {Thunder(word + "//"), BadBase64},
        {Thunder(word.substr(0, 14) + "%253D%253D"), BadBase64}, // escaped twice: decoded once only
        // No "AA" at the start or "ZZ" at the end; nothing at all; too short for both.
        {Thunder(WriteBase64(std::string(Magnet) + "ZZ")), NoWrapper},
        {Thunder(WriteBase64("AA" + std::string(Magnet))), NoWrapper},
        {Thunder(WriteBase64("aa" + std::string(Magnet) + "zz")), NoWrapper},
        {"thunder://", NoWrapper},
        {"thunder:///", NoWrapper},
        {Thunder(WriteBase64("AAZ")), NoWrapper},
        {WriteThunderLink(""), EmptyLink},
        // A Thunder link inside, in any case: opening it would start the handler again.
        {WriteThunderLink(WriteThunderLink("http://a.test/")), ThunderInside},
        {WriteThunderLink("ThUnDeR:x"), ThunderInside},
        // A scheme the link actions do not open, an option, no scheme at all.
        {WriteThunderLink("file:///etc/passwd"), SchemeNotAllowed},
        {WriteThunderLink("--help"), SchemeNotAllowed},
        {WriteThunderLink("-magnet:?xt=urn:btih:0123"), SchemeNotAllowed},
        {WriteThunderLink("javascript:alert(1)"), SchemeNotAllowed},
        {WriteThunderLink("magnet"), SchemeNotAllowed},             // "magnet" without its colon
        {WriteThunderLink("AAhttp://a.test/ZZ"), SchemeNotAllowed}, // only one wrapper comes off
        // A control character anywhere in the link: line feed, DEL, NUL, tab.
        {WriteThunderLink("magnet:?xt=urn:btih:01\n23"), ControlCharacter},
        {WriteThunderLink("magnet:?xt=urn:btih:01\x7F"
                          "23"),
         ControlCharacter},
        {WriteThunderLink(std::string_view("magnet:?xt=urn:btih:01\0"
                                           "23",
                                           25)),
         ControlCharacter},
        {WriteThunderLink("magnet:?xt=urn:btih:01\t23"), ControlCharacter},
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
        {'\x00', ControlCharacter, ""},           {'\x1F', ControlCharacter, ""},
        {' ', None, "magnet:?xt=urn:btih:01 23"}, {'~', None, "magnet:?xt=urn:btih:01~23"},
        {'\x7F', ControlCharacter, ""},           {'\x80', None, "magnet:?xt=urn:btih:01%8023"},
    };
    for (auto const& [byte, fault, link] : cases) {
        UnwrappedThunderLink const unwrapped =
            UnwrapThunderLink(WrappedInThunder("magnet:?xt=urn:btih:01" + std::string(1, byte) + "23"));
        EXPECT_EQ(unwrapped.fault, fault) << static_cast<int>(static_cast<unsigned char>(byte));
        EXPECT_EQ(unwrapped.link, link) << static_cast<int>(static_cast<unsigned char>(byte));
    }
}
