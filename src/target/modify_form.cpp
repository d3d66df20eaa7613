/*
 * Holds the Modify dialog's editable state: register texts, a 64 KB byte copy with a set of edited
 * addresses, and one row per data label. The Refresh calls read the simulator through its method
 * table into these. The Edit calls change only the local texts and copy, except EditData, which
 * writes its label to the simulator at once. Accept writes the register cells and the edited
 * bytes; Discard writes nothing. Both end in TakeEdits, so the addresses they return are the cells
 * the dialog must redraw.
 */
#include "target/modify_form.h"

#include "assembler/hc11_assembler.h"
#include "foundation/number_text.h"

namespace corvid {

namespace {

// Digits per row in hexadecimal, in TRegisterRow order: two for the 8-bit A, B and CCR, four for
// the 16-bit D, X, Y, SP and PC.
constexpr std::array<int, RegisterRows> RegisterDigits = {2, 2, 4, 4, 4, 4, 4, 2};

size_t Row(TRegisterRow row) {
    return static_cast<size_t>(row);
}

uint32_t ReadRegister(IHC11Simulator& simulator, TRegisterRow row) {
    const IHC11SimulatorMethods& methods = *simulator.Methods;
    switch (row) {
    case TRegisterRow::A:
        return methods.GetA(&simulator);
    case TRegisterRow::B:
        return methods.GetB(&simulator);
    case TRegisterRow::D:
        return methods.GetD(&simulator);
    case TRegisterRow::X:
        return methods.GetX(&simulator);
    case TRegisterRow::Y:
        return methods.GetY(&simulator);
    case TRegisterRow::SP:
        return methods.GetSP(&simulator);
    case TRegisterRow::PC:
        return methods.GetPC(&simulator);
    case TRegisterRow::CCR:
        return methods.GetCCR(&simulator);
    }
    return 0;
}

// Reads the text as hexadecimal by prefixing "$" and keeps the low byte, so "1FF" gives 0xFF and
// text that does not parse gives 0.
int HexByte(std::string_view text) {
    return ParseNumberOrZero("$" + std::string(text)) & 0xFF;
}

} // namespace

TModifyForm::TModifyForm() : MemoryCopy(MemorySize, 0) {}

std::string TModifyForm::RegisterText(TRegisterRow row, uint32_t value) const {
    return Hexadecimal ? IntToHexStr(static_cast<int>(value), RegisterDigits[Row(row)])
                       : std::to_string(value);
}

// Parses the cell in the current base, adding the "$" that RegisterText leaves out. A cell that
// does not parse yields defaultValue, which lets Accept fall back to the register's present value.
int TModifyForm::RegisterValue(TRegisterRow row, int defaultValue) const {
    const std::string& text = Registers[Row(row)];
    return ParseNumber(Hexadecimal ? "$" + text : text, defaultValue);
}

void TModifyForm::RefreshRegisters(IHC11Simulator& simulator, bool keepEdits) {
    TRegisterValues values;
    for (int row = 0; row < RegisterRows; ++row) {
        const auto which = static_cast<TRegisterRow>(row);
        values[Row(which)] = ReadRegister(simulator, which);
        // With keepEdits, a cell in EditedRegisters keeps its typed text. RegistersRead still
        // takes the simulator's value, so highlighting compares real values, not typed ones.
        if (!keepEdits || !EditedRegisters.contains(which))
            Registers[Row(which)] = RegisterText(which, values[Row(which)]);
    }
    if (!keepEdits)
        EditedRegisters.clear();
    // Before the first refresh this is empty, and RegisterChanged reports no row as changed.
    RegistersRead = values;
}

void TModifyForm::RememberRegisters() {
    RegistersRemembered = RegistersRead;
}

bool TModifyForm::RegisterChanged(TRegisterRow row) const {
    return RegistersRead && RegistersRemembered &&
           (*RegistersRead)[Row(row)] != (*RegistersRemembered)[Row(row)];
}

void TModifyForm::EditRegister(TRegisterRow row, std::string text) {
    Registers[Row(row)] = std::move(text);
    EditedRegisters.insert(row);
    // A, B and D are one 16-bit pair, so editing any of them marks all three. A refresh with
    // keepEdits then keeps the derived cells as well.
    if (row == TRegisterRow::A || row == TRegisterRow::B || row == TRegisterRow::D)
        EditedRegisters.insert({TRegisterRow::A, TRegisterRow::B, TRegisterRow::D});
    // In hexadecimal, A "12" and B "34" make D 0x12 * 256 + 0x34 = 0x1234. An unreadable A or B
    // counts as 0.
    if (row == TRegisterRow::A || row == TRegisterRow::B) {
        const int d = (RegisterValue(TRegisterRow::A, 0) & 0xFF) * 256 +
                      (RegisterValue(TRegisterRow::B, 0) & 0xFF);
        Registers[Row(TRegisterRow::D)] = RegisterText(TRegisterRow::D, static_cast<uint32_t>(d));
    } else if (row == TRegisterRow::D) {
        // The reverse split: D "ABCD" gives A the high byte 0xAB and B the low byte 0xCD. Bits
        // above 16 are masked off first.
        const int d = RegisterValue(TRegisterRow::D, 0) & 0xFFFF;
        Registers[Row(TRegisterRow::A)] =
            RegisterText(TRegisterRow::A, static_cast<uint32_t>(d >> 8));
        Registers[Row(TRegisterRow::B)] =
            RegisterText(TRegisterRow::B, static_cast<uint32_t>(d & 0xFF));
    }
}

std::string TModifyForm::ByteText(int address) const {
    return IntToHexStr(Byte(address), 2);
}

std::vector<int> TModifyForm::RefreshMemory(IHC11Simulator& simulator, bool keepEdits) {
    std::vector<int> changed;
    // With keepEdits, edited addresses are skipped so their typed byte survives. Without it, an
    // edited address is reported even when the simulator's byte equals the edit, because its cell
    // loses the edit mark.
    for (int address = 0; address < MemorySize; ++address) {
        if (keepEdits && Edited(address))
            continue;
        const auto value = static_cast<uint8_t>(
            simulator.Methods->ReadByte(&simulator, static_cast<uint32_t>(address)));
        if (value != MemoryCopy[static_cast<size_t>(address)] || Edited(address)) {
            MemoryCopy[static_cast<size_t>(address)] = value;
            changed.push_back(address);
        }
    }
    if (!keepEdits)
        EditedBytes.clear();
    return changed;
}

void TModifyForm::EditMemory(int address, std::string_view text) {
    if (address < 0 || address >= MemorySize)
        return;
    MemoryCopy[static_cast<size_t>(address)] = static_cast<uint8_t>(HexByte(text));
    EditedBytes.insert(address);
}

void TModifyForm::RefreshData(IHC11Simulator& simulator,
                              const std::vector<const TAsmLabel*>& labels) {
    Data.clear();
    for (const TAsmLabel* label : labels) {
        const bool word = label->DataKind == 2;
        // Skips non-data labels, and labels whose byte or word would reach past the 64 KB space,
        // such as a word label at 0xFFFF.
        if (!label->IsData || label->Address < 0 || label->Address > MemorySize - (word ? 2 : 1))
            continue;
        const auto address = static_cast<uint32_t>(label->Address);
        const uint32_t value = word ? simulator.Methods->ReadWord(&simulator, address)
                                    : simulator.Methods->ReadByte(&simulator, address);
        Data.push_back({label->Name, IntToHexStr(static_cast<int>(value), word ? 2 : 1),
                        label->Address, word});
    }
}

std::vector<int> TModifyForm::EditData(IHC11Simulator& simulator, int row, std::string_view text) {
    if (row < 0 || row >= static_cast<int>(Data.size()))
        return {};
    TDataRow& data = Data[static_cast<size_t>(row)];
    // Parsed as hexadecimal and masked to the row's width. MemoryCopy gets the high byte at the
    // lower address, so the memory page matches without a refresh.
    const int value = ParseNumberOrZero("$" + std::string(text)) & (data.Word ? 0xFFFF : 0xFF);
    const auto address = static_cast<uint32_t>(data.Address);
    std::vector<int> changed;
    if (data.Word) {
        simulator.Methods->WriteWord(&simulator, address, static_cast<uint32_t>(value),
                                     CORVID_WRITE_SOURCE_HOST);
        MemoryCopy[address] = static_cast<uint8_t>(value >> 8);
        MemoryCopy[address + 1] = static_cast<uint8_t>(value);
        changed = {data.Address, data.Address + 1};
    } else {
        simulator.Methods->WriteByte(&simulator, address, static_cast<uint32_t>(value),
                                     CORVID_WRITE_SOURCE_HOST);
        MemoryCopy[address] = static_cast<uint8_t>(value);
        changed = {data.Address};
    }
    data.Value = IntToHexStr(value, data.Word ? 2 : 1);
    return changed;
}

std::vector<int> TModifyForm::Accept(IHC11Simulator& simulator) {
    const IHC11SimulatorMethods& methods = *simulator.Methods;
    const auto value = [&](TRegisterRow row) {
        return static_cast<uint32_t>(
            RegisterValue(row, static_cast<int>(ReadRegister(simulator, row))));
    };
    // A and B are not set separately: D carries both. A cell that fails to parse defaults to the
    // register's current value, so the set leaves that register unchanged.
    methods.SetD(&simulator, value(TRegisterRow::D) & 0xFFFF);
    methods.SetX(&simulator, value(TRegisterRow::X) & 0xFFFF);
    methods.SetY(&simulator, value(TRegisterRow::Y) & 0xFFFF);
    methods.SetSP(&simulator, value(TRegisterRow::SP) & 0xFFFF);
    methods.SetPC(&simulator, value(TRegisterRow::PC) & 0xFFFF);
    methods.SetCCR(&simulator, value(TRegisterRow::CCR) & 0xFF);
    for (int address : EditedBytes)
        methods.WriteByte(&simulator, static_cast<uint32_t>(address),
                          MemoryCopy[static_cast<size_t>(address)], CORVID_WRITE_SOURCE_HOST);
    return TakeEdits();
}

std::vector<int> TModifyForm::Discard() {
    return TakeEdits();
}

// The returned addresses come from a std::set, so they are ascending and unique.
std::vector<int> TModifyForm::TakeEdits() {
    EditedRegisters.clear();
    std::vector<int> edited(EditedBytes.begin(), EditedBytes.end());
    EditedBytes.clear();
    return edited;
}

} // namespace corvid
