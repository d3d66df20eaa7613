// The window while the IDE loads 32 KB to the virtual evaluation board at 9600 baud, about 80 s
// on the wire: the main window on the offscreen platform, Run > Load as the user starts it,
// and a 10 ms timer of the window thread that notes the longest gap between two of its
// ticks. A window that sends on its own thread and waits for the line shows gaps of seconds;
// one that only queues and writes what the line takes at each poll keeps them near the tick.

#include "target/comm_form.h"
#include "ui/main_window.h"
#include "virtual_board_process.h"
#include "workspace/configuration_store.h"
#include "workspace/debug_commands.h"
#include "workspace/workspace.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using namespace corvid;
namespace fs = std::filesystem;

constexpr int TickMs = 10;
constexpr qint64 PatienceMs = 300'000;

// 32 KB of data from $2000 to $9FFF, the board's external RAM, sixteen bytes a line.
std::string ProgramSource() {
    std::string text = " ORG $2000\n";
    for (int line = 0; line < 0x8000 / 16; ++line) {
        text += " FCB ";
        for (int i = 0; i < 16; ++i)
            text += (i ? "," : "") + std::to_string((line * 16 + i) * 7 % 256);
        text += '\n';
    }
    return text;
}

// Runs the window's events until done() holds or patience runs out; the longest gap between
// two ticks of the window thread's timer meanwhile, in ms, or -1 on giving up.
template <typename TDone>
double LongestGapUntil(TDone done) {
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - lastTick);
        lastTick = now;
    });
    ticker.start(TickMs);
    while (!done()) {
        if (clock.elapsed() > PatienceMs)
            return -1;
        QApplication::processEvents(QEventLoop::AllEvents, TickMs);
    }
    return static_cast<double>(std::max(longest, clock.elapsed() - lastTick));
}

void BM_WindowAnswersDuringALoad(benchmark::State& state) {
    char name[] = "/tmp/corvid-window-bench-XXXXXX";
    if (!mkdtemp(name))
        throw std::runtime_error("no scratch directory");
    const fs::path directory = name;
    const fs::path source = directory / "data.asm";
    std::ofstream(source, std::ios::binary) << ProgramSource();
    for (auto _ : state) {
        VirtualBoardProcess board;
        TMainWindow window;
        TWorkspace& ide = window.Workspace();
        window.OpenCommandLine({QString::fromStdString(source.string())});
        ide.Store().SetString("Configuration\\Serial\\COM1", board.Path);
        ide.Commands().Run("Run.Comm1");
        TCommForm& comm = ide.Board();
        std::string shown;
        const TSubscription terminal = comm.Received.Subscribe([&](const std::string& text) {
            shown = (shown + text).substr(std::max<size_t>(shown.size() + text.size(), 400) - 400);
        });
        if (board.Path.empty() || !comm.Connected() ||
            LongestGapUntil([&] { return comm.Dialogue.Idle() && comm.ReceivedLine == ">"; }) <
                0) {
            state.SkipWithError("the virtual board does not prompt");
            break;
        }
        ide.Commands().Run("Run.Assemble"); // so that Load asks nothing
        QElapsedTimer load;
        load.start();
        ide.Commands().Run("Run.Load");
        const double longest = LongestGapUntil([&] {
            const std::string status = window.StatusText().toStdString();
            return ide.Debug().BoardLoadProgress().Total == 0 &&
                   (status.starts_with("Loaded") || status.starts_with("Load failed"));
        });
        const std::string status = window.StatusText().toStdString();
        if (longest < 0 || !status.starts_with("Loaded")) {
            state.SkipWithError(
                ("the load did not end as loaded: " + status + "; the terminal: " + shown).c_str());
            break;
        }
        state.SetIterationTime(static_cast<double>(load.elapsed()) / 1000);
        state.counters["longest_gap_ms"] = longest;
        state.counters["load_s"] = static_cast<double>(load.elapsed()) / 1000;
    }
    fs::remove_all(directory);
}
BENCHMARK(BM_WindowAnswersDuringALoad)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
