/*
 * Tests the folder-and-file lister against a fresh temporary tree. Each case builds a manager,
 * points it at a folder, and checks the folders, files, mask and full names it reports. SetUp
 * makes a unique directory containing a visible folder chain, a hidden folder, and visible, hidden
 * and nested files. TearDown deletes the whole tree, so no case sees another's files.
 */
#include "workspace/file_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvid::testing {
namespace {

namespace fs = std::filesystem;

class FileManagerTest : public ::testing::Test {
protected:
    fs::path Dir;

    void SetUp() override {
        // mkdtemp replaces the trailing six X's in place, so the template must be a writable
        // array, not a string literal.
        char name[] = "/tmp/corvid-file-manager-XXXXXX";
        Dir = mkdtemp(name);
        fs::create_directories(Dir / "src" / "lib");
        fs::create_directory(Dir / ".hidden");
        // The nested and dot-prefixed files are there to show that only the visible files directly
        // in the folder are listed.
        for (const char* file : {"main.asm", "notes.txt", "src/delay.asm", ".profile"})
            std::ofstream(Dir / file) << "x\n";
    }
    void TearDown() override { fs::remove_all(Dir); }
};

using Names = std::vector<std::string>;

TEST_F(FileManagerTest, AFolderListsItsFoldersAndItsFilesThatMatchTheMask) {
    TFileManager manager;
    manager.SetDirectory(Dir.string() + "/");
    EXPECT_EQ(manager.Directory(), Dir.string()) << "no trailing '/'";
    EXPECT_EQ(manager.Folders(), (Names{"..", "src"})) << "hidden folders left out";
    EXPECT_EQ(manager.Files(), (Names{"main.asm", "notes.txt"}));
    manager.SetMask("*.asm");
    EXPECT_EQ(manager.Files(), Names{"main.asm"});
    // An empty mask falls back to matching everything, reported as "*.*".
    manager.SetMask("");
    EXPECT_EQ(manager.Mask(), "*.*");
    EXPECT_EQ(manager.FullName("main.asm"), (Dir / "main.asm").string());
}

// A folder's name from the list opens it, ".." the one above, a typed path from where the pane
// is; the root has nothing above it.
TEST_F(FileManagerTest, FoldersOpenByTheirListedNames) {
    TFileManager manager;
    manager.SetDirectory(Dir.string());
    const struct {
        const char* entered;
        fs::path expected;
        Names folders;
    } steps[] = {
        {"src", Dir / "src", {"..", "lib"}},
        {"lib", Dir / "src" / "lib", {".."}},
        {"..", Dir / "src", {"..", "lib"}},
        {"../src/./lib/..", Dir / "src", {"..", "lib"}},
        {"/", "/", {}},
    };
    // Each step starts where the previous one left the manager. The relative entries walk into
    // src, then src/lib, back up, and then through a dotted path that resolves to src.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.entered);
        manager.SetDirectory(step.entered);
        EXPECT_EQ(manager.Directory(), step.expected.string());
        // The root's contents depend on the host, so for "/" only the directory name is checked.
        if (!step.folders.empty()) {
            EXPECT_EQ(manager.Folders(), step.folders);
        }
    }
    // Now at the root, the first listed folder is not ".." and another ".." stays at "/".
    EXPECT_NE(manager.Folders().front(), "..");
    manager.SetDirectory("..");
    EXPECT_EQ(manager.Directory(), "/");
}

TEST_F(FileManagerTest, AMissingFolderListsNothing) {
    TFileManager manager;
    manager.SetDirectory((Dir / "gone").string());
    // A folder that does not exist still offers ".." but lists no files.
    EXPECT_EQ(manager.Folders(), Names{".."});
    EXPECT_TRUE(manager.Files().empty());
}

} // namespace
} // namespace corvid::testing
