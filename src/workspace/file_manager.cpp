/*
 * Keeps the folder being browsed as a normalized absolute path string and lists its entries
 * through FindFiles, without descending into subfolders. Folders and files come from separate
 * scans that are split by the directory attribute, with the file mask applied only to files.
 */
#include "workspace/file_manager.h"

#include "foundation/directory_scan.h"
#include "foundation/file_names.h"

#include <filesystem>

namespace corvid {

namespace {

namespace fs = std::filesystem;

// Keeps entries whose directory bit matches folders, reduced to their last name component.
std::vector<std::string> NamesIn(const std::string& directory, std::string_view masks,
                                 uint32_t attributes, bool folders) {
    TObjectList<TFileInfo> found;
    FindFiles(directory, masks, attributes, found, false);
    std::vector<std::string> names;
    for (const TFileInfo* entry : found)
        if (((entry->Attr & faDirectory) != 0) == folders)
            names.push_back(FileNameOnly(entry->FullName));
    return names;
}

} // namespace

TFileManager::TFileManager() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    // Falls back to the root when the current directory cannot be read.
    SetDirectory(error ? "/" : current.string());
}

void TFileManager::SetDirectory(std::string_view directory) {
    // An absolute argument replaces the folder when joined, a relative one is appended: "/src"
    // joined with ".." normalizes to "/".
    fs::path path = fs::path(Folder) / fs::path(directory);
    path = path.lexically_normal();
    // Normalizing "/a/b/" keeps the trailing separator; taking the parent turns it into "/a/b".
    if (!path.has_filename() && path != path.root_path())
        path = path.parent_path();
    Folder = path.string();
}

void TFileManager::SetMask(std::string_view mask) {
    FileMask = mask.empty() ? "*.*" : std::string(mask);
}

std::vector<std::string> TFileManager::Folders() const {
    std::vector<std::string> folders;
    // The root has no folder above, so it lists no "..".
    if (fs::path(Folder) != fs::path(Folder).root_path())
        folders.emplace_back(ParentFolder);
    for (std::string& name : NamesIn(Folder, "*", faDirectory, true))
        folders.push_back(std::move(name));
    return folders;
}

std::vector<std::string> TFileManager::Files() const {
    return NamesIn(Folder, FileMask, 0, false);
}

std::string TFileManager::FullName(std::string_view name) const {
    // With the folder "/a/b", ".." gives "/a".
    return (fs::path(Folder) / fs::path(name)).lexically_normal().string();
}

} // namespace corvid
