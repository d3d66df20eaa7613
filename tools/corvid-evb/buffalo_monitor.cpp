#include "buffalo_monitor.h"

#include "monitor_disassembler.h"

#include "simulator/register_map.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <utility>

namespace corvid {

namespace {

constexpr uint8_t ControlA = 0x01, Backspace = 0x08, ControlX = 0x18, Delete = 0x7F;
constexpr uint8_t LineFeed = 0x0A, Return = 0x0D;
constexpr uint8_t SwiOpcode = 0x3F, JmpOpcode = 0x7E;
constexpr size_t LineCapacity = 35;
constexpr size_t CommandWordLimit = 8;
constexpr uint16_t UserStack = 0x0041;
constexpr uint8_t UserCcr = 0xD0;
constexpr uint8_t CcrX = 0x40;
constexpr uint16_t DumpSpan = 0x80;
constexpr uint16_t StopAtWindow = 10;
constexpr int TraceColumn = 21;
constexpr size_t SavedFrameBytes = 9; // CCR, B, A, X, Y, PC as an interrupt stacks them

// The interrupt jump table in RAM, three bytes (JMP addr) a vector, and the routine that
// every vector without a handler of the program's own leads to: it stops the CPU.
constexpr uint16_t JumpTableStart = 0x00C4, JumpTableEnd = 0x0100;
constexpr uint16_t SwiJump = 0x00F4;
constexpr uint16_t StopIt = 0xE371;
constexpr uint8_t StopItCode[] = {0x0F, 0xCF, 0x20, 0xFC}; // SEI ; STOP ; BRA StopIt

// The command table in the monitor's order: a typed word names the first command it begins.
enum class Command : uint8_t {
    Assemble,
    Break,
    Bulk,
    BulkAll,
    Call,
    Dump,
    EepromRange,
    Fill,
    Go,
    Help,
    Host,
    Load,
    Memory,
    Move,
    Offset,
    Proceed,
    Register,
    StopAt,
    Trace,
    Verify,
    Question,
    XBoot,
    Tilde,
    Asm,
    BlockFill,
    Copy,
    Erase,
    MemoryDump,
    MemoryModify,
    RegisterDisplay,
    RegisterModify,
    Read,
    Transparent,
    Test,
};
struct CommandName {
    std::string_view Name;
    Command Id;
};
constexpr CommandName Commands[] = {
    {"ASSEM", Command::Assemble},
    {"BREAK", Command::Break},
    {"BULK", Command::Bulk},
    {"BULKALL", Command::BulkAll},
    {"CALL", Command::Call},
    {"DUMP", Command::Dump},
    {"EEMOD", Command::EepromRange},
    {"FILL", Command::Fill},
    {"GO", Command::Go},
    {"HELP", Command::Help},
    {"HOST", Command::Host},
    {"LOAD", Command::Load},
    {"MEMORY", Command::Memory},
    {"MOVE", Command::Move},
    {"OFFSET", Command::Offset},
    {"PROCEED", Command::Proceed},
    {"REGISTER", Command::Register},
    {"STOPAT", Command::StopAt},
    {"TRACE", Command::Trace},
    {"VERIFY", Command::Verify},
    {"?", Command::Question},
    {"XBOOT", Command::XBoot},
    {"~", Command::Tilde},
    {"ASM", Command::Asm},
    {"BF", Command::BlockFill},
    {"COPY", Command::Copy},
    {"ERASE", Command::Erase},
    {"MD", Command::MemoryDump},
    {"MM", Command::MemoryModify},
    {"RD", Command::RegisterDisplay},
    {"RM", Command::RegisterModify},
    {"READ", Command::Read},
    {"TM", Command::Transparent},
    {"TEST", Command::Test},
};

constexpr std::string_view HelpLines[] = {
    "ASM [<addr>]  Line asm/disasm",
    "    [/,=]  Same addr,  [^,-]  Prev addr,  [+,CTLJ]  Next addr",
    "    [CR]  Next opcode,  [CTLA,.]  Quit",
    "BF <addr1> <addr2> [<data>]  Block fill memory",
    "BR [-][<addr>] Set up bkpt table",
    "BULK  Erase EEPROM,  BULKALL  Erase EEPROM and CONFIG",
    "CALL [<addr>]  Call subroutine",
    "GO [<addr>]  Execute code at addr",
    "EEMOD [<addr1> [<addr2>]]  Set EEPROM range",
    "LOAD, VERIFY [T] <host dwnld command>  Load or verify S-records",
    "MD [<addr1> [<addr2>]]  Memory dump",
    "MM [<addr>]  Memory modify",
    "    [/,=]  Same addr,  [^,-,CTLH]  Prev addr,  [+,CTLJ,SPACE]  Next addr",
    "    <addr>O  Compute offset,  [CR]  Quit",
    "MOVE <s1> <s2> [<d>]  Block move",
    "OFFSET [-]<arg>  Offset for download",
    "RM [P,Y,X,A,B,C,S]  Register modify",
    "STOPAT <addr>  Trace until addr",
    "T [<n>]  Trace n instructions",
    "TM  Transparent mode (CTLA = exit, CTLB = send brk)",
    "[CTLW]  Wait,  [CTLX,DEL]  Abort  [CR]  Repeat last cmd",
};

constexpr std::string_view RegisterNames = "PYXABCS";

bool IsBlank(char c) {
    return c == ' ' || c == ',' || c == '\t';
}

// What CHKABRT takes as a request to abandon a command.
bool IsAbort(uint8_t byte) {
    return byte == ControlX || byte == Delete || byte == ControlA;
}

// What cancels a line being typed.
bool IsCancel(uint8_t byte) {
    return byte == ControlX || byte == Delete;
}

int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string Hex(unsigned value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The arguments of a command line: hex numbers separated by blanks, commas or tabs; only
// the last four digits of a number count.
class Arguments {
public:
    explicit Arguments(std::string_view text) : Text(text) { SkipBlanks(); }

    bool AtEnd() const { return Position >= Text.size(); }
    char Next() const { return AtEnd() ? '\0' : Text[Position]; }
    void Skip() { ++Position; }
    void SkipBlanks() {
        while (!AtEnd() && IsBlank(Text[Position]))
            ++Position;
    }
    // A number ended by a blank or the end of the line; none when anything else is in it.
    std::optional<uint16_t> Number() {
        uint16_t value = 0;
        size_t digits = 0;
        for (; !AtEnd() && HexValue(Text[Position]) >= 0; ++Position, ++digits)
            value = static_cast<uint16_t>(value << 4 | HexValue(Text[Position]));
        if (digits == 0 || (!AtEnd() && !IsBlank(Text[Position])))
            return std::nullopt;
        SkipBlanks();
        return value;
    }
    // An optional last argument: the value stays when there is none; false when what is there
    // is not one number alone.
    bool LastNumber(uint16_t& value) {
        if (AtEnd())
            return true;
        const auto number = Number();
        if (!number || !AtEnd())
            return false;
        value = *number;
        return true;
    }

private:
    std::string_view Text;
    size_t Position = 0;
};

std::optional<Command> FindCommand(std::string_view word) {
    if (word.empty() || word.size() > CommandWordLimit)
        return std::nullopt;
    for (const CommandName& command : Commands)
        if (command.Name.starts_with(word))
            return command.Id;
    return std::nullopt;
}

} // namespace

MachineConfig BuffaloMonitor::BoardConfig() {
    MachineConfig config;
    config.Oc5DrivesXirq = true;
    return config;
}

BuffaloMonitor::BuffaloMonitor(HC11Machine& machine) : Machine(machine) {
    Machine.SetObserver(this);
    SetUpChip();
    for (size_t offset = 0; offset < sizeof StopItCode; ++offset)
        Machine.Poke(static_cast<uint16_t>(StopIt + offset), StopItCode[offset]);
    // A program's own handlers (a JMP already there) survive, as on the board.
    for (uint16_t entry = JumpTableStart; entry < JumpTableEnd; entry += 3) {
        if (Machine.Peek(entry) == JmpOpcode)
            continue;
        Machine.Poke(entry, JmpOpcode);
        Machine.Poke(entry + 1, static_cast<uint8_t>(StopIt >> 8));
        Machine.Poke(entry + 2, static_cast<uint8_t>(StopIt));
    }
    Machine.Registers().SP = UserStack;
    Machine.Registers().CCR = UserCcr;
    Message(SignOn);
}

BuffaloMonitor::~BuffaloMonitor() {
    Machine.SetObserver(nullptr);
}

// The registers the monitor sets at reset.
void BuffaloMonitor::SetUpChip() {
    const uint16_t registers = Machine.RegisterBase();
    Machine.Poke(registers + Reg::OPTION, 0x93);
    Machine.Poke(registers + Reg::TMSK2, 0x00);
    Machine.Poke(registers + Reg::BPROT, 0x00);
    // OC5's pin, wired to XIRQ, goes high now and stays so: the trace of a real board pulls
    // it low only for a moment, and here the machine's own step does that work.
    Machine.Poke(registers + Reg::TCTL1, 0x03);
    Machine.Poke(registers + Reg::CFORC, 0x08);
    Machine.Poke(registers + Reg::BAUD, 0x30);
    Machine.Poke(registers + Reg::SCCR1, 0x00);
    Machine.Poke(registers + Reg::SCCR2, 0x0C);
}

// Output and the line -----------------------------------------------------------------------

void BuffaloMonitor::Emit(std::string_view text, Arrival keys) {
    if (text.empty())
        return;
    if (!Queue.empty() && Queue.back().Keys == keys)
        Queue.back().Text += text;
    else
        Queue.push_back({std::string(text), keys});
}

std::string BuffaloMonitor::TakeOutput() {
    std::string text;
    while (!OnLine && !Queue.empty()) {
        text += Queue.front().Text;
        if (Queue.front().Keys != Arrival::Unheeded)
            OnLine = Queue.front().Keys;
        Queue.pop_front();
    }
    return text;
}

void BuffaloMonitor::OutputDrained() {
    OnLine.reset();
    Continue();
}

bool BuffaloMonitor::OutputWaiting() const {
    return OnLine || std::any_of(Queue.begin(), Queue.end(), [](const Piece& piece) {
               return piece.Keys != Arrival::Unheeded;
           });
}

bool BuffaloMonitor::Busy() const {
    return OutputWaiting() || AfterDrain || State == Mode::LoadEnding;
}

BuffaloMonitor::Arrival BuffaloMonitor::CurrentArrival() const {
    if (OnLine)
        return *OnLine;
    for (const Piece& piece : Queue)
        if (piece.Keys != Arrival::Unheeded)
            return piece.Keys;
    return Arrival::Kept;
}

// A byte that arrives while the monitor does not read the terminal.
void BuffaloMonitor::Overhear(uint8_t byte) {
    if (CurrentArrival() == Arrival::Kept && !ReceiveRegister)
        ReceiveRegister = byte;
}

void BuffaloMonitor::Then(std::function<void()> step) {
    AfterDrain = std::move(step);
}

// Runs the command's next steps while nothing it printed is still on the line; once the
// monitor reads the terminal again, it reads the byte the SCI kept first.
void BuffaloMonitor::Continue() {
    while (AfterDrain && !OutputWaiting())
        std::exchange(AfterDrain, {})();
    if (!Busy() && ReceiveRegister)
        ReceiveByte(*std::exchange(ReceiveRegister, std::nullopt));
}

// CHKABRT: the byte the SCI kept while a line went out, if it is one that abandons the command.
bool BuffaloMonitor::AbortRequested() {
    const std::optional<uint8_t> byte = std::exchange(ReceiveRegister, std::nullopt);
    return byte && IsAbort(*byte);
}

void BuffaloMonitor::SerialTransmitted(uint8_t value) {
    Emit(std::string_view(reinterpret_cast<const char*>(&value), 1), Arrival::Unheeded);
}

// Input ------------------------------------------------------------------------------------

void BuffaloMonitor::Receive(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (State == Mode::Running || State == Mode::Halted)
            ProgramByte(byte);
        else if (Busy())
            Overhear(byte & 0x7F);
        else
            ReceiveByte(byte & 0x7F);
    }
}

// While the program runs the SCI is its own, and the monitor does not look at it; Ctrl-A is
// the board's ABORT switch, which a board in software has nowhere else.
void BuffaloMonitor::ProgramByte(uint8_t byte) {
    if ((byte & 0x7F) == ControlA)
        Abort();
    else if (State == Mode::Running)
        Machine.ReceiveSerial(byte);
}

void BuffaloMonitor::ReceiveByte(uint8_t byte) {
    switch (State) {
    case Mode::AwaitingFirstReturn:
        if (byte == Return)
            Prompt();
        break;
    case Mode::CommandLine:
        CommandLineByte(byte);
        break;
    case Mode::RegisterEntry:
        RegisterEntryByte(byte);
        break;
    case Mode::MemoryEntry:
        MemoryEntryByte(byte);
        break;
    case Mode::Loading:
        LoadingByte(byte);
        break;
    case Mode::HostLoad:
        if (byte == ControlX)
            Prompt();
        break;
    case Mode::StopAt:
        StopAtByte(byte);
        break;
    case Mode::Printing:
    case Mode::LoadEnding:
    case Mode::Running:
    case Mode::Halted:
        break;
    }
}

void BuffaloMonitor::Echo(uint8_t byte) {
    if (byte == Return)
        Emit("\r\n", Arrival::Unheeded);
    else if (byte == LineFeed)
        Emit("\n\r", Arrival::Unheeded);
    else
        Emit(std::string_view(reinterpret_cast<const char*>(&byte), 1), Arrival::Unheeded);
}

void BuffaloMonitor::CommandLineByte(uint8_t byte) {
    Echo(byte);
    if (byte == Return) {
        if (Line.empty())
            Line = LastLine;
        Execute(LastLine = Line);
    } else if (byte == '/') {
        Line += '/';
        Execute(LastLine = Line);
    } else if (IsCancel(byte) || (byte == Backspace && Line.empty())) {
        Prompt();
    } else if (byte == Backspace) {
        Line.pop_back();
    } else if (Line.size() == LineCapacity) {
        Refuse("Too Long");
    } else {
        Line += static_cast<char>(byte);
    }
}

// During a download the monitor's output adds no LF to a CR.
std::string_view BuffaloMonitor::LineStart() const {
    return AutoLineFeed ? NewLine : std::string_view("\r\0", 2);
}

void BuffaloMonitor::Prompt() {
    State = Mode::CommandLine;
    Line.clear();
    Print(LineStart());
    Print(">");
}

// OUTSTRG: a new line and the text, reading (and dropping) what arrives meanwhile.
void BuffaloMonitor::Message(std::string_view text) {
    Emit(LineStart(), Arrival::Dropped);
    Emit(text, Arrival::Dropped);
}

void BuffaloMonitor::Refuse(std::string_view message) {
    Message(message);
    Prompt();
}

// Commands ---------------------------------------------------------------------------------

void BuffaloMonitor::Execute(const std::string& line) {
    if (line.ends_with('/')) { // "C000/" opens memory
        Memory(std::string_view(line).substr(0, line.size() - 1));
        return;
    }
    const size_t start = line.find_first_not_of(" ,\t");
    const size_t end = std::min(line.find_first_of(" ,\t", start), line.size());
    std::string word = start == std::string::npos ? "" : line.substr(start, end - start);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string_view arguments =
        end < line.size() ? std::string_view(line).substr(end) : std::string_view();
    const auto command = FindCommand(word);
    if (!command) {
        Refuse("What?");
        return;
    }
    switch (*command) {
    case Command::Break:
        Break(arguments);
        return;
    case Command::Dump:
    case Command::MemoryDump:
        Dump(arguments);
        return;
    case Command::Go:
        Go(arguments);
        return;
    case Command::Help:
    case Command::Question:
        Help();
        return;
    case Command::Load:
        Load(arguments);
        return;
    case Command::Memory:
    case Command::MemoryModify:
        Memory(arguments);
        return;
    case Command::Offset:
        Offset(arguments);
        return;
    case Command::Proceed:
        Proceed(arguments);
        return;
    case Command::Register:
    case Command::RegisterDisplay:
    case Command::RegisterModify:
        Register(arguments);
        return;
    case Command::StopAt:
        StopAtCommand(arguments);
        return;
    case Command::Trace:
        Trace(arguments);
        return;
    case Command::Tilde:
        Prompt();
        return;
    default: // the commands this board does not offer (assembler, EEPROM, block moves, ...)
        Refuse("What?");
        return;
    }
}

std::string BuffaloMonitor::RegisterLine() const {
    const CpuRegisters& r = Machine.Registers();
    return "P-" + Hex(r.PC, 4) + " Y-" + Hex(r.Y, 4) + " X-" + Hex(r.X, 4) + " A-" + Hex(r.A, 2) +
           " B-" + Hex(r.B, 2) + " C-" + Hex(r.CCR, 2) + " S-" + Hex(r.SP, 4) + " ";
}

// R, RD, RM: the register line, then each register open for a new value in turn.
void BuffaloMonitor::Register(std::string_view arguments) {
    Arguments fields(arguments);
    RegisterIndex = 0;
    if (!fields.AtEnd()) {
        const auto name =
            static_cast<char>(std::toupper(static_cast<unsigned char>(fields.Next())));
        const size_t index = RegisterNames.find(name);
        fields.Skip();
        fields.SkipBlanks();
        if (index == std::string_view::npos || !fields.AtEnd()) {
            Refuse("Bad argument");
            return;
        }
        RegisterIndex = static_cast<int>(index);
    }
    Print(RegisterLine());
    OpenRegister();
}

void BuffaloMonitor::OpenRegister() {
    const CpuRegisters& r = Machine.Registers();
    const uint16_t values[] = {r.PC, r.Y, r.X, r.A, r.B, r.CCR, r.SP};
    const char name = RegisterNames[RegisterIndex];
    const bool wide = name != 'A' && name != 'B' && name != 'C';
    Print(NewLine);
    Print(name + ("-" + Hex(values[RegisterIndex], wide ? 4 : 2) + ' '));
    State = Mode::RegisterEntry;
    Entry = 0;
    EntryDigits = 0;
}

void BuffaloMonitor::RegisterEntryByte(uint8_t byte) {
    Echo(byte);
    if (const int digit = HexValue(byte); digit >= 0) {
        Entry = static_cast<uint16_t>(Entry << 4 | digit);
        ++EntryDigits;
        return;
    }
    const bool next = IsBlank(static_cast<char>(byte));
    if (byte != Return && !next) {
        if (!IsCancel(byte))
            Message("Bad argument");
        Prompt();
        return;
    }
    if (EntryDigits > 0) {
        CpuRegisters& r = Machine.Registers();
        const auto low = static_cast<uint8_t>(Entry);
        switch (RegisterNames[RegisterIndex]) {
        case 'P':
            r.PC = Entry;
            break;
        case 'Y':
            r.Y = Entry;
            break;
        case 'X':
            r.X = Entry;
            break;
        case 'A':
            r.A = low;
            break;
        case 'B':
            r.B = low;
            break;
        case 'C':
            r.CCR = low;
            break;
        case 'S':
            r.SP = Entry;
            break;
        }
    }
    if (!next || RegisterNames[RegisterIndex] == 'S') {
        Prompt();
        return;
    }
    ++RegisterIndex;
    OpenRegister();
}

// MD: sixteen bytes a line from the start's line to the line holding the end, each line sent
// before the next is made, so that Ctrl-X can stop the dump between lines.
void BuffaloMonitor::Dump(std::string_view arguments) {
    Arguments fields(arguments);
    uint16_t first = MemoryPointer;
    if (!fields.AtEnd()) {
        const auto number = fields.Number();
        if (!number) {
            Refuse("Bad argument");
            return;
        }
        first = *number;
    }
    uint16_t last = static_cast<uint16_t>(first + DumpSpan);
    if (!fields.LastNumber(last)) {
        Refuse("Bad argument");
        return;
    }
    MemoryPointer = first;
    DumpAddress = first & 0xFFF0;
    DumpLast = last;
    State = Mode::Printing;
    DumpLine();
}

void BuffaloMonitor::DumpLine() {
    std::string row = Hex(DumpAddress, 4) + ' ';
    std::string text;
    for (uint32_t offset = 0; offset < 16; ++offset) {
        const uint8_t value = Machine.Peek(static_cast<uint16_t>(DumpAddress + offset));
        row += Hex(value, 2) + ' ';
        text += value >= 0x20 && value <= 0x7A ? static_cast<char>(value) : ' ';
    }
    Print(NewLine);
    Print(row + text);
    DumpAddress += 16;
    Then([this] {
        if (AbortRequested() || DumpAddress > DumpLast || DumpAddress > 0xFFFF)
            Prompt();
        else
            DumpLine();
    });
}

// The monitor's WRITE: the store, then a read back that shows whether memory took it.
bool BuffaloMonitor::WriteByte(uint16_t address, uint8_t value) {
    if (!Machine.IsRom(address))
        Machine.Poke(address, value);
    if (Machine.Peek(address) == value)
        return true;
    Message("rom-");
    return false;
}

// MM: one byte open at a time; the key after the new value says where to go next.
void BuffaloMonitor::Memory(std::string_view arguments) {
    Arguments fields(arguments);
    uint16_t address = MemoryPointer;
    if (!fields.LastNumber(address)) {
        Refuse("Bad argument");
        return;
    }
    MemoryPointer = MemoryAddress = address;
    OpenMemory(true);
}

void BuffaloMonitor::OpenMemory(bool onNewLine) {
    if (onNewLine) {
        Print(NewLine);
        Print(Hex(MemoryAddress, 4) + ' ');
    }
    Print(Hex(Machine.Peek(MemoryAddress), 2) + ' ');
    State = Mode::MemoryEntry;
    Entry = 0;
    EntryDigits = 0;
}

void BuffaloMonitor::MemoryEntryByte(uint8_t byte) {
    Echo(byte);
    if (const int digit = HexValue(byte); digit >= 0) {
        Entry = static_cast<uint16_t>(Entry << 4 | digit);
        ++EntryDigits;
        return;
    }
    if (IsAbort(byte) || byte == '.') {
        Prompt();
        return;
    }
    const bool known = byte == Return || byte == ' ' || byte == LineFeed || byte == '+' ||
                       byte == '^' || byte == '-' || byte == Backspace || byte == '/' ||
                       byte == '=';
    if (!known) {
        Refuse("Command?");
        return;
    }
    if (EntryDigits > 0)
        WriteByte(MemoryAddress, static_cast<uint8_t>(Entry));
    if (byte == Return) {
        Prompt();
        return;
    }
    if (byte == ' ' || byte == LineFeed || byte == '+') {
        ++MemoryAddress;
        OpenMemory(byte != ' ' || MemoryAddress % 16 == 0);
    } else if (byte == '/' || byte == '=') {
        OpenMemory(true);
    } else {
        --MemoryAddress;
        OpenMemory(true);
    }
}

// BR: add, remove (-addr) or clear (-) entries, then show the table. An address joins the
// table only where a test write of SWI reads back.
void BuffaloMonitor::Break(std::string_view arguments) {
    Arguments fields(arguments);
    while (!fields.AtEnd()) {
        const bool remove = fields.Next() == '-';
        if (remove) {
            fields.Skip();
            if (fields.AtEnd() || IsBlank(fields.Next())) {
                Breakpoints.fill(0);
                fields.SkipBlanks();
                continue;
            }
        }
        const auto address = fields.Number();
        if (!address) {
            Refuse("Bad argument");
            return;
        }
        const auto found = std::find(Breakpoints.begin(), Breakpoints.end(), *address);
        if (remove) {
            if (*address != 0 && found != Breakpoints.end())
                *found = 0;
            continue;
        }
        if (*address == 0 || found != Breakpoints.end())
            continue;
        const auto free = std::find(Breakpoints.begin(), Breakpoints.end(), 0);
        if (free == Breakpoints.end()) {
            Message("Full");
            break;
        }
        const uint8_t old = Machine.Peek(*address);
        if (!WriteByte(*address, SwiOpcode)) {
            Print(Hex(*address, 4) + ' ');
            break;
        }
        WriteByte(*address, old);
        *free = *address;
    }
    PrintBreakpoints();
    Prompt();
}

void BuffaloMonitor::PrintBreakpoints() {
    Print(NewLine);
    for (uint16_t address : Breakpoints)
        Print(Hex(address, 4) + ' ');
}

// RUNONE: the trace clears X in the user's CCR, and the program cannot set it again.
RunResult BuffaloMonitor::StepOnce() {
    Machine.Registers().CCR &= static_cast<uint8_t>(~CcrX);
    return Machine.Step();
}

// T [n]: each instruction disassembled before it runs, with the registers after it. The
// disassembly goes out first; Ctrl-X that arrived meanwhile ends the trace after the
// instruction ran, before its registers are shown.
void BuffaloMonitor::Trace(std::string_view arguments) {
    Arguments fields(arguments);
    int count = 1;
    if (!fields.AtEnd()) {
        uint16_t number = 0;
        if (!fields.LastNumber(number)) {
            Refuse("Bad argument");
            return;
        }
        count = (number & 0xFF) == 0 ? 256 : number & 0xFF;
    }
    TraceLeft = count;
    State = Mode::Printing;
    TraceStep(true);
}

void BuffaloMonitor::TraceStep(bool first) {
    const uint16_t pc = Machine.Registers().PC;
    std::array<uint8_t, 5> bytes{};
    for (size_t offset = 0; offset < bytes.size(); ++offset)
        bytes[offset] = Machine.Peek(static_cast<uint16_t>(pc + offset));
    const std::string text = MonitorDisassembly(bytes, pc);
    if (!first)
        Print(NewLine);
    Print(text);
    const size_t padding = std::max<size_t>(text.size() + 1, TraceColumn) - text.size();
    Then([this, padding] {
        StepOnce();
        if (AbortRequested()) {
            Prompt();
            return;
        }
        Print(std::string(padding, ' ') + RegisterLine());
        Then([this] {
            if (--TraceLeft == 0)
                Prompt();
            else
                TraceStep(false);
        });
    });
}

// STOPAT [addr]: traced silently, one instruction at a time as time passes (see Advance),
// until the program counter is within ten bytes from the address.
void BuffaloMonitor::StopAtCommand(std::string_view arguments) {
    Arguments fields(arguments);
    if (!fields.LastNumber(MemoryPointer)) {
        Refuse("Bad argument");
        return;
    }
    StopAtAddress = MemoryPointer;
    if (InsideStopAtWindow())
        FinishStopAt();
    else
        State = Mode::StopAt;
}

bool BuffaloMonitor::InsideStopAtWindow() const {
    const uint16_t distance = static_cast<uint16_t>(Machine.Registers().PC - StopAtAddress);
    return distance < StopAtWindow;
}

void BuffaloMonitor::FinishStopAt() {
    Print(NewLine);
    Print(RegisterLine());
    Prompt();
}

void BuffaloMonitor::StopAtByte(uint8_t byte) {
    if (IsAbort(byte))
        Prompt();
}

// P: the instruction at the program counter first, without breakpoints (so one there is
// stepped over), then on like G.
void BuffaloMonitor::Proceed(std::string_view) {
    StepOnce();
    StartRunning();
}

void BuffaloMonitor::Go(std::string_view arguments) {
    Arguments fields(arguments);
    if (!fields.LastNumber(Machine.Registers().PC)) {
        Refuse("Bad argument");
        return;
    }
    StartRunning();
}

// As the board's monitor does: SWI written over each breakpoint's byte, and the monitor's
// handler behind the SWI vector, so that a stale breakpoint on an operand corrupts the program
// as it would on the board. The machine stops where the handler begins.
void BuffaloMonitor::StartRunning() {
    SavedSwiVector = Machine.PeekWord(SwiJump + 1);
    Machine.Poke(SwiJump, JmpOpcode);
    Machine.Poke(SwiJump + 1, static_cast<uint8_t>(SwiEntry >> 8));
    Machine.Poke(SwiJump + 2, static_cast<uint8_t>(SwiEntry));
    for (size_t index = 0; index < Breakpoints.size(); ++index) {
        if (Breakpoints[index] == 0)
            continue;
        PatchedBytes[index] = Machine.Peek(Breakpoints[index]);
        WriteByte(Breakpoints[index], SwiOpcode);
    }
    BreakpointsInserted = true;
    Machine.ClearBreakpoints();
    Machine.SetBreakpoint(SwiEntry);
    State = Mode::Running;
}

// The program's bytes back where breakpoints were, and the program's SWI vector.
void BuffaloMonitor::LeaveProgram() {
    Machine.ClearBreakpoints();
    if (!std::exchange(BreakpointsInserted, false))
        return; // stopped under STOPAT, which uses none
    Machine.Poke(SwiJump + 1, static_cast<uint8_t>(SavedSwiVector >> 8));
    Machine.Poke(SwiJump + 2, static_cast<uint8_t>(SavedSwiVector));
    for (size_t index = 0; index < Breakpoints.size(); ++index)
        if (Breakpoints[index] != 0)
            WriteByte(Breakpoints[index], PatchedBytes[index]);
}

bool BuffaloMonitor::NeedsClock() const {
    return State == Mode::Running || State == Mode::StopAt || State == Mode::LoadEnding;
}

void BuffaloMonitor::Advance(uint64_t cycles) {
    switch (State) {
    case Mode::LoadEnding:
        WaitCycles -= std::min(cycles, WaitCycles);
        if (WaitCycles == 0) {
            ReceiveRegister.reset(); // read and thrown away
            FinishLoad();
        }
        return;
    case Mode::StopAt: {
        const uint64_t start = Machine.Cycles();
        while (State == Mode::StopAt && Machine.Cycles() - start < cycles) {
            if (StepOnce().Reason == StopReason::Stopped) {
                State = Mode::Halted;
                return;
            }
            if (InsideStopAtWindow())
                FinishStopAt();
        }
        return;
    }
    case Mode::Running:
        RunProgram(cycles);
        return;
    default:
        return;
    }
}

void BuffaloMonitor::RunProgram(uint64_t cycles) {
    const RunResult result = Machine.Run(cycles);
    if (result.Reason == StopReason::Stopped) {
        State = Mode::Halted;
        return;
    }
    if (result.Reason != StopReason::Breakpoint)
        return;
    // In the monitor's SWI handler: the program's registers as the SWI stacked them, the PC
    // back on the SWI.
    CpuRegisters& r = Machine.Registers();
    const uint16_t frame = static_cast<uint16_t>(r.SP + 1);
    r.CCR = Machine.Peek(frame);
    r.B = Machine.Peek(frame + 1);
    r.A = Machine.Peek(frame + 2);
    r.X = Machine.PeekWord(frame + 3);
    r.Y = Machine.PeekWord(frame + 5);
    r.PC = static_cast<uint16_t>(Machine.PeekWord(frame + 7) - 1);
    r.SP = static_cast<uint16_t>(r.SP + SavedFrameBytes);
    LeaveProgram();
    ReturnToMonitor();
}

// ABORT: the program stops between two instructions, its registers as they are. A chip that
// waits (WAI) or has stopped (STOP) is woken by a reset that keeps those registers, as the
// board's abort interrupt would wake it.
void BuffaloMonitor::Abort() {
    if (Machine.State() != CpuState::Running) {
        const CpuRegisters program = Machine.Registers();
        Machine.Reset();
        Machine.Registers() = program;
        SetUpChip();
    }
    LeaveProgram();
    ReturnToMonitor();
}

void BuffaloMonitor::ReturnToMonitor() {
    Print(NewLine);
    Print(RegisterLine());
    Prompt();
}

// LOAD T: S1 records from the terminal, silently, until an S9. With any other argument LOAD
// wants the host port, which this board has not: without one it waits for Ctrl-X.
void BuffaloMonitor::Load(std::string_view arguments) {
    if (arguments.empty()) {
        Refuse("No host port");
        return;
    }
    if (arguments != " T" && arguments != " t") {
        State = Mode::HostLoad;
        return;
    }
    Download = LoadState();
    AutoLineFeed = false;
    State = Mode::Loading;
}

void BuffaloMonitor::LoadingByte(uint8_t byte) {
    LoadState& load = Download;
    switch (load.Step) {
    case LoadState::Phase::SeekS:
        if (byte == 'S')
            load.Step = LoadState::Phase::RecordType;
        return;
    case LoadState::Phase::RecordType:
        load.Step = byte == '1' || byte == '9' ? LoadState::Phase::Bytes : LoadState::Phase::SeekS;
        load.EndRecord = byte == '9';
        load.Bytes.clear();
        load.HighNibble = -1;
        return;
    case LoadState::Phase::Bytes:
        break;
    }
    const int digit = std::max(HexValue(byte), 0);
    if (load.HighNibble < 0) {
        load.HighNibble = digit;
        return;
    }
    load.Bytes.push_back(static_cast<uint8_t>(load.HighNibble << 4 | digit));
    load.HighNibble = -1;
    // The count byte counts the address, the data and the checksum.
    if (load.Bytes.size() < 1u + std::max<uint8_t>(load.Bytes[0], 1))
        return;
    load.Step = LoadState::Phase::SeekS;
    if (load.EndRecord) {
        State = Mode::LoadEnding;
        WaitCycles = LoadEndCycles;
        return;
    }
    if (load.Error == LoadState::Failure::None)
        StoreRecord();
}

// Each byte through WRITE, which says "rom-" at once where memory does not take it.
void BuffaloMonitor::StoreRecord() {
    LoadState& load = Download;
    uint8_t sum = 0;
    for (uint8_t value : load.Bytes)
        sum = static_cast<uint8_t>(sum + value);
    if (sum != 0xFF || load.Bytes.size() < 4) {
        load.Error = LoadState::Failure::Checksum;
        return;
    }
    const uint16_t address =
        static_cast<uint16_t>((load.Bytes[1] << 8 | load.Bytes[2]) + LoadOffset);
    for (size_t index = 3; index + 1 < load.Bytes.size(); ++index) {
        const auto target = static_cast<uint16_t>(address + index - 3);
        if (!WriteByte(target, load.Bytes[index])) {
            load.Error = LoadState::Failure::ReadBack;
            load.FailedAddress = target;
            return;
        }
    }
}

// After the wait: the result, then the prompt. A failed write already said "rom-"; its
// address follows on the same line.
void BuffaloMonitor::FinishLoad() {
    LastLine = "~"; // a stray CR after the download repeats nothing
    AutoLineFeed = true;
    switch (Download.Error) {
    case LoadState::Failure::None:
        Message("done");
        break;
    case LoadState::Failure::Checksum:
        Message("chksum error");
        break;
    case LoadState::Failure::ReadBack:
        Print(Hex(Download.FailedAddress, 4) + ' ');
        break;
    }
    Prompt();
}

// OFFSET [-]v: added to the addresses of downloaded records.
void BuffaloMonitor::Offset(std::string_view arguments) {
    Arguments fields(arguments);
    if (!fields.AtEnd()) {
        const bool negative = fields.Next() == '-';
        if (negative)
            fields.Skip();
        uint16_t number = 0;
        if (fields.AtEnd() || !fields.LastNumber(number)) {
            Refuse("Bad argument");
            return;
        }
        LoadOffset = negative ? static_cast<uint16_t>(-number) : number;
    }
    Print(NewLine);
    Print(Hex(LoadOffset, 4) + ' ');
    Prompt();
}

void BuffaloMonitor::Help() {
    Message("");
    for (std::string_view line : HelpLines) {
        Emit(line, Arrival::Dropped);
        Emit("\r\n", Arrival::Dropped);
    }
    Prompt();
}

} // namespace corvid
