/*
 * Tests how the workspace gathers labels from a project's files and uses them. Project commands
 * scan each file's text, from its open buffer when there is one and from disk otherwise, and store
 * the labels found on the file in the project tree. The editor then colours those names in other
 * assembly files, Find matches them by prefix, the Browser pane lists the current buffer's labels
 * and follows the caret, and the Symbol pane shows a found label in a read-only viewer. Every test
 * runs on the fixture's Model, its Editor and the scripted Host, which records statuses, errors
 * and answers.
 */
#include "workspace/project_symbols.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "editor/text_editor_view.h"
#include "workspace/project_tree.h"
#include "workspace/symbol_browser.h"
#include "workspace/symbol_lookup.h"
#include "workspace/workspace.h"
#include "workspace_fixture.h"

namespace corvid::testing {
namespace {

// Labels start in column 1; a mnemonic there is no label, and neither is a name further in or
// inside a comment.
constexpr const char* MainSource = "* the main loop\n"
                                   "Start   ldaa  #$10\n"
                                   "Loop\tdeca\n"
                                   "        bne   Loop\n"
                                   "nop\n"
                                   " Indented nop\n"
                                   "; Hidden in a comment\n"
                                   "Value   rmb   1\n";

// One stored symbol reduced to what the tests compare; the defaulted equality and the stream
// operator let EXPECT_EQ compare whole lists and print them as Name@Line:Column.
struct TSymbolAt {
    std::string Name;
    int Line;
    int Column;
    friend bool operator==(const TSymbolAt&, const TSymbolAt&) = default;
    friend std::ostream& operator<<(std::ostream& out, const TSymbolAt& symbol) {
        return out << symbol.Name << "@" << symbol.Line << ":" << symbol.Column;
    }
};

class ProjectSymbolsTest : public WorkspaceFixture {
protected:
    TProjectSymbols& Symbols() { return Model->Symbols(); }
    TProjectTree& Tree() { return Model->CurrentProject().Tree; }
    TBufferList& Buffers() { return Model->Buffers(); }

    // Writes the file into the fixture's directory, adds it to the project tree and returns its
    // full path, the name the other helpers look it up by.
    std::string AddToProject(const std::string& name, const std::string& text) {
        const std::string path = Write(name, text);
        Tree().AddFile(path, nullptr);
        return path;
    }
    // Lists a project file's stored symbols in stored order, checking on the way that each has
    // kind 3 and points back to its file; a file not in the tree gives an empty list.
    std::vector<TSymbolAt> StoredSymbols(const std::string& fileName) {
        std::vector<TSymbolAt> found;
        if (const TProjectFile* file = Tree().FindFile(fileName))
            for (const TProjectSymbol* symbol : file->Symbols) {
                EXPECT_EQ(symbol->Kind, 3);
                EXPECT_EQ(symbol->File, file);
                found.push_back({symbol->Name, symbol->Line, symbol->Column});
            }
        return found;
    }
    // Keeps the entries' order, so each comparison also checks the order in which symbols are
    // listed.
    static std::vector<std::string> Names(const std::vector<TSymbolEntry>& entries) {
        std::vector<std::string> names;
        for (const TSymbolEntry& entry : entries)
            names.push_back(entry.Name);
        return names;
    }
    // The colours the editor paints at a column of a line of the current buffer (not the
    // caret's line, which has colours of its own).
    TColourPair PaintedAt(int line, int column) {
        // The editor is given a font and a window size before it colours a line; line and column
        // both count from 0.
        Editor.SetFontMetrics(16, 8);
        Editor.SetClientSize(800, 600);
        EXPECT_NE(Editor.CaretLine(), line);
        TColourRow row;
        Editor.ColorLine(line, row);
        return {row.Cell(column).Text, row.Cell(column).Back};
    }
};

// A file that is not open is read from disk, and nothing opens for it.
TEST_F(ProjectSymbolsTest, AllFilesGathersTheLabelsInColumnOneFromDisk) {
    const std::string main = AddToProject("main.asm", MainSource);
    const std::string notes = AddToProject("notes.txt", "Label\n");

    EXPECT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));

