#pragma once

#include <cstddef>

// The peak of the bytes the process holds on the heap between two points, every allocator call
// counted: the benchmark program takes malloc and its kin in hand (they pass on to the C
// library's own), so what Qt, ICU, PCRE2 and the program allocate is all seen.
namespace heapmeter {

// Starts counting from what is held now.
void Start() noexcept;
// Stops counting; the most the heap held above what it held at Start.
[[nodiscard]] std::size_t Stop() noexcept;

} // namespace heapmeter
