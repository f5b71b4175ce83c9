/*
 * Compares the start of a link with the allowed scheme list, ignoring ASCII case. The Thunder test
 * is the same check against one scheme.
 */
#include "download_link.h"

#include "common/ascii_case.h"

bool IsDownloadLink(std::string_view link) noexcept
{
    for (std::string_view const scheme : DownloadLinkSchemes) {
        if (StartsWithIgnoringAsciiCase(link, scheme)) {
            return true;
        }
    }
    return false;
}

bool IsThunderLink(std::string_view link) noexcept
{
    return StartsWithIgnoringAsciiCase(link, ThunderScheme);
}
