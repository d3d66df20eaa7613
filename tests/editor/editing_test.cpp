/*
 * Drives TTextEditor through the shared fixture with keystrokes and editing commands, then checks
 * the resulting lines, caret, selection, clipboard and undo buffer. Most typing and line-command
 * cases are table rows run by RunKeyCases. For each row it builds a fresh fixture, applies the
 * row's options and overwrite flag, moves the caret, sends the keys and then undoes once, which
 * shows the whole action was recorded as one step. The other tests build their own fixtures for
 * behaviour a row can't express: read-only editors, selections replaced by a key, block indent and
 * undent, selection deletion, paste variants and smart-tab widths.
 */
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvid {
namespace {

using testing::TEditorFixture;
using Lines = std::vector<std::string>;
using Options = void (*)(TTextEditorOptions&);

// Leaves every option as the editor already has it; rows that name no options get this.
void Defaults(TTextEditorOptions&) {}

// Rows are written in field order, so options and overwrite, which have defaults, may be left off;
// a row that needs overwrite must therefore name Defaults before it.
struct TKeyCase {
    const char* what;
    std::string text;
    // The column may lie past the line's end, in the virtual space the editor allows.
    TTextPosition caret;
    // Generic lambdas taking auto& convert to this and receive the fixture's editor.
    std::function<void(TTextEditor&)> keys;
    Lines lines;
    TTextPosition caretAfter;
    Options options = Defaults;
    bool overwrite = false;
};

// Runs each case, checks text and caret, then that one undo gives the original text back.
void RunKeyCases(const std::vector<TKeyCase>& cases) {
    for (const TKeyCase& c : cases) {
        // A fresh fixture per row keeps one row's edits, options and undo records out of the next.
        TEditorFixture f(c.text);
        f.Set(c.options);
        f.Editor.SetOverwrite(c.overwrite);
        f.Editor.MoveCaret(c.caret.Line, c.caret.Column);
        c.keys(f.Editor);
        EXPECT_EQ(f.Lines(), c.lines) << c.what;
        EXPECT_EQ(f.Caret(), c.caretAfter) << c.what;
        // The check compares the whole file text, so a trailing newline in c.text must survive
        // too; rows that leave the text alone, such as the control character, pass only if an Undo
        // with nothing recorded changes nothing.
        f.Editor.Undo();
        EXPECT_EQ(f.File.Text(), c.text) << c.what << " (undone)";
    }
}

// Sends one KeyPress per character, unlike TypeText, so each key is handled on its own.
void Type(TTextEditor& editor, std::string_view text) {
    for (const char c : text)
        editor.KeyPress(c);
}

TEST(Typing, InsertModeKeys) {
    // Worked examples: typing x at column 4 of "ab" pads columns 2 and 3 with spaces; Enter at
    // column 8 of "    foo bar" splits before "bar" and gives the new line the four-blank indent;
    // smart Tab from (1,0) stops under "world", which starts at column 8 of the line above; Delete
    // at column 10 of "abcd" adds six spaces before joining "xy".
    RunKeyCases({
        {"a letter", "abc", {0, 1}, [](auto& e) { e.KeyPress('x'); }, {"axbc"}, {0, 2}},
        {"beyond the end pads", "ab", {0, 4}, [](auto& e) { e.KeyPress('x'); }, {"ab  x"}, {0, 5}},
        {"a trailing space moves only the caret",
         "abc",
         {0, 3},
         [](auto& e) { e.KeyPress(' '); },
         {"abc"},
         {0, 4}},
        {"Latin-1 letters type",
         "ab",
         {0, 2},
         [](auto& e) { e.KeyPress('\xe9'); },
         {"ab\xe9"},
         {0, 3}},
        {"control characters do nothing",
         "ab",
         {0, 1},
         [](auto& e) { e.KeyPress('\x01'); },
         {"ab"},
         {0, 1}},
        {"backspace",
         "abc",
         {0, 2},
         [](auto& e) { e.KeyDown(TEditorKey::Backspace); },
         {"ac"},
         {0, 1}},
        {"backspace at a line start joins",
         "ab\ncd",
         {1, 0},
         [](auto& e) { e.KeyDown(TEditorKey::Backspace); },
         {"abcd"},
         {0, 2}},
        {"enter keeps the indentation",
         "    foo bar",
         {0, 8},
         [](auto& e) { e.KeyDown(TEditorKey::Enter); },
         {"    foo", "    bar"},
         {1, 4}},
        {"enter without auto indent",
         "    foo bar",
         {0, 8},
         [](auto& e) { e.KeyDown(TEditorKey::Enter); },
         {"    foo", "bar"},
         {1, 0},
         [](TTextEditorOptions& o) { o.AutoIndent = false; }},
        {"enter at a blank line end indents virtually",
         "  ab",
         {0, 4},
         [](auto& e) { e.KeyPress('\r'); },
         {"  ab", ""},
         {1, 2}},
        {"smart tab to the next word above",
         "hello   world\n",
         {1, 0},
         [](auto& e) { e.KeyDown(TEditorKey::Tab); },
         {"hello   world", ""},
         {1, 8}},
        {"smart tab to the next non-space above",
         "ab  cd\nx",
         {1, 2},
         [](auto& e) { e.KeyDown(TEditorKey::Tab); },
         {"ab  cd", "x"},
         {1, 4}},
        {"smart tab inside text pads it",
         "ab  cd\nxyz",
         {1, 0},
         [](auto& e) { e.KeyPress('\t'); },
         {"ab  cd", "    xyz"},
         {1, 4}},
        {"fixed tab",
         "hello   world\nx",
         {1, 0},
         [](auto& e) { e.KeyDown(TEditorKey::Tab); },
         {"hello   world", "   x"},
         {1, 3},
         [](TTextEditorOptions& o) {
             // Without smart tabs, Tab inserts TabSize spaces, three here, moving x from column 0
             // to column 3.
             o.SmartTabs = false;
             o.TabSize = 3;
         }},
        {"delete a character",
         "abc",
         {0, 1},
         [](auto& e) { e.KeyDown(TEditorKey::Delete); },
         {"ac"},
         {0, 1}},
        {"delete at the end joins",
         "ab\ncd",
         {0, 2},
         [](auto& e) { e.KeyDown(TEditorKey::Delete); },
         {"abcd"},
         {0, 2}},
        {"delete past the end joins at the caret column",
         "abcd\nxy",
         {0, 10},
         [](auto& e) { e.KeyDown(TEditorKey::Delete); },
         {"abcd      xy"},
         {0, 10}},
    });
}

TEST(Typing, OverwriteModeKeys) {
    // In overwrite mode Backspace puts a space where "b" was instead of closing the gap, and
    // TypeText "XYZ" at column 1 replaces "bcd", one character for each typed one.
    RunKeyCases({
        {"a letter replaces",
         "abc",
         {0, 1},
         [](auto& e) { e.KeyPress('x'); },
         {"axc"},
         {0, 2},
         Defaults,
         true},
        {"at the end it appends",
         "ab",
         {0, 2},
         [](auto& e) { e.KeyPress('x'); },
         {"abx"},
         {0, 3},
         Defaults,
         true},
        {"backspace blanks the character",
         "abc",
         {0, 2},
         [](auto& e) { e.KeyDown(TEditorKey::Backspace); },
         {"a c"},
         {0, 1},
         Defaults,
         true},
        {"typed text replaces as much",
         "abcdef",
         {0, 1},
         [](auto& e) { e.TypeText("XYZ"); },
         {"aXYZef"},
         {0, 4},
         Defaults,
         true},
    });
    // Enter in overwrite mode only moves the caret: from (0,3) of "  ab" it lands on the next line
    // at column 2, the indent of "  ab", and records nothing to undo.
    TEditorFixture f("  ab\ncd");
    f.Editor.SetOverwrite(true);
    f.Editor.MoveCaret(0, 3);
    f.Editor.KeyDown(TEditorKey::Enter);
    EXPECT_EQ(f.Lines(), (Lines{"  ab", "cd"}));
    EXPECT_EQ(f.Caret(), (TTextPosition{1, 2}));
    EXPECT_EQ(f.Undo().Count(), 0);
}

TEST(Typing, ASpaceAtTheLineEndIsStoredWithTheNextLetter) {
    TEditorFixture f("abc");
    f.Editor.MoveCaret(0, 3);
    // Typed alone, the space past "abc" changes no line; it reaches the text only once "d"
    // follows.
    Type(f.Editor, " ");
    EXPECT_EQ(f.Lines(), (Lines{"abc"}));
    Type(f.Editor, "d");
    EXPECT_EQ(f.Lines(), (Lines{"abc d"}));
}

TEST(Typing, BackspaceInTheVirtualSpaceOnlyMovesTheCaret) {
    // Column 5 of "ab" is past the end, so in both modes Backspace just steps left to 4, leaving
    // the undo buffer empty and the file unmodified.
    for (const bool overwrite : {false, true}) {
        TEditorFixture f("ab");
        f.Editor.SetOverwrite(overwrite);
        f.Editor.MoveCaret(0, 5);
        f.Editor.KeyDown(TEditorKey::Backspace);
        EXPECT_EQ(f.Caret(), (TTextPosition{0, 4}));
        EXPECT_EQ(f.Undo().Count(), 0);
        EXPECT_FALSE(f.File.Modified());
    }
}

TEST(Typing, BackspaceAtTheDocumentStartDoesNothing) {
    // The caret is never moved here, so Backspace starts at the document's first position, where
    // there is nothing before it to delete.
    TEditorFixture f("ab\ncd");
    f.Editor.KeyDown(TEditorKey::Backspace);
    EXPECT_EQ(f.Lines(), (Lines{"ab", "cd"}));
    EXPECT_EQ(f.Undo().Count(), 0);
    EXPECT_FALSE(f.File.Modified());
}

TEST(Typing, EnterIsUndoneInOneStep) {
    TEditorFixture f("    foo bar");
    f.Editor.MoveCaret(0, 8);
    f.Editor.KeyDown(TEditorKey::Enter);
    // Enter both splits and indents here, yet a single Undo restores the one original line.
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"    foo bar"}));
}