    EXPECT_EQ(StoredSymbols(main),
              (std::vector<TSymbolAt>{{"Start", 2, 1}, {"Loop", 3, 1}, {"Value", 8, 1}}));
    EXPECT_TRUE(Tree().FindFile(main)->SymbolsScanned);
    // A language without a scanner gives no symbols, but the file counts as scanned.
    EXPECT_TRUE(StoredSymbols(notes).empty());
    EXPECT_TRUE(Tree().FindFile(notes)->SymbolsScanned);
    // Both files were read without opening a buffer for either, so the count stays at one.
    EXPECT_EQ(Buffers().Count(), 1);
    EXPECT_NE(
        std::find(Host.Statuses.begin(), Host.Statuses.end(), "Updating Symbols: \"" + main + "\""),
        Host.Statuses.end());
}

// The open buffer's text counts, unsaved changes included; the file on disk is not read.
TEST_F(ProjectSymbolsTest, ThisFileGathersFromTheOpenBuffer) {
    const std::string main = AddToProject("main.asm", MainSource);
    Model->OpenCommandLine({main});
    Editor.MoveCaret(0, 0);
    // Typing a label and a carriage return at the very start inserts a new first line, so every
    // label below moves down one: Start 3, Loop 4, Value 9.
    Editor.TypeText("Fresh   nop\r");
    ASSERT_TRUE(Buffers().CurrentBuffer().Modified());

    EXPECT_TRUE(Model->Commands().Run("Project.UpdateThisFile"));

    EXPECT_EQ(Host.LastStatus(), "Updating Symbols: \"" + main + "\"");
    EXPECT_EQ(StoredSymbols(main),
              (std::vector<TSymbolAt>{
                  {"Fresh", 1, 1}, {"Start", 3, 1}, {"Loop", 4, 1}, {"Value", 9, 1}}));
    // The disk copy still holds MainSource, so the new label can only have come from the buffer.
    EXPECT_EQ(Read(main), MainSource);
}

TEST_F(ProjectSymbolsTest, ThisFileOutsideTheProjectIsRefused) {
    const std::string main = AddToProject("main.asm", MainSource);
    const std::string other = Write("other.asm", "Other nop\n");
    // other.asm is on disk and open, but never added to the tree.
    Model->OpenCommandLine({other});

    // The command counts as run even though it refuses; the refusal shows only in the status, and
    // neither file is scanned or added.
    EXPECT_TRUE(Model->Commands().Run("Project.UpdateThisFile"));

    EXPECT_EQ(Host.LastStatus(), "File Not Included In Project");
    EXPECT_FALSE(Tree().FindFile(main)->SymbolsScanned);
    EXPECT_EQ(Tree().FindFile(other), nullptr);
}

// One unreadable file neither stops the others nor loses the symbols it had.
TEST_F(ProjectSymbolsTest, AnUnreadableFileKeepsItsSymbolsAndIsNamed) {
    const std::string gone = AddToProject("gone.asm", "Old nop\n");
    const std::string main = AddToProject("main.asm", MainSource);
    // The first run stores Old for gone.asm; that file is then deleted and main.asm rewritten, so
    // the second run's result can be told apart.
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));
    fs::remove(gone);
    Write("main.asm", "Again nop\n");

    // The run reports failure yet goes on past the missing file: main.asm's symbols are replaced
    // by Again, not merged, while gone.asm keeps Old.
    EXPECT_FALSE(Model->Commands().Run("Project.UpdateAllFiles"));

    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_NE(Host.Errors[0].find("\"" + gone + "\""), std::string::npos) << Host.Errors[0];
    Host.Errors.clear();
    EXPECT_EQ(StoredSymbols(gone), (std::vector<TSymbolAt>{{"Old", 1, 1}}));
    EXPECT_EQ(StoredSymbols(main), (std::vector<TSymbolAt>{{"Again", 1, 1}}));
}

