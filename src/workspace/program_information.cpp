/*
 * Collects the rows of the Program Information window from the workspace and the target host, then
 * flattens them into clipboard text. The fixed rows come first: the version, the directories and
 * the data files, each shown as the found path or a note. Variable-length rows follow for every
 * loaded plug-in, every skipped one with its reason, every simulator and every device. Counts of
 * open buffers, project files and templates come last.
 */
#include "workspace/program_information.h"

#include "platform/data_paths.h"
#include "workspace/workspace.h"

namespace corvid {

namespace {

// Shows the path FindDataFile returned or, when nothing was found, the note for that file.
std::string DataFileOrNote(const char* name, const char* missing) {
    const auto found = FindDataFile(name);
    return found ? *found : std::string(missing);
}

// The board takes precedence over any checked simulator. A CheckedSimulator of -1, or any other
// negative value, means no simulator is chosen; any other value indexes Simulators().
std::string TargetCaption(const TSimulatorHost& target) {
    if (target.BoardIsTarget())
        return "HC11 Board";
    const int checked = target.CheckedSimulator();
    if (checked < 0)
        return "none chosen";
    return target.Simulators()[static_cast<size_t>(checked)].Caption;
}

} // namespace

std::vector<TInformationRow> ProgramInformation(TWorkspace& workspace, const std::string& version) {
    std::vector<TInformationRow> rows = {
        {"Version", version},
        {"Program directory", ProgramDirectory()},
        {"Settings directory", UserConfigDirectory()},
        {"Default configuration", DataFileOrNote("default.cfg", "none saved yet")},
        {"Quick help", DataFileOrNote("hc11.qhp", "not found")},
        {"Quick help entries", std::to_string(workspace.QuickHelp().Entries.Count())},
        {"Help page", DataFileOrNote("corvidhelp.htm", "not found")},
        {"Build script", DataFileOrNote("compile.sh", "not found")},
    };
    const TSimulatorHost& target = workspace.Target();
    for (const std::string& library : target.LoadedLibraries())
        rows.push_back({"Plug-in", library});
    for (const std::string& reason : target.Skipped)
        rows.push_back({"Plug-in not loaded", reason});
    for (const TSimulatorItem& simulator : target.Simulators())
        rows.push_back({"Simulator", simulator.Caption});
    for (const TDeviceItem& device : target.Devices())
        rows.push_back({"Device", device.Caption + (device.Checked ? " (attached)" : "")});
    rows.push_back({"Target", TargetCaption(target)});
    rows.push_back({"Open files", std::to_string(workspace.Buffers().Count())});
    const std::string& project = workspace.ProjectPath();
    // An empty project path is shown as "none" rather than as a blank value.
    rows.push_back({"Project", project.empty() ? std::string("none") : project});
    rows.push_back(
        {"Project files", std::to_string(workspace.CurrentProject().Tree.Files.Count())});
    rows.push_back({"Code templates", std::to_string(workspace.Templates().Count())});
    return rows;
}

// Every row, including the last, ends in "\n", so no rows give an empty string.
std::string InformationText(const std::vector<TInformationRow>& rows) {
    std::string text;
    for (const TInformationRow& row : rows)
        text += row.Label + ": " + row.Value + "\n";
    return text;
}

} // namespace corvid
