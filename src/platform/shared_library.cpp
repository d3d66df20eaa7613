/*
 * Loads plug-in libraries by absolute path with dlopen. Also lists the candidate .so files of a
 * set of directories in a fixed order.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace corvid {

namespace fs = std::filesystem;

std::optional<TSharedLibrary> TSharedLibrary::Load(const std::string& absolutePath,
                                                   std::string& error) {
    if (absolutePath.empty() || absolutePath.front() != '/') {
        error = "not an absolute path: " + absolutePath;
        return std::nullopt;
    }
    // RTLD_NOW resolves every symbol at load, so a library with an undefined symbol fails here.
    // RTLD_LOCAL keeps its symbols from resolving references in libraries loaded later.
    void* handle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + absolutePath;
        return std::nullopt;
    }
    return TSharedLibrary(handle, absolutePath);
}

void* TSharedLibrary::Symbol(const char* name) const {
    return dlsym(Handle, name);
}

std::vector<std::string> SharedLibrariesIn(const std::vector<std::string>& directories) {
    std::vector<std::string> libraries;
    for (const std::string& directory : directories) {
        std::error_code error;
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(directory, error)) {
            std::error_code statError;
            // Only an exact ".so" extension counts: "libx.so.1" has the extension ".1". A symlink
            // to a regular file is accepted.
            if (entry.path().extension() == ".so" && entry.is_regular_file(statError))
                found.push_back(fs::absolute(entry.path(), statError).lexically_normal().string());
        }
        // Sorting is by file name within each directory only. With a.so and b.so in the first
        // directory and a.so in the second, the result is first/a.so, first/b.so, second/a.so.
        std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
            return fs::path(a).filename() < fs::path(b).filename();
        });
        libraries.insert(libraries.end(), found.begin(), found.end());
    }
    return libraries;
}

} // namespace corvid
