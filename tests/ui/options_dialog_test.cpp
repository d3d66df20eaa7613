// The Options dialog driven through its widgets on the offscreen platform: the pages show the
// settings, OK writes them back, Cancel does not (key values excepted).

#include "editor/text_editor.h"
#include "ui/options_dialog.h"
#include "workspace/command_table.h"
#include "workspace/configuration_file.h"
#include "workspace/configuration_store.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <stdexcept>

namespace corvid {
namespace {

class OptionsDialogTest : public ::testing::Test {
protected:
    // The dialog is given these members as its targets; tests check them after a run to see what
    // OK or Cancel wrote back.
    TTextEditor Editor;
    TShellOptions Shell;
    TObjectList<TTextEditorTemplate> Templates;
    TQueuedDispatcher WindowThread;
    // C++ builds members in the order they are declared, so WindowThread must stay above Store,
    // which is built from it.
    TConfigurationStore Store{WindowThread};
    // Declared last so that the four targets it is built from already exist, and since members are
    // destroyed in reverse order, they outlive the dialog.
    TOptionsDialog Dialog{TOptionsTargets{Editor, Shell, Templates, Store}};

    void SetUp() override {
        // The backslashes split the key into tree nodes: Hardware > Manager > Active Simulator >
        // Index. KeyItem walks that path, and the Cancel test counts these two keys.
        Store.SetString("Hardware\\Manager\\Active Simulator\\Index", "2");
        Store.SetString("Hardware\\Manager\\Count", "1");
        for (const char* name : {"if", "loop"}) {
            // Add returns the template it was given, so its fields can be filled in place.
            auto* codeTemplate = Templates.Add(new TTextEditorTemplate());
            codeTemplate->Name = name;
            codeTemplate->Description = std::string(name) + " block";
            codeTemplate->Text = std::string(name) + " line 1\r" + name + " line 2";
        }
    }