// Saving a project file gathers it; the save's report stays the last word.
TEST_F(ProjectSymbolsTest, SavingAProjectFileGathersItsSymbols) {
    const std::string main = AddToProject("main.asm", MainSource);
    Model->OpenCommandLine({main});
    Editor.MoveCaret(0, 0);
    // The typed label is only in the buffer until File.Save writes it, and the save is what starts
    // the gathering.
    Editor.TypeText("Saved   nop\r");

    EXPECT_TRUE(Model->Commands().Run("File.Save"));

    // The gathering's own Updating Symbols status must come before the save's message, not after
    // it.
    EXPECT_EQ(Host.LastStatus(), "Saved \"" + main + "\"");
    EXPECT_EQ(StoredSymbols(main).front(), (TSymbolAt{"Saved", 1, 1}));
}

TEST_F(ProjectSymbolsTest, ColoursFollowTheKind) {
    const struct {
        uint8_t Kind;
        TColor Text;
    } cases[] = {{0, 0x86CE7D}, {1, 0xFFFF00}, {6, 0xFFFF00}, {3, 0xFFA64D},
                 {7, 0xFFA64D}, {2, 0x0000FF}, {4, 0x0000FF}, {255, 0x0000FF}};
    // The text colour depends on the kind alone and the background is NavyColor for each: kinds 1
    // and 6 share one colour, 3 and 7 another, and 2, 4 and the unlisted 255 a third.
    for (const auto& test : cases)
        EXPECT_EQ(TProjectSymbols::ColoursOf(test.Kind), (TColourPair{test.Text, NavyColor}))
            << "kind " << int(test.Kind);
}

// The labels of one file are painted in another, in their colours on navy.
TEST_F(ProjectSymbolsTest, GatheredLabelsAreColouredInEveryAssemblyFile) {
    AddToProject("main.asm", MainSource);
    const std::string user = Write("user.asm", "* uses\n        jsr   Loop\n");
    Model->OpenCommandLine({user});
    // Taken before gathering, to show that the change comes from the gathered label and that the
    // mnemonic's colour stays as it was.
    const TColourPair before = PaintedAt(1, 14);
    const TColourPair mnemonic = PaintedAt(1, 8);

    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));

    EXPECT_NE(before, (TColourPair{0xFFA64D, NavyColor}));
    // After gathering, Loop is painted in the colour of kind 3, the kind StoredSymbols expects of
    // every gathered label.
    EXPECT_EQ(PaintedAt(1, 14), (TColourPair{0xFFA64D, NavyColor}));
    EXPECT_EQ(PaintedAt(1, 8), mnemonic) << "a mnemonic keeps its colour";
}

// The stored symbols colour the editor as soon as the project is open again.
TEST_F(ProjectSymbolsTest, AnOpenedProjectColoursItsStoredSymbols) {
    AddToProject("main.asm", MainSource);
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));
    // Saving the project writes its stored symbols with it; Save As takes the name queued in
    // Host.ProjectNames.
    const std::string project = (Dir / "demo.crv").string();
    Host.ProjectNames.push_back(project);
    ASSERT_TRUE(Model->Commands().Run("Project.SaveProjectAs"));
    // The old workspace is destroyed before a new one is built on the same Editor and Host, and
    // the new one gathers nothing, so Value's colour can only come from the opened project file.
    Model.reset();
    Model = std::make_unique<TWorkspace>(Editor, Host);
    const std::string user = Write("user.asm", "* uses\n        jsr   Value\n");

    Model->OpenProject(project);
    Model->OpenCommandLine({user});

    EXPECT_EQ(PaintedAt(1, 14), (TColourPair{0xFFA64D, NavyColor}));
}

