/*
 * Connects the debugger's watches to whichever target is active: on the board, monitor commands
 * are queued on Dialogue and their reply lines are parsed; on the simulator, registers and memory
 * are read at once. ReceiveData feeds each received block to the terminal text and then to the
 * line collector, which hands finished lines and the unfinished tail to Dialogue. DispatchRequests
 * picks out-of-date watches, and RequestDone or RequestFailed settles them. The watch list edits
 * end in RebuildMemoryRows, which resolves labels, marks the memory rows to fetch and makes every
 * request fetch again.
 */
#include "target/comm_form.h"

#include "assembler/hc11_assembler.h"
#include "foundation/number_text.h"
#include "foundation/text_fields.h"
#include "parsing/scanning.h"
#include "target/board_link.h"
#include "target/simulator_host.h"
#include "target/simulator_target.h"

#include <algorithm>
#include <array>
#include <optional>

namespace corvid {

namespace {

constexpr char CarriageReturn = 13;
constexpr char LineFeed = 10;

// Bytes 32 to 128 inclusive are kept for the terminal and for collected lines; all others are
// dropped.
bool Collected(unsigned char byte) {
    return byte >= 32 && byte <= 128;
}

std::string Hex4(int value) {
    return IntToHexStr(value, 4);
}

// The hexadecimal digits at 1-based positions [from, to] of a line; none when any is not one.
std::optional<uint32_t> HexField(const std::string& line, size_t from, size_t to) {
    // From 3 to 6 takes the four characters at indexes 2 to 5. The callers check the length first
    // (43 for the register line, 2 for a dump field), so substr never starts past the end.
    const std::string digits = line.substr(from - 1, to - from + 1);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return IsHexDigit(c); }))
        return std::nullopt;
    return static_cast<uint32_t>(ParseNumberOrZero("$" + digits));
}

} // namespace

// --- Requests ---------------------------------------------------------------------------

void TRegisterWatch::Update() {
    // Two steps are queued in order. Parse reads the register line. Done belongs only to the
    // second step, so the request finishes once the monitor has taken the closing carriage return.
    if (Owner.BoardMode()) {
        // "R" shows the register line and opens the program counter for change; the carriage
        // return that leaves it unchanged goes once the monitor asks for it.
        Owner.Dialogue.Enqueue(
            {.Command = "R\r",
             .Await = TMonitorAwait::RegisterField,
             .Line = [this](const std::string& line) { Parse(line); },
             .Failed = [this](const std::string&) { Owner.RequestFailed(*this); }});
        Owner.Dialogue.Enqueue(
            {.Command = "\r",
             .Done = [this] { Owner.RequestDone(*this); },
             .Failed = [this](const std::string&) { Owner.RequestFailed(*this); }});
        return;
    }
    // Without a simulator the request completes with Valid still false; the next dispatch tries it
    // again.
    TTargetData& data = Owner.TargetData;
    if (const TSimulatorTarget* simulator = Owner.Simulator()) {
        const TTargetRegisters registers = simulator->ReadRegisters();
        data.PreviousRegisters = data.Registers;
        data.Registers[RegP] = registers.PC;
        data.Registers[RegS] = registers.SP;
        data.Registers[RegY] = registers.Y;
        data.Registers[RegX] = registers.X;
        data.Registers[RegA] = registers.A;
        data.Registers[RegB] = registers.B;
        data.Registers[RegC] = registers.CCR;
        data.CycleCount = registers.Cycles;
        data.RegistersValid = Valid = true;
    }
    Owner.RequestDone(*this);
}

// The register line: "P-xxxx Y-xxxx X-xxxx A-xx B-xx C-xx S-xxxx ". A line of that shape whose
// fields are not all hexadecimal (a garbled line) leaves the registers unknown rather than
// showing values nobody sent.
void TRegisterWatch::Parse(const std::string& line) {
    // 43 is the sample line's length including its trailing space. Echoed commands and other lines
    // fail this check and are ignored.
    if (line.size() != 43 || !line.starts_with("P-"))
        return;
    struct Field {
        TTargetRegister Register;
        size_t From, To; // 1-based columns
    };
    static constexpr Field Fields[] = {{RegP, 3, 6},   {RegY, 10, 13}, {RegX, 17, 20},
                                       {RegA, 24, 25}, {RegB, 29, 30}, {RegC, 34, 35},
                                       {RegS, 39, 42}};
    TTargetData& data = Owner.TargetData;
    TRegisterSet values{};
    bool readable = true;
    for (const Field& field : Fields) {
        const std::optional<uint32_t> value = HexField(line, field.From, field.To);
        readable = readable && value.has_value();
        values[field.Register] = value.value_or(0);
    }
    // An unreadable line keeps the old register values but marks them unknown. Valid is still set,
    // so the line is not requested again until the next UpdateAll.
    data.PreviousRegisters = data.Registers;
    if (readable)
        data.Registers = values;
    data.RegistersValid = readable;
    Valid = true;
}

