/*
 * Serves canned HTTP answers on a loopback socket for tests. The constructor binds an ephemeral
 * port and starts an acceptor thread. Each accepted connection gets its own worker thread, which
 * reads the request head, records it with its target, picks the routed scenario or the fallback
 * under the shared mutex, and writes the answer that the scenario's kind describes. Routes,
 * fallback, recorded requests, the connection count and the worker list are shared between the
 * test thread and the server threads and are guarded by that mutex while the acceptor runs. An
 * eventfd written by the destructor wakes every poll, so the acceptor and every worker return and
 * can be joined.
 */
#include "loopback_server.h"

#include "platform/unique_fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

// A request head larger than this is cut off; the client under test never sends one.
constexpr std::size_t MaxRequestHead = 64 * 1024;

using platform::UniqueFd;

// For example, status 404 with reason "Not Found" gives "HTTP/1.1 404 Not Found\r\n".
std::string StatusLine(Scenario const& s)
{
    return "HTTP/1.1 " + std::to_string(s.status) + " " + s.reason + "\r\n";
}

// The caller passes the framing header: a Content-Length line, the chunked line, or an empty
// string for a close-delimited body. Connection: close is always added, because each connection
// carries one answer.
std::string Head(Scenario const& s, std::string_view framing)
{
    std::string head = StatusLine(s);
    for (auto const& line : s.headers) {
        head += line + "\r\n";
    }
    head += framing;
    head += "Connection: close\r\n\r\n";
    return head;
}

// Takes a signed value, so WrongLength can announce any number, including one that differs from
// the body's size.
std::string LengthHeader(std::int64_t length)
{
    return "Content-Length: " + std::to_string(length) + "\r\n";
}

// Returns the second space-separated word of the first line. For "GET /a/b HTTP/1.1" that is
// "/a/b". A line with no space gives an empty target. A line with only one space gives everything
// after that space.
std::string TargetOf(std::string_view head)
{
    auto const lineEnd = head.find("\r\n");
    std::string_view line = head.substr(0, lineEnd);
    auto const first = line.find(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    line.remove_prefix(first + 1);
    return std::string(line.substr(0, line.find(' ')));
}

} // namespace

Scenario Scenario::Fixed(std::string body, std::vector<std::string> headers)
{
    Scenario s;
    s.body = std::move(body);
    s.headers = std::move(headers);
    return s;
}

Scenario Scenario::CloseDelimited(std::string body)
{
    Scenario s;
    s.kind = Kind::CloseDelimited;
    s.body = std::move(body);
    return s;
}

Scenario Scenario::Chunked(std::string body, std::size_t chunkSize)
{
    Scenario s;
    s.kind = Kind::Chunked;
    s.body = std::move(body);
    // A chunk size of zero is raised to 1, because the chunk loop in Answer advances by chunkSize.
    s.chunkSize = std::max<std::size_t>(chunkSize, 1);
    return s;
}

Scenario Scenario::WrongLength(std::string body, std::int64_t announcedLength)
{
    Scenario s;
    s.kind = Kind::WrongLength;
    s.body = std::move(body);
    s.announcedLength = announcedLength;
    return s;
}

Scenario Scenario::ResetMidBody(std::string body, std::size_t sentBeforeReset)
{
    Scenario s;
    s.kind = Kind::ResetMidBody;
    s.body = std::move(body);
    // Clamped so the substr in Answer never reaches past the body. For example, body "hello" with
    // 99 sends all five bytes before the reset.
    s.sentBeforeReset = std::min(sentBeforeReset, s.body.size());
    return s;
}

Scenario Scenario::Silent()
{
    Scenario s;
    s.kind = Kind::Silent;
    return s;
}

Scenario Scenario::Drip(std::string body, std::chrono::milliseconds interval)
{
    Scenario s;
    s.kind = Kind::Drip;
    s.body = std::move(body);
    s.interval = interval;
    return s;
}

