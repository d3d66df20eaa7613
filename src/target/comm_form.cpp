#include "target/comm_form.h"

#include "assembler/hc11_assembler.h"
#include "foundation/number_text.h"
#include "foundation/text_fields.h"
#include "target/board_link.h"
#include "target/simulator_host.h"

#include <algorithm>

namespace corvid {

namespace {

constexpr char CarriageReturn = 13;

bool Collected(unsigned char byte) {
    return byte >= 32 && byte <= 128;
}

std::string Hex4(int value) {
    return IntToHexStr(value, 4);
}

// The hexadecimal text at 1-based positions [from, to] of a line.
uint32_t HexField(const std::string& line, size_t from, size_t to) {
    return static_cast<uint32_t>(ParseNumberOrZero("$" + line.substr(from - 1, to - from + 1)));
}

} // namespace

// --- Requests ---------------------------------------------------------------------------

void TRegisterWatch::Update() {
    if (Owner.BoardMode()) {
        Owner.SendText("R\r\r");
        return;
    }
    IHC11Simulator* simulator = Owner.Simulator();
    TTargetData& data = Owner.TargetData;
    if (simulator) {
        const IHC11SimulatorMethods& methods = *simulator->Methods;
        data.PreviousRegisters = data.Registers;
        data.Registers[RegP] = methods.GetPC(simulator) & 0xFFFF;
        data.Registers[RegS] = methods.GetSP(simulator) & 0xFFFF;
        data.Registers[RegY] = methods.GetY(simulator) & 0xFFFF;
        data.Registers[RegX] = methods.GetX(simulator) & 0xFFFF;
        data.Registers[RegA] = methods.GetA(simulator) & 0xFF;
        data.Registers[RegB] = methods.GetB(simulator) & 0xFF;
        data.Registers[RegC] = methods.GetCCR(simulator) & 0xFF;
        data.CycleCount = methods.GetCycleCount(simulator);
        data.RegistersValid = Valid = true;
    }
    Owner.RequestDone(*this);
}

void TRegisterWatch::Parse(const std::string& line) {
    if (line.size() != 43 || line[0] != 'P')
        return;
    TTargetData& data = Owner.TargetData;
    data.PreviousRegisters = data.Registers;
    data.Registers[RegP] = HexField(line, 3, 6);
    data.Registers[RegY] = HexField(line, 10, 13);
    data.Registers[RegX] = HexField(line, 17, 20);
    data.Registers[RegA] = HexField(line, 24, 25);
    data.Registers[RegB] = HexField(line, 29, 30);
    data.Registers[RegC] = HexField(line, 34, 35);
    data.Registers[RegS] = HexField(line, 39, 42);
    data.RegistersValid = Valid = true;
    Owner.RequestDone(*this);
}

int TMemWatch::NextWantedRow(int after) const {
    for (int row = after + 1; row < MemoryRows; ++row)
        if (RowWanted[static_cast<size_t>(row)])
            return row;
    return -1;
}

void TMemWatch::RequestRow(int row) {
    CurrentRow = row;
    Owner.SendText("MD " + Hex4(row * 16) + " " + Hex4(row * 16 + 15) + "\r");
}

void TMemWatch::Update() {
    if (Owner.BoardMode()) {
        const int row = NextWantedRow(-1);
        if (row >= 0) {
            RequestRow(row);
            return;
        }
        CurrentRow = -1;
        Valid = true;
        Owner.RequestDone(*this);
        return;
    }
    // Only the rows the watches show are read: a block of 16 calls per row instead of the
    // whole memory at every refresh. A row read for the first time shows no change.
    if (IHC11Simulator* simulator = Owner.Simulator()) {
        TTargetData& data = Owner.TargetData;
        for (size_t row = 0; row < static_cast<size_t>(MemoryRows); ++row) {
            if (RowWanted[row]) {
                for (size_t address = row * 16; address < row * 16 + 16; ++address) {
                    const auto value = static_cast<uint8_t>(
                        simulator->Methods->ReadByte(simulator, static_cast<uint32_t>(address)));
                    data.PreviousMemory[address] =
                        RowRead[row] ? data.CurrentMemory[address] : value;
                    data.CurrentMemory[address] = value;
                }
            }
            RowRead[row] = RowWanted[row];
        }
        Valid = true;
    }
    Owner.RequestDone(*this);
}

void TMemWatch::Parse(const std::string& line) {
    if (CurrentRow < 0 || ParseNumber("$" + GetParam(line, 1), -1) != CurrentRow * 16)
        return;
    TTargetData& data = Owner.TargetData;
    for (int i = 0; i < 16; ++i) {
        const auto address = static_cast<size_t>(CurrentRow * 16 + i);
        data.PreviousMemory[address] = data.CurrentMemory[address];
        data.CurrentMemory[address] =
            static_cast<uint8_t>(ParseNumberOrZero("$" + GetParam(line, i + 2)));
    }
    if (const int next = NextWantedRow(CurrentRow); next >= 0) {
        RequestRow(next);
        return;
    }
    CurrentRow = -1;
    Valid = true;
    Owner.RequestDone(*this);
}

// --- Session ----------------------------------------------------------------------------

TCommForm::TCommForm(TSimulatorHost& target, const THC11Assembler& assembler)
    : RegisterWatch(*this), MemoryWatch(*this), Target(target), Assembler(assembler) {}

TCommForm::~TCommForm() = default;

bool TCommForm::BoardMode() const {
    return Target.BoardIsTarget();
}

IHC11Simulator* TCommForm::Simulator() const {
    return BoardMode() ? nullptr : Target.ActiveSimulator();
}

std::vector<TWatch*> TCommForm::Requests() {
    return {&RegisterWatch, &MemoryWatch};
}

void TCommForm::SetLink(TBoardLink* link) {
    Link = link;
    CurrentRequest = nullptr;
    ReceivedLine.clear();
    EchoSkipCount = 0;
}

void TCommForm::SendText(std::string_view text) {
    if (Link && !text.empty())
        Link->SendData(text);
}

void TCommForm::Pause(int milliseconds) {
    if (Link)
        Link->Pause(milliseconds);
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

void TCommForm::SendLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        SendText(line + "\r");
}

std::string TCommForm::TerminalText(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        if (c == CarriageReturn)
            text += '\n';
        else if (Collected(static_cast<unsigned char>(c)))
            text += c;
    }
    return text;
}

