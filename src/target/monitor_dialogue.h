#pragma once

#include "foundation/notifier.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvid {

class TBoardLink;

using TMonitorClock = std::chrono::steady_clock;

// What ends a step of the dialogue with the monitor.
enum class TMonitorAwait {
    Prompt,        // the monitor's prompt ">", after a line ended since the command went out
    RegisterField, // the register dialogue's "P-xxxx ", after the register line it follows
    Echo,          // the command's own echo as a line: the monitor has taken it
};

// One command of the dialogue, and what it waits for before the next may go.
struct TMonitorStep {
    std::string Command = {};
    TMonitorAwait Await = TMonitorAwait::Prompt;
    // The least time since the previous command went out before this one may go.
    std::chrono::milliseconds Gap{0};
    // The least time after this command went out before the next may go.
    std::chrono::milliseconds GapAfter{0};
    // The program runs until the prompt comes back: no reply time-out while it does.
    bool Runs = false;
    // Sent after the command, as the line takes them, each with a carriage return; the await
    // counts from when the last of them has left.
    std::vector<std::string> Records = {};
    // Sent once when the reply is late, before the board counts as silent (a download whose
    // end record the monitor lost is ended by another).
    std::string Nudge = {};
    // Steps of one kind replace each other while they wait (a breakpoint table sent twice
    // before the board could take the first is sent once).
    std::string Kind = {};
    std::function<void()> Sent = {};
    std::function<void(const std::string& line)> Line = {};
    std::function<void()> Done = {};
    // Given up: a time-out, a reset of the board, a cut line or a closed port. Called for the
    // step that was under way and for every step that waited behind it.
    std::function<void(const std::string& why)> Failed = {};
};

// The monitor's side of the conversation, kept so that every command lands: a command goes
// out only once the monitor shows that it can take it (its prompt, or the reply the previous
// command waits for), never earlier than the least gap after the previous one, and one at a
// time. A board that answers nothing is probed (Ctrl-X, which brings the prompt at the command
// line, then a carriage return, which a freshly reset monitor waits for) and reported when it
// stays silent. Waiting is by time stamps that the window's poll looks at, never by sleeping.
//
// All calls belong to the window thread.
class TMonitorDialogue {
public:
    // How long a command may go without any answer before the board counts as silent.
    static constexpr std::chrono::milliseconds ReplyTimeout{3000};
    // Quiet this long with no prompt shown before the first probe.
    static constexpr std::chrono::milliseconds ProbeQuiet{300};

    std::function<TMonitorClock::time_point()> Now = [] { return TMonitorClock::now(); };

    void SetLink(TBoardLink* link);
    // Queues the step; without a link it fails at once.
    void Enqueue(TMonitorStep step);
    // Queues the steps in order, replacing the waiting steps of their kinds.
    void Enqueue(std::vector<TMonitorStep> steps);
    // Nothing under way and nothing waiting.
    bool Idle() const { return !Current && Queue.empty(); }
    // A step that runs the program has gone out and the prompt has not come back.
    bool Running() const { return Current && Current->Runs; }
    // Records of the current step handed to the line, and how many it has.
    size_t RecordsSent() const { return Current ? RecordIndex : 0; }
    size_t RecordCount() const { return Current ? Current->Records.size() : 0; }
    // The current step's records not yet handed to the line are replaced by these.
    void ReplaceUnsentRecords(std::vector<std::string> records);

    // From the line collector: a completed line, and after each block of received bytes the
    // line not yet ended.
    void LineReceived(const std::string& line);
    void Received(const std::string& unendedLine);
    // Time passes: gaps, records, probes and time-outs. Called at every poll of the port.
    void Tick();
    // Everything under way or waiting fails with this reason.
    void Abandon(const std::string& why);
    // Everything under way or waiting is dropped without a word: its owners are going.
    void Forget();

    // The dialogue gave up on the board: why, for the status line.
    TNotifier<const std::string&> GaveUp;
    // The last step finished with the prompt showing: requests of the watches may go.
    TNotifier<> BecameIdle;
    // A step that runs the program went out, or its prompt came back.
    TNotifier<bool> RunningChanged;

private:
    TBoardLink* Link = nullptr;
    std::deque<TMonitorStep> Queue;
    std::optional<TMonitorStep> Current;
    size_t RecordIndex = 0;
    int LinesSinceSent = 0;
    bool RegisterLineSinceSent = false;
    bool EchoSinceSent = false;
    // The last step ended in a dialogue of the monitor's (a register field, a download) that
    // waits for the next step's bytes rather than showing the prompt.
    bool MonitorAwaitsInput = false;
    size_t LastPending = 0;
    std::string UnendedLine;
    TMonitorClock::time_point LastActivity{};
    TMonitorClock::time_point LastCommandAt{};
    std::chrono::milliseconds LastGapAfter{0};
    int Probes = 0;
    bool Nudged = false;

    bool AtPrompt() const { return UnendedLine == ">"; }
    bool AwaitMet() const;
    bool RecordsLeft() const { return Current && RecordIndex < Current->Records.size(); }
    void Advance();
    void StartNext();
    void FeedRecords();
    void Finish();
    void Probe();
};

} // namespace corvid
