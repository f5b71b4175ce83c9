#include "search/page_decoder.h"

#include "platform/codepage/codepage.h"
#include "platform/codepage/utf8_to_gbk.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <string>
#include <string_view>

namespace {

// The value of one digit of a percent escape: a hexadecimal digit in either case gives 0..15, a
// position past the end of the page gives 0, any other byte gives -2. An escape with a bad digit
// therefore still yields a byte, which the result pages rely on as little as on anything else.
constexpr std::array<std::int8_t, 256> DigitValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int byte = 0; byte < 256; ++byte) {
        values[static_cast<std::size_t>(byte)] = static_cast<std::int8_t>(byte >= '0' && byte <= '9'   ? byte - '0'
                                                                          : byte >= 'A' && byte <= 'F' ? byte - 'A' + 10
                                                                          : byte >= 'a' && byte <= 'f' ? byte - 'a' + 10
                                                                                                       : -2);
    }
    return values;
}();

int DigitValue(std::string_view bytes, std::size_t index)
{
    return index < bytes.size() ? DigitValues[static_cast<unsigned char>(bytes[index])] : 0;
}

// Percent-decodes `bytes` and hands the result to `sink` in pieces: runs without a "%" go as
// they stand, runs of escapes as the bytes they stand for.
template <typename Sink>
void PercentDecode(std::string_view bytes, Sink&& sink)
{
    char decoded[1024];
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t const percent = std::min(bytes.find('%', i), bytes.size());
        if (percent > i) {
            sink(bytes.substr(i, percent - i));
            i = percent;
        }
        std::size_t count = 0;
        while (i < bytes.size() && bytes[i] == '%' && count < sizeof decoded) {
            // A "%" always consumes the two bytes after it, whatever they are.
            int const value = 16 * DigitValue(bytes, i + 1) + DigitValue(bytes, i + 2);
            int const byte = ((value % 256) + 256) % 256;
            if (byte != 0) {
                decoded[count++] = static_cast<char>(byte);
            }
            i += 3;
        }
        if (count > 0) {
            sink(std::string_view(decoded, count));
        }
    }
}

// UTF-16 code units travel in a ByteBuffer in the machine's own byte order.
ByteBuffer UnitsToBuffer(std::u16string_view units)
{
    ByteBuffer buffer;
    buffer.Append(units.data(), units.size() * sizeof(char16_t));
    return buffer;
}

std::u16string BufferToUnits(ByteBuffer const& buffer)
{
    std::u16string units(buffer.Size() / sizeof(char16_t), u'\0');
    std::char_traits<char>::copy(reinterpret_cast<char*>(units.data()), buffer.Data(), units.size() * sizeof(char16_t));
    return units.substr(0, units.find(u'\0'));
}

bool IsKnownCodePage(std::int32_t codePage)
{
    return codePage == platform::codepage::Utf8 || codePage == platform::codepage::Gbk;
}

} // namespace

Text PageDecoder(Text const& text, bool convert)
{
    // Neither step ever lengthens the text.
    std::string out;
    out.reserve(text.Size());
    if (convert) {
        // Straight from the escapes to 936, in one pass: the same bytes as Utf8ToGbk of the
        // decoded text, without the decoded text or its UTF-16 form in between.
        platform::codepage::Utf8ToGbkWriter writer(out);
        // The pieces are gathered into a block before they are converted: a page's pieces are
        // mostly short, and converting a block at a time costs the writer's set-up once a block.
        constexpr std::size_t BlockSize = 32 * 1024;
        std::string block;
        block.reserve(BlockSize);
        PercentDecode(text.Bytes(), [&](std::string_view piece) {
            if (block.size() + piece.size() > BlockSize) {
                writer.Write(block);
                block.clear();
            }
            if (piece.size() >= BlockSize) {
                writer.Write(piece);
            } else {
                block += piece;
            }
        });
        writer.Write(block);
        writer.Finish();
    } else {
        PercentDecode(text.Bytes(), [&out](std::string_view piece) { out += piece; });
    }
    return Text(std::move(out));
}

Text Utf8ToGbk(Text const& text)
{
    // MultiByteToUtf16 and then Utf16ToMultiByte to 936, in one pass.
    std::string out;
    out.reserve(text.Size());
    platform::codepage::Utf8ToGbkWriter writer(out);
    writer.Write(text.Bytes());
    writer.Finish();
    return Text(std::move(out));
}

ByteBuffer MultiByteToUtf16(Text const& text, std::optional<std::int32_t> codePage)
{
    std::int32_t const page = codePage.value_or(platform::codepage::Utf8);
    if (!IsKnownCodePage(page)) {
        return {};
    }
    std::u16string units = platform::codepage::MultiByteToUtf16(text.Bytes(), page);
    units += u'\0';
    return UnitsToBuffer(units);
}

Text Utf16ToMultiByte(ByteBuffer const& utf16, std::optional<std::int32_t> codePage)
{
    std::int32_t const page = codePage.value_or(platform::codepage::Ansi);
    if (!IsKnownCodePage(page)) {
        return {};
    }
    return Text(platform::codepage::Utf16ToMultiByte(BufferToUnits(utf16), page));
}
