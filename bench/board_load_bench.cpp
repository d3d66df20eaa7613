// A 32 KB download to the virtual evaluation board through the IDE's serial driver, as the IDE
// loads a program: corvid-evb on its pseudo-terminal, LOAD T, the S1 records, the S9, until
// the board answers "done". The board moves bytes at the speed the driver set, so the figure
// to compare is the wire-speed floor (every byte sent, ten bits each, at that speed).

#include "assembler/s19_output.h"
#include "platform/comm_port_driver.h"
#include "virtual_board_process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace corvid {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PollPeriod = std::chrono::milliseconds(2);
constexpr auto Patience = std::chrono::seconds(300);

// The external RAM of the BUFFALO board's memory map between its internal registers and the
// EEPROM at $B600: 32 KB from $2000 to $9FFF.
constexpr int LoadStart = 0x2000, LoadSize = 0x8000;

// The S1 records of 32 KB of program, 32 data bytes each, one a line.
std::string ProgramRecords() {
    TS19Records records;
    for (int offset = 0; offset < LoadSize; ++offset)
        records.Emit(LoadStart + offset, static_cast<uint8_t>(offset * 7 + (offset >> 8)));
    std::string text = records.Text();
    text.resize(text.rfind("S9")); // the bench sends the end record itself
    return text;
}

// The driver's received text, polled as the IDE's window thread does.
class Session {
public:
    explicit Session(TCommPortDriver& port) : Port(port) {
        Port.OnReceiveData = [this](TCommPortDriver&, const uint8_t* data, int32_t size) {
            Received.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
        };
    }
    // Polls until the text received from `from` on holds `awaited`; its end, or npos.
    size_t Await(const std::string& awaited, size_t from = 0) {
        const auto giveUp = Clock::now() + Patience;
        for (;;) {
            if (const size_t found = Received.find(awaited, from); found != std::string::npos)
                return found + awaited.size();
            if (Clock::now() > giveUp || !Port.Connected())
                return std::string::npos;
            std::this_thread::sleep_for(PollPeriod);
            Port.Poll();
        }
    }
    std::string Received;

private:
    TCommPortDriver& Port;
};

// The driver's setting for a speed in bits per second (9600 for one it does not offer).
TComPortBaudRate BaudRateOf(int64_t bitsPerSecond) {
    for (int rate = br110; rate <= br115200; ++rate)
        if (BaudRateValue(static_cast<TComPortBaudRate>(rate)) == bitsPerSecond)
            return static_cast<TComPortBaudRate>(rate);
    return br9600;
}

void BM_LoadThirtyTwoKilobytes(benchmark::State& state) {
    const TComPortBaudRate baud = BaudRateOf(state.range(0));
    const std::string records = ProgramRecords();
    for (auto _ : state) {
        VirtualBoardProcess board;
        TCommPortDriver port([&board](TComPortNumber) { return board.Path; });
        port.SetComPortSpeed(baud);
        if (board.Path.empty() || !port.Connect()) {
            state.SkipWithError(
                ("the board's terminal does not open: " + port.LastError()).c_str());
            return;
        }
        Session session(port);
        size_t seen = session.Await("BUFFALO");
        port.SendString("\r");
        seen = session.Await(">", seen);
        if (seen == std::string::npos) {
            state.SkipWithError("the board does not prompt");
            return;
        }

        const auto start = Clock::now();
        size_t sent = 0;
        const auto send = [&](std::string_view text) {
            sent += text.size();
            return port.SendString(text);
        };
        bool allSent = send("LOAD T\r");
        for (size_t line = 0; allSent && line < records.size();) {
            const size_t end = records.find('\n', line) + 1;
            allSent = send(std::string_view(records).substr(line, end - line));
            line = end;
            port.Poll();
        }
        allSent = allSent && send("S9030000FC\r");
        const size_t done = allSent ? session.Await("done", seen) : std::string::npos;
        if (done == std::string::npos || session.Await(">", done) == std::string::npos) {
            state.SkipWithError(("the download did not end with done: " +
                                 session.Received.substr(seen == std::string::npos ? 0 : seen))
                                    .c_str());
            return;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double floor = static_cast<double>(sent) * 10 / BaudRateValue(baud);
        state.SetIterationTime(seconds);
        state.counters["bytes"] = static_cast<double>(sent);
        state.counters["seconds"] = seconds;
        state.counters["wire_floor_s"] = floor;
        state.counters["ratio"] = seconds / floor;
    }
}
BENCHMARK(BM_LoadThirtyTwoKilobytes)
    ->ArgName("baud")
    ->Arg(9600)
    ->Arg(115200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace corvid

BENCHMARK_MAIN();
