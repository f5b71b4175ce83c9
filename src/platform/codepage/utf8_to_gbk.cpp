#include "utf8_to_gbk.h"

#include "ascii_run.h"
#include "gbk_table.h"
#include "utf8_decoder.h"

#include <cstring>

namespace platform::codepage {
namespace {

// The 936 bytes of one decoded character at `to`; where they end. A character beyond the BMP is
// a surrogate pair in UTF-16: one character the table lacks.
char* PutCharacter(GbkTable const& table, char32_t codePoint, char* to) noexcept
{
    return GbkTable::PutCode(codePoint > 0xFFFF ? std::uint16_t{'?'} : table.Code(static_cast<char16_t>(codePoint)),
                             to);
}

} // namespace

std::size_t Utf8ToGbkWriter::Convert(std::string_view bytes)
{
    GbkTable const& table = GbkTable::Get();
    // A UTF-8 sequence never gives more 936 bytes than it has: ASCII stays, two to four bytes
    // give two bytes or one "?", a subpart one "?". So the output is sized once and cut after.
    std::size_t const start = out_.size();
    out_.resize(start + bytes.size());
    char* to = out_.data() + start;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t const ascii = AsciiRunLength(bytes.substr(i));
        std::memcpy(to, bytes.data() + i, ascii);
        to += ascii;
        i += ascii;
        if (i == bytes.size()) {
            break;
        }
        Utf8Step const step = DecodeUtf8Step(bytes.substr(i));
        if (step.cutShort) {
            break;
        }
        to = PutCharacter(table, step.codePoint, to);
        i += step.length;
    }
    out_.resize(static_cast<std::size_t>(to - out_.data()));
    return i;
}

void Utf8ToGbkWriter::DrainPending(bool atEnd)
{
    while (pendingSize_ > 0) {
        Utf8Step const step = DecodeUtf8Step(std::string_view(pending_, pendingSize_));
        if (step.cutShort && !atEnd) {
            return;
        }
        // Cut short at the very end, the bytes are one ill-formed subpart (U+FFFD).
        char bytes[2];
        out_.append(bytes, PutCharacter(GbkTable::Get(), step.codePoint, bytes));
        pendingSize_ -= step.length;
        std::memmove(pending_, pending_ + step.length, pendingSize_);
    }
}

void Utf8ToGbkWriter::Write(std::string_view utf8)
{
    // A sequence the last piece cut short takes this piece's bytes one at a time until it is
    // complete or found ill-formed.
    while (pendingSize_ > 0 && !utf8.empty()) {
        pending_[pendingSize_++] = utf8.front();
        utf8.remove_prefix(1);
        DrainPending(false);
    }
    std::size_t const used = Convert(utf8);
    // What is left is a cut-short sequence: at most three bytes.
    std::memcpy(pending_ + pendingSize_, utf8.data() + used, utf8.size() - used);
    pendingSize_ += utf8.size() - used;
}

void Utf8ToGbkWriter::Finish()
{
    DrainPending(true);
}

} // namespace platform::codepage
