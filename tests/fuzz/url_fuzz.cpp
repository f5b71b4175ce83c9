// The URL split, the request target and the URL handed to libcurl, with no transfer. Input: a URL.
//
// Checked on every input: the URL built for the transfer, read by libcurl's own URL parser as a
// transfer reads it, names the scheme, host (or the same IPv4 address) and port the split gave
// and carries the target as EncodeRequestTarget writes it (the host is decoded once, not twice);
// splitting that URL again gives the same parts; the encoded target holds no byte a request line
// may not carry raw.
#include "fuzz_input.h"
#include "require.h"

#include "platform/http/crack_url.h"
#include "platform/http/http_session.h"
#include "platform/http/request_target.h"
#include "platform/http/transfer_url.h"

#include <charconv>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <curl/curl.h>

using namespace platform::http;

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const noexcept { curl_url_cleanup(url); }
};

// One part of a parsed URL as libcurl gives it to a transfer (nothing decoded), or none.
std::optional<std::string> Part(CURLU* url, CURLUPart part)
{
    char* raw = nullptr;
    if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || !raw) {
        return std::nullopt;
    }
    std::string text(raw);
    curl_free(raw);
    return text;
}

// libcurl writes a host that reads as an IPv4 address in its dotted-decimal form ("1" becomes
// "0.0.0.1"), which is the address the resolver gives for the other spelling too.
bool SameHost(std::string const& read, std::string const& given)
{
    in_addr readAddress{};
    in_addr givenAddress{};
    return read == given ||
           (::inet_aton(read.c_str(), &readAddress) != 0 && ::inet_aton(given.c_str(), &givenAddress) != 0 &&
            readAddress.s_addr == givenAddress.s_addr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzInput input(data, size);
    std::string_view const url = input.Field();

    std::string const target = EncodeRequestTarget(url);
    for (char const c : target) {
        auto const byte = static_cast<unsigned char>(c);
        Require(byte > 0x20 && byte < 0x7F);
    }

    auto const parts = CrackUrl(url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) {
        return 0;
    }
    // As the program's fetch makes its request from the parts.
    Request request;
    request.scheme = parts->scheme;
    request.host = parts->host;
    request.port = parts->port;
    request.target = parts->path.substr(0, parts->path.find('#'));
    std::string const transferUrl = TransferUrl(request);

    // What a transfer reads from its URL (libcurl's easy interface parses it with these flags).
    std::unique_ptr<CURLU, UrlDeleter> const parsed(curl_url());
    Require(parsed != nullptr);
    Require(curl_url_set(parsed.get(), CURLUPART_URL, transferUrl.c_str(),
                         CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK);
    Require(Part(parsed.get(), CURLUPART_SCHEME) == request.scheme);
    Require(SameHost(Part(parsed.get(), CURLUPART_HOST).value_or(""), request.host));
    auto const port = Part(parsed.get(), CURLUPART_PORT);
    Require(request.port == 0 ? !port : port == std::to_string(request.port));
    auto const query = Part(parsed.get(), CURLUPART_QUERY);
    Require(Part(parsed.get(), CURLUPART_PATH).value_or("") + (query ? "?" + *query : "") ==
            EncodeRequestTarget(request.target));

    auto const again = CrackUrl(transferUrl);
    Require(again && again->scheme == parts->scheme && SameHost(again->host, parts->host) &&
            again->port == parts->port);
    return 0;
}
