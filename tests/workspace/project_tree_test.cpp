/*
 * Exercises a project tree of folders, files and links to files, shown one folder at a time
 * through Items and CurrentGroup. ReadPacket writes a "Project Files" packet into memory with a
 * caller's callback, rewinds it and hands it to TProjectTree::Read, so round trips, older forms
 * and hand-built hostile input all take the same reader path. Captions flattens the current view
 * to strings, adding "@" for a link and "*" for a tag, so one comparison checks order, kind and
 * tags at once. Each test builds its own tree, and since NewFolder creates inside CurrentGroup,
 * tests set CurrentGroup to nest folders.
 */
#include "workspace/project_tree.h"

#include "foundation/errors.h"
#include "foundation/packet_file.h"
#include "foundation/streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace corvid::testing {
namespace {

// A "Project Files" packet made by the writer, read back into tree.
void ReadPacket(const std::function<void(TPacketWriter&)>& content, TProjectTree& tree,
                const std::string& baseDirectory = "/base") {
    TKMemStream memory;
    TPacketWriter writer(memory);
    writer.OpenPacket("Project Files");
    content(writer);
    writer.ClosePacket();
    writer.Finish();
    // Writing leaves the stream at its end, so it is rewound before the reader looks for the
    // packet header.
    memory.Seek(0, SeekOrigin::Beginning);
    TPacketReader reader(memory);
    // ReadPacket takes the header and EnterPacket moves into the body, so Read sees exactly what
    // the callback wrote after the packet name.
    reader.ReadPacket();
    reader.EnterPacket();
    tree.Read(reader, baseDirectory);
}

void RoundTrip(const TProjectTree& from, TProjectTree& to) {
    // Write and Read share one packet here, so everything Write stores must come back through
    // Read.
    ReadPacket([&](TPacketWriter& writer) { from.Write(writer); }, to);
}

// For example, a tagged link to zeta.asm reads "zeta.asm@*", and an untagged folder is just its
// name.
std::vector<std::string> Captions(const TProjectTree& tree) {
    std::vector<std::string> captions;
    for (const TProjectItem& item : tree.Items())
        captions.push_back(item.Caption + (item.Image == TProjectImage::Link ? "@" : "") +
                           (item.Tagged ? "*" : ""));
    return captions;
}

// Returns the first item in the current view with that caption; when none matches it records a
// non-fatal failure and returns a default item, so the test goes on to report its other checks.
TProjectItem ItemNamed(const TProjectTree& tree, const std::string& caption) {
    for (const TProjectItem& item : tree.Items())
        if (item.Caption == caption)
            return item;
    ADD_FAILURE() << "no item " << caption;
    return {};
}

TEST(ProjectTree, TheViewShowsTheCurrentFolderSortedWithFoldersFirst) {
    TProjectTree tree;
    TProjectGroup& sources = tree.NewFolder("sources");
    tree.NewFolder("Docs");
    tree.AddFile("/p/zeta.asm", nullptr);
    tree.AddFile("/p/Alpha.asm", nullptr);
    tree.AddFile("/p/inner.asm", &sources);
    // The same path added a second time, here into another folder, makes a link rather than a
    // second file, and the link appears only inside sources.
    tree.AddFile("/p/zeta.asm", &sources); // a link
    // Folders come before files, each kind in name order; the link inside sources does not show at
    // the top.
    EXPECT_EQ(Captions(tree),
              (std::vector<std::string>{"Docs", "sources", "Alpha.asm", "zeta.asm"}));

    // Opening a folder item makes it CurrentGroup, and the view then starts with a ".." item.
    ASSERT_TRUE(tree.OpenFolder(ItemNamed(tree, "sources")));
    EXPECT_EQ(Captions(tree), (std::vector<std::string>{"..", "inner.asm", "zeta.asm@"}));
    // The mask filters files only: "*.txt" hides both .asm entries but keeps "..".
    tree.Mask = "*.txt";
    EXPECT_EQ(Captions(tree), (std::vector<std::string>{".."}));
    tree.Mask = "";
    EXPECT_EQ(Captions(tree).size(), 3u) << "an empty mask shows everything";
    // Items().front() is "..", and opening it goes back to the parent, which for a top-level
    // folder is nullptr.
    ASSERT_TRUE(tree.OpenFolder(tree.Items().front()));
    EXPECT_EQ(tree.CurrentGroup, nullptr) << "\"..\" goes up";
}

TEST(ProjectTree, TheSameFileTwiceIsOneFileAndALinkAndRemovingItMovesItToTheLink) {
    TProjectTree tree;
    TProjectGroup& one = tree.NewFolder("one");
    TProjectGroup& two = tree.NewFolder("two");
    tree.AddFile("/p/a.asm", &one);
    tree.AddFile("/p/a.asm", &two);
    ASSERT_EQ(tree.Files.Count(), 1);
    ASSERT_EQ(tree.Links.Count(), 1);
    EXPECT_EQ(tree.Links[0]->Group, &two);
    EXPECT_EQ(tree.Links[0]->File, tree.Files[0]);

    // Removing a file that still has a link moves the file into the link's folder and deletes the
    // link, so the file stays in the project; the second removal, with no link left, deletes it.
    tree.RemoveFile(*tree.Files[0]);
    ASSERT_EQ(tree.Files.Count(), 1);
    EXPECT_EQ(tree.Files[0]->Group, &two);
    EXPECT_EQ(tree.Links.Count(), 0);
    tree.RemoveFile(*tree.Files[0]);
    EXPECT_EQ(tree.Files.Count(), 0);
}

TEST(ProjectTree, RemovingAFolderRemovesItsContentButFilesLinkedElsewhereMove) {
    TProjectTree tree;
    TProjectGroup& top = tree.NewFolder("top");
    // NewFolder creates inside CurrentGroup, so this makes sub a child of top; resetting to
    // nullptr makes other top-level.
    tree.CurrentGroup = &top;
    TProjectGroup& sub = tree.NewFolder("sub");
    tree.CurrentGroup = nullptr;
    TProjectGroup& other = tree.NewFolder("other");
    tree.AddFile("/p/top.asm", &top);
    tree.AddFile("/p/sub.asm", &sub);
    tree.AddFile("/p/kept.asm", &sub);
    tree.AddFile("/p/kept.asm", &other);
    tree.AddFile("/p/same.asm", &top);
    tree.AddFile("/p/same.asm", &top); // a link beside its file
    // The view is put inside sub, a descendant of top, to check that removing an ancestor also
    // moves the view out.
    tree.CurrentGroup = &sub;

    // top and sub go, with top.asm, sub.asm, same.asm and its link beside it; kept.asm has a link
    // in other, so the file moves there and that link disappears.
    tree.RemoveFolder(top);
    ASSERT_EQ(tree.Groups.Count(), 1);
    EXPECT_EQ(tree.Groups[0], &other);
    ASSERT_EQ(tree.Files.Count(), 1);
    EXPECT_EQ(tree.Files[0]->FileName, "/p/kept.asm");
    EXPECT_EQ(tree.Files[0]->Group, &other);
    EXPECT_EQ(tree.Links.Count(), 0);
    EXPECT_EQ(tree.CurrentGroup, nullptr) << "the view leaves the removed folder";
}

TEST(ProjectTree, MovingATaggedFolderIntoItsOwnSubfolderLiftsTheSubfolderOutFirst) {
    TProjectTree tree;
    TProjectGroup& parent = tree.NewFolder("parent");
    tree.CurrentGroup = &parent;
    TProjectGroup& tagged = tree.NewFolder("tagged");
    tree.CurrentGroup = &tagged;
    TProjectGroup& child = tree.NewFolder("child");
    tree.CurrentGroup = &child;
    // The chain is parent > tagged > child > grandchild.
    TProjectGroup& grandchild = tree.NewFolder("grandchild");
    tagged.Tagged = true;
    tree.AddFile("/p/f.asm", nullptr);
    tree.Files[0]->Tagged = true;

    tree.CurrentGroup = &grandchild;
    // Moving into grandchild would put tagged inside its own descendant, so grandchild is first
    // lifted to tagged's parent and tagged then moves under it: parent > grandchild > tagged >
    // child. The result 2 counts the tagged folder and the tagged file.
    EXPECT_EQ(tree.MoveTaggedHere(), 2);
    EXPECT_EQ(grandchild.Parent, &parent) << "lifted to the tagged folder's parent";
    EXPECT_EQ(tagged.Parent, &grandchild);
    EXPECT_EQ(child.Parent, &tagged);
    EXPECT_EQ(tree.Files[0]->Group, &grandchild);
    // After the move no folder may sit inside itself.
    for (TProjectGroup* group : tree.Groups)
        EXPECT_FALSE(TProjectTree::IsInside(group->Parent, group)) << group->Name;
    EXPECT_TRUE(tagged.Tagged) << "tags stay set";

    tree.CurrentGroup = &tagged;
    // Moving a tagged folder into itself returns nullopt and leaves the parents as they were.
    EXPECT_EQ(tree.MoveTaggedHere(), std::nullopt) << "a folder cannot move into itself";
    EXPECT_EQ(tagged.Parent, &grandchild);
}

TEST(ProjectTree, TagsChooseTheFilesForFindInFiles) {
    TProjectTree tree;
    TProjectGroup& folder = tree.NewFolder("folder");
    tree.AddFile("/p/a.asm", nullptr);
    tree.AddFile("/p/b.asm", &folder);
    tree.AddFile("/p/c.asm", nullptr);
    tree.AddFile("/p/b.asm", nullptr); // a link at the top
    // At the top the view holds folder, a.asm, the b.asm link and c.asm, so ItemNamed("b.asm")
    // picks the link.
    tree.SetTagged({ItemNamed(tree, "a.asm"), ItemNamed(tree, "b.asm"), ItemNamed(tree, "folder")},
                   true);
    EXPECT_EQ(tree.ProjectFileNames(true), (std::vector<std::string>{"/p/a.asm", "/p/b.asm"}))
        << "a tagged link tags its file; a tagged folder tags nothing inside";
    // Untagged, the list has each file once, a.asm, b.asm and c.asm, without counting the link
    // again.
    EXPECT_EQ(tree.ProjectFileNames(false).size(), 3u);
    tree.UntagAll();
    EXPECT_TRUE(tree.ProjectFileNames(true).empty());
    EXPECT_FALSE(folder.Tagged);
}

TEST(ProjectTree, RoundTripsFoldersFilesSymbolsAndLinksButNotTags) {
    TProjectTree tree;
    TProjectGroup& outer = tree.NewFolder("outer");
    tree.CurrentGroup = &outer;
    TProjectGroup& inner = tree.NewFolder("inner");
    tree.AddFile("/p/a.asm", &inner);
    tree.AddFile("/p/b.asm", nullptr);
    tree.AddFile("/p/a.asm", &outer);
    auto* symbol = tree.Files[0]->Symbols.Add(new TProjectSymbol{tree.Files[0], "START", 3, 12, 4});
    (void)symbol;
    for (TProjectGroup* group : tree.Groups)
        group->Tagged = true;
    tree.Files[1]->Tagged = true;
    tree.Links[0]->Tagged = true;

    // Groups come back in creation order, so outer is index 0 and inner index 1; a.asm is the file
    // and its second AddFile, into outer, is the link.
    TProjectTree read;
    RoundTrip(tree, read);
    ASSERT_EQ(read.Groups.Count(), 2);
    EXPECT_EQ(read.Groups[0]->Parent, nullptr);
    EXPECT_EQ(read.Groups[1]->Parent, read.Groups[0]);
    EXPECT_EQ(read.Groups[1]->Name, "inner");
    ASSERT_EQ(read.Files.Count(), 2);
    EXPECT_EQ(read.Files[0]->Group, read.Groups[1]);
    EXPECT_EQ(read.Files[0]->FileName, "/p/a.asm");
    EXPECT_EQ(read.Files[1]->Group, nullptr);
    ASSERT_EQ(read.Files[0]->Symbols.Count(), 1);
    const TProjectSymbol& readSymbol = *read.Files[0]->Symbols[0];
    EXPECT_EQ(readSymbol.Name, "START");
    EXPECT_EQ(readSymbol.Kind, 3);
    EXPECT_EQ(readSymbol.Line, 12);
    EXPECT_EQ(readSymbol.Column, 4);
    EXPECT_EQ(readSymbol.File, read.Files[0]);
    ASSERT_EQ(read.Links.Count(), 1);
    EXPECT_EQ(read.Links[0]->Group, read.Groups[0]);
    EXPECT_EQ(read.Links[0]->File, read.Files[0]);
    EXPECT_TRUE(read.ProjectFileNames(true).empty()) << "tags are not stored";
    for (TProjectGroup* group : read.Groups)
        EXPECT_FALSE(group->Tagged);
}

// Version 0 has no symbols and no links; version 1 without its zero marker has no files.
// Bare names are taken relative to the project file's folder.
TEST(ProjectTree, ReadsOlderAndShorterForms) {
    TProjectTree tree;
    // A version 0 packet: 0, one folder with parent -1 (top level) named "src", then two files,
    // each written as a folder index and a name.
    ReadPacket(
        [](TPacketWriter& w) {
            w.WriteInteger(0);
            w.WriteInteger(1);
            w.WriteInteger(-1);
            w.WriteString("src");
            w.WriteInteger(2);
            w.WriteInteger(0);
            w.WriteString("main.asm");
            w.WriteInteger(-7);
            w.WriteString("/abs/lib.asm");
        },
        tree, "/home/me/proj");
    ASSERT_EQ(tree.Files.Count(), 2);
    EXPECT_EQ(tree.Files[0]->FileName, "/home/me/proj/main.asm");
    EXPECT_EQ(tree.Files[0]->Group, tree.Groups[0]);
    EXPECT_EQ(tree.Files[1]->FileName, "/abs/lib.asm");
    EXPECT_EQ(tree.Files[1]->Group, nullptr) << "any negative index is the top level";

    // Reading into the same tree replaces its two files, as IsEmpty shows afterwards. Here 1 is
    // the version, 0 the folder count, and 5 sits where the zero marker goes.
    ReadPacket(
        [](TPacketWriter& w) {
            w.WriteInteger(1);
            w.WriteInteger(0);
            w.WriteInteger(5); // no file entries follow
            w.WriteInteger(0); // links
        },
        tree);
    EXPECT_TRUE(tree.IsEmpty());
}

// Every index is checked and the folders may not form a cycle: a bad file leaves the tree as
// it was.
TEST(ProjectTree, HostileProjectFilesAreRejectedWithTheirMessage) {
    using TWrite = std::function<void(TPacketWriter&)>;
    // Each helper writes one entry of a version 1 packet: group a parent index and a name, file a
    // folder index, a name and 0, link a folder index and a file index.
    const auto group = [](int parent) {
        return [parent](TPacketWriter& w) {
            w.WriteInteger(parent);
            w.WriteString("g");
        };
    };
    // Lays out version 1 in the order the reader expects: version, folder count and folders, a
    // zero marker, file count and files, link count and links.
    const auto tree1 = [](std::vector<TWrite> groups, std::vector<TWrite> files,
                          std::vector<TWrite> links) {
        return [=](TPacketWriter& w) {
            w.WriteInteger(1);
            w.WriteInteger(static_cast<int>(groups.size()));
            for (const TWrite& g : groups)
                g(w);
            w.WriteInteger(0);
            w.WriteInteger(static_cast<int>(files.size()));
            for (const TWrite& f : files)
                f(w);
            w.WriteInteger(static_cast<int>(links.size()));
            for (const TWrite& l : links)
                l(w);
        };
    };
    const auto file = [](int groupIndex) {
        return [groupIndex](TPacketWriter& w) {
            w.WriteInteger(groupIndex);
            w.WriteString("/p/f.asm");
            w.WriteInteger(0);
        };
    };
    const auto link = [](int groupIndex, int fileIndex) {
        return [=](TPacketWriter& w) {
            w.WriteInteger(groupIndex);
            w.WriteInteger(fileIndex);
        };
    };
    // Writes only the version and a folder count with no folders after it, so both -1 and
    // 0x7fffffff are expected to be refused rather than read.
    const auto counts = [](int count) {
        return [count](TPacketWriter& w) {
            w.WriteInteger(1);
            w.WriteInteger(count);
        };
    };
    // Each case names the input, builds it and gives the exact what() text Read must throw; "two
    // folders in a cycle" makes folder 0 a child of 1 and folder 1 a child of 0.
    const struct {
        const char* Name;
        TWrite Content;
        const char* Message;
    } cases[] = {
        {"parent out of range", tree1({group(1)}, {}, {}), "Invalid Project File"},
        {"folder its own parent", tree1({group(0)}, {}, {}), "Invalid Project File"},
        {"two folders in a cycle", tree1({group(1), group(0), group(-1)}, {}, {}),
         "Invalid Project File"},
        {"file folder out of range", tree1({group(-1)}, {file(1)}, {}), "Invalid Project File"},
        {"link file out of range", tree1({}, {file(-1)}, {link(-1, 1)}), "Invalid Project File"},
        {"link without file", tree1({}, {file(-1)}, {link(-1, -1)}), "Invalid Project File"},
        {"link folder out of range", tree1({}, {file(-1)}, {link(3, 0)}), "Invalid Project File"},
        {"negative count", counts(-1), "Invalid Project File"},
        {"count beyond the packet", counts(0x7fffffff), "Invalid Project File"},
        {"unknown version", [](TPacketWriter& w) { w.WriteInteger(2); },
         "Invalid \"Project Files\" Version"},
    };
    // Each case starts from a tree holding kept.asm, and that file must still be there after the
    // throw, so a rejected packet leaves the tree as it was.
    for (const auto& test : cases) {
        TProjectTree tree;
        tree.AddFile("/p/kept.asm", nullptr);
        try {
            ReadPacket(test.Content, tree);
            ADD_FAILURE() << test.Name << ": accepted";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), test.Message) << test.Name;
        }
        ASSERT_EQ(tree.Files.Count(), 1) << test.Name;
        EXPECT_EQ(tree.Files[0]->FileName, "/p/kept.asm") << test.Name;
    }
}

TEST(ProjectTree, FindLinkedFileShowsTheFolderOfTheFile) {
    TProjectTree tree;
    TProjectGroup& home = tree.NewFolder("home");
    tree.AddFile("/p/a.asm", &home);
    tree.AddFile("/p/a.asm", nullptr);
    // FindLinkedFile is false for a folder; for the link at the top it returns true and moves the
    // view to home, where the file lives.
    EXPECT_FALSE(tree.FindLinkedFile(ItemNamed(tree, "home")));
    EXPECT_TRUE(tree.FindLinkedFile(ItemNamed(tree, "a.asm")));
    EXPECT_EQ(tree.CurrentGroup, &home);
}

} // namespace
} // namespace corvid::testing
