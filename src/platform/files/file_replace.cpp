#include "file_replace.h"

#include "write_all.h"

#include "platform/unique_fd.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::files {
namespace {

// Removes the temporary file unless it was renamed into place.
class TemporaryName {
public:
    explicit TemporaryName(std::string name) : name_(std::move(name)) {}
    ~TemporaryName()
    {
        if (!kept_) {
            (void)unlink(name_.c_str());
        }
    }
    TemporaryName(TemporaryName const&) = delete;
    TemporaryName& operator=(TemporaryName const&) = delete;

    [[nodiscard]] char const* Path() const noexcept { return name_.c_str(); }
    void Keep() noexcept { kept_ = true; }

private:
    std::string name_;
    bool kept_ = false;
};

// umask() can only be read by changing it, which races with other threads creating files; the
// kernel reports it in /proc/self/status since Linux 4.7.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 022;
}

// The folder part of a path, as the kernel resolves a relative link's content against it.
std::string FolderOf(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> LinkContent(std::string const& link)
{
    std::string content(256, '\0');
    while (true) {
        ssize_t const length = readlink(link.c_str(), content.data(), content.size());
        if (length < 0) {
            return std::nullopt;
        }
        if (static_cast<std::size_t>(length) < content.size()) {
            content.resize(static_cast<std::size_t>(length));
            return content;
        }
        content.resize(content.size() * 2);
    }
}

// Where opening `path` for writing would write: a symbolic link is followed to what it points to,
// even when that does not exist yet, so that it is created there. Nothing for a chain of links
// longer than the kernel follows (a loop), which opening refuses with ELOOP.
std::optional<std::string> WriteTarget(std::string path)
{
    constexpr int kernelLinkLimit = 40;
    for (int hop = 0; hop <= kernelLinkLimit; ++hop) {
        struct stat entry {};
        if (lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode)) {
            return path;
        }
        std::optional<std::string> content = LinkContent(path);
        if (!content || content->empty()) {
            return std::nullopt;
        }
        path = content->front() == '/' ? std::move(*content) : FolderOf(path) + "/" + *content;
    }
    return std::nullopt;
}

} // namespace

// Not QSaveFile (Qt 6.4), which does the same temporary-and-rename but replaces a loop of symbolic
// links or a named pipe with a regular file, cannot name a path that is not UTF-8, and ignores a
// failing fsync or close, so a write the disk refused at the end would still replace the old file.
bool ReplaceFileContent(std::string const& path, std::string_view bytes)
{
    if (path.empty()) {
        return false;
    }
    std::optional<std::string> const resolved = WriteTarget(path);
    if (!resolved) {
        return false;
    }
    std::string const& target = *resolved;

    // A file that may not be written is not replaced, though its folder would allow the rename;
    // the new file takes the old one's permissions, or the usual ones for a new file.
    mode_t mode = 0666 & ~CurrentUmask();
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0) {
            return false;
        }
        mode = old.st_mode & 07777;
    }

    std::string const folder = FolderOf(target);
    std::size_t const slash = target.rfind('/');
    std::string const name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string pattern = folder + "/." + name + ".XXXXXX";

    // Close-on-exec, so that a program the opener starts meanwhile holds no copy of it.
    UniqueFd file(mkostemp(pattern.data(), O_CLOEXEC));
    if (!file.Valid()) {
        return false;
    }
    TemporaryName temporary(pattern);
    if (!WriteAll(file.Get(), bytes) || fchmod(file.Get(), mode) != 0 || fsync(file.Get()) != 0 || !file.Close()) {
        return false;
    }
    if (rename(temporary.Path(), target.c_str()) != 0) {
        return false;
    }
    temporary.Keep();

    // The rename itself reaches the disk with the folder; the file is in place either way.
    UniqueFd const directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Valid()) {
        (void)fsync(directory.Get());
    }
    return true;
}

} // namespace platform::files
