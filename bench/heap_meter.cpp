#include "heap_meter.h"

#include <atomic>
#include <cstddef>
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

// Counting is on only between Start and Stop, so the timed runs of a benchmark pay nothing for
// it. The count is of bytes gained since Start: a block held from before and freed meanwhile
// takes its size off, as it does from what the process holds.
std::atomic<bool> counting{false};
std::atomic<std::ptrdiff_t> current{0};
std::atomic<std::ptrdiff_t> peak{0};

void Gained(void* pointer) noexcept
{
    if (pointer == nullptr || !counting.load(std::memory_order_relaxed)) {
        return;
    }
    auto const size = static_cast<std::ptrdiff_t>(malloc_usable_size(pointer));
    std::ptrdiff_t const now = current.fetch_add(size, std::memory_order_relaxed) + size;
    std::ptrdiff_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void Lost(void* pointer) noexcept
{
    if (pointer != nullptr && counting.load(std::memory_order_relaxed)) {
        current.fetch_sub(static_cast<std::ptrdiff_t>(malloc_usable_size(pointer)), std::memory_order_relaxed);
    }
}

} // namespace

namespace heapmeter {

void Start() noexcept
{
    current.store(0, std::memory_order_relaxed);
    peak.store(0, std::memory_order_relaxed);
    counting.store(true, std::memory_order_relaxed);
}

std::size_t Stop() noexcept
{
    counting.store(false, std::memory_order_relaxed);
    return static_cast<std::size_t>(peak.load(std::memory_order_relaxed));
}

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
    if ((moved != nullptr || size == 0) && counting.load(std::memory_order_relaxed)) {
        current.fetch_sub(static_cast<std::ptrdiff_t>(before), std::memory_order_relaxed);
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
