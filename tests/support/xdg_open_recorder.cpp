#include "support/xdg_open_recorder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace testsupport {
namespace {

std::filesystem::path MakeFolder()
{
    // mkdtemp fills in the six X characters in place, so pattern becomes the created folder; on
    // failure the path is empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "xdg-open-recorder.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return {};
    }
    return pattern;
}

// Parses the complete records of `bytes`; a trailing partial record is left out.
std::vector<OpenCall> ParseRecords(std::string const& bytes)
{
    std::vector<OpenCall> calls;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t const lineEnd = bytes.find('\n', at);
        if (lineEnd == std::string::npos) {
            break;
        }
        // A record such as "2\nab\0\nc\0\n" yields count 2, then the arguments "ab" and "c".
        std::size_t const count = std::stoul(bytes.substr(at, lineEnd - at));
        at = lineEnd + 1;
        OpenCall call;
        for (std::size_t i = 0; i < count; ++i) {
            // The zero byte can't occur inside a process argument, so zero byte plus line break
            // ends one argument even when the argument holds line breaks.
            std::size_t const end = bytes.find(std::string("\0\n", 2), at);
            if (end == std::string::npos) {
                // A record whose arguments are not all written yet is dropped; earlier complete
                // records still come back.
                return calls;
            }
            call.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

// Whether a child of this process is a stand-in still running. Stand-ins that have ended are
// reaped on the way: each one by its own process id, so no other child's status is taken.
bool StandInRunning()
{
    std::error_code error;
    for (auto const& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream children(task.path() / "children");
        pid_t child = 0;
        while (children >> child) {
            std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
            std::string line;
            std::getline(stat, line);
            std::size_t const open = line.find('(');
            std::size_t const close = line.rfind(')');
            // The last ')' is used because the name itself may contain parentheses; the state
            // letter sits one space after it.
            if (open == std::string::npos || close == std::string::npos || close + 2 >= line.size() ||
                line.substr(open + 1, close - open - 1) != "xdg-open") {
                continue;
            }
            if (line[close + 2] != 'Z') {
                return true;
            }
            int status = 0;
            (void)waitpid(child, &status, WNOHANG);
        }
    }
    return false;
}

} // namespace

XdgOpenRecorder::XdgOpenRecorder() : folder_(MakeFolder()), record_(folder_ / "calls")
{
    std::filesystem::path const script = folder_ / "xdg-open";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\n"
               "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\0\\n' \"$a\"; done; } >> '"
            << record_.string() << "'\n";
    }
    // The script is made executable, with owner-only access.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    char const* path = std::getenv("PATH");
    hadPath_ = path != nullptr;
    oldPath_ = hadPath_ ? path : "";
    // For example, folder /tmp/xdg-open-recorder.ab12cd and PATH "/usr/bin" give
    // "/tmp/xdg-open-recorder.ab12cd:/usr/bin".
    std::string const newPath = folder_.string() + (hadPath_ ? ":" + oldPath_ : std::string());
    (void)setenv("PATH", newPath.c_str(), 1);
}

XdgOpenRecorder::~XdgOpenRecorder()
{
    if (adopting_) {
        (void)WaitForStandInsToEnd();
        (void)prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    if (hadPath_) {
        (void)setenv("PATH", oldPath_.c_str(), 1);
    } else {
        (void)unsetenv("PATH");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<OpenCall> XdgOpenRecorder::Calls() const
{
    std::ifstream in(record_, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseRecords(bytes);
}

std::vector<OpenCall> XdgOpenRecorder::WaitForCalls(std::size_t count, std::chrono::milliseconds limit) const
{
    auto const deadline = std::chrono::steady_clock::now() + limit;
    std::vector<OpenCall> calls = Calls();
    while (calls.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        calls = Calls();
    }
    return calls;
}

void XdgOpenRecorder::AdoptStandIns()
{
    // adopting_ is set only if prctl succeeded, so the destructor undoes only what was done.
    adopting_ = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

bool XdgOpenRecorder::WaitForStandInsToEnd(std::chrono::milliseconds limit) const
{
    auto const deadline = std::chrono::steady_clock::now() + limit;
    // At least one scan happens, so a zero limit still returns true when nothing is running.
    while (StandInRunning()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace testsupport
