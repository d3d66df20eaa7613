#include "editor/text_editor.h"
#include "editor/text_editor_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace corvid {
namespace {

// Behaves like the Qt editor widget: showing or hiding a bar lays the control out again, which
// hands the engine the same whole-control size once more from inside UpdateScrollBars. A
// widget that is not on screen yet finds its bars hidden whatever it set, so it lays out again
// on every call; LaysOutOnEveryCall stands for that. Nesting is capped here so that an engine
// that never settles fails the test instead of overflowing the stack.
class TRelayoutView : public TTextEditorView {
public:
    static constexpr int NestingCap = 16;

    TTextEditor* Editor = nullptr;
    int Width = 0;
    int Height = 0;
    bool LaysOutOnEveryCall = false;
    int WidthStep = 0; // grows the control on every layout, as a layout that never settles

    bool VerticalShown = false;
    bool HorizontalShown = false;
    int Calls = 0;
    int Depth = 0;
    int DeepestNesting = 0;

    void UpdateScrollBars(const TScrollBars& bars) override {
        ++Calls;
        const bool layoutChanged =
            VerticalShown != bars.Vertical.Visible || HorizontalShown != bars.Horizontal.Visible;
        VerticalShown = bars.Vertical.Visible;
        HorizontalShown = bars.Horizontal.Visible;
        if (!Editor || !(layoutChanged || LaysOutOnEveryCall) || Depth >= NestingCap)
            return;
        ++Depth;
        DeepestNesting = std::max(DeepestNesting, Depth);
        Width += WidthStep;
        Editor->SetClientSize(Width, Height);
        --Depth;
    }
};

struct TMetrics {
    int LineHeight;
    int CharWidth;
};

struct TBarCase {
    int Margin;
    TMetrics Metrics;
    std::vector<std::string> Lines;
    int Width;
    int Height;
    bool LaysOutOnEveryCall;
    bool CaretToTheEnd; // scrolls the window to the end of the last line

    std::string Describe() const {
        std::string text = "margin " + std::to_string(Margin) + ", font " +
                           std::to_string(Metrics.CharWidth) + "x" +
                           std::to_string(Metrics.LineHeight) + ", control " +
                           std::to_string(Width) + "x" + std::to_string(Height) + ", lines";
        for (const std::string& line : Lines)
            text += " " + std::to_string(line.size());
        return text + (LaysOutOnEveryCall ? ", lays out on every call" : "") +
               (CaretToTheEnd ? ", caret at the end" : "");
    }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t index = 0; index < lines.size(); ++index)
        text += (index > 0 ? "\n" : "") + lines[index];
    return text;
}

// The horizontal bar is needed when a line that shows while it is hidden is wider than the
// columns the vertical bar leaves; the document scrolls until its last line is at the top, so
// more than one line always needs the vertical bar.
TScrollBars ExpectedVisibility(const TBarCase& c, int topLine, int leftColumn) {
    const TMetrics m = c.Metrics;
    TScrollBars bars;
    bars.Vertical.Visible = c.Lines.size() > 1;
    const int width = c.Width - (bars.Vertical.Visible ? ScrollBarThickness : 0);
    const int columns = std::max(0, std::max(width, 0) / m.CharWidth - c.Margin);
    const int paintedRows = (std::max(c.Height, 0) + m.LineHeight - 1) / m.LineHeight;
    const int end = std::min(topLine + paintedRows, static_cast<int>(c.Lines.size()));
    size_t longest = 0;
    for (int line = topLine; line < end; ++line)
        longest = std::max(longest, c.Lines[line].size());
    bars.Horizontal.Visible = static_cast<int>(longest) > columns || leftColumn > 0;
    return bars;
}

