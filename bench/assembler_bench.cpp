// The assembler's speed. First, whole processes side by side on the same generated programs of
// 20,000 and 200,000 lines: corvid-asm against GNU as for the 68HC11 (m68hc11-as --mri alone),
// median wall time of 5 runs and peak resident memory of each. Then Google Benchmark of the
// assembly inside the library (tokenising, both passes, the S19 file) in lines per second, and
// of reading the source file into lines, the rest of corvid-asm's work. Last, a program split
// into 100 INCLUDE files against the same lines in one file.

#include "assembler/hc11_assembler.h"
#include "isa_table.h"
#include "parsing/source_file.h"
#include "program_generator.h"
#include "program_runner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

using namespace corvid;
using corvid::testing::TDualProgram;

// The larger size is ten times the smaller, which is why the scaling line printed at the end calls
// 10 linear.
constexpr int ProgramSizes[] = {20000, 200000};
// An odd count, so index Runs / 2 (2 of 0 to 4) is the true middle of the sorted times.
constexpr int Runs = 5;

// The function-local static reads the table on the first call only; later calls return the same
// object.
const corvid::testing::TIsaTable& Isa() {
    static const auto table = corvid::testing::ReadIsaTable(CORVID_ISA_TABLE);
    return table;
}

// Generated programs are cached by line count with a fixed seed of 7, so every caller asking for
// the same size gets the same text. References stay valid because std::map does not move its
// elements when others are inserted.
const TDualProgram& Program(int lines) {
    static std::map<int, TDualProgram> programs;
    auto found = programs.find(lines);
    if (found == programs.end())
        found = programs.emplace(lines, corvid::testing::GenerateRealisticProgram(Isa(), lines, 7))
                    .first;
    return found->second;
}

