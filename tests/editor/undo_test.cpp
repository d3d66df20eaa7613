/*
 * Tests the editor's undo history through a fixture that bundles an editor, its file and a view
 * that records the calls it gets. Each test builds fresh text, drives the editor with key presses
 * or direct edit calls, then checks the lines, the caret, the history's count, position and
 * records, and how often each view call was made. Together they cover single and grouped steps,
 * the redo tail, caret placement on replay, exact restoring of padded or trimmed lines, bookmarks,
 * the record limit, and how the modified flag follows the last saved text.
 */
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace corvid {
namespace {

using testing::TEditorFixture;
using Lines = std::vector<std::string>;

// Short names for the record kinds compared against history records below.
constexpr auto Block = TUndoRecordKind::Block;
constexpr auto InsertText = TUndoRecordKind::InsertText;

// Every key press is its own record, so one Undo takes back only 'c' and puts the caret at column
// 2, where 'c' was typed.
TEST(Undo, UngroupedTypingIsUndoneOneCharacterAtATime) {
    TEditorFixture f("");
    for (const char c : std::string("abc"))
        f.Editor.KeyPress(c);
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"ab"}));
    EXPECT_EQ(f.Caret(), (TTextPosition{0, 2}));
}

TEST(Undo, AGroupIsUndoneAndRedoneInOneStep) {
    TEditorFixture f("a\nb\nc\nd\ne\nf");
    f.Select({0, 0}, {5, 0});
    f.Editor.BlockIndent();
    const Lines indented{" a", " b", " c", " d", " e", "f"};
    EXPECT_EQ(f.Lines(), indented);
    ASSERT_EQ(f.Undo().Count(), 7);
    EXPECT_EQ(f.Undo().Record(0).Kind, Block);
    EXPECT_EQ(f.Undo().Record(1), (TTextEditorUndoRecord{InsertText, 0, 0, " "}));
    EXPECT_EQ(f.Undo().Record(6).Kind, Block);
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"a", "b", "c", "d", "e", "f"}));
    // One Undo walks the whole group back to position 0, and one Redo walks it forward to 7.
    EXPECT_EQ(f.Undo().Position(), 0);
    f.Editor.Redo();
    EXPECT_EQ(f.Lines(), indented);
    EXPECT_EQ(f.Undo().Position(), 7);
}

// With an empty history, Undo and Redo leave the text and the modified flag untouched; after a
// fresh edit the position is at the end, so Redo still has nothing to replay.
TEST(Undo, NothingToUndoOrRedoChangesNothing) {
    TEditorFixture f("abc");
    f.Editor.Undo();
    f.Editor.Redo();
    EXPECT_EQ(f.Lines(), (Lines{"abc"}));
    EXPECT_FALSE(f.File.Modified());
    f.Editor.KeyPress('x');
    f.Editor.Redo();
    EXPECT_EQ(f.Lines(), (Lines{"xabc"}));
}

// Typing 'c' after undoing 'b' throws away the redo record for 'b', so the history keeps two
// records and Redo does nothing.
TEST(Undo, AnEditAfterUndoDropsTheRedoTail) {
    TEditorFixture f("");
    f.Editor.KeyPress('a');
    f.Editor.KeyPress('b');
    f.Editor.Undo();
    f.Editor.KeyPress('c');
    f.Editor.Redo();
    EXPECT_EQ(f.Lines(), (Lines{"ac"}));
    EXPECT_EQ(f.Undo().Count(), 2);
}

TEST(Undo, UndoingAJoinRestoresTheTextBeyondTheJoinColumn) {
    TEditorFixture f("abcdef\nxyz");
    f.Editor.JoinLines(0, 2);
    EXPECT_EQ(f.Lines(), (Lines{"abxyz"}));
    f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"abcdef", "xyz"}));
    EXPECT_EQ(f.Caret(), (TTextPosition{0, 6}));
}

// Worked cases on "abcd\nefgh": inserting "xy" at 1,1 leaves the caret at 1,1 after undo and at
// 1,3 after redo, just past the text; deleting two characters at 1,1 is the mirror image.
TEST(Undo, ReplayMovesTheCaretAsEachRecordSays) {
    const struct {
        const char* what;
        void (*edit)(TTextEditor&);
        TTextPosition afterUndo;
        TTextPosition afterRedo;
    } cases[] = {
        {"insert line", [](TTextEditor& e) { e.SplitLine(0, 2); }, {0, 2}, {1, 0}},
        {"delete line", [](TTextEditor& e) { e.JoinLines(0, 1); }, {0, 4}, {0, 1}},
        {"insert text", [](TTextEditor& e) { e.InsertText("xy", 1, 1); }, {1, 1}, {1, 3}},
        {"delete text", [](TTextEditor& e) { e.DeleteText(1, 1, 2); }, {1, 3}, {1, 1}},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps one case's history out of the next.
        TEditorFixture f("abcd\nefgh");
        c.edit(f.Editor);
        f.Editor.Undo();
        EXPECT_EQ(f.Caret(), c.afterUndo) << c.what;
        f.Editor.Redo();
        EXPECT_EQ(f.Caret(), c.afterRedo) << c.what;
    }
}

