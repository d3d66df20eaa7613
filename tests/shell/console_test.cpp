// The character screen on its own, on one thread: writing, cutting at the last column,
// scrolling by the ring of lines, and which rows each change reports.

#include "shell/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvid {
namespace {

// A console without keys and without another thread: what the screen does is all there is.
class TUnthreadedConsole : public TKConsole {
public:
    using TKConsole::TKConsole;
    // Any wait for input ends at once by throwing TConsoleStopped, so nothing in these tests can
    // block on a key that never comes.
    void Idle() override { throw TConsoleStopped{}; }
    // Work handed to the window thread runs at once on the caller's thread, so it is done before
    // the call that handed it returns.
    void RunOnWindowThread(const std::function<void()>& work) override { work(); }

protected:
    bool NextKey(char&) override { return false; }
};

class ConsoleTest : public ::testing::Test {
protected:
    // Ten columns, four rows and a third argument of 0; ExtraLinesKeepTheScreenAsLarge shows what
    // a nonzero third argument changes.
    TUnthreadedConsole Console{10, 4, 0};
    std::vector<int> ChangedRows;
    int ScreenChanges = 0;

    void SetUp() override {
        // Rows and whole-screen changes are recorded apart, so a test can tell a one-row repaint
        // from a full one.
        Console.OnLineChanged = [this](int row) { ChangedRows.push_back(row); };
        Console.OnScreenChanged = [this] { ++ScreenChanges; };
    }
};

TEST_F(ConsoleTest, WriteCutsAtTheLastColumnAndReportsOnlyItsRow) {
    Console.WriteLn("first");
    // WriteLn left the cursor on row 1; the list is emptied so only the Write below is counted.
    ChangedRows.clear();
    // Twelve characters on a ten-column row: "AB" is dropped, not wrapped onto row 2.
    Console.Write("0123456789AB");
    EXPECT_EQ(Console.GetLine(1), "0123456789");
    EXPECT_EQ(Console.CursorColumn(), 9) << "the cursor stays on the screen";
    EXPECT_EQ(ChangedRows, std::vector<int>{1});
    EXPECT_EQ(ScreenChanges, 0);

    ChangedRows.clear();
    Console.SetCursorColumn(0);
    // These four characters are already on row 1, so the write changes no cell.
    Console.Write("0123");
    EXPECT_TRUE(ChangedRows.empty()) << "nothing changed, nothing to repaint";
    Console.SetCursorColumn(4);
    Console.ClearToEndOfLine();
    EXPECT_EQ(Console.GetLine(1), "0123      ");
    EXPECT_EQ(ChangedRows, std::vector<int>{1});
}

TEST_F(ConsoleTest, WritingOnTheLastRowScrollsAndTheCursorStaysThere) {
    TUnthreadedConsole screen; // the Shell pane's 80 x 25
    int scrolls = 0;
    screen.OnScreenChanged = [&] { ++scrolls; };
    for (int line = 0; line < 25; ++line)
        screen.WriteLn("line " + std::to_string(line));
    EXPECT_EQ(screen.GetLine(0).substr(0, 7), "line 1 ") << "the first line has left";
    EXPECT_EQ(screen.GetLine(23).substr(0, 8), "line 24 ");
    EXPECT_EQ(screen.GetLine(24), std::string(80, ' ')) << "a blank last row";
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_EQ(screen.CursorColumn(), 0);
    EXPECT_EQ(scrolls, 1);

    for (int line = 25; line < 80; ++line)
        screen.WriteLn("line " + std::to_string(line));
    EXPECT_EQ(screen.GetLine(0).substr(0, 8), "line 56 ") << "the ring wraps round";
    EXPECT_EQ(screen.GetLine(23).substr(0, 8), "line 79 ");
}

TEST_F(ConsoleTest, ExtraLinesKeepTheScreenAsLarge) {
    // Three rows with a third argument of 2: of the seven lines only "f" and "g" stay on rows 0
    // and 1, and row 2 takes the cursor.
    TUnthreadedConsole screen(10, 3, 2);
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g"})
        screen.WriteLn(text);
    EXPECT_EQ(screen.GetLine(0), "f         ");
    EXPECT_EQ(screen.GetLine(1), "g         ");
    EXPECT_EQ(screen.GetLine(2), std::string(10, ' '));
    EXPECT_EQ(screen.GetLine(3), std::string(10, ' ')) << "no row past the screen";
}

TEST_F(ConsoleTest, ClearScreenBlanksEveryRowAndHomesTheCursor) {
    Console.WriteLn("one");
    Console.Write("two");
    Console.ClearScreen();
    for (int row = 0; row < Console.Height(); ++row)
        EXPECT_EQ(Console.GetLine(row), std::string(10, ' '));
    EXPECT_EQ(Console.CursorColumn(), 0);
    EXPECT_EQ(Console.CursorRow(), 0);
    // The clear counts as one screen change; neither earlier write scrolled.
    EXPECT_EQ(ScreenChanges, 1);
}

} // namespace
} // namespace corvid
