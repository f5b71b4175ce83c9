#include "thunder_link.h"

#include "base64_text.h"
#include "common/ascii_case.h"
#include "common/percent_encode.h"
#include "download_link.h"

#include <optional>

namespace {

constexpr std::string_view Prefix = "thunder://";
constexpr std::string_view Opening = "AA";
constexpr std::string_view Closing = "ZZ";

std::optional<int> HexValue(char c) noexcept
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
}

// Every "%" with two hex digits after it becomes the byte they write, once; any other "%" stays,
// for the base64 reading to refuse.
//
// Not the page decoder's percent-decoding (search/page_decoder): that one takes the two bytes after
// every "%" whatever they are, as result pages need, and works on Text, which ends at a zero byte.
// A Thunder link comes from a page no one vouches for: a broken escape must make it refused, not
// turn into a byte nobody wrote. And links/ sits below search/, the only layer the Thunder handler
// links.
std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::optional<int> const high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : std::nullopt;
        std::optional<int> const low = high ? HexValue(text[i + 2]) : std::nullopt;
        if (low) {
            decoded.push_back(static_cast<char>(*high * 16 + *low));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

bool HoldsControlCharacter(std::string_view link) noexcept
{
    for (char const c : link) {
        auto const byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

UnwrappedThunderLink Refused(ThunderLinkFault fault)
{
    return {fault, {}};
}

} // namespace

UnwrappedThunderLink UnwrapThunderLink(std::string_view thunderLink)
{
    if (!StartsWithIgnoringAsciiCase(thunderLink, Prefix)) {
        return Refused(ThunderLinkFault::NotThunder);
    }
    std::string_view encoded = thunderLink.substr(Prefix.size());
    // Pages write the link as a URL with an empty path at the end. A base64 text of "…ZZ" never
    // ends in "/", so dropping one cannot shorten a link.
    if (encoded.ends_with('/')) {
        encoded.remove_suffix(1);
    }
    std::optional<std::string> const wrapped = DecodeBase64(PercentDecoded(encoded));
    if (!wrapped) {
        return Refused(ThunderLinkFault::BadBase64);
    }
    std::string_view inside = *wrapped;
    if (inside.size() < Opening.size() + Closing.size() || !inside.starts_with(Opening) || !inside.ends_with(Closing)) {
        return Refused(ThunderLinkFault::NoWrapper);
    }
    inside = inside.substr(Opening.size(), inside.size() - Opening.size() - Closing.size());
    if (inside.empty()) {
        return Refused(ThunderLinkFault::EmptyLink);
    }
    if (HoldsControlCharacter(inside)) {
        return Refused(ThunderLinkFault::ControlCharacter);
    }
    // Opening a Thunder link again would start this handler again, without end.
    if (IsThunderLink(inside)) {
        return Refused(ThunderLinkFault::ThunderInside);
    }
    if (!IsDownloadLink(inside)) {
        return Refused(ThunderLinkFault::SchemeNotAllowed);
    }
    // The desktop's opener is handed an ASCII link: a file name in GBK or UTF-8 travels as %XX.
    return {ThunderLinkFault::None, PercentEncode(inside, [](unsigned char byte) { return byte > 0x7F; })};
}

std::string DescribeThunderLinkFault(ThunderLinkFault fault)
{
    switch (fault) {
    case ThunderLinkFault::None: return "none";
    case ThunderLinkFault::NotThunder: return "it does not start with thunder://";
    case ThunderLinkFault::BadBase64: return "the text after thunder:// is not base64";
    case ThunderLinkFault::NoWrapper: return "the decoded text does not start with AA and end with ZZ";
    case ThunderLinkFault::EmptyLink: return "there is no link inside";
    case ThunderLinkFault::ControlCharacter: return "the link inside holds a control character";
    case ThunderLinkFault::ThunderInside: return "the link inside is a Thunder link again";
    case ThunderLinkFault::SchemeNotAllowed: {
        std::string schemes;
        for (std::string_view const scheme : DownloadLinkSchemes) {
            if (scheme != ThunderScheme) {
                schemes.append(schemes.empty() ? "" : ", ").append(scheme);
            }
        }
        return "the link inside is none of " + schemes;
    }
    }
    return "unknown";
}
