/*
 * Implements the project tree: the view of the current folder, the edits the "Project Files" pane
 * makes, and reading and writing the tree's packet. Folders, files and links sit in flat owning
 * lists tied together by Parent, Group and File pointers, so each removal has to keep those
 * pointers valid and each read has to check the indexes that stand for them. Read parses the whole
 * packet into a TReadTree of indexes first and rejects bad counts, indexes and parent cycles. Only
 * then does it clear and rebuild the real lists. Write emits version 1 in the order Read consumes
 * it.
 */
#include "workspace/project_tree.h"

#include "foundation/case_fold.h"
#include "foundation/errors.h"
#include "foundation/file_names.h"
#include "foundation/packet_file.h"
#include "foundation/text_search.h"
#include "workspace/configuration_file.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace corvid {

namespace {

// The one object every ".." item points at; OpenFolder tells it apart by its alternative in the
// variant, not by its address.
const TProjectPreviousGroup PreviousGroup;

[[noreturn]] void InvalidProjectFile() {
    throw Error("Invalid Project File");
}

std::string ReadText(TPacketReader& reader) {
    std::string text;
    reader.ReadString(text);
    return text;
}

// A count may claim no more records than the bytes left could hold.
int ReadCount(TPacketReader& reader, int smallestRecord) {
    // The product is taken in 64 bits, since a count near the int limit times 16 would overflow
    // int. For example, a claim of 10 folders needs at least 80 bytes, so with 50 left the file is
    // rejected before any record is read.
    const int count = reader.ReadInteger();
    if (count < 0 || static_cast<int64_t>(count) * smallestRecord > reader.BytesLeft())
        InvalidProjectFile();
    return count;
}

// -1 (or any negative index) for the top level, else an index below count.
int ReadGroupIndex(TPacketReader& reader, int count) {
    // Only the upper bound is checked; any negative value collapses to -1, so -7 reads as the top
    // level.
    const int index = reader.ReadInteger();
    if (index >= count)
        InvalidProjectFile();
    return std::max(index, -1);
}

// Absolute names, and any name when there is no base folder, are only normalized; "src/../a.asm"
// under base "/p" becomes "/p/a.asm".
std::string AbsoluteName(const std::string& fileName, const std::string& baseDirectory) {
    namespace fs = std::filesystem;
    const fs::path path(fileName);
    if (path.is_absolute() || baseDirectory.empty())
        return path.lexically_normal().string();
    return (fs::path(baseDirectory) / path).lexically_normal().string();
}

// The tree as read, before it replaces the project's: indexes instead of references.
struct TReadTree {
    struct TGroup {
        int Parent;
        std::string Name;
    };
    struct TFile {
        int Group;
        std::string Name;
        // Plain copies owned by no file yet; Read gives each one a new owned object pointing at
        // its new file.
        std::vector<TProjectSymbol> Symbols;
    };
    struct TLink {
        int Group;
        int File;
    };
    std::vector<TGroup> Groups;
    std::vector<TFile> Files;
    std::vector<TLink> Links;

