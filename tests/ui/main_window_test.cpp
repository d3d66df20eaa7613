// The main window driven as a user would: menu actions, keys and dialogs on the offscreen
// platform, checked by the texts it shows and the files it writes.

#include "main_window_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTabBar>
#include <QToolTip>

#include "target/simulator_host.h"
#include "ui/qt_conversions.h"
#include "workspace/command_table.h"

#include <cstdlib>
#include <regex>

namespace corvid::testing {
namespace {

TEST_F(MainWindowTest, TitleFollowsTheBufferAndItsModifiedState) {
    EXPECT_EQ(Window->windowTitle(), "Corvid [Edit \"Untitled\"]");
    Type("LOOP");
    EXPECT_EQ(Window->windowTitle(), "*Corvid [Edit \"Untitled\"]");
}

TEST_F(MainWindowTest, CommandLineOpensFilesIntoTabsReplacingTheUntitledBuffer) {
    const fs::path first = WriteSource("first.asm", " NOP\r\n");
    const fs::path second = WriteSource("second.asm", " RTS\r\n");
    Window->OpenCommandLine({"-NS", QString::fromStdString(first.string()), "missing.asm",
                             QString::fromStdString(second.string())});
    const QTabBar* tabs = Window->findChild<QTabBar*>("BufferTabs");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "first.asm");
    EXPECT_EQ(tabs->tabText(1), "second.asm");
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(Window->windowTitle(),
              QString::fromStdString("Corvid [Edit \"" + second.string() + "\"]"));
    EXPECT_EQ(Window->StatusText(), QString::fromStdString("Opened \"" + second.string() + "\""));
}

TEST_F(MainWindowTest, SaveWritesTheEditedTextAndClearsTheModifiedMark) {
    const fs::path file = WriteSource("prog.asm", " NOP\n");
    Window->OpenCommandLine({QString::fromStdString(file.string())});
    Window->Editor().Engine().MoveCaret(0, 4);
    Type(" ;done");
    Action("&Save")->trigger();
    EXPECT_EQ(ReadFile(file), " NOP ;done\n");
    EXPECT_EQ(Window->StatusText(), QString::fromStdString("Saved \"" + file.string() + "\""));
    EXPECT_FALSE(Window->windowTitle().startsWith('*'));
}

TEST_F(MainWindowTest, ExitIsCanceledWhenTheCloseQuestionIsCanceled) {
    Type("unsaved");
    AnswerNextQuestion(QMessageBox::Cancel);
    EXPECT_FALSE(Window->close());
    EXPECT_EQ(Window->StatusText(), "Exit Canceled");
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(MainWindowTest, EditCommandsChangeTheTextAndReportTheirStatus) {
    const auto text = [this] { return std::string(Window->Editor().Engine().File().LineText(0)); };
    Type("abc");
    Action("&Select All")->trigger();
    EXPECT_EQ(Window->StatusText(), "Selected All");
    Action("&Copy")->trigger();
    EXPECT_EQ(Window->StatusText(), "Block Copied");
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    Action("&Undo")->trigger();
    EXPECT_EQ(Window->StatusText(), "Text Undone");
    EXPECT_EQ(text(), "ab") << "Undo takes the last key back";
    Action("&Redo")->trigger();
    EXPECT_EQ(Window->StatusText(), "Text Redone");
    EXPECT_EQ(text(), "abc") << "Redo puts it back";
    Action("&Block Mode")->trigger();
    EXPECT_TRUE(Action("&Block Mode")->isChecked());
    EXPECT_FALSE(Action("Strea&m Mode")->isChecked());
}

TEST_F(MainWindowTest, PanesAreRegisteredInOrderWithTheirShortcuts) {
    const char* names[] = {"File Manager", "Comm",      "Debug",   "Messages",
                           "Listing",      "Grep",      "Browser", "Project Files",
                           "Symbol",       "QuickHelp", "Shell",   "Desktop"};
    for (int index = 0; index < 12; ++index) {
        EXPECT_NE(Window->Panes().Pane(names[index]), nullptr) << names[index];
        QAction* item = Action(names[index]);
        if (!item)
            continue;
        const QKeySequence expected =
            index <= 9 ? QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + index))
                       : QKeySequence();
        EXPECT_EQ(item->shortcut(), expected) << names[index];
    }
}

