#pragma once

#include <cstddef>

namespace testsupport {

// While one lives, an allocation through operator new on the thread that made it fails with
// std::bad_alloc when it asks for `refusedFrom` bytes or more: memory running out, on that thread
// alone. The test executable that links allocation_limit.cpp replaces the global operator new and
// delete for this (with malloc and free underneath, as the standard library's own do).
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t refusedFrom);
    ~AllocationLimit();
    AllocationLimit(AllocationLimit const&) = delete;
    AllocationLimit& operator=(AllocationLimit const&) = delete;

private:
    std::size_t previous_;
};

} // namespace testsupport
