/*
 * Checks how TAddWatchForm turns its page choices into watch entries. On the memory page, the data
 * choice sets the size, signedness and format, and the address text is accepted or refused with a
 * reason. On the register page, Opening decides the first selection, and on the data page the
 * entry follows the chosen label. Each test sets the form's public fields, calls MakeEntry and
 * casts the result to TMemDebug or TDebugRegister to inspect it.
 */
#include "target/add_watch_form.h"

#include "assembler/assembler_fixture.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using testing::AssembleText;

// Each data choice is tried on a fresh form, with the same address text and count.
TEST(AddWatchForm, TheMemoryPageMakesARangeOfTheChosenData) {
    struct Case {
        TAddWatchForm::TMemoryData Data;
        int Size;
        bool Signed;
        TWatchFormat Format;
    };
    const Case cases[] = {
        {TAddWatchForm::Byte, 1, false, TWatchFormat::Hexadecimal},
        {TAddWatchForm::Char, 1, false, TWatchFormat::Character},
        {TAddWatchForm::Word, 2, false, TWatchFormat::Hexadecimal},
        {TAddWatchForm::SignedByte, 1, true, TWatchFormat::Hexadecimal},
        {TAddWatchForm::SignedWord, 2, true, TWatchFormat::Hexadecimal},
    };
    for (const Case& c : cases) {
        const THC11Assembler assembler;
        TAddWatchForm form(assembler);
        form.Page = TAddWatchForm::MemoryPage;
        form.AddressText = "$1F0";
        form.Count = 3;
        form.MemoryData = c.Data;
        // The format is set to hexadecimal for every case, yet Char expects Character, so that
        // data choice overrides the chosen format.
        form.MemoryFormat = TWatchFormat::Hexadecimal;
        const auto entry = form.MakeEntry();
        const auto& memory = dynamic_cast<const TMemDebug&>(*entry);
        EXPECT_EQ(memory.Address, 0x1F0);
        EXPECT_EQ(memory.Count, 3);
        EXPECT_EQ(memory.Size, c.Size) << c.Data;
        EXPECT_EQ(memory.Signed, c.Signed) << c.Data;
        EXPECT_EQ(memory.Format, c.Format) << c.Data;
        // A memory-page entry is tied to an address only, never to a label.
        EXPECT_TRUE(memory.LabelName.empty());
    }
}

// The address is a hexadecimal number, or a label of the last assembly in any letter case (an
// EQU name too); anything else is refused with the reason and makes no entry.
TEST(AddWatchForm, AnAddressIsAHexNumberOrALabelAndAnythingElseIsRefused) {
    // AddressEntry adds the leading $ only when it is missing.
    EXPECT_EQ(TAddWatchForm::AddressEntry("1F"), "$1F");
    EXPECT_EQ(TAddWatchForm::AddressEntry("$1F"), "$1F");
    THC11Assembler assembler;
    // NOP takes one byte at $E000, so TABLE lands at $E001. FAR's value needs more than 16 bits.
    ASSERT_TRUE(AssembleText(assembler, "PORTB EQU $1004\n ORG $E000\n NOP\nTABLE FCB 1,2\n"
                                        "FAR EQU $12345\n")
                    .Success);
    struct Case {
        const char* Text;
        int Address; // -1: refused
        const char* Refusal;
    };
    // Label matches are whole and case-blind, so "TABL" fails. A value above $FFFF is refused
    // whether it is typed or comes from a label.
    const Case cases[] = {
        {"C000", 0xC000, ""},
        {"$c000", 0xC000, ""},
        {"$TABLE", 0xE001, ""},
        {"$table", 0xE001, ""},
        {"PORTB", 0x1004, ""},
        {"$TABL", -1, "Invalid Address \"TABL\": Not A Hex Number Or A Label Of The Last Assembly"},
        {"$zz", -1, "Invalid Address \"zz\": Not A Hex Number Or A Label Of The Last Assembly"},
        {"$", -1, "No Address: Type A Hex Number Or A Label Of The Last Assembly"},
        {"$12345", -1, "Invalid Address \"12345\": Outside $0000 To $FFFF"},
        {"$FFFFFFFFFFFFFFFFFFFF", -1,
         "Invalid Address \"FFFFFFFFFFFFFFFFFFFF\": Outside $0000 To $FFFF"},
        {"$FAR", -1, "Invalid Address \"FAR\": Outside $0000 To $FFFF"},
    };
    TAddWatchForm form(assembler);
    form.Page = TAddWatchForm::MemoryPage;
    // Well above the limit: every accepted entry is expected to hold MaxCount instead.
    form.Count = 5000;
    for (const Case& c : cases) {
        form.AddressText = c.Text;
        // An accepted address gives an empty refusal, and only those cases go on to make an entry.
        EXPECT_EQ(form.Refusal(), c.Refusal) << c.Text;
        const auto entry = form.MakeEntry();
        if (c.Address < 0) {
            EXPECT_EQ(entry, nullptr) << c.Text;
            continue;
        }
        ASSERT_NE(entry, nullptr) << c.Text;
        EXPECT_EQ(dynamic_cast<const TMemDebug&>(*entry).Address, c.Address) << c.Text;
        EXPECT_EQ(dynamic_cast<const TMemDebug&>(*entry).Count, TAddWatchForm::MaxCount);
    }
    form.Page = TAddWatchForm::RegisterPage;
    // The address text that was last refused is still in the form here.
    EXPECT_EQ(form.Refusal(), "") << "only the page showing counts";
}

TEST(AddWatchForm, TheRegisterPageStartsWithTheFirstItemChosen) {
    const THC11Assembler assembler;
    TAddWatchForm form(assembler);
    form.Opening();
    // With nothing selected, Opening selects register A.
    EXPECT_TRUE(form.Registers[ItemA]);
    form.Registers = {};
    form.Registers[ItemCycle] = true;
    form.Opening();
    // A selection already made is kept by Opening, which adds A only when nothing is chosen.
    EXPECT_FALSE(form.Registers[ItemA]);
    form.RegisterSigned = true;
    const auto entry = form.MakeEntry();
    const auto& registers = dynamic_cast<const TDebugRegister&>(*entry);
    EXPECT_TRUE(registers.Selected[ItemCycle]);
    EXPECT_TRUE(registers.Signed);
    // Choosing signed on the register page gives decimal format.
    EXPECT_EQ(registers.Format, TWatchFormat::Decimal);
}

TEST(AddWatchForm, TheDataPageWatchesTheChosenLabel) {
    const THC11Assembler assembler;
    TAddWatchForm form(assembler);
    form.Page = TAddWatchForm::DataPage;
    // Without any labels, the data page makes no entry.
    EXPECT_EQ(form.MakeEntry(), nullptr);
    form.SetDataLabels({"COUNT", "TABLE"});
    // Setting the label list selects its first label.
    EXPECT_EQ(form.DataLabel, 0);
    form.DataLabel = 1;
    form.DataSize = TMemDebug::ForceWord;
    form.DataKind = TAddWatchForm::Character;
    const auto entry = form.MakeEntry();
    const auto& memory = dynamic_cast<const TMemDebug&>(*entry);
    EXPECT_EQ(memory.LabelName, "TABLE");
    EXPECT_EQ(memory.SizeMode, TMemDebug::ForceWord);
    EXPECT_EQ(memory.Format, TWatchFormat::Character);
    // The character kind yields Character format and forces the entry unsigned.
    EXPECT_FALSE(memory.Signed);
}

} // namespace
} // namespace corvid
