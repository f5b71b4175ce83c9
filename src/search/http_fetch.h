#pragma once

#include "common/byte_buffer.h"
#include "common/text.h"

// What became of a request as far as the site is concerned.
enum class SiteReply {
    NotAsked, // the URL was refused before anything went out: not the site's doing
    Answered, // at least one byte of a response came back, on any hop of the redirects
    Silent,   // the site was tried and nothing came: name not found, refused, closed, timed out
};

struct FetchResult {
    ByteBuffer body;
    SiteReply reply = SiteReply::NotAsked;
};

// The program's one HTTP operation: a synchronous GET of `url` returning the response body, the
// empty buffer when no request could be made or nothing came back. The status code is not
// examined.
[[nodiscard]] FetchResult HttpFetch(Text const& url);
