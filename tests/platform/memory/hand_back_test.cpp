#include "platform/memory/hand_back.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

// What the process holds in memory now, from /proc/self/statm.
std::size_t ResidentBytes()
{
    std::FILE* const statm = std::fopen("/proc/self/statm", "r");
    long size = 0;
    long resident = 0;
    if (statm == nullptr || std::fscanf(statm, "%ld %ld", &size, &resident) != 2) {
        ADD_FAILURE() << "no /proc/self/statm";
    }
    if (statm != nullptr) {
        std::fclose(statm);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

TEST(HandBack, FreeHeapMemoryBelowBlocksStillInUseGoesBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
    // 64 MiB in blocks the allocator takes from its heap, all freed but the last, which keeps
    // the freed ones below it: the allocator does not give them back by itself.
    constexpr std::size_t BlockSize = 16 * 1024;
    constexpr std::size_t Blocks = 4096;
    std::vector<void*> blocks;
    blocks.reserve(Blocks);
    for (std::size_t i = 0; i < Blocks; ++i) {
        void* const block = std::malloc(BlockSize);
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, BlockSize);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i + 1 < Blocks; ++i) {
        std::free(blocks[i]);
    }
    std::size_t const held = ResidentBytes();
    platform::memory::HandBackFreeMemory();
    std::size_t const after = ResidentBytes();
    std::free(blocks.back());

    constexpr std::size_t HalfOfIt = Blocks * BlockSize / 2;
    EXPECT_GT(held, after + HalfOfIt) << held << " bytes held before, " << after << " after";
}