TEST(Typing, InsertKeyTogglesOverwriteOrUsesTheClipboard) {
    TEditorFixture f("abc");
    // Plain Insert flips overwrite and notifies the view exactly once.
    f.Editor.KeyDown(TEditorKey::Insert);
    EXPECT_TRUE(f.Editor.Overwrite());
    EXPECT_EQ(f.View.Count("OnOverwriteChanged"), 1);
    f.Editor.SetOverwrite(false);
    f.Select({0, 0}, {0, 2});
    // With AutoCopyCutPaste on, as the later change to false shows it starts, Ctrl+Insert copies
    // the selected "ab" and Shift+Insert pastes it at (0,3); neither touches the overwrite flag.
    f.Editor.KeyDown(TEditorKey::Insert, {.Ctrl = true});
    EXPECT_EQ(f.View.Clipboard, "ab");
    f.Editor.MoveCaret(0, 3);
    f.Editor.KeyDown(TEditorKey::Insert, {.Shift = true});
    EXPECT_EQ(f.Lines(), (Lines{"abcab"}));
    EXPECT_FALSE(f.Editor.Overwrite());

    // Once AutoCopyCutPaste is off, Ctrl+Insert toggles overwrite instead of copying.
    f.Set([](TTextEditorOptions& o) { o.AutoCopyCutPaste = false; });
    f.Editor.KeyDown(TEditorKey::Insert, {.Ctrl = true});
    EXPECT_TRUE(f.Editor.Overwrite());
}

