// Compatibility mode against the default mode on the 200,000-line generated program: median
// time of the assembly inside the library (tokenising, both passes, the S19 records) in each
// mode and their ratio (the aim: compatibility mode within 10% of the default). The program is
// written in the default syntax with one statement a line, so it must give the same bytes in
// both modes; the benchmark says so before timing.

#include "assembler/hc11_assembler.h"
#include "assembler/s19_output.h"
#include "isa_table.h"
#include "parsing/source_file.h"
#include "program_generator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace corvid;

constexpr int ProgramLines = 200000;
constexpr int Runs = 21;

struct TOutcome {
    bool Success = false;
    int Messages = 0;
    std::string S19;
};

TOutcome Assemble(THC11Assembler& assembler, const TSourceFile& document, bool compatibility) {
    TOutcome outcome;
    assembler.CompatibilityMode = compatibility;
    outcome.Success = assembler.Assemble(
        TAsmSource{document, "", {}},
        [&](const TS19Records& records) { outcome.S19 = records.Text(); },
        [&](const std::string&, TAsmMessageKind, const TAsmPlace&) { ++outcome.Messages; },
        nullptr);
    return outcome;
}

double Seconds(THC11Assembler& assembler, const TSourceFile& document, bool compatibility) {
    const auto start = std::chrono::steady_clock::now();
    Assemble(assembler, document, compatibility);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main() {
    const auto isa = corvid::testing::ReadIsaTable(CORVID_ISA_TABLE);
    const auto program = corvid::testing::GenerateRealisticProgram(isa, ProgramLines, 7);
    const TSourceFile document = TSourceFile::FromBytes(program.Corvid, 2);
    THC11Assembler assembler;

    const TOutcome plain = Assemble(assembler, document, false);
    const TOutcome compatible = Assemble(assembler, document, true);
    std::printf("%d generated lines (%.0f KB)\n", program.Lines, program.Corvid.size() / 1000.0);
    if (!plain.Success || plain.Messages != 0 || !compatible.Success || compatible.Messages != 0 ||
        plain.S19 != compatible.S19) {
        std::printf("the program does not give the same bytes without messages in both modes "
                    "(default: %s, %d messages; compatibility: %s, %d messages; S19 %s)\n",
                    plain.Success ? "ok" : "failed", plain.Messages,
                    compatible.Success ? "ok" : "failed", compatible.Messages,
                    plain.S19 == compatible.S19 ? "equal" : "different");
        return 1;
    }
    std::printf("same %zu bytes of S19 in both modes\n", plain.S19.size());

    // The modes take turns, so that whatever else the machine does falls on both alike; the
    // ratio is the median of the runs' ratios.
    std::vector<double> defaultRuns;
    std::vector<double> compatibilityRuns;
    std::vector<double> ratios;
    for (int run = 0; run < Runs; ++run) {
        defaultRuns.push_back(Seconds(assembler, document, false));
        compatibilityRuns.push_back(Seconds(assembler, document, true));
        ratios.push_back(compatibilityRuns.back() / defaultRuns.back());
    }
    const double defaultSeconds = Median(defaultRuns);
    const double compatibilitySeconds = Median(compatibilityRuns);
    std::printf("median of %d runs, the modes taking turns\n", Runs);
    std::printf("  default mode        %7.3f s  (%8.0f lines/s)\n", defaultSeconds,
                program.Lines / defaultSeconds);
    std::printf("  compatibility mode  %7.3f s  (%8.0f lines/s)\n", compatibilitySeconds,
                program.Lines / compatibilitySeconds);
    std::printf("compatibility / default: %.3f (the aim is at most 1.10)\n", Median(ratios));
    return 0;
}