TEST_F(ProjectSymbolsTest, FindMatchesTheStartOfNamesIgnoringCase) {
    AddToProject("a.asm", "LoopA nop\nStart nop\nloop_b nop\n");
    AddToProject("b.asm", "LOOPC nop\nFinish nop\n");
    // a.asm is scanned before b.asm, so results come in file order and then line order.
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));

    const struct {
        const char* Prefix;
        std::vector<std::string> Names;
    } cases[] = {
        {"loop", {"LoopA", "loop_b", "LOOPC"}},
        {"LOOP_", {"loop_b"}},
        {"", {"LoopA", "Start", "loop_b", "LOOPC", "Finish"}},
        {"LoopAB", {}},
        {"x", {}},
    };
    // The match is a case-insensitive prefix: LOOP_ matches only loop_b, the empty prefix matches
    // every symbol, and LoopAB, longer than LoopA, matches nothing.
    for (const auto& test : cases)
        EXPECT_EQ(Names(Symbols().Find(test.Prefix)), test.Names) << "prefix " << test.Prefix;
}

// ---- the "Browser" pane ------------------------------------------------------------------

class SymbolBrowserTest : public ProjectSymbolsTest {
protected:
    TSymbolBrowser& Browser() { return Model->Browser(); }
};

TEST_F(SymbolBrowserTest, ListsTheCurrentFilesSymbolsAndFollowsTheBuffer) {
    const std::string main = AddToProject("main.asm", MainSource);
    const std::string other = AddToProject("other.asm", "Other nop\n");
    // The file opened last, other.asm, becomes the current buffer, so its one label is listed
    // first.
    Model->OpenCommandLine({main, other});
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));

    EXPECT_EQ(Names(Browser().Items()), (std::vector<std::string>{"Other"}));
    // Making main.asm's buffer current changes the list with no further call to the browser.
    Buffers().Select(Buffers().IndexOf(*Buffers().FindBuffer(main)));
    EXPECT_EQ(Names(Browser().Items()), (std::vector<std::string>{"Start", "Loop", "Value"}));
    // File.New makes an empty untitled buffer current, and it has no labels.
    Model->Commands().Run("File.New");
    EXPECT_TRUE(Browser().Items().empty());
}

// Any buffer's labels are listed, in a project or not, named or not (a buffer without a name is
// assembly source); a change of the text shows once the window reports that typing paused.
TEST_F(SymbolBrowserTest, ListsTheLabelsOfAnyBufferAfterAChange) {
    // loose.asm belongs to no project and nothing is gathered, yet its label is listed as soon as
    // it opens.
    Model->OpenCommandLine({Write("loose.asm", "First nop\n")});
    EXPECT_EQ(Names(Browser().Items()), (std::vector<std::string>{"First"}));
    Editor.MoveCaret(1, 0);
    Editor.TypeText("Second nop\r");
    // Typed text reaches the list only after TextChanged, the call the window makes when typing
    // pauses.
    Browser().TextChanged();
    EXPECT_EQ(Names(Browser().Items()), (std::vector<std::string>{"First", "Second"}));

    Model->Commands().Run("File.New");
    // The untitled buffer is scanned as assembly source, so the label in column 1 counts and the
    // comment line does not.
    Editor.TypeText("Third nop\r; Hidden\r");
    Browser().TextChanged();
    EXPECT_EQ(Names(Browser().Items()), (std::vector<std::string>{"Third"}));
}

