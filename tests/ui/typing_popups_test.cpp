/*
 * Tests the editor's typing popups, symbol completion on Ctrl+Space and the code template list on
 * Ctrl+J, through the main window. A zero-delay timer is queued before the key press, so it runs
 * inside the popup's modal loop, reads the popup's state and geometry, and ends the popup with
 * Enter or Esc. The outcome is then checked in the editor line and the status text. Placement is
 * compared with ReplacePromptPlace, given the caret's cell and the editor's rectangle, so these
 * popups follow the same rule as the Replace prompt.
 */
#include "main_window_fixture.h"
#include "ui/search_dialogs.h"
#include "ui/typing_popups.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>

namespace corvid::testing {
namespace {

// The typing aids in the window: their popups at the caret inside the editor, worked with the
// keys and read as a screen reader reads them.
class TypingPopupsTest : public MainWindowTest {
protected:
    // Pending events are run so that the focus and caret changes are handled before the test sends
    // the key that opens a popup.
    void OpenAt(const char* name, const std::string& text, int line, int column) {
        Open(WriteSource(name, text));
        Window->Editor().setFocus();
        Window->Editor().Engine().MoveCaret(line, column);
        QApplication::processEvents();
    }
    // Where the popup should stand: below the caret's cell, inside the editor.
    QPoint ExpectedPlace(QSize popup) const {
        // Unlike the one-pixel caret in the Replace test, this cell is a full character wide.
        // ReplacePromptPlace puts the popup under the cell, or above it, or pulled left, whichever
        // keeps it inside the editor.
        const TTextEditor& engine = Window->Editor().Engine();
        const QRect caret(Window->Editor().mapToGlobal(QPoint(engine.ColumnX(engine.CaretColumn()),
                                                              engine.RowY(engine.CaretLine()))),
                          QSize(engine.Geometry().CharWidth, engine.Geometry().LineHeight));
        const QRect editor(Window->Editor().mapToGlobal(QPoint(0, 0)), Window->Editor().size());
        return ReplacePromptPlace(caret, editor, popup);
    }
    QRect EditorRect() const {
        return {Window->Editor().mapToGlobal(QPoint(0, 0)), Window->Editor().size()};
    }
    // When the object has no accessible interface, it returns a marker string instead of failing,
    // so the comparison shows what was read.
    static QString AccessibleName(QObject* object) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(object);
        return read ? read->text(QAccessible::Name) : "(not accessible)";
    }
    // Builds a std::string so the line compares and prints directly in EXPECT_EQ.
    std::string Line(int line) const {
        return std::string(Window->Editor().Engine().File().LineText(line));
    }
};

TEST_F(TypingPopupsTest, SymbolCompletionShowsTheCandidatesAtTheCaret) {
    OpenAt("complete.asm", " LDAA COUNTER\n ADDA CONST\n STAA CO\n", 2, 8);
    QStringList shown;
    QRect popup;
    QPoint expected;
    bool frameless = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* candidate = dialog->findChild<QLabel*>("Candidate");
        ASSERT_NE(candidate, nullptr);
        frameless = dialog->windowFlags().testFlag(Qt::FramelessWindowHint);
        popup = dialog->frameGeometry();
        expected = ExpectedPlace(popup.size());
        shown << AccessibleName(candidate);
        // Traced from CONST: Up gives COUNTER, a second Up stays on COUNTER, Down returns to
        // CONST, Home shows the typed "CO" again, and Up from there gives CONST, which Return
        // writes into the line.
        for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_Up}) {
            QTest::keyClick(dialog, key);
            shown << AccessibleName(candidate);
        }
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // The popup is modal, so this call returns only after the timer's callback has pressed Return
    // and the popup has closed.
    QTest::keyClick(&Window->Editor(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(shown, (QStringList{"CONST", "COUNTER", "COUNTER", "CONST", "CO", "CONST"}));
    EXPECT_TRUE(frameless) << "a borderless popup";
    EXPECT_EQ(popup.topLeft(), expected) << "below the caret's line, at its column";
    EXPECT_TRUE(EditorRect().contains(popup.topLeft()));
    EXPECT_EQ(Line(2), " STAA CONST");
    EXPECT_EQ(Window->StatusText(), "Symbol Completed");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "Enter closed the popup";
}

// Near the editor's right edge a longer candidate pulls the popup further left.
TEST_F(TypingPopupsTest, TheCompletionPopupStaysInsideTheEditorAsItsCandidateGrows) {
    OpenAt("edge.asm", " LDAA COUNTER_OF_THE_PASSES_SO_FAR\n" + std::string(150, ' ') + "CO\n", 1,
           152);
    std::vector<std::pair<QRect, QPoint>> placed; // where it stood, where it should stand
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // Home shows the short typed word and Up shows the long candidate, so the frame widens
        // between the two readings. Each reading is checked against the place computed for its own
        // width.
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Up}) {
            QTest::keyClick(dialog, key);
            placed.emplace_back(dialog->frameGeometry(),
                                ExpectedPlace(dialog->frameGeometry().size()));
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::keyClick(&Window->Editor(), Qt::Key_Space, Qt::ControlModifier);
    // Asserted first, so the indexing below never reads past the two entries.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_LT(placed[0].first.width(), placed[1].first.width());
    for (const auto& [popup, expected] : placed) {
        EXPECT_EQ(popup.topLeft(), expected);
        EXPECT_LE(popup.right(), EditorRect().right());
    }
}