// Whatever padding and trailing-blank trimming an edit did to the line, undo gives back the
// line as it was, byte for byte, and redo the line as the edit left it.
TEST(Undo, RestoresTheLinesExactly) {
    // The line holds 512 bytes in all: 510 letters and two blanks.
    const std::string longLine = std::string(510, 'x') + "  "; // a full chunk keeps its blanks
    const struct {
        const char* what;
        std::string text;
        bool removeTrailingBlanks;
        void (*prepare)(TEditorFixture&);
        void (*edit)(TTextEditor&);
    } cases[] = {
        {"typing in the virtual space", "abc", false,
         [](TEditorFixture& f) { f.Editor.MoveCaret(0, 6); },
         [](TTextEditor& e) { e.KeyPress('x'); }},
        {"enter in the virtual space", "abc", false,
         [](TEditorFixture& f) { f.Editor.MoveCaret(0, 6); },
         [](TTextEditor& e) { e.KeyDown(TEditorKey::Enter); }},
        {"delete joins beyond the end", "abc\ndef", false,
         [](TEditorFixture& f) { f.Editor.MoveCaret(0, 6); },
         [](TTextEditor& e) { e.KeyDown(TEditorKey::Delete); }},
        {"typing at the start of a long line", longLine, true,
         [](TEditorFixture& f) { f.Editor.MoveCaret(0, 0); },
         [](TTextEditor& e) { e.KeyPress('y'); }},
        {"enter in a long line", longLine, true,
         [](TEditorFixture& f) { f.Editor.MoveCaret(0, 3); },
         [](TTextEditor& e) { e.KeyDown(TEditorKey::Enter); }},
        {"joining a long line", "ab\n" + longLine, true,
         [](TEditorFixture& f) { f.Editor.MoveCaret(0, 2); },
         [](TTextEditor& e) { e.KeyDown(TEditorKey::Delete); }},
        {"deleting after a pasted control byte", "ab", true,
         [](TEditorFixture& f) {
             f.View.Clipboard = "\x01";
             // Column 1 sits between "a" and "b", so the pasted byte lands there and the caret
             // then moves to column 2, just past it.
             f.Editor.MoveCaret(0, 1);
             f.Editor.Paste();
             f.Editor.MoveCaret(0, 2);
         },
         [](TTextEditor& e) { e.KeyDown(TEditorKey::Delete); }},
        {"a selection over lines with blanks", "a  \nb \n" + longLine + "\nc", true,
         [](TEditorFixture& f) {
             f.Select({0, 1}, {2, 1});
         },
         [](TTextEditor& e) { e.DeleteSelection(); }},
    };
    for (const auto& c : cases) {
        TEditorFixture f;
        // Trimming stays off while the text is loaded and prepared, so the starting text keeps its
        // blanks; it is switched on only for cases whose edit should trim.
        f.Set([](TTextEditorOptions& o) { o.RemoveTrailingBlanks = false; });
        f.File.LoadFromText(c.text);
        c.prepare(f);
        if (c.removeTrailingBlanks)
            f.Set([](TTextEditorOptions& o) { o.RemoveTrailingBlanks = true; });
        // Taken after preparing, so undo is compared with the text the edit started from.
        const Lines before = f.Lines();
        c.edit(f.Editor);
        const Lines after = f.Lines();
        // A no-op edit would make every later check pass trivially.
        ASSERT_NE(after, before) << c.what;
        f.Editor.Undo();
        EXPECT_EQ(f.Lines(), before) << c.what;
        f.Editor.Redo();
        EXPECT_EQ(f.Lines(), after) << c.what << " (redone)";
        // A second undo checks that replay can be repeated after a redo.
        f.Editor.Undo();
        EXPECT_EQ(f.Lines(), before) << c.what << " (undone again)";
    }
}