// Holds a fresh directory under /tmp for the lifetime of the object and deletes it with everything
// in it on destruction.
class TScratchDirectory {
public:
    TScratchDirectory() {
        // mkdtemp overwrites the six X's in place, so the template must be a writable array rather
        // than a string literal.
        char name[] = "/tmp/corvid-asm-bench-XXXXXX";
        if (mkdtemp(name) != nullptr)
            Path = name;
    }
    ~TScratchDirectory() {
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    std::string File(const std::string& name) const { return (Path / name).string(); }
    std::filesystem::path Path;
};

// Ok stays false unless every run succeeds; Failure then explains the first failing run.
struct TTiming {
    bool Ok = false;
    double MedianSeconds = 0;
    double MedianCpuSeconds = 0; // user and system: steadier than wall time on a busy machine
    // The largest peak over all runs, not a median.
    long PeakRssKiB = 0;
    std::string Failure;
};

// Stops at the first run that fails to start or exits nonzero. Wall and CPU times are sorted
// separately, so their two medians may come from different runs.
TTiming TimeProcess(const std::vector<std::string>& arguments) {
    TTiming timing;
    std::vector<double> seconds;
    std::vector<double> cpuSeconds;
    for (int run = 0; run < Runs; ++run) {
        const auto result = corvid::testing::RunProcess(arguments);
        if (!result.Started || result.ExitCode != 0) {
            // The message is the program name, then its exit code or "did not start", then at most
            // 400 characters of its output.
            timing.Failure = arguments[0] +
                             (result.Started ? " exited with " + std::to_string(result.ExitCode)
                                             : " did not start") +
                             ": " + result.Output.substr(0, 400);
            return timing;
        }
        seconds.push_back(result.Seconds);
        cpuSeconds.push_back(result.CpuSeconds);
        timing.PeakRssKiB = std::max(timing.PeakRssKiB, result.PeakRssKiB);
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(cpuSeconds.begin(), cpuSeconds.end());
    timing.MedianSeconds = seconds[Runs / 2];
    timing.MedianCpuSeconds = cpuSeconds[Runs / 2];
    timing.Ok = true;
    return timing;
}

// Lines per second come from the median wall time, e.g. 200,000 lines in 0.5 s prints 400000; KiB
// are divided by 1024 to give MiB.
void PrintTiming(const char* who, const TTiming& timing, int lines) {
    if (!timing.Ok) {
        std::printf("  %-18s not measured: %s\n", who, timing.Failure.c_str());
        return;
    }
    std::printf("  %-18s wall %6.3f s (%8.0f lines/s)  cpu %6.3f s  peak %5.1f MiB\n", who,
                timing.MedianSeconds, lines / timing.MedianSeconds, timing.MedianCpuSeconds,
                timing.PeakRssKiB / 1024.0);
}

// Both assemblers as whole processes on the same program, written to files in both syntaxes.
void CompareProcesses() {
    // Checks that the built executable exists and may be run before any timing is attempted.
    const bool haveCorvid = access(CORVID_ASM_PROGRAM, X_OK) == 0;
    const bool haveGnu = corvid::testing::IsOnPath("m68hc11-as");
    std::printf("Whole processes, median of %d runs (corvid-asm: %s)\n", Runs, CORVID_ASM_PROGRAM);
    if (!haveCorvid)
        std::printf("  corvid-asm is not built yet: build the target corvid-asm first\n");
    if (!haveGnu)
        std::printf("  m68hc11-as is not on PATH (Debian package binutils-m68hc1x)\n");
    // One directory serves both sizes; prog.asm and prog.s are overwritten for each size.
    TScratchDirectory directory;
    std::map<int, double> corvidSeconds;
    for (const int lines : ProgramSizes) {
        const TDualProgram& program = Program(lines);
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before any process reads it.
        std::ofstream(directory.File("prog.asm"), std::ios::binary) << program.Corvid;
        std::ofstream(directory.File("prog.s"), std::ios::binary) << program.Gnu;
        std::printf("%d lines (%.0f KB, %.1f characters a line)\n", program.Lines,
                    program.Corvid.size() / 1000.0,
                    static_cast<double>(program.Corvid.size()) / program.Lines);
        // Default TTiming has Ok false, so the ratio line below is skipped when either assembler
        // was not run or failed.
        TTiming corvid;
        TTiming gnu;
        if (haveCorvid) {
            corvid = TimeProcess({CORVID_ASM_PROGRAM, "-o", directory.File("corvid.s19"),
                                  directory.File("prog.asm")});
            PrintTiming("corvid-asm", corvid, program.Lines);
            // Only successful medians are kept, so the scaling ratio needs both sizes to succeed.
            if (corvid.Ok)
                corvidSeconds[lines] = corvid.MedianSeconds;
        }
        if (haveGnu) {
            gnu = TimeProcess(
                {"m68hc11-as", "--mri", "-o", directory.File("gnu.o"), directory.File("prog.s")});
            PrintTiming("m68hc11-as --mri", gnu, program.Lines);
        }
        // Ratios above 1 mean GNU as took longer or used more memory than corvid-asm.
        if (corvid.Ok && gnu.Ok)
            std::printf("  GNU as / Corvid: wall %.2f, cpu %.2f, peak memory %.2f\n",
                        gnu.MedianSeconds / corvid.MedianSeconds,
                        gnu.MedianCpuSeconds / corvid.MedianCpuSeconds,
                        static_cast<double>(gnu.PeakRssKiB) / corvid.PeakRssKiB);
    }
    // Two entries means both sizes succeeded; e.g. 0.05 s and 0.6 s prints 12.0, worse than
    // linear.
    if (corvidSeconds.size() == 2)
        std::printf("corvid-asm time for %d lines / time for %d lines: %.1f (10 is linear)\n\n",
                    ProgramSizes[1], ProgramSizes[0],
                    corvidSeconds[ProgramSizes[1]] / corvidSeconds[ProgramSizes[0]]);
}

// Tokenising, both passes and the S19 file, over a document loaded once.
void BM_AssembleInLibrary(benchmark::State& state) {
    const TDualProgram& program = Program(static_cast<int>(state.range(0)));
    // The document is built once outside the loop, so only the assembly is timed and source
    // reading is left to BM_LoadSource.
    const TSourceFile document = TSourceFile::FromBytes(program.Corvid, 2);
    TScratchDirectory directory;
    const std::string output = directory.File("out.s19");
    // One assembler object is reused across all iterations.
    THC11Assembler assembler;
    int errors = 0;
    // Adding the bool counts each error message as 1.
    const auto onMessage = [&](const std::string&, TAsmMessageKind kind, const TAsmPlace&) {
        errors += kind == TAsmMessageKind::Error;
    };
    // Each iteration wraps the same document in a new TAsmSource and rewrites the same S19 file.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            assembler.Assemble(TAsmSource(document), output, onMessage, nullptr));
    // Checked after the loop, so an error in any iteration skips the whole result.
    if (errors != 0)
        state.SkipWithError("the generated program does not assemble");
    // Items are lines, so Google Benchmark's items per second reads as lines per second.
    state.SetItemsProcessed(state.iterations() * program.Lines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(program.Corvid.size()));
    state.counters["lines"] = program.Lines;
}
BENCHMARK(BM_AssembleInLibrary)
    ->Arg(ProgramSizes[0])
    ->Arg(ProgramSizes[1])
    ->Unit(benchmark::kMillisecond);

// The other part of what corvid-asm does: reading the source file into lines.
void BM_LoadSource(benchmark::State& state) {
    const TDualProgram& program = Program(static_cast<int>(state.range(0)));
    TScratchDirectory directory;
    const std::string source = directory.File("prog.asm");
    // The file is written once; only the load is timed.
    std::ofstream(source, std::ios::binary) << program.Corvid;
    for (auto _ : state) {
        const TSourceFile document = TSourceFile::Load(source, 2);
        // Using the line count keeps the load from being optimised away.
        benchmark::DoNotOptimize(document.LineCount());
    }
    state.SetItemsProcessed(state.iterations() * program.Lines);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(program.Corvid.size()));
}
BENCHMARK(BM_LoadSource)->Arg(ProgramSizes[0])->Arg(ProgramSizes[1])->Unit(benchmark::kMillisecond);

} // namespace

