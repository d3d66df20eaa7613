// The "Modify" dialog over the real simulator plug-in, on the offscreen platform: edits made
// through the grids' models and keys, OK and Cancel, and what reaches the simulator.

#include "support/simulator_program.h"
#include "ui/modify_dialog.h"

#include "assembler/hc11_assembler.h"
#include "target/modify_form.h"
#include "target/simulator_host.h"
#include "ui/qt_dispatcher.h"
#include "workspace/configuration_store.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace corvid {
namespace {

// Row numbers of the "Regs" grid, in the order of the names checked at the top of the layout test;
// row 5 (SP) is never addressed by name here, so it has no constant.
constexpr int A = 0, B = 1, D = 2, X = 3, Y = 4, PC = 6, CCR = 7;

// Each test builds its own window-thread dispatcher, configuration store, simulator host and
// dialog; the members are initialised in declaration order, and each one takes the one before it
// (Store takes WindowThread, Host takes Store, Dialog takes Form), so reordering them would hand
// an unconstructed object to a constructor.
class ModifyDialogTest : public ::testing::Test {
protected:
    TQtDispatcher WindowThread;
    TConfigurationStore Store{WindowThread};
    TSimulatorHost Host{Store};
    // Stays null until SetUp picks the simulator plug-in; every helper below dereferences it.
    IHC11Simulator* Sim = nullptr;
    TModifyForm Form;
    TModifyDialog Dialog{Form, nullptr};
    // Two data labels and one code label: the Data page lists only the first two. The data-edit
    // test relies on TABLE covering 0x0050–0x0051, with COUNT's byte at 0x0052 just past it.
    TAsmLabel Table{.Name = "TABLE", .IsData = true, .Address = 0x0050, .DataKind = 2};
    TAsmLabel Count{.Name = "COUNT", .IsData = true, .Address = 0x0052, .DataKind = 1};
    TAsmLabel Code{.Name = "START", .IsData = false, .Address = 0xE000, .DataKind = -1};
    std::vector<const TAsmLabel*> Labels = {&Table, &Count, &Code};

    // An ASSERT failing inside SetUp ends the test before its body runs, so no test body meets a
    // null Sim.
    void SetUp() override {
        Sim = testing::ChooseSimulatorPlugin(Host);
        ASSERT_NE(Sim, nullptr);
    }

    // Runs the dialog with `actions` done by the user while it is up, then presses the
    // button; a dialog the actions closed already stays closed.
    bool Run(const std::function<void()>& actions, const char* closingButton) {
        // A zero-delay timer fires only once an event loop runs, which here is during Dialog.Run,
        // so the actions see the dialog already shown. The by-reference captures stay usable
        // because they are used before Run returns.
        QTimer::singleShot(0, &Dialog, [&] {
            actions();
            // The actions may close the dialog themselves, as the Esc test does; then no closing
            // button is pressed.
            if (Dialog.isVisible())
                Press(closingButton);
        });
        // The tests read true as the result of OK and false as the result of Cancel or Esc.
        return Dialog.Run(*Sim, Labels);
    }
    // Buttons are found by object name; no null check is made, so a renamed button crashes the
    // test instead of failing it.
    void Press(const char* button) { Dialog.findChild<QPushButton*>(button)->click(); }

