/*
 * Loops write() until every byte is out, retrying when a signal interrupts it.
 */
#include "write_all.h"

#include <cerrno>

#include <unistd.h>

namespace platform::files {

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t const written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // After a short write, the next pass sends the rest.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace platform::files
