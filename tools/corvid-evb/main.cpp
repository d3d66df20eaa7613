// corvid-evb: a virtual 68HC11 evaluation board on a pseudo-terminal, answering like the
// BUFFALO 3.4 monitor, or running a monitor ROM image of the user's own.

#include "buffalo_monitor.h"
#include "line_pacer.h"
#include "pseudo_terminal.h"
#include "rom_board.h"

#include "platform/serial_line.h"
#include "simulator/hc11_machine.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace corvid;

constexpr const char* Usage =
    "usage: corvid-evb [--rom FILE.s19] [--link PATH] [--exit-on-hangup]\n"
    "\n"
    "A virtual 68HC11 evaluation board on a pseudo-terminal. The terminal's path is printed\n"
    "on standard output; open it as the board's serial line (8N1). The board moves bytes no\n"
    "faster than the speed the program on the line sets (9600 baud until it sets one).\n"
    "\n"
    "  --rom FILE.s19     run this monitor ROM image on the simulated 68HC11, its SCI wired\n"
    "                     to the terminal and OC5 to XIRQ, instead of the built-in BUFFALO 3.4\n"
    "  --link PATH        also make PATH a symbolic link to the terminal (removed at exit)\n"
    "  --exit-on-hangup   end when the program on the terminal closes it (else run until\n"
    "                     interrupted or terminated)\n"
    "\n"
    "The built-in monitor is as strict as the board: what arrives while it is still sending\n"
    "is lost (the SCI keeps one byte), breakpoints are SWIs in memory while a program runs,\n"
    "and Ctrl-X stops a dump or a trace between lines. The board has no switches: while a\n"
    "program runs, Ctrl-A presses ABORT (the program stops, the monitor shows its registers\n"
    "and prompts); every other key goes to the program's SCI.\n";

struct Options {
    std::string RomFile;
    std::string LinkPath;
    bool ExitOnHangup = false;
};

// The options, or none after a usage message (exit status in *exitStatus).
std::optional<Options> ParseOptions(int argc, char** argv, int* exitStatus) {
    Options options;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string_view argument = arguments[index];
        const bool takesValue = argument == "--rom" || argument == "--link";
        if (takesValue && index + 1 == arguments.size()) {
            std::fprintf(stderr, "corvid-evb: %s needs a value\n%s", argv[index + 1], Usage);
            *exitStatus = 2;
            return std::nullopt;
        }
        if (argument == "--rom")
            options.RomFile = arguments[++index];
        else if (argument == "--link")
            options.LinkPath = arguments[++index];
        else if (argument == "--exit-on-hangup")
            options.ExitOnHangup = true;
        else if (argument == "--help" || argument == "-h") {
            std::fputs(Usage, stdout);
            *exitStatus = 0;
            return std::nullopt;
        } else {
            std::fprintf(stderr, "corvid-evb: unknown argument %s\n%s", argv[index + 1], Usage);
            *exitStatus = 2;
            return std::nullopt;
        }
    }
    return options;
}

// Why the ROM image cannot run, in one line: a file that holds no S-record at all is not taken
// apart line by line (it may be anything), and of a damaged one the first fault is enough.
std::optional<std::string> RomProblem(const std::string& fileName, const S19Image& image) {
    if (image.Errors.empty() && !image.Blocks.empty())
        return std::nullopt;
    if (image.Errors.empty())
        return fileName + " holds no data records";
    const S19Error& first = image.Errors.front();
    if (first.Line == 0)
        return first.Message();
    if (image.Blocks.empty() && !image.StartAddress)
        return fileName + " is not an S19 file";
    std::string text = fileName + ": " + first.Message();
    if (image.Errors.size() > 1)
        text += " (and " + std::to_string(image.Errors.size() - 1) + " more)";
    return text;
}

volatile std::sig_atomic_t StopRequested = 0;

void OnStopSignal(int) {
    StopRequested = 1;
}

// SIGINT and SIGTERM are blocked except while the loop waits in ppoll, so that a signal can
// never slip in between the check of StopRequested and the wait. Returns the mask to wait with.
sigset_t CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals, waitMask;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
    sigdelset(&waitMask, SIGINT);
    sigdelset(&waitMask, SIGTERM);
    return waitMask;
}

// Moves bytes between the terminal and the board at the speed the program on the line set,
// tells the board when its output has left the line, and gives it its E clock in real time
// while it asks for one.
class TerminalLoop {
public:
    TerminalLoop(int terminal, VirtualBoard& board, double eClockHz, bool exitOnHangup,
                 const sigset_t& waitMask)
        : Terminal(terminal), Board(board), EClockHz(eClockHz), ExitOnHangup(exitOnHangup),
          WaitMask(waitMask) {}

