#include "gbk_codec.h"

#include "ascii_run.h"
#include "gbk_table.h"
#include "utf16_units.h"

#include <algorithm>
#include <memory>

namespace platform::codepage {

std::u16string DecodeGbk(std::string_view bytes)
{
    GbkTable const& table = GbkTable::Get();
    // Never more units than bytes. The units are gathered in a block on the stack and appended
    // a block at a time, so the text's memory is written once, not first cleared and then
    // written (a page's UTF-16 form runs to megabytes).
    std::u16string out;
    out.reserve(bytes.size());
    constexpr std::size_t BlockUnits = 2048;
    char16_t block[BlockUnits];
    std::size_t const n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // A block takes as many bytes as it has room for units.
        std::size_t const end = std::min(n, i + BlockUnits);
        char16_t* to = block;
        while (i < end) {
            std::size_t const ascii = AsciiRunLength(bytes.substr(i, end - i));
            to = WidenAscii(bytes.data() + i, ascii, to);
            i += ascii;
            if (i == end) {
                break;
            }
            auto const lead = static_cast<unsigned char>(bytes[i]);
            if (GbkTable::IsLead(lead) && i + 1 < n && GbkTable::IsTrail(static_cast<unsigned char>(bytes[i + 1]))) {
                *to++ = table.Pair(lead, static_cast<unsigned char>(bytes[i + 1]));
                i += 2;
            } else {
                *to++ = table.Single(lead);
                ++i;
            }
        }
        out.append(block, static_cast<std::size_t>(to - block));
    }
    return out;
}

void AppendGbk(std::string& out, std::u16string_view units)
{
    GbkTable const& table = GbkTable::Get();
    std::size_t const start = out.size();
    // At most two bytes a unit; cut to size at the end.
    out.resize(start + 2 * units.size());
    char* to = out.data() + start;
    std::size_t const n = units.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t const ascii = AsciiRunLength(units.substr(i));
        to = NarrowAscii(units.data() + i, ascii, to);
        i += ascii;
        if (i == n) {
            break;
        }
        char16_t const unit = units[i];
        // A surrogate pair is one character, which the table cannot have.
        bool const pair = IsHighSurrogate(unit) && i + 1 < n && IsLowSurrogate(units[i + 1]);
        to = GbkTable::PutCode(table.Code(unit), to);
        i += pair ? 2 : 1;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

} // namespace platform::codepage
