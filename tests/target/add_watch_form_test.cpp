#include "target/add_watch_form.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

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
        TAddWatchForm form;
        form.Page = TAddWatchForm::MemoryPage;
        form.AddressText = "$1F0";
        form.Count = 3;
        form.MemoryData = c.Data;
        form.MemoryFormat = TWatchFormat::Hexadecimal;
        const auto entry = form.MakeEntry();
        const auto& memory = dynamic_cast<const TMemDebug&>(*entry);
        EXPECT_EQ(memory.Address, 0x1F0);
        EXPECT_EQ(memory.Count, 3);
        EXPECT_EQ(memory.Size, c.Size) << c.Data;
        EXPECT_EQ(memory.Signed, c.Signed) << c.Data;
        EXPECT_EQ(memory.Format, c.Format) << c.Data;
        EXPECT_TRUE(memory.LabelName.empty());
    }
}

TEST(AddWatchForm, AddressesAreHexadecimalAndBounded) {
    EXPECT_EQ(TAddWatchForm::AddressEntry("1F"), "$1F");
    EXPECT_EQ(TAddWatchForm::AddressEntry("$1F"), "$1F");
    TAddWatchForm form;
    form.Page = TAddWatchForm::MemoryPage;
    for (const auto& [text, address] : {std::pair{"12345", 0xFFFF}, {"$zz", 0}, {"C000", 0xC000}}) {
        form.AddressText = text;
        form.Count = 5000;
        const auto entry = form.MakeEntry();
        EXPECT_EQ(dynamic_cast<const TMemDebug&>(*entry).Address, address) << text;
        EXPECT_EQ(dynamic_cast<const TMemDebug&>(*entry).Count, TAddWatchForm::MaxCount);
    }
}

TEST(AddWatchForm, TheRegisterPageStartsWithTheFirstItemChosen) {
    TAddWatchForm form;
    form.Opening();
    EXPECT_TRUE(form.Registers[ItemA]);
    form.Registers = {};
    form.Registers[ItemCycle] = true;
    form.Opening();
    EXPECT_FALSE(form.Registers[ItemA]);
    form.RegisterSigned = true;
    const auto entry = form.MakeEntry();
    const auto& registers = dynamic_cast<const TDebugRegister&>(*entry);
    EXPECT_TRUE(registers.Selected[ItemCycle]);
    EXPECT_TRUE(registers.Signed);
    EXPECT_EQ(registers.Format, TWatchFormat::Decimal);
}

TEST(AddWatchForm, TheDataPageWatchesTheChosenLabel) {
    TAddWatchForm form;
    form.Page = TAddWatchForm::DataPage;
    EXPECT_EQ(form.MakeEntry(), nullptr);
    form.SetDataLabels({"COUNT", "TABLE"});
    EXPECT_EQ(form.DataLabel, 0);
    form.DataLabel = 1;
    form.DataSize = TMemDebug::ForceWord;
    form.DataKind = TAddWatchForm::Character;
    const auto entry = form.MakeEntry();
    const auto& memory = dynamic_cast<const TMemDebug&>(*entry);
    EXPECT_EQ(memory.LabelName, "TABLE");
    EXPECT_EQ(memory.SizeMode, TMemDebug::ForceWord);
    EXPECT_EQ(memory.Format, TWatchFormat::Character);
    EXPECT_FALSE(memory.Signed);
}

} // namespace
} // namespace corvid
