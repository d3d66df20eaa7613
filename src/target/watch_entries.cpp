/*
 * Turns the data fetched from the target into coloured watch lines for the Debug pane. Draw asks a
 * subclass for its spans through DrawSpans, then joins their texts into Text. A register watch
 * walks a fixed table of elements and draws only the selected ones, then the cycle count. A memory
 * watch reads bytes from CurrentMemory and compares them with PreviousMemory, showing bytes not in
 * MemoryKnown as placeholders. Resolve fits a memory watch to a data label, and Range gives the
 * addresses the watch covers. The formatting helpers at the top are shared by both kinds of watch.
 */
#include "target/watch_entries.h"

#include "assembler/hc11_assembler.h"
#include "foundation/number_text.h"

#include <algorithm>

namespace corvid {

namespace {

// The value of a register element as the format shows it; w is its width in hexadecimal
// digits (1 for a flag, which is always a binary digit).
std::string ValueText(uint32_t value, int width, TWatchFormat format, bool isSigned) {
    // The helpers take an int, so the value is cast once here; register values fit in 16 bits.
    const int v = static_cast<int>(value);
    // A flag is one binary digit whatever the format, so the format is never consulted for it.
    if (width == 1)
        return IntToBinStr(v, 1);
    switch (format) {
    case TWatchFormat::Binary:
        return IntToBinStr(v, 4 * width);
    case TWatchFormat::Decimal:
        // Width 2 is a byte register and width 4 a 16-bit one; for example 0xFF shows as -1 and
        // 0x8000 as -32768. Any other width, such as the 6 of the cycle count, shows unsigned.
        if (isSigned && width == 2)
            return std::to_string(static_cast<int8_t>(value));
        if (isSigned && width == 4)
            return std::to_string(static_cast<int16_t>(value));
        return std::to_string(value);
    // Hexadecimal, and Character too, which has no meaning for a register, show as "$" followed by
    // width hexadecimal digits.
    default:
        return "$" + IntToHexStr(v, width);
    }
}

// A memory element: size 1 or 2 bytes.
std::string ElementText(uint32_t value, int size, TWatchFormat format, bool isSigned) {
    // The digit count follows the element size: 8 or 16 binary digits, or 2 or 4 hexadecimal
    // digits.
    switch (format) {
    case TWatchFormat::Binary:
        return IntToBinStr(static_cast<int>(value), 8 * size);
    case TWatchFormat::Decimal:
        // Both branches of the conditional are promoted to int, so to_string gets a number and not
        // a character; for example 0xFE as a byte shows -2.
        if (isSigned)
            return std::to_string(size == 1 ? static_cast<int8_t>(value)
                                            : static_cast<int16_t>(value));
        return std::to_string(value);
    case TWatchFormat::Hexadecimal:
        return "$" + IntToHexStr(static_cast<int>(value), 2 * size);
    // Only the low byte is shown, so a word shows just its second byte.
    case TWatchFormat::Character: {
        const auto c = static_cast<unsigned char>(value & 0xFF);
        // A control or high byte would garble the line; it shows as a dot.
        return std::string(1, c >= 32 && c < 127 ? static_cast<char>(c) : '.');
    }
    }
    // Reached only when the format holds a value outside the enumeration.
    return {};
}

// What an element shows when its value is unknown.
std::string Placeholder(int width, bool disabled) {
    // The placeholder has as many characters as the value would have digits, so the line keeps its
    // length: 'X' for a disabled watch and '?' otherwise.
    return std::string(static_cast<size_t>(width), disabled ? 'X' : '?');
}

} // namespace

// Built once on first call. Its order is the order of TRegisterItem, so an item indexes its name;
// the Add Watch dialog lists its rows from this array.
const std::array<const char*, RegisterItems>& RegisterItemNames() {
    static const std::array<const char*, RegisterItems> names = {"A",
                                                                 "B",
                                                                 "D",
                                                                 "IX",
                                                                 "IY",
                                                                 "PC",
                                                                 "SP",
                                                                 "CCR",
                                                                 "Carry Flag",
                                                                 "Zero Flag",
                                                                 "Overflow Flag",
                                                                 "Negative Flag",
                                                                 "Interrupt Flag",
                                                                 "Cycle Count"};
    return names;
}

// Text is rebuilt on every draw, so it always matches the last line drawn.
TWatchLine TDebug::Draw(const TTargetData& data) {
    TWatchLine line = DrawSpans(data);
    Text.clear();
    for (const TWatchSpan& span : line)
        Text += span.Text;
    return line;
}

// The changed colour wins over the disabled grey, so a change stays visible on a disabled line.
uint32_t TDebug::Colour(bool changed) const {
    if (changed)
        return WatchChangedColour;
    return Disabled ? WatchDisabledColour : WatchNormalColour;
}

TWatchLine TDebugRegister::DrawSpans(const TTargetData& data) const {
    struct TElement {
        TRegisterItem Item;
        const char* Label;
        int Width;
        // A plain function pointer is used here: lambdas without captures convert to one, which
        // lets the table be constexpr.
        uint32_t (*Value)(const TRegisterSet&);
    };
    // The table order is the drawing order, and it shows Overflow before Zero although the item
    // enumeration lists Zero first. The flags are CCR bits 0 to 4 (Carry, Overflow, Zero,
    // Negative, Interrupt). D is A*256+B; for example A=$12 and B=$34 give $1234.
    static constexpr TElement Elements[] = {
        {ItemA, "A=", 2, [](const TRegisterSet& r) { return r[RegA]; }},
        {ItemB, "B=", 2, [](const TRegisterSet& r) { return r[RegB]; }},
        {ItemD, "D=", 4, [](const TRegisterSet& r) { return r[RegA] * 256 + r[RegB]; }},
        {ItemIX, "IX=", 4, [](const TRegisterSet& r) { return r[RegX]; }},
        {ItemIY, "IY=", 4, [](const TRegisterSet& r) { return r[RegY]; }},
        {ItemPC, "PC=", 4, [](const TRegisterSet& r) { return r[RegP]; }},
        {ItemSP, "SP=", 4, [](const TRegisterSet& r) { return r[RegS]; }},
        {ItemCCR, "CCR=", 2, [](const TRegisterSet& r) { return r[RegC]; }},
        {ItemCarry, "Carry=", 1, [](const TRegisterSet& r) { return r[RegC] & 1; }},
        {ItemOverflow, "Overflow=", 1, [](const TRegisterSet& r) { return (r[RegC] >> 1) & 1; }},
        {ItemZero, "Zero=", 1, [](const TRegisterSet& r) { return (r[RegC] >> 2) & 1; }},
        {ItemNegative, "Negative=", 1, [](const TRegisterSet& r) { return (r[RegC] >> 3) & 1; }},
        {ItemInterrupt, "Interrupt=", 1, [](const TRegisterSet& r) { return (r[RegC] >> 4) & 1; }},
    };
    TWatchLine line;
    // Puts one space span between elements, but none before the first.
    const auto separate = [&line] {
        if (!line.empty())
            line.push_back({" ", WatchNormalColour});
    };
    // Only the value can take the changed colour; the label keeps the normal or disabled colour.
    const auto element = [&](const char* label, const std::string& value, bool changed) {
        separate();
        line.push_back({label, Colour(false)});
        line.push_back({value, Colour(changed)});
    };
    for (const TElement& e : Elements) {
        if (!Selected[e.Item])
            continue;
        // Without valid registers, every selected element shows a placeholder and is never marked
        // as changed.
        if (!data.RegistersValid) {
            element(e.Label, Placeholder(e.Width, Disabled), false);
            continue;
        }
        const uint32_t value = e.Value(data.Registers);
        // The same extractor is applied to the previous registers, so a flag shows as changed only
        // when its own bit differs, not when some other part of CCR does.
        element(e.Label, ValueText(value, e.Width, Format, Signed),
                value != e.Value(data.PreviousRegisters));
    }
    // The cycle count is not in the table: it has its own board and placeholder cases and a
    // suffix.
    if (Selected[ItemCycle]) {
        // On a board the cycle count is one fixed span, with no value and no changed colour.
        if (data.BoardMode) {
            separate();
            line.push_back({"Cycle=Unavail", Colour(false)});
        } else if (!data.RegistersValid) {
            element("Cycle=", Placeholder(6, Disabled), false);
        } else {
            // The total never equals "no previous value", so it always shows as changed; the
            // cycles of the last step or run follow it, for timing a piece of the program.
            const auto cycles = static_cast<uint32_t>(data.CycleCount);
            std::string text = ValueText(cycles, 6, Format, false);
            // The suffix appears only when a start is known and does not lie past the total; for
            // example a total of 1500 with a start of 1420 appends " (+80)".
            if (data.StartCycleCount >= 0 && data.StartCycleCount <= data.CycleCount)
                text += " (+" + std::to_string(data.CycleCount - data.StartCycleCount) + ")";
            element("Cycle=", text, true);
        }
    }
    return line;
}

// A label that is not data leaves the watch as it was.
bool TMemDebug::Resolve(const TAsmLabel& label) {
    if (!label.IsData)
        return false;
    Address = label.Address;
    // The label's byte length, with DataKind taken as at least 1; for example 3 elements of kind 2
    // make 6 bytes.
    const int64_t bytes = static_cast<int64_t>(label.DataCount) * std::max(label.DataKind, 1);
    // Automatic keeps the label's declared element count and uses words only for kind 2. The
    // forced modes count bytes or words over the whole byte length, clamped to INT32_MAX.
    switch (SizeMode) {
    case Automatic:
        Size = label.DataKind == 2 ? 2 : 1;
        Count = label.DataCount;
        break;
    case ForceByte:
        Size = 1;
        Count = static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
        break;
    case ForceWord:
        Size = 2;
        // Rounds up so that a trailing odd byte still gets a word; for example 5 bytes give 3
        // words.
        Count = static_cast<int32_t>(std::min<int64_t>((bytes + 1) / 2, INT32_MAX));
        break;
    }
    return true;
}

bool TMemDebug::Range(int32_t& first, int32_t& last) const {
    // Uses the same cap as DrawSpans, so the range matches what is drawn.
    const int64_t shown = std::min<int64_t>(std::max(Count, 0), MaxDrawnElements);
    const int64_t from = std::max<int64_t>(Address, 0);
    const int64_t to =
        std::min<int64_t>(static_cast<int64_t>(Address) + shown * Size - 1, TargetMemorySize - 1);
    // first and last are left untouched when false is returned.
    if (shown == 0 || from > to)
        return false;
    first = static_cast<int32_t>(from);
    last = static_cast<int32_t>(to);
    return true;
}

TWatchLine TMemDebug::DrawSpans(const TTargetData& data) const {
    // The header, for example "Mem[$0040]=", travels in pending so that it joins the first value
    // in a single span.
    const std::string place = "$" + IntToHexStr(Address, 4) + "]=";
    std::string pending = LabelName.empty() ? "Mem[" + place : LabelName + " [" + place;
    if (Format == TWatchFormat::Character)
        pending += '"';
    TWatchLine line;
    const int32_t shown = std::min(std::max(Count, 0), MaxDrawnElements);
    for (int32_t i = 0; i < shown; ++i) {
        const int64_t address = static_cast<int64_t>(Address) + static_cast<int64_t>(i) * Size;
        // The space before an element is carried in pending as well, so it shares that element's
        // span and colour.
        if (i > 0)
            pending += ' ';
        // A word is unknown unless both of its bytes are known; an element that runs past the end
        // of memory is unknown too. A character placeholder is one wide, to keep its line length.
        if (address < 0 || address + Size > TargetMemorySize ||
            !data.MemoryKnown[static_cast<size_t>(address)] ||
            !data.MemoryKnown[static_cast<size_t>(address + Size - 1)]) {
            const int width = Format == TWatchFormat::Character ? 1 : 2 * Size;
            line.push_back({pending + Placeholder(width, false), Colour(false)});
        } else {
            const auto at = static_cast<size_t>(address);
            const auto read = [&](const std::vector<uint8_t>& memory) -> uint32_t {
                // Words are read high byte first: bytes $12 and $34 give $1234.
                return Size == 1 ? memory[at] : memory[at] * 256u + memory[at + 1];
            };
            const uint32_t value = read(data.CurrentMemory);
            // The changed colour compares the same element read from the previous memory.
            line.push_back({pending + ElementText(value, Size, Format, Signed),
                            Colour(value != read(data.PreviousMemory))});
        }
        // Once pending has been used by a span, it holds nothing until the next separator.
        pending.clear();
    }
    if (Format == TWatchFormat::Character)
        pending += '"';
    // With no elements the header was never used, so it forms the line alone; in Character format
    // the closing quote follows it.
    if (!pending.empty())
        line.push_back({pending, Colour(false)});
    return line;
}

} // namespace corvid
