// The program's memory as `mem` shows it: the process's address space and the heap's figures.

#include "platform/memory_statistics.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace corvid {
namespace {

TEST(MemoryStatisticsTest, TheFiguresAddUp) {
    const TMemoryStatistics before = ReadMemoryStatistics();
    EXPECT_GT(before.TotalCommitted, 0u);
    EXPECT_EQ(before.TotalAddressSpace, before.TotalCommitted + before.TotalUncommitted);
    EXPECT_EQ(before.TotalFree, before.TotalFreeSmall + before.TotalFreeBig);
    EXPECT_EQ(before.HeapErrorCode, 0);
}

TEST(MemoryStatisticsTest, TheHeapFiguresFollowAnAllocation) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator keeps no figures for the C library to report";
#endif
    const TMemoryStatistics before = ReadMemoryStatistics();
    // Many small blocks stay on the heap (a large one would be mapped apart from it).
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int block = 0; block < 1000; ++block)
        blocks.push_back(std::make_unique<char[]>(1000));
    const TMemoryStatistics after = ReadMemoryStatistics();
    EXPECT_GE(after.TotalAllocated, before.TotalAllocated + 1000u * 1000u);
}

} // namespace
} // namespace corvid
