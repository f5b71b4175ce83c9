#include "platform/memory/hand_back.h"

#include <malloc.h>

namespace platform::memory {

void HandBackFreeMemory() noexcept
{
#if defined(__GLIBC__)
    // Also releases the whole pages inside free chunks below the top of the heap.
    // https://man7.org/linux/man-pages/man3/malloc_trim.3.html
    (void)malloc_trim(0);
#endif
}

} // namespace platform::memory
