// The reading of Thunder links. Input: a flags byte, then a field. Bit 0 clear: the field is
// read as a Thunder link as it is. Bit 0 set: the field is the link inside, wrapped here as pages
// wrap it ("AA" + field + "ZZ" in base64), in the URL-safe alphabet when bit 1 is set, without
// padding when bit 2 is set, with a "/" after it when bit 3 is set, with "=" escaped as %3D when
// bit 4 is set, the scheme in capitals when bit 5 is set.
//
// Checked on every input: a refused link comes with no link; a link let through is printable
// ASCII and of a scheme the link actions open other than Thunder. A link wrapped here is let
// through exactly when it is not empty, holds no control character and is such a link, and then
// it is the field with each byte above 0x7F written as %XX.
#include "fuzz_input.h"
#include "require.h"

#include "links/download_link.h"
#include "links/thunder_link.h"
#include "support/base64_writer.h"

#include <string>

namespace {

std::string Wrapped(std::string_view inside, std::uint8_t flags)
{
    std::string encoded = (flags & 32) != 0 ? "THUNDER://" : "thunder://";
    std::string_view const padding = (flags & 4) != 0 ? "" : (flags & 16) != 0 ? "%3D" : "=";
    encoded += testsupport::WriteBase64(
        "AA" + std::string(inside) + "ZZ",
        (flags & 2) != 0 ? testsupport::Base64Alphabet::UrlSafe : testsupport::Base64Alphabet::Standard, padding);
    if ((flags & 8) != 0) {
        encoded.push_back('/');
    }
    return encoded;
}

bool Printable(std::string_view link)
{
    for (char const c : link) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::uint8_t const flags = input.Byte();
    std::string_view const field = input.Field();
    bool const wrapHere = (flags & 1) != 0;

    UnwrappedThunderLink const unwrapped = UnwrapThunderLink(wrapHere ? Wrapped(field, flags) : std::string(field));
    if (unwrapped.fault != ThunderLinkFault::None) {
        Require(unwrapped.link.empty());
    } else {
        Require(Printable(unwrapped.link));
        Require(IsDownloadLink(unwrapped.link) && !IsThunderLink(unwrapped.link));
    }
    if (!wrapHere) {
        return 0;
    }

    bool control = false;
    std::string expected;
    for (char const c : field) {
        auto const byte = static_cast<unsigned char>(c);
        control = control || byte < 0x20 || byte == 0x7F;
        if (byte > 0x7F) {
            constexpr char hex[] = "0123456789ABCDEF";
            expected += {'%', hex[byte >> 4], hex[byte & 15]};
        } else {
            expected.push_back(c);
        }
    }
    bool const opens = !field.empty() && !control && IsDownloadLink(field) && !IsThunderLink(field);
    Require((unwrapped.fault == ThunderLinkFault::None) == opens);
    if (opens) {
        Require(unwrapped.link == expected);
    }
    return 0;
}
