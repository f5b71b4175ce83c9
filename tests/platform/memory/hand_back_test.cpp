/*
 * Checks that HandBackFreeMemory returns heap memory freed below a still-live block, seen as a
 * fall in resident bytes.
 */
#include "platform/memory/hand_back.h"

#include "support/resident_memory.h"

#include <gtest/gtest.h>

#include <cstddef>

TEST(HandBack, FreeHeapMemoryBelowBlocksStillInUseGoesBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
    testsupport::FreedBelowALiveBlock const freed;
    std::size_t const held = testsupport::ResidentBytes();
    platform::memory::HandBackFreeMemory();
    std::size_t const after = testsupport::ResidentBytes();

    // Resident size must fall by more than half the bytes freed.
    constexpr std::size_t HalfOfIt = testsupport::FreedBelowALiveBlock::Freed / 2;
    EXPECT_GT(held, after + HalfOfIt) << held << " bytes held before, " << after << " after";
}
