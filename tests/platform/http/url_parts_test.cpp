/*
 * Tests four HTTP helpers against tables of cases: ReadSize picks a read size from an announced
 * length, EncodeRequestTarget escapes a request target, CrackUrl splits a URL into scheme,
 * credentials, host, port and path, and TransferUrl builds the URL for libcurl from a Request.
 */
#include "platform/http/crack_url.h"
#include "platform/http/read_size.h"
#include "platform/http/request_target.h"
#include "platform/http/transfer_url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace platform::http;

// The size is the announced length plus one, capped at 102400, so "1000" gives 1001 and "102399"
// the cap; a missing, empty, zero, negative or unreadable length gives 10240, while a leading
// space, a plus sign or trailing letters still give the number read ("12abc" gives 13).
TEST(ReadSize, FollowsTheAnnouncedLength)
{
    struct Case {
        std::optional<std::string_view> announced;
        long readSize;
    };
    Case const cases[] = {
        {"1000", 1001},
        {"1", 2},
        {"102399", 102400},
        {"102400", 102400},
        {"500000", 102400},
        {"99999999999999999999999", 102400},
        {std::nullopt, 10240},
        {"", 10240},
        {"0", 10240},
        {"-5", 10240},
        {"abc", 10240},
        {" 42", 43},
        {"+7", 8},
        {"12abc", 13},
    };
    for (auto const& [announced, readSize] : cases) {
        EXPECT_EQ(ReadSize(announced), readSize) << (announced ? std::string(*announced) : "<none>");
    }
}

// Only control bytes, space, DEL and bytes from 0x80 up become uppercase %XX, so "\xD6\xD0" turns
// into "%D6%D0"; other printable characters, "%" included, stay raw.
TEST(RequestTarget, EscapesOnlyWhatMayNotStandRawInARequestLine)
{
    std::pair<std::string, std::string> const cases[] = {
        {"/search/a b/1-1.html", "/search/a%20b/1-1.html"},
        {"/search/\xD6\xD0/1-1.html?q=\xD6\xD0 x", "/search/%D6%D0/1-1.html?q=%D6%D0%20x"},
        {std::string("/\x01\t\x7f\xff", 5), "/%01%09%7F%FF"},
        // Already escaped, malformed escapes and the characters many clients escape stay as given.
        {"/%41%zz%/\"<>{}|\\^`'[]~", "/%41%zz%/\"<>{}|\\^`'[]~"},
        {"", ""},
    };
    for (auto const& [target, wire] : cases) {
        EXPECT_EQ(EncodeRequestTarget(target), wire) << target;
    }
}

// The scheme is lowercased and the host keeps its case; the path keeps query and fragment, drops
// "." and ".." segments and escapes only control bytes such as a tab; an absent port reads 0 and
// an empty path "/".
TEST(CrackUrl, SplitsWithoutEscapingAndRemovesDotSegments)
{
    auto const parts = CrackUrl("HTTP://user:pw@Example.org:8080/a/./b/../search/x y\xD6\xD0?q=\xD6\xD0 z#frag ment");
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->scheme, "http");
    EXPECT_EQ(parts->user, "user");
    EXPECT_EQ(parts->password, "pw");
    EXPECT_EQ(parts->host, "Example.org");
    EXPECT_EQ(parts->port, 8080);
    EXPECT_EQ(parts->path, "/a/search/x y\xD6\xD0?q=\xD6\xD0 z#frag ment");

    auto const bare = CrackUrl("https://host");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->scheme, "https");
    EXPECT_EQ(bare->port, 0);
    EXPECT_EQ(bare->path, "/");
    EXPECT_TRUE(bare->user.empty() && bare->password.empty());

    auto const controls = CrackUrl("http://host/a\tb");
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->path, "/a%09b");

    auto const other = CrackUrl("ftp://host/file");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->scheme, "ftp");

    for (char const* bad : {"", "no scheme at all", "127.0.0.1/search", "http://host:99999/", "http://ho st/"}) {
        EXPECT_FALSE(CrackUrl(bad)) << bad;
    }
}

TEST(CrackUrl, DecodesTheHostOnce)
{
    auto const once = CrackUrl("http://a%41/x");
    ASSERT_TRUE(once);
    EXPECT_EQ(once->host, "aA");

    // Decoded once, "%2541" leaves a "%" in the host. Older libcurl versions give that host as it
    // is, newer ones refuse it; decoded a second time it would read "aA" (or 127.0.0.1).
    std::pair<char const*, char const*> const cases[] = {
        {"http://a%2541/x", "a%41"},
        {"http://127.0.0.%2531/", "127.0.0.%31"},
    };
    for (auto const& [url, onceDecoded] : cases) {
        auto const escaped = CrackUrl(url);
        // Some libcurl versions refuse a host holding a decoded "%", so the host is checked only
        // when CrackUrl accepts the URL.
        if (escaped) {
            EXPECT_EQ(escaped->host, onceDecoded) << url;
        }
    }
}

// The path is escaped as EncodeRequestTarget does, the port appears only when nonzero, and "%" and
// control bytes in the host are escaped.
TEST(TransferUrl, NamesTheHostAndTargetExactly)
{
    struct Case {
        Request request;
        std::string url;
    };
    Case const cases[] = {
        {{"http", "127.0.0.1", 8631, "", "", "/search/\xD6\xD0 x/1-1.html"},
         "http://127.0.0.1:8631/search/%D6%D0%20x/1-1.html"},
        {{"https", "example.org", 0, "", "", "/"}, "https://example.org/"},
        // libcurl decodes the host it is handed; a decoded "%" goes back in escaped.
        {{"http", "a%41", 0, "", "", "/x"}, "http://a%2541/x"},
        {{"http", "b\x7F\x01", 0, "", "", "/"}, "http://b%7F%01/"},
    };
    for (auto const& [request, url] : cases) {
        EXPECT_EQ(TransferUrl(request), url) << request.host;
    }
}
