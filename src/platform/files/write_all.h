#pragma once

#include <string_view>

namespace platform::files {

// Writes all of `bytes` to the open descriptor `fd`, taking up again after a short write or an
// interrupting signal. False when a write fails (what was written before stays written).
[[nodiscard]] bool WriteAll(int fd, std::string_view bytes);

} // namespace platform::files