// However many records one step replays, the view hears once of the caret, the text, the line
// count and the window, after the replay.
TEST(Undo, TheViewIsToldOnceAfterTheReplay) {
    const struct {
        const char* what;
        void (*edit)(TEditorFixture&);
    } cases[] = {
        {"a deletion of many lines",
         [](TEditorFixture& f) {
             f.Select({1, 2}, {1900, 1});
             f.Editor.DeleteSelection();
         }},
        {"typed lines",
         [](TEditorFixture& f) {
             std::string typed;
             for (int line = 0; line < 300; ++line)
                 typed += "ab\r";
             f.Editor.MoveCaret(5, 0);
             f.Editor.TypeText(typed);
         }},
        {"an indented block",
         [](TEditorFixture& f) {
             f.Select({0, 0}, {1999, 0});
             f.Editor.BlockIndent();
         }},
    };
    // Each of these may be heard at most once per step; zero is allowed, since not every step
    // changes every one of them.
    const char* once[] = {"OnChanged",
                          "OnLineCountChanged",
                          "OnTopLeftMoved",
                          "OnSelectionChanged",
                          "OnModifiedChanged",
                          "bars",
                          "caret"};
    for (const auto& c : cases) {
        TEditorFixture f(testing::Numbered(2000));
        c.edit(f);
        for (const bool redo : {false, true}) {
            // Cleared before each step, so only calls made by that undo or redo are counted.
            f.View.Calls.clear();
            if (redo)
                f.Editor.Redo();
            else
                f.Editor.Undo();
            const std::string step = std::string(c.what) + (redo ? " redone" : " undone");
            EXPECT_EQ(f.View.Count("OnCaretMoved"), 1) << step;
            for (const char* call : once)
                EXPECT_LE(f.View.Count(call), 1) << step << ": " << call;
        }
    }
}

TEST(Undo, BookmarksFollowUndoneText) {
    TEditorFixture f("abcdef");
    // The mark sits at column 4 of "abcdef"; deleting four characters from column 1 removes "bcde"
    // and pulls it to column 1.
    auto* mark = new TBookmark(0, 4);
    f.File.Bookmarks.Add(mark);
    f.Editor.DeleteText(0, 1, 4);
    EXPECT_EQ(mark->Position(), (TTextPosition{0, 1}));
    f.Editor.Undo();
    // Re-inserted text pushes a mark at its insertion column along.
    EXPECT_EQ(mark->Position(), (TTextPosition{0, 5}));
}

TEST(Undo, TheLimitDropsTheOldestRecordForEveryNewOne) {
    TEditorFixture f("");
    // With a limit of 3, the records for 'a' and 'b' are dropped as 'd' and 'e' arrive, leaving
    // 'c', 'd', 'e' at position 3.
    f.Undo().Limit = 3;
    for (const char c : std::string("abcde"))
        f.Editor.KeyPress(c);
    EXPECT_EQ(f.Undo().Count(), 3);
    EXPECT_EQ(f.Undo().Position(), 3);
    EXPECT_EQ(f.Undo().Record(0).Text, "c");
    // Only three of the five undos have a record to take back, so "ab" remains.
    for (int step = 0; step < 5; ++step)
        f.Editor.Undo();
    EXPECT_EQ(f.Lines(), (Lines{"ab"}));
}

TEST(Undo, AGroupThatChangesNothingLeavesTheHistoryAlone) {
    TEditorFixture f("");
    f.Editor.KeyPress('a');
    f.Editor.KeyPress('b');
    f.Editor.Undo();
    // Neither this call nor the empty group below may cut off the redo record for 'b', so Redo
    // still brings back "ab".
    f.Editor.BlockIndent(); // no selection: nothing happens
    f.Editor.BeginUndoBlock();
    f.Editor.EndUndoBlock();
    f.Editor.Redo();
    EXPECT_EQ(f.Lines(), (Lines{"ab"}));
}

TEST(Undo, TheChangeNotificationWaitsForTheOutermostGroup) {
    TEditorFixture f("abc");
    // Nested groups: the inner End must not report the change or mark the file modified; only the
    // outer End does.
    f.Editor.BeginUndoBlock();
    f.Editor.BeginUndoBlock();
    f.Editor.InsertText("x", 0, 0);
    f.Editor.EndUndoBlock();
    EXPECT_EQ(f.View.Count("OnChanged"), 0);
    EXPECT_FALSE(f.File.Modified());
    f.Editor.EndUndoBlock();
    EXPECT_EQ(f.View.Count("OnChanged"), 1);
    EXPECT_TRUE(f.File.Modified());
}

TEST(Undo, AFileWithoutHistoryCannotUndo) {
    // An editor built on its own has no history: the insert still takes effect, but Undo cannot
    // revert it.
    TTextEditor editor;
    EXPECT_FALSE(editor.UndoEnabled());
    editor.InsertText("abc", 0, 0);
    editor.Undo();
    EXPECT_EQ(editor.File().LineText(0), "abc");
}

