// The board's terminal, the watch list and the Add Watch dialog on the offscreen platform: what
// they show, what a screen reader reads from them, and where typed keys go.

#include "ui/add_watch_dialog.h"
#include "ui/debug_panes.h"

#include "assembler/assembler_fixture.h"
#include "assembler/hc11_assembler.h"
#include "support/recorded_link.h"
#include "support/simulator_program.h"
#include "target/add_watch_form.h"
#include "target/comm_form.h"
#include "target/simulator_host.h"
#include "target/simulator_target.h"
#include "ui/qt_dispatcher.h"
#include "workspace/configuration_store.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace corvid {
namespace {

using namespace std::literals;

// Members are built in the order they are declared, and each takes a reference to earlier ones
// (Store needs WindowThread, Target needs Store, and so on). Moving a line would hand over a
// member that is not yet built.
class DebugPanesTest : public ::testing::Test {
protected:
    TQtDispatcher WindowThread;
    TConfigurationStore Store{WindowThread};
    TSimulatorHost Target{Store};
    TSimulatorTarget Simulation{Target};
    THC11Assembler Assembler;
    TCommForm Comm{Target, Simulation, Assembler};
    testing::TRecordedLink Link;
};

TEST_F(DebugPanesTest, TheTerminalShowsWhatTheBoardSendsAndSendsWhatIsTyped) {
    // The pane exists before the link and the sign-on data, so it is showing the form's data as it
    // arrives.
    TCommPane pane(Comm, nullptr);
    Comm.SetLink(&Link);
    Comm.ReceiveData("\r\n\0"s + std::string(TCommForm::SignOn) + "\r\n\0>"s);
    // The carriage returns and NUL bytes of the sign-on do not appear in the pane's text: only the
    // newlines and the prompt do.
    EXPECT_EQ(pane.toPlainText(),
              "\n" + QString::fromLatin1(TCommForm::SignOn.data(), TCommForm::SignOn.size()) +
                  "\n>");
    Link.Take(); // the sign-on's carriage return and the fetches
    // Keys typed in the pane go to the link with a carriage return for Return. They are not shown
    // in the pane until the board echoes them back.
    QTest::keyClicks(&pane, "md");
    QTest::keyClick(&pane, Qt::Key_Return);
    EXPECT_EQ(Link.Take(), "md\r");
    EXPECT_TRUE(pane.toPlainText().endsWith(">")) << "typed keys show only when echoed";
    Comm.ReceiveData("md\r\n");
    QAccessibleInterface* terminal = QAccessible::queryAccessibleInterface(&pane);
    ASSERT_NE(terminal, nullptr);
    ASSERT_NE(terminal->textInterface(), nullptr);
    const QAccessibleTextInterface& text = *terminal->textInterface();
    // A screen reader reads the same text, through the text interface, including the echoed
    // command.
    EXPECT_TRUE(text.text(0, text.characterCount()).endsWith(">md\n"));
}

TEST_F(DebugPanesTest, TheWatchLinesAreListItemsWithTheirTextAndColours) {
    IHC11Simulator* sim = testing::ChooseSimulatorPlugin(Target);
    ASSERT_NE(sim, nullptr);
    // The watches are added after the program is loaded. Step runs one instruction, and SetX then
    // changes IX, so that UpdateAll has a change to show.
    testing::PutProgram(*sim, testing::CountStart, testing::CountToDone);
    TDebugPane pane(Comm, nullptr);
    auto registers = std::make_unique<TDebugRegister>();
    // Only IX is selected, so the register watch shows that one register, in hexadecimal.
    registers->Selected[ItemIX] = true;
    registers->Format = TWatchFormat::Hexadecimal;
    Comm.AddWatch(std::move(registers));
    auto memory = std::make_unique<TMemDebug>();
    memory->Address = 0xE000;
    memory->Count = 2;
    Comm.AddWatch(std::move(memory));
    sim->Methods->Step(sim);
    sim->Methods->SetX(sim, 0x1234);
    Comm.UpdateAll();

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&pane);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), "Debug");
    ASSERT_NE(list->tableInterface(), nullptr);
    const auto itemText = [&](int row) {
        QAccessibleInterface* item = list->tableInterface()->cellAt(row, 0);
        return item ? item->text(QAccessible::Name) : QString("(none)");
    };
    EXPECT_EQ(itemText(0), "IX=$1234");
    EXPECT_EQ(itemText(1), "Mem[$E000]=$CE $00");
    EXPECT_EQ(pane.currentIndex().row(), 1) << "the new watch is selected";

    // The second span of the IX line holds the value's text and its colour. WatchChangedColour
    // marks the value as changed by the update.
    const QVariantList spans = pane.model()->index(0, 0).data(TWatchListModel::SpansRole).toList();
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[1].toList().value(0).toString(), "$1234");
    EXPECT_EQ(spans[1].toList().value(1).toUInt(), WatchChangedColour);
}