TEST_F(MainWindowTest, EscapeCollapsesAndRestoresTheBottomPanel) {
    QDockWidget* messages = Window->Panes().Pane("Messages");
    ASSERT_TRUE(messages->isVisible());
    Action("&Bottom Panel")->trigger();
    EXPECT_FALSE(messages->isVisible());
    Action("&Bottom Panel")->trigger();
    EXPECT_TRUE(messages->isVisible());
}

// Options > Default writes default.cfg; the next start reads the settings and layout back.
TEST_F(MainWindowTest, OptionsSavedAsDefaultComeBackAtTheNextStart) {
    Window->Panes().Pane("QuickHelp")->setFloating(true);
    SaveAsDefault([](QWidget& dialog) {
        auto* tabSize = dialog.findChild<QSpinBox*>("TabSize");
        auto* searchPath = dialog.findChild<QLineEdit*>("SearchPath");
        ASSERT_TRUE(tabSize && searchPath) << "the Options dialog lacks a control";
        tabSize->setValue(7);
        searchPath->setText("/opt/hc11/include");
    });
    ASSERT_TRUE(fs::exists(ConfigurationFile()));
    EXPECT_EQ(ReadFile(ConfigurationFile()).substr(0, 4), "CRV ");

    Window = std::make_unique<TMainWindow>();
    EXPECT_EQ(Window->Editor().Engine().Options().TabSize, 7);
    EXPECT_EQ(Window->Workspace().Options().SearchPath, "/opt/hc11/include");
    EXPECT_TRUE(Window->Panes().Pane("QuickHelp")->isFloating());
    EXPECT_FALSE(Window->Panes().Pane("Messages")->isFloating());
}

// A user from another editor unticks "Persistent Blocks" and ticks "Overwrite Blocks": typing
// then replaces the selection, Backspace and Del delete it, and the choice is kept with the
// settings saved as the default.
TEST_F(MainWindowTest, BlocksOverwrittenByTypingAreAnOptionKeptWithTheSettings) {
    SaveAsDefault([](QWidget& dialog) {
        auto* persistent = dialog.findChild<QCheckBox*>("PersistentBlocks");
        auto* overwrite = dialog.findChild<QCheckBox*>("OverwriteBlocks");
        ASSERT_TRUE(persistent && overwrite) << "the Options dialog lacks a block option";
        EXPECT_EQ(persistent->text(), "Persistent Blocks");
        EXPECT_EQ(overwrite->text(), "Overwrite Blocks");
        EXPECT_TRUE(persistent->isChecked()) << "blocks persist unless asked otherwise";
        EXPECT_FALSE(overwrite->isChecked());
        persistent->click();
        overwrite->click();
    });
    const auto text = [this] { return std::string(Window->Editor().Engine().File().LineText(0)); };
    const auto select = [this](Qt::Key direction, int count) {
        for (int index = 0; index < count; ++index)
            QTest::keyClick(&Window->Editor(), direction, Qt::ShiftModifier);
    };
    Type("LDAA #1");
    select(Qt::Key_Left, 2);
    Type("$FF");
    EXPECT_EQ(text(), "LDAA $FF");
    QTest::keyClick(&Window->Editor(), Qt::Key_Home);
    select(Qt::Key_Right, 4);
    QTest::keyClick(&Window->Editor(), Qt::Key_Delete);
    EXPECT_EQ(text(), " $FF");
    QTest::keyClick(&Window->Editor(), Qt::Key_End);
    select(Qt::Key_Left, 2);
    QTest::keyClick(&Window->Editor(), Qt::Key_Backspace);
    EXPECT_EQ(text(), " $");
    Type("0");
    EXPECT_EQ(text(), " $0") << "nothing was left selected";

    Window = NewWindow();
    EXPECT_FALSE(Window->Editor().Engine().Options().PersistentBlocks);
    EXPECT_TRUE(Window->Editor().Engine().Options().OverwriteBlocks);
}

// Prints the current buffer as a person would: File > Print, the PDF printer, a file name,
// Print.
void PrintToPdf(QAction& print, const fs::path& pdf) {
    QTimer::singleShot(0, [&pdf] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* printers = dialog->findChild<QComboBox*>("printers");
        auto* name = dialog->findChild<QLineEdit*>("filename");
        if (!printers || !name) {
            ADD_FAILURE() << "the print dialog has no printer list or file name";
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(printers->findText("Print to File (PDF)"));
        name->setText(QString::fromStdString(pdf.string()));
        dialog->accept();
    });
    print.trigger();
}

