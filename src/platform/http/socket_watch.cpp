#include "socket_watch.h"

#include <cstddef>

#include <fcntl.h>
#include <linux/tcp.h> // tcpi_data_segs_in, which glibc's <netinet/tcp.h> lacks
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform::http {

curl_socket_t SocketWatch::Open(void* watch, curlsocktype purpose, curl_sockaddr* address) noexcept
{
    if (purpose != CURLSOCKTYPE_IPCXN) {
        return CURL_SOCKET_BAD;
    }
    int const fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0) {
        return CURL_SOCKET_BAD;
    }
    int const duplicate = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    try {
        static_cast<SocketWatch*>(watch)->duplicates_.emplace_back(duplicate);
    } catch (...) {
        // Without a duplicate its count could not be read: no connection rather than a wrong verdict.
        if (duplicate >= 0) {
            (void)::close(duplicate);
        }
        (void)::close(fd);
        return CURL_SOCKET_BAD;
    }
    return fd;
}

bool SocketWatch::AnyByteReceived() const noexcept
{
    // Segments that carried data, not bytes received: the byte count takes the closing FIN for one
    // byte, so a server that closes without a word would seem to have sent one.
    constexpr std::size_t Needed = offsetof(tcp_info, tcpi_data_segs_in) + sizeof(tcp_info::tcpi_data_segs_in);
    for (auto const& socket : duplicates_) {
        tcp_info info{};
        socklen_t size = sizeof info;
        if (socket.Get() < 0 || ::getsockopt(socket.Get(), IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || size < Needed) {
            return true;
        }
        if (info.tcpi_data_segs_in > 0) {
            return true;
        }
    }
    return false;
}

} // namespace platform::http
