#pragma once

// The connections of one transfer, watched for whether any byte came in on them. Private to the
// HTTP stand-in.

#include "platform/unique_fd.h"

#include <curl/curl.h>

#include <vector>

namespace platform::http {

// libcurl says nothing of a response it dropped before a whole status line had come: a server
// that sends "HTTP/1.0 2" and closes ends the transfer with CURLE_GOT_NOTHING, exactly as one that
// closes without a word. So the kernel's count of the data received on each connection decides.
// libcurl closes a hop's socket before the next hop (and may reuse its number), so every socket
// the transfer opens is kept open a second time, through a duplicate, until the transfer is over
// and its count has been read. The connection itself ends when both are closed, a moment later.
class SocketWatch {
public:
    // For CURLOPT_OPENSOCKETFUNCTION, with the watch as CURLOPT_OPENSOCKETDATA: opens the socket
    // libcurl asks for (close-on-exec, so that no program the user opens inherits it).
    static curl_socket_t Open(void* watch, curlsocktype purpose, curl_sockaddr* address) noexcept;

    // Whether a connection was attempted at all.
    [[nodiscard]] bool AnySocketOpened() const noexcept { return !duplicates_.empty(); }
    // Whether at least one byte arrived on any of them; true too when the kernel cannot tell, so
    // that a doubt never makes a reply look like silence.
    [[nodiscard]] bool AnyByteReceived() const noexcept;

private:
    std::vector<UniqueFd> duplicates_;
};

} // namespace platform::http