// The pages of a PDF file: the count of its page tree's root.
int PdfPageCount(const std::string& pdf) {
    static const std::regex root(R"(/Type\s*/Pages\b[^>]*/Count\s+(\d+))");
    std::smatch match;
    return std::regex_search(pdf, match, root) ? std::stoi(match[1].str()) : -1;
}

TEST_F(MainWindowTest, PrintingToAPdfFileWritesTheDocument) {
    Open(WriteSource("printed.asm", " ORG $C000\nSTART LDAA #1\n"));
    const fs::path pdf = Dir / "printed.pdf";
    PrintToPdf(*Action("&Print..."), pdf);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string printed = ReadFile(pdf);
    EXPECT_EQ(printed.substr(0, 5), "%PDF-");
    EXPECT_EQ(PdfPageCount(printed), 1);
}

// A line far wider than the paper is printed in full, row after row, over several pages.
TEST_F(MainWindowTest, ALineWiderThanThePageIsPrintedInFull) {
    Open(WriteSource("wide.asm", "TABLE FCB " + std::string(20000, '1') + "\n"));
    const fs::path pdf = Dir / "wide.pdf";
    PrintToPdf(*Action("&Print..."), pdf);
    EXPECT_GT(PdfPageCount(ReadFile(pdf)), 1);
}

// Whether some pixel of the image's rectangle is within a small distance of the colour (the
// edges of glyphs are blended with the background).
bool Shows(const QImage& image, const QRect& area, const QColor& colour) {
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) <=
                24)
                return true;
        }
    return false;
}

int LineOf(const TTextEditorFile& file, std::string_view start) {
    for (int line = 0; line < file.LineCount(); ++line)
        if (file.LineText(line).substr(0, start.size()) == start)
            return line;
    return -1;
}

// The window with the example open, a selection and the code marks of an assembly, checked
// for what a person would see in it, and kept as a picture for people to look at.
TEST_F(MainWindowTest, TheScreenShowsCommentsSelectionAndCodeMarks) {
    Window->resize(1200, 800);
    Open(CORVID_SOURCE_DIR "/examples/blink/blink.asm");
    TTextEditor& engine = Window->Editor().Engine();
    const TTextEditorFile& file = engine.File();
    const int comment = LineOf(file, "; Runs"); // the caret's line has colours of its own
    const int selected = LineOf(file, "REGS");
    const int code = LineOf(file, "START");
    ASSERT_GT(comment, 0);
    ASSERT_GE(selected, 0);
    ASSERT_GE(code, 0);
    Action("&Assemble")->trigger();
    engine.StartSelection(selected, 0);
    engine.ExtendSelection(selected + 1, 0);
    QApplication::processEvents();

    const QImage editor = Window->Editor().grab().toImage();
    const TTextEditorMultiFileInfo& language = engine.ActiveLanguage();
    const QPalette& palette = Window->Editor().palette();
    const int height = engine.Geometry().LineHeight;
    const auto row = [&](int line, int fromColumn, int toColumn) {
        return QRect(engine.ColumnX(fromColumn), engine.RowY(line),
                     engine.ColumnX(toColumn) - engine.ColumnX(fromColumn), height);
    };
    EXPECT_TRUE(
        Shows(editor, row(comment, 0, 20), ToQColor(language.Colors[ccLineComment].Text, palette)))
        << "the comment in the comment colour";
    EXPECT_TRUE(
        Shows(editor, row(selected, 0, 20), ToQColor(language.Colors[ccSelection].Back, palette)))
        << "the selected line highlighted";
    EXPECT_FALSE(Shows(editor, row(selected + 2, 0, 20),
                       ToQColor(language.Colors[ccSelection].Back, palette)))
        << "a line outside the selection highlighted";
    const QRect gutter(0, engine.RowY(code), engine.Geometry().MarginWidth(), height);
    EXPECT_TRUE(Shows(editor, gutter, ToQColor(SymbolMarkColor, palette)))
        << "a code mark in the margin of a line with code";
    EXPECT_FALSE(Shows(editor,
                       QRect(0, engine.RowY(comment), engine.Geometry().MarginWidth(), height),
                       ToQColor(SymbolMarkColor, palette)))
        << "a code mark beside a comment";

    const QString picture = CORVID_BINARY_DIR "/corvid-main-window.png";
    EXPECT_TRUE(Window->grab().save(picture));
}

