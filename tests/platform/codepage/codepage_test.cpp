#include "platform/codepage/codepage.h"
#include "platform/codepage/utf8_to_gbk.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::codepage;
using namespace std::string_literals;

TEST(Utf8Decoding, EveryMaximalIllFormedSubpartBecomesOneReplacementCharacter)
{
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    Case const cases[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xE4\xB8\xAD", u"\u4E2D"},
        {"100\xDE"
         "b>",
         u"100\uFFFD"
         "b>"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xE4\xB8x", u"\uFFFDx"},               // truncated three-byte sequence: one subpart
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"}, // overlong: E0 then two stray continuations
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xF0\x9F\x98", u"\uFFFD"}, // cut at the end
        {"a\x80"
         "b\xFF",
         u"a\uFFFDb\uFFFD"},
    };
    for (auto const& [utf8, utf16] : cases) {
        EXPECT_EQ(MultiByteToUtf16(utf8, Utf8), utf16) << utf8;
    }
}

TEST(GbkEncoding, UnrepresentableCharactersBecomeOneQuestionMarkEach)
{
    struct Case {
        std::u16string utf16;
        std::string gbk;
    };
    Case const cases[] = {
        {u"", ""},
        {u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
        {u"magnet:?xt=\u4E2Dabcd\u4E2Dabc", "magnet:?xt=\xD6\xD0"
                                            "abcd\xD6\xD0"
                                            "abc"}, // ASCII runs between
        {u"\u20AC", "\x80"},
        {u"\uFF1A", "\xA3\xBA"},
        {u"a\U0001F600b", "a?b"},                              // a surrogate pair is one character
        {std::u16string{u'a', char16_t(0xD800), u'b'}, "a?b"}, // a lone surrogate
        {u"\uFFFD", "?"},
        {u"x\u0E01y", "x?y"}, // Thai: not in GBK
        {u"\u0080", "?"},     // a C1 control: 0x80 is the euro sign
    };
    for (auto const& [utf16, gbk] : cases) {
        EXPECT_EQ(Utf16ToMultiByte(utf16, Gbk), gbk);
    }
}

// Code page 936 as the system's table has it: the user-defined areas, and the codes the standard
// leaves empty, are private-use characters and the byte FF is U+F8F5, both ways, so such text
// survives a round trip.
TEST(Gbk936, TheSystemTableBothWays)
{
    struct Case {
        std::string gbk;
        std::u16string utf16;
    };
    Case const cases[] = {
        {"\xD6\xD0"
         "a",
         u"\u4E2Da"},
        {"\x80", u"\u20AC"},
        {"\xA1\xA4", u"\u00B7"},
        {"\xAA\xA1", u"\uE000"}, // first of the user-defined area AAA1..AFFE
        {"\xFE\xFE", u"\uE4C5"}, // last of F8A1..FEFE
        {"\xA1\x40", u"\uE4C6"}, // first of A140..A7A0
        {"\xA7\xA0", u"\uE765"}, // the last of the user-defined areas
        {"\xA2\xAB", u"\uE766"}, // codes the standard leaves empty are private-use characters too
        {"\xFE\xA0", u"\uE864"},
        {"a\xFF"
         "b",
         u"a\uF8F5b"},
    };
    for (auto const& [gbk, utf16] : cases) {
        EXPECT_EQ(MultiByteToUtf16(gbk, Gbk), utf16) << gbk;
        EXPECT_EQ(Utf16ToMultiByte(utf16, Gbk), gbk) << gbk;
    }
}

TEST(GbkDecoding, ALeadByteWithoutItsTrailByteIsOneQuestionMark)
{
    EXPECT_EQ(MultiByteToUtf16("a\xD6", Gbk), u"a?");                // at the very end
    EXPECT_EQ(MultiByteToUtf16("\x81 x\x81\x7F", Gbk), u"? x?\x7F"); // before a byte no trail can be
}

// Long texts are decoded a block at a time: a character is decoded alike wherever it falls,
// a pair across a block's end included.
TEST(GbkDecoding, LongTextsAlikeWhereverACharacterFalls)
{
    for (std::size_t before = 2030; before <= 2060; ++before) {
        std::string const gbk = std::string(before, 'a') +
                                "\xD6\xD0"
                                "b\x81\x7F" +
                                std::string(3000, 'c') + "\xD6";
        std::u16string const expected =
            std::u16string(before, u'a') + u"\u4E2Db?\x7F" + std::u16string(3000, u'c') + u"?";
        EXPECT_EQ(MultiByteToUtf16(gbk, Gbk), expected) << before;
    }
}

TEST(Codepages, UnknownCodePagesGiveNothingAndUtf8EncodesBack)
{
    EXPECT_EQ(MultiByteToUtf16("abc", 1252), u"");
    EXPECT_EQ(Utf16ToMultiByte(u"abc", 1252), "");
    EXPECT_EQ(Utf16ToMultiByte(std::u16string(u"\u4E2D\U0001F600") + char16_t(0xD800), Utf8),
              "\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

// The page decoder's one-pass conversion must give the bytes of the two conversions it stands
// for, wherever the input is cut into pieces.
TEST(Utf8ToGbkWriter, SameBytesAsTheTwoConversionsWhereverThePiecesEnd)
{
    std::string const inputs[] = {
        "abc \xE4\xB8\xAD\xE6\x96\x87 x",
        "100\xDE"
        "b> \xE4\xB8x \xF0\x9F\x98\x80 \xED\xA0\x80 \xC0\xAF",
        "\xEE\x80\x80\xEF\xA3\xB5\xE2\x82\xAC", // U+E000, U+F8F5, the euro sign
        // Three-byte sequences at the edges of the ranges their leads allow, and cut short
        "\xE0\xA0\x80\xE0\x9F\xBF\xED\x9F\xBF\xEC\xBF\xBF\xE1\x80\x80\xEF\xBF\xBD\xE4\xB8\xC0\xE4\xC0\x80",
        "tail cut \xF0\x9F\x98",
        "\xE4",
    };
    for (std::string const& input : inputs) {
        std::string const expected = Utf16ToMultiByte(MultiByteToUtf16(input, Utf8), Gbk);
        for (std::size_t cut = 0; cut <= input.size(); ++cut) {
            std::string out;
            Utf8ToGbkWriter writer(out);
            writer.Write(std::string_view(input).substr(0, cut));
            writer.Write(std::string_view(input).substr(cut));
            writer.Finish();
            EXPECT_EQ(out, expected) << input << " cut at " << cut;
        }
        std::string out;
        Utf8ToGbkWriter writer(out);
        for (char const byte : input) {
            writer.Write(std::string_view(&byte, 1));
        }
        writer.Finish();
        EXPECT_EQ(out, expected) << input << " a byte at a time";
    }
}
