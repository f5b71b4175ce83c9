#pragma once

// One open file descriptor, closed with its owner: the descriptors of the file stand-in, of the
// HTTP stand-in's socket watch, and of the tests' loopback server. Header-only, over POSIX alone.

#include <utility>

#include <unistd.h>

namespace platform {

class UniqueFd {
public:
    UniqueFd() noexcept = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(UniqueFd const&) = delete;
    UniqueFd& operator=(UniqueFd const&) = delete;
    ~UniqueFd() { Reset(); }

    [[nodiscard]] int Get() const noexcept { return fd_; }
    [[nodiscard]] bool Valid() const noexcept { return fd_ >= 0; }
    void Reset() noexcept
    {
        if (fd_ >= 0) {
            (void)::close(fd_);
        }
        fd_ = -1;
    }
    // Closes now and says whether the close succeeded: a failing close can be the first report of
    // a failed write.
    [[nodiscard]] bool Close() noexcept { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_ = -1;
};

} // namespace platform