TEST(Typing, CtrlDeleteDeletesTheSelectionOnly) {
    TEditorFixture f("abcdef");
    f.Select({0, 1}, {0, 3});
    // The caret sits at column 5, outside the selection, yet Ctrl+Delete removes only "bc" and
    // nothing at the caret.
    f.Editor.MoveCaret(0, 5);
    f.Editor.KeyDown(TEditorKey::Delete, {.Ctrl = true});
    EXPECT_EQ(f.Lines(), (Lines{"adef"}));
}

TEST(Typing, OverwriteBlocksDeletesTheSelectionBeforeAKey) {
    TEditorFixture f("abcdef");
    f.Set([](TTextEditorOptions& o) {
        o.OverwriteBlocks = true;
        o.PersistentBlocks = false;
    });
    f.Editor.MoveCaret(0, 1);
    // Shift extends a selection from column 1 to column 4, covering "bcd", which the typed X then
    // replaces.
    f.Editor.MoveCaret(0, 4, {.Shift = true});
    f.Editor.KeyPress('X');
    EXPECT_EQ(f.Lines(), (Lines{"aXef"}));
    EXPECT_FALSE(f.Editor.HasSelection());
}

// With OverwriteBlocks and without PersistentBlocks a key works as in other editors: a
// character, Enter or Tab replaces the selection, Del and Backspace only delete it, and one
// undo brings the selection's text back.
TEST(Typing, OverwrittenSelectionsAreReplacedOrDeletedByOneKey) {
    const struct {
        const char* what;
        void (*key)(TTextEditor&);
        Lines expected;
    } cases[] = {
        {"a character", [](TTextEditor& e) { e.KeyPress('X'); }, {"aXef", "gh"}},
        {"Enter", [](TTextEditor& e) { e.KeyDown(TEditorKey::Enter); }, {"a", "ef", "gh"}},
        {"Del", [](TTextEditor& e) { e.KeyDown(TEditorKey::Delete); }, {"aef", "gh"}},
        {"Backspace", [](TTextEditor& e) { e.KeyDown(TEditorKey::Backspace); }, {"aef", "gh"}},
    };
    for (const auto& test : cases) {
        // Tags every failure in this iteration with the case name.
        SCOPED_TRACE(test.what);
        TEditorFixture f("abcdef\ngh");
        f.Set([](TTextEditorOptions& o) {
            o.OverwriteBlocks = true;
            o.PersistentBlocks = false;
            // AutoIndent is off so that Enter leaves "ef" with no blanks in front of it.
            o.AutoIndent = false;
        });
        f.Editor.MoveCaret(0, 1);
        f.Editor.MoveCaret(0, 4, {.Shift = true});
        test.key(f.Editor);
        EXPECT_EQ(f.Lines(), test.expected);
        EXPECT_FALSE(f.Editor.HasSelection());
        f.Editor.Undo();
        EXPECT_EQ(f.Lines(), (Lines{"abcdef", "gh"}));
    }
}

