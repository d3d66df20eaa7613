/*
 * Tests how watch entries draw their lines from a TTargetData snapshot: register entries
 * (TDebugRegister) and memory entries (TMemDebug). Draw returns a line of coloured spans and also
 * leaves the joined text in Text, which most cases compare. Registers builds a snapshot from a
 * current and a previous register set, so passing the same set twice marks nothing as changed. The
 * memory cases mark all memory as known, and an element's colour comes from comparing
 * CurrentMemory with PreviousMemory.
 */
#include "target/watch_entries.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

// BoardMode keeps its default, under which the cycle count reads "Unavail".
TTargetData Registers(TRegisterSet now, TRegisterSet before) {
    TTargetData data;
    data.RegistersValid = true;
    data.Registers = now;
    data.PreviousRegisters = before;
    return data;
}

// Only which items are flagged matters here; the drawing order is fixed, as the flag case shows.
TDebugRegister RegisterEntry(std::initializer_list<TRegisterItem> items, TWatchFormat format,
                             bool isSigned = false) {
    TDebugRegister entry;
    for (TRegisterItem item : items)
        entry.Selected[item] = true;
    entry.Format = format;
    entry.Signed = isSigned;
    return entry;
}

TEST(RegisterWatchLine, ShowsTheSelectedElementsInTheirFormats) {
    // In P, Y, X, A, B, C, S order, so D is A:B = $1234. CCR $D1 has carry (bit 0) and interrupt
    // (bit 4) set and overflow, zero and negative clear. Read as signed, CCR $D1 is 209−256 = −47
    // and IY $FFFF is −1.
    const TRegisterSet set = {0xE000, 0xFFFF, 0x0010, 0x12, 0x34, 0xD1, 0x0047};
    struct Case {
        std::initializer_list<TRegisterItem> Items;
        TWatchFormat Format;
        bool Signed;
        const char* Text;
    };
    const Case cases[] = {
        {{ItemA, ItemD, ItemCarry}, TWatchFormat::Hexadecimal, false, "A=$12 D=$1234 Carry=1"},
        {{ItemIX, ItemIY, ItemPC, ItemSP},
         TWatchFormat::Hexadecimal,
         false,
         "IX=$0010 IY=$FFFF PC=$E000 SP=$0047"},
        {{ItemIY, ItemCCR}, TWatchFormat::Decimal, false, "IY=65535 CCR=209"},
        {{ItemIY, ItemCCR}, TWatchFormat::Decimal, true, "IY=-1 CCR=-47"},
        {{ItemB}, TWatchFormat::Binary, false, "B=00110100"},
        // Flags are binary digits whatever the format, drawn in carry, overflow, zero,
        // negative, interrupt order.
        {{ItemInterrupt, ItemNegative, ItemZero, ItemOverflow, ItemCarry},
         TWatchFormat::Hexadecimal,
         false,
         "Carry=1 Overflow=0 Zero=0 Negative=0 Interrupt=1"},
    };
    for (const Case& c : cases) {
        TDebugRegister entry = RegisterEntry(c.Items, c.Format, c.Signed);
        entry.Draw(Registers(set, set));
        EXPECT_EQ(entry.Text, c.Text);
    }
}

// Signed decimal takes a register's own width: 8 bits for A, B and CCR, 16 for D and the
// 16-bit registers, whose low byte alone says nothing of the sign.
TEST(RegisterWatchLine, SignedDecimalReadsEachRegisterAtItsOwnWidth) {
    struct Case {
        TRegisterSet Set; // P, Y, X, A, B, C, S
        TRegisterItem Item;
        const char* Text;
    };
    const Case cases[] = {
        {{0, 0, 0x0080, 0, 0, 0, 0}, ItemIX, "IX=128"},
        {{0, 0, 0xFF80, 0, 0, 0, 0}, ItemIX, "IX=-128"},
        {{0, 0x00FF, 0, 0, 0, 0, 0}, ItemIY, "IY=255"},
        {{0, 0, 0, 0x00, 0x80, 0, 0}, ItemD, "D=128"},
        {{0, 0, 0, 0x80, 0x00, 0, 0}, ItemD, "D=-32768"},
        {{0x0080, 0, 0, 0, 0, 0, 0}, ItemPC, "PC=128"},
        {{0, 0, 0, 0, 0, 0, 0x01FF}, ItemSP, "SP=511"},
        {{0, 0, 0, 0x80, 0, 0, 0}, ItemA, "A=-128"},
        {{0, 0, 0, 0, 0x7F, 0, 0}, ItemB, "B=127"},
    };
    for (const Case& c : cases) {
        TDebugRegister entry = RegisterEntry({c.Item}, TWatchFormat::Decimal, true);
        entry.Draw(Registers(c.Set, c.Set));
        EXPECT_EQ(entry.Text, c.Text);
    }
}

