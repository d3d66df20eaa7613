#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvid {

// A shared library loaded by its absolute path, never found along a search path (so nothing
// from the current directory or LD_LIBRARY_PATH takes its place). A plug-in library stays
// loaded for the life of the program: its objects and the host interfaces it keeps outlive
// any owner, so there is no unloading.
class TSharedLibrary {
public:
    // None, with the loader's reason in error, when the path is relative or the library cannot
    // be loaded.
    static std::optional<TSharedLibrary> Load(const std::string& absolutePath, std::string& error);

    // The address of an exported symbol; null when the library has none of that name.
    void* Symbol(const char* name) const;
    const std::string& Path() const { return LibraryPath; }

private:
    TSharedLibrary(void* handle, std::string path) : Handle(handle), LibraryPath(std::move(path)) {}
    void* Handle;
    std::string LibraryPath;
};

// The "*.so" files of the directories, each directory's in file-name order, the directories in
// the order given, as absolute paths; a missing directory gives nothing.
std::vector<std::string> SharedLibrariesIn(const std::vector<std::string>& directories);

} // namespace corvid