// Sent as a Fixed answer, so the body "moved" goes out with Content-Length 5.
Scenario Scenario::Redirect(std::string location, std::string setCookie)
{
    Scenario s;
    s.status = 302;
    s.reason = "Found";
    s.headers.push_back("Location: " + location);
    if (!setCookie.empty()) {
        s.headers.push_back("Set-Cookie: " + setCookie);
    }
    s.body = "moved";
    return s;
}

Scenario Scenario::NotFound(std::string body)
{
    Scenario s;
    s.status = 404;
    s.reason = "Not Found";
    s.body = std::move(body);
    return s;
}

// Built on CloseDelimited, so Answer adds no length header of its own. The only Content-Length is
// the given text, and the body still ends at the close.
Scenario Scenario::UnreadableLength(std::string lengthText, std::string body)
{
    Scenario s = CloseDelimited(std::move(body));
    s.headers.push_back("Content-Length: " + lengthText);
    return s;
}

// The same as Raw: the body goes out with nothing before it.
Scenario Scenario::NoStatusLine(std::string body)
{
    return Raw(std::move(body));
}

Scenario Scenario::Raw(std::string bytes)
{
    Scenario s;
    s.kind = Kind::Raw;
    s.body = std::move(bytes);
    return s;
}

struct LoopbackServer::Impl {
    UniqueFd listener;
    // Readable once the server stops; every wait of every thread also watches it, so no thread
    // can stay blocked past the destructor.
    UniqueFd stopEvent;

    mutable std::mutex mutex;
    std::map<std::string, Scenario> routes;
    // Used for any target that has no exact entry in routes. SetDefault replaces it.
    Scenario fallback = Scenario::NotFound("not found");
    std::vector<RecordedRequest> requests;
    // Counted at accept time, before any byte is read, so it includes connections that send
    // nothing.
    std::size_t connections = 0;
    // A thread for each connection, with whether it has ended. Ended ones are joined as new
    // connections come: a benchmark makes thousands, and an unjoined thread keeps its stack.
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    std::vector<Worker> workers;
    std::thread acceptor;

    // Waits until `fd` is ready for `events` or the server stops. True when ready.
    [[nodiscard]] bool WaitFor(int fd, short events, int timeoutMs = -1) const
    {
        // The second entry is the stop event, so a stop ends every wait, including waits with no
        // timeout.
        pollfd fds[2] = {{fd, events, 0}, {stopEvent.Get(), POLLIN, 0}};
        for (;;) {
            int const n = ::poll(fds, 2, timeoutMs);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A timeout, a poll error or the stop event all count as not ready. The stop event
            // wins even when fd is also ready.
            if (n <= 0 || (fds[1].revents & POLLIN)) {
                return false;
            }
            // POLLHUP and POLLERR count as ready, so the caller's next send or recv meets the
            // error or the end instead of waiting again.
            return (fds[0].revents & (events | POLLHUP | POLLERR)) != 0;
        }
    }

    // Sleeps `ms`, returning early (false) when the server stops or the peer goes away.
    [[nodiscard]] bool Pause(int fd, std::chrono::milliseconds ms) const
    {
        // POLLRDHUP reports that the peer shut its sending side. Only a poll that times out with
        // nothing ready returns true; an event, the stop event or an interrupted poll ends the
        // pause early.
        pollfd fds[2] = {{fd, POLLRDHUP, 0}, {stopEvent.Get(), POLLIN, 0}};
        int const n = ::poll(fds, 2, static_cast<int>(ms.count()));
        return n == 0;
    }