void TCommForm::ReceiveData(std::string_view bytes) {
    if (const std::string text = TerminalText(bytes); !text.empty())
        Received.Notify(text);
    CollectLines(bytes);
}

void TCommForm::CollectLines(std::string_view bytes) {
    for (const char c : bytes) {
        if (c == CarriageReturn) {
            const std::string line = std::move(ReceivedLine);
            ReceivedLine.clear();
            if (EchoSkipCount > 0)
                --EchoSkipCount;
            else
                DeliverLine(line);
        } else if (Collected(static_cast<unsigned char>(c)) &&
                   ReceivedLine.size() < MaxReceivedLine) {
            ReceivedLine += c;
        }
    }
    if (ReceivedLine == SignOn) {
        SendText("\r");
        SignedOn.Notify();
        UpdateAll();
    }
    DispatchRequests();
}

void TCommForm::DeliverLine(const std::string& line) {
    if (!CurrentRequest)
        return;
    ++LinesDelivered;
    CurrentRequest->Parse(line);
}

void TCommForm::DispatchRequests() {
    TargetData.BoardMode = BoardMode();
    if (TargetData.BoardMode) {
        if (CurrentRequest || ReceivedLine != ">")
            return;
        for (TWatch* request : Requests())
            if (!request->Valid) {
                CurrentRequest = request;
                request->Update();
                return;
            }
        return;
    }
    for (TWatch* request : Requests())
        if (!request->Valid) {
            CurrentRequest = request;
            request->Update();
        }
}

void TCommForm::RequestDone(TWatch& request) {
    if (CurrentRequest == &request)
        CurrentRequest = nullptr;
    if (request.Refetch) {
        request.Refetch = false;
        request.Valid = false;
    }
    if (&request == &RegisterWatch && RegisterWatch.Valid && (BoardMode() || !RunWindowShown))
        ExecutionAt.Notify(static_cast<int32_t>(TargetData.Registers[RegP]));
    WatchesChanged.Notify();
}

void TCommForm::ExecutionStarts() {
    IHC11Simulator* simulator = Simulator();
    TargetData.StartCycleCount = simulator ? simulator->Methods->GetCycleCount(simulator) : -1;
}

void TCommForm::UpdateAll() {
    for (TWatch* request : Requests()) {
        request->Valid = false;
        request->Refetch = request == CurrentRequest;
    }
    DispatchRequests();
}

void TCommForm::ConnectTimerTick() {
    if (!CurrentRequest) {
        LinesAtLastTick = LinesDelivered;
        return;
    }
    if (LinesDelivered != LinesAtLastTick) {
        LinesAtLastTick = LinesDelivered;
        return;
    }
    for (TWatch* request : Requests())
        request->Valid = false;
    CurrentRequest = nullptr;
    DispatchRequests();
    ++LinesDelivered;
}

// --- Watch list -------------------------------------------------------------------------

TWatchLine TCommForm::DrawEntry(size_t index) {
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
    Selected = std::min(Selected, static_cast<int>(DebugList.size()) - 1);
    MarkWantedRows();
    WatchesChanged.Notify();
}

void TCommForm::MarkWantedRows() {
    std::fill(MemoryWatch.RowWanted.begin(), MemoryWatch.RowWanted.end(), false);
    for (const auto& entry : DebugList) {
        int32_t first = 0;
        int32_t last = 0;
        if (const auto* memory = dynamic_cast<const TMemDebug*>(entry.get());
            memory && memory->Range(first, last))
            for (int32_t row = first / 16; row <= last / 16; ++row)
                MemoryWatch.RowWanted[static_cast<size_t>(row)] = true;
    }
}

// The rows are marked before the requests run, so that the simulator reads a new watch's
// memory at once.
void TCommForm::RebuildMemoryRows() {
    ResolveWatchLabels();
    UpdateAll();
}

std::vector<std::string> TCommForm::DataLabelNames() const {
    std::vector<std::string> names;
    for (const TAsmLabel* label : Assembler.Labels())
        if (label->IsData)
            names.push_back(label->Name);
    return names;
}

} // namespace corvid