void TMemWatch::Update() {
    if (Owner.BoardMode()) {
        // No wanted rows means there is nothing to ask the board, so the request completes at
        // once.
        std::vector<int> rows;
        for (int row = 0; row < MemoryRows; ++row)
            if (RowWanted[static_cast<size_t>(row)])
                rows.push_back(row);
        if (rows.empty()) {
            Valid = true;
            Owner.RequestDone(*this);
            return;
        }
        for (const int row : rows) {
            // Row 2, for example, dumps addresses 32 to 47. Every row's step can fail the whole
            // request, but only the last row's step completes it.
            TMonitorStep step{.Command = "MD " + Hex4(row * 16) + " " + Hex4(row * 16 + 15) + "\r",
                              .Line = [this, row](const std::string& line) { ParseRow(row, line); },
                              .Failed = [this](const std::string&) { Owner.RequestFailed(*this); }};
            if (row == rows.back())
                step.Done = [this] {
                    Valid = true;
                    Owner.RequestDone(*this);
                };
            Owner.Dialogue.Enqueue(std::move(step));
        }
        return;
    }
    // Only the rows the watches show are read: a block of 16 calls per row instead of the
    // whole memory at every refresh. A row read for the first time shows no change.
    if (const TSimulatorTarget* simulator = Owner.Simulator()) {
        TTargetData& data = Owner.TargetData;
        for (size_t row = 0; row < static_cast<size_t>(MemoryRows); ++row) {
            if (RowWanted[row]) {
                const std::vector<uint8_t> bytes =
                    *simulator->ReadMemory(static_cast<uint16_t>(row * 16), 16);
                for (size_t offset = 0; offset < 16; ++offset) {
                    const size_t address = row * 16 + offset;
                    // The first time a row is read, its previous bytes are the new ones, so no
                    // change is shown.
                    data.PreviousMemory[address] =
                        RowRead[row] ? data.CurrentMemory[address] : bytes[offset];
                    data.CurrentMemory[address] = bytes[offset];
                    data.MemoryKnown[address] = true;
                }
            }
            // Unwanted rows forget that they were read, so a row that comes back into view shows
            // no change on its first read.
            RowRead[row] = RowWanted[row];
        }
        Valid = true;
    }
    Owner.RequestDone(*this);
}

// A dump line: the row's address, then sixteen bytes. A row whose bytes are not all
// hexadecimal is unknown; a row read for the first time shows no change.
void TMemWatch::ParseRow(int row, const std::string& line) {
    // Only a line whose first field is this row's start address counts. The echoed command and the
    // prompt do not.
    if (ParseNumber("$" + GetParam(line, 1), -1) != row * 16)
        return;
    TTargetData& data = Owner.TargetData;
    std::array<uint8_t, 16> bytes{};
    bool readable = true;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const std::string field = GetParam(line, static_cast<int>(i) + 2);
        const std::optional<uint32_t> value =
            field.size() == 2 ? HexField(field, 1, 2) : std::nullopt;
        readable = readable && value.has_value();
        bytes[i] = static_cast<uint8_t>(value.value_or(0));
    }
    const auto index = static_cast<size_t>(row);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const size_t address = index * 16 + i;
        // A byte shows a change only if its row was read before and the byte was known.
        const bool seenBefore = RowRead[index] && data.MemoryKnown[address];
        data.PreviousMemory[address] = seenBefore ? data.CurrentMemory[address] : bytes[i];
        data.CurrentMemory[address] = bytes[i];
        data.MemoryKnown[address] = readable;
    }
    // A garbled row counts as unread, so its next good read shows no change.
    RowRead[index] = readable;
}

// --- Session ----------------------------------------------------------------------------

TCommForm::TCommForm(TSimulatorHost& target, TSimulatorTarget& simulation,
                     const THC11Assembler& assembler)
    : RegisterWatch(*this), MemoryWatch(*this), Target(target), Simulation(simulation),
      Assembler(assembler),
      DialogueIdle(Dialogue.BecameIdle.Subscribe([this] { DispatchRequests(); })) {}

TCommForm::~TCommForm() {
    Dialogue.Forget();
}

bool TCommForm::BoardMode() const {
    return Target.BoardIsTarget();
}

// Returns null in board mode and when the simulation is not available.
TSimulatorTarget* TCommForm::Simulator() const {
    return BoardMode() || !Simulation.Available() ? nullptr : &Simulation;
}

// The order sets priority: in board mode the registers are fetched before memory.
std::vector<TWatch*> TCommForm::Requests() {
    return {&RegisterWatch, &MemoryWatch};
}