    [[nodiscard]] bool SendAll(int fd, std::string_view bytes) const
    {
        while (!bytes.empty()) {
            if (!WaitFor(fd, POLLOUT)) {
                return false;
            }
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
            // MSG_DONTWAIT keeps the send from blocking after the poll has said the socket is
            // writable.
            ssize_t const sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                    continue;
                }
                return false;
            }
            // A partial send leaves the rest for the next round.
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Reads up to the blank line that ends the request head; what arrived is kept also when the
    // peer stops short of it.
    [[nodiscard]] std::string ReadHead(int fd) const
    {
        std::string head;
        char buffer[4096];
        // Stops at the blank line or once 64 KiB have gathered. Bytes that come after the blank
        // line in the same read stay in head.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < MaxRequestHead) {
            if (!WaitFor(fd, POLLIN)) {
                break;
            }
            ssize_t const got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                continue;
            }
            // Zero means the peer closed. Any other error ends the read with whatever has arrived.
            if (got <= 0) {
                break;
            }
            head.append(buffer, static_cast<std::size_t>(got));
        }
        return head;
    }

    void Serve(UniqueFd connection)
    {
        int const fd = connection.Get();
        std::string const head = ReadHead(fd);
        // A connection that closed, or was stopped, before sending a byte is counted but neither
        // recorded nor answered.
        if (head.empty()) {
            return;
        }
        RecordedRequest request{head, TargetOf(head)};
        Scenario scenario;
        {
            std::lock_guard lock(mutex);
            auto const it = routes.find(request.target);
            // The scenario is copied under the lock, so a Route or SetDefault during the answer
            // leaves this answer unchanged.
            scenario = it != routes.end() ? it->second : fallback;
            requests.push_back(std::move(request));
        }
        // When Answer returns false, the graceful close is skipped, so a reset or a stop is not
        // turned into a FIN exchange.
        if (Answer(fd, scenario)) {
            CloseGracefully(fd);
        }
    }

    // Ends the answer with a FIN and waits (bounded) for the client to close its side, so that
    // closing never turns into a reset that could take the end of the body with it.
    void CloseGracefully(int fd) const
    {
        (void)::shutdown(fd, SHUT_WR);
        char buffer[1024];
        // Drains what the client still sends until it closes, an error occurs, the server stops,
        // or 2 seconds pass with no data; each arrival restarts the 2 seconds.
        while (WaitFor(fd, POLLIN, 2000)) {
            ssize_t const got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                return;
            }
        }
    }

    // Sends the answer; false when the connection is to be reset rather than closed.
    [[nodiscard]] bool Answer(int fd, Scenario const& s) const
    {
        using Kind = Scenario::Kind;
        switch (s.kind) {
        // Send failures are ignored in these cases; the answer still ends with the graceful close.
        case Kind::Fixed:
            (void)SendAll(fd, Head(s, LengthHeader(static_cast<std::int64_t>(s.body.size()))) + s.body);
            return true;
        case Kind::CloseDelimited: (void)SendAll(fd, Head(s, "") + s.body); return true;
        case Kind::WrongLength: (void)SendAll(fd, Head(s, LengthHeader(s.announcedLength)) + s.body); return true;
        case Kind::Raw: (void)SendAll(fd, s.body); return true;
        // For example, body "abcdefghij" with chunkSize 7 gives "7\r\nabcdefg\r\n" and
        // "3\r\nhij\r\n", then the zero-size last chunk and the empty trailer. An empty body gives
        // only the last chunk.
        case Kind::Chunked: {
            std::string out = Head(s, "Transfer-Encoding: chunked\r\n");
            for (std::size_t at = 0; at < s.body.size(); at += s.chunkSize) {
                std::string_view const piece = std::string_view(s.body).substr(at, s.chunkSize);
                char size[32];
                (void)std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
                out += size;
                out += piece;
                out += "\r\n";
            }
            out += "0\r\n\r\n";
            (void)SendAll(fd, out);
            return true;
        }
        case Kind::ResetMidBody: {
            std::string const part =
                Head(s, LengthHeader(static_cast<std::int64_t>(s.body.size()))) + s.body.substr(0, s.sentBeforeReset);
            if (!SendAll(fd, part)) {
                return false;
            }
            // Give the client a moment to take the bytes before the reset arrives, so what it
            // returns is exactly the part sent.
            (void)Pause(fd, std::chrono::milliseconds(50));
            // Linger on with a zero time: the close that follows sends a RST instead of a FIN.
            linger const abortive{1, 0};
            (void)::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
            return false;
        }
        // Pause returns false only on the stop event, the peer leaving or an interrupted poll.
        case Kind::Silent:
            // Until the server stops or the client gives up.
            while (Pause(fd, std::chrono::milliseconds(1000))) {
            }
            return false;
        // Each byte is preceded by a pause. For example, 3 bytes at 10 ms take about 30 ms, and
        // the client sees the announced length before any byte.
        case Kind::Drip: {
            if (!SendAll(fd, Head(s, LengthHeader(static_cast<std::int64_t>(s.body.size()))))) {
                return false;
            }
            for (char const c : s.body) {
                if (!Pause(fd, s.interval) || !SendAll(fd, std::string_view(&c, 1))) {
                    return false;
                }
            }
            return true;
        }
        }
        // Reached only by a kind value outside the enumerators.
        return true;
    }

    void AcceptLoop()
    {
        // Runs on the acceptor thread until the stop event makes WaitFor return false.
        while (WaitFor(listener.Get(), POLLIN)) {
            int const fd = ::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept is skipped, and the loop waits again.
            if (fd < 0) {
                continue;
            }
            std::lock_guard lock(mutex);
            ++connections;
            // Only workers whose flag is set are joined. The flag is stored after Serve returns,
            // so these joins return promptly even while the mutex is held.
            std::erase_if(workers, [](Worker& worker) {
                if (!worker.ended->load()) {
                    return false;
                }
                worker.thread.join();
                return true;
            });
            // Shared, so that the flag stays readable here after the thread's lambda is gone.
            auto ended = std::make_shared<std::atomic<bool>>(false);
            // The lambda is mutable, so the captured connection can be moved into Serve.
            workers.push_back({std::thread([this, ended, connection = UniqueFd(fd)]() mutable {
                                   Serve(std::move(connection));
                                   ended->store(true);
                               }),
                               ended});
        }
    }
};

