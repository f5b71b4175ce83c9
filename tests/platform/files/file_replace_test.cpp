/*
 * Tests ReplaceFileContent, which writes a file's whole content. The file must end up holding
 * exactly the given bytes and keep the old file's permission bits. Symbolic links are written
 * through the way open() follows them. On any failure the old file and the folder listing stay as
 * they were. The helpers read, write, list and stat files inside the fixture's TemporaryHome, and
 * Names is how each test checks that no temporary file is left behind.
 */
#include "platform/files/file_replace.h"

#include "support/temporary_home.h"
#include "support/unprivileged_rerun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Reading in binary mode returns \r\n and high bytes unchanged. A missing file gives "" because
// the stream fails at once.
std::string ReadFile(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(fs::path const& path, std::string const& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Directory order is unspecified, so a caller comparing more than one name sorts the list first.
std::vector<std::string> Names(fs::path const& folder)
{
    std::vector<std::string> names;
    for (auto const& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Masking keeps the permission, set-ID and sticky bits and drops the file-type bits, so a value
// such as 0640 compares directly. If stat fails, info stays zeroed and the result is 0.
mode_t Mode(fs::path const& path)
{
    struct stat info {};
    (void)stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// home is declared before folder and file, so it already exists when they are initialized from it.
class FileReplace : public ::testing::Test {
protected:
    TemporaryHome home;
    fs::path folder = home.Folder();
    fs::path file = folder / "data.txt";
};

TEST_F(FileReplace, CreatesAndReplacesWithExactlyTheBytes)
{
    std::string const gbkLines = "\xb1\xea\xcc\xe2\xa3\xba"
                                 "a\r\n\r\n\xff\x80"
                                 "end";
    struct Case {
        std::string old; // "" for no old file
        std::string bytes;
    };
    Case const cases[] = {
        {"", gbkLines},
        {"", ""},
        {std::string(10000, 'x'), gbkLines}, // a longer old file is cut to the new content
        {gbkLines, gbkLines},
        {"short", std::string(1 << 20, 'y')},
    };
    // When old is non-empty it is written before the call; an empty old means the call must create
    // the file.
    for (auto const& [old, bytes] : cases) {
        fs::remove(file);
        if (!old.empty()) {
            WriteFile(file, old);
        }
        EXPECT_TRUE(platform::files::ReplaceFileContent(file.string(), bytes));
        EXPECT_EQ(ReadFile(file), bytes);
        // Only data.txt may remain, so any temporary file used for the replacement must be gone.
        EXPECT_EQ(Names(folder), std::vector<std::string>{"data.txt"});
    }
}

TEST_F(FileReplace, NewFileGetsUsualPermissionsAndOldFileKeepsItsOwn)
{
    // With umask 027, a file created with the usual mode 0666 ends up as 0640.
    mode_t const previous = umask(027);
    EXPECT_TRUE(platform::files::ReplaceFileContent(file.string(), "a"));
    EXPECT_EQ(Mode(file), 0640u);
    (void)umask(previous);

    // Every permission bit of the old file stays, the set-group-ID and sticky bits too.
    for (mode_t const mode : {0604, 0751, 02640, 01600, 0600}) {
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        ASSERT_EQ(Mode(file), mode);
        EXPECT_TRUE(platform::files::ReplaceFileContent(file.string(), "b"));
        EXPECT_EQ(Mode(file), mode) << std::oct << mode;
    }
}

// A symbolic link named like the file is written as opening it for writing would: at the file it
// points to, created there if missing; the link itself stays a link whatever happens.
TEST_F(FileReplace, WritesThroughASymbolicLinkAsOpeningItWould)
{
    struct Case {
        char const* what;
        std::string pointsTo;  // the link's content, relative to the folder unless absolute
        char const* writtenAt; // where the bytes land, relative to the folder; nullptr: nowhere
    };
    Case const cases[] = {
        {"an existing file", (folder / "real" / "target.txt").string(), "real/target.txt"},
        {"an existing file, relative", "real/target.txt", "real/target.txt"},
        {"a missing file in an existing folder", (folder / "real" / "new.txt").string(), "real/new.txt"},
        {"a missing file, relative", "real/new.txt", "real/new.txt"},
        {"a link to a missing file", "second-link", "real/new.txt"},
        {"a missing folder", (folder / "missing" / "new.txt").string(), nullptr},
        {"itself", "data.txt", nullptr},
        {"a loop of two links", "loop-link", nullptr},
        {"a folder", "real", nullptr},
    };
    for (auto const& [what, pointsTo, writtenAt] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(folder / "real");
        fs::create_directory(folder / "real");
        WriteFile(folder / "real" / "target.txt", "old content");
        for (char const* name : {"data.txt", "second-link", "loop-link"}) {
            fs::remove(folder / name);
        }
        fs::create_symlink("real/new.txt", folder / "second-link");
        fs::create_symlink("data.txt", folder / "loop-link");
        fs::create_symlink(pointsTo, file);

        // Each case rebuilds the real folder and all three links. second-link points at the
        // missing real/new.txt, and loop-link points back at data.txt, so pointing data.txt at
        // loop-link or at itself makes a loop.
        bool const written = platform::files::ReplaceFileContent(file.string(), "new");
        EXPECT_EQ(written, writtenAt != nullptr);
        std::error_code notALink;
        EXPECT_EQ(fs::read_symlink(file, notALink), fs::path(pointsTo));
        if (writtenAt != nullptr) {
            EXPECT_EQ(ReadFile(folder / writtenAt), "new");
        }
        // target.txt keeps its old content except in the cases whose link leads to it.
        if (writtenAt == nullptr || std::string(writtenAt) != "real/target.txt") {
            EXPECT_EQ(ReadFile(folder / "real" / "target.txt"), "old content");
        }
        // new.txt appears only when the chain of links ends at it.
        EXPECT_EQ(fs::exists(folder / "real" / "new.txt"),
                  writtenAt != nullptr && std::string(writtenAt) == "real/new.txt");
        EXPECT_FALSE(fs::exists(folder / "missing"));
        std::vector<std::string> names = Names(folder);
        std::sort(names.begin(), names.end());
        // Nothing new appears beside the link: no temporary file and no replaced link.
        EXPECT_EQ(names, (std::vector<std::string>{"data.txt", "loop-link", "real", "second-link"}));
    }
}

// The kernel follows at most 40 links while opening a path; a chain of them is written through as
// far as opening follows it, and refused beyond.
TEST_F(FileReplace, FollowsAChainOfLinksAsFarAsOpeningDoes)
{
    // With 39 and 40 links the file is written, and with 41 it is refused, matching what open()
    // does.
    for (auto const& [links, written] : {std::pair{39, true}, {40, true}, {41, false}}) {
        SCOPED_TRACE(links);
        fs::remove_all(folder);
        fs::create_directory(folder);
        // data.txt -> link-2 -> ... -> link-<links> -> end.txt
        fs::path from = file;
        // The loop makes links - 1 links starting at data.txt, and the link made after it is the
        // last one, so there are links symbolic links in all.
        for (int i = 2; i <= links; ++i) {
            std::string const next = "link-" + std::to_string(i);
            fs::create_symlink(next, from);
            from = folder / next;
        }
        fs::create_symlink("end.txt", from);
        WriteFile(folder / "end.txt", "old");

        // Checking open() first means a failure here points at the kernel's limit rather than at
        // ReplaceFileContent.
        int const opened = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        EXPECT_EQ(opened >= 0, written) << "the kernel's limit is not 40 here";
        if (opened >= 0) {
            (void)close(opened);
        }
        EXPECT_EQ(platform::files::ReplaceFileContent(file.string(), "new"), written);
        EXPECT_EQ(ReadFile(folder / "end.txt"), written ? "new" : "old");
        EXPECT_TRUE(fs::is_symlink(file));
        // The folder holds the links symbolic links plus end.txt, so nothing was added beside
        // them.
        EXPECT_EQ(Names(folder).size(), static_cast<std::size_t>(links) + 1);
    }
}

TEST_F(FileReplace, FailsWithoutTouchingAnything)
{
    // A missing folder is not created.
    EXPECT_FALSE(platform::files::ReplaceFileContent((folder / "Desktop" / "data.txt").string(), "x"));
    EXPECT_FALSE(fs::exists(folder / "Desktop"));
    // The name taken by a folder, or by a named pipe: neither is a file to replace.
    fs::create_directory(file);
    EXPECT_FALSE(platform::files::ReplaceFileContent(file.string(), "x"));
    EXPECT_TRUE(fs::is_directory(file));
    fs::remove(file);
    ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
    EXPECT_FALSE(platform::files::ReplaceFileContent(file.string(), "x"));
    EXPECT_TRUE(fs::is_fifo(file));
    // An empty path fails as well.
    EXPECT_FALSE(platform::files::ReplaceFileContent("", "x"));
    // The fifo named data.txt is the only entry left: no Desktop folder and no temporary file.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"data.txt"});
}

TEST_F(FileReplace, TakesThePathAsBytesInAnyEncoding)
{
    // A folder named in Latin-1 ("café"): not UTF-8, yet a name the file system holds.
    fs::path const latin1 = folder / "caf\xe9";
    fs::create_directory(latin1);
    // On POSIX, path::string() gives the stored bytes, so the Latin-1 byte reaches the call
    // unchanged.
    EXPECT_TRUE(platform::files::ReplaceFileContent((latin1 / "data.txt").string(), "bytes"));
    EXPECT_EQ(ReadFile(latin1 / "data.txt"), "bytes");
}

TEST_F(FileReplace, RespectsPermissionsItMayNotOverride)
{
    if (testsupport::RanAsUnprivilegedUser()) {
        return;
    }
    WriteFile(file, "kept");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    // A read-only file is not replaced, even though its folder would allow a new file to be put in
    // its place.
    EXPECT_FALSE(platform::files::ReplaceFileContent(file.string(), "new"));
    EXPECT_EQ(ReadFile(file), "kept");

    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // With the folder read-only, the call is expected to fail even though the file itself is
    // writable. The folder is made writable again before the checks.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_FALSE(platform::files::ReplaceFileContent(file.string(), "new"));
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(ReadFile(file), "kept");
    EXPECT_EQ(Names(folder), std::vector<std::string>{"data.txt"});
}

TEST_F(FileReplace, WriteFailingPartWayLeavesTheOldFile)
{
    std::string const old = "the previous export\r\n";
    WriteFile(file, old);
    // The file-size limit is set only in the child process, so the parent goes on writing files
    // normally.
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Past the limit write() fails with EFBIG instead of the signal killing the process.
        (void)signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both 4096 bytes, far below the 100000 bytes being written.
        rlimit const limit{4096, 4096};
        (void)setrlimit(RLIMIT_FSIZE, &limit);
        bool const written = platform::files::ReplaceFileContent(file.string(), std::string(100000, 'z'));
        // The exit code carries the result: 0 means the call reported failure, which is what the
        // parent expects. _exit skips the child's copy of the static destructors.
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported as done";
    // The old bytes survive, and no partial or temporary file is left beside them.
    EXPECT_EQ(ReadFile(file), old);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"data.txt"});
}

} // namespace