// Runs the dialog over the form; act plays the user once the dialog is up.
bool AskInDialog(TAddWatchForm& form, const std::function<void(TAddWatchDialog&)>& act) {
    TAddWatchDialog dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    return dialog.Ask(form);
}

TEST_F(DebugPanesTest, TheAddWatchDialogKeepsAHexadecimalAddressAndReturnsTheChoices) {
    TAddWatchForm form(Assembler);
    form.SetDataLabels({"COUNT", "TABLE"});
    form.Opening();
    const bool accepted = AskInDialog(form, [](TAddWatchDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Add Watch");
        auto* pages = dialog.findChild<QTabWidget*>();
        EXPECT_EQ(pages->tabText(0), "Register");
        EXPECT_EQ(pages->tabText(1), "Memory");
        EXPECT_EQ(pages->tabText(2), "Data");
        auto* registers = dialog.findChild<QListWidget*>();
        EXPECT_EQ(registers->count(), RegisterItems);
        // No register was chosen before, so the dialog selects the first one.
        EXPECT_TRUE(registers->item(0)->isSelected()) << "the first register when none was";
        pages->setCurrentIndex(1);
        auto* address = dialog.findChild<QLineEdit*>();
        address->selectAll();
        // The '$' stays in front of what is typed, so "c01" reads as "$c01" and gives address
        // 0xC01.
        QTest::keyClicks(address, "c01");
        EXPECT_EQ(address->text(), "$c01");
        dialog.findChild<QSpinBox*>()->setValue(3);
        for (QComboBox* box : pages->widget(1)->findChildren<QComboBox*>())
            if (box->accessibleName() == "Data")
                box->setCurrentText("Signed Word");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(accepted);
    const auto entry = form.MakeEntry();
    const auto& watch = dynamic_cast<const TMemDebug&>(*entry);
    EXPECT_EQ(watch.Address, 0xC01);
    EXPECT_EQ(watch.Count, 3);
    EXPECT_EQ(watch.Size, 2);
    EXPECT_TRUE(watch.Signed);
    // "Signed Word" sets three fields at once: a size of 2, a signed flag and decimal format.
    EXPECT_EQ(watch.Format, TWatchFormat::Decimal);
}

// A label of the last assembly is an address; what is neither a number nor a label is refused
// in the dialog, which keeps the typed text until it is put right.
TEST_F(DebugPanesTest, TheAddWatchDialogTakesALabelAndRefusesWhatIsNeither) {
    // NOP takes one byte at E000, so TABLE is at E001.
    ASSERT_TRUE(testing::AssembleText(Assembler, " ORG $E000\n NOP\nTABLE FCB 1\n").Success);
    TAddWatchForm form(Assembler);
    form.Page = TAddWatchForm::MemoryPage;
    const bool accepted = AskInDialog(form, [](TAddWatchDialog& dialog) {
        auto* address = dialog.findChild<QLineEdit*>();
        QLabel* refusal = nullptr;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->accessibleName() == "Address Refused")
                refusal = label;
        ASSERT_NE(refusal, nullptr);
        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        address->selectAll();
        QTest::keyClicks(address, "TABLX");
        EXPECT_EQ(address->text(), "$TABLX") << "every letter typed stays";
        EXPECT_FALSE(refusal->isVisible());
        ok->click();
        // A refused address keeps the dialog open and shows the reason in the "Address Refused"
        // label, with the typed text still there.
        EXPECT_TRUE(dialog.isVisible()) << "refused: the dialog stays open";
        EXPECT_EQ(address->text(), "$TABLX");
        EXPECT_TRUE(refusal->isVisible());
        EXPECT_EQ(refusal->text(),
                  "Invalid Address \"TABLX\": Not A Hex Number Or A Label Of The Last Assembly");
        QTest::keyClicks(address, "table"); // the refused text is selected: typing replaces it
        // Lower-case "table" is taken as the label TABLE, as the resulting address shows.
        EXPECT_EQ(address->text(), "$table");
        EXPECT_FALSE(refusal->isVisible()) << "the reason goes with the edit";
        ok->click();
    });
    ASSERT_TRUE(accepted);
    const auto entry = form.MakeEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(dynamic_cast<const TMemDebug&>(*entry).Address, 0xE001);
}

TEST_F(DebugPanesTest, CancellingTheAddWatchDialogKeepsTheFormAsItWas) {
    TAddWatchForm form(Assembler);
    const bool accepted = AskInDialog(form, [](TAddWatchDialog& dialog) {
        dialog.findChild<QTabWidget*>()->setCurrentIndex(2);
        // The tab was changed to the Data page before rejecting, but the form's Page stays
        // RegisterPage: a cancelled dialog writes nothing back.
        dialog.reject();
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(form.Page, TAddWatchForm::RegisterPage);
}

} // namespace
} // namespace corvid
