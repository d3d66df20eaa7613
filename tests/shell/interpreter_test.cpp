// The interpreter on its console thread, driven as the Shell pane drives it: keys queued from
// the window thread, the screen read from the copy that the window thread keeps. Commands run
// against a temporary directory.

#include "shell/commands.h"
#include "shell/thread_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace corvid {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Screen rows are padded with blanks to the full width; only trailing blanks go, so leading ones
// such as echo's stay in the comparison.
std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Never shortens: Padded("[.]", 15) is "[.]" and twelve blanks, the width of dir's name column.
std::string Padded(std::string text, size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

void WriteFile(const fs::path& path, const std::string& text) {
    // Binary, so "\r\n" reaches the file unchanged for type to read.
    std::ofstream(path, std::ios::binary) << text;
}

class InterpreterTest : public ::testing::Test {
protected:
    fs::path Dir;
    std::string Prompt;
    // The test's own thread plays the window thread by running this queue's pending work in
    // Settle.
    TQueuedDispatcher WindowThread;
    std::unique_ptr<TKThreadConsoleInterface> Shell;
    struct TShownFile {
        std::string Name;
        bool OnWindowThread;
    };
    // Each file the edit command hands over, and whether the handler ran on the window thread.
    std::vector<TShownFile> ShownFiles;

    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template must be a writable array.
        char name[] = "/tmp/corvid-shell-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
        Prompt = Dir.string() + ">";
        Shell = std::make_unique<TKThreadConsoleInterface>(WindowThread);
        TKConsoleCLI& cli = Shell->Interpreter();
        // Set before Start, so the banner's first prompt already shows the temporary directory.
        cli.SetCurrentDirectory(Dir.string());
        // Registered after the built-in commands, which is why help lists edit last.
        cli.Register({"edit"},
                     std::make_unique<TKConsoleCLIEdit>(cli, [this](const std::string& file) {
                         ShownFiles.push_back({file, WindowThread.IsWindowThread()});
                     }));
        Shell->Start();
        // Waits until the banner and the first prompt are on the copied screen.
        Settle();
    }

    void TearDown() override {
        Shell.reset();
        fs::remove_all(Dir);
    }

    // Plays the window thread until the console thread waits with nothing to do.
    void Settle() {
        // A failed ASSERT here returns only from Settle; the test goes on with the screen as it
        // stands.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Both conditions are needed: the console thread may sit waiting for queued work that only
        // this loop runs.
        while (!(Shell->Settled() && WindowThread.PendingCount() == 0)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the shell never settled";
            // Sleeps only when nothing ran, so the loop does not spin while the console thread
            // works.
            if (WindowThread.RunPending() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    void Type(const std::string& keys) {
        Shell->QueueKeys(keys);
        Settle();
    }

    // Reads the window thread's copy of the screen, which is up to date only after Settle.
    std::string Row(int row) const { return Trimmed(Shell->Screen().Rows[row]); }

    // The rows up to the last one with text.
    std::vector<std::string> ScreenText() const {
        std::vector<std::string> rows;
        for (const std::string& row : Shell->Screen().Rows)
            rows.push_back(Trimmed(row));
        // Only empty rows at the end are dropped; empty rows between output lines stay.
        while (!rows.empty() && rows.back().empty())
            rows.pop_back();
        return rows;
    }

    // A cleared screen, the command line and its Enter: the screen it leaves.
    std::vector<std::string> Command(const std::string& line) {
        // cls first puts the command line on row 0 whatever came before.
        Type("cls\r");
        Type(line + "\r");
        return ScreenText();
    }
};

TEST_F(InterpreterTest, StartsWithTheBannerAndAPromptInItsDirectory) {
    EXPECT_EQ(ScreenText(),
              (std::vector<std::string>{"Corvid Command Shell version 1.0", "", Prompt}));
    EXPECT_EQ(Shell->Screen().CursorRow, 2);
    EXPECT_EQ(Shell->Screen().CursorColumn, static_cast<int>(Prompt.size()));
}

TEST_F(InterpreterTest, LineEditingKeys) {
    // In these keys "\0" is left, "\1" right, "\2" and "\3" up and down, "\4" delete, "\b"
    // backspace and "\x1b" escape; the s suffix keeps an embedded "\0" in the string.
    const struct {
        const char* Name;
        std::string Keys;
        std::string Line;
        int Cursor; // after the prompt
    } cases[] = {
        {"typed", "abc", "abc", 3},
        {"inserted after two lefts", "abc\0\0X"s, "aXbc", 2},
        {"delete under the cursor", "abc\0\0\4"s, "ac", 1},
        {"backspace", "abc\b", "ab", 2},
        {"backspace inside the line", "abc\0\b"s, "ac", 1},
        {"backspace at the input start", "\b", "", 0},
        {"left stops at the prompt", "ab\0\0\0\0"s, "ab", 0},
        {"right stops after the last character", "ab\0\0\1\1\1\1"s, "ab", 2},
        {"up and down do nothing", "ab\2\3", "ab", 2},
        {"escape clears the line", "abc\0\x1b"s, "", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.Name);
        // The literal is split because "\x1bcls" would read the c as a further hex digit; Esc
        // first drops any line left from the case before.
        Type("\x1b"
             "cls\r");
        Type(test.Keys);
        EXPECT_EQ(Row(0), Prompt + test.Line);
        EXPECT_EQ(Shell->Screen().CursorColumn, static_cast<int>(Prompt.size()) + test.Cursor);
        EXPECT_EQ(Shell->Screen().CursorRow, 0);
    }
}

// A prompt and a command longer than a row wrap onto the rows below, and every editing key
// works across the rows: the command that runs is the one typed, however long the path of the
// directory is.
TEST_F(InterpreterTest, ALongLineWrapsAndEditsAcrossItsRows) {
    // A 90-letter directory name makes the prompt alone longer than one 80-column row.
    const fs::path deep = Dir / std::string(90, 'd');
    fs::create_directory(deep);
    Type("cd " + deep.string() + "\rcls\r");
    const std::string prompt = deep.string() + ">";
    ASSERT_GT(prompt.size(), 80u);
    std::string name;
    // 100 letters cycling a to z, so typed is "edit " plus 100, 105 characters.
    for (int index = 0; name.size() < 100; ++index)
        name += static_cast<char>('a' + index % 26);
    const std::string typed = "edit " + name;
    // The places in the typed line where a row ends and the next begins.
    const int boundary = 160 - static_cast<int>(prompt.size()); // column 0 of the third row
    ASSERT_GT(boundary, 5);
    ASSERT_LT(boundary, static_cast<int>(typed.size()));
    const int end = static_cast<int>(typed.size());
    const std::string lefts(static_cast<size_t>(end - boundary), '\0');
    // typed with the one character at index at removed.
    const auto without = [&](int at) {
        return std::string(typed).erase(static_cast<size_t>(at), 1);
    };
    const struct {
        const char* Name;
        std::string Keys;
        std::string Line;
        int Cursor; // in the typed line
    } cases[] = {
        {"typed", typed, typed, end},
        {"left onto the row start", typed + lefts, typed, boundary},
        {"and once more onto the row above", typed + lefts + "\0"s, typed, boundary - 1},
        {"backspace across the row end", typed + lefts + "\b", without(boundary - 1), boundary - 1},
        {"delete at the row start", typed + lefts + "\4", without(boundary), boundary},
        {"inserted there", typed + lefts + "X", std::string(typed).insert(boundary, "X"),
         boundary + 1},
        {"home", typed + "\5", typed, 0},
        {"home, right past the command, insert", typed + "\5\1\1\1\1\1Z", "edit Z" + name, 6},
        {"home then end", typed + "\5\6!", typed + "!", end + 1},
        {"right stops at the end", typed + "\1\1", typed, end},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Type("\x1b"
             "cls\r");
        Type(c.Keys);
        const std::vector<std::string>& rows = Shell->Screen().Rows;
        // Prompt and line together, 116 + 105 = 221 characters with the numbers above, fit in
        // three rows.
        const std::string shown = rows[0] + rows[1] + rows[2];
        EXPECT_EQ(Trimmed(shown), prompt + c.Line);
        EXPECT_EQ(Trimmed(rows[3]), "");
        const int place = static_cast<int>(prompt.size()) + c.Cursor;
        // Continuing that example, the cursor at the end is at place 221: row 2, column 61.
        EXPECT_EQ(Shell->Screen().CursorRow, place / 80);
        EXPECT_EQ(Shell->Screen().CursorColumn, place % 80);
        if (!c.Line.starts_with("edit "))
            continue;
        const size_t before = ShownFiles.size();
        Type("\r");
        ASSERT_EQ(ShownFiles.size(), before + 1);
        // The handler gets the name joined to the shell's current directory, deep.
        EXPECT_EQ(ShownFiles.back().Name, (deep / c.Line.substr(5)).string());
        // The typed line covers rows 0 to 2, so the next prompt's first 80 characters fill row 3.
        EXPECT_EQ(Row(3), prompt.substr(0, 80)) << "the next prompt below the whole line";
    }
    // Esc takes the line off every row it covered.
    Type("\x1b"
         "cls\r" +
         typed + "\x1b");
    // With a 116-character prompt only rows 0 and 1 remain, and the cursor returns to column 36 of
    // row 1.
    EXPECT_EQ(ScreenText(), (std::vector<std::string>{prompt.substr(0, 80), prompt.substr(80)}));
    EXPECT_EQ(Shell->Screen().CursorRow, 1);
    EXPECT_EQ(Shell->Screen().CursorColumn, static_cast<int>(prompt.size()) - 80);
}

// A line as long as the screen holds scrolls it, keeping its whole text in view; one longer is
// refused key by key, nothing else lost.
TEST_F(InterpreterTest, ALineFillsAtMostTheScreen) {
    Type("cls\recho above\r");
    // cls, then the echo leaves its command line, "above", an empty row and the prompt on row 3.
    ASSERT_EQ(Shell->Screen().CursorRow, 3);
    // Every cell of the 80 x 25 screen less the prompt and one cell for the cursor; with a
    // 25-character prompt that is 2000 - 25 - 1 = 1974.
    const int room = 80 * 25 - static_cast<int>(Prompt.size()) - 1;
    // "echo " plus room - 5 x's is exactly room characters, so "y" and "z" are each refused.
    Type("echo " + std::string(static_cast<size_t>(room - 5), 'x') + "yz");
    std::string shown;
    for (const std::string& row : Shell->Screen().Rows)
        shown += row;
    // The screen scrolled up until the prompt reached row 0; "echo above" and its output have
    // left, and the last cell is the cursor's blank.
    EXPECT_EQ(shown, Prompt + "echo " + std::string(static_cast<size_t>(room - 5), 'x') + " ");
    EXPECT_EQ(Shell->Screen().CursorRow, 24);
    EXPECT_EQ(Shell->Screen().CursorColumn, 79);
}

TEST_F(InterpreterTest, AnUnknownNameIsSaidBetweenEmptyLines) {
    EXPECT_EQ(Command("frob 1 2"),
              (std::vector<std::string>{Prompt + "frob 1 2", "Unknown Command frob", "", Prompt}));
    // An empty line prints nothing, not even an empty row, before the next prompt.
    EXPECT_EQ(Command(""), (std::vector<std::string>{Prompt, Prompt}));
}

TEST_F(InterpreterTest, HelpInAnyCaseListsEveryNameInRegistrationOrder) {
    // Upper case still finds help.
    Type("cls\rHELP\r");
    const std::vector<std::string> expected = {
        Prompt + "HELP", "cd",   "dir",  "cls", "del",   "md",  "mkdir", "rd", "rmdir",
        "time",          "echo", "type", "mem", "pause", "ver", "edit",  "",   Prompt};
    EXPECT_EQ(ScreenText(), expected);
}

TEST_F(InterpreterTest, ManyLinesScrollTheScreen) {
    Type("cls\r");
    for (int line = 0; line < 10; ++line)
        Type("echo " + std::to_string(line) + "\r");
    // Each echo takes three rows: its line, the text, an empty one; then comes the next prompt.
    const std::vector<std::string> rows = ScreenText();
    // Ten echoes of three rows each after the first prompt make 31 rows, so six have scrolled off
    // and row 0 is the line of echo 2.
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[24], Prompt);
    EXPECT_EQ(rows[22], "9");
    EXPECT_EQ(rows[0], Prompt + "echo 2") << "the first lines have left the screen";
    EXPECT_EQ(Shell->Screen().CursorRow, 24);
}

TEST_F(InterpreterTest, EchoAndVer) {
    // Only the one blank after the command name is a separator; the rest are echoed.
    EXPECT_EQ(Command("echo  two  blanks"),
              (std::vector<std::string>{Prompt + "echo  two  blanks", " two  blanks", "", Prompt}));
    EXPECT_EQ(Command("VER"),
              (std::vector<std::string>{Prompt + "VER", "", "Corvid Command Shell version 1.0", "",
                                        Prompt}));
}

// The shell keeps a directory of its own: the process's stays where the IDE needs it.
TEST_F(InterpreterTest, CdChangesOnlyTheShellsDirectory) {
    fs::create_directory(Dir / "sub");
    // Recorded so the check below can show that the process's directory stays where it was.
    const fs::path processDirectory = fs::current_path();
    EXPECT_EQ(Command("cd sub"),
              (std::vector<std::string>{Prompt + "cd sub", "", Dir.string() + "/sub>"}));
    EXPECT_EQ(fs::current_path(), processDirectory);
    // cd without an argument prints the shell's current directory.
    EXPECT_EQ(Command("cd"),
              (std::vector<std::string>{Dir.string() + "/sub>cd", Dir.string() + "/sub", "",
                                        Dir.string() + "/sub>"}));
    // The message quotes the argument as typed, not its resolved path.
    EXPECT_EQ(
        Command("cd ../missing"),
        (std::vector<std::string>{Dir.string() + "/sub>cd ../missing",
                                  "Invalid Path \"../missing\"", "", Dir.string() + "/sub>"}));
    Command("cd ..");
    // Row 2 is the prompt after the command line and an empty row; it is back in Dir.
    EXPECT_EQ(Row(2), Prompt);
}

TEST_F(InterpreterTest, MdAndRdUnderBothNames) {
    const std::string made = (Dir / "made").string();
    // A made directory prints nothing, not even an empty row.
    EXPECT_EQ(Command("md made"), (std::vector<std::string>{Prompt + "md made", Prompt}));
    EXPECT_TRUE(fs::is_directory(made));
    // The second name runs the same command, and an existing directory is refused with its full
    // path.
    EXPECT_EQ(Command("mkdir made"),
              (std::vector<std::string>{Prompt + "mkdir made", "Invalid Path \"" + made + "\"", "",
                                        Prompt}));
    WriteFile(Dir / "made" / "inside.txt", "x");
    EXPECT_EQ(Command("rd made"),
              (std::vector<std::string>{Prompt + "rd made", "Access Denied \"" + made + "\"", "",
                                        Prompt}))
        << "a directory that holds files stays";
    fs::remove(Dir / "made" / "inside.txt");
    EXPECT_EQ(Command("rmdir made"), (std::vector<std::string>{Prompt + "rmdir made", Prompt}));
    EXPECT_FALSE(fs::exists(made));

    WriteFile(Dir / "file.txt", "x");
    // rd on a file is refused with the same message as a directory that holds files.
    Command("rd file.txt");
    EXPECT_EQ(Row(1), "Access Denied \"" + (Dir / "file.txt").string() + "\"");
    EXPECT_TRUE(fs::exists(Dir / "file.txt")) << "rd never deletes a file";
}

TEST_F(InterpreterTest, DelDeletesTheMatchingFilesAndCountsThem) {
    fs::create_directory(Dir / "sub");
    for (const char* name : {"a.o", "b.o", "c.asm"})
        WriteFile(Dir / "sub" / name, "x");
    // Each deleted file is named as the pattern gave it, and the count is right-aligned in six
    // columns.
    EXPECT_EQ(Command("del sub/*.o"),
              (std::vector<std::string>{Prompt + "del sub/*.o", "Deleting sub/a.o",
                                        "Deleting sub/b.o", "     2 file(s) deleted", Prompt}));
    EXPECT_FALSE(fs::exists(Dir / "sub" / "a.o"));
    EXPECT_TRUE(fs::exists(Dir / "sub" / "c.asm"));
    EXPECT_EQ(Command("del sub/*.o"),
              (std::vector<std::string>{Prompt + "del sub/*.o", "File not found \"sub/*.o\"",
                                        "     0 file(s) deleted", Prompt}));
}

// Every file of a directory goes only after a yes; nothing given deletes nothing.
TEST_F(InterpreterTest, DelAsksBeforeEmptyingADirectory) {
    fs::create_directories(Dir / "sub" / "inner");
    WriteFile(Dir / "sub" / "a.asm", "x");
    WriteFile(Dir / "sub" / "noext", "x");
    // Without an argument nothing matches, and the empty name is quoted.
    EXPECT_EQ(Command("del"), (std::vector<std::string>{Prompt + "del", "File not found \"\"",
                                                        "     0 file(s) deleted", Prompt}));
    // Naming a directory asks before deleting its files.
    Command("del sub");
    EXPECT_EQ(Row(1), "Are you sure (Y/N)?");
    Type("n");
    // The answer key is echoed after the question.
    EXPECT_EQ(ScreenText(), (std::vector<std::string>{Prompt + "del sub", "Are you sure (Y/N)?n",
                                                      "     0 file(s) deleted", Prompt}));
    EXPECT_TRUE(fs::exists(Dir / "sub" / "a.asm"));

    Command("del sub/*");
    Type("Y");
    EXPECT_EQ(ScreenText(), (std::vector<std::string>{Prompt + "del sub/*", "Are you sure (Y/N)?Y",
                                                      "Deleting sub/a.asm", "Deleting sub/noext",
                                                      "     2 file(s) deleted", Prompt}));
    EXPECT_FALSE(fs::exists(Dir / "sub" / "noext"));
    // Only plain files go: the directory inside survives a yes.
    EXPECT_TRUE(fs::is_directory(Dir / "sub" / "inner")) << "directories are no files to delete";
}

// Only a yes deletes: Y, or y; every other key, Esc and Enter among them, keeps the files.
TEST_F(InterpreterTest, DelDeletesOnlyOnAYes) {
    const struct {
        const char* Name;
        std::string Key;
        std::string Echo; // what follows the question
        bool Deletes;
    } cases[] = {
        {"Y", "Y", "Y", true},      {"y", "y", "y", true},          {"N", "N", "N", false},
        {"n", "n", "n", false},     {"other key", "x", "x", false}, {"Esc", "\x1b", "", false},
        {"Enter", "\r", "", false}, {"blank", " ", " ", false},
    };
    fs::create_directory(Dir / "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Made again each time, because the cases that answer yes delete it.
        WriteFile(Dir / "sub" / "a.asm", "x");
        Command("del sub");
        Type(c.Key);
        const std::vector<std::string> rows = ScreenText();
        ASSERT_GE(rows.size(), 2u);
        // Both sides are trimmed because the blank key echoes a space that the screen row loses.
        EXPECT_EQ(Trimmed(rows[1]), Trimmed("Are you sure (Y/N)?" + c.Echo));
        EXPECT_EQ(rows[rows.size() - 2],
                  c.Deletes ? "     1 file(s) deleted" : "     0 file(s) deleted");
        EXPECT_EQ(rows.back(), Prompt) << "the answer is no command";
        // The file is gone exactly when the case expects a delete.
        EXPECT_NE(fs::exists(Dir / "sub" / "a.asm"), c.Deletes);
    }
}

TEST_F(InterpreterTest, TypeWritesFilesFromAnyDirectory) {
    fs::create_directory(Dir / "other");
    // CRLF line ends show as two lines with no stray carriage return.
    WriteFile(Dir / "other" / "one.txt", "first line\r\nsecond line\r\n");
    WriteFile(Dir / "two.txt", "only\n");
    // Each file's text is followed by an empty row, and a missing name is reported without
    // stopping the others.
    EXPECT_EQ(Command("type other/one.txt missing two.txt"),
              (std::vector<std::string>{Prompt + "type other/one.txt missing two.txt", "first line",
                                        "second line", "", "File not found \"missing\"", "", "only",
                                        "", Prompt}));
    EXPECT_EQ(Command("type /dev/zero"),
              (std::vector<std::string>{Prompt + "type /dev/zero", "Not a file \"/dev/zero\"", "",
                                        Prompt}))
        << "a device is never read";
}

TEST_F(InterpreterTest, DirListsEntriesWithSizesAndTotals) {
    fs::create_directory(Dir / "sub");
    WriteFile(Dir / "a.asm", std::string(1234, 'x'));
    WriteFile(Dir / "b.s19", "S9");
    const std::vector<std::string> rows = Command("dir");
    // Command, empty row, volume, directory, empty row, five entries, empty row, total and free
    // make 13.
    ASSERT_GE(rows.size(), 13u);
    EXPECT_EQ(rows[1], "");
    EXPECT_TRUE(rows[2].starts_with("Volume ")) << rows[2];
    EXPECT_NE(rows[2].find("   Serial Number "), std::string::npos) << rows[2];
    EXPECT_EQ(rows[3], "Directory of " + Dir.string() + "/*.*");
    EXPECT_EQ(rows[4], "");
    const std::string directory = "    <DIR> ";
    // Directories show in brackets; the five entries come in name order, "." and ".." first.
    EXPECT_TRUE(rows[5].starts_with(Padded("[.]", 15) + directory)) << rows[5];
    EXPECT_TRUE(rows[6].starts_with(Padded("[..]", 15) + directory)) << rows[6];
    EXPECT_TRUE(rows[7].starts_with(Padded("a.asm", 15) + "      1234")) << rows[7];
    EXPECT_TRUE(rows[8].starts_with(Padded("b.s19", 15) + "         2")) << rows[8];
    EXPECT_TRUE(rows[9].starts_with(Padded("[sub]", 15) + directory)) << rows[9];
    // The name column is 15 wide, the size 10, and two more 12-wide columns follow whose text is
    // not checked here.
    EXPECT_EQ(rows[7].size(), 15u + 10 + 12 + 12);
    EXPECT_EQ(rows[10], "");
    // 1234 + 2 = 1,236 bytes, while the count of 5 takes in ".", ".." and sub as well.
    EXPECT_EQ(rows[11], "          1,236 Bytes in 5 File(s)");
    EXPECT_TRUE(rows[12].ends_with(" Bytes Free")) << rows[12];

    // /W puts four names a row, each padded to 15 and followed by five blanks; the last on a row
    // is padded too, but Trimmed removes it.
    const std::vector<std::string> wide = Command("dir *.* /W");
    ASSERT_GE(wide.size(), 7u);
    const std::string gap = "     ";
    EXPECT_EQ(wide[5], Padded("[.]", 15) + gap + Padded("[..]", 15) + gap + Padded("a.asm", 15) +
                           gap + "b.s19");
    EXPECT_EQ(wide[6], "[sub]");

    const std::vector<std::string> none = Command("dir nothing.here");
    ASSERT_GE(none.size(), 4u);
    // Row 3 follows the command, an empty row and the volume line.
    EXPECT_EQ(none[3], "File not found \"nothing.here\"");
}

// Names show as they are, so a name read off the listing is one that `cd` and `type` take.
TEST_F(InterpreterTest, DirShowsNamesAsTheyAreForCdToUse) {
    fs::create_directory(Dir / "MixedCase");
    WriteFile(Dir / "MixedCase" / "ReadMe.Txt", "inside\n");
    for (const char* listing : {"dir", "dir /W"}) {
        SCOPED_TRACE(listing);
        const std::vector<std::string> rows = Command(listing);
        const auto shown = std::find_if(rows.begin(), rows.end(), [](const std::string& row) {
            return row.find("[MixedCase]") != std::string::npos;
        });
        ASSERT_NE(shown, rows.end()) << "the directory keeps its letters";
        const size_t open = shown->find("[MixedCase]");
        // The text between the bracket found and the next closing one: the name as dir shows it.
        const std::string name = shown->substr(open + 1, shown->find(']', open) - open - 1);
        EXPECT_EQ(Command("cd " + name),
                  (std::vector<std::string>{Prompt + "cd " + name, "",
                                            (Dir / "MixedCase").string() + ">"}));
        const std::vector<std::string> inside = Command("dir");
        EXPECT_NE(
            std::find_if(inside.begin(), inside.end(),
                         [](const std::string& row) { return row.starts_with("ReadMe.Txt"); }),
            inside.end());
        Command("cd ..");
    }
}

TEST_F(InterpreterTest, TimeShowsTodaysDate) {
    const std::vector<std::string> rows = Command("time");
    // Command line, time line, empty row and prompt.
    ASSERT_EQ(rows.size(), 4u);
    char today[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // strftime returns the count it wrote, 0 when the buffer is too small, so the terminator
    // always lands within the array.
    today[std::strftime(today, sizeof today, "%x", &local)] = 0;
    // "%x" is the locale's date, the form the time line is expected to begin with.
    EXPECT_TRUE(rows[1].starts_with(std::string(today) + " ")) << rows[1];
}

TEST_F(InterpreterTest, MemShowsTheTenFigures) {
    const std::vector<std::string> rows = Command("mem");
    const char* labels[] = {"Total Address Space ",
                            "Total Uncommitted Address Space ",
                            "Total Committed Address Space ",
                            "Total Allocated ",
                            "Total Free ",
                            "Total Free Small ",
                            "Total Free Big ",
                            "Total Unused ",
                            "Total Overhead "};
    // Command line, nine labelled figures, the heap error code, an empty row and the prompt.
    ASSERT_EQ(rows.size(), 13u);
    for (int index = 0; index < 9; ++index) {
        EXPECT_TRUE(rows[1 + index].starts_with(labels[index])) << rows[1 + index];
        EXPECT_TRUE(rows[1 + index].ends_with(" Bytes")) << rows[1 + index];
    }
    // The address space at least must have a size.
    EXPECT_NE(rows[1], "Total Address Space 0 Bytes");
    EXPECT_EQ(rows[10], "Heap Error Code 0");
}

TEST_F(InterpreterTest, PauseWaitsForAnyKeyWhichTypesNothing) {
    // The text given is the pause message, and no prompt follows until a key comes.
    EXPECT_EQ(Command("pause Insert the board"),
              (std::vector<std::string>{Prompt + "pause Insert the board", "Insert the board"}));
    // The key answers the pause; the screen shows no x.
    Type("x");
    EXPECT_EQ(ScreenText(), (std::vector<std::string>{Prompt + "pause Insert the board",
                                                      "Insert the board", Prompt}));
    // Keys typed ahead: one answers the pause, the rest make the next line.
    Type("cls\rpause\r!echo on\r");
    EXPECT_EQ(ScreenText(),
              (std::vector<std::string>{Prompt + "pause", "Press any key when ready...",
                                        Prompt + "echo on", "on", "", Prompt}));
}

TEST_F(InterpreterTest, EditReachesTheWindowThreadOnceWithTheFullPath) {
    fs::create_directory(Dir / "sub");
    // "sub/../prog.asm" reaches the handler as Dir/prog.asm, a file that need not exist.
    EXPECT_EQ(Command("edit sub/../prog.asm"),
              (std::vector<std::string>{Prompt + "edit sub/../prog.asm", Prompt}));
    ASSERT_EQ(ShownFiles.size(), 1u);
    EXPECT_EQ(ShownFiles[0].Name, (Dir / "prog.asm").string());
    EXPECT_TRUE(ShownFiles[0].OnWindowThread);
    // edit with no name hands nothing over.
    Command("edit");
    EXPECT_EQ(ShownFiles.size(), 1u) << "no name, nothing to show";
}

TEST_F(InterpreterTest, ASuspendedShellKeepsItsKeysUntilItResumes) {
    Type("cls\r");
    // Keys queued while suspended are kept, not run and not dropped.
    Shell->SetSuspended(true);
    Type("echo later\r");
    EXPECT_EQ(ScreenText(), std::vector<std::string>{Prompt});
    Shell->SetSuspended(false);
    // Resuming alone is not enough; Settle lets the console thread run the kept keys.
    Settle();
    EXPECT_EQ(ScreenText(), (std::vector<std::string>{Prompt + "echo later", "later", "", Prompt}));
}

// The window thread stops the shell while the console thread waits for a key, and while it
// waits for the window thread itself: neither wait holds the stop up.
TEST_F(InterpreterTest, StoppingNeverWaitsOnAWaitingConsoleThread) {
    // The console thread now waits inside pause for a key; reset must still return.
    Type("pause\r");
    Shell.reset();

    Shell = std::make_unique<TKThreadConsoleInterface>(WindowThread);
    Shell->Start();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Spins until the banner's work is queued for the window thread, without running it.
    while (WindowThread.PendingCount() == 0)
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
    Shell.reset(); // the banner's hand-over is still waiting for the window thread
    // Runs what the stopped shell left queued, so the queue is empty when the test ends.
    WindowThread.RunPending();
}

} // namespace
} // namespace corvid
