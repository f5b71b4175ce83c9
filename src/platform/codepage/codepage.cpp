/*
 * Sends each conversion to the UTF-8 or GBK codec according to the code page number. An unknown
 * code page gives an empty result or appends nothing.
 */
#include "codepage.h"

#include "gbk_codec.h"
#include "utf8_decoder.h"

namespace platform::codepage {

std::u16string MultiByteToUtf16(std::string_view bytes, int codePage)
{
    switch (codePage) {
    case Utf8: return DecodeUtf8(bytes);
    case Gbk: return DecodeGbk(bytes);
    default: return {};
    }
}

std::string Utf16ToMultiByte(std::u16string_view units, int codePage)
{
    std::string out;
    AppendMultiByte(out, units, codePage);
    return out;
}

void AppendMultiByte(std::string& out, std::u16string_view units, int codePage)
{
    switch (codePage) {
    case Utf8: out += EncodeUtf8(units); break;
    case Gbk: AppendGbk(out, units); break;
    default: break;
    }
}

std::string GbkToUtf8(std::string_view bytes)
{
    // Goes through UTF-16 in two passes, so GBK bytes the table lacks arrive in UTF-8 as "?".
    return Utf16ToMultiByte(MultiByteToUtf16(bytes, Gbk), Utf8);
}

} // namespace platform::codepage