    // Walking up from any folder must reach the top level within as many steps as there are
    // folders; a longer walk goes round a cycle.
    bool HasParentCycle() const {
        // Trace: folders 0 and 1 name each other as parent. Starting at 0, the walk goes to 1,
        // then 0, and at step 2 it reaches the limit of 2 folders, so a cycle is reported. A chain
        // that ends at the top level reaches a negative parent within the limit.
        for (const TGroup& start : Groups) {
            int parent = start.Parent;
            for (size_t steps = 0; parent >= 0; ++steps) {
                if (steps >= Groups.size())
                    return true;
                parent = Groups[static_cast<size_t>(parent)].Parent;
            }
        }
        return false;
    }
};

constexpr int SmallestGroup = 8;   // index and an empty name
constexpr int SmallestFileV0 = 8;  // group index and an empty name
constexpr int SmallestFileV1 = 12; // and a symbol count
// The minimums only bound each count against the bytes left; the records are still read field by
// field.
constexpr int SmallestSymbol = 16;
constexpr int SmallestLink = 8;

void ReadGroups(TPacketReader& reader, TReadTree& tree) {
    // Parent indexes are checked against the full count, so a folder may name a parent that comes
    // later in the packet.
    const int count = ReadCount(reader, SmallestGroup);
    for (int index = 0; index < count; ++index) {
        const int parent = ReadGroupIndex(reader, count);
        tree.Groups.push_back({parent, ReadText(reader)});
    }
}

void ReadFiles(TPacketReader& reader, int version, TReadTree& tree) {
    const int groupCount = static_cast<int>(tree.Groups.size());
    const int count = ReadCount(reader, version == 0 ? SmallestFileV0 : SmallestFileV1);
    for (int index = 0; index < count; ++index) {
        // Version 0 records carry no symbols, so those files start with an empty list.
        TReadTree::TFile file{ReadGroupIndex(reader, groupCount), ReadText(reader), {}};
        if (version >= 1) {
            const int symbols = ReadCount(reader, SmallestSymbol);
            for (int symbol = 0; symbol < symbols; ++symbol) {
                TProjectSymbol& read = file.Symbols.emplace_back();
                read.Name = ReadText(reader);
                read.Line = reader.ReadInteger();
                read.Column = reader.ReadInteger();
                // Kind is cut to 8 bits, so a stored 259 reads as 3.
                read.Kind = static_cast<uint8_t>(reader.ReadInteger());
            }
        }
        tree.Files.push_back(std::move(file));
    }
}

void ReadLinks(TPacketReader& reader, TReadTree& tree) {
    const int groupCount = static_cast<int>(tree.Groups.size());
    const int count = ReadCount(reader, SmallestLink);
    for (int index = 0; index < count; ++index) {
        const int group = ReadGroupIndex(reader, groupCount);
        // Checked against the files already read, which are all of them because files precede
        // links; a packet without files rejects every link.
        const int file = reader.ReadInteger();
        if (file < 0 || file >= static_cast<int>(tree.Files.size()))
            InvalidProjectFile(); // a link always shows a file
        tree.Links.push_back({group, file});
    }
}

// Index -1, the top level, gives no folder; every other index was checked against the list's size
// while reading.
template <typename T>
T* At(const TObjectList<T>& list, int index) {
    return index < 0 ? nullptr : list[index];
}

int CompareCaptions(const TProjectItem& a, const TProjectItem& b) {
    return CompareText(a.Caption, b.Caption);
}

} // namespace

void TProjectTree::Clear() {
    Links.Clear();
    Files.Clear();
    Groups.Clear();
    // The current folder was deleted with the groups, so the view returns to the top level.
    CurrentGroup = nullptr;
}

std::vector<TProjectItem> TProjectTree::Items() const {
    // An empty mask acts as "*.*". Folders are matched as their name plus ".", so "src" is tested
    // as "src." and passes "*.*" although it has no extension; only a result of 1 counts as a
    // match.
    const std::string mask = Mask.empty() ? "*.*" : Mask;
    std::vector<TProjectItem> folders;
    std::vector<TProjectItem> files;
    for (TProjectGroup* group : Groups)
        if (group->Parent == CurrentGroup && MatchesMaskList(group->Name + ".", mask) == 1)
            folders.push_back({group->Name, TProjectImage::Folder, group->Tagged, group});
    for (TProjectFile* file : Files) {
        const std::string caption = FileNameOnly(file->FileName);
        if (file->Group == CurrentGroup && MatchesMaskList(caption, mask) == 1)
            files.push_back({caption, TProjectImage::File, file->Tagged, file});
    }
    // A link is listed under the name of the file it shows and is sorted together with the files.
    for (TProjectLink* link : Links) {
        const std::string caption = FileNameOnly(link->File->FileName);
        if (link->Group == CurrentGroup && MatchesMaskList(caption, mask) == 1)
            files.push_back({caption, TProjectImage::Link, link->Tagged, link});
    }
    const auto byCaption = [](const TProjectItem& a, const TProjectItem& b) {
        return CompareCaptions(a, b) < 0;
    };
    // Stable sorts keep creation order among captions that compare equal ignoring case.
    std::stable_sort(folders.begin(), folders.end(), byCaption);
    std::stable_sort(files.begin(), files.end(), byCaption);

    std::vector<TProjectItem> items;
    // ".." appears only below the top level and is never shown tagged.
    if (CurrentGroup)
        items.push_back({"..", TProjectImage::Folder, false, &PreviousGroup});
    items.insert(items.end(), folders.begin(), folders.end());
    items.insert(items.end(), files.begin(), files.end());
    return items;
}