    void Run() {
        auto last = Clock::now();
        while (!StopRequested) {
            const auto now = Clock::now();
            if (Board.NeedsClock()) {
                // After a stall the program does not try to catch up more than a moment.
                const double seconds =
                    std::min(std::chrono::duration<double>(now - last).count(), MaxCatchUp);
                Board.Advance(static_cast<uint64_t>(seconds * EClockHz));
            }
            last = now;
            // The termios of a pseudo-terminal's master are those its other end set.
            const uint32_t speed = LineSpeed(Terminal);
            Received.Refill(speed, now);
            Sent.Refill(speed, now);
            Pending += Board.TakeOutput();
            WritePending();
            // The board may go on only once its output has left the line.
            while (Pending.empty()) {
                Board.OutputDrained();
                const std::string more = Board.TakeOutput();
                if (more.empty())
                    break;
                Pending += more;
                WritePending();
            }
            if (!WaitAndRead())
                return;
        }
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr double MaxCatchUp = 0.1;
    static constexpr long TickNanoseconds = 5'000'000;
    static constexpr long AbsentPeerNanoseconds = 50'000'000;
    // The board powers up when a terminal first opens its line, and speaks only after this
    // long: a program that opens a serial port discards what is queued as it sets the line up,
    // and must not lose the sign-on that way.
    static constexpr auto PowerUpDelay = std::chrono::milliseconds(250);

    bool PoweredUp() const { return PeerArrived && Clock::now() - *PeerArrived >= PowerUpDelay; }

    void WritePending() {
        while (!Pending.empty() && PoweredUp() && Sent.Allowance() > 0) {
            const ssize_t written =
                write(Terminal, Pending.data(), std::min(Pending.size(), Sent.Allowance()));
            if (written <= 0)
                return; // full, or nobody there yet: kept for later
            Pending.erase(0, static_cast<size_t>(written));
            Sent.Spend(static_cast<size_t>(written));
        }
    }

    // False when the loop should end: the peer hung up and the board is to go with it.
    bool WaitAndRead() {
        const bool holding = !Pending.empty() && !PoweredUp();
        const bool sending = !Pending.empty() && !holding;
        // A direction whose line is busy with the last byte waits for the next byte's slot
        // instead of for the terminal.
        const bool mayReceive = Received.Allowance() > 0;
        const bool maySend = sending && Sent.Allowance() > 0;
        pollfd terminal{Terminal,
                        static_cast<short>((mayReceive ? POLLIN : 0) | (maySend ? POLLOUT : 0)), 0};
        std::optional<std::chrono::nanoseconds> wait;
        const auto waitAtMost = [&wait](std::chrono::nanoseconds limit) {
            wait = std::min(wait.value_or(limit), limit);
        };
        if (Board.NeedsClock() || holding)
            waitAtMost(std::chrono::nanoseconds(TickNanoseconds));
        if (!mayReceive)
            waitAtMost(Received.UntilNextByte());
        if (sending && !maySend)
            waitAtMost(Sent.UntilNextByte());
        const std::chrono::nanoseconds waitFor = wait.value_or(std::chrono::nanoseconds::zero());
        const auto seconds = std::chrono::floor<std::chrono::seconds>(waitFor);
        const timespec timeout{static_cast<time_t>(seconds.count()),
                               static_cast<long>((waitFor - seconds).count())};
        if (ppoll(&terminal, 1, wait ? &timeout : nullptr, &WaitMask) < 0)
            return true; // a signal: the loop looks at StopRequested
        if (terminal.revents & POLLIN)
            ReadTerminal();
        if (!(terminal.revents & POLLHUP)) {
            if (!PeerArrived)
                PeerArrived = Clock::now();
            PeerSeen = PeerSeen || terminal.revents != 0;
            return true;
        }
        if (PeerSeen && ExitOnHangup)
            return false;
        // Nobody has the terminal open: the master reports a hang-up at once, so wait a little
        // before looking again instead of spinning.
        const timespec absent{0, Board.NeedsClock() ? TickNanoseconds : AbsentPeerNanoseconds};
        ppoll(nullptr, 0, &absent, &WaitMask);
        return true;
    }

    void ReadTerminal() {
        char buffer[4096];
        const ssize_t count = read(Terminal, buffer, std::min(sizeof buffer, Received.Allowance()));
        if (count <= 0)
            return;
        Received.Spend(static_cast<size_t>(count));
        PeerSeen = true;
        Board.Receive(std::string_view(buffer, static_cast<size_t>(count)));
    }

    int Terminal;
    VirtualBoard& Board;
    double EClockHz;
    bool ExitOnHangup;
    sigset_t WaitMask;
    std::string Pending;
    LinePacer Received, Sent;
    bool PeerSeen = false;
    std::optional<Clock::time_point> PeerArrived;
};

} // namespace

int main(int argc, char** argv) {
    int exitStatus = 0;
    const std::optional<Options> options = ParseOptions(argc, argv, &exitStatus);
    if (!options)
        return exitStatus;

    std::optional<S19Image> rom;
    if (!options->RomFile.empty()) {
        rom = ReadS19File(options->RomFile);
        if (const std::optional<std::string> problem = RomProblem(options->RomFile, *rom)) {
            std::fprintf(stderr, "corvid-evb: %s\n", problem->c_str());
            return 2;
        }
    }

    PseudoTerminal terminal;
    if (!terminal.Open() || (!options->LinkPath.empty() && !terminal.Link(options->LinkPath))) {
        std::fprintf(stderr, "corvid-evb: %s\n", terminal.Error.c_str());
        return 2;
    }

    const MachineConfig config = rom ? RomBoard::BoardConfig() : BuffaloMonitor::BoardConfig();
    HC11Machine machine(config);
    std::unique_ptr<VirtualBoard> board;
    if (rom)
        board = std::make_unique<RomBoard>(machine, *rom);
    else
        board = std::make_unique<BuffaloMonitor>(machine);

    const sigset_t waitMask = CatchStopSignals();
    std::printf("%s\n", terminal.SlavePath().c_str());
    std::fflush(stdout);
    TerminalLoop(terminal.Descriptor(), *board, config.EClockHz, options->ExitOnHangup, waitMask)
        .Run();
    return 0;
}