TEST_F(TypingPopupsTest, EscapeLeavesTheWordAsItWas) {
    OpenAt("escape.asm", " LDAA COUNTER\n STAA CO\n", 1, 8);
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::keyClick(&Window->Editor(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(Line(1), " STAA CO");
    EXPECT_EQ(Window->StatusText(), "Symbol Completion Canceled");
}

// The list stands at the caret, pulled left near the editor's right edge; the keys move the
// selection and Enter on a template with a parameter asks for it.
TEST_F(TypingPopupsTest, CodeTemplatesListAtTheCaretAndAskForTheParameter) {
    TObjectList<TTextEditorTemplate>& templates = Window->Workspace().Templates();
    // Emptied first, so the list holds only the three templates added here, in this order.
    templates.Clear();
    const auto add = [&](const char* name, const char* description, const char* text) {
        auto* codeTemplate = templates.Add(new TTextEditorTemplate);
        codeTemplate->Name = name;
        codeTemplate->Description = description;
        codeTemplate->Text = text;
        return codeTemplate;
    };
    add("lda", "Load A", "LDAA #0");
    add("ldx", "Load X", "LDX #0");
    TTextEditorTemplate* sub = add("sub", "Subroutine", "$Param$ RTS");
    sub->ParameterPrompt = "Name";
    sub->DefaultParameter = "SUBR";
    // A single typed "s" at column 150, with the caret after it. At that column the list must be
    // pulled left to fit inside the editor.
    OpenAt("prog.asm", std::string(150, ' ') + "s\n", 0, 151);

    QStringList listed;
    QString current;
    QString afterKeys;
    QRect popup;
    QPoint expected;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>("Templates");
        ASSERT_NE(list, nullptr);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(list);
        ASSERT_NE(read, nullptr);
        for (int row = 0; row < read->childCount(); ++row)
            if (QAccessibleInterface* item = read->child(row))
                listed << item->text(QAccessible::Name);
        current = list->currentItem() ? list->currentItem()->text() : "(none)";
        popup = dialog->frameGeometry();
        expected = ExpectedPlace(popup.size());
        // From Subroutine, the first Up gives Load X, the second gives Load A, and Down goes back
        // to Load X. The next Down returns to Subroutine, which Return then chooses.
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Down);
        afterKeys = list->currentItem() ? list->currentItem()->text() : "(none)";
        QTest::keyClick(list, Qt::Key_Down);
        // Queued before Return, so it runs inside the parameter dialog that opens when the chosen
        // template has a ParameterPrompt.
        QTimer::singleShot(0, [] {
            QWidget* parameters = QApplication::activeModalWidget();
            ASSERT_NE(parameters, nullptr);
            EXPECT_EQ(parameters->windowTitle(), "Subroutine Parameters");
            auto* value = parameters->findChild<QLineEdit*>("Parameter");
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(value->text(), "SUBR");
            EXPECT_EQ(AccessibleName(value), "Name") << "the edit is labelled by the parameter";
            // The typed value takes the place of $Param$ in the template text, which gives "PRINT
            // RTS" in the line.
            value->setText("PRINT");
            parameters->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        QTest::keyClick(list, Qt::Key_Return);
    });
    // The call returns only after the template list and the parameter dialog have both closed.
    QTest::keyClick(&Window->Editor(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(listed, (QStringList{"Load A", "Load X", "Subroutine"}));
    EXPECT_EQ(current, "Subroutine") << "the template whose shortcut the typed word starts";
    EXPECT_EQ(afterKeys, "Load X");
    EXPECT_EQ(popup.topLeft(), expected);
    EXPECT_LE(popup.right(), EditorRect().right()) << "pulled left to stay inside the editor";
    EXPECT_EQ(Line(0), std::string(150, ' ') + "PRINT RTS") << "the typed 's' is replaced";
    EXPECT_EQ(Window->StatusText(), "Code Template Inserted");
}

TEST_F(TypingPopupsTest, EscapeClosesTheTemplateList) {
    // No templates are set up here. Escape must leave " sub" unchanged whatever the list holds.
    OpenAt("prog.asm", " sub\n", 0, 4);
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        QTest::keyClick(dialog->findChild<QListWidget*>("Templates"), Qt::Key_Escape);
    });
    QTest::keyClick(&Window->Editor(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(Line(0), " sub");
    EXPECT_EQ(Window->StatusText(), "Code Template Canceled");
}

} // namespace
} // namespace corvid::testing