TEST(Typing, AReadOnlyEditorIgnoresEveryEditingCommand) {
    const struct {
        const char* what;
        void (*command)(TTextEditor&);
    } cases[] = {
        {"typing", [](TTextEditor& e) { e.KeyPress('x'); }},
        {"delete", [](TTextEditor& e) { e.KeyDown(TEditorKey::Delete); }},
        {"ctrl delete", [](TTextEditor& e) { e.KeyDown(TEditorKey::Delete, {.Ctrl = true}); }},
        {"backspace", [](TTextEditor& e) { e.KeyDown(TEditorKey::Backspace); }},
        {"enter", [](TTextEditor& e) { e.KeyDown(TEditorKey::Enter); }},
        {"tab", [](TTextEditor& e) { e.KeyDown(TEditorKey::Tab); }},
        {"shift insert", [](TTextEditor& e) { e.KeyDown(TEditorKey::Insert, {.Shift = true}); }},
        {"typed text", [](TTextEditor& e) { e.TypeText("y\r"); }},
        {"paste", [](TTextEditor& e) { e.Paste(); }},
        {"paste into rows", [](TTextEditor& e) { e.PasteIntoRows(); }},
        {"insert tab", [](TTextEditor& e) { e.InsertTab(0, 0); }},
        {"duplicate line", [](TTextEditor& e) { e.DuplicateLine(0); }},
        {"delete line", [](TTextEditor& e) { e.DeleteLine(); }},
        {"delete word", [](TTextEditor& e) { e.DeleteWord(); }},
        {"delete to end of line", [](TTextEditor& e) { e.DeleteToEndOfLine(0, 1); }},
        {"block indent", [](TTextEditor& e) { e.BlockIndent(); }},
        {"block undent", [](TTextEditor& e) { e.BlockUndent(); }},
        {"delete selection", [](TTextEditor& e) { e.DeleteSelection(); }},
        {"replace", [](TTextEditor& e) { e.ReplaceText(0, 0, "z", 1); }},
        {"undo", [](TTextEditor& e) { e.Undo(); }},
        {"redo", [](TTextEditor& e) { e.Redo(); }},
    };
    // Each case starts from the same history: q and r are typed at the start as two undo records
    // and one is undone, so position 1 of 2 leaves both an undo and a redo available.
    for (const auto& c : cases) {
        TEditorFixture f(" abc\n def");
        f.Editor.KeyPress('q');
        f.Editor.KeyPress('r');
        f.Editor.Undo(); // something to undo and something to redo
        f.Select({0, 0}, {1, 2});
        f.Editor.MoveCaret(0, 1);
        f.View.Clipboard = "zz";
        // Modifiable goes off only after the selection, caret and clipboard are set up, so every
        // listed command has something it could act on.
        f.Set([](TTextEditorOptions& o) { o.Modifiable = false; });
        c.command(f.Editor);
        EXPECT_EQ(f.Lines(), (Lines{"q abc", " def"})) << c.what;
        // An unchanged position and count show that even Undo and Redo were refused.
        EXPECT_EQ(f.Undo().Position(), 1) << c.what;
        EXPECT_EQ(f.Undo().Count(), 2) << c.what;
    }
}

