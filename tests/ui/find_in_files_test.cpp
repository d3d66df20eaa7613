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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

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

    // The pane as a widget, whatever kind it is.
    QWidget& GrepPane() const { return *Window->findChild<QWidget*>("GrepEdit"); }

    // The pane's lines as its accessible text gives them.
    QStringList GrepLines() const {
        QAccessibleInterface* pane = QAccessible::queryAccessibleInterface(&GrepPane());
        if (!pane || !pane->textInterface()) {
            ADD_FAILURE() << "the Grep pane is no accessible text";
            return {};
        }
        EXPECT_EQ(pane->text(QAccessible::Name), "Grep");
        const QAccessibleTextInterface& text = *pane->textInterface();
        const QString all = text.text(0, text.characterCount());
        return all.isEmpty() ? QStringList() : all.split('\n');
    }

    // Where a character of the pane's text is on the screen, in its viewport.
    QPoint PlaceOf(int line, int column) const {
        auto* pane = qobject_cast<QPlainTextEdit*>(&GrepPane());
        if (!pane) {
            ADD_FAILURE() << "the Grep pane is no text editor";
            return {};
        }
        QTextCursor cursor(pane->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        return pane->cursorRect(cursor).center();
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

    QWidget& pane = GrepPane();
    const QPoint place = PlaceOf(2, 20);
    QWidget* viewport = pane.findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(viewport, nullptr);
    ASSERT_TRUE(viewport->rect().contains(place));
    // A double click begins with a press, as a mouse gives it.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, place);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, place);
    const TTextEditor& editor = Window->Editor().Engine();
    EXPECT_EQ(editor.File().FileName, (Dir / "main.asm").string());
    EXPECT_EQ(editor.CaretLine(), 0);
    EXPECT_EQ(editor.File().LineText(0).substr(static_cast<size_t>(editor.CaretColumn()), 5),
              "delay");

    QMetaObject::invokeMethod(&pane, "selectAll");
    Window->Workspace().Commands().Run("Grep.Copy");
    EXPECT_EQ(QApplication::clipboard()->text(), lines.join('\n'));
    Window->Workspace().Commands().Run("Grep.Clear");
    EXPECT_TRUE(GrepLines().isEmpty());
}

// The pane is text to read: a part of a line is selected with the keyboard or the mouse and
// copied with Ctrl+C, and Enter on a result line still shows the match.
TEST_F(FindInFilesTest, PartOfAResultLineIsSelectedAndCopiedWithTheKeyboardOrTheMouse) {
    WriteSource("main.asm", "start\tjsr delay\n");
    AnswerDialog("delay");
    Action("Fin&d in Files...")->trigger();
    ASSERT_EQ(GrepLines().value(2), "     (1,11)    start  jsr delay");
    QWidget& pane = GrepPane();
    QWidget* viewport = pane.findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(viewport, nullptr);
    const auto copied = [&] {
        QApplication::clipboard()->setText("before");
        // Through the window, where the toolkit matches keys to shortcuts.
        QTest::keyClick(Window->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    };

    pane.setFocus();
    QTest::keyClick(&pane, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_Down);
    QTest::keyClick(&pane, Qt::Key_End);
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(&pane, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(copied(), "delay");

    QTest::mousePress(viewport, Qt::LeftButton, {}, PlaceOf(2, 15));
    QTest::mouseMove(viewport, PlaceOf(2, 20));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, PlaceOf(2, 20));
    EXPECT_EQ(copied(), "start");
    EXPECT_EQ(GrepLines().value(2), "     (1,11)    start  jsr delay") << "nothing typed in";

    QTest::keyClick(&pane, Qt::Key_Return);
    const TTextEditor& editor = Window->Editor().Engine();
    EXPECT_EQ(editor.File().FileName, (Dir / "main.asm").string());
    EXPECT_EQ(editor.File().LineText(0).substr(static_cast<size_t>(editor.CaretColumn()), 5),
              "delay");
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
