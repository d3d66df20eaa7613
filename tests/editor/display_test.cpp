/*
 * Tests the editor's display side: the geometry arithmetic, scroll bar ranges, batching of repaint
 * requests, switching files, and painting rows and colours. It also covers the parenthesis-diagram
 * and highlight-word helpers that the editor holds in Helpers. Most tests change the editor and
 * then read what the fixture's recording view received, as Calls, Bars or CaretShape. Others call
 * PaintRow, ColorLine or PaintOverlay directly to inspect one row or overlay.
 */
#include "editor_fixture.h"

#include <gtest/gtest.h>

namespace corvid {
namespace {

using testing::TEditorFixture;
using testing::TRecordingView;

// At 803 by 165 pixels, 10 rows fit fully and 11 are painted with the part-row. 100 columns fit,
// less the 2-column margin, giving 98, and 99 are painted with the part-column.
TEST(Geometry, RowsColumnsAndPlaces) {
    TEditorGeometry geometry;
    geometry.LineHeight = 16;
    geometry.CharWidth = 8;
    geometry.Width = 100 * 8 + 3;
    geometry.Height = 10 * 16 + 5;
    geometry.LeftColumnMargin = 2;
    EXPECT_EQ(geometry.VisibleRows(), 10);
    EXPECT_EQ(geometry.PaintRows(), 11);
    EXPECT_EQ(geometry.VisibleColumns(), 98);
    EXPECT_EQ(geometry.PaintColumns(), 99);
    // The bars take ScrollBarThickness from the client area, leaving 9 full rows.
    geometry.VerticalBarShown = true;
    geometry.HorizontalBarShown = true;
    EXPECT_EQ(geometry.ClientWidth(), 100 * 8 + 3 - ScrollBarThickness);
    EXPECT_EQ(geometry.VisibleRows(), 9);
    // RowY(7, 5) = (7 - 5) * 16 = 32. ColumnX(3, 1) = (3 - 1 + 2) * 8 = 32.
    EXPECT_EQ(geometry.RowY(7, 5), 32);
    EXPECT_EQ(geometry.ColumnX(3, 1), 32);
    EXPECT_EQ(geometry.PositionAt(2 * 8 + 3, 20, 5, 0), (TTextPosition{6, 0}));
    EXPECT_EQ(geometry.PositionAt(2 * 8 + 4, 20, 5, 0), (TTextPosition{6, 1}));
    // A very wide window is capped at TColourRow::MaximumColumns.
    geometry.Width = 2000 * 8;
    EXPECT_EQ(geometry.PaintColumns(), TColourRow::MaximumColumns);
}

// One line shows no bars. After the split there are two lines, and the maximum is lines + page - 1
// = 21.
TEST(ScrollBars, RangesThumbsAndVisibility) {
    TEditorFixture f("one");
    EXPECT_FALSE(f.Editor.ScrollBars().Vertical.Visible);
    EXPECT_FALSE(f.Editor.ScrollBars().Horizontal.Visible);
    f.Editor.SplitLine(0, 3);
    const TScrollBars bars = f.View.Bars;
    EXPECT_TRUE(bars.Vertical.Visible);
    EXPECT_EQ(bars.Vertical.Page, 20);
    EXPECT_EQ(bars.Vertical.Maximum, 2 + 20 - 1);
    EXPECT_EQ(bars.Vertical.Position, 0);
    EXPECT_FALSE(bars.Horizontal.Visible);
    EXPECT_EQ(bars.Horizontal.Page, 80);

    // A 100-character line shows the horizontal bar with maximum 100. After scrolling to column
    // 30, the maximum becomes 30 + 80 = 110, the left column plus a page.
    f.Editor.InsertText(std::string(100, 'x'), 1, 0);
    EXPECT_TRUE(f.View.Bars.Horizontal.Visible);
    EXPECT_EQ(f.View.Bars.Horizontal.Maximum, 100);
    EXPECT_TRUE(f.Editor.Geometry().HorizontalBarShown);
    f.Editor.HorizontalScrolled(30);
    EXPECT_EQ(f.Editor.LeftColumn(), 30);
    EXPECT_EQ(f.View.Bars.Horizontal.Maximum, 110);
    f.Editor.VerticalScrolled(1);
    EXPECT_EQ(f.Editor.TopLine(), 1);

    // With the auto options off, both bars are hidden.
    f.Set([](TTextEditorOptions& o) {
        o.AutoVScrollBar = false;
        o.AutoHScrollBar = false;
    });
    EXPECT_FALSE(f.View.Bars.Vertical.Visible);
    EXPECT_FALSE(f.View.Bars.Horizontal.Visible);
}

TEST(Repainting, UpdatesGatherRequestsUntilTheLastEnd) {
    TEditorFixture f("a\nb\nc\nd\ne");
    f.Editor.BeginUpdate();
    f.Editor.InsertText("x", 1, 0);
    f.Editor.InsertText("x", 2, 0);
    f.Editor.InsertText("x", 4, 0);
    EXPECT_EQ(f.View.Count("lines 1-2"), 0);
    f.Editor.EndUpdate();
    EXPECT_EQ(f.View.Count("lines 1-2"), 1);
    EXPECT_EQ(f.View.Count("lines 4-4"), 1);
    f.View.Calls.clear();
    f.Editor.BeginUpdate();
    f.Editor.InsertText("y", 0, 0);
    f.Editor.SplitLine(1, 0);
    f.Editor.EndUpdate();
    EXPECT_EQ(f.View.Count("lines 0-0"), 1);
    EXPECT_EQ(f.View.Count("from 1"), 1);
    f.View.Calls.clear();
    // A range outside the window causes no call at all.
    f.Editor.InvalidateLines(50, 60); // not in the window
    EXPECT_TRUE(f.View.Calls.empty());
}

TEST(Repainting, ALinkedEditorIsToldFirst) {
    TEditorFixture f("a\nb");
    TRecordingView secondView;
    TTextEditor second;
    second.SetView(&secondView);
    second.SetFile(&f.File);
    f.Editor.SetFile(&f.File);
    f.Editor.LinkedEditor = &second;
    secondView.Calls.clear();
    f.View.Calls.clear();
    f.Editor.InsertText("x", 1, 0);
    EXPECT_EQ(secondView.Count("lines 1-1"), 1);
    EXPECT_EQ(f.View.Count("lines 1-1"), 1);
    // This detaches the second editor from the shared file before the test ends.
    second.SetFile(nullptr);
}

// Only the calls starting with "On" are compared, in order. Switching files also repaints
// everything once and moves the file's Editor back-pointer to the new file, clearing it on the old
// one.
TEST(Files, ShowingAFileTellsTheViewInOrder) {
    TEditorFixture f("a");
    TTextEditorFile other;
    other.LoadFromText("x\ny");
    f.Editor.SetFile(&other);
    const std::vector<std::string> events{"OnTopLeftMoved", "OnCaretMoved", "OnSelectionChanged",
                                          "OnModifiedChanged", "OnLineCountChanged"};
    std::vector<std::string> seen;
    for (const std::string& call : f.View.Calls)
        if (call.rfind("On", 0) == 0)
            seen.push_back(call);
    EXPECT_EQ(seen, events);
    EXPECT_EQ(f.View.Count("all"), 1);
    EXPECT_EQ(other.Editor, &f.Editor);
    EXPECT_EQ(f.File.Editor, nullptr);
}

// Once the shown file is destroyed, the editor shows an empty file, and edits still go to it.
TEST(Files, ADestroyedFileIsNoLongerShown) {
    TEditorFixture f("a");
    {
        TTextEditorFile temporary;
        temporary.LoadFromText("t");
        f.Editor.SetFile(&temporary);
    }
    EXPECT_EQ(f.Editor.File().LineText(0), "");
    f.Editor.InsertText("z", 0, 0);
    EXPECT_EQ(f.Editor.File().LineText(0), "z");
}

TEST(Files, LineListChangesReachTheEditor) {
    TEditorFixture f("");
    f.File.Lines.AddLine("first");
    EXPECT_EQ(f.View.Count("OnLineCountChanged"), 1);
    f.File.Lines.AddLine("second");
    EXPECT_EQ(f.View.Count("from 1"), 1);
    f.Editor.MoveCaret(1, 3);
    f.View.Calls.clear();
    f.File.Lines.Clear();
    EXPECT_EQ(f.Caret(), (TTextPosition{0, 0}));
    EXPECT_EQ(f.View.Count("all"), 1);
    EXPECT_EQ(f.Editor.TopLine(), 0);
}

// The file loads with the editor's options. With tab size 4, the tab after 'a' fills columns 1-3,
// so 'b' lands at 4, and the trailing blanks stay.
TEST(Files, TheEditorLendsItsLoadRules) {
    TEditorFixture f("");
    f.Set([](TTextEditorOptions& o) {
        o.TabSize = 4;
        o.RemoveTrailingBlanks = false;
    });
    f.File.LoadFromText("a\tb  ");
    EXPECT_EQ(f.File.LineText(0), "a    b  ");
}

// The selection covers columns 2-4 of "abc def", splitting the row into three runs. Runs start at
// X = 16, after the 2-cell margin, and the fill starts after the 7 characters.
TEST(Rows, RunsFillMarginAndMarks) {
    TEditorFixture f("abc def\nxyz\nlast");
    f.Set([](TTextEditorOptions& o) {
        o.ShowCaretLineFG = false;
        o.ShowModifiedLines = true;
        o.ShowCaretLine = true;
        o.VisibleEOF = true;
    });
    f.Select({0, 2}, {0, 5});
    TTextEditorRow row;
    f.Editor.PaintRow(0, row);
    ASSERT_EQ(row.Runs.size(), 3u);
    EXPECT_EQ(row.Runs[0].Characters, "ab");
    EXPECT_EQ(row.Runs[0].X, 16);
    EXPECT_EQ(row.Runs[1].Characters, "c d");
    EXPECT_EQ(row.Runs[1].Back, ButtonFaceColor);
    EXPECT_EQ(row.Runs[1].Text, NavyColor);
    EXPECT_EQ(row.Runs[2].Characters, "ef");
    EXPECT_EQ(row.FillX, (2 + 7) * 8);
    EXPECT_EQ(row.FillColor, NavyColor);
    EXPECT_EQ(row.MarginWidth, 16);
    EXPECT_EQ(row.MarginColor, NavyColor);
    EXPECT_TRUE(row.CaretLineFrame);
    EXPECT_FALSE(row.EndOfFileLine);

    f.Editor.InsertText("!", 1, 0);
    f.Editor.PaintRow(1, row);
    EXPECT_EQ(row.MarginColor, 0x00FFFFu);
    EXPECT_FALSE(row.CaretLineFrame);
    f.Editor.PaintRow(2, row);
    EXPECT_TRUE(row.EndOfFileLine);
    f.Editor.PaintRow(3, row);
    EXPECT_TRUE(row.PastEnd);
    EXPECT_TRUE(row.Runs.empty());
    EXPECT_EQ(row.FillColor, NavyColor);

    // With the left column at 5, the row's only run starts at column 5, still drawn right after
    // the margin.
    f.Editor.SetTopLeft(0, 5);
    f.Editor.PaintRow(0, row);
    ASSERT_EQ(row.Runs.size(), 1u);
    EXPECT_EQ(row.Runs[0].Column, 5);
    EXPECT_EQ(row.Runs[0].Characters, "ef");
    EXPECT_EQ(row.Runs[0].X, 16);
}

TEST(Rows, AStreamSelectionFillsTheLineEndsButTheLast) {
    TEditorFixture f("ab\ncd\nef");
    f.Set([](TTextEditorOptions& o) { o.ShowCaretLineFG = false; });
    f.Select({0, 1}, {1, 1});
    TColourRow row;
    f.Editor.ColorLine(0, row);
    EXPECT_EQ(row.EndOfLineFill(), ButtonFaceColor);
    f.Editor.ColorLine(1, row);
    EXPECT_EQ(row.EndOfLineFill(), NavyColor);
    EXPECT_EQ(row.Cell(0).Back, ButtonFaceColor);
    EXPECT_EQ(row.Cell(1).Back, NavyColor);
    f.Editor.SetSelectionMode(smBlock);
    f.Editor.ColorLine(0, row);
    EXPECT_EQ(row.Cell(0).Back, NavyColor);
    EXPECT_EQ(row.Cell(1).Back, ButtonFaceColor);
    EXPECT_EQ(row.Cell(2).Back, NavyColor);
    EXPECT_EQ(row.EndOfLineFill(), NavyColor);
}

TEST(ParenthesisDiagram, BracketsOfTheCaretLine) {
    using Brackets = std::vector<TDiagramBracket>;
    // The pairs come out in the order they close, so the outer pair (1, 8) is last.
    auto brackets = TTextEditorParenthesisDiagramHelper::Brackets("f((a)(b))");
    ASSERT_EQ(brackets.size(), 3u);
    EXPECT_EQ(brackets[0].OpenColumn, 2);
    EXPECT_EQ(brackets[0].CloseColumn, 4);
    EXPECT_EQ(brackets[0].Count, 0);
    EXPECT_EQ(brackets[1].OpenColumn, 5);
    EXPECT_EQ(brackets[1].Count, 1);
    EXPECT_EQ(brackets[2].OpenColumn, 1);
    EXPECT_EQ(brackets[2].CloseColumn, 8);
    EXPECT_EQ(brackets[2].Count, 2);
    // The unmatched ")" and "(" are dropped.
    EXPECT_EQ(TTextEditorParenthesisDiagramHelper::Brackets("(a) (b) ) ("),
              Brackets({{0, 2, 0}, {4, 6, 0}}));

    TEditorFixture f("x\ny\nf((a)(b))\nz");
    auto* diagram = new TTextEditorParenthesisDiagramHelper(f.Editor);
    f.Editor.Helpers.Add(diagram);
    f.View.Calls.clear();
    f.Editor.MoveCaret(2, 0);
    // (4 * 2 + 16 + 4) div 16 + 1 rows around the line.
    EXPECT_EQ(diagram->Reach(), 2);
    EXPECT_EQ(f.View.Count("lines 0-3"), 1);
    TOverlay overlay;
    f.Editor.PaintOverlay(overlay);
    ASSERT_EQ(overlay.size(), 9u);
    const int y = 2 * 16;
    const TOverlaySegment first = overlay[1]; // the level of the first bracket
    EXPECT_EQ(first.Y1, y);
    // X1 is the middle of the cell of close column 4, after the margin, and X2 is the middle of
    // the cell of open column 2.
    EXPECT_EQ(first.X1, (4 + 2) * 8 + 4);
    EXPECT_EQ(first.X2, (2 + 2) * 8 + 4);
    EXPECT_EQ(overlay[4].Y1, y + 16 + 4 + 4);
    EXPECT_EQ(overlay[7].Y1, y - 8);
    EXPECT_EQ(overlay[0].Color, DiagramColor);
    f.Editor.MoveCaret(1, 0);
    f.Editor.PaintOverlay(overlay);
    EXPECT_TRUE(overlay.empty()) << "the caret line has no parentheses";
    f.Editor.MoveCaret(2, 0);
    diagram->Enabled = false;
    f.Editor.PaintOverlay(overlay);
    EXPECT_TRUE(overlay.empty());
}

TEST(HighlightWord, ShowsUntilTheCaretMovesOrTheTextChanges) {
    TEditorFixture f("abc def\nxyz");
    auto* word = new TTextEditorHighlightWordHelper(f.Editor);
    f.Editor.Helpers.Add(word);
    word->Line = 0;
    word->StartColumn = 4;
    word->EndColumn = 6;
    f.View.Calls.clear();
    // Show repaints the word's line. In ColorLine, the word's cells get a black background while
    // the cell before it keeps the normal one.
    word->Show();
    EXPECT_EQ(f.View.Count("lines 0-0"), 1);
    TColourRow row;
    f.Editor.ColorLine(0, row);
    EXPECT_EQ(row.Cell(4).Back, BlackColor);
    EXPECT_EQ(row.Cell(3).Back, NavyColor);
    // A text change turns the highlight off.
    f.Editor.InsertText("q", 1, 0);
    EXPECT_FALSE(word->Active());
    word->Show();
    TTextEditorFile other;
    f.Editor.SetFile(&other);
    f.Editor.ColorLine(0, row);
    EXPECT_EQ(row.Cell(4).Back, NavyColor);
    f.Editor.SetFile(&f.File);
}

TEST(Colours, DefaultColoursAreClassZeroOfTheEditorsLanguage) {
    TEditorFixture f("a");
    // The default colours become ccNormal in the editor's own language, and a row past the end is
    // filled with that background.
    f.Editor.SetDefaultBackgroundColor(0x112233);
    f.Editor.SetDefaultForegroundColor(0x445566);
    EXPECT_EQ(f.Editor.OwnLanguage().Colors[ccNormal], (TColourPair{0x445566, 0x112233}));
    TTextEditorRow row;
    f.Editor.PaintRow(5, row);
    EXPECT_EQ(row.FillColor, 0x112233u);
}

} // namespace
} // namespace corvid
