/*
 * Gathers the figures for the shell's memory report: process sizes from /proc/self/status and heap
 * figures from the C library's mallinfo2. Each derived figure is clamped so that no unsigned
 * subtraction wraps below zero.
 */
#include "platform/memory_statistics.h"

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>

namespace corvid {

namespace {

// A "Name:   1234 kB" line of /proc/self/status in bytes; 0 when it is missing.
uint64_t StatusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The colon keeps one name from matching a longer name that starts with it.
        if (!line.starts_with(name + ":"))
            continue;
        std::istringstream fields(line.substr(name.size() + 1));
        uint64_t kilobytes = 0;
        fields >> kilobytes;
        // The kernel reports kibibytes, so "VmRSS:   1234 kB" gives 1263616 bytes.
        return kilobytes * 1024;
    }
    return 0;
}

} // namespace

TMemoryStatistics ReadMemoryStatistics() {
    TMemoryStatistics statistics;
    statistics.TotalAddressSpace = StatusBytes("VmSize");
    statistics.TotalCommitted = StatusBytes("VmRSS");
    if (statistics.TotalAddressSpace > statistics.TotalCommitted)
        statistics.TotalUncommitted = statistics.TotalAddressSpace - statistics.TotalCommitted;
    const struct mallinfo2 heap = ::mallinfo2();
    // Bytes in use plus bytes in blocks mapped directly with mmap, which the arena figure does not
    // include.
    statistics.TotalAllocated = heap.uordblks + heap.hblkhd;
    statistics.TotalFree = heap.fordblks;
    statistics.TotalFreeSmall = heap.fsmblks;
    statistics.TotalFreeBig = heap.fordblks > heap.fsmblks ? heap.fordblks - heap.fsmblks : 0;
    statistics.TotalUnused = heap.keepcost;
    const uint64_t accounted = heap.uordblks + heap.fordblks;
    // The arena size minus its in-use and free bytes. This stays 0 when those two already cover
    // the arena.
    statistics.TotalOverhead = heap.arena > accounted ? heap.arena - accounted : 0;
    return statistics;
}

} // namespace corvid
