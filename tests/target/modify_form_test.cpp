/*
 * Tests the register and memory dialog model over the simulator plug-in. Refreshes read the
 * simulator into texts, and edits change only those texts and mark them. Accept writes edited
 * values back, while Discard drops them; both return the memory cells to redraw. RegisterChanged
 * compares the last refresh with the values taken by RememberRegisters. A refresh returns the
 * addresses whose cells changed or lost an edit, and with true it keeps pending edits.
 */
#include "support/simulator_program.h"
#include "target/modify_form.h"

#include "assembler/hc11_assembler.h"
#include "memory_settings.h"
#include "target/simulator_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

namespace corvid {
namespace {

namespace fs = std::filesystem;

// The dialog's content over the real simulator plug-in.
class ModifyFormTest : public ::testing::Test {
protected:
    testing::TMemorySettings Settings;
    TSimulatorHost Host{Settings};
    IHC11Simulator* Sim = nullptr;
    // The form holds no simulator; each refresh, accept or data edit is handed one.
    TModifyForm Form;

    void SetUp() override {
        Sim = testing::ChooseSimulatorPlugin(Host);
        ASSERT_NE(Sim, nullptr);
    }
    uint32_t ReadByte(uint32_t address) { return Sim->Methods->ReadByte(Sim, address); }
    void WriteByte(uint32_t address, uint32_t value) {
        Sim->Methods->WriteByte(Sim, address, value, CORVID_WRITE_SOURCE_HOST);
    }
};

// D is A:B. Editing A to AB and B to CD shows D as ABCD, and editing D to 0102 splits back into 01
// and 02. In decimal, A 1 and B 2 give 1 × 256 + 2 = 258.
TEST_F(ModifyFormTest, RegistersShowInHexOrDecimalAndAAndBMakeD) {
    Sim->Methods->SetD(Sim, 0x1234);
    Sim->Methods->SetX(Sim, 0xBEEF);
    Form.RefreshRegisters(*Sim);
    EXPECT_EQ(Form.RegisterTexts()[0], "12");
    EXPECT_EQ(Form.RegisterTexts()[1], "34");
    EXPECT_EQ(Form.RegisterTexts()[2], "1234");
    EXPECT_EQ(Form.RegisterTexts()[3], "BEEF");

    Form.EditRegister(TRegisterRow::A, "AB");
    Form.EditRegister(TRegisterRow::B, "CD");
    EXPECT_EQ(Form.RegisterTexts()[2], "ABCD");
    Form.EditRegister(TRegisterRow::D, "0102");
    EXPECT_EQ(Form.RegisterTexts()[0], "01") << "an entered D reaches A and B";
    EXPECT_EQ(Form.RegisterTexts()[1], "02");

    Form.Hexadecimal = false;
    Form.RefreshRegisters(*Sim);
    Form.EditRegister(TRegisterRow::A, "1");
    Form.EditRegister(TRegisterRow::B, "2");
    EXPECT_EQ(Form.RegisterTexts()[2], "258");
}

// A register is changed when the last refresh read another value than the refresh before the
// dialog was last shown; refreshes in between compare with the same values.
TEST_F(ModifyFormTest, ChangedRegistersAreThoseReadOtherwiseThanWhenRemembered) {
    // Collects the rows RegisterChanged reports, in row order.
    const auto changedRows = [this] {
        std::vector<TRegisterRow> rows;
        for (int row = 0; row < RegisterRows; ++row)
            if (Form.RegisterChanged(static_cast<TRegisterRow>(row)))
                rows.push_back(static_cast<TRegisterRow>(row));
        return rows;
    };
    Sim->Methods->SetD(Sim, 0x1234);
    Form.RememberRegisters();
    Form.RefreshRegisters(*Sim);
    EXPECT_TRUE(changedRows().empty()) << "nothing to compare with before the first refresh";

    Form.RememberRegisters();
    // 0x1234 to 0x1299 changes only the low byte, so B and D differ while A (0x12) does not.
    Sim->Methods->SetD(Sim, 0x1299); // B, and so D
    Sim->Methods->SetPC(Sim, 0xE002);
    Form.RefreshRegisters(*Sim);
    const std::vector<TRegisterRow> expected = {TRegisterRow::B, TRegisterRow::D, TRegisterRow::PC};
    EXPECT_EQ(changedRows(), expected);
    // A format change, a refresh and an edit of X all leave the remembered values as the baseline.
    Form.Hexadecimal = false;
    Form.RefreshRegisters(*Sim);
    Form.EditRegister(TRegisterRow::X, "7");
    EXPECT_EQ(changedRows(), expected) << "a refresh or an edit does not move the comparison";

    // Remembering again makes the current reading the baseline, so nothing shows as changed.
    Form.RememberRegisters();
    EXPECT_TRUE(changedRows().empty());
    Form.RefreshRegisters(*Sim);
    EXPECT_TRUE(changedRows().empty());
}

// The X text does not parse, so X keeps 0x1111; A and B are written together as D = 0x1234.
TEST_F(ModifyFormTest, OkWritesTheRegistersAndKeepsThoseThatDoNotRead) {
    Sim->Methods->SetX(Sim, 0x1111);
    Form.RefreshRegisters(*Sim);
    Form.EditRegister(TRegisterRow::A, "12");
    Form.EditRegister(TRegisterRow::B, "34");
    Form.EditRegister(TRegisterRow::X, "not a number");
    Form.EditRegister(TRegisterRow::Y, "C000");
    Form.EditRegister(TRegisterRow::PC, "E000");
    Form.Accept(*Sim);
    EXPECT_EQ(Sim->Methods->GetD(Sim), 0x1234u);
    EXPECT_EQ(Sim->Methods->GetX(Sim), 0x1111u);
    EXPECT_EQ(Sim->Methods->GetY(Sim), 0xC000u);
    EXPECT_EQ(Sim->Methods->GetPC(Sim), 0xE000u);
}

// OK writes the bytes the user edited and nothing else: a byte the program changed after the
// page was read keeps the program's value.
TEST_F(ModifyFormTest, OkWritesOnlyTheEditedBytes) {
    Form.RefreshMemory(*Sim);
    // With no byte changed since the last read, the second refresh returns no address.
    EXPECT_TRUE(Form.RefreshMemory(*Sim).empty()) << "an unchanged memory redraws no cell";
    WriteByte(0x0041, 0x55); // the program's doing, after the page was read
    Form.EditMemory(0x0040, "ff");
    // An unparsable edit leaves its byte at the read value 0x00, yet its cell is still returned
    // for redrawing.
    Form.EditMemory(0x0042, "junk");
    EXPECT_EQ(Form.ByteText(0x0040), "FF");
    EXPECT_EQ(Form.Accept(*Sim), (std::vector<int>{0x0040, 0x0042})) << "no longer edits";
    EXPECT_EQ(ReadByte(0x0040), 0xFFu);
    EXPECT_EQ(ReadByte(0x0041), 0x55u);
    EXPECT_EQ(ReadByte(0x0042), 0x00u);
    EXPECT_FALSE(Form.Edited(0x0040));
}

// The cells a refresh redraws: a changed byte, and an edit that is dropped even where it holds
// the simulator's value.
TEST_F(ModifyFormTest, ARefreshRedrawsChangedBytesAndDroppedEdits) {
    // A plain refresh drops edits. 0x0090, edited to the value it already holds, and 0x0091 are
    // redrawn, and so is 0x0095, which the program changed.
    WriteByte(0x0090, 0x12);
    Form.RefreshMemory(*Sim);
    Form.EditMemory(0x0090, "12");
    Form.EditMemory(0x0091, "34");
    WriteByte(0x0095, 0x01);
    EXPECT_EQ(Form.RefreshMemory(*Sim), (std::vector<int>{0x0090, 0x0091, 0x0095}));
    EXPECT_EQ(Form.ByteText(0x0091), "00");
    EXPECT_FALSE(Form.Edited(0x0090));
    EXPECT_TRUE(Form.RefreshMemory(*Sim).empty());
}

// A page shown again reads the simulator but keeps what the user typed and has not written.
TEST_F(ModifyFormTest, ARefreshThatKeepsEditsLeavesTheEditedCellsAlone) {
    Form.RefreshRegisters(*Sim);
    Form.RefreshMemory(*Sim);
    Form.EditRegister(TRegisterRow::A, "12");
    Form.EditRegister(TRegisterRow::X, "4321");
    Form.EditMemory(0x00A0, "77");
    Sim->Methods->SetY(Sim, 0x5555);
    WriteByte(0x00A1, 0x66);
    // With true, the edited cell 0x00A0 is left alone, and only 0x00A1, changed by the program, is
    // redrawn.
    EXPECT_EQ(Form.RefreshMemory(*Sim, true), std::vector<int>{0x00A1});
    Form.RefreshRegisters(*Sim, true);
    EXPECT_EQ(Form.ByteText(0x00A0), "77");
    EXPECT_TRUE(Form.Edited(0x00A0));
    const auto& texts = Form.RegisterTexts();
    EXPECT_EQ(texts[static_cast<size_t>(TRegisterRow::A)], "12");
    // D follows the kept A text with B read as 00, giving "1200", while Y shows the value the
    // simulator now holds.
    EXPECT_EQ(texts[static_cast<size_t>(TRegisterRow::D)], "1200");
    EXPECT_EQ(texts[static_cast<size_t>(TRegisterRow::X)], "4321");
    EXPECT_EQ(texts[static_cast<size_t>(TRegisterRow::Y)], "5555");
    Form.Accept(*Sim);
    EXPECT_EQ(ReadByte(0x00A0), 0x77u);
    EXPECT_EQ(Sim->Methods->GetX(Sim), 0x4321u);
    Form.RefreshRegisters(*Sim, true);
    EXPECT_EQ(texts[static_cast<size_t>(TRegisterRow::A)], "12") << "written, and read back";
}

TEST_F(ModifyFormTest, CancelLeavesTheSimulatorAndTheNextRefreshShowsItAgain) {
    WriteByte(0x0080, 0x12);
    Form.RefreshMemory(*Sim);
    Form.EditMemory(0x0080, "99");
    // Discard returns the edited cell and writes nothing; the next refresh still redraws 0x0080
    // and shows the simulator's 12.
    EXPECT_EQ(Form.Discard(), std::vector<int>{0x0080});
    EXPECT_EQ(ReadByte(0x0080), 0x12u);
    EXPECT_EQ(Form.RefreshMemory(*Sim), std::vector<int>{0x0080});
    EXPECT_EQ(Form.ByteText(0x0080), "12");
    EXPECT_FALSE(Form.Edited(0x0080));
}

// Only data labels within 16-bit addresses get rows: START is code and FAR lies at 0x10000.
// EditData writes the word at once, overriding the older edit at 0x0050 and updating the page. The
// later Accept neither undoes it nor touches COUNT.
TEST_F(ModifyFormTest, DataLabelsShowTheirValuesAndAnEditWritesOnlyItsOwnRow) {
    TAsmLabel table{.Name = "TABLE", .IsData = true, .Address = 0x0050, .DataKind = 2};
    TAsmLabel count{.Name = "COUNT", .IsData = true, .Address = 0x0052, .DataKind = 1};
    TAsmLabel code{.Name = "START", .IsData = false, .Address = 0xE000, .DataKind = -1};
    TAsmLabel outside{.Name = "FAR", .IsData = true, .Address = 0x10000, .DataKind = 1};
    WriteByte(0x0050, 0x00);
    WriteByte(0x0051, 0x07);
    WriteByte(0x0052, 0x03);
    Form.RefreshMemory(*Sim);
    Form.RefreshData(*Sim, {&table, &count, &code, &outside});
    ASSERT_EQ(Form.DataRows().size(), 2u);
    EXPECT_EQ(Form.DataRows()[0].Name, "TABLE");
    EXPECT_EQ(Form.DataRows()[0].Value, "07") << "a word shows at least two digits";
    EXPECT_EQ(Form.DataRows()[1].Value, "3") << "a byte at least one";

    Form.EditMemory(0x0050, "EE"); // an older edit of the same bytes
    WriteByte(0x0052, 0x09);       // the program changed COUNT meanwhile
    EXPECT_EQ(Form.EditData(*Sim, 0, "1234"), (std::vector<int>{0x0050, 0x0051}));
    EXPECT_EQ(Sim->Methods->ReadWord(Sim, 0x0050), 0x1234u) << "written at once";
    EXPECT_EQ(Form.ByteText(0x0051), "34") << "the memory page follows";
    Form.Accept(*Sim);
    EXPECT_EQ(Sim->Methods->ReadWord(Sim, 0x0050), 0x1234u) << "OK does not undo the data edit";
    EXPECT_EQ(ReadByte(0x0052), 0x09u) << "the other label was not rewritten";
}

} // namespace
} // namespace corvid