// The line about to run shows from afar: a line colour of its own, over a breakpoint's too, and
// an arrow in the margin beside the breakpoint's dot.
TEST_F(MainWindowTest, TheExecutionLineStandsOutAlsoOnABreakpoint) {
    Open(CORVID_SOURCE_DIR "/examples/blink/blink.asm");
    TTextEditor& engine = Window->Editor().Engine();
    const int code = LineOf(engine.File(), "START");
    ASSERT_GE(code, 0);
    Action("&Assemble")->trigger();
    THC11SymbolBookmark* mark = nullptr;
    for (TTextEditorBookmark* bookmark : engine.File().Bookmarks)
        if (auto* symbol = dynamic_cast<THC11SymbolBookmark*>(bookmark);
            symbol && symbol->Line() == code)
            mark = symbol;
    ASSERT_NE(mark, nullptr);
    mark->SetBreakpoint(true);
    mark->SetExecutionPoint(true);
    engine.MoveCaret(code + 1, 0); // the caret's line has colours of its own
    QApplication::processEvents();

    const QImage editor = Window->Editor().grab().toImage();
    const QPalette& palette = Window->Editor().palette();
    const int height = engine.Geometry().LineHeight;
    const int margin = engine.Geometry().MarginWidth();
    const QRect text(margin, engine.RowY(code), Window->Editor().width() / 2, height);
    const QRect gutter(0, engine.RowY(code), margin, height);
    EXPECT_TRUE(Shows(editor, text, ToQColor(ExecutionLineColor, palette)))
        << "the line in the execution colour";
    EXPECT_FALSE(Shows(editor, text, ToQColor(BreakpointColor, palette)))
        << "the breakpoint's red gives way on the line";
    EXPECT_TRUE(Shows(editor, gutter, ToQColor(ExecutionLineColor, palette)))
        << "the arrow in the margin";
    EXPECT_TRUE(Shows(editor, gutter, ToQColor(BreakpointColor, palette)))
        << "the breakpoint's dot in the margin";

    mark->SetExecutionPoint(false);
    QApplication::processEvents();
    const QImage after = Window->Editor().grab().toImage();
    EXPECT_TRUE(Shows(after, text, ToQColor(BreakpointColor, palette)));
    EXPECT_FALSE(Shows(after, gutter, ToQColor(ExecutionLineColor, palette)));
}

// The captions are the program's own: nothing appended by the platform.
TEST_F(MainWindowTest, CaptionsAreExactlyTheirOwn) {
    EXPECT_EQ(Window->windowTitle(), "Corvid [Edit \"Untitled\"]");
    // A display name set by the program would follow its name; the platform appends it.
    QCoreApplication::setApplicationName("probe");
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "probe");
    QCoreApplication::setApplicationName("Corvid");

    Type("x");
    QString caption;
    QTimer::singleShot(0, [&caption] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            box->button(QMessageBox::Cancel)->click();
        }
    });
    Action("&Close")->trigger();
    EXPECT_EQ(caption, "Close");
}

// A click on a message shows its line but leaves the keyboard with the list, so that Down
// goes to the next message; Enter goes to the line and gives the editor the keyboard. The
// text is never touched on the way.
TEST_F(MainWindowTest, MessagesAreBrowsedFromTheKeyboardWithoutEditingTheSource) {
    const std::string source = " ORG $C000\n LDAA LATER\n NOP\n LDAB MISSING\nLATER EQU $10\n";
    const fs::path file = WriteSource("browse.asm", source);
    Open(file);
    Action("&Assemble")->trigger();
    auto* list = Window->findChild<QListWidget*>("MessageListBox");
    ASSERT_EQ(list->count(), 2) << PaneText("MessageListBox").toStdString();
    Window->Panes().ShowPane(Pane("Messages"));
    QApplication::processEvents();

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(Window->Editor().Engine().CaretLine(), 1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(Window->Editor().Engine().CaretLine(), 3) << "the arrowed-to message is shown";
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), &Window->Editor());
    EXPECT_EQ(Window->Editor().Engine().CaretLine(), 3);
    EXPECT_EQ(Window->Editor().Engine().File().Text(), source.substr(0, source.size() - 1) + "\n")
        << "a key meant for the list reached the editor";
    EXPECT_FALSE(Window->Editor().Engine().File().Modified());
}