TEST(Typing, TypeTextActsOnControlCharactersAsKeysInOneStep) {
    TEditorFixture f("    x");
    f.Editor.MoveCaret(0, 5);
    // The \r\n pair counts as a single Enter carrying the four-blank indent, and \b erases the z
    // just typed before q arrives; one Undo then takes all of it back.
    f.Editor.TypeText("ab\r\ncd\tz\bq");
    // The tab goes to the end of the word above: one space.
    EXPECT_EQ(f.Lines(), (Lines{"    xab", "    cd q"}));
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"    x"}));
}

TEST(LineCommands, DuplicateDeleteAndDeleteToEnd) {
    // Worked examples: DeleteWord at column 2 of "foo_x1  +y" removes "o_x1" and the two blanks
    // after it, stopping at "+"; at the end of "ab" it joins the next line without that line's
    // leading blanks; DeleteLine on the last line empties it, so the file keeps two lines.
    RunKeyCases({
        {"duplicate",
         "ab\ncd",
         {0, 1},
         [](auto& e) { e.DuplicateLine(0); },
         {"ab", "ab", "cd"},
         {0, 1}},
        {"delete line",
         "ab\ncd\nef",
         {1, 1},
         [](auto& e) { e.DeleteLine(); },
         {"ab", "ef"},
         {1, 0}},
        {"delete the last line empties it",
         "ab\ncd",
         {1, 1},
         [](auto& e) { e.DeleteLine(); },
         {"ab", ""},
         {1, 0}},
        {"delete to end",
         "abcdef",
         {0, 2},
         [](auto& e) { e.DeleteToEndOfLine(0, 2); },
         {"ab"},
         {0, 2}},
        {"delete word and spaces",
         "foo bar",
         {0, 0},
         [](auto& e) { e.DeleteWord(); },
         {"bar"},
         {0, 0}},
        {"delete word from its middle",
         "foo_x1  +y",
         {0, 2},
         [](auto& e) { e.DeleteWord(); },
         {"fo+y"},
         {0, 2}},
        {"delete word on punctuation takes one",
         "a+-b",
         {0, 1},
         [](auto& e) { e.DeleteWord(); },
         {"a-b"},
         {0, 1}},
        {"delete word at the end joins without blanks",
         "ab\n   cd",
         {0, 2},
         [](auto& e) { e.DeleteWord(); },
         {"abcd"},
         {0, 2}},
    });
}

TEST(BlockCommands, IndentAndUndent) {
    const struct {
        const char* what;
        TTextEditorSelectionMode mode;
        TTextPosition from;
        TTextPosition to;
        bool indent;
        Lines lines;
    } cases[] = {
        {"stream indent leaves out a last line at column 0",
         smStream,
         {2, 3},
         {5, 0},
         true,
         {"l0", "l1", " l2", " l3", " l4", "l5"}},
        {"stream indent includes a last line touched",
         smStream,
         {1, 0},
         {2, 1},
         true,
         {"l0", " l1", " l2", "l3", "l4", "l5"}},
        {"block indent at the left column",
         smBlock,
         {1, 1},
         {3, 2},
         true,
         {"l0", "l 1", "l 2", "l 3", "l4", "l5"}},
        {"stream undent", smStream, {0, 0}, {6, 0}, false, {"l0", "l1", "l2", "l3", "l4", "l5"}},
    };
    for (const auto& c : cases) {
        TEditorFixture f("l0\nl1\nl2\nl3\nl4\nl5");
        f.Editor.SetSelectionMode(c.mode);
        f.Select(c.from, c.to);
        if (c.indent)
            f.Editor.BlockIndent();
        else
            f.Editor.BlockUndent();
        EXPECT_EQ(f.Lines(), c.lines) << c.what;
    }

    // Undent takes one leading blank per line: "  b" keeps one, and " d" keeps its blank because
    // the selection ends at its column 0.
    TEditorFixture f(" a\n  b\nc\n d");
    f.Select({0, 0}, {3, 0});
    f.Editor.BlockUndent();
    EXPECT_EQ(f.Lines(), (Lines{"a", " b", "c", " d"}));

    // Block undent removes one blank just left of the block's column 3: "ab cd" and "ab  cd" each
    // lose their column 2 blank, "abXcd" has none there, "ab" is too short, and the selection
    // start moves left to column 2.
    TEditorFixture block("ab cd\nab  cd\nabXcd\nab");
    block.Editor.SetSelectionMode(smBlock);
    block.Select({0, 3}, {3, 4});
    block.Editor.BlockUndent();
    EXPECT_EQ(block.Lines(), (Lines{"abcd", "ab cd", "abXcd", "ab"}));
    EXPECT_EQ(block.Editor.Selection().Position(), (TTextPosition{0, 2}));
}