TProjectFile* TProjectTree::FindFile(const std::string& fileName) const {
    for (TProjectFile* file : Files)
        if (file->FileName == fileName)
            return file;
    return nullptr;
}

void TProjectTree::AddFile(const std::string& fileName, TProjectGroup* group) {
    // Adding a name a second time makes an untagged link in the given folder, so the file keeps a
    // single entry in Files and a single symbol list.
    if (TProjectFile* existing = FindFile(fileName)) {
        Links.Add(new TProjectLink{group, false, existing});
        return;
    }
    auto* file = new TProjectFile;
    file->Group = group;
    file->FileName = fileName;
    Files.Add(file);
}

TProjectGroup& TProjectTree::NewFolder(const std::string& name) {
    // The new folder always goes into the current folder.
    return *Groups.Add(new TProjectGroup{CurrentGroup, false, name});
}

void TProjectTree::RemoveFile(TProjectFile& file) {
    // Only the first link showing the file is used: the file takes that link's folder and the link
    // is deleted, so the file object and its symbols survive.
    for (int index = 0; index < Links.Count(); ++index) {
        TProjectLink* link = Links[index];
        if (link->File != &file)
            continue;
        file.Group = link->Group;
        Links.Delete(index);
        return;
    }
    // With no link showing it, the owning list deletes the file.
    Files.DeleteObject(&file);
}

void TProjectTree::RemoveLink(TProjectLink& link) {
    Links.DeleteObject(&link);
}

void TProjectTree::RemoveFolder(TProjectGroup& group) {
    // A file may move to a link in this very folder; it is removed again until it goes.
    for (int index = Files.Count() - 1; index >= 0;) {
        // The index drops only when the slot holds no file of this folder; after a deletion the
        // list may be shorter than the index, which the bounds test catches on the next pass.
        if (index < Files.Count() && Files[index]->Group == &group)
            RemoveFile(*Files[index]);
        else
            --index;
    }
    // Links still here show files kept elsewhere and are simply dropped.
    for (int index = Links.Count() - 1; index >= 0; --index)
        if (Links[index]->Group == &group)
            Links.Delete(index);
    // Subfolders are removed recursively, and one call may delete several folders, hence the
    // bounds test before each look.
    for (int index = Groups.Count() - 1; index >= 0; --index)
        if (index < Groups.Count() && Groups[index]->Parent == &group)
            RemoveFolder(*Groups[index]);
    // A view inside the folder being removed moves to that folder's parent, which survives; a view
    // at the top level is inside nothing.
    if (IsInside(CurrentGroup, &group))
        CurrentGroup = group.Parent;
    Groups.DeleteObject(&group);
}

// A null group is inside nothing, and a folder counts as inside itself.
bool TProjectTree::IsInside(const TProjectGroup* group, const TProjectGroup* ancestor) {
    for (; group; group = group->Parent)
        if (group == ancestor)
            return true;
    return false;
}

void TProjectTree::Back() {
    if (CurrentGroup)
        CurrentGroup = CurrentGroup->Parent;
}