// Reading from disk and assembling, median of Runs, in seconds; 0 when the program fails.
double MedianAssembleSeconds(const std::string& fileName) {
    std::vector<double> seconds;
    for (int run = 0; run < Runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const TSourceFile source = TSourceFile::Load(fileName, 2);
        THC11Assembler assembler;
        const bool succeeded = assembler.Assemble(
            TAsmSource(source, fileName), [](const TS19Records&) {}, nullptr, nullptr);
        if (!succeeded)
            return 0;
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// The cost of INCLUDE: a program of 100 files of 300 lines each, included one after the other
// by a main file, against the same 30,000 lines in one file.
void CompareIncludes() {
    constexpr int Files = 100;
    constexpr int LinesPerFile = 300;
    // 100 files of 300 lines ask for a 30,000-line program.
    const TDualProgram& program = Program(Files * LinesPerFile);
    TScratchDirectory directory;
    std::ofstream(directory.File("whole.asm"), std::ios::binary) << program.Corvid;
    std::istringstream lines(program.Corvid);
    std::ofstream main(directory.File("main.asm"), std::ios::binary);
    std::string line;
    int file = 0;
    // Each pass starts a part with the line already read and adds up to 299 more, so file ends as
    // the number of parts actually written.
    for (; std::getline(lines, line); ++file) {
        const std::string name = "part" + std::to_string(file) + ".inc";
        // The part stream closes at the end of the loop body, so each part is complete on disk
        // before assembly.
        std::ofstream part(directory.File(name), std::ios::binary);
        part << line << '\n';
        for (int index = 1; index < LinesPerFile && std::getline(lines, line); ++index)
            part << line << '\n';
        // Parts are included in the order they were cut, so main.asm assembles the same lines as
        // whole.asm.
        main << " INCLUDE \"" << name << "\"\n";
    }
    // Closed explicitly because main is still in scope when the assembly below reads it.
    main.close();
    const double whole = MedianAssembleSeconds(directory.File("whole.asm"));
    const double included = MedianAssembleSeconds(directory.File("main.asm"));
    std::printf("%d lines, median of %d runs of reading and assembling in the library\n",
                program.Lines, Runs);
    if (whole == 0 || included == 0) {
        std::printf("  the program does not assemble\n\n");
        return;
    }
    std::printf("  one file:              %8.1f ms\n", whole * 1000);
    // Prints the counted parts rather than Files, in case the program splits into fewer.
    std::printf("  %3d INCLUDE files:     %8.1f ms\n", file, included * 1000);
    std::printf("  INCLUDE files / one file: %.2f\n\n", included / whole);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Benchmark flags are removed by Initialize; any argument left over is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The process and INCLUDE comparisons print before the Google Benchmark runs.
    CompareProcesses();
    CompareIncludes();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