TEST(BlockCommands, DeleteABlockSelection) {
    TEditorFixture f("abcdef\nghijkl\nmn\nopqrst");
    f.Editor.SetSelectionMode(smBlock);
    f.Select({0, 4}, {3, 1});
    f.Editor.MoveCaret(1, 5);
    f.Editor.DeleteSelection();
    EXPECT_EQ(f.Lines(), (Lines{"aef", "gkl", "m", "ost"}));
    EXPECT_EQ(f.Caret(), (TTextPosition{1, 2}));
    EXPECT_FALSE(f.Editor.HasSelection());
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"abcdef", "ghijkl", "mn", "opqrst"}));
}

TEST(BlockCommands, DeleteAStreamSelection) {
    const struct {
        const char* what;
        TTextPosition from;
        TTextPosition to;
        TTextPosition caret;
        Lines lines;
        TTextPosition caretAfter;
    } cases[] = {
        {"within a line", {0, 1}, {0, 4}, {0, 6}, {"aef", "ghijkl", "mnopqr", "stu"}, {0, 3}},
        {"two lines", {0, 2}, {1, 3}, {1, 3}, {"abjkl", "mnopqr", "stu"}, {0, 2}},
        {"several lines", {0, 4}, {2, 1}, {2, 1}, {"abcdnopqr", "stu"}, {0, 4}},
        {"caret below moves up", {0, 4}, {2, 1}, {3, 2}, {"abcdnopqr", "stu"}, {1, 2}},
        {"caret right on the last line",
         {1, 1},
         {2, 2},
         {2, 5},
         {"abcdef", "gopqr", "stu"},
         {1, 4}},
        {"from a short line's end",
         {2, 9},
         {3, 0},
         {0, 0},
         {"abcdef", "ghijkl", "mnopqr   stu"},
         {0, 0}},
    };
    for (const auto& c : cases) {
        TEditorFixture f("abcdef\nghijkl\nmnopqr\nstu");
        f.Select(c.from, c.to);
        f.Editor.MoveCaret(c.caret.Line, c.caret.Column);
        f.Editor.DeleteSelection();
        EXPECT_EQ(f.Lines(), c.lines) << c.what;
        EXPECT_EQ(f.Caret(), c.caretAfter) << c.what;
        EXPECT_FALSE(f.Editor.HasSelection()) << c.what;
        f.Editor.Undo();
        EXPECT_EQ(f.Lines(), (Lines{"abcdef", "ghijkl", "mnopqr", "stu"})) << c.what;
    }
}

TEST(Paste, StreamModeSplitsAndSelectsThePastedText) {
    TEditorFixture f("xyz");
    f.View.Clipboard = "a\r\nb";
    f.Editor.MoveCaret(0, 2);
    // Pasting "a\r\nb" at (0,2) splits "xyz" around the two clipboard lines; the pasted text is
    // left selected from (0,2) to (1,1) while the caret stays at its start.
    f.Editor.Paste();
    EXPECT_EQ(f.Lines(), (Lines{"xya", "bz"}));
    EXPECT_EQ(f.Editor.Selection().Upper(), (TTextPosition{0, 2}));
    EXPECT_EQ(f.Editor.Selection().Lower(), (TTextPosition{1, 1}));
    EXPECT_EQ(f.Caret(), (TTextPosition{0, 2}));
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"xyz"}));
}

