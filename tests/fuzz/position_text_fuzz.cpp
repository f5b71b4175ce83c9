// The position search and the Text and ByteBuffer conversions. Input: a flags byte (bit 0: fold
// case), the start as two bytes (a signed 16-bit number, low byte first), then the subject and
// the needle, each a field; the whole input, zero bytes and all, also feeds the conversions.
//
// Checked on every input: the position found lies at or after the start, inside the subject, at
// bytes that equal the needle, and no earlier place of the search's walk (one byte, or two from a
// byte of 0x80 and above) holds the needle; -1 only when no place of the walk does; an empty
// needle gives 1 while a byte remains from the start. A Text is the
// bytes before the first zero byte, compares as unsigned bytes, and comes back unchanged through
// a ByteBuffer; a number comes back from its decimal text.
#include "fuzz_input.h"
#include "require.h"

#include "common/ascii_case.h"
#include "common/byte_buffer.h"
#include "common/text.h"
#include "regex/position_search.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

bool AgreesAt(std::string_view subject, std::size_t at, std::string_view needle, bool foldCase)
{
    if (subject.size() - at < needle.size()) {
        return false;
    }
    std::string_view const here = subject.substr(at, needle.size());
    return foldCase ? EqualsIgnoringAsciiCase(here, needle) : here == needle;
}

void CheckPositionSearch(Text const& subject, Text const& needle, std::int64_t start, bool foldCase)
{
    std::int32_t const found = PositionSearch(subject, needle, start, foldCase);
    std::size_t const from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
    if (needle.Empty()) {
        Require(found == (from < subject.Size() ? 1 : -1));
        return;
    }
    // The walk from the start: each place where the needle may begin, in order.
    std::int32_t expected = -1;
    for (std::size_t at = from; at < subject.Size();
         at += static_cast<unsigned char>(subject.Bytes()[at]) >= 0x80 ? 2 : 1) {
        if (AgreesAt(subject.Bytes(), at, needle.Bytes(), foldCase)) {
            expected = static_cast<std::int32_t>(at + 1);
            break;
        }
    }
    Require(found == expected);
    if (found != -1) {
        Require(static_cast<std::size_t>(found) > from && static_cast<std::size_t>(found) <= subject.Size());
    }
}

void CheckConversions(std::string_view bytes)
{
    Text const text(bytes);
    std::string_view const beforeZero = bytes.substr(0, bytes.find('\0'));
    Require(text.Bytes() == beforeZero && text.Size() == beforeZero.size());
    Require(std::strlen(text.CStr()) == text.Size());
    Require(text.At(0) == 0 && text.At(text.Size() + 1) == 0);
    if (!text.Empty()) {
        Require(text.At(1) == static_cast<unsigned char>(bytes[0]));
    }

    ByteBuffer const buffer{std::string(bytes)};
    Require(buffer.Size() == bytes.size() && buffer.ToText() == text);
    Require(ByteBuffer::FromText(text).ToText() == text && ByteBuffer::FromText(text).Bytes() == text.Bytes());

    // Comparison: byte by byte, unsigned, a prefix first.
    std::size_t const half = bytes.size() / 2;
    Text const a(bytes.substr(0, half));
    Text const b(bytes.substr(half));
    int const bytewise = std::memcmp(a.Bytes().data(), b.Bytes().data(), std::min(a.Size(), b.Size()));
    auto const expected = bytewise != 0 ? bytewise <=> 0 : a.Size() <=> b.Size();
    Require((a <=> b) == expected && (a == b) == (expected == 0));
    Require((a + b).Size() == a.Size() + b.Size() && (a + b).Bytes().substr(0, a.Size()) == a.Bytes());

    std::int64_t number = 0;
    std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof number));
    Text const decimal = Text::Number(number);
    std::int64_t back = 0;
    auto const [end, error] = std::from_chars(decimal.Bytes().data(), decimal.Bytes().data() + decimal.Size(), back);
    Require(error == std::errc() && end == decimal.Bytes().data() + decimal.Size() && back == number);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    CheckConversions(std::string_view(reinterpret_cast<char const*>(data), size));

    FuzzInput input(data, size);
    bool const foldCase = (input.Byte() & 1) != 0;
    std::uint8_t const low = input.Byte();
    auto const start = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | input.Byte() << 8));
    Text const subject(input.Field());
    Text const needle(input.Field());
    CheckPositionSearch(subject, needle, start, foldCase);
    return 0;
}