TEST(RegisterWatchLine, ChangedValuesAreRedAndDisabledOnesGray) {
    TDebugRegister entry = RegisterEntry({ItemA, ItemB, ItemZero}, TWatchFormat::Hexadecimal);
    const TRegisterSet before = {0, 0, 0, 0x12, 0x34, 0x00, 0};
    const TRegisterSet now = {0, 0, 0, 0x12, 0x35, 0x04, 0};
    // Finds a span by its exact text; when none matches, it records a failure and returns a colour
    // that no check expects.
    auto colourOf = [](const TWatchLine& line, const std::string& text) {
        for (const TWatchSpan& span : line)
            if (span.Text == text)
                return span.Colour;
        ADD_FAILURE() << "no span " << text;
        return 0xFFFFFFFFu;
    };
    // B goes from $34 to $35, and CCR goes from $00 to $04, which sets the zero flag to 1; both
    // are red, while A is unchanged.
    TWatchLine line = entry.Draw(Registers(now, before));
    EXPECT_EQ(colourOf(line, "$12"), WatchNormalColour);
    EXPECT_EQ(colourOf(line, "$35"), WatchChangedColour);
    EXPECT_EQ(colourOf(line, "1"), WatchChangedColour);
    // A disabled entry turns unchanged values gray, but a changed value stays red.
    entry.Disabled = true;
    line = entry.Draw(Registers(now, before));
    EXPECT_EQ(colourOf(line, "$12"), WatchDisabledColour);
    EXPECT_EQ(colourOf(line, "$35"), WatchChangedColour);
}

TEST(RegisterWatchLine, PlaceholdersUntilTheFirstReply) {
    TDebugRegister entry =
        RegisterEntry({ItemA, ItemPC, ItemCarry, ItemCycle}, TWatchFormat::Hexadecimal);
    TTargetData data;
    // No register values are valid yet; each item shows one ? per digit of its field: 2 for A, 4
    // for PC, 1 for a flag and 6 for the cycle count.
    data.BoardMode = false;
    entry.Draw(data);
    EXPECT_EQ(entry.Text, "A=?? PC=???? Carry=? Cycle=??????");
    entry.Disabled = true;
    entry.Draw(data);
    EXPECT_EQ(entry.Text, "A=XX PC=XXXX Carry=X Cycle=XXXXXX");
}

TEST(RegisterWatchLine, TheCycleCountIsTheSimulatorsWithTheCyclesOfTheLastStepOrRun) {
    TDebugRegister entry = RegisterEntry({ItemCycle}, TWatchFormat::Decimal);
    TTargetData data = Registers({}, {});
    entry.Draw(data);
    EXPECT_EQ(entry.Text, "Cycle=Unavail");
    data.BoardMode = false;
    // The low 32 bits give 5, and 5−2 adds "(+3)" as the last span, drawn red.
    data.CycleCount = 0x1'0000'0005; // the low 32 bits show
    data.StartCycleCount = 0x1'0000'0002;
    const TWatchLine line = entry.Draw(data);
    EXPECT_EQ(entry.Text, "Cycle=5 (+3)");
    EXPECT_EQ(line.back().Colour, WatchChangedColour);
}