// The tooltip tells about the word under the mouse, wherever the caret is.
TEST_F(MainWindowTest, TheTooltipIsAboutTheWordUnderTheMouse) {
    Open(WriteSource("tips.asm", "        LDAB    #1\n        STAA    $10\n"));
    TEditorWidget& editor = Window->Editor();
    TTextEditor& engine = editor.Engine();
    engine.MoveCaret(0, 10);
    const auto tipAt = [&](int line, int column) {
        const QPoint point(engine.ColumnX(column) + engine.Geometry().CharWidth / 2,
                           engine.RowY(line) + engine.Geometry().LineHeight / 2);
        QHelpEvent help(QEvent::ToolTip, point, editor.mapToGlobal(point));
        QApplication::sendEvent(&editor, &help);
        return QToolTip::text();
    };
    EXPECT_TRUE(tipAt(1, 9).startsWith("staa: ")) << tipAt(1, 9).toStdString();
    EXPECT_TRUE(tipAt(0, 8).startsWith("ldab: ")) << tipAt(0, 8).toStdString();
    EXPECT_EQ(editor.ToolTipAt(1, 2), "") << "over blanks";
    EXPECT_EQ(editor.ToolTipAt(1, 40), "") << "beyond the text";
    EXPECT_EQ(editor.ToolTipAt(7, 0), "") << "below the text";
}

// The hint tells what the word is, and only that: an instruction or directive of the file's
// language (the whole word), a label of the last assembly (with what the memory holds there
// while the program is loaded in the simulator). A word that merely begins like an
// instruction, a word in a comment and a word in a text file give nothing.
TEST_F(MainWindowTest, TheHintTellsOnlyWhatTheWordIs) {
    Window->Workspace().LoadPlugins({CORVID_HC11SIM_PLUGIN});
    Open(WriteSource("hint.asm", "PORTB   EQU     $1004\n"
                                 "INPUT   EQU     $40     ; read ldaa here\n"
                                 "        ORG     $C000\n"
                                 "START   LDAA    #$5A\n"
                                 "        STAA    INPUT\n"
                                 "        BRA     START\n"));
    TEditorWidget& editor = Window->Editor();
    const auto hint = [&](int line, int column) {
        return editor.ToolTipAt(line, column).toStdString();
    };
    struct THint {
        int Line;
        int Column;
        std::string Text;
    };
    const THint unassembled[] = {
        {1, 2, ""},  // INPUT, no inca
        {3, 2, ""},  // START, no staa
        {1, 32, ""}, // ldaa in a comment
        {3, 9, "ldaa: Load"}, {2, 10, "org: ORG e"}, {0, 8, "equ: name EQU e"},
    };
    for (const THint& test : unassembled) {
        const std::string shown = hint(test.Line, test.Column);
        EXPECT_EQ(shown.substr(0, test.Text.size()), test.Text)
            << test.Line << ":" << test.Column << " shows " << shown;
        EXPECT_EQ(shown.empty(), test.Text.empty()) << test.Line << ":" << test.Column;
    }

    Action("&Assemble")->trigger();
    const THint assembled[] = {
        {3, 2, "START = $C000 (defined on line 4)"},
        {5, 17, "START = $C000 (defined on line 4)"},
        {0, 0, "PORTB = $1004 (defined on line 1)"},
        {4, 18, "INPUT = $0040 (defined on line 2)"},
        {1, 32, ""},
    };
    for (const THint& test : assembled)
        EXPECT_EQ(hint(test.Line, test.Column), test.Text) << test.Line << ":" << test.Column;

    // Loaded in the simulator and run over LDAA and STAA: the memory at INPUT holds $5A.
    TSimulatorHost& target = Window->Workspace().Target();
    ASSERT_EQ(target.Simulators().size(), 1u);
    Action(QString::fromStdString(target.Simulators()[0].Caption))->trigger();
    AnswerNextQuestion(QMessageBox::Yes);
    Action("&Load")->trigger();
    Action("&Step")->trigger();
    Action("&Step")->trigger();
    EXPECT_EQ(hint(4, 18), "INPUT = $0040 (defined on line 2); memory at $0040: $5A");

    // The labels belong to the file assembled; a text file has neither labels nor instructions.
    Open(WriteSource("notes.txt", "LDAA START\n"));
    EXPECT_EQ(hint(0, 1), "");
    EXPECT_EQ(hint(0, 6), "");
    // A buffer without a name is what F7 assembles: 68HC11 source.
    Action("&New")->trigger();
    Type(" staa INPUT");
    EXPECT_EQ(hint(0, 2).substr(0, 11), "staa: Store");
    EXPECT_EQ(hint(0, 7), "");
}

