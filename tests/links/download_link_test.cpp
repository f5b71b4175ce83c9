/*
 * Checks IsDownloadLink and IsThunderLink against a table. A listed scheme with its colon counts
 * as a download link in any letter case, and a Thunder link counts as both. A bare word, a leading
 * blank, an option, a path, an empty string or an unlisted scheme counts as neither.
 */
#include "links/download_link.h"

#include <gtest/gtest.h>

TEST(DownloadLink, LetsThroughOnlyTheListedSchemesInAnyCase)
{
    // The expected results of IsDownloadLink and IsThunderLink for link; in every row where
    // thunder is true, download is true as well.
    struct Case {
        std::string_view link;
        bool download;
        bool thunder;
    };
    Case const cases[] = {
        {"magnet:?xt=urn:btih:01", true, false},
        {"MAGNET:?xt=urn:btih:01", true, false},
        {"thunder://QUFaWg==", true, true},
        {"ThUnDeR:", true, true},
        {"ed2k://|file|a|1|0|/", true, false},
        {"http://a.test/", true, false},
        {"https://a.test/", true, false},
        {"FTP://a.test/", true, false},
        {"magnet", false, false},
        {"thunder", false, false},
        {"file:///etc/passwd", false, false},
        {"/usr/bin/xterm", false, false},
        {"--help", false, false},
        {" magnet:?xt=urn:btih:01", false, false},
        {"httpx://a.test/", false, false},
        {"", false, false},
    };
    for (auto const& [link, download, thunder] : cases) {
        // The link is streamed into each failed expectation so the failing row is named.
        EXPECT_EQ(IsDownloadLink(link), download) << link;
        EXPECT_EQ(IsThunderLink(link), thunder) << link;
    }
}
