/*
 * Tests the editor's four text primitives (insert, delete, split and join) through TEditorFixture.
 * Each table case loads text, applies one primitive, and compares the resulting lines and the
 * exact undo records. It then checks that undo restores the text and redo repeats the change.
 * Further tests cover positions outside the document, keeping the caret and top line inside the
 * document, the trailing-blank option, what the view is told, and that a command throwing half way
 * leaves the update and undo grouping closed.
 */
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace corvid {
namespace {

using testing::TEditorFixture;
using Lines = std::vector<std::string>;
using Records = std::vector<TTextEditorUndoRecord>;

// Short aliases keep each expected record to one line: kind, line, column, text and, where
// present, a fifth count. In every case shown, that count equals the blanks padded in, e.g. 3 for
// "ab" padded out to column 5.
constexpr auto InsertLine = TUndoRecordKind::InsertLine;
constexpr auto DeleteLine = TUndoRecordKind::DeleteLine;
constexpr auto InsertText = TUndoRecordKind::InsertText;
constexpr auto DeleteText = TUndoRecordKind::DeleteText;

// Block records come in a pair around the records of one compound change, as the split and join
// cases that also trim expect.
constexpr auto Block = TUndoRecordKind::Block;

// Every primitive: the text it leaves, the records it writes, padding and trimmed blanks
// included, and that undoing them gives the text back exactly and redoing them the change.
TEST(Primitives, ChangeTheTextAndRecordTheirInverse) {
    // A label for failure messages, the starting text, the edit, the lines expected afterwards and
    // the undo records expected, in order.
    const struct {
        const char* what;
        std::string text;
        std::function<void(TTextEditor&)> edit;
        Lines lines;
        Records records;
    } cases[] = {
        {"insert in the middle",
         "abcd",
         [](TTextEditor& e) { e.InsertText("XY", 0, 2); },
         {"abXYcd"},
         {{InsertText, 0, 2, "XY"}}},
        {"insert pads beyond the end",
         "ab",
         [](TTextEditor& e) { e.InsertText("x", 0, 5); },
         {"ab   x"},
         {{InsertText, 0, 5, "x", 3}}},
        {"a trailing space is neither kept nor recorded",
         "abc",
         [](TTextEditor& e) { e.InsertText(" ", 0, 3); },
         {"abc"},
         {}},
        {"only what the rule leaves of an insertion at the end is recorded",
         "abc",
         [](TTextEditor& e) { e.InsertText("x  ", 0, 4); },
         {"abc x"},
         {{InsertText, 0, 4, "x", 1}}},
        {"empty text does nothing",
         "ab",
         [](TTextEditor& e) { e.InsertText("", 0, 1); },
         {"ab"},
         {}},
        {"delete records the removed characters",
         "abcdef",
         [](TTextEditor& e) { e.DeleteText(0, 1, 3); },
         {"aef"},
         {{DeleteText, 0, 1, "bcd"}}},
        {"delete beyond the end takes what is there",
         "abc",
         [](TTextEditor& e) { e.DeleteText(0, 2, 10); },
         {"ab"},
         {{DeleteText, 0, 2, "c"}}},
        {"delete leaving trailing blanks trims them in the same record",
         "ab cd",
         [](TTextEditor& e) { e.DeleteText(0, 3, 2); },
         {"ab"},
         {{DeleteText, 0, 2, " cd"}}},
        {"delete of no characters does nothing",
         "abc",
         [](TTextEditor& e) { e.DeleteText(0, 1, 0); },
         {"abc"},
         {}},
        {"split",
         "abcd",
         [](TTextEditor& e) { e.SplitLine(0, 1); },
         {"a", "bcd"},
         {{InsertLine, 0, 1, ""}}},
        {"split trims the first line only, in one step",
         "ab  cd",
         [](TTextEditor& e) { e.SplitLine(0, 4); },
         {"ab", "cd"},
         {{Block, 0, 0, ""}, {InsertLine, 0, 4, ""}, {DeleteText, 0, 2, "  "}, {Block, 0, 0, ""}}},
        {"split past the end gives an empty line",
         "ab",
         [](TTextEditor& e) { e.SplitLine(0, 9); },
         {"ab", ""},
         {{InsertLine, 0, 2, ""}}},
        {"join",
         "abc\ndef",
         [](TTextEditor& e) { e.JoinLines(0, 1); },
         {"adef"},
         {{DeleteLine, 0, 1, "bc"}}},
        {"join past the end pads",
         "ab\ncd",
         [](TTextEditor& e) { e.JoinLines(0, 4); },
         {"ab  cd"},
         {{DeleteLine, 0, 4, "", 2}}},
        {"join trims the joined line",
         "ab\ncd  ",
         [](TTextEditor& e) { e.JoinLines(0, 1); },
         {"acd"},
         {{Block, 0, 0, ""}, {DeleteLine, 0, 1, "b"}, {DeleteText, 0, 3, "  "}, {Block, 0, 0, ""}}},
        {"join on the last line cuts as a deletion",
         "ab\ncdef",
         [](TTextEditor& e) { e.JoinLines(1, 1); },
         {"ab", "c"},
         {{DeleteText, 1, 1, "def"}}},
        {"join at the end of the last line does nothing",
         "ab",
         [](TTextEditor& e) { e.JoinLines(0, 2); },
         {"ab"},
         {}},
    };
    for (const auto& c : cases) {
        // A fresh fixture per case keeps records, undo history and modified state from leaking
        // between cases.
        TEditorFixture f;
        // Loading with the rule off keeps the blanks in texts like "ab  cd" and "cd  ", so the
        // trimming cases have blanks to remove; the rule is turned on only for the edit.
        f.Set([](TTextEditorOptions& o) { o.RemoveTrailingBlanks = false; });
        f.File.LoadFromText(c.text);
        // Snapshot before the edit, blanks included, so undo is checked against the text exactly
        // as loaded.
        const Lines original = f.Lines();
        f.Set([](TTextEditorOptions& o) { o.RemoveTrailingBlanks = true; });
        c.edit(f.Editor);
        EXPECT_EQ(f.Lines(), c.lines) << c.what;
        // The list must match in full, including Block markers and padding counts, so an edit that
        // changes nothing must leave it empty.
        EXPECT_EQ(f.Records(), c.records) << c.what;
        // Undo must bring back even the blanks the edit trimmed, and redo must give the edited
        // lines again.
        f.Editor.Undo();
        EXPECT_EQ(f.Lines(), original) << c.what << " (undone)";
        f.Editor.Redo();
        EXPECT_EQ(f.Lines(), c.lines) << c.what << " (redone)";
    }
}

// Each edit names a negative line or column, a line past the two-line document, or a very large
// column. Every one must leave the text, the undo list and the modified state as they were.
TEST(Primitives, PlacesOutsideTheDocumentAreNoOps) {
    const std::function<void(TTextEditor&)> edits[] = {
        [](TTextEditor& e) { e.InsertText("x", -1, 0); },
        [](TTextEditor& e) { e.InsertText("x", 0, -1); },
        [](TTextEditor& e) { e.InsertText("x", 2, 0); },
        [](TTextEditor& e) { e.DeleteText(0, -1, 2); },
        [](TTextEditor& e) { e.DeleteText(-5, 0, 2); },
        [](TTextEditor& e) { e.SplitLine(0, -1); },
        [](TTextEditor& e) { e.SplitLine(7, 0); },
        [](TTextEditor& e) { e.JoinLines(-1, 0); },
        [](TTextEditor& e) { e.JoinLines(0, -3); },
        [](TTextEditor& e) { e.InsertText("x", 0, (1 << 20) + 1); },
    };
    for (const auto& edit : edits) {
        // A fresh fixture per edit, so the unmodified check cannot be masked by an earlier edit.
        TEditorFixture f("ab\ncd");
        edit(f.Editor);
        EXPECT_EQ(f.Lines(), (Lines{"ab", "cd"}));
        EXPECT_EQ(f.Undo().Count(), 0);
        EXPECT_FALSE(f.File.Modified());
    }
}

TEST(Primitives, TheCaretAndTopLineStayInTheDocumentWhenLinesGo) {
    TEditorFixture f("a\nb\nc");
    f.Editor.MoveCaret(2, 1);
    f.Editor.SetTopLeft(2, 0);
    f.Editor.JoinLines(1, 0);
    EXPECT_EQ(f.Caret(), (TTextPosition{1, 1}));
    EXPECT_EQ(f.Editor.TopLine(), 1);
}

// With the rule off, the two blanks appended to "abc" survive and travel with the split into the
// second line.
TEST(Primitives, KeepTrailingBlanksWhenTheRuleIsOff) {
    TEditorFixture f("abc");
    f.Set([](TTextEditorOptions& o) { o.RemoveTrailingBlanks = false; });
    f.Editor.InsertText("  ", 0, 3);
    f.Editor.SplitLine(0, 1);
    EXPECT_EQ(f.Lines(), (Lines{"a", "bc  "}));
}

TEST(Primitives, MarkLinesModifiedAndTellTheView) {
    TEditorFixture f("ab\ncd\nef");
    f.Editor.InsertText("x", 1, 0);
    EXPECT_TRUE(f.File.Lines.Get(1).Has(lfModified));
    EXPECT_FALSE(f.File.Lines.Get(0).Has(lfModified));
    EXPECT_TRUE(f.File.Modified());
    EXPECT_EQ(f.View.Count("OnModifiedChanged"), 1);
    EXPECT_EQ(f.View.Count("OnChanged"), 1);
    EXPECT_EQ(f.View.Count("lines 1-1"), 1);

    // Clearing the log so the split's notifications are counted on their own.
    f.View.Calls.clear();
    f.Editor.SplitLine(0, 1);
    EXPECT_TRUE(f.File.Lines.Get(0).Has(lfModified));
    EXPECT_TRUE(f.File.Lines.Get(1).Has(lfModified));
    EXPECT_EQ(f.View.Count("from 0"), 1);
    EXPECT_EQ(f.View.Count("OnLineCountChanged"), 1);
    EXPECT_EQ(f.View.Count("OnModifiedChanged"), 0); // already modified
}

// A command that fails half way tells the view nothing while the error passes, and leaves the
// editor as usable as before: the next change is announced at once, as one undo step.
TEST(Primitives, AFailedCommandEndsItsUpdateAndUndoStepQuietly) {
    TEditorFixture f("ab\ncd");
    f.View.Calls.clear();
    EXPECT_THROW(f.Editor.Updating([&] {
        f.Editor.InUndoGroup([&] {
            f.Editor.InsertText("x", 0, 0);
            throw std::runtime_error("failed half way");
        });
    }),
                 std::runtime_error);
    // While the exception leaves Updating, no change notice or line repaint is sent.
    EXPECT_EQ(f.View.Count("OnChanged"), 0) << "nothing is announced while the error passes";
    EXPECT_EQ(f.View.Count("lines 0-0"), 0);

    f.Editor.InsertText("y", 1, 0);
    EXPECT_EQ(f.View.Count("OnChanged"), 1) << "the update and the undo step are closed";
    EXPECT_EQ(f.View.Count("all"), 1) << "the repaint covers what the failed command marked";
    f.Editor.Undo();
    EXPECT_EQ(f.File.LineText(1), "cd");
    EXPECT_EQ(f.File.LineText(0), "xab") << "the failed command's change is its own undo step";
}

} // namespace
} // namespace corvid