// Text composed by an input method (a dead key, compose, IBus or Fcitx) is typed like keys.
TEST_F(MainWindowTest, TextFromAnInputMethodIsTyped) {
    Window->Editor().setFocus();
    QInputMethodEvent composing("e", {});
    QApplication::sendEvent(&Window->Editor(), &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("caf\u00e9"));
    QApplication::sendEvent(&Window->Editor(), &committed);
    EXPECT_EQ(Window->Editor().Engine().File().LineText(0), "caf\xE9");
    EXPECT_TRUE(Window->Editor().Engine().File().Modified());
    Action("&Undo")->trigger();
    EXPECT_EQ(Window->Editor().Engine().File().LineText(0), "") << "one step, like one key";
}

// The editor and the panes that show code share one good fixed-pitch font.
TEST_F(MainWindowTest, CodeIsShownInOneFixedPitchFont) {
    const QFont font = Window->Editor().EditorFont();
    const QFontInfo editor(font);
    const QFontMetricsF metrics(font);
    EXPECT_EQ(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'))
        << editor.family().toStdString();
    EXPECT_FALSE(editor.family().contains("Courier") || editor.family().contains("Nimbus"))
        << editor.family().toStdString();
    const char* panes[] = {"MessageListBox", "MakeOutputListBox", "HelpTextListBox"};
    for (const char* pane : panes) {
        auto* widget = Window->findChild<QWidget*>(pane);
        ASSERT_NE(widget, nullptr) << pane;
        EXPECT_EQ(QFontInfo(widget->font()).family(), editor.family()) << pane;
    }

    // A font chosen in the Options dialog reaches the panes too.
    QTimer::singleShot(0, [] {
        QWidget* options = QApplication::activeModalWidget();
        ASSERT_NE(options, nullptr);
        QTimer::singleShot(0, [] {
            auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(fonts, nullptr);
            QFont chosen = fonts->currentFont();
            chosen.setPointSize(15);
            fonts->setCurrentFont(chosen);
            fonts->accept();
        });
        options->findChild<QPushButton*>("FontButton")->click();
        options->findChild<QDialogButtonBox*>("Buttons")->button(QDialogButtonBox::Ok)->click();
    });
    Action("O&ptions...")->trigger();
    EXPECT_EQ(Window->Editor().EditorFont().pointSize(), 15);
    for (const char* pane : panes)
        EXPECT_EQ(Window->findChild<QWidget*>(pane)->font().pointSize(), 15) << pane;
}

// The password of an enciphered file is asked in a window wide enough for its caption, which
// names the file, with the field labelled.
TEST_F(MainWindowTest, ThePasswordDialogShowsItsWholeCaptionAndALabel) {
    const fs::path file = Dir / "a-rather-long-name-for-a-secret-program-file.asm";
    TTextEditorFile secret;
    secret.Password = "key";
    secret.Lines.AddLine(" NOP");
    secret.SaveToFile(file.string());
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        const QString caption = dialog->windowTitle();
        EXPECT_EQ(caption, QString::fromStdString("Password for \"" + file.string() + "\""));
        EXPECT_GE(dialog->width(), dialog->fontMetrics().horizontalAdvance(caption));
        auto* edit = dialog->findChild<QLineEdit*>("Password");
        ASSERT_NE(edit, nullptr);
        bool labelled = false;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            labelled = labelled || label->buddy() == edit;
        EXPECT_TRUE(labelled);
        edit->setText("key");
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        checked = true;
    });
    Open(file);
    EXPECT_TRUE(checked);
    EXPECT_EQ(Window->Editor().Engine().File().LineText(0), " NOP");
}

using AssembleFromTheIdeTest = MainWindowTest;

TEST_F(AssembleFromTheIdeTest, AnErrorIsListedSelectedAndShownInTheEditor) {
    const fs::path file = WriteSource("prog.asm", " ORG $C000\n NOP\n    LDAB MISSING\n");
    Window->OpenCommandLine({QString::fromStdString(file.string())});
    Action("&Assemble")->trigger();
    EXPECT_EQ(PaneText("MessageListBox"), "(3,10)Error:Undeclared identifier");
    EXPECT_EQ(Window->findChild<QListWidget*>("MessageListBox")->currentRow(), 0);
    EXPECT_EQ(Window->Editor().Engine().CaretLine(), 2);
    EXPECT_EQ(Window->Editor().Engine().CaretColumn(), 9);
    EXPECT_EQ(Window->StatusText(), "(3,10)Error:Undeclared identifier");
    EXPECT_FALSE(fs::exists(Dir / "prog.s19")) << "a failed assembly writes no object file";
}

