/*
 * Tests the to-do list's save and load round trip, its parsing of hand-written text and its
 * behavior on failing files. A saved line is "[ ] " or "[x] " followed by the item text, ending in
 * LF. Parse takes "[x]", "[X]" or "[ ]" plus one blank as a mark, keeps any other line whole as an
 * open item and drops empty lines. A missing file loads as an empty list, while an unwritable path
 * or a directory throws EInOutError.
 */
#include "workspace/todo_list.h"

#include "foundation/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace corvid::testing {
namespace {

namespace fs = std::filesystem;

class ToDoListTest : public ::testing::Test {
protected:
    fs::path Dir;

    void SetUp() override {
        // mkdtemp replaces the X's, so each test gets a fresh directory that TearDown removes.
        char name[] = "/tmp/corvid-todo-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
    }
    void TearDown() override { fs::remove_all(Dir); }
    std::string Read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ToDoListTest, ItemsComeBackAsTheyWereSaved) {
    TToDoList list;
    list.Items = {{"wire the LEDs to port B", false}, {"read the SCI chapter", true}};
    const std::string file = (Dir / "todo.txt").string();
    list.Save(file);
    EXPECT_EQ(Read(file), "[ ] wire the LEDs to port B\n[x] read the SCI chapter\n");
    TToDoList again;
    again.Load(file);
    EXPECT_EQ(again.Items, list.Items);
}

// A file edited by hand keeps every line: an unmarked line is an open item of the whole line.
TEST(ToDoListParseTest, EveryLineOfAHandWrittenFileIsKept) {
    // Worked: "[ ]  two blanks" keeps " two blanks", since only one blank after the mark is
    // dropped; "[x]no blank" has no blank, so it is no mark and the whole line stays an open item.
    const struct {
        const char* Text;
        std::vector<TToDoItem> Items;
    } cases[] = {
        {"", {}},
        {"[x] done\n[ ] open\n", {{"done", true}, {"open", false}}},
        {"[X] upper mark", {{"upper mark", true}}},
        {"no mark at all\r\n\r\n[ ]  two blanks\n",
         {{"no mark at all", false}, {" two blanks", false}}},
        {"[x]no blank after the mark", {{"[x]no blank after the mark", false}}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(TToDoList::Parse(test.Text), test.Items) << test.Text;
}

TEST(ToDoListParseTest, AnItemStaysOneLineWhateverWasPastedIntoIt) {
    // A newline inside an item is written as a blank, so the file keeps one line per item.
    EXPECT_EQ(TToDoList::Text({{"two\nlines", false}}), "[ ] two lines\n");
}

TEST_F(ToDoListTest, AMissingFileIsAnEmptyListAndAFailedSaveSaysSo) {
    TToDoList list;
    list.Load((Dir / "none.txt").string());
    EXPECT_TRUE(list.Items.empty());
    list.Items = {{"item", false}};
    EXPECT_THROW(list.Save((Dir / "no such directory" / "todo.txt").string()), EInOutError);
    // Both the failed save and the failed load leave Items as they were set before.
    EXPECT_THROW(list.Load(Dir.string()), EInOutError) << "a directory is no list";
    EXPECT_EQ(list.Items.size(), 1u);
}

} // namespace
} // namespace corvid::testing
