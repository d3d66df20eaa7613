/*
 * Tests how bookmarks in the editor keep their places through edits, and how the selection and
 * breakpoint marks behave as bookmarks. The free functions that move start and end points are
 * checked case by case first, then the editor's own selection, which sits in the bookmark list at
 * index 0 and is moved by the same edits. The line index of the bookmark list is checked against
 * splits, joins, direct line changes and bulk deletion. The symbol bookmarks' breakpoint, unplaced
 * and execution flags are checked through line colours, gutter glyphs and repaint calls recorded
 * by the fixture's view.
 */
#include "editor_fixture.h"

#include "editor/bookmark_list.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvid {
namespace {

using testing::TEditorFixture;

TEST(BookmarkMoves, StartAndEndPointsFollowTheirRules) {
    using Rule = std::function<TTextPosition(TTextPosition)>;
    const struct {
        const char* what;
        Rule rule;
        TTextPosition from;
        TTextPosition to;
    } cases[] = {
        {"split at the mark", [](auto p) { return StartAfterLineSplit(p, 3, 5); }, {3, 5}, {4, 0}},
        {"split right of the mark",
         [](auto p) { return StartAfterLineSplit(p, 3, 6); },
         {3, 5},
         {3, 5}},
        {"split above", [](auto p) { return StartAfterLineSplit(p, 1, 0); }, {3, 5}, {4, 5}},
        {"end stays at a split on it",
         [](auto p) { return EndAfterLineSplit(p, 3, 5); },
         {3, 5},
         {3, 5}},
        {"end moves at a split left of it",
         [](auto p) { return EndAfterLineSplit(p, 3, 4); },
         {3, 5},
         {4, 1}},
        {"join takes the next line along",
         [](auto p) { return AfterLinesJoined(p, 2, 4); },
         {3, 2},
         {2, 6}},
        {"join cuts the joined line",
         [](auto p) { return AfterLinesJoined(p, 2, 4); },
         {2, 9},
         {2, 4}},
        {"join moves later lines up",
         [](auto p) { return AfterLinesJoined(p, 2, 4); },
         {7, 1},
         {6, 1}},
        {"insertion at the start pushes it",
         [](auto p) { return StartAfterTextInserted(p, 0, 2, 1); },
         {0, 2},
         {0, 3}},
        {"insertion at the end leaves it",
         [](auto p) { return EndAfterTextInserted(p, 0, 5, 1); },
         {0, 5},
         {0, 5}},
        {"insertion before the end pushes it",
         [](auto p) { return EndAfterTextInserted(p, 0, 4, 3); },
         {0, 5},
         {0, 8}},
        {"deletion over it stops at the column",
         [](auto p) { return AfterTextDeleted(p, 0, 2, 10); },
         {0, 5},
         {0, 2}},
        {"deletion before it", [](auto p) { return AfterTextDeleted(p, 0, 1, 2); }, {0, 5}, {0, 3}},
        {"no place never moves",
         [](auto p) { return AfterLinesJoined(p, 0, 0); },
         {-1, -1},
         {-1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule(c.from), c.to) << c.what;
}

// The range runs from (2,3) to (5,4). Points inside it collapse onto (2,3). On the range's last
// line, a point past column 4 keeps its offset: (5,9) gives 3+9-4, so (2,8). Later lines move up
// by the three removed lines, so (6,1) becomes (3,1).
TEST(BookmarkMoves, ARangeDeletionEqualsThePerLineEdits) {
    const TDeletedRange range{2, 3, 5, 4};
    const struct {
        TTextPosition from;
        TTextPosition to;
    } cases[] = {
        {{1, 9}, {1, 9}}, {{2, 2}, {2, 2}}, {{2, 7}, {2, 3}}, {{3, 1}, {2, 3}},
        {{4, 8}, {2, 3}}, {{5, 2}, {2, 3}}, {{5, 9}, {2, 8}}, {{6, 1}, {3, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfterRangeDeleted(c.from, range), c.to) << c.from.Line << "," << c.from.Column;
}

// Inserting at the selection's end leaves it at (0,5). Inserting at its start shifts both ends by
// the one character, giving (0,3) and (0,6).
TEST(Selection, TypingAtItsEdgesNeverGrowsIt) {
    TEditorFixture f("abcdefgh");
    f.Select({0, 2}, {0, 5});
    f.Editor.InsertText("x", 0, 5);
    EXPECT_EQ(f.Editor.Selection().Upper(), (TTextPosition{0, 2}));
    EXPECT_EQ(f.Editor.Selection().Lower(), (TTextPosition{0, 5}));
    f.Editor.InsertText("y", 0, 2);
    EXPECT_EQ(f.Editor.Selection().Upper(), (TTextPosition{0, 3}));
    EXPECT_EQ(f.Editor.Selection().Lower(), (TTextPosition{0, 6}));
}

// After the selected characters are deleted, the selection is collapsed to (0,2) on both ends.
// Extending from an anchor onto that same point then clears it to the unplaced (-1,-1).
TEST(Selection, DeletingTheSelectedTextLeavesAZeroWidthSelection) {
    TEditorFixture f("abcdefgh");
    f.Select({0, 2}, {0, 5});
    f.Editor.DeleteText(0, 2, 3);
    EXPECT_EQ(f.Editor.Selection().Position(), (TTextPosition{0, 2}));
    EXPECT_EQ(f.Editor.Selection().EndPosition(), (TTextPosition{0, 2}));
    f.File.SelectionAnchor = {0, 2};
    f.Editor.ExtendSelection(0, 2);
    EXPECT_EQ(f.Editor.Selection().Position(), (TTextPosition{-1, -1}));
}

TEST(Selection, ExtendingOntoTheAnchorEmptiesIt) {
    TEditorFixture f("abc\ndef");
    f.Select({0, 1}, {1, 2});
    EXPECT_TRUE(f.Editor.HasSelection());
    f.Editor.ExtendSelection(0, 1);
    EXPECT_FALSE(f.Editor.HasSelection());
    EXPECT_EQ(f.Editor.Selection().EndPosition(), (TTextPosition{-1, -1}));
}

// Line() keeps the line the selection was started from, which is 2 when dragging upwards. Upper
// and Lower and the text are the same in both directions.
TEST(Selection, UpwardsAndDownwardsGiveTheSameRange) {
    const std::string text = "first\nsecond\nthird";
    for (const auto mode : {smStream, smBlock}) {
        TEditorFixture down(text);
        TEditorFixture up(text);
        down.Editor.SetSelectionMode(mode);
        up.Editor.SetSelectionMode(mode);
        down.Select({0, 4}, {2, 2});
        up.Select({2, 2}, {0, 4});
        EXPECT_EQ(up.Editor.Selection().Line(), 2);
        EXPECT_EQ(up.Editor.Selection().Upper(), down.Editor.Selection().Upper());
        EXPECT_EQ(up.Editor.Selection().Lower(), down.Editor.Selection().Lower());
        EXPECT_EQ(up.Editor.SelectedText(), down.Editor.SelectedText());
    }
}

// Lines of selected text are joined with CR LF. Block mode takes the same column span from every
// line, and columns past a line's end are cut off, so columns 3 to 9 give one character per line.
TEST(Selection, SelectedTextInBothModes) {
    const struct {
        TTextEditorSelectionMode mode;
        TTextPosition from;
        TTextPosition to;
        std::string text;
    } cases[] = {
        {smStream, {0, 1}, {0, 3}, "bc"},
        {smStream, {0, 3}, {2, 2}, "d\r\nefgh\r\nij"},
        {smStream, {1, 2}, {2, 0}, "gh\r\n"},
        {smBlock, {0, 1}, {2, 3}, "bc\r\nfg\r\njk"},
        {smBlock, {2, 3}, {0, 1}, "bc\r\nfg\r\njk"},
        {smBlock, {0, 2}, {1, 2}, "c\r\ng"},
        {smBlock, {0, 3}, {2, 9}, "d\r\nh\r\nl"},
    };
    for (const auto& c : cases) {
        TEditorFixture f("abcd\nefgh\nijkl");
        f.Editor.SetSelectionMode(c.mode);
        f.Select(c.from, c.to);
        EXPECT_EQ(f.Editor.SelectedText(), c.text) << c.from.Line << "," << c.from.Column;
    }
}

// A line past the end is pulled back to the last line, here (1,4). Negative values become (0,0).
TEST(Selection, EndsOutsideTheDocumentAreMovedIntoIt) {
    TEditorFixture f("abc\ndef");
    f.Select({8, 4}, {-3, -2});
    EXPECT_EQ(f.Editor.Selection().Position(), (TTextPosition{1, 4}));
    EXPECT_EQ(f.Editor.Selection().EndPosition(), (TTextPosition{0, 0}));
    EXPECT_EQ(f.Editor.SelectedText(), "abc\r\ndef");
}

// Alt gives block mode for this one selection only. The next plain start returns to stream mode
// unless block was set with SetSelectionMode.
TEST(Selection, AltStartsABlockForOneSelection) {
    TEditorFixture f("abcd\nefgh");
    f.Editor.StartSelection(0, 1, {.Alt = true});
    EXPECT_EQ(f.Editor.SelectionMode(), smBlock);
    f.Editor.StartSelection(0, 1);
    EXPECT_EQ(f.Editor.SelectionMode(), smStream);
    f.Editor.SetSelectionMode(smBlock);
    f.Editor.StartSelection(0, 1);
    EXPECT_EQ(f.Editor.SelectionMode(), smBlock);
}

// The clipboard gets LF line ends, unlike SelectedText's CR LF. Appending adds to what is there.
// Copying with no selection leaves the clipboard as it was.
TEST(Selection, CopyingPutsLineFeedsOnTheClipboardAndAppendingAddsToIt) {
    TEditorFixture f("abc\ndef");
    f.Select({0, 1}, {1, 2});
    f.Editor.CopyToClipboard();
    EXPECT_EQ(f.View.Clipboard, "bc\nde");
    f.Editor.AppendToClipboard();
    EXPECT_EQ(f.View.Clipboard, "bc\ndebc\nde");
    f.Editor.ClearSelection();
    f.Editor.CopyToClipboard();
    EXPECT_EQ(f.View.Clipboard, "bc\ndebc\nde");
}

// Found bookmarks come in list order, not in the order they reached the line, and the selection
// comes first. The three marks are added in the order second, first, third.
TEST(BookmarkList, FindsTheMarksOfALineInListOrder) {
    TEditorFixture f("a\nb\nc\nd");
    auto* second = new TBookmark(2, 0);
    auto* first = new TBookmark(1, 0);
    auto* third = new TBookmark(2, 1);
    f.File.Bookmarks.Add(second);
    f.File.Bookmarks.Add(first);
    f.File.Bookmarks.Add(third);
    std::vector<TTextEditorBookmark*> found;
    f.File.Bookmarks.BookmarksOnLine(2, found);
    const std::vector<TTextEditorBookmark*> expected{&f.Editor.Selection(), second, third};
    EXPECT_EQ(found, expected);

    // The index follows moves, bulk edits and direct changes alike.
    f.Editor.SplitLine(0, 0);
    f.File.Bookmarks.BookmarksOnLine(3, found);
    EXPECT_EQ(found, expected);
    first->SetLine(3);
    f.File.Bookmarks.BookmarksOnLine(3, found);
    EXPECT_EQ(found,
              (std::vector<TTextEditorBookmark*>{&f.Editor.Selection(), second, first, third}));
    f.Editor.JoinLines(2, 1);
    f.File.Bookmarks.BookmarksOnLine(2, found);
    EXPECT_EQ(found,
              (std::vector<TTextEditorBookmark*>{&f.Editor.Selection(), second, first, third}));
}

TEST(BookmarkList, DeleteWhereRemovesInOnePassAndKeepsTheSelection) {
    TEditorFixture f("a\nb\nc");
    THC11SymbolBookmark* kept = nullptr;
    for (int line = 0; line < 3; ++line) {
        auto* mark = new THC11SymbolBookmark(&f.Editor, line, 0x100 + line);
        f.File.Bookmarks.Add(mark);
        f.File.Bookmarks.Add(new TMessageBookmark(line, 0));
        if (line == 1)
            kept = mark;
    }
    const int deleted = f.File.Bookmarks.DeleteWhere([&](TTextEditorBookmark* bookmark) {
        return dynamic_cast<THC11SymbolBookmark*>(bookmark) && bookmark != kept;
    });
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(f.File.Bookmarks.Count(), 5);
    EXPECT_EQ(f.File.Bookmarks[0], &f.Editor.Selection());
    std::vector<TTextEditorBookmark*> found;
    f.File.Bookmarks.BookmarksOnLine(1, found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[1], kept);
    // Even a predicate that accepts every bookmark removes only the other 4. The selection stays
    // as the single entry.
    EXPECT_EQ(f.File.Bookmarks.DeleteWhere([](TTextEditorBookmark*) { return true; }), 4);
    EXPECT_EQ(f.File.Bookmarks.Count(), 1);
}

TEST(BookmarkList, LoadingMovesMarksIntoTheNewDocument) {
    TEditorFixture f("a\nb\nc\nd");
    auto* mark = new TBookmark(3, 1);
    f.File.Bookmarks.Add(mark);
    f.Select({1, 0}, {2, 0});
    f.File.LoadFromText("only");
    EXPECT_EQ(mark->Position(), (TTextPosition{0, 1}));
    EXPECT_FALSE(f.Editor.HasSelection());
}

TEST(SymbolBookmark, FlagsRepaintTheLineOnlyWhenTheyChange) {
    TEditorFixture f("a\nb\nc");
    auto* mark = new THC11SymbolBookmark(&f.Editor, 1, 0xF800);
    f.File.Bookmarks.Add(mark);
    f.View.Calls.clear();
    mark->SetBreakpoint(true);
    mark->SetBreakpoint(true);
    mark->SetExecutionPoint(true);
    EXPECT_EQ(f.View.Count("lines 1-1"), 2);
}

// Caret-line colouring is turned off so that cell colours come only from the selection and the
// marks. The selection's ButtonFaceColor gives way to the breakpoint colours, and an unplaced
// breakpoint takes its own background.
TEST(SymbolBookmark, BreakpointLinesWinOverTheSelection) {
    TEditorFixture f("abcdef\nghi");
    f.Set([](TTextEditorOptions& o) { o.ShowCaretLineFG = false; });
    auto* mark = new THC11SymbolBookmark(&f.Editor, 0, 0xF800);
    f.File.Bookmarks.Add(mark);
    f.Select({0, 1}, {1, 1});
    TColourRow row;
    f.Editor.ColorLine(0, row);
    EXPECT_EQ(row.Cell(2).Back, ButtonFaceColor);
    EXPECT_EQ(row.EndOfLineFill(), ButtonFaceColor);
    mark->SetBreakpoint(true);
    f.Editor.ColorLine(0, row);
    EXPECT_EQ(row.Cell(0).Back, BreakpointColor);
    EXPECT_EQ(row.Cell(2).Back, BreakpointColor);
    EXPECT_EQ(row.Cell(2).Text, BreakpointTextColor);
    EXPECT_EQ(row.EndOfLineFill(), BreakpointColor);
    mark->SetUnplaced(true);
    f.Editor.ColorLine(0, row);
    EXPECT_EQ(row.Cell(4).Back, UnplacedBreakpointColor);
}

TEST(SymbolBookmark, GutterMarksAreData) {
    TEditorFixture f("a\nb");
    auto* mark = new THC11SymbolBookmark(&f.Editor, 1, 0);
    f.File.Bookmarks.Add(mark);
    const int middle = 8;
    struct Glyph {
        TGutterShape Shape;
        TColor Color;
    };
    const Glyph dot{TGutterShape::FilledEllipse, SymbolMarkColor};
    const Glyph breakpoint{TGutterShape::FilledEllipse, BreakpointColor};
    const Glyph cross{TGutterShape::Cross, UnplacedBreakpointColor};
    const Glyph arrow{TGutterShape::FilledTriangle, ExecutionLineColor};
    const struct {
        bool breakpoint, unplaced, execution;
        std::vector<Glyph> glyphs; // in painting order
    } cases[] = {
        {false, false, false, {dot}},
        {true, false, false, {breakpoint}},
        {true, true, false, {cross}},
        {false, false, true, {arrow}},
        {true, false, true, {arrow, breakpoint}},
        {true, true, true, {arrow, cross}},
    };
    TTextEditorRow row;
    for (const auto& c : cases) {
        mark->SetBreakpoint(c.breakpoint);
        mark->SetUnplaced(c.unplaced);
        mark->SetExecutionPoint(c.execution);
        f.Editor.PaintRow(1, row);
        ASSERT_EQ(row.Gutter.size(), c.glyphs.size());
        for (size_t i = 0; i < c.glyphs.size(); ++i) {
            const TGutterMark& glyph = row.Gutter[i];
            EXPECT_EQ(glyph.Shape, c.glyphs[i].Shape) << i;
            EXPECT_EQ(glyph.Color, c.glyphs[i].Color) << i;
            switch (glyph.Shape) {
            case TGutterShape::Cross:
                EXPECT_EQ(glyph.X1, 4);
                EXPECT_EQ(glyph.Y1, middle - 3);
                EXPECT_EQ(glyph.X2, 13);
                EXPECT_EQ(glyph.Y4, middle + 4);
                break;
            case TGutterShape::FilledEllipse:
                EXPECT_EQ(glyph.X1, 5);
                EXPECT_EQ(glyph.Y2, middle + 2);
                break;
            case TGutterShape::FilledTriangle:
                // Pointing right across the margin, taller than the mark drawn over it.
                EXPECT_EQ(glyph.X1, 1);
                EXPECT_EQ(glyph.X2, f.Editor.Geometry().MarginWidth() - 2);
                EXPECT_EQ(glyph.Y2, middle);
                EXPECT_LT(glyph.Y1, middle - 3);
                EXPECT_GT(glyph.Y3, middle + 4);
                EXPECT_EQ(glyph.Edge, BlackColor);
                break;
            }
        }
    }
    f.Editor.PaintRow(0, row);
    EXPECT_TRUE(row.Gutter.empty());
}

// The line about to run has colours of its own, over the breakpoint's and the selection's; the
// margin still tells the breakpoint (above).
TEST(SymbolBookmark, TheExecutionLineIsBlackOnYellowAlsoOnABreakpoint) {
    TEditorFixture f("abcdef\nghi");
    auto* mark = new THC11SymbolBookmark(&f.Editor, 0, 0xF800);
    f.File.Bookmarks.Add(mark);
    f.Select({0, 1}, {1, 1});
    const struct {
        bool breakpoint, unplaced;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    // With the execution flag, every checked cell and the end-of-line fill take the execution
    // colours, whatever the breakpoint flags and the selection are. Clearing the flag takes those
    // colours away again.
    for (const auto& c : cases) {
        mark->SetBreakpoint(c.breakpoint);
        mark->SetUnplaced(c.unplaced);
        mark->SetExecutionPoint(true);
        TColourRow row;
        f.Editor.ColorLine(0, row);
        for (int column : {0, 2, 5}) {
            EXPECT_EQ(row.Cell(column).Back, ExecutionLineColor) << column;
            EXPECT_EQ(row.Cell(column).Text, ExecutionTextColor) << column;
        }
        EXPECT_EQ(row.EndOfLineFill(), ExecutionLineColor);
        mark->SetExecutionPoint(false);
        f.Editor.ColorLine(0, row);
        EXPECT_NE(row.Cell(2).Back, ExecutionLineColor) << "the mark goes with the flag";
    }
}

} // namespace
} // namespace corvid