// F7 assembles what the editor shows, and first writes it to the file, so that what is on disk
// and the S19 beside it agree.
TEST_F(AssembleFromTheIdeTest, F7SavesTheEditedTextBeforeAssembling) {
    const fs::path file = WriteSource("edited.asm", " ORG $C000\n NOP\n");
    Open(file);
    Window->Editor().Engine().MoveCaret(1, 4);
    Type(" ;checked");
    Action("&Assemble")->trigger();
    EXPECT_EQ(ReadFile(file), " ORG $C000\n NOP ;checked\n");
    EXPECT_FALSE(Window->Editor().Engine().File().Modified());
    EXPECT_EQ(ReadFile(Dir / "edited.s19"), "S104C00001"
                                            "3A\r\nS9030000FC");
}

TEST_F(AssembleFromTheIdeTest, ACleanFileShowsTheMergedListing) {
    const fs::path file = WriteSource("clean.asm", " ORG $C000\nSTART LDAA #1\n");
    Window->OpenCommandLine({QString::fromStdString(file.string())});
    Action("&Assemble")->trigger();
    EXPECT_EQ(PaneText("MessageListBox"), "");
    const QString listing = PaneText("MakeOutputListBox");
    EXPECT_TRUE(listing.startsWith(QString::fromStdString("Make Output for \"" + file.string())))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains("Addr:C000 Op: 86 01            START LDAA #1"))
        << listing.toStdString();
    EXPECT_TRUE(listing.endsWith("START                          Addr:C000"))
        << listing.toStdString();
}

TEST_F(AssembleFromTheIdeTest, QuickHelpFollowsTheCaret) {
    const fs::path file = WriteSource("help.asm", "        LDAB    #1\n        ZZZ\n");
    Window->OpenCommandLine({QString::fromStdString(file.string())});
    Window->Editor().Engine().MoveCaret(0, 10);
    EXPECT_TRUE(Window->QuickHelpText().startsWith("ldab: "))
        << Window->QuickHelpText().toStdString();
    Window->Editor().Engine().MoveCaret(1, 9);
    EXPECT_EQ(Window->QuickHelpText(), "");
}

TEST_F(AssembleFromTheIdeTest, TheBuildScriptsOutputBecomesMessages) {
    const fs::path file = WriteSource("built.asm", " NOP\n NOP\n");
    Window->OpenCommandLine({QString::fromStdString(file.string())});
    const fs::path config = fs::path(getenv("XDG_CONFIG_HOME")) / "corvid";
    fs::create_directories(config);
    std::ofstream(config / "compile.sh")
        << "printf '0001 F800  01\\n2: odd\\n' > \"$(dirname \"$0\")/compile.out\"\n";
    for (QMenu* menu : Window->findChildren<QMenu*>())
        if (menu->title() == "Obsolete")
            menu->actions().front()->trigger();
    for (int wait = 0; wait < 200 && Window->StatusText().startsWith("Compiling"); ++wait)
        QTest::qWait(20);
    EXPECT_TRUE(Window->StatusText().startsWith("Compile Failed In ("))
        << Window->StatusText().toStdString();
    EXPECT_EQ(PaneText("MessageListBox"), "built.asm(2)  odd");
    fs::remove(config / "compile.sh");
}

// The menus are made from the command table: every row is an action with its caption and key,
// the editor's keys work only in the editor, and every command has something to run.
TEST_F(MainWindowTest, EveryCommandOfTheTableIsAnActionThatRuns) {
    EXPECT_TRUE(Window->Workspace().Commands().Unbound().empty());
    for (const TCommandRow& row : CommandTable()) {
        if (row.Kind != TCommandKind::Command)
            continue;
        const QString id = QString::fromUtf8(row.Id.data(), static_cast<qsizetype>(row.Id.size()));
        SCOPED_TRACE(id.toStdString());
        auto* action = Window->findChild<QAction*>(id);
        if (!action) {
            // Context menus belong to their widgets, which the window may not parent directly.
            for (QAction* candidate : Window->Editor().actions())
                if (candidate->objectName() == id)
                    action = candidate;
            for (QMenu* menu : Window->findChildren<QMenu*>())
                for (QAction* candidate : menu->actions())
                    if (candidate->objectName() == id)
                        action = candidate;
        }
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), row.Caption);
        EXPECT_EQ(action->shortcut(),
                  QKeySequence(QString::fromUtf8(row.Shortcut.data(),
                                                 static_cast<qsizetype>(row.Shortcut.size())),
                               QKeySequence::PortableText));
        EXPECT_EQ(action->isCheckable(), row.Check != TCheckKind::None);
        if (row.Scope == TCommandScope::Editor) {
            EXPECT_EQ(action->shortcutContext(), Qt::WidgetShortcut);
            EXPECT_TRUE(Window->Editor().actions().contains(action));
        }
    }
}

