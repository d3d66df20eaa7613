/*
 * Drives the search dialogs through the main window. Each test queues a zero-delay timer before
 * the action that opens a modal dialog, so the timer's callback runs inside that dialog's own
 * event loop while the triggering call is still blocked. A timer queued from inside that callback
 * runs in the next modal loop, such as the Replace confirmation. ReplacePromptPlace is also
 * checked on its own, with worked geometry.
 */
#include "main_window_fixture.h"
#include "ui/search_dialogs.h"
#include "ui/status_panel.h"

#include <QComboBox>
#include <QLineEdit>

namespace corvid::testing {
namespace {

using SearchDialogsTest = MainWindowTest;

// Compares captions with the '&' mnemonic markers removed, so "&All" matches "All". When no button
// matches, it records a failure that names the dialog's title and returns nullptr.
QPushButton* Button(QWidget& dialog, const QString& caption) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text().remove('&') == caption)
            return button;
    ADD_FAILURE() << "no button " << caption.toStdString() << " in "
                  << dialog.windowTitle().toStdString();
    return nullptr;
}

// Replace from the menu: the dialog takes both texts, the prompt stands just below the match
// inside the editor, and All replaces the rest.
TEST_F(SearchDialogsTest, ReplaceAsksBesideTheMatchAndAllReplacesTheRest) {
    Open(WriteSource("replace.asm", " LDAA #1\n LDAA #2\n LDAA #3\n"));
    QRect prompt;
    QRect caret;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Replace");
        dialog->findChild<QComboBox*>("TextToFind")->setCurrentText("LDAA");
        dialog->findChild<QComboBox*>("ReplaceWith")->setCurrentText("LDAB");
        // Queued before Ok is clicked, this timer fires only in the loop of the Confirm prompt
        // that clicking Ok leads to.
        QTimer::singleShot(0, [&] {
            QWidget* confirm = QApplication::activeModalWidget();
            ASSERT_NE(confirm, nullptr);
            EXPECT_EQ(confirm->windowTitle(), "Confirm");
            EXPECT_EQ(confirm->findChild<QLabel*>("Question")->text(),
                      "Replace this occurrence of \"LDAA\"?");
            prompt = confirm->frameGeometry();
            const TTextEditor& engine = Window->Editor().Engine();
            // The caret's cell is one pixel wide and one line tall, in global coordinates, the
            // same frame the prompt's frameGeometry uses.
            caret = QRect(Window->Editor().mapToGlobal(QPoint(engine.ColumnX(engine.CaretColumn()),
                                                              engine.RowY(engine.CaretLine()))),
                          QSize(1, engine.Geometry().LineHeight));
            Button(*confirm, "All")->click();
        });
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    Action("&Replace...")->trigger();
    // QRect::bottom() is top + height - 1, so a prompt placed right under the caret's line starts
    // at bottom() + 1.
    EXPECT_EQ(prompt.top(), caret.bottom() + 1) << "the prompt stands below the caret's line";
    EXPECT_EQ(prompt.left(), caret.left()) << "at the caret's column";
    const TTextEditorFile& file = Window->Editor().Engine().File();
    EXPECT_EQ(file.LineText(0), " LDAB #1");
    EXPECT_EQ(file.LineText(2), " LDAB #3");
    EXPECT_EQ(Window->StatusText(), "\"LDAA\" Replaced With \"LDAB\" 3 Time(s)");
}

TEST(ReplacePromptPlaceTest, StaysInsideTheEditor) {
    const QRect editor(100, 100, 400, 300); // right 499, bottom 399
    const QSize prompt(200, 80);
    // The caret's bottom is 135, so the prompt starts at 136, and 136 + 80 stays inside the
    // editor.
    EXPECT_EQ(ReplacePromptPlace(QRect(150, 120, 8, 16), editor, prompt), QPoint(150, 136));
    // Below the caret it would span 366 to 445, past 399, so it goes above the caret's top
    // instead: 350 - 80 = 270.
    EXPECT_EQ(ReplacePromptPlace(QRect(150, 350, 8, 16), editor, prompt), QPoint(150, 270))
        << "above the line when it does not fit below";
    // At x = 450, a width of 200 would pass 499, so the prompt is pulled left until its right edge
    // is 499: 500 - 200 = 300.
    EXPECT_EQ(ReplacePromptPlace(QRect(450, 120, 8, 16), editor, prompt), QPoint(300, 136))
        << "pulled left to fit the editor's width";
}

// A click on the caret position in the status line opens "Goto Line" with its number selected.
TEST_F(SearchDialogsTest, AClickOnTheCaretPositionGoesToALine) {
    Open(WriteSource("lines.asm", " NOP\n NOP\n NOP\n NOP\n"));
    QString selected = "not shown";
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Goto Line");
        auto* number = dialog->findChild<QLineEdit*>("LineNumber");
        // The field reads just "3" afterwards only if the number it opened with was selected, so
        // that typing replaced it.
        QTest::keyClicks(number, "3");
        selected = number->text();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseClick(Window->findChild<TStatusPanel*>("CursorPosition"), Qt::LeftButton);
    EXPECT_EQ(selected, "3");
    EXPECT_EQ(Window->Editor().Engine().CaretLine(), 2);
    EXPECT_EQ(Window->StatusText(), "Went To Line Number 3");
}

TEST_F(SearchDialogsTest, IncrementalSearchShowsWhatItFoundInItsCaption) {
    Open(WriteSource("incremental.asm", " LDAA #1\nLOOP BRA LOOP\n"));
    QStringList captions;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        captions << dialog->windowTitle();
        auto* text = dialog->findChild<QLineEdit*>("TextToFind");
        // Lower-case "loop" finds "LOOP", so matching ignores case; the added "x" then matches
        // nothing.
        QTest::keyClicks(text, "loop");
        captions << dialog->windowTitle();
        QTest::keyClicks(text, "x");
        captions << dialog->windowTitle();
        Button(*dialog, "Done")->click();
    });
    Action("&Incremental Search...")->trigger();
    EXPECT_EQ(captions, (QStringList{"Incremental Search", "Incremental Search [Found]",
                                     "Incremental Search [Not Found]"}));
    EXPECT_EQ(Window->Editor().Engine().CaretLine(), 0) << "back at the origin";
}

} // namespace
} // namespace corvid::testing