// Opens the document in a control of the case's size, as the IDE does, and returns what went
// wrong, if anything.
std::string SettlingFault(const TBarCase& c) {
    TRelayoutView view;
    view.Width = c.Width;
    view.Height = c.Height;
    view.LaysOutOnEveryCall = c.LaysOutOnEveryCall;
    TTextEditor editor;
    TTextEditorFile file;
    editor.SetView(&view);
    view.Editor = &editor;
    editor.SetFontMetrics(c.Metrics.LineHeight, c.Metrics.CharWidth);
    TTextEditorOptions options;
    options.LeftColumnMargin = c.Margin;
    editor.SetOptions(options);
    view.Calls = 0;
    editor.SetClientSize(c.Width, c.Height);
    file.LoadFromText(Joined(c.Lines));
    editor.SetFile(&file);
    if (c.CaretToTheEnd)
        editor.MoveCaret(file.LineCount() - 1, static_cast<int>(c.Lines.back().size()));
    const int openingCalls = view.Calls;
    view.Calls = 0;
    editor.SetClientSize(c.Width, c.Height);
    const int resizeCalls = view.Calls;

    if (view.DeepestNesting >= TRelayoutView::NestingCap)
        return "the bars never settle";
    if (view.DeepestNesting > 1)
        return "nested " + std::to_string(view.DeepestNesting) + " deep";
    // One update for the size, one for the document and one for the scroll to the caret; the
    // view's own layout adds none.
    if (openingCalls > (c.CaretToTheEnd ? 3 : 2))
        return std::to_string(openingCalls) + " bar updates to open";
    if (resizeCalls > 0)
        return "the same size again changed the bars";
    const TScrollBars expected = ExpectedVisibility(c, editor.TopLine(), editor.LeftColumn());
    if (view.VerticalShown != expected.Vertical.Visible ||
        view.HorizontalShown != expected.Horizontal.Visible)
        return "shown " + std::to_string(view.VerticalShown) +
               std::to_string(view.HorizontalShown) + ", expected " +
               std::to_string(expected.Vertical.Visible) +
               std::to_string(expected.Horizontal.Visible);
    const TEditorGeometry& geometry = editor.Geometry();
    if (geometry.VerticalBarShown != view.VerticalShown ||
        geometry.HorizontalBarShown != view.HorizontalShown)
        return "the geometry disagrees with the bars";
    return {};
}

// Widths at and one pixel around where the longest line just fits, with and without the
// vertical bar; heights at and one pixel around where each line starts to show, with and
// without the horizontal bar.
std::vector<int> AroundBoundaries(const std::vector<int>& boundaries) {
    std::set<int> sizes{0, 1};
    for (const int boundary : boundaries)
        for (const int bar : {0, ScrollBarThickness})
            for (const int offset : {-1, 0, 1})
                sizes.insert(std::max(0, boundary + bar + offset));
    return {sizes.begin(), sizes.end()};
}

TEST(ScrollBarFit, BarsSettleAtEveryBoundaryWhenTheViewLaysOutAgain) {
    const std::string shortLine = "ld";
    const std::string longLine(12, 'x');
    const std::vector<std::vector<std::string>> documents{
        {""},
        {longLine},
        {shortLine, longLine},
        {longLine, shortLine},
        {shortLine, shortLine, longLine},
        {shortLine, longLine, shortLine, longLine + "yy"},
    };
    const TMetrics metrics[] = {{16, 8}, {14, 7}, {17, 9}};
    std::vector<std::string> faults;
    int cases = 0;
    for (const int margin : {0, 1, 2, 5})
        for (const TMetrics m : metrics)
            for (const auto& lines : documents) {
                std::vector<int> rowStarts;
                for (size_t line = 0; line < lines.size(); ++line)
                    rowStarts.push_back(static_cast<int>(line) * m.LineHeight);
                const std::vector<int> fits{(static_cast<int>(longLine.size()) + margin) *
                                            m.CharWidth};
                for (const int width : AroundBoundaries(fits))
                    for (const int height : AroundBoundaries(rowStarts))
                        for (const bool everyCall : {false, true})
                            for (const bool caretToTheEnd : {false, true}) {
                                const TBarCase c{margin, m,         lines,        width,
                                                 height, everyCall, caretToTheEnd};
                                ++cases;
                                if (const std::string fault = SettlingFault(c); !fault.empty())
                                    faults.push_back(c.Describe() + ": " + fault);
                            }
            }
    EXPECT_GT(cases, 1000);
    EXPECT_EQ(faults.size(), 0u) << faults.size() << " of " << cases
                                 << ", first: " << (faults.empty() ? "" : faults.front());
}

TEST(ScrollBarFit, ALayoutThatNeverSettlesStillEnds) {
    TRelayoutView view;
    view.Width = 100;
    view.Height = 100;
    view.WidthStep = 8; // a column more on every layout, so the bars change every time
    view.LaysOutOnEveryCall = true;
    TTextEditor editor;
    TTextEditorFile file;
    file.LoadFromText("a\nb");
    editor.SetView(&view);
    view.Editor = &editor;
    editor.SetFile(&file);
    view.Calls = 0;
    editor.SetClientSize(view.Width, view.Height);
    EXPECT_LE(view.Calls, 4);
    EXPECT_EQ(view.DeepestNesting, 1);
}

} // namespace
} // namespace corvid