TEST(Undo, LoadingClearsTheHistoryAndSavingKeepsItUnlessAsked) {
    TEditorFixture f("abc");
    f.Editor.KeyPress('x');
    // Loading new text empties the history, so the earlier 'x' cannot be undone.
    f.File.LoadFromText("new");
    EXPECT_EQ(f.Undo().Count(), 0);

    // mkdtemp rewrites the trailing characters in place, so the template must be a writable array;
    // it returns null on failure.
    char directory[] = "/tmp/corvid-undo-XXXXXX";
    ASSERT_TRUE(mkdtemp(directory));
    const std::string path = std::string(directory) + "/a.asm";
    f.Editor.KeyPress('y');
    f.File.SaveToFile(path);
    EXPECT_EQ(f.Undo().Count(), 1);
    // By default a save keeps the one record for 'y'; with this option off, the next save empties
    // the history.
    f.Set([](TTextEditorOptions& o) { o.UndoAfterSave = false; });
    f.File.SaveToFile(path);
    EXPECT_EQ(f.Undo().Count(), 0);
    std::remove(path.c_str());
    rmdir(directory);
}

// The modified state follows the text: undo and redo that bring back the text as it was last
// saved clear it, and moving away sets it again; a saved text that the history can no longer
// bring back (the redo tail dropped, the oldest records dropped, a change kept outside the
// history) leaves the file modified whatever is undone.
enum class TEdit { Type, Undo, Redo, Save, Retag };

// Limit is the history limit for the case, Edits the steps run in order, and Modified the flag
// expected afterwards.
struct TSavePointCase {
    const char* What;
    int Limit;
    std::vector<TEdit> Edits;
    bool Modified;
};

TEST(Undo, TheModifiedStateComesBackWithTheSavedText) {
    using enum TEdit;
    // Worked case with limit 2: save after 'x' at position 1; typing 'y' and 'z' drops the record
    // for 'x', so the save point shifts to 0, and two undos land on the saved text again.
    const TSavePointCase cases[] = {
        {"typing undone", 1000, {Type, Undo}, false},
        {"typing undone and redone", 1000, {Type, Undo, Redo}, true},
        {"typing, saving, typing undone", 1000, {Type, Save, Type, Undo}, false},
        {"typing, saving, undoing", 1000, {Type, Save, Undo}, true},
        {"typing, saving, undoing, redoing", 1000, {Type, Save, Undo, Redo}, false},
        {"a save in the redo tail is dropped by a new edit",
         1000,
         {Type, Save, Undo, Type, Undo, Redo},
         true},
        {"the save point moves with the records dropped for the limit",
         2,
         {Type, Save, Type, Type, Undo, Undo},
         false},
        {"a save point before the dropped records is gone", 1, {Type, Type, Undo}, true},
        {"a change outside the history stays", 1000, {Retag, Type, Undo}, true},
        {"an edit without a history to keep it", 0, {Type}, true},
    };
    char directory[] = "/tmp/corvid-undo-XXXXXX";
    ASSERT_TRUE(mkdtemp(directory));
    const std::string path = std::string(directory) + "/saved.asm";
    for (const TSavePointCase& test : cases) {
        SCOPED_TRACE(test.What);
        TEditorFixture f("abc");
        f.Undo().Limit = test.Limit;
        // Starts at 'x' and moves on after each Type, so each typed character differs from the
        // last.
        char typed = 'x';
        for (const TEdit edit : test.Edits)
            switch (edit) {
            case Type:
                f.Editor.KeyPress(typed++);
                break;
            case Undo:
                f.Editor.Undo();
                break;
            case Redo:
                f.Editor.Redo();
                break;
            case Save:
                f.File.SaveToFile(path);
                break;
            case Retag:
                // Marks the file modified without adding a history record, so no undo can bring
                // back the saved state.
                f.File.MarkModified();
                break;
            }
        EXPECT_EQ(f.File.Modified(), test.Modified);
    }
    std::remove(path.c_str());
    rmdir(directory);
}

// Undoing the only edit brings back the loaded text, so the view must hear exactly once that the
// modified flag cleared.
TEST(Undo, TheViewHearsWhenUndoBringsBackTheSavedText) {
    TEditorFixture f("abc");
    f.Editor.KeyPress('x');
    f.View.Calls.clear();
    f.Editor.Undo();
    EXPECT_EQ(f.View.Count("OnModifiedChanged"), 1);
    EXPECT_FALSE(f.File.Modified());
}

} // namespace
} // namespace corvid