TEST(Paste, EveryLineEndAndTabsAsTwoSpaces) {
    TEditorFixture f("");
    f.View.Clipboard = "a\tb\rc\n\rd\ne\r\n";
    f.Editor.Paste();
    EXPECT_EQ(f.Lines(), (Lines{"a  b", "c", "d", "e", ""}));
    EXPECT_EQ(f.Editor.Selection().Lower(), (TTextPosition{4, 0}));
}

TEST(Paste, BlockModeFillsSuccessiveLinesAtTheCaretColumn) {
    // In block mode the clipboard's line i goes to the caret's line plus i, at the caret column,
    // so "q" is padded to "q b"; in a one-line file the second clipboard line is placed nowhere
    // and the selection ends at (0,3).
    for (const auto& [text, lines, lower] :
         {std::tuple{std::string("xyz\nq"), Lines{"xyaz", "q b"}, TTextPosition{1, 3}},
          std::tuple{std::string("xyz"), Lines{"xyaz"}, TTextPosition{0, 3}}}) {
        TEditorFixture f(text);
        f.Editor.SetSelectionMode(smBlock);
        f.View.Clipboard = "a\nb";
        f.Editor.MoveCaret(0, 2);
        f.Editor.Paste();
        EXPECT_EQ(f.Lines(), lines);
        EXPECT_EQ(f.Editor.Selection().Lower(), lower);
    }
}

TEST(Paste, IntoRowsRepeatsTheClipboardLines) {
    TEditorFixture f("aa\nbb\ncc\ndd\nee");
    f.View.Clipboard = "1\n2";
    // Rows 0 to 4 at column 1 take the clipboard lines in turn, starting again from the first, so
    // they get 1, 2, 1, 2, 1; one Undo restores every row.
    f.Select({0, 1}, {4, 1});
    f.Editor.PasteIntoRows();
    EXPECT_EQ(f.Lines(), (Lines{"a1a", "b2b", "c1c", "d2d", "e1e"}));
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"aa", "bb", "cc", "dd", "ee"}));
}

TEST(Replace, InsertsFirstSoMarksAroundTheOldTextStay) {
    TEditorFixture f("one two three");
    auto* before = new TBookmark(0, 4);
    auto* after = new TBookmark(0, 7);
    f.File.Bookmarks.Add(before);
    f.File.Bookmarks.Add(after);
    // Replaces the three characters "two" at column 4 with "seven": the bookmark at column 4
    // stays, and the one at column 7, just past "two", moves to 7 + 5 - 3 = 9.
    f.Editor.ReplaceText(0, 4, "seven", 3);
    EXPECT_EQ(f.Lines(), (Lines{"one seven three"}));
    EXPECT_EQ(before->Column(), 4);
    EXPECT_EQ(after->Column(), 9);
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"one two three"}));
}

TEST(Indentation, SmartTabWidthAndAutoIndentColumn) {
    TEditorFixture f("first   word\n    \n  x\n\n");
    EXPECT_EQ(f.Editor.SmartTabWidth(0, 0), 2);
    EXPECT_EQ(f.Editor.SmartTabWidth(1, 0), 8);
    EXPECT_EQ(f.Editor.SmartTabWidth(1, 2), 6);
    EXPECT_EQ(f.Editor.SmartTabWidth(1, 5), 3);
    EXPECT_EQ(f.Editor.SmartTabWidth(1, 9), 3);
    EXPECT_EQ(f.Editor.SmartTabWidth(4, 2), 1);
    EXPECT_EQ(f.Editor.SmartTabWidth(4, 30), 2);
    EXPECT_EQ(f.Editor.SmartTabWidth(9, 0), 2);
    EXPECT_EQ(f.Editor.AutoIndentColumn(0), 0);
    EXPECT_EQ(f.Editor.AutoIndentColumn(3), 2);
    EXPECT_EQ(f.Editor.AutoIndentColumn(4), 2);
    EXPECT_EQ(f.Editor.AutoIndentColumn(2), 0);
    EXPECT_EQ(f.Editor.AutoIndentColumn(7), 0);
}

} // namespace
} // namespace corvid