bool TProjectTree::OpenFolder(const TProjectItem& item) {
    if (std::holds_alternative<const TProjectPreviousGroup*>(item.Target)) {
        Back();
        return true;
    }
    if (TProjectGroup* const* group = std::get_if<TProjectGroup*>(&item.Target)) {
        CurrentGroup = *group;
        return true;
    }
    // Files and links open no folder: false, and the view stays where it was.
    return false;
}

bool TProjectTree::FindLinkedFile(const TProjectItem& item) {
    TProjectLink* const* link = std::get_if<TProjectLink*>(&item.Target);
    if (!link)
        return false;
    // The view moves to the folder holding the file itself, not to the link's folder.
    CurrentGroup = (*link)->File->Group;
    return true;
}

void TProjectTree::SetTagged(const std::vector<TProjectItem>& items, bool tagged) {
    // A ".." item matches no branch and is left alone.
    for (const TProjectItem& item : items) {
        if (TProjectGroup* const* group = std::get_if<TProjectGroup*>(&item.Target))
            (*group)->Tagged = tagged;
        else if (TProjectFile* const* file = std::get_if<TProjectFile*>(&item.Target))
            (*file)->Tagged = tagged;
        else if (TProjectLink* const* link = std::get_if<TProjectLink*>(&item.Target))
            (*link)->Tagged = tagged;
    }
}

void TProjectTree::UntagAll() {
    for (TProjectGroup* group : Groups)
        group->Tagged = false;
    for (TProjectFile* file : Files)
        file->Tagged = false;
    for (TProjectLink* link : Links)
        link->Tagged = false;
}

// Files and links move first, then each tagged folder. For example, with top > G > C, C current
// and G tagged, C is lifted to the top level and then G becomes C's child, giving top > C > G.
std::optional<int> TProjectTree::MoveTaggedHere() {
    int moved = 0;
    for (TProjectFile* file : Files)
        if (file->Tagged) {
            file->Group = CurrentGroup;
            ++moved;
        }
    for (TProjectLink* link : Links)
        if (link->Tagged) {
            link->Group = CurrentGroup;
            ++moved;
        }
    for (TProjectGroup* group : Groups) {
        if (!group->Tagged)
            continue;
        if (group == CurrentGroup)
            return std::nullopt;
        // The current folder leaves the tagged folder first, or the tagged folder would
        // become its own ancestor.
        if (IsInside(CurrentGroup, group))
            CurrentGroup->Parent = group->Parent;
        group->Parent = CurrentGroup;
        ++moved;
    }
    // Counts every file, link and folder moved; two files and one folder give 3.
    return moved;
}

void TProjectTree::RemoveItems(const std::vector<TProjectItem>& items) {
    // Each target is looked up before it is removed, because removing an earlier folder may
    // already have deleted a later item, whose pointer is then skipped.
    for (const TProjectItem& item : items) {
        if (TProjectGroup* const* group = std::get_if<TProjectGroup*>(&item.Target)) {
            if (Groups.IndexOf(*group) >= 0)
                RemoveFolder(**group);
        } else if (TProjectFile* const* file = std::get_if<TProjectFile*>(&item.Target)) {
            if (Files.IndexOf(*file) >= 0)
                RemoveFile(**file);
        } else if (TProjectLink* const* link = std::get_if<TProjectLink*>(&item.Target)) {
            if (Links.IndexOf(*link) >= 0)
                RemoveLink(**link);
        }
    }
}

std::vector<std::string> TProjectTree::FileNamesOf(const std::vector<TProjectItem>& items) {
    std::vector<std::string> names;
    for (const TProjectItem& item : items) {
        // ".." and folder items add no name.
        if (TProjectFile* const* file = std::get_if<TProjectFile*>(&item.Target))
            names.push_back((*file)->FileName);
        else if (TProjectLink* const* link = std::get_if<TProjectLink*>(&item.Target))
            names.push_back((*link)->File->FileName);
    }
    return names;
}

