// Reads a project tree or a desktop record from hostile bytes, as a project file delivers
// them, then works the tree the way the "Project Files" pane does. Every failure must be an
// Error; a tree whose folders form a cycle, or an operation that does not end, is a crash.
#include "foundation/errors.h"
#include "foundation/packet_file.h"
#include "foundation/streams.h"
#include "workspace/desktops.h"
#include "workspace/project_tree.h"

#include <cstdint>
#include <cstdlib>

namespace {

using corvid::TProjectGroup;
using corvid::TProjectTree;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Walking up from every folder reaches the top level within as many steps as there are folders.
void CheckNoCycle(const TProjectTree& tree) {
    for (const TProjectGroup* group : tree.Groups) {
        int steps = 0;
        for (const TProjectGroup* parent = group->Parent; parent; parent = parent->Parent)
            Check(++steps <= tree.Groups.Count());
    }
}

// Views every folder, moves every folder into each other one in turn, then removes them all.
void WorkTree(TProjectTree& tree) {
    for (TProjectGroup* group : tree.Groups) {
        tree.CurrentGroup = group;
        tree.Items();
    }
    for (TProjectGroup* target : tree.Groups) {
        for (TProjectGroup* group : tree.Groups)
            group->Tagged = group != target;
        tree.CurrentGroup = target;
        tree.MoveTaggedHere();
        CheckNoCycle(tree);
    }
    tree.UntagAll();
    while (!tree.Groups.IsEmpty())
        tree.RemoveFolder(*tree.Groups[0]);
    tree.Items();
    tree.ProjectFileNames(false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    corvid::TKMemStream memory;
    memory.Write(data, size);
    memory.SetPosition(0);
    corvid::TPacketReader reader(memory);
    try {
        const corvid::TPacket* packet = reader.ReadPacket();
        if (!packet)
            return 0;
        reader.EnterPacket();
        if (packet->Name == "Project Files") {
            TProjectTree tree;
            tree.Read(reader, "/project");
            CheckNoCycle(tree);
            WorkTree(tree);
        } else {
            corvid::TDesktop desktop;
            desktop.Read(reader);
        }
    } catch (const corvid::Error&) {
    }
    return 0;
}
