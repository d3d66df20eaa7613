/*
 * Builds the main window title. For a modified buffer "main.asm" in project "demo.prj" it gives
 * *Corvid [Edit demo:"main.asm"].
 */
#include "workspace/window_title.h"

#include "foundation/file_names.h"

namespace corvid {

std::string MainWindowTitle(std::string_view projectPath, std::string_view bufferDisplayName,
                            bool modified) {
    std::string title = modified ? "*Corvid [Edit " : "Corvid [Edit ";
    if (!projectPath.empty())
        title += FileNameNoExt(projectPath) + ":";
    title += "\"" + std::string(bufferDisplayName) + "\"]";
    return title;
}

} // namespace corvid