std::vector<std::string> TProjectTree::ProjectFileNames(bool taggedOnly) const {
    std::vector<std::string> names;
    for (const TProjectFile* file : Files) {
        // A file counts as tagged through any of its links, so every file scans all the links.
        const bool linkTagged = std::any_of(Links.begin(), Links.end(), [file](auto* link) {
            return link->File == file && link->Tagged;
        });
        if (!taggedOnly || file->Tagged || linkTagged)
            names.push_back(file->FileName);
    }
    return names;
}

void TProjectTree::Read(TPacketReader& reader, const std::string& baseDirectory) {
    // Only versions 0 and 1 are accepted; a bad version raises a configuration error rather than
    // "Invalid Project File".
    const int version = reader.ReadInteger();
    if (version != 0 && version != 1)
        throw EConfigurationError("Invalid \"Project Files\" Version");
    TReadTree read;
    ReadGroups(reader, read);
    // In version 1 an integer precedes the files, and they are read only when it is 0, as Write
    // always writes it; otherwise the tree has no files, and so every link is rejected.
    if (version == 0 || reader.ReadInteger() == 0)
        ReadFiles(reader, version, read);
    if (version >= 1)
        ReadLinks(reader, read);
    // Everything is validated before Clear, so a rejected packet leaves the tree, its symbols and
    // the view untouched.
    if (read.HasParentCycle())
        InvalidProjectFile();

    Clear();
    for (const TReadTree::TGroup& group : read.Groups)
        Groups.Add(new TProjectGroup{nullptr, false, group.Name});
    for (size_t index = 0; index < read.Groups.size(); ++index)
        Groups[static_cast<int>(index)]->Parent = At(Groups, read.Groups[index].Parent);
    for (TReadTree::TFile& entry : read.Files) {
        auto* file = new TProjectFile;
        Files.Add(file);
        file->Group = At(Groups, entry.Group);
        // Stored names are made absolute against the project's folder.
        file->FileName = AbsoluteName(entry.Name, baseDirectory);
        for (TProjectSymbol& symbol : entry.Symbols) {
            // Each symbol is copied into an owned object and pointed back at its new file.
            auto* owned = new TProjectSymbol(symbol);
            owned->File = file;
            file->Symbols.Add(owned);
        }
    }
    for (const TReadTree::TLink& link : read.Links)
        Links.Add(new TProjectLink{At(Groups, link.Group), false, Files[link.File]});
}

void TProjectTree::Write(TPacketWriter& writer) const {
    // Always version 1 followed by the file marker 0, the form in which Read takes the files.
    writer.WriteInteger(1);
    writer.WriteInteger(Groups.Count());
    for (const TProjectGroup* group : Groups) {
        // A top-level folder's null parent has no index in Groups; Read takes any negative index
        // as the top level.
        writer.WriteInteger(Groups.IndexOf(group->Parent));
        writer.WriteString(group->Name);
    }
    writer.WriteInteger(0);
    writer.WriteInteger(Files.Count());
    for (const TProjectFile* file : Files) {
        writer.WriteInteger(Groups.IndexOf(file->Group));
        // Names are written absolute, as held; Tagged and Flag are not written.
        writer.WriteString(file->FileName);
        writer.WriteInteger(file->Symbols.Count());
        for (const TProjectSymbol* symbol : file->Symbols) {
            writer.WriteString(symbol->Name);
            writer.WriteInteger(symbol->Line);
            writer.WriteInteger(symbol->Column);
            writer.WriteInteger(symbol->Kind);
        }
    }
    writer.WriteInteger(Links.Count());
    for (const TProjectLink* link : Links) {
        writer.WriteInteger(Groups.IndexOf(link->Group));
        // A link's file is always in Files, so this index passes ReadLinks' check.
        writer.WriteInteger(Files.IndexOf(link->File));
    }
}

} // namespace corvid
