#include "heap_meter.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

// glibc's own allocator under its internal names; defining malloc and its kin in the program
// puts these in front of it for every library of the process.
extern "C" {
void* __libc_malloc(std::size_t size);
void __libc_free(void* pointer);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<std::size_t> current{0};
std::atomic<std::size_t> peak{0};

void Gained(void* pointer) noexcept
{
    if (pointer == nullptr) {
        return;
    }
    std::size_t const now = current.fetch_add(malloc_usable_size(pointer), std::memory_order_relaxed)
                            + malloc_usable_size(pointer);
    std::size_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void Lost(void* pointer) noexcept
{
    if (pointer != nullptr) {
        current.fetch_sub(malloc_usable_size(pointer), std::memory_order_relaxed);
    }
}

} // namespace

namespace heapmeter {

std::size_t Current() noexcept { return current.load(std::memory_order_relaxed); }
std::size_t Peak() noexcept { return peak.load(std::memory_order_relaxed); }
void ResetPeak() noexcept { peak.store(Current(), std::memory_order_relaxed); }

} // namespace heapmeter

extern "C" {

void* malloc(std::size_t size)
{
    void* const pointer = __libc_malloc(size);
    Gained(pointer);
    return pointer;
}

void free(void* pointer)
{
    Lost(pointer);
    __libc_free(pointer);
}

void* calloc(std::size_t count, std::size_t size)
{
    void* const pointer = __libc_calloc(count, size);
    Gained(pointer);
    return pointer;
}

void* realloc(void* pointer, std::size_t size)
{
    std::size_t const before = pointer != nullptr ? malloc_usable_size(pointer) : 0;
    void* const moved = __libc_realloc(pointer, size);
    if (moved != nullptr || size == 0) {
        current.fetch_sub(before, std::memory_order_relaxed);
        Gained(moved);
    }
    return moved;
}

void* memalign(std::size_t alignment, std::size_t size)
{
    void* const pointer = __libc_memalign(alignment, size);
    Gained(pointer);
    return pointer;
}

void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size)
{
    void* const pointer = memalign(alignment, size);
    if (pointer == nullptr) {
        return ENOMEM;
    }
    *out = pointer;
    return 0;
}

} // extern "C"