// Symbol lines count from 1, caret lines from 0: a caret on a symbol's own line selects it.
TEST_F(SymbolBrowserTest, TheSelectionIsTheLastSymbolNotBelowTheCaret) {
    const std::string main = AddToProject("main.asm", MainSource); // lines 2, 3, 8
    Model->OpenCommandLine({main});
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateThisFile"));

    const struct {
        int CaretLine;
        int Item;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {6, 1}, {7, 2}, {8, 2}, {500, 2}};
    for (const auto& test : cases) {
        EXPECT_EQ(Browser().ItemAt(test.CaretLine), test.Item) << "caret line " << test.CaretLine;
        Editor.MoveCaret(test.CaretLine, 0);
        EXPECT_EQ(Browser().CaretItem(), test.Item) << "caret line " << test.CaretLine;
    }
}

TEST_F(SymbolBrowserTest, ActivatingAnItemTakesTheCaretToItsLine) {
    const std::string main = AddToProject("main.asm", MainSource);
    Model->OpenCommandLine({main});
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateThisFile"));
    Editor.MoveCaret(0, 3);
    const int focuses = Host.Focuses;

    Browser().Activate(2);

    EXPECT_EQ(Editor.CaretLine(), 7);
    EXPECT_EQ(Editor.CaretColumn(), 0);
    EXPECT_EQ(Host.Focuses, focuses + 1);
    // dynamic_cast gives null when the first helper is of another type, and the ASSERT stops the
    // test before mark is used.
    const auto* mark = dynamic_cast<const TTextEditorHighlightWordHelper*>(Editor.Helpers[0]);
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->Active());
    EXPECT_EQ(mark->Line, 7);
}

// ---- the "Symbol" pane -------------------------------------------------------------------

// The symbol editor's clipboard.
class TClipboardView : public TTextEditorView {
public:
    // Keeps clipboard text in memory, so a test can read what Copy put there; an empty string
    // means nothing was copied.
    std::string Text;
    std::string ClipboardText() override { return Text; }
    void SetClipboardText(const std::string& text) override { Text = text; }
};

class SymbolLookupTest : public ProjectSymbolsTest {
protected:
    TTextEditor Viewer;
    TClipboardView Clipboard;
    std::unique_ptr<TSymbolLookup> Lookup;

    void SetUp() override {
        ProjectSymbolsTest::SetUp();
        // Viewer gets its clipboard view before the lookup is built on it.
        Viewer.SetView(&Clipboard);
        Lookup = std::make_unique<TSymbolLookup>(Model->Symbols(), Model->Buffers(),
                                                 Model->Languages(), Host, Viewer);
    }
    void TearDown() override {
        // The lookup was built from parts of Model and from Viewer, so it is released before the
        // base fixture's TearDown runs.
        Lookup.reset();
        ProjectSymbolsTest::TearDown();
    }
};

TEST_F(SymbolLookupTest, AQueryShowsTheFirstSymbolFoundInTheReadOnlyViewer) {
    const std::string main = AddToProject("main.asm", MainSource);
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));

    // Only Value starts with v, ignoring case. The label gives the file and the line counted from
    // 1, while the viewer's lines count from 0.
    Lookup->Query("v");

    EXPECT_EQ(Names(Lookup->Found()), (std::vector<std::string>{"Value"}));
    EXPECT_EQ(Lookup->Label(), main + " line 8");
    EXPECT_EQ(Viewer.File().FileName, main);
    EXPECT_EQ(Viewer.File().LineText(7), "Value   rmb   1");
    EXPECT_EQ(Viewer.TopLine(), 7);
    EXPECT_EQ(Viewer.File().Language, &Model->Languages().ForFile(main)->Settings);
    // Typing into the viewer leaves the line as it was.
    Viewer.MoveCaret(7, 0);
    Viewer.TypeText("x");
    EXPECT_EQ(Viewer.File().LineText(7), "Value   rmb   1") << "the viewer is read-only";

    Lookup->Show(0);
    Lookup->Query("");
    EXPECT_EQ(Names(Lookup->Found()), (std::vector<std::string>{"Start", "Loop", "Value"}));
    EXPECT_EQ(Lookup->Label(), main + " line 2");
}

