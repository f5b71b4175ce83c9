#pragma once

#include <cstddef>

// The bytes the process holds on the heap, every allocator call counted: the benchmark program
// takes malloc and its kin in hand (they pass on to the C library's own), so what Qt, ICU,
// PCRE2 and the program allocate is all seen, and the peak between two points can be read.
namespace heapmeter {

[[nodiscard]] std::size_t Current() noexcept;
[[nodiscard]] std::size_t Peak() noexcept;
// Starts a new peak from what is held now.
void ResetPeak() noexcept;

} // namespace heapmeter
