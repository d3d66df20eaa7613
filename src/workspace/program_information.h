#pragma once

#include <string>
#include <vector>

namespace corvid {

class TWorkspace;

// One line of the "Program Information" window.
struct TInformationRow {
    std::string Label;
    std::string Value;
};

// What a user (or whoever helps them) needs to know about this Corvid: where it runs from and
// keeps its settings, which data files and plug-ins it found or could not load, the target,
// and what is open. The window adds what only the toolkit knows.
std::vector<TInformationRow> ProgramInformation(TWorkspace& workspace, const std::string& version);

// The rows as text, one "label: value" line each, for the clipboard.
std::string InformationText(const std::vector<TInformationRow>& rows);

} // namespace corvid
