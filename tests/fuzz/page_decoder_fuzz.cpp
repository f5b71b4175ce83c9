// PageDecoder and the code-page conversions under it. Input: the page's bytes.
//
// Checked on every input:
// - percent-decoding agrees with a reference of the program's rule;
// - UTF-8 decoding agrees with a reference decoder that gives one U+FFFD per maximal ill-formed
//   subpart, and well-formed UTF-8 comes back byte for byte;
// - UTF-8 to code page 936 writes, for every character, what that character alone becomes: its
//   own one or two bytes, or one "?" when 936 cannot represent it;
// - 936 decoded, encoded again and decoded once more gives the same characters.
#include "fuzz_input.h"
#include "require.h"

#include "common/text.h"
#include "platform/codepage/codepage.h"
#include "search/page_decoder.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace codepage = platform::codepage;

namespace {

// The rule of the page decoder: "%" and the two bytes after it (as far as the page goes) make
// one byte; a hexadecimal digit counts its value, a missing one 0, any other byte -2; the byte is
// that value taken modulo 256, and a zero byte is left out.
std::string ReferencePercentDecode(std::string_view page)
{
    auto digit = [&](std::size_t at) -> int {
        if (at >= page.size()) {
            return 0;
        }
        std::string_view const digits = "0123456789abcdef";
        char const lower = page[at] >= 'A' && page[at] <= 'F' ? static_cast<char>(page[at] - 'A' + 'a') : page[at];
        std::size_t const found = digits.find(lower);
        return found == std::string_view::npos ? -2 : static_cast<int>(found);
    };
    std::string out;
    for (std::size_t at = 0; at < page.size();) {
        if (page[at] == '%') {
            int value = digit(at + 1) * 16 + digit(at + 2);
            while (value < 0) {
                value += 256;
            }
            if (value % 256 != 0) {
                out.push_back(static_cast<char>(value % 256));
            }
            at += 3;
        } else {
            out.push_back(page[at++]);
        }
    }
    return out;
}

void AppendCodePoint(std::u16string& out, char32_t c)
{
    if (c > 0xFFFF) {
        out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

// UTF-8 by the well-formed byte sequences of the Unicode standard (its table 3-7); each maximal
// subpart of an ill-formed sequence becomes one U+FFFD. `wellFormed` tells whether none was.
std::u16string ReferenceUtf8(std::string_view bytes, bool& wellFormed)
{
    struct Lead {
        int trail;               // bytes after the lead
        unsigned char low, high; // the range of the first of them
    };
    auto lead = [](unsigned char b) -> Lead {
        if (b >= 0xC2 && b <= 0xDF) {
            return {1, 0x80, 0xBF};
        }
        if (b == 0xE0) {
            return {2, 0xA0, 0xBF};
        }
        if (b == 0xED) {
            return {2, 0x80, 0x9F};
        }
        if (b >= 0xE1 && b <= 0xEF) {
            return {2, 0x80, 0xBF};
        }
        if (b == 0xF0) {
            return {3, 0x90, 0xBF};
        }
        if (b >= 0xF1 && b <= 0xF3) {
            return {3, 0x80, 0xBF};
        }
        if (b == 0xF4) {
            return {3, 0x80, 0x8F};
        }
        return {-1, 0, 0};
    };
    std::u16string out;
    wellFormed = true;
    std::size_t at = 0;
    while (at < bytes.size()) {
        auto const b = static_cast<unsigned char>(bytes[at]);
        if (b < 0x80) {
            out.push_back(b);
            ++at;
            continue;
        }
        Lead const l = lead(b);
        std::size_t next = at + 1;
        bool complete = l.trail > 0;
        char32_t c = complete ? b & (0x3F >> l.trail) : 0;
        for (int k = 0; complete && k < l.trail; ++k) {
            unsigned char const low = k == 0 ? l.low : 0x80;
            unsigned char const high = k == 0 ? l.high : 0xBF;
            if (next < bytes.size() && static_cast<unsigned char>(bytes[next]) >= low &&
                static_cast<unsigned char>(bytes[next]) <= high) {
                c = (c << 6) | (static_cast<unsigned char>(bytes[next]) & 0x3F);
                ++next;
            } else {
                complete = false;
            }
        }
        if (complete) {
            AppendCodePoint(out, c);
        } else {
            out.push_back(u'\uFFFD');
            wellFormed = false;
        }
        at = next;
    }
    return out;
}

// What one character alone becomes in 936; the conversion is deterministic, so kept.
std::string const& GbkOfOne(std::u16string_view character)
{
    static std::unordered_map<std::u16string, std::string> known;
    std::u16string const key(character);
    auto it = known.find(key);
    if (it == known.end()) {
        it = known.emplace(key, codepage::Utf16ToMultiByte(character, codepage::Gbk)).first;
    }
    return it->second;
}

// The buffer's UTF-16 code units, which it holds in the machine's own byte order.
std::u16string Units(ByteBuffer const& buffer)
{
    std::u16string units(buffer.Size() / sizeof(char16_t), u'\0');
    std::memcpy(units.data(), buffer.Data(), units.size() * sizeof(char16_t));
    return units;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzInput input(data, size);
    Text const page(input.Field());

    Text const decoded = PageDecoder(page, false);
    Require(decoded.Bytes() == ReferencePercentDecode(page.Bytes()));

    bool wellFormed = false;
    std::u16string const units = codepage::MultiByteToUtf16(decoded.Bytes(), codepage::Utf8);
    Require(units == ReferenceUtf8(decoded.Bytes(), wellFormed));
    if (wellFormed) {
        Require(codepage::Utf16ToMultiByte(units, codepage::Utf8) == decoded.Bytes());
    }

    Text const gbk = PageDecoder(page, true);
    Require(gbk == Utf8ToGbk(decoded));
    std::string expected;
    for (std::size_t at = 0; at < units.size();) {
        std::size_t const length = units[at] >= 0xD800 && units[at] <= 0xDBFF && at + 1 < units.size() ? 2 : 1;
        std::string const& one = GbkOfOne(std::u16string_view(units).substr(at, length));
        Require(!one.empty() && one.size() <= 2);
        expected += one;
        at += length;
    }
    Require(gbk.Bytes() == expected);

    // The raw bytes as 936, through the page decoder's buffer interface.
    ByteBuffer const wide = MultiByteToUtf16(page, codepage::Gbk);
    Require(wide.Size() % 2 == 0 && Units(wide).back() == u'\0');
    Text const again = Utf16ToMultiByte(wide, codepage::Gbk);
    Require(MultiByteToUtf16(again, codepage::Gbk) == wide);
    return 0;
}
