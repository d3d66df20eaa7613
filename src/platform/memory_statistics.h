#pragma once

#include <cstdint>

namespace corvid {

// The program's memory as a shell's `mem` shows it: the process's address space from the
// kernel, the heap's figures from the C library's allocator.
struct TMemoryStatistics {
    uint64_t TotalAddressSpace = 0; // the virtual size of the process
    uint64_t TotalUncommitted = 0;  // virtual size not resident in memory
    uint64_t TotalCommitted = 0;    // resident in memory
    uint64_t TotalAllocated = 0;    // handed out by the allocator, large blocks included
    uint64_t TotalFree = 0;         // free inside the heap
    uint64_t TotalFreeSmall = 0;    // of that, in the allocator's small-block bins
    uint64_t TotalFreeBig = 0;      // the rest of the free space
    uint64_t TotalUnused = 0;       // releasable from the top of the heap
    uint64_t TotalOverhead = 0;     // heap space neither allocated nor free: bookkeeping
    int HeapErrorCode = 0;          // the allocator reports no heap errors
};

TMemoryStatistics ReadMemoryStatistics();

} // namespace corvid
