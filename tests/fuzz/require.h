#pragma once

#include <cstdlib>

// An invariant of a fuzz target: when it fails the process aborts, which libFuzzer reports as a
// crash and keeps the input for.
inline void Require(bool holds)
{
    if (!holds) {
        std::abort();
    }
}
