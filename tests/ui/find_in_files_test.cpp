// Find in files through the window: the dialog from the Search menu, the progress dialog, and
// the "Grep" pane read as a screen reader reads it.
#include "ui/main_window_fixture.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace corvid::testing {
namespace {

// Presses the progress dialog's Cancel the moment it shows, before the first file.
class TCancelOnShow : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->objectName() == "ProgressDialog")
            QMetaObject::invokeMethod(watched->findChild<QPushButton*>("Cancel"), "click",
                                      Qt::QueuedConnection);
        return false;
    }
};

class FindInFilesTest : public MainWindowTest {
protected:
    // Answers the dialog that the next command opens: the text, and the files of Dir with its
    // subdirectories.
    void AnswerDialog(const QString& text) {
        QTimer::singleShot(0, [this, text] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* find = dialog ? dialog->findChild<QComboBox*>("TextToFind") : nullptr;
            auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>("Buttons") : nullptr;
            if (!find || !buttons || dialog->windowTitle() != "Find In Files") {
                ADD_FAILURE() << "no Find In Files dialog";
                if (dialog)
                    static_cast<QDialog*>(dialog)->reject();
                return;
            }
            find->setEditText(text);
            dialog->findChild<QRadioButton*>("Selected Below")->setChecked(true);
            dialog->findChild<QLineEdit*>("Directory")->setText(QString::fromStdString(Dir));
            dialog->findChild<QCheckBox*>("Include Subdirectories")->setChecked(true);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
    }

    QListWidget& GrepPane() const { return *Window->findChild<QListWidget*>("GrepEdit"); }

    // The pane's lines as its accessible list gives them.
    QStringList GrepLines() const {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&GrepPane());
        QStringList lines;
        if (!list || !list->tableInterface()) {
            ADD_FAILURE() << "the Grep pane is no accessible list";
            return lines;
        }
        EXPECT_EQ(list->text(QAccessible::Name), "Grep");
        for (int row = 0; row < list->tableInterface()->rowCount(); ++row)
            if (QAccessibleInterface* item = list->tableInterface()->cellAt(row, 0))
                lines << item->text(QAccessible::Name);
        return lines;
    }
};

TEST_F(FindInFilesTest, TheSearchMenuFindsInADirectoryTreeAndADoubleClickShowsTheMatch) {
    fs::create_directories(Dir / "lib");
    WriteSource("main.asm", "start\tjsr delay\n");
    WriteSource("lib/delay.asm", "delay\tldy #$FFFF\n");
    AnswerDialog("delay");
    Action("Fin&d in Files...")->trigger();
    const QStringList lines = GrepLines();
    ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "Searching For \"delay\"... Found 2 Time(s) in (2/2) file(s)");
    // The directory's own files come first, then those of its subdirectories.
    EXPECT_TRUE(lines[1].startsWith("main.asm ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "     (1,11)    start  jsr delay");
    EXPECT_TRUE(lines[3].startsWith("delay.asm ")) << lines[3].toStdString();
    EXPECT_EQ(lines[4], "     (1,1)     delay  ldy #$FFFF");
    EXPECT_TRUE(Pane("Grep")->isVisible());

    QListWidget& pane = GrepPane();
    pane.scrollToItem(pane.item(2));
    const QRect place = pane.visualItemRect(pane.item(2));
    ASSERT_TRUE(pane.viewport()->rect().contains(place.center()));
    // The item view takes a double click only on the item that was pressed first.
    QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, place.center());
    QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, place.center());
    const TTextEditor& editor = Window->Editor().Engine();
    EXPECT_EQ(editor.File().FileName, (Dir / "main.asm").string());
    EXPECT_EQ(editor.CaretLine(), 0);
    EXPECT_EQ(editor.File().LineText(0).substr(static_cast<size_t>(editor.CaretColumn()), 5),
              "delay");

    pane.selectAll();
    Window->Workspace().Commands().Run("Grep.Copy");
    EXPECT_EQ(QApplication::clipboard()->text(), lines.join('\n'));
    Window->Workspace().Commands().Run("Grep.Clear");
    EXPECT_TRUE(GrepLines().isEmpty());
}

TEST_F(FindInFilesTest, CancelInTheProgressDialogEndsTheSearch) {
    for (int i = 0; i < 5; ++i)
        WriteSource(("f" + std::to_string(i) + ".asm").c_str(), "loop\tbra loop\n");
    TCancelOnShow cancel;
    qApp->installEventFilter(&cancel);
    AnswerDialog("loop");
    Action("Fin&d in Files...")->trigger();
    qApp->removeEventFilter(&cancel);
    EXPECT_EQ(GrepLines(),
              (QStringList{"Searching For \"loop\"... Found 0 Time(s) in (0/5) file(s)",
                           "GREP Process Canceled"}));

    // The next search runs to its end.
    AnswerDialog("loop");
    Action("Fin&d in Files...")->trigger();
    EXPECT_EQ(GrepLines().size(), 16); // a header, and per file its line and two results
}

TEST_F(FindInFilesTest, TheDialogStartsWithTheStatedChoicesAndKeepsTheTextsSearched) {
    WriteSource("one.asm", "nop\n");
    AnswerDialog("nop");
    Action("Fin&d in Files...")->trigger();
    QStringList groups;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
            groups << group->title();
        // The choice of the search before stays; the options start as stated.
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("Selected Below")->isChecked());
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("Clear Previous Results")->isChecked());
        EXPECT_TRUE(dialog->findChild<QCheckBox*>("Skip File After")->isChecked());
        EXPECT_EQ(dialog->findChild<QSpinBox*>("Matches")->value(), 100);
        auto* mask = dialog->findChild<QLineEdit*>("Mask");
        EXPECT_EQ(mask->text(), "*.*");
        mask->clear();
        emit mask->editingFinished();
        EXPECT_EQ(mask->text(), "*.*") << "an emptied mask is reset";
        auto* files = dialog->findChild<QListWidget*>("FileList");
        EXPECT_EQ(files->count(), 1);
        auto* text = dialog->findChild<QComboBox*>("TextToFind");
        EXPECT_EQ(text->currentText(), "nop");
        EXPECT_EQ(text->count(), 1) << "the history";
        checked = true;
        static_cast<QDialog*>(dialog)->reject();
    });
    Window->Workspace().Commands().Run("Grep.Search");
    EXPECT_TRUE(checked);
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"Directories", "Options", "Search Options", "Where"}));
}

} // namespace
} // namespace corvid::testing