    QTableView& View(const char* name) { return *Dialog.findChild<QTableView*>(name); }
    // Edits go through the same model the grid displays, so what the tests read back is what the
    // user would see.
    QAbstractItemModel& Model(const char* view) { return *View(view).model(); }
    QString Cell(const char* view, int row, int column) {
        return Model(view).index(row, column).data().toString();
    }
    // setData returning false means the model rejected the text; that is reported as a failure but
    // the test goes on.
    void Edit(const char* view, int row, int column, const QString& text) {
        EXPECT_TRUE(Model(view).setData(Model(view).index(row, column), text));
    }
    QString Register(int row) { return Cell("Regs", row, 1); }
    // A changed register is shown by its value cell's foreground colour; the name column is never
    // coloured.
    bool Red(int row) {
        return Model("Regs").index(row, 1).data(Qt::ForegroundRole) == QColor(Qt::red);
    }
    // The memory grid holds 16 bytes a row: 0x0041 is row 4, column 1; 0x1234 is row 0x123, column
    // 4.
    QString MemoryCell(int address) { return Cell("Mem", address / 16, address % 16); }
    void EditMemory(int address, const QString& text) {
        Edit("Mem", address / 16, address % 16, text);
    }
    // The item is triggered directly, without opening the menu; the first item with the exact
    // caption wins, and a missing one is reported rather than crashing.
    void PopupItem(const char* menu, const char* caption) {
        for (QAction* item : Dialog.findChild<QMenu*>(menu)->actions())
            if (item->text() == caption)
                return item->trigger();
        ADD_FAILURE() << "no item " << caption << " in " << menu;
    }