// A check mark shows what the model holds when the menu opens, also when the model changed
// without the menu.
TEST_F(MainWindowTest, CheckMarksFollowTheModel) {
    QAction* autoAssemble = Action("Auto Assemble");
    ASSERT_NE(autoAssemble, nullptr);
    autoAssemble->trigger();
    EXPECT_TRUE(Window->Workspace().Assembler().AutoAssemble);
    EXPECT_TRUE(autoAssemble->isChecked());
    Window->Workspace().Assembler().AutoAssemble = false;
    auto* options = qobject_cast<QMenu*>(autoAssemble->parent());
    ASSERT_NE(options, nullptr);
    emit options->aboutToShow();
    EXPECT_FALSE(autoAssemble->isChecked());
    emit options->aboutToHide();
}

// Opening the Edit menu with the mouse leaves the keyboard with the editor: its items stay
// usable, and one chosen works on the text. With the keyboard elsewhere they are greyed.
TEST_F(MainWindowTest, EditMenuItemsAreUsableFromTheMenuWhileTheEditorHasTheKeyboard) {
    Type("abc");
    QAction* undo = Action("&Undo");
    auto* edit = qobject_cast<QMenu*>(undo->parent());
    ASSERT_NE(edit, nullptr);
    edit->popup(Window->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    EXPECT_TRUE(undo->isEnabled()) << "the editor still has the keyboard under its menu";
    undo->trigger();
    edit->close();
    QApplication::processEvents();
    EXPECT_EQ(Window->Editor().Engine().File().LineText(0), "ab") << "the last key is undone";
    EXPECT_TRUE(undo->isEnabled()) << "a closed menu leaves every key to the router";

    auto* list = Window->findChild<QListWidget*>("MessageListBox");
    Window->Panes().ShowPane(Pane("Messages"));
    list->setFocus();
    QApplication::processEvents();
    edit->popup(Window->mapToGlobal(QPoint(10, 10)));
    QApplication::processEvents();
    EXPECT_FALSE(undo->isEnabled()) << "the editor does not have the keyboard";
    edit->close();
}

// The plug-ins' simulators and devices appear under Run > HC11 > Target and Hardware, after
// the fixed items; choosing them works the plug-in host, and the marks show its state.
TEST_F(MainWindowTest, TargetAndHardwareMenusOfferThePlugins) {
    Window->Workspace().LoadPlugins({CORVID_PORT_LEDS_PLUGIN, CORVID_HC11SIM_PLUGIN});
    TSimulatorHost& target = Window->Workspace().Target();
    ASSERT_EQ(target.Simulators().size(), 1u);
    ASSERT_EQ(target.Devices().size(), 1u);

    QAction* board = Action("HC11 Board");
    auto* targetMenu = qobject_cast<QMenu*>(board->parent());
    ASSERT_NE(targetMenu, nullptr);
    QStringList captions;
    for (QAction* item : targetMenu->actions())
        if (item->isVisible())
            captions << item->text();
    EXPECT_EQ(captions,
              QStringList({"HC11 Board", QString::fromStdString(target.Simulators()[0].Caption)}));
    QAction* simulator = Action(QString::fromStdString(target.Simulators()[0].Caption));
    QAction* device = Action(QString::fromStdString(target.Devices()[0].Caption));
    auto* hardwareMenu = qobject_cast<QMenu*>(device->parent());
    ASSERT_NE(hardwareMenu, nullptr);
    EXPECT_EQ(hardwareMenu->actions().first()->text(), "Show All Hardware");

    device->trigger();
    EXPECT_FALSE(device->isChecked()) << "no simulator chosen: the device stays detached";
    simulator->trigger();
    EXPECT_FALSE(target.BoardIsTarget());
    EXPECT_TRUE(simulator->isChecked());
    device->trigger();
    EXPECT_TRUE(target.Devices()[0].Checked);
    EXPECT_TRUE(device->isChecked());
    board->trigger();
    EXPECT_TRUE(target.BoardIsTarget());
    emit targetMenu->aboutToShow();
    EXPECT_TRUE(board->isChecked());
    emit targetMenu->aboutToHide();
    device->trigger();
    EXPECT_FALSE(target.Devices()[0].Checked);
}

} // namespace
} // namespace corvid::testing
