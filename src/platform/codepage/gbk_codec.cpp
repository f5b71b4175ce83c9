#include "gbk_codec.h"

#include "ascii_run.h"
#include "gbk_table.h"
#include "utf16_units.h"

#include <memory>

namespace platform::codepage {

std::u16string DecodeGbk(std::string_view bytes)
{
    GbkTable const& table = GbkTable::Get();
    // Never more units than bytes; written in place and cut to size at the end.
    std::u16string out(bytes.size(), u'\0');
    char16_t* to = out.data();
    std::size_t const n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t const ascii = AsciiRunLength(bytes.substr(i));
        to = WidenAscii(bytes.data() + i, ascii, to);
        i += ascii;
        if (i == n) {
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
    out.resize(static_cast<std::size_t>(to - out.data()));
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
