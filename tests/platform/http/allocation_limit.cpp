/*
 * Replaces the global operator new and delete for the test executable, so that large allocations
 * can be made to fail on one thread. Allocate refuses any request at or above that thread's
 * refusedFrom. AllocationLimit sets the bound for its lifetime and restores the previous one, so
 * limits nest.
 */
#include "allocation_limit.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace {

// Being thread_local, a limit set on one thread leaves allocations on other threads untouched; the
// maximum value means there is no limit.
thread_local std::size_t refusedFrom = std::numeric_limits<std::size_t>::max();

void* Allocate(std::size_t size)
{
    if (size >= refusedFrom) {
        throw std::bad_alloc();
    }
    // malloc(0) may return null, so a zero-byte request asks for one byte, keeping new's rule of
    // returning a non-null pointer.
    if (void* const memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

} // namespace

namespace testsupport {

AllocationLimit::AllocationLimit(std::size_t limit) : previous_(refusedFrom)
{
    refusedFrom = limit;
}

AllocationLimit::~AllocationLimit()
{
    refusedFrom = previous_;
}

} // namespace testsupport

// Every form that pairs with another goes through malloc and free, so whatever one form
// allocates any other may release (an address sanitizer checks the pairs).
void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, std::nothrow_t const&) noexcept
{
    try {
        return Allocate(size);
    } catch (std::bad_alloc const&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::nothrow_t const& tag) noexcept
{
    // Forwards to the nothrow single-object form, which turns bad_alloc into nullptr.
    return operator new(size, tag);
}
void operator delete(void* memory) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void* memory, std::nothrow_t const&) noexcept
{
    std::free(memory);
}
void operator delete[](void* memory, std::nothrow_t const&) noexcept
{
    std::free(memory);
}