// On any setup failure it returns with port_ still 0 and no acceptor thread.
LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>())
{
    // The counter starts at 0, and nothing ever reads it. After the destructor's single write it
    // therefore stays readable for every poll in every thread.
    impl_->stopEvent = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    impl_->listener = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!impl_->stopEvent.Valid() || !impl_->listener.Valid()) {
        return;
    }
    int const yes = 1;
    (void)::setsockopt(impl_->listener.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a port; getsockname reads the chosen one back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(impl_->listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(impl_->listener.Get(), 64) != 0 ||
        ::getsockname(impl_->listener.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port_ = ntohs(address.sin_port);
    // The acceptor gets the raw Impl pointer. The destructor joins it before impl_ is destroyed.
    impl_->acceptor = std::thread([impl = impl_.get()] { impl->AcceptLoop(); });
}

LoopbackServer::~LoopbackServer()
{
    std::uint64_t const one = 1;
    (void)!::write(impl_->stopEvent.Get(), &one, sizeof one);
    if (impl_->acceptor.joinable()) {
        impl_->acceptor.join();
    }
    // The acceptor has ended, so no worker is added any more.
    for (auto& worker : impl_->workers) {
        // Every worker has been woken by the stop event, so each join ends in bounded time.
        worker.thread.join();
    }
}

std::string LoopbackServer::HostAndPort() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::string LoopbackServer::Url(std::string const& target) const
{
    return "http://" + HostAndPort() + target;
}

void LoopbackServer::Route(std::string target, Scenario scenario)
{
    std::lock_guard lock(impl_->mutex);
    // A second route for the same target replaces the first.
    impl_->routes.insert_or_assign(std::move(target), std::move(scenario));
}

void LoopbackServer::SetDefault(Scenario scenario)
{
    std::lock_guard lock(impl_->mutex);
    impl_->fallback = std::move(scenario);
}

std::vector<RecordedRequest> LoopbackServer::Requests() const
{
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, so the caller can read it while the server records more.
    return impl_->requests;
}

std::size_t LoopbackServer::ConnectionCount() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->connections;
}

} // namespace testsupport
