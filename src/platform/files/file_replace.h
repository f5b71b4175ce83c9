#pragma once

#include <string>
#include <string_view>

namespace platform::files {

// Creates the file at `path` with exactly `bytes`, or replaces the file there. The bytes go to a
// temporary file in the same folder that is renamed over the old file only once all of them are
// written and flushed, so a failure (disk full, a file-size limit, a missing or closed folder, a
// read-only file) leaves the old file as it was, removes the temporary file and gives false.
// A symbolic link at `path` is written as opening it would write: at the file it points to,
// created there when missing and its folder exists; the link itself is never replaced, and a loop
// of links gives false. Only a regular file is replaced. The path is taken as bytes, in whatever
// encoding the file system holds it.
[[nodiscard]] bool ReplaceFileContent(std::string const& path, std::string_view bytes);

} // namespace platform::files