    // Writes straight into the simulator, bypassing the dialog, to stand for a change made by
    // someone other than the user of the dialog.
    void WriteByte(uint32_t address, uint32_t value) {
        Sim->Methods->WriteByte(Sim, address, value, CORVID_WRITE_SOURCE_HOST);
    }
    // Snapshot of the whole simulated memory, one ReadByte per address, used to prove which bytes
    // OK or Cancel wrote.
    std::vector<uint8_t> Memory() {
        std::vector<uint8_t> bytes(MemorySize);
        for (uint32_t address = 0; address < MemorySize; ++address)
            bytes[address] = static_cast<uint8_t>(Sim->Methods->ReadByte(Sim, address));
        return bytes;
    }
};

// Lists the addresses whose byte differs between two snapshots of equal size, in ascending order.
std::vector<int> Differences(const std::vector<uint8_t>& before,
                             const std::vector<uint8_t>& after) {
    std::vector<int> addresses;
    for (size_t address = 0; address < before.size(); ++address)
        if (before[address] != after[address])
            addresses.push_back(static_cast<int>(address));
    return addresses;
}

// Maps each dataChanged notification back to an address as row*16+column (row 5, column 1 gives
// 0x0051), and requires each notification to cover a single cell.
std::vector<int> RedrawnAddresses(const QSignalSpy& dataChanged) {
    std::vector<int> addresses;
    for (const QList<QVariant>& signal : dataChanged) {
        const auto first = signal[0].value<QModelIndex>(), last = signal[1].value<QModelIndex>();
        EXPECT_EQ(first, last) << "one cell a notification";
        addresses.push_back(first.row() * 16 + first.column());
    }
    return addresses;
}

TEST_F(ModifyDialogTest, TheDialogShowsItsPagesGridsAndPopupMenus) {
    EXPECT_EQ(Dialog.windowTitle(), "Modify");
    auto* pages = Dialog.findChild<QTabWidget*>("Pages");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Register");
    EXPECT_EQ(pages->tabText(1), "Memory");
    EXPECT_EQ(pages->tabText(2), "Data");
    EXPECT_EQ(pages->currentIndex(), 0);

    const char* names[] = {"A", "B", "D", "X", "Y", "SP", "PC", "CCR"};
    ASSERT_EQ(Model("Regs").rowCount(), 8);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(Cell("Regs", row, 0), names[row]);
    // Register names are fixed; only the value column takes edits.
    EXPECT_FALSE(Model("Regs").flags(Model("Regs").index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(Model("Regs").flags(Model("Regs").index(0, 1)) & Qt::ItemIsEditable);

    QAbstractItemModel& memory = Model("Mem");
    // 4096 rows of 16 bytes cover 65536 addresses, so the last row starts at $FFF0.
    EXPECT_EQ(memory.rowCount(), 4096);
    EXPECT_EQ(memory.columnCount(), 16);
    EXPECT_EQ(memory.headerData(0, Qt::Horizontal).toString(), "0");
    EXPECT_EQ(memory.headerData(15, Qt::Horizontal).toString(), "F");
    EXPECT_EQ(memory.headerData(0, Qt::Vertical).toString(), "$0000");
    EXPECT_EQ(memory.headerData(4095, Qt::Vertical).toString(), "$FFF0");
    EXPECT_EQ(View("Mem").selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(Model("Data").headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(Model("Data").headerData(1, Qt::Horizontal).toString(), "Value");

    const QList<QAction*> regsItems = Dialog.findChild<QMenu*>("RegsPopup")->actions();
    ASSERT_EQ(regsItems.size(), 3);
    EXPECT_EQ(regsItems[0]->text(), "Hexidecimal");
    EXPECT_TRUE(regsItems[0]->isCheckable() && regsItems[0]->isChecked());
    EXPECT_TRUE(regsItems[1]->isSeparator());
    EXPECT_EQ(regsItems[2]->text(), "Reset");
    for (const char* menu : {"MemPopup", "DataPopup"}) {
        const QList<QAction*> items = Dialog.findChild<QMenu*>(menu)->actions();
        ASSERT_EQ(items.size(), 1) << menu;
        EXPECT_EQ(items[0]->text(), "Reset") << menu;
    }
}

// OK writes the registers and exactly the edited byte: a byte changed by someone else after
// the page was read keeps that value.
TEST_F(ModifyDialogTest, OkWritesTheRegistersAndExactlyTheEditedByte) {
    // X is set before the first showing and never edited, so OK must write back the value that was
    // read, 0x1111.
    Sim->Methods->SetX(Sim, 0x1111);
    std::vector<uint8_t> before;
    EXPECT_TRUE(Run(
        [&] {
            const QRect screen = Dialog.screen()->availableGeometry();
            // Give or take the window frame, unknown before the first showing.
            EXPECT_LE((Dialog.frameGeometry().center() - screen.center()).manhattanLength(), 8)
                << "centred on the screen";
            EXPECT_EQ(Register(X), "1111");
            // Changed while the dialog is up and before the snapshot, so the comparison after OK
            // would reveal a write-back of the grid's stale copy of 0x0041.
            WriteByte(0x0041, 0x55);
            before = Memory();
            // Entering D splits it into A and B; the next edits go the other way and rebuild D
            // from A and B.
            Edit("Regs", D, 1, "0102");
            EXPECT_EQ(Register(A), "01") << "an entered D reaches A and B";
            EXPECT_EQ(Register(B), "02");
            Edit("Regs", A, 1, "12");
            Edit("Regs", B, 1, "34");
            EXPECT_EQ(Register(D), "1234") << "D follows A and B";
            Edit("Regs", Y, 1, "C000");
            EditMemory(0x0040, "FF");
            EXPECT_EQ(MemoryCell(0x0040), "FF");
            // The edited byte is still zero in the simulator: memory edits stay in the grid until
            // OK.
            EXPECT_EQ(Sim->Methods->ReadByte(Sim, 0x0040), 0u) << "nothing written before OK";
        },
        "OKBtn"));
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    const std::vector<uint8_t> after = Memory();
    // Only the edited address differs, so OK did not rewrite the whole page.
    EXPECT_EQ(Differences(before, after), std::vector<int>{0x0040});
    EXPECT_EQ(after[0x0040], 0xFF);
    EXPECT_EQ(Sim->Methods->GetD(Sim), 0x1234u);
    EXPECT_EQ(Sim->Methods->GetX(Sim), 0x1111u);
    EXPECT_EQ(Sim->Methods->GetY(Sim), 0xC000u);
}

// Going from page to page reads the simulator again but keeps what was typed: OK writes it.
TEST_F(ModifyDialogTest, EditsSurviveAVisitToAnotherPage) {
    auto* pages = Dialog.findChild<QTabWidget*>("Pages");
    EXPECT_TRUE(Run(
        [&] {
            Edit("Regs", X, 1, "2468");
            // Each page change re-reads the simulator; the edits typed on the register and memory
            // pages must survive the re-reads and reach the simulator on OK.
            pages->setCurrentIndex(1);
            EditMemory(0x00B0, "5C");
            pages->setCurrentIndex(0);
            pages->setCurrentIndex(2);
            pages->setCurrentIndex(1);
            EXPECT_EQ(MemoryCell(0x00B0), "5C");
            pages->setCurrentIndex(0);
            EXPECT_EQ(Register(X), "2468");
        },
        "OKBtn"));
    EXPECT_EQ(Sim->Methods->ReadByte(Sim, 0x00B0), 0x5Cu);
    EXPECT_EQ(Sim->Methods->GetX(Sim), 0x2468u);
}

TEST_F(ModifyDialogTest, CancelWritesNothingAndTheNextShowingShowsTheSimulatorAgain) {
    // Set before the first showing so the second showing can prove it re-reads these values rather
    // than reusing the cancelled edits.
    WriteByte(0x0080, 0x12);
    Sim->Methods->SetD(Sim, 0x0A0B);
    const std::vector<uint8_t> before = Memory();
    EXPECT_FALSE(Run(
        [&] {
            EditMemory(0x0080, "99");
            Edit("Regs", A, 1, "77");
            Edit("Regs", X, 1, "4444");
        },
        "CancelBtn"));
    EXPECT_TRUE(Differences(before, Memory()).empty());
    EXPECT_EQ(Sim->Methods->GetD(Sim), 0x0A0Bu);
    // X was never set here, so it is expected at zero; the cancelled edit of 4444 never reached
    // it.
    EXPECT_EQ(Sim->Methods->GetX(Sim), 0u);
    Run(
        [&] {
            EXPECT_EQ(MemoryCell(0x0080), "12");
            EXPECT_EQ(Register(A), "0A");
            EXPECT_EQ(Register(X), "0000");
        },
        "CancelBtn");
}

// Data-page edits are written at once, unlike register and memory edits, so Cancel cannot undo
// them.
TEST_F(ModifyDialogTest, ADataEditIsWrittenAtOnceAndRedrawsItsMemoryCells) {
    WriteByte(0x0051, 0x07);
    WriteByte(0x0052, 0x03);
    EXPECT_FALSE(Run(
        [&] {
            ASSERT_EQ(Model("Data").rowCount(), 2) << "the data labels only";
            EXPECT_EQ(Cell("Data", 0, 0), "TABLE");
            EXPECT_EQ(Cell("Data", 0, 1), "07");
            EXPECT_EQ(Cell("Data", 1, 0), "COUNT");
            EXPECT_EQ(Cell("Data", 1, 1), "3");
            QSignalSpy redrawn(&Model("Mem"), &QAbstractItemModel::dataChanged);
            // Entering 1234 on TABLE writes two bytes, and the memory grid is told about both
            // cells, 0x0050 and 0x0051, one notification each.
            Edit("Data", 0, 1, "1234");
            EXPECT_EQ(Sim->Methods->ReadWord(Sim, 0x0050), 0x1234u) << "written at once";
            EXPECT_EQ(RedrawnAddresses(redrawn), (std::vector<int>{0x0050, 0x0051}));
            EXPECT_EQ(MemoryCell(0x0051), "34");
            EXPECT_EQ(Cell("Data", 0, 1), "1234");
        },
        "CancelBtn"));
    EXPECT_EQ(Sim->Methods->ReadWord(Sim, 0x0050), 0x1234u) << "Cancel does not undo it";
    // COUNT's byte at 0x0052 is untouched, so the two-byte write stops at 0x0051.
    EXPECT_EQ(Sim->Methods->ReadByte(Sim, 0x0052), 0x03u);
}

// Only cells whose byte changed are redrawn, so showing the dialog or the page again over an
// unchanged memory redraws none.
TEST_F(ModifyDialogTest, RefreshingTheMemoryRedrawsOnlyTheCellsThatChanged) {
    // The first showing reads memory once; the spy is made after it, so only later redraws are
    // counted.
    Run([] {}, "CancelBtn");
    QSignalSpy redrawn(&Model("Mem"), &QAbstractItemModel::dataChanged);
    Run(
        [&] {
            EXPECT_TRUE(RedrawnAddresses(redrawn).empty()) << "the dialog shown again";
            WriteByte(0x1234, 0xAB);
            Dialog.findChild<QTabWidget*>("Pages")->setCurrentIndex(1);
            EXPECT_EQ(RedrawnAddresses(redrawn), std::vector<int>{0x1234}) << "the page shown";
            EXPECT_EQ(MemoryCell(0x1234), "AB");
            redrawn.clear();
            PopupItem("MemPopup", "Reset");
            EXPECT_TRUE(RedrawnAddresses(redrawn).empty()) << "reset over the same memory";

            WriteByte(0x2000, 0xCD);
            // Re-entering the value the byte already holds still marks the cell as edited, so
            // Reset redraws it along with the cell changed underneath at 0x2000.
            EditMemory(0x0100, "00"); // the byte it holds, but shown as an edit
            redrawn.clear();
            PopupItem("MemPopup", "Reset");
            EXPECT_EQ(RedrawnAddresses(redrawn), (std::vector<int>{0x0100, 0x2000}));
            EXPECT_EQ(MemoryCell(0x2000), "CD");
        },
        "CancelBtn");
}

// After a step the registers it changed are red; the number base can be flipped without losing
// that, and showing the dialog again over the same values clears it.
TEST_F(ModifyDialogTest, RegistersChangedSinceTheDialogWasLastShownAreRed) {
    // CCR is preset to the value the two steps below leave it at, so only X and PC differ between
    // the two showings.
    testing::PutProgram(*Sim, testing::CountStart, testing::CountToDone);
    Sim->Methods->SetX(Sim, 0x5555);
    Sim->Methods->SetCCR(Sim, 0xD0);
    Run([&] { EXPECT_FALSE(Red(X)) << "nothing to compare with at the first showing"; },
        "CancelBtn");
    Sim->Methods->Step(Sim); // LDX #0
    Sim->Methods->Step(Sim); // INX
    Run(
        [&] {
            for (int row = A; row <= CCR; ++row)
                EXPECT_EQ(Red(row), row == X || row == PC) << "row " << row;
            PopupItem("RegsPopup", "Hexidecimal");
            EXPECT_EQ(Register(X), "1") << "decimal";
            // PC has moved past LDX #0 (three bytes) and INX (one byte), hence CountStart + 4, now
            // shown in decimal.
            EXPECT_EQ(Register(PC), QString::number(testing::CountStart + 4));
            EXPECT_TRUE(Red(X) && Red(PC));
            // Reset re-reads the simulator, but red marks compare against the previous showing, so
            // they stay.
            PopupItem("RegsPopup", "Reset");
            EXPECT_TRUE(Red(X) && Red(PC));
            PopupItem("RegsPopup", "Hexidecimal");
            EXPECT_EQ(Register(X), "0001");
        },
        "CancelBtn");
    // A third showing with no steps between compares equal values, so nothing is red.
    Run(
        [&] {
            for (int row = A; row <= CCR; ++row)
                EXPECT_FALSE(Red(row)) << "row " << row;
        },
        "CancelBtn");
}

// Every cell's text, and the headers, are readable through the accessibility interface.
TEST_F(ModifyDialogTest, TheGridsAndTheirCellsAreAccessible) {
    Sim->Methods->SetX(Sim, 0x1111);
    WriteByte(0x0043, 0x5A);
    WriteByte(0x0051, 0x07);
    struct TCase {
        const char* View;
        const char* AccessibleName;
        int Row, Column;
        const char* Text;
    };
    // Memory row 4, column 3 is address 0x0043, the byte written above.
    const TCase cases[] = {
        {"Regs", "Registers", X, 0, "X"}, {"Regs", "Registers", X, 1, "1111"},
        {"Mem", "Memory", 4, 3, "5A"},    {"Data", "Data", 0, 0, "TABLE"},
        {"Data", "Data", 0, 1, "07"},
    };
    Run(
        [&] {
            for (const TCase& c : cases) {
                QAccessibleInterface* view = QAccessible::queryAccessibleInterface(&View(c.View));
                ASSERT_NE(view, nullptr) << c.View;
                EXPECT_EQ(view->text(QAccessible::Name), c.AccessibleName);
                ASSERT_NE(view->tableInterface(), nullptr) << c.View;
                QAccessibleInterface* cell = view->tableInterface()->cellAt(c.Row, c.Column);
                ASSERT_NE(cell, nullptr) << c.View;
                EXPECT_EQ(cell->text(QAccessible::Name), c.Text) << c.View;
            }
            QAccessibleTableInterface* memory =
                QAccessible::queryAccessibleInterface(&View("Mem"))->tableInterface();
            // The accessible row and column descriptions match the grid's own headers.
            EXPECT_EQ(memory->rowDescription(4), "$0040");
            EXPECT_EQ(memory->columnDescription(3), "3");
        },
        "CancelBtn");
}

// Enter in a grid commits the cell or opens it, never presses OK; Esc abandons the cell's edit
// first and only then cancels the dialog; Tab leaves the grid for the buttons.
TEST_F(ModifyDialogTest, EnterAndEscActOnTheCellBeforeTheDialog) {
    // D of 0x0102 gives A = 01 and B = 02, the values the Enter and Esc steps build on.
    Sim->Methods->SetD(Sim, 0x0102);
    EXPECT_FALSE(Run(
        [&] {
            QTableView& regs = View("Regs");
            // Selects a register's value cell and presses Return to open its editor; it returns
            // null when no line edit is found, so the caller can fail instead of typing nowhere.
            const auto typeInto = [&](int row, const char* text) -> QLineEdit* {
                const QModelIndex cell = Model("Regs").index(row, 1);
                regs.setCurrentIndex(cell);
                QTest::keyClick(&regs, Qt::Key_Return); // opens the editor
                auto* editor = qobject_cast<QLineEdit*>(regs.indexWidget(cell));
                if (!editor)
                    return nullptr;
                editor->clear();
                QTest::keyClicks(editor, text);
                return editor;
            };
            QLineEdit* editor = typeInto(A, "7F");
            ASSERT_NE(editor, nullptr) << "Enter opens the cell";
            // Return in the open editor commits only the cell: the dialog stays up, and D is
            // rebuilt from the new A.
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_TRUE(Dialog.isVisible()) << "Enter did not press OK";
            EXPECT_EQ(Register(A), "7F");
            EXPECT_EQ(Register(D), "7F02");

            editor = typeInto(B, "55");
            ASSERT_NE(editor, nullptr);
            // Esc while editing drops the typed text and closes only the editor, so B keeps 02.
            QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_TRUE(Dialog.isVisible()) << "Esc closed the cell only";
            EXPECT_EQ(Register(B), "02");

            // The focus chain runs from the grid to OK and then to Cancel.
            regs.setFocus();
            QTest::keyClick(&regs, Qt::Key_Tab);
            EXPECT_EQ(Dialog.focusWidget(), Dialog.findChild<QPushButton*>("OKBtn"));
            QTest::keyClick(Dialog.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(Dialog.focusWidget(), Dialog.findChild<QPushButton*>("CancelBtn"));

            // With no cell being edited, Esc reaches the dialog and cancels it; Run then finds it
            // hidden and presses no button.
            QTest::keyClick(&regs, Qt::Key_Escape);
            EXPECT_FALSE(Dialog.isVisible()) << "the second Esc cancels the dialog";
        },
        "CancelBtn"));
    // Only the A edit had been committed, and Cancel discarded it along with everything else.
    EXPECT_EQ(Sim->Methods->GetD(Sim), 0x0102u);
}

} // namespace
} // namespace corvid