TEST(MemoryWatchLine, ShowsElementsInTheirFormats) {
    TTargetData data;
    // Every byte is marked known, so "?" appears only past the end of memory.
    data.MemoryKnown.assign(TargetMemorySize, true);
    const uint8_t bytes[] = {'A', 'B', 'C', 0xFF, 0x12, 0x34};
    std::copy(std::begin(bytes), std::end(bytes), data.CurrentMemory.begin() + 0x0100);
    data.PreviousMemory = data.CurrentMemory;
    struct Case {
        int32_t Address;
        int32_t Count;
        int Size;
        TWatchFormat Format;
        bool Signed;
        const char* Label;
        const char* Text;
    };
    // Characters are joined by spaces in quotes. $FF signed is −1. Two-byte elements take the high
    // byte first: $1234 at $0104, and $FF12 = 65298−65536 = −238 at $0103. A label replaces "Mem"
    // and is followed by a space. From $FFFF, the second one-byte element and any two-byte element
    // would reach $10000, so they show only question marks.
    const Case cases[] = {
        {0x0100, 3, 1, TWatchFormat::Character, false, "", "Mem[$0100]=\"A B C\""},
        {0x0103, 1, 1, TWatchFormat::Decimal, true, "", "Mem[$0103]=-1"},
        {0x0103, 1, 1, TWatchFormat::Decimal, false, "", "Mem[$0103]=255"},
        {0x0104, 1, 2, TWatchFormat::Hexadecimal, false, "TABLE", "TABLE [$0104]=$1234"},
        {0x0103, 1, 2, TWatchFormat::Decimal, true, "", "Mem[$0103]=-238"},
        {0x0104, 1, 1, TWatchFormat::Binary, false, "", "Mem[$0104]=00010010"},
        // Past the end of memory nothing is read.
        {0xFFFF, 2, 1, TWatchFormat::Hexadecimal, false, "", "Mem[$FFFF]=$00 ??"},
        {0xFFFF, 1, 2, TWatchFormat::Hexadecimal, false, "", "Mem[$FFFF]=????"},
    };
    for (const Case& c : cases) {
        TMemDebug entry;
        entry.Address = c.Address;
        entry.Count = c.Count;
        entry.Size = c.Size;
        entry.Format = c.Format;
        entry.Signed = c.Signed;
        entry.LabelName = c.Label;
        entry.Draw(data);
        EXPECT_EQ(entry.Text, c.Text);
    }
}

TEST(MemoryWatchLine, AChangedElementIsRed) {
    TTargetData data;
    data.MemoryKnown.assign(TargetMemorySize, true);
    // Only $0201 differs from the untouched PreviousMemory.
    data.CurrentMemory[0x0201] = 7;
    TMemDebug entry;
    entry.Address = 0x0200;
    entry.Count = 3;
    const TWatchLine line = entry.Draw(data);
    // One span per element: the first carries the label part, and each later span begins with a
    // space. The default size and format draw one-byte hexadecimal values.
    ASSERT_EQ(line.size(), 3u);
    EXPECT_EQ(line[0].Text, "Mem[$0200]=$00");
    EXPECT_EQ(line[0].Colour, WatchNormalColour);
    EXPECT_EQ(line[1].Text, " $07");
    EXPECT_EQ(line[1].Colour, WatchChangedColour);
}

TEST(MemoryWatchLine, RangesStayInsideMemoryAndDrawnElementsAreCapped) {
    struct Case {
        int32_t Address;
        int32_t Count;
        int Size;
        bool Any;
        int32_t First;
        int32_t Last;
    };
    const Case cases[] = {
        {0x000F, 1, 2, true, 0x000F, 0x0010},
        {0xFFFE, 4, 2, true, 0xFFFE, 0xFFFF},
        {-4, 8, 1, true, 0, 3},
        {0x10000, 1, 1, false, 0, 0},
        {0x0000, 60000, 1, true, 0, MaxDrawnElements - 1},
    };
    for (const Case& c : cases) {
        TMemDebug entry;
        entry.Address = c.Address;
        entry.Count = c.Count;
        entry.Size = c.Size;
        int32_t first = 0;
        int32_t last = 0;
        // When nothing lies inside memory, Range returns false and first and last are not checked.
        ASSERT_EQ(entry.Range(first, last), c.Any) << c.Address;
        if (c.Any) {
            EXPECT_EQ(first, c.First) << c.Address;
            EXPECT_EQ(last, c.Last) << c.Address;
        }
    }
}

} // namespace
} // namespace corvid