// A new or absent port starts from a clean state. The unfinished line and the CR/LF pairing are
// dropped so old bytes do not join new ones. The in-flight request is forgotten, but it stays
// invalid, so it goes out again.
void TCommForm::SetLink(TBoardLink* link) {
    Link = link;
    Dialogue.SetLink(link);
    CurrentRequest = nullptr;
    ReceivedLine.clear();
    CollectorEnds = TerminalEnds = {};
    TerminalColumn = 0;
}

void TCommForm::SendText(std::string_view text) {
    if (Link && !text.empty())
        Link->SendData(text);
}

void TCommForm::TypeKey(char key) {
    SendText(std::string_view(&key, 1));
}

void TCommForm::SendBreak() {
    TypeKey(3);
}

void TCommForm::BreakDisassemble() {
    TypeKey(1);
}

// Each line becomes its own SendData call, so the bytes are queued back to back.
void TCommForm::SendLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        SendText(line + "\r");
}

void TCommForm::Tick() {
    Dialogue.Tick();
}

void TCommForm::LinkStalled(size_t unsentBytes) {
    Dialogue.Abandon("The board stopped reading: " + std::to_string(unsentBytes) +
                     " bytes were not sent");
}

// Trace: "\r\n" ends one line (CR true, then LF false and Last reset). "\r\r" ends two. "\n\r\n"
// ends two, because the CR is the LF's partner and the last LF starts afresh.
bool TCommForm::TLineEnds::Ends(char byte) {
    if (byte != CarriageReturn && byte != LineFeed) {
        Last = 0;
        return false;
    }
    if (Last != 0 && Last != byte) {
        Last = 0; // the second half of a pair
        return false;
    }
    Last = byte;
    return true;
}

std::string TCommForm::TerminalText(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        if (TerminalEnds.Ends(c)) {
            text += '\n';
            TerminalColumn = 0;
        } else if (Collected(static_cast<unsigned char>(c))) {
            // Only kept bytes count as columns. The 257th printable byte without a line end starts
            // a new line.
            if (TerminalColumn == MaxTerminalColumns) {
                text += '\n';
                TerminalColumn = 0;
            }
            text += c;
            ++TerminalColumn;
        }
    }
    return text;
}

void TCommForm::ReceiveData(std::string_view bytes) {
    // The terminal is notified only when the block produced text, for example not for a block of
    // control bytes alone.
    if (const std::string text = TerminalText(bytes); !text.empty())
        Received.Notify(text);
    CollectLines(bytes);
}

void TCommForm::CollectLines(std::string_view bytes) {
    for (const char c : bytes) {
        if (CollectorEnds.Ends(c)) {
            // The string is cleared after the move because a moved-from string's contents are
            // unspecified.
            const std::string line = std::move(ReceivedLine);
            ReceivedLine.clear();
            Dialogue.LineReceived(line);
        } else if (Collected(static_cast<unsigned char>(c)) &&
                   ReceivedLine.size() < MaxReceivedLine) {
            ReceivedLine += c;
        }
    }
    // The sign-on is checked against the unfinished line left at the end of the block, not against
    // a completed line.
    if (ReceivedLine == SignOn) {
        // A monitor that has just started waits for a carriage return before its prompt, and
        // whatever was under way before the reset is gone with it.
        SendText("\r");
        Dialogue.Abandon("The board has reset");
        Dialogue.Received(ReceivedLine); // what follows waits for the prompt
        SignedOn.Notify();
        UpdateAll();
        return;
    }
    // The unfinished tail goes to the dialogue too, since the ">" prompt arrives without a line
    // end.
    Dialogue.Received(ReceivedLine);
    DispatchRequests();
}

void TCommForm::DispatchRequests() {
    TargetData.BoardMode = BoardMode();
    if (TargetData.BoardMode) {
        // On the board, only one request runs at a time. It starts only when nothing is in flight,
        // the dialogue is idle and the line so far is exactly the prompt.
        if (CurrentRequest || !Dialogue.Idle() || ReceivedLine != ">")
            return;
        for (TWatch* request : Requests())
            if (!request->Valid) {
                CurrentRequest = request;
                request->Update();
                return;
            }
        return;
    }
    // On the simulator, every invalid request completes synchronously within this one pass.
    for (TWatch* request : Requests())
        if (!request->Valid) {
            CurrentRequest = request;
            request->Update();
        }
}

void TCommForm::RequestDone(TWatch& request) {
    if (CurrentRequest == &request)
        CurrentRequest = nullptr;
    // A request made out of date while its reply was awaited becomes invalid again, so the next
    // dispatch sends it anew.
    if (request.Refetch) {
        request.Refetch = false;
        request.Valid = false;
    }
    // Only a valid register fetch moves the execution mark. On the simulator it does not while the
    // run window shows.
    if (&request == &RegisterWatch && RegisterWatch.Valid && TargetData.RegistersValid &&
        (BoardMode() || !RunWindowShown))
        ExecutionAt.Notify(static_cast<int32_t>(TargetData.Registers[RegP]));
    WatchesChanged.Notify();
}

