#pragma once

namespace platform::memory {

// Returns to the system the heap memory the allocator holds free. A search over large pages
// leaves the C library's allocator holding tens of megabytes it keeps for later requests, and
// the free stretches between blocks still in use (a page's text, the list's cells) are never
// given back on their own.
void HandBackFreeMemory() noexcept;

} // namespace platform::memory