// The list is there before anything is typed, and follows each gathering under the query.
TEST_F(SymbolLookupTest, TheListFollowsTheSymbolsGathered) {
    AddToProject("main.asm", MainSource);
    int changes = 0;
    // The lookup exists before anything is gathered; Changed counts its updates for as long as
    // counting lives.
    const TSubscription counting = Lookup->Changed.Subscribe([&] { ++changes; });
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));
    EXPECT_EQ(Names(Lookup->Found()), (std::vector<std::string>{"Start", "Loop", "Value"}));
    EXPECT_GE(changes, 1);

    // The query l stays while more.asm is added and gathered, and the list is refreshed under it:
    // Loop from main.asm, then Late.
    Lookup->Query("l");
    AddToProject("more.asm", "Late    nop\n");
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));
    EXPECT_EQ(Names(Lookup->Found()), (std::vector<std::string>{"Loop", "Late"}));
    EXPECT_EQ(Lookup->QueryText(), "l");
}

TEST_F(SymbolLookupTest, TheWordAtTheViewersCaretBecomesTheQuery) {
    AddToProject("main.asm", MainSource);
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));
    Lookup->Query("Start");
    Viewer.MoveCaret(3, 16); // in "Loop" of "bne   Loop"

    Lookup->QueryWordAtCaret();

    // The word replaces the query, the list shrinks to Loop, and the viewer's top line moves to
    // Loop's line, 3 counted from 1 or 2 from 0.
    EXPECT_EQ(Lookup->QueryText(), "Loop");
    EXPECT_EQ(Names(Lookup->Found()), (std::vector<std::string>{"Loop"}));
    EXPECT_EQ(Viewer.TopLine(), 2);
}

TEST_F(SymbolLookupTest, CopyTakesTheViewersSelection) {
    AddToProject("main.asm", MainSource);
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));
    Lookup->Query("Loop");

    // With nothing selected, Copy only reports so and leaves the clipboard empty.
    Lookup->Copy();
    EXPECT_EQ(Host.LastStatus(), "No Text Selected");
    EXPECT_EQ(Clipboard.Text, "");

    Viewer.StartSelection(2, 0);
    Viewer.ExtendSelection(2, 4);
    Lookup->Copy();
    EXPECT_EQ(Host.LastStatus(), "Text Copied");
    EXPECT_EQ(Clipboard.Text, "Loop");
}

TEST_F(SymbolLookupTest, EditTakesTheUserToTheSymbolOrSaysWhyNot) {
    const std::string main = AddToProject("main.asm", MainSource);
    const std::string gone = AddToProject("gone.asm", "Gone nop\n");
    ASSERT_TRUE(Model->Commands().Run("Project.UpdateAllFiles"));

    // Before any query there is no symbol to edit, and Edit only reports so.
    Lookup->Edit();
    EXPECT_EQ(Host.LastStatus(), "No File To Edit");

    Lookup->Query("Value");
    Lookup->Edit();
    EXPECT_EQ(Host.LastStatus(), "Editing File \"" + main + "\"");
    EXPECT_EQ(Buffers().CurrentBuffer().FileName, main);
    EXPECT_EQ(Editor.CaretLine(), 7);

    // Once open, the buffer is made current again rather than opened a second time.
    Model->Commands().Run("File.New");
    Lookup->Query("Start");
    Lookup->Edit();
    EXPECT_EQ(Buffers().CurrentBuffer().FileName, main);
    EXPECT_EQ(Editor.CaretLine(), 1);
    EXPECT_EQ(Buffers().Count(), 2);

    Lookup->Query("Gone");
    // gone.asm's symbol is still stored but its file is deleted, so Edit reports it not found and
    // opens nothing.
    fs::remove(gone);
    Lookup->Edit();
    EXPECT_EQ(Host.LastStatus(), "\"" + gone + "\" Not Found");
    EXPECT_EQ(Buffers().Count(), 2);
}

} // namespace
} // namespace corvid::testing
