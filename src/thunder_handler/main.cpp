// tolvane-thunder: the program the desktop starts for a thunder: link. A Thunder link only wraps
// another link; this opens the link inside with xdg-open, so that it reaches the program the
// desktop registers for a magnet, ed2k, http or ftp link, and ends with xdg-open's exit status.
// A link it refuses opens nothing: one line on standard error, exit status 2.
#include "links/thunder_link.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr char const* ProgramName = "tolvane-thunder";
constexpr int RefusedStatus = 2;

// xdg-open found on PATH and started with an argv, never through a shell, and waited for: its
// exit status is this program's. A status as a shell gives it when xdg-open cannot be started
// (127 when there is none) or ends by a signal (128 + the signal).
int OpenAndWait(std::string link)
{
    // A parent that ignores SIGCHLD passes that on through exec, and with it ignored the kernel
    // reaps xdg-open itself: waitpid would then fail with ECHILD and the status would be lost.
    // The default disposition is restored first, which xdg-open inherits in turn.
    std::signal(SIGCHLD, SIG_DFL);
    static char program[] = "xdg-open";
    char* argv[] = {program, link.data(), nullptr};
    pid_t opener = 0;
    int const error = posix_spawnp(&opener, program, nullptr, nullptr, argv, environ);
    if (error != 0) {
        std::fprintf(stderr, "%s: cannot start xdg-open: %s\n", ProgramName, std::strerror(error));
        return error == ENOENT ? 127 : 126;
    }
    int status = 0;
    while (waitpid(opener, &status, 0) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "%s: lost xdg-open: %s\n", ProgramName, std::strerror(errno));
            return 126;
        }
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "%s: usage: %s THUNDER-LINK\n", ProgramName, ProgramName);
        return RefusedStatus;
    }
    UnwrappedThunderLink unwrapped = UnwrapThunderLink(argv[1]);
    if (unwrapped.fault != ThunderLinkFault::None) {
        // The reason only: the link itself could carry terminal control sequences.
        std::fprintf(stderr, "%s: not opened: %s\n", ProgramName, DescribeThunderLinkFault(unwrapped.fault).c_str());
        return RefusedStatus;
    }
    return OpenAndWait(std::move(unwrapped.link));
}
