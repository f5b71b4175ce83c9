#pragma once

#include <string>
#include <string_view>

// Why a Thunder link is not opened.
enum class ThunderLinkFault {
    None,
    NotThunder,       // it does not start with "thunder://"
    BadBase64,        // the part after it is no base64 text
    NoWrapper,        // the decoded bytes do not start with "AA" and end with "ZZ"
    EmptyLink,        // nothing between "AA" and "ZZ"
    ControlCharacter, // the link inside holds a byte below 0x20 or 0x7F
    ThunderInside,    // the link inside is a Thunder link again
    SchemeNotAllowed, // the link inside is of no scheme of DownloadLinkSchemes
};

struct UnwrappedThunderLink {
    ThunderLinkFault fault = ThunderLinkFault::None;
    // The link inside as ASCII, each byte above 0x7F written as %XX; empty unless fault is None.
    std::string link;
};

// A Thunder link is "thunder://" (the scheme in any case) and the base64 text of "AA" + link +
// "ZZ". Read as real pages write it: with or without the padding, with one "/" after it, with
// percent-escapes (%3D for "="), in the URL-safe alphabet. The link inside is let through only
// when it is a download link of another scheme than Thunder and holds no control character.
[[nodiscard]] UnwrappedThunderLink UnwrapThunderLink(std::string_view thunderLink);

// One line's reason for a fault, in English, for the handler's message.
[[nodiscard]] std::string DescribeThunderLinkFault(ThunderLinkFault fault);
