/*
 * Sends monitor commands one at a time and judges from the received text when each has been taken.
 * Enqueue adds steps to Queue. Advance starts the front step once the monitor shows its prompt or
 * awaits input and the gaps have passed, and finishes the current step once its records are out,
 * the link has drained and its await is met. Tick drives records, time-outs and probes. Abandon
 * fails every step under way or waiting.
 */
#include "target/monitor_dialogue.h"

#include "target/board_link.h"

#include <algorithm>
#include <utility>

namespace corvid {

namespace {

using std::chrono::milliseconds;

// A 43-character line starting with "P-" counts as the register dump that the RegisterField await
// needs.
constexpr size_t RegisterLineLength = 43;
// Records are handed to the line while less than this is queued, so that a cancel takes
// effect within a moment and the queue never holds a whole program.
constexpr size_t RecordQueueLimit = 512;
constexpr char AbortKey = 0x18; // Ctrl-X
// Probe timing: Ctrl-X goes after ProbeQuiet of silence, a carriage return 1 s later, and 2 s
// after that the board counts as silent.
constexpr milliseconds SecondProbeQuiet{1000};
constexpr milliseconds SilentAfterProbes{2000};

std::string WithoutReturn(const std::string& command) {
    return command.ends_with('\r') ? command.substr(0, command.size() - 1) : command;
}

// The unended field of the register dialogue: "P-", four characters and a space, seven in all.
bool IsRegisterField(const std::string& text) {
    return text.size() == 7 && text.starts_with("P-") && text.back() == ' ';
}

} // namespace

void TMonitorDialogue::SetLink(TBoardLink* link) {
    // Losing the link fails whatever is pending. Any link change then resets the prompt, probe and
    // activity state, since text from the old line does not apply.
    if (Link && !link)
        Abandon("The port was closed");
    Link = link;
    UnendedLine.clear();
    MonitorAwaitsInput = false;
    Probes = 0;
    LastPending = 0;
    LastActivity = Now();
}

void TMonitorDialogue::Enqueue(TMonitorStep step) {
    std::vector<TMonitorStep> steps;
    steps.push_back(std::move(step));
    Enqueue(std::move(steps));
}

void TMonitorDialogue::Enqueue(std::vector<TMonitorStep> steps) {
    if (!Link) {
        for (const TMonitorStep& step : steps)
            if (step.Failed)
                step.Failed("No board connection");
        return;
    }
    // Only waiting steps are replaced; a step of the same kind already under way stays.
    for (const TMonitorStep& step : steps)
        if (!step.Kind.empty())
            std::erase_if(Queue,
                          [&](const TMonitorStep& queued) { return queued.Kind == step.Kind; });
    if (Idle())
        LastActivity = Now(); // quiet is counted from when there was something to say
    for (TMonitorStep& step : steps)
        Queue.push_back(std::move(step));
    Advance();
}

void TMonitorDialogue::ReplaceUnsentRecords(std::vector<std::string> records) {
    if (!Current)
        return;
    // Records already handed to the line stay; the ones from RecordIndex on are replaced.
    Current->Records.resize(RecordIndex);
    for (std::string& record : records)
        Current->Records.push_back(std::move(record));
}

void TMonitorDialogue::LineReceived(const std::string& line) {
    LastActivity = Now();
    if (!Current)
        return;
    ++LinesSinceSent;
    if (line.size() == RegisterLineLength && line.starts_with("P-"))
        RegisterLineSinceSent = true;
    // The echo follows the prompt on the same line.
    if (!Current->Command.empty() && line.ends_with(WithoutReturn(Current->Command)))
        EchoSinceSent = true;
    if (Current->Line)
        Current->Line(line);
}

void TMonitorDialogue::Received(const std::string& unendedLine) {
    UnendedLine = unendedLine;
    LastActivity = Now();
    if (AtPrompt())
        Probes = 0;
    Advance();
}

bool TMonitorDialogue::AwaitMet() const {
    switch (Current->Await) {
    case TMonitorAwait::Prompt:
        return LinesSinceSent > 0 && AtPrompt();
    case TMonitorAwait::RegisterField:
        return RegisterLineSinceSent && IsRegisterField(UnendedLine);
    case TMonitorAwait::Echo:
        return EchoSinceSent;
    }
    return false;
}

void TMonitorDialogue::Advance() {
    while (Link) {
        if (Current) {
            // The loop continues after Finish, so the next step can start in the same call.
            if (RecordsLeft() || Link->PendingBytes() > 0 || !AwaitMet())
                return;
            Finish();
            continue;
        }
        if (Queue.empty())
            return;
        if (!AtPrompt() && !MonitorAwaitsInput)
            return; // Tick probes a board that shows no prompt
        // The wait is the larger of the previous step's GapAfter and this step's Gap, both counted
        // from the previous send.
        if (Now() < LastCommandAt + std::max(LastGapAfter, Queue.front().Gap))
            return; // Tick sends it when the gap has passed
        StartNext();
    }
}

void TMonitorDialogue::StartNext() {
    Current = std::move(Queue.front());
    Queue.pop_front();
    RecordIndex = 0;
    LinesSinceSent = 0;
    // Reply evidence is cleared before sending, so only what arrives after this command can finish
    // it.
    RegisterLineSinceSent = EchoSinceSent = MonitorAwaitsInput = Nudged = false;
    LastCommandAt = LastActivity = Now();
    LastGapAfter = Current->GapAfter;
    Link->SendData(Current->Command);
    if (Current->Sent)
        Current->Sent();
    FeedRecords();
    // Current is checked again because the Sent callback runs in between and may have emptied it
    // through Abandon or Forget.
    if (Current && Current->Runs)
        RunningChanged.Notify(true);
}

void TMonitorDialogue::FeedRecords() {
    while (Link && RecordsLeft() && Link->PendingBytes() < RecordQueueLimit) {
        Link->SendData(Current->Records[RecordIndex++] + "\r");
        LastActivity = Now();
    }
}

void TMonitorDialogue::Finish() {
    TMonitorStep step = std::move(*Current);
    Current.reset();
    // A step awaiting a register field or an echo leaves the monitor in its own dialogue without a
    // prompt, so the next step may go without one.
    MonitorAwaitsInput = step.Await != TMonitorAwait::Prompt;
    if (step.Runs)
        RunningChanged.Notify(false);
    if (step.Done)
        step.Done();
    if (Idle() && AtPrompt())
        BecameIdle.Notify();
}

void TMonitorDialogue::Tick() {
    if (!Link)
        return;
    if (const size_t pending = Link->PendingBytes(); pending != LastPending) {
        LastPending = pending;
        LastActivity = Now();
    }
    if (Current) {
        FeedRecords();
        const bool waitsForReply = !RecordsLeft() && Link->PendingBytes() == 0;
        // After a download the system's buffers may still be feeding the board, and a board
        // may read up to a tenth slower than the line's speed.
        const auto timeout = Current->Records.empty() ? TMonitorClock::duration(ReplyTimeout)
                                                      : ReplyTimeout + Link->BufferedTime() +
                                                            (LastActivity - LastCommandAt) / 10;
        // Example for a download: if 20 s passed between the command and the last activity, 2 s
        // plus the link's buffered time are added to the 3 s time-out. A running step never times
        // out.
        if (!Current->Runs && waitsForReply && Now() - LastActivity > timeout) {
            // The nudge goes once per step; the next time-out abandons.
            if (!Current->Nudge.empty() && !Nudged) {
                Nudged = true;
                Link->SendData(Current->Nudge);
                LastActivity = Now();
                return;
            }
            const std::string command = WithoutReturn(Current->Command);
            Abandon("The board does not answer: " +
                    (command.empty() ? "the download" : "\"" + command + "\"") + " got no reply");
            return;
        }
    } else if (!Queue.empty() && !AtPrompt() && !MonitorAwaitsInput) {
        Probe();
        return;
    }
    Advance();
}

void TMonitorDialogue::Probe() {
    const auto quiet = Now() - LastActivity;
    if (Probes == 0 && quiet >= ProbeQuiet) {
        Link->SendData(std::string(1, AbortKey));
    } else if (Probes == 1 && quiet >= SecondProbeQuiet) {
        Link->SendData("\r");
    } else if (Probes == 2 && quiet >= SilentAfterProbes) {
        Probes = 0;
        Abandon("The board does not answer: no monitor prompt");
        return;
    } else {
        return;
    }
    ++Probes;
    LastActivity = Now();
}

void TMonitorDialogue::Abandon(const std::string& why) {
    if (Idle())
        return;
    std::vector<TMonitorStep> dropped;
    const bool wasRunning = Running();
    if (Current)
        dropped.push_back(std::move(*Current));
    Current.reset();
    // Queue is emptied before any callback runs, so a Failed handler that enqueues new steps
    // starts on an empty dialogue.
    for (TMonitorStep& step : Queue)
        dropped.push_back(std::move(step));
    Queue.clear();
    MonitorAwaitsInput = false;
    if (wasRunning)
        RunningChanged.Notify(false);
    // Said before the steps hear of it, so that what a step makes of it has the last word.
    GaveUp.Notify(why);
    for (const TMonitorStep& step : dropped)
        if (step.Failed)
            step.Failed(why);
}

// Unlike Abandon, this fires no notifier and no Failed callback, not even RunningChanged.
void TMonitorDialogue::Forget() {
    Current.reset();
    Queue.clear();
    MonitorAwaitsInput = false;
}

} // namespace corvid
