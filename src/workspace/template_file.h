#pragma once

#include "editor/code_templates.h"
#include "foundation/errors.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// A code template file that cannot be taken as it is; the message names the line (counted
// from 1) and what is wrong with it.
class ETemplateFileError : public Error {
public:
    ETemplateFileError(int line, const std::string& problem)
        : Error("Line " + std::to_string(line) + ": " + problem), Line(line) {}
    int Line;
};

// The code templates written in the text form of Corvid's template file (its header describes
// the form). Every field is kept exactly, body lines joined by carriage returns as the
// configuration file keeps them. Raises ETemplateFileError at the first faulty line: a file is
// taken whole or not at all.
std::vector<TTextEditorTemplate> ReadTemplateText(std::string_view text);

// The templates of a template file; an unreadable or faulty file raises Error whose message
// names the file and, for a faulty one, the line.
std::vector<TTextEditorTemplate> ReadTemplateFile(const std::string& fileName);

} // namespace corvid
