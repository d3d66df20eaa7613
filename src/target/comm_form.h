#pragma once

#include "foundation/notifier.h"
#include "target/monitor_dialogue.h"
#include "target/watch_entries.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TBoardLink;
class TCommForm;
class THC11Assembler;
class TSimulatorHost;
class TSimulatorTarget;

// A fetch of target data for the watches: it asks the board with a monitor command and reads
// the reply lines, or reads the simulator at once.
class TWatch {
public:
    explicit TWatch(TCommForm& owner) : Owner(owner) {}
    virtual ~TWatch() = default;
    bool Valid = false;
    // Made out of date while its reply was awaited: the reply answers an older question, so
    // the request goes out again at the next prompt.
    bool Refetch = false;
    virtual void Update() = 0;
    // A reply line while this request is the current one.
    virtual void Parse(const std::string& line) = 0;

protected:
    TCommForm& Owner;
};

// The registers: "R" on the board, whose register line carries all seven.
class TRegisterWatch final : public TWatch {
public:
    using TWatch::TWatch;
    void Update() override;
    void Parse(const std::string& line) override;
};

// The 16-byte rows of memory that the watches show: "MD" on the board, one row per command.
class TMemWatch final : public TWatch {
public:
    using TWatch::TWatch;
    std::vector<bool> RowWanted = std::vector<bool>(MemoryRows);
    void Update() override;
    // A reply line while the given row is asked for.
    void ParseRow(int row, const std::string& line);
    void Parse(const std::string&) override {}

private:
    // Rows read at the last update: the others show no change when read.
    std::vector<bool> RowRead = std::vector<bool>(MemoryRows);
};

// The debugger's session with its target: the text dialogue with the monitor on the board
// (lines collected from the received bytes, the sign-on recognised, every command sent through
// the dialogue that waits for the monitor to take it, one data request at a time started when
// the dialogue is idle at the prompt) and the same requests answered by the simulator; and the
// watch list of the "Debug" pane, drawn from what the requests fetched.
//
// All calls belong to the window thread.
class TCommForm {
public:
    TCommForm(TSimulatorHost& target, TSimulatorTarget& simulation,
              const THC11Assembler& assembler);
    ~TCommForm();
    TCommForm(const TCommForm&) = delete;
    TCommForm& operator=(const TCommForm&) = delete;

    // --- The board's line ------------------------------------------------------------------

    // The open port, or none.
    void SetLink(TBoardLink* link);
    bool Connected() const { return Link != nullptr; }
    // Bytes received from the board: shown in the terminal, then collected into lines.
    void ReceiveData(std::string_view bytes);
    // The terminal's text for received bytes: CR and LF each start a new line ('\n'; a CR LF
    // or LF CR pair once, also across blocks), printable bytes stay, every other byte goes, and
    // a line longer than MaxTerminalColumns continues on the next, so that a board that never
    // ends its lines costs no more per byte than one that does.
    std::string TerminalText(std::string_view bytes);
    // Sends a non-empty text at once, past the dialogue; nothing without a port.
    void SendText(std::string_view text);
    // The terminal's keys: a typed character, Send Break (byte 3), Break Disassemble (byte 1).
    void TypeKey(char key);
    void SendBreak();
    void BreakDisassemble();
    // Sends each line followed by a carriage return, without pauses.
    void SendLines(const std::vector<std::string>& lines);
    // The port's poll: time passes for the dialogue.
    void Tick();
    // The line stopped taking bytes and the unsent ones were dropped.
    void LinkStalled(size_t unsentBytes);

    static constexpr std::string_view SignOn =
        "BUFFALO 3.4 (ext) - Bit User Fast Friendly Aid to Logical Operation";
    static constexpr size_t MaxReceivedLine = 1024;
    static constexpr size_t MaxTerminalColumns = 256;

    TMonitorDialogue Dialogue;
    std::string ReceivedLine;
    TWatch* CurrentRequest = nullptr;
    // While the run window shows, fetched registers do not move the execution mark.
    bool RunWindowShown = false;

    // Every request out of date, and the dispatcher runs.
    void UpdateAll();
    // A step or a run begins: the cycle count shows what it takes from here.
    void ExecutionStarts();
    void DispatchRequests();

    // --- The watch list --------------------------------------------------------------------

    const std::vector<std::unique_ptr<TDebug>>& Entries() const { return DebugList; }
    const TTargetData& Data() const { return TargetData; }
    // Draws the entry at the index from the data fetched last.
    TWatchLine DrawEntry(size_t index);
    int Selected = -1;
    // Appends the entry and selects it; a data watch is resolved against the last assembly.
    void AddWatch(std::unique_ptr<TDebug> entry);
    void RemoveWatch();
    void RemoveAll();
    void ToggleEnabled();
    void SetAllDisabled(bool disabled);
    // Every entry's text, one line each (LF line ends, as the desktop's programs expect).
    std::string CopyText() const;
    // After an assembly: the labelled entries take their label's address and size, and go
    // when their label is gone or holds no data; the rows to fetch follow.
    void ResolveWatchLabels();
    // The same, and every request fetches again.
    void RebuildMemoryRows();
    // The names of the data labels of the last assembly, for the Add Watch dialog.
    std::vector<std::string> DataLabelNames() const;

    TRegisterWatch RegisterWatch;
    TMemWatch MemoryWatch;

    // The watch list changed or has new data to show.
    TNotifier<> WatchesChanged;
    // The board's register line or the simulator's registers gave the program counter.
    TNotifier<int32_t> ExecutionAt;
    // Received text for the terminal.
    TNotifier<const std::string&> Received;
    // The monitor has just signed on (the board was reset): the breakpoints go to it again,
    // and the program there is no longer the one loaded.
    TNotifier<> SignedOn;

private:
    friend class TRegisterWatch;
    friend class TMemWatch;

    TSimulatorHost& Target;
    TSimulatorTarget& Simulation;
    const THC11Assembler& Assembler;
    TBoardLink* Link = nullptr;
    TTargetData TargetData;
    std::vector<std::unique_ptr<TDebug>> DebugList;
    // CR and LF each end a line; the second of a CR LF or LF CR pair belongs to the first.
    struct TLineEnds {
        char Last = 0;
        // True when the byte ends a line; a pair's second byte and other bytes do not.
        bool Ends(char byte);
    };
    TLineEnds CollectorEnds;
    TLineEnds TerminalEnds;
    size_t TerminalColumn = 0;
    TSubscription DialogueIdle;

    bool BoardMode() const;
    // The simulator when it is the target; none on the board.
    TSimulatorTarget* Simulator() const;
    std::vector<TWatch*> Requests();
    void CollectLines(std::string_view bytes);
    void RequestDone(TWatch& request);
    // The request's commands were given up: it is out of date again.
    void RequestFailed(TWatch& request);
    void MarkWantedRows();
};

} // namespace corvid
