/*
 * Reruns the current Google Test case as an unprivileged user when the process runs as root.
 * RanAsUnprivilegedUser copies the running executable into a fresh world-readable folder in /tmp.
 * It gives the copy a temporary folder owned by uid 65534 and spawns setpriv to run the copy as
 * that user and group, filtered to the current case. The child gets an environment rewritten by
 * UnprivilegedEnvironment, and its output is collected through a pipe. The case passes only if the
 * child exits 0 and its log reports one passed test.
 */
#include "support/unprivileged_rerun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

namespace fs = std::filesystem;

// Used as the owner of the child's temporary folder. It must agree with the --reuid and --regid
// values given to setpriv below.
constexpr uid_t nobody = 65534;

// A folder nobody can reach and read: the test program may sit under a home folder that only
// root may enter, and TMPDIR may name one too, so it is made in /tmp itself.
class SharedFolder {
public:
    // mkdtemp replaces the XXXXXX in place and creates the folder for the owner only. The
    // permissions call then opens read and search to group and others. On failure path_ stays
    // empty, which the caller checks.
    SharedFolder()
    {
        std::string pattern = "/tmp/tolvane-unprivileged.XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            fs::permissions(path_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
        }
    }
    // Removes the program copy and the child's files with the folder. The error_code keeps the
    // destructor from throwing.
    ~SharedFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    SharedFolder(SharedFolder const&) = delete;
    SharedFolder& operator=(SharedFolder const&) = delete;

    [[nodiscard]] fs::path const& Path() const noexcept { return path_; }

private:
    fs::path path_;
};

// The environment for the copy: its own temporary folder and home, no runtime folder of root's,
// and a copy of the leak suppressions the sanitizer build names, which may sit where nobody
// cannot read them.
std::vector<std::string> UnprivilegedEnvironment(fs::path const& shared, fs::path const& temporary)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view const variable = *entry;
        std::string_view const name = variable.substr(0, variable.find('='));
        // These four names are dropped here. TMPDIR, HOME and LSAN_OPTIONS are added back below,
        // and XDG_RUNTIME_DIR is left out.
        if (name == "TMPDIR" || name == "HOME" || name == "XDG_RUNTIME_DIR" || name == "LSAN_OPTIONS") {
            continue;
        }
        environment.emplace_back(variable);
    }
    environment.push_back("TMPDIR=" + temporary.string());
    environment.push_back("HOME=" + temporary.string());
    if (char const* options = std::getenv("LSAN_OPTIONS")) {
        std::string rewritten;
        std::string_view rest = options;
        constexpr std::string_view key = "suppressions=";
        while (!rest.empty()) {
            std::size_t const colon = rest.find(':');
            std::string option(rest.substr(0, colon));
            // The last option has no colon after it, so rest becomes empty and the loop ends.
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            // A prefix test: rfind at position 0 matches only at the start.
            if (option.rfind(key, 0) == 0) {
                fs::path const copy = shared / "lsan.supp";
                fs::copy_file(option.substr(key.size()), copy, fs::copy_options::overwrite_existing);
                option = std::string(key) + copy.string();
            }
            rewritten += (rewritten.empty() ? "" : ":") + option;
        }
        environment.push_back("LSAN_OPTIONS=" + rewritten);
    }
    return environment;
}

// The pointers point into strings, so they stay valid only while strings lives and is not changed.
// The null entry ends the list, as posix_spawn expects.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

bool RanAsUnprivilegedUser()
{
    // Not root: returns false, so the caller runs the test in this process.
    if (geteuid() != 0) {
        return false;
    }
    ::testing::TestInfo const* current = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example, "Suite.Case", used as the child's gtest_filter.
    std::string const thisCase = std::string(current->test_suite_name()) + "." + current->name();

    SharedFolder shared;
    if (shared.Path().empty()) {
        ADD_FAILURE() << "no folder for the unprivileged copy: " << std::strerror(errno);
        // Returns true even when the rerun cannot be set up: the failure is recorded, and the
        // caller then does not run the body as root.
        return true;
    }
    fs::path const program = shared.Path() / "test-program";
    fs::copy_file("/proc/self/exe", program);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    fs::path const temporary = shared.Path() / "tmp";
    fs::create_directory(temporary);
    // The child, running as the other user, must be able to write in its own TMPDIR and HOME.
    if (chown(temporary.c_str(), nobody, nobody) != 0) {
        ADD_FAILURE() << "cannot give " << temporary << " to nobody: " << std::strerror(errno);
        return true;
    }

    std::vector<std::string> arguments = {"setpriv",
                                          "--reuid=65534",
                                          "--regid=65534",
                                          "--clear-groups",
                                          "--",
                                          program.string(),
                                          "--gtest_filter=" + thisCase,
                                          "--gtest_color=no"};
    std::vector<std::string> environment = UnprivilegedEnvironment(shared.Path(), temporary);
    // Both stdout and stderr of the child go into this one pipe, so the log keeps their order.
    int output[2];
    if (pipe(output) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return true;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child starts inside its own temporary folder.
    posix_spawn_file_actions_addchdir_np(&actions, temporary.c_str());
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    int const spawned =
        posix_spawnp(&child, "setpriv", &actions, nullptr, Pointers(arguments).data(), Pointers(environment).data());
    posix_spawn_file_actions_destroy(&actions);
    (void)close(output[1]);
    std::string log;
    char buffer[4096];
    // Reads until end of file. An interrupted read is retried; any other error stops with what has
    // been collected.
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            log.append(buffer, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    (void)close(output[0]);
    // Checked only after the pipe is drained. If the spawn failed, no child holds the write end,
    // so the read loop ended at once.
    if (spawned != 0) {
        ADD_FAILURE() << "setpriv could not be started: " << std::strerror(spawned);
        return true;
    }
    int status = 0;
    // Retried on EINTR, so that status holds the child's real end.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool const passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // A filter that selected nothing also ends with 0; the copy must say it ran and passed the case.
    EXPECT_TRUE(passed && log.find("[  PASSED  ] 1 test.") != std::string::npos)
        << thisCase << " as uid " << nobody << ":\n"
        << log;
    return true;
}

} // namespace testsupport
