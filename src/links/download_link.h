#pragma once

#include <array>
#include <string_view>

// A link column holds whatever a web page fetched over plain HTTP put there. Handed to the
// desktop's opener as it is, a page could have a local program, a path, a file: URL or an option
// such as --help opened, so only the schemes a download program or a browser takes are let
// through: these, in any case. The link actions and the Thunder handler both go by this list.
// The Thunder scheme is among them; it alone is only a wrapper around another link.
inline constexpr std::string_view ThunderScheme = "thunder:";
inline constexpr std::array<std::string_view, 6> DownloadLinkSchemes = {
    "magnet:", ThunderScheme, "ed2k:", "http:", "https:", "ftp:"};

// True when the link starts with one of DownloadLinkSchemes, in any case.
[[nodiscard]] bool IsDownloadLink(std::string_view link) noexcept;

// True when the link starts with "thunder:", in any case.
[[nodiscard]] bool IsThunderLink(std::string_view link) noexcept;