    // Runs the dialog with `actions` done by the user; a dialog they leave open is cancelled,
    // so that a failing check cannot leave the test waiting for a click.
    TOptionsOutcome Run(const std::function<void()>& actions) {
        // With a zero delay the lambda runs once Exec's event loop is turning, while the dialog is
        // up. Capturing by reference holds because Run is still inside Exec when it fires.
        QTimer::singleShot(0, [&] {
            // Find throws when a widget is missing. Catching here turns that into a test failure
            // instead of letting it escape through Qt's event loop.
            try {
                actions();
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
            // Rejecting ends Exec, so a run whose actions pressed neither button still returns.
            if (Dialog.isVisible())
                Dialog.reject();
        });
        // The outcome carries Accepted, SaveDefault and the chosen Font, and the tests read each
        // of them.
        return Dialog.Exec(QFont("Monospace", 10));
    }

    // findChild searches every descendant by object name. Outside Run, the throw reaches gtest,
    // which reports the test as failed.
    template <typename Widget>
    Widget& Find(const char* objectName) {
        auto* widget = Dialog.findChild<Widget*>(objectName);
        if (!widget)
            throw std::runtime_error(std::string("no widget ") + objectName);
        return *widget;
    }

    void Press(QDialogButtonBox::StandardButton button) {
        Find<QDialogButtonBox>("Buttons").button(button)->click();
    }

    // Answers the next modal dialog of this type once it shows.
    template <typename Modal>
    static void WhenShown(const std::function<void(Modal&)>& answer) {
        // It is queued before the click that opens the modal. That click blocks in the modal's own
        // loop, where this timer fires and finds the modal as the active modal widget. The answer
        // is copied because the lambda outlives this call.
        QTimer::singleShot(0, [answer] {
            auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
            if (!modal) {
                ADD_FAILURE() << "the expected dialog did not open";
                return;
            }
            answer(*modal);
        });
    }

    // Descends one level per path entry and takes the first child whose column 0 matches. For
    // example, {"Hardware", "Manager"} returns the Manager node, and a missing step throws.
    QTreeWidgetItem* KeyItem(const QStringList& path) {
        QTreeWidgetItem* item = Find<QTreeWidget>("KeyTree").invisibleRootItem();
        for (const QString& text : path) {
            QTreeWidgetItem* found = nullptr;
            for (int index = 0; index < item->childCount() && !found; ++index)
                if (item->child(index)->text(0) == text)
                    found = item->child(index);
            if (!found)
                throw std::runtime_error("no key node " + text.toStdString());
            item = found;
        }
        return item;
    }

    // The rows show template descriptions, so the seeded list reads "if block", "loop block".
    QStringList ListTexts() {
        QStringList texts;
        const QListWidget& list = Find<QListWidget>("TemplateList");
        for (int row = 0; row < list.count(); ++row)
            texts << list.item(row)->text();
        return texts;
    }
};

TEST_F(OptionsDialogTest, ThePagesAreThereUnderTheirCaptions) {
    Run([&] {
        EXPECT_EQ(Dialog.windowTitle(), "Options");
        const QTabWidget& pages = Find<QTabWidget>("Pages");
        QStringList captions;
        for (int index = 0; index < pages.count(); ++index)
            captions << pages.tabText(index);
        // Eight pages, compared in tab order.
        EXPECT_EQ(captions, (QStringList{"Editor", "Project", "Templates", "Keys", "Hot Keys",
                                         "Language", "Backups", "Tools"}));
        Find<QTreeWidget>("HotKeysList");
        // The pages without settings say what Corvid does on its own instead.
        for (const char* note : {"LanguagePage", "BackupsPage", "ToolsPage"}) {
            // Takes the first label found anywhere under the page.
            const auto* label = Find<QWidget>(note).findChild<QLabel*>();
            ASSERT_NE(label, nullptr) << note;
            EXPECT_GT(label->text().size(), 100) << note;
        }
        EXPECT_EQ(Find<QPushButton>("FontButton").text(), "This is a sample of the font");
        // Compared with a QFont built the same way as the one Run passes to Exec.
        EXPECT_EQ(Find<QPushButton>("FontButton").font().family(), QFont("Monospace").family());
    });
}

TEST_F(OptionsDialogTest, OkWritesTheEditorAndProjectPagesBack) {
    TTextEditorOptions options = Editor.Options();
    // A nonzero margin here is what lets the second run below show that ticking the box again
    // brings 2 back.
    options.LeftColumnMargin = 2;
    options.TabSize = 4;
    Editor.SetOptions(options);
    Shell.SearchPath = "/usr/src/;";

    const TOptionsOutcome outcome = Run([&] {
        EXPECT_TRUE(Find<QCheckBox>("LeftMargin").isChecked());
        EXPECT_EQ(Find<QSpinBox>("TabSize").value(), 4);
        EXPECT_EQ(Find<QLineEdit>("SearchPath").text(), "/usr/src/;");
        // Each click toggles, so the values expected after OK hold only if LeftMargin starts
        // ticked, DoubleClickLine unticked and AutosaveDesktop ticked.
        Find<QCheckBox>("LeftMargin").click();
        Find<QSpinBox>("TabSize").setValue(8);
        Find<QCheckBox>("DoubleClickLine").click();
        Find<QCheckBox>("AutosaveDesktop").click();
        Find<QLineEdit>("SearchPath").setText("/opt/hc11/;lib/;");
        Press(QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_FALSE(outcome.SaveDefault);
    EXPECT_EQ(Editor.Options().LeftColumnMargin, 0);
    EXPECT_EQ(Editor.Options().TabSize, 8);
    EXPECT_TRUE(Shell.DoubleClickSelectsLine);
    EXPECT_FALSE(Shell.AutosaveDesktop);
    EXPECT_EQ(Shell.SearchPath, "/opt/hc11/;lib/;");

    // Reopening shows the state OK wrote. Unticking gave 0, and ticking again restores the earlier
    // width of 2 rather than some other value.
    Run([&] {
        EXPECT_FALSE(Find<QCheckBox>("LeftMargin").isChecked());
        Find<QCheckBox>("LeftMargin").click();
        Press(QDialogButtonBox::Ok);
    });
    EXPECT_EQ(Editor.Options().LeftColumnMargin, 2);
}

// Cancel keeps the editor settings, but a value typed for a key reaches Store anyway.
TEST_F(OptionsDialogTest, CancelKeepsTheSettingsButNotTheTypedKeyValue) {
    const TOptionsOutcome outcome = Run([&] {
        Find<QSpinBox>("TabSize").setValue(9);
        Find<QTreeWidget>("KeyTree").setCurrentItem(
            KeyItem({"Hardware", "Manager", "Active Simulator", "Index"}));
        QLineEdit& value = Find<QLineEdit>("KeyValue");
        EXPECT_EQ(value.text(), "2");
        EXPECT_TRUE(value.isEnabled());
        value.selectAll();
        // The selection is replaced, so the field now holds "3".
        QTest::keyClicks(&value, "3");
        // Moving to a path node clears and disables the value field.
        Find<QTreeWidget>("KeyTree").setCurrentItem(KeyItem({"Hardware", "Manager"}));
        EXPECT_EQ(value.text(), "");
        EXPECT_FALSE(value.isEnabled()) << "Manager is only a path element";
        Press(QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(outcome.Accepted);
    // The 9 typed on the page is dropped, leaving the default tab size.
    EXPECT_EQ(Editor.Options().TabSize, TTextEditorOptions().TabSize);
    EXPECT_EQ(Store.GetString("Hardware\\Manager\\Active Simulator\\Index", ""), "3");
    // Visiting the Manager node created no key of its own.
    EXPECT_EQ(Store.Keys().size(), 2u);
}

TEST_F(OptionsDialogTest, TemplatesAreEditedInACopyThatOkPutsInPlace) {
    Run([&] {
        QListWidget& list = Find<QListWidget>("TemplateList");
        EXPECT_EQ(ListTexts(), (QStringList{"if block", "loop block"}));
        EXPECT_EQ(list.currentRow(), -1);
        EXPECT_FALSE(Find<QLineEdit>("Description").isEnabled()) << "no template is shown";

        list.setCurrentRow(0);
        EXPECT_EQ(Find<QLineEdit>("ShortcutName").text(), "if");
        QPlainTextEdit& memo = Find<QPlainTextEdit>("TemplateText");
        EXPECT_EQ(memo.toPlainText(), "if line 1\nif line 2");
        Find<QLineEdit>("Description").setText("If Then");
        memo.setPlainText("IF\n\nENDIF");
        list.setCurrentRow(1);
        EXPECT_EQ(ListTexts(), (QStringList{"If Then", "loop block"}));
        // Edits live in a copy, so Templates keeps its old description until OK.
        EXPECT_EQ(Templates[0]->Description, "if block") << "nothing is applied before OK";

        // A new template is appended and selected, with shortcut "New", files "*.*" and list text
        // "New Template".
        Find<QPushButton>("NewTemplate").click();
        EXPECT_EQ(ListTexts(), (QStringList{"If Then", "loop block", "New Template"}));
        EXPECT_EQ(list.currentRow(), 2);
        EXPECT_EQ(Find<QLineEdit>("ShortcutName").text(), "New");
        EXPECT_EQ(Find<QLineEdit>("Files").text(), "*.*");
        Find<QLineEdit>("ShortcutName").setText("wait");
        memo.setPlainText("WAIT BRCLR $2E $80 WAIT");

        list.setCurrentRow(1);
        // Deleting row 1 removes "loop block". Nothing is selected afterwards, so the fields empty
        // and Delete is disabled.
        Find<QPushButton>("DeleteTemplate").click();
        EXPECT_EQ(ListTexts(), (QStringList{"If Then", "New Template"}));
        EXPECT_EQ(list.currentRow(), -1);
        EXPECT_EQ(Find<QLineEdit>("ShortcutName").text(), "");
        EXPECT_FALSE(Find<QPushButton>("DeleteTemplate").isEnabled());
        Press(QDialogButtonBox::Ok);
    });
    ASSERT_EQ(Templates.Count(), 2);
    EXPECT_EQ(Templates[0]->Description, "If Then");
    EXPECT_EQ(Templates[0]->Text, "IF\r\rENDIF");
    // After the deletion, the new template moved up to index 1.
    EXPECT_EQ(Templates[1]->Name, "wait");
    EXPECT_EQ(Templates[1]->Text, "WAIT BRCLR $2E $80 WAIT");
}

TEST_F(OptionsDialogTest, CancelDropsTheTemplateEdits) {
    Run([&] {
        Find<QListWidget>("TemplateList").setCurrentRow(0);
        Find<QPushButton>("DeleteTemplate").click();
        Press(QDialogButtonBox::Cancel);
    });
    ASSERT_EQ(Templates.Count(), 2);
    // No button is pressed here; Run rejects the dialog after the check.
    Run([&] { EXPECT_EQ(ListTexts(), (QStringList{"if block", "loop block"})); });
}

TEST_F(OptionsDialogTest, DeletingEveryTemplateAndOkLeavesNone) {
    Run([&] {
        QListWidget& list = Find<QListWidget>("TemplateList");
        // Always deletes row 0, so the loop ends once the list is empty.
        while (list.count() > 0) {
            list.setCurrentRow(0);
            Find<QPushButton>("DeleteTemplate").click();
        }
        Press(QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(Templates.IsEmpty());
}

// The Default box asks for a single save. After an OK or a Cancel, the next opening shows it
// unticked again.
TEST_F(OptionsDialogTest, TheDefaultBoxAsksForOneSave) {
    const TOptionsOutcome ticked = Run([&] {
        Find<QCheckBox>("Default").click();
        Press(QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(ticked.SaveDefault);
    const TOptionsOutcome again = Run([&] {
        EXPECT_FALSE(Find<QCheckBox>("Default").isChecked()) << "unticked after the save";
        Press(QDialogButtonBox::Ok);
    });
    EXPECT_TRUE(again.Accepted);
    EXPECT_FALSE(again.SaveDefault);
    const TOptionsOutcome cancelled = Run([&] {
        Find<QCheckBox>("Default").click();
        Press(QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(cancelled.Accepted);
    Run([&] {
        EXPECT_FALSE(Find<QCheckBox>("Default").isChecked()) << "unticked after a cancel";
        Press(QDialogButtonBox::Cancel);
    });
}

TEST_F(OptionsDialogTest, ASwatchTakesTheColourChosenInTheColourDialog) {
    Run([&] {
        WhenShown<QColorDialog>([](QColorDialog& colours) {
            // The swatch opens the dialog at its current colour.
            EXPECT_EQ(colours.currentColor(), QColor(0xC0, 0xC0, 0xC0));
            colours.setCurrentColor(QColor(0x12, 0x34, 0x56));
            colours.accept();
        });
        Find<QPushButton>("VisibleEndOfFileColor").click();
        WhenShown<QColorDialog>([](QColorDialog& colours) {
            colours.setCurrentColor(Qt::red);
            // Rejecting the dialog leaves the swatch as it was, even though the current colour was
            // changed first.
            colours.reject();
        });
        Find<QPushButton>("ShowModifiedLinesColor").click();
        Press(QDialogButtonBox::Ok);
    });
    // RGB 0x12, 0x34, 0x56 is stored with red in the low byte and blue in the high byte, giving
    // 0x563412.
    EXPECT_EQ(Editor.Options().VisibleEOFColor, 0x563412u) << "stored blue in the high byte";
    EXPECT_EQ(Editor.Options().ShowModifiedLinesColor, TTextEditorOptions().ShowModifiedLinesColor)
        << "a cancelled colour dialog changes nothing";
}

TEST_F(OptionsDialogTest, TheFontButtonTakesTheFontChosenInTheFontDialog) {
    const TOptionsOutcome outcome = Run([&] {
        WhenShown<QFontDialog>([](QFontDialog& fonts) {
            // The font dialog is opened with its monospaced-only filter set.
            EXPECT_TRUE(fonts.testOption(QFontDialog::MonospacedFonts))
                << "only fonts whose characters line up in columns are offered";
            QFont font = fonts.currentFont();
            font.setPointSize(15);
            fonts.setCurrentFont(font);
            fonts.accept();
        });
        Find<QPushButton>("FontButton").click();
        // The button takes the new font at once, before OK.
        EXPECT_EQ(Find<QPushButton>("FontButton").font().pointSize(), 15);
        Press(QDialogButtonBox::Ok);
    });
    // The font reaches the caller through the outcome rather than the editor.
    EXPECT_EQ(outcome.Font.pointSize(), 15);
}

// The "Hot Keys" page is the reference of every key: each command with a key is listed once,
// with both keys where it has two.
TEST_F(OptionsDialogTest, TheHotKeysPageListsEveryCommandWithItsKeys) {
    // The dialog is never executed in this test; its pages already exist once it is built.
    auto& list = Find<QTreeWidget>("HotKeysList");
    int withKeys = 0;
    // Counts only command rows that have a shortcut. The bool adds 1 or 0.
    for (const TCommandRow& row : CommandTable())
        withKeys += row.Kind == TCommandKind::Command && !row.Shortcut.empty();
    EXPECT_EQ(list.topLevelItemCount(), withKeys);
    // Column 0 holds the category, column 1 the caption, and column 2 the keys joined with ", ".
    const auto rows = list.findItems("Symbol Completion", Qt::MatchExactly, 1);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.front()->text(0), "Editor (in the editor)");
    EXPECT_EQ(rows.front()->text(2), "Alt+Space, Ctrl+Space");
    const auto exit = list.findItems("Exit", Qt::MatchExactly, 1);
    ASSERT_EQ(exit.size(), 1);
    EXPECT_EQ(exit.front()->text(0), "File");
    EXPECT_EQ(exit.front()->text(2), "Alt+X");
}

} // namespace
} // namespace corvid
