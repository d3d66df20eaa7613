// Find in files over a generated tree of assembly source (2,000 files, about 200 MB, in
// subdirectories) beside `grep -rF` on the same tree in the same run: the IDE's path (the
// directory scan, then the search of each file read from disk) for a literal word, case
// sensitive and not, in MB/s, and how grep compares.
#include "foundation/directory_scan.h"
#include "foundation/text_search.h"
#include "workspace/grep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/resource.h>

namespace corvid {
namespace {

namespace fs = std::filesystem;

constexpr int FileCount = 2000;
constexpr size_t FileSize = 100 * 1000;
constexpr int Runs = 5;
constexpr const char* Word = "TIMER_OVERFLOW";

class TScratchTree {
public:
    TScratchTree() {
        char name[] = "/tmp/corvid-grep-bench-XXXXXX";
        if (mkdtemp(name) != nullptr)
            Path = name;
    }
    ~TScratchTree() {
        std::error_code ignored;
        fs::remove_all(Path, ignored);
    }
    fs::path Path;
};

// Lines as a student's 68HC11 programs have them; the word sought is on about one line in
// two thousand.
std::string MakeFile(std::mt19937& random) {
    static const char* const Mnemonics[] = {"LDAA", "STAA", "ldab", "INX", "dey",  "BNE",
                                            "bra",  "JSR",  "rts",  "CPX", "ANDA", "oraa"};
    static const char* const Operands[] = {"#$1F", "PORTB",     "$1000,X", "#%00101101",
                                           "loop", "TABLE_END", "0,Y",     "delay"};
    static const char* const Comments[] = {"", " ; read the port", " ; show it", " ; next entry",
                                           " ; about 0.2 s"};
    std::uniform_int_distribution<size_t> mnemonic(0, std::size(Mnemonics) - 1);
    std::uniform_int_distribution<size_t> operand(0, std::size(Operands) - 1);
    std::uniform_int_distribution<size_t> comment(0, std::size(Comments) - 1);
    std::uniform_int_distribution<int> label(0, 9);
    std::uniform_int_distribution<int> rare(0, 1999);
    std::string text;
    text.reserve(FileSize + 100);
    while (text.size() < FileSize) {
        text += label(random) == 0 ? "L" + std::to_string(random() % 1000) + "\t" : "\t";
        text += Mnemonics[mnemonic(random)];
        text += '\t';
        text += rare(random) == 0 ? Word : Operands[operand(random)];
        text += Comments[comment(random)];
        text += "\n";
    }
    return text;
}

double WriteTree(const fs::path& root) {
    std::mt19937 random(7);
    size_t bytes = 0;
    for (int i = 0; i < FileCount; ++i) {
        const fs::path directory =
            root / ("dir" + std::to_string(i % 20)) / ("sub" + std::to_string(i % 7));
        fs::create_directories(directory);
        const std::string text = MakeFile(random);
        std::ofstream(directory / ("prog" + std::to_string(i) + ".asm"), std::ios::binary) << text;
        bytes += text.size();
    }
    return static_cast<double>(bytes) / 1e6;
}

struct TTimes {
    double Wall;
    double Cpu; // user and system: steadier than wall time on a busy machine
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The median of the runs; the CPU time is this process's, or its children's for a program.
TTimes Median(const std::function<void()>& run, int who) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < Runs; ++i) {
        const double cpuStart = CpuSeconds(who);
        const auto start = std::chrono::steady_clock::now();
        run();
        wall.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu.push_back(CpuSeconds(who) - cpuStart);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[Runs / 2], cpu[Runs / 2]};
}

// The IDE's search of a directory: its files by the scan, each read and searched.
int FindInFiles(const fs::path& root, unsigned options) {
    TObjectList<TFileInfo> files;
    FindFiles(root.string(), "*.*", 0, files, true);
    TGrep grep;
    for (const TFileInfo* file : files)
        grep.AddFile(file->FullName);
    grep.Search(Word, options);
    int results = 0;
    for (const TGrepFile* file : grep.Files)
        results += file->Results.Count();
    return results;
}

int Grep(const fs::path& root, const char* flags) {
    const std::string command =
        std::string("grep ") + flags + " " + Word + " " + root.string() + " > /dev/null";
    return std::system(command.c_str());
}

void Print(const char* who, TTimes times, double megabytes) {
    std::printf("  %-14s wall %6.3f s %7.1f MB/s   cpu %6.3f s %7.1f MB/s\n", who, times.Wall,
                megabytes / times.Wall, times.Cpu, megabytes / times.Cpu);
}

void Compare(const fs::path& root, double megabytes, const char* what, unsigned options,
             const char* grepFlags) {
    int results = 0;
    const TTimes corvid = Median([&] { results = FindInFiles(root, options); }, RUSAGE_SELF);
    int status = 0;
    const TTimes grep = Median([&] { status = Grep(root, grepFlags); }, RUSAGE_CHILDREN);
    std::printf("%s: %d matches\n", what, results);
    Print("find in files", corvid, megabytes);
    if (status != 0) {
        std::printf("  grep %s failed (status %d)\n", grepFlags, status);
        return;
    }
    Print((std::string("grep ") + grepFlags).c_str(), grep, megabytes);
    std::printf("  find in files / grep: wall %.2f, cpu %.2f\n", corvid.Wall / grep.Wall,
                corvid.Cpu / grep.Cpu);
}

} // namespace
} // namespace corvid

int main() {
    using namespace corvid;
    TScratchTree tree;
    if (tree.Path.empty()) {
        std::printf("cannot make a temporary directory\n");
        return 1;
    }
    const double megabytes = WriteTree(tree.Path);
    std::printf("%d files, %.1f MB, median of %d runs; the files are in the page cache\n",
                FileCount, megabytes, Runs);
    Grep(tree.Path, "-rF"); // fills the page cache for both
    Compare(tree.Path, megabytes, "literal word, case sensitive", soCaseSensitive, "-rF");
    Compare(tree.Path, megabytes, "literal word, any case", 0, "-rFi");
    return 0;
}
