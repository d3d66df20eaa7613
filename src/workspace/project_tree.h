#pragma once

#include "foundation/object_list.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvid {

class TPacketReader;
class TPacketWriter;
class TProjectFile;

// A folder of the project; none as parent means the top level.
class TProjectGroup {
public:
    TProjectGroup* Parent = nullptr;
    bool Tagged = false;
    std::string Name;
};

// A symbol the scanner found in a project file; Line counts from 1.
class TProjectSymbol {
public:
    TProjectFile* File = nullptr;
    std::string Name;
    uint8_t Kind = 3;
    int Line = 0;
    int Column = 0;
};

class TProjectFile {
public:
    TProjectGroup* Group = nullptr;
    uint8_t Flag = 0; // stored nowhere
    bool Tagged = false;
    std::string FileName; // absolute
    TObjectList<TProjectSymbol> Symbols;
    bool SymbolsScanned = false;
};

// A second appearance of a project file in another folder.
class TProjectLink {
public:
    TProjectGroup* Group = nullptr;
    bool Tagged = false;
    TProjectFile* File = nullptr; // never none
};

// What the view's ".." item stands for: the folder above the current one.
class TProjectPreviousGroup {};

enum class TProjectImage { Folder, File, Link };

// One item of the view of the current folder.
struct TProjectItem {
    std::string Caption;
    TProjectImage Image = TProjectImage::Folder;
    bool Tagged = false;
    std::variant<const TProjectPreviousGroup*, TProjectGroup*, TProjectFile*, TProjectLink*> Target;
};

// The project's folders, files and links as three flat lists in creation order; the tree is
// only in their parent and group fields. The lists own their items. The view shows one folder,
// the current one. Every index read from a project file is checked and the parents may not
// form a cycle, so walking up from any folder always ends at the top level.
class TProjectTree {
public:
    TObjectList<TProjectGroup> Groups;
    TObjectList<TProjectFile> Files;
    TObjectList<TProjectLink> Links;
    TProjectGroup* CurrentGroup = nullptr; // none: the top level
    // The view shows the folders and files whose names match; empty means "*.*".
    std::string Mask = "*.*";

    bool IsEmpty() const { return Groups.IsEmpty() && Files.IsEmpty() && Links.IsEmpty(); }
    void Clear();

    // The items of the current folder: ".." first (below the top level), then the folders,
    // then files and links, each group sorted by caption ignoring case.
    std::vector<TProjectItem> Items() const;

    // Adds the file (an absolute name) to the folder, or, when the project holds that file
    // already (names compare exactly), a link to it there.
    void AddFile(const std::string& fileName, TProjectGroup* group);
    TProjectGroup& NewFolder(const std::string& name);
    // Removes the file; when a link shows it elsewhere, the file moves into the first such
    // link's folder in place of that link.
    void RemoveFile(TProjectFile& file);
    void RemoveLink(TProjectLink& link);
    // Removes the folder with everything in it, its subfolders included.
    void RemoveFolder(TProjectGroup& group);
    // True for a folder that lies inside ancestor (or is it).
    static bool IsInside(const TProjectGroup* group, const TProjectGroup* ancestor);

    void Back();
    // Opens the folder of a folder item, or the parent for "..": true when the item was one.
    bool OpenFolder(const TProjectItem& item);
    // Shows the folder holding the link's file; false when the item is not a link.
    bool FindLinkedFile(const TProjectItem& item);
    void SetTagged(const std::vector<TProjectItem>& items, bool tagged);
    void UntagAll();
    // Moves every tagged folder, file and link into the current folder. A tagged folder that
    // holds the current folder lifts it out to its own parent first, so no cycle can form.
    // None, with nothing moved, when the current folder is itself tagged.
    std::optional<int> MoveTaggedHere();
    // Removes the items: files as RemoveFile, links deleted, folders with their content.
    void RemoveItems(const std::vector<TProjectItem>& items);

    // The absolute names of the files behind the items (a link stands for its file).
    static std::vector<std::string> FileNamesOf(const std::vector<TProjectItem>& items);
    // Every project file, or those tagged themselves or through a tagged link (a tagged
    // folder does not tag what it holds).
    std::vector<std::string> ProjectFileNames(bool taggedOnly) const;

    // The "Project Files" packet's content (positioned at its version). Reading replaces the
    // tree only when the whole packet made sense; otherwise "Invalid Project File" and the
    // tree stays. Bare file names are taken relative to baseDirectory. Tags are not stored.
    void Read(TPacketReader& reader, const std::string& baseDirectory);
    void Write(TPacketWriter& writer) const;

    // The project file of that name (names compare exactly); none when there is no such file.
    TProjectFile* FindFile(const std::string& fileName) const;
};

} // namespace corvid
