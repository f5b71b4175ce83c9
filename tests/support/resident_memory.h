#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace testsupport {

// What the process holds in memory now, from /proc/self/statm.
inline std::size_t ResidentBytes()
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

// 64 MiB in blocks the allocator takes from its heap, all freed but the last, which keeps the
// freed ones below it while this lives: the allocator does not give them back by itself.
class FreedBelowALiveBlock {
public:
    static constexpr std::size_t BlockSize = 16 * 1024;
    static constexpr std::size_t Blocks = 4096;
    static constexpr std::size_t Freed = (Blocks - 1) * BlockSize;

    FreedBelowALiveBlock()
    {
        std::vector<void*> blocks;
        blocks.reserve(Blocks);
        for (std::size_t i = 0; i < Blocks; ++i) {
            void* const block = std::malloc(BlockSize);
            EXPECT_NE(block, nullptr);
            if (block != nullptr) {
                std::memset(block, 1, BlockSize);
            }
            blocks.push_back(block);
        }
        for (std::size_t i = 0; i + 1 < Blocks; ++i) {
            std::free(blocks[i]);
        }
        live_ = blocks.back();
    }
    ~FreedBelowALiveBlock() { std::free(live_); }
    FreedBelowALiveBlock(FreedBelowALiveBlock const&) = delete;
    FreedBelowALiveBlock& operator=(FreedBelowALiveBlock const&) = delete;

private:
    void* live_ = nullptr;
};

} // namespace testsupport
