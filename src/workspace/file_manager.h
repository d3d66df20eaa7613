#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// What the "File Manager" pane browses: a folder, the folders in it and the files in it that
// match the file mask. Names are listed without their folder, in byte order; hidden entries
// (names starting with '.') are left out. A folder that cannot be read lists nothing.
class TFileManager {
public:
    // The entry that leads to the folder above; every folder but the root lists it first.
    static constexpr std::string_view ParentFolder = "..";

    // Starts in the program's current directory (the root when it has none).
    TFileManager();

    const std::string& Directory() const { return Folder; }
    // Absolute, with "." and ".." resolved by name and no trailing '/' (but for the root). A
    // relative path is taken from the folder shown now, so a name from Folders() opens that
    // folder, and ".." the one above.
    void SetDirectory(std::string_view directory);

    const std::string& Mask() const { return FileMask; }
    // ';'-separated masks; an empty mask is reset to "*.*".
    void SetMask(std::string_view mask);

    std::vector<std::string> Folders() const;
    std::vector<std::string> Files() const;
    // The absolute name of an entry of the folder shown.
    std::string FullName(std::string_view name) const;

private:
    std::string Folder;
    std::string FileMask = "*.*";
};

} // namespace corvid