void TCommForm::RequestFailed(TWatch& request) {
    if (CurrentRequest == &request)
        CurrentRequest = nullptr;
    // Clearing Refetch as well leaves the request simply invalid, so it is retried at the next
    // dispatch.
    request.Valid = request.Refetch = false;
}

void TCommForm::ExecutionStarts() {
    const TSimulatorTarget* simulator = Simulator();
    // Without a simulator the start count is -1.
    TargetData.StartCycleCount = simulator ? simulator->ReadRegisters().Cycles : -1;
}

void TCommForm::UpdateAll() {
    for (TWatch* request : Requests()) {
        request->Valid = false;
        // A request already awaiting its reply is flagged to go out again once that reply is done.
        // Its Parse sets Valid true, and RequestDone turns it false.
        request->Refetch = request == CurrentRequest;
    }
    DispatchRequests();
}

// --- Watch list -------------------------------------------------------------------------

TWatchLine TCommForm::DrawEntry(size_t index) {
    // Draw reads the mode from TargetData, so it is refreshed here before drawing.
    TargetData.BoardMode = BoardMode();
    return DebugList.at(index)->Draw(TargetData);
}

void TCommForm::AddWatch(std::unique_ptr<TDebug> entry) {
    DebugList.push_back(std::move(entry));
    Selected = static_cast<int>(DebugList.size()) - 1;
    RebuildMemoryRows();
}

void TCommForm::RemoveWatch() {
    if (Selected < 0 || Selected >= static_cast<int>(DebugList.size()))
        return;
    DebugList.erase(DebugList.begin() + Selected);
    // The entry before the removed one is selected. Removing index 0 of three keeps index 0, and
    // removing the last entry leaves -1.
    Selected = DebugList.empty() ? -1 : std::max(Selected - 1, 0);
    RebuildMemoryRows();
}

void TCommForm::RemoveAll() {
    DebugList.clear();
    Selected = -1;
    RebuildMemoryRows();
}

void TCommForm::ToggleEnabled() {
    if (Selected < 0 || Selected >= static_cast<int>(DebugList.size()))
        return;
    DebugList[static_cast<size_t>(Selected)]->Disabled =
        !DebugList[static_cast<size_t>(Selected)]->Disabled;
    WatchesChanged.Notify();
}

void TCommForm::SetAllDisabled(bool disabled) {
    for (const auto& entry : DebugList)
        entry->Disabled = disabled;
    WatchesChanged.Notify();
}

std::string TCommForm::CopyText() const {
    std::string text;
    for (const auto& entry : DebugList)
        text += entry->Text + "\n";
    return text;
}

void TCommForm::ResolveWatchLabels() {
    // Entries that are not memory watches, and unlabelled memory watches, always stay. A labelled
    // one goes when no label has its name or Resolve fails.
    const auto unresolved = [this](const std::unique_ptr<TDebug>& entry) {
        auto* memory = dynamic_cast<TMemDebug*>(entry.get());
        if (!memory || memory->LabelName.empty())
            return false;
        for (const TAsmLabel* label : Assembler.Labels())
            if (label->Name == memory->LabelName)
                return !memory->Resolve(*label);
        return true;
    };
    std::erase_if(DebugList, unresolved);
    // An emptied list gives size minus one, which is -1, so nothing is selected.
    Selected = std::min(Selected, static_cast<int>(DebugList.size()) - 1);
    MarkWantedRows();
    WatchesChanged.Notify();
}

void TCommForm::MarkWantedRows() {
    std::fill(MemoryWatch.RowWanted.begin(), MemoryWatch.RowWanted.end(), false);
    for (const auto& entry : DebugList) {
        int32_t first = 0;
        int32_t last = 0;
        // Every row the range touches is wanted. For example, addresses 30 to 33 mark rows 1 and
        // 2.
        if (const auto* memory = dynamic_cast<const TMemDebug*>(entry.get());
            memory && memory->Range(first, last))
            for (int32_t row = first / 16; row <= last / 16; ++row)
                MemoryWatch.RowWanted[static_cast<size_t>(row)] = true;
    }
}

// The rows are marked before the requests run, so that the simulator reads a new watch's
// memory at once.
void TCommForm::RebuildMemoryRows() {
    // ResolveWatchLabels marks the wanted rows, so UpdateAll's fetch already covers a new watch.
    ResolveWatchLabels();
    UpdateAll();
}

// The names are listed in the assembler's label order.
std::vector<std::string> TCommForm::DataLabelNames() const {
    std::vector<std::string> names;
    for (const TAsmLabel* label : Assembler.Labels())
        if (label->IsData)
            names.push_back(label->Name);
    return names;
}

} // namespace corvid
