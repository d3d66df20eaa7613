#pragma once

// The INCLUDE files and macros of a source, expanded before the passes into the lines the
// scanner reads, each with the place it comes from. Private to the assembler library.

#include "foundation/errors.h"
#include "parsing/source_file.h"
#include "parsing/source_lines.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// Where an assembled line is written.
struct TLineOrigin {
    int File = 0; // an index of TSourceExpansion::FileName; 0 is the main source
    int Line = 0; // 1-based, in File; for a line of a macro expansion, the invocation's
    // A line of a macro expansion: the 1-based column and the length of the invocation's
    // operation word, and the innermost macro with the place of its body line.
    int Column = 0;
    int Length = 0;
    int Macro = -1; // an index of TSourceExpansion::MacroName; -1 outside macros
    int MacroFile = 0;
    int MacroLine = 0;
};

// An INCLUDE or a macro that cannot be expanded; it stops the assembly.
class EExpansionError : public Error {
public:
    EExpansionError(const std::string& message, const TLineOrigin& place)
        : Error(message), Place(place) {}
    TLineOrigin Place;
};

// The lines an assembly reads. A source without an INCLUDE or (in compatibility mode) a MACRO
// is read as it is, line for line, without a copy.
//
//     TSourceExpansion expansion;
//     expansion.Expand(lines, "main.asm", {"lib/"}, 2, compatibilityMode);
//     TAsmTokenStream tokens(expansion.Scanned(), compatibilityMode);
class TSourceExpansion {
public:
    TSourceExpansion();
    ~TSourceExpansion();

    // Raises EExpansionError at the first INCLUDE or macro that cannot be expanded. Included
    // files are looked for beside the including file, then in each directory in turn, and
    // loaded with the tab size. The source must stay unchanged while the expansion is used.
    void Expand(const TSourceLines& source, const std::string& fileName,
                const std::vector<std::string>& includeDirectories, int tabSize,
                bool compatibilityMode);

    // What the scanner reads: directive lines and macro definitions read as empty lines, an
    // invocation or INCLUDE line as its label alone.
    const TSourceLines& Scanned() const;
    // The same lines as written, macro expansions with their arguments in place: the listing.
    const TSourceLines& Listed() const;
    // The place of a 1-based line of the expansion.
    TLineOrigin Origin(int line) const;
    // Empty for the main source; an included file by the path it was found under.
    const std::string& FileName(int file) const { return Files[static_cast<size_t>(file)]; }
    const std::string& MacroName(int macro) const { return Macros[static_cast<size_t>(macro)]; }
    // False when the source is read as it is.
    bool Expanded() const { return !Lines.empty(); }

    static constexpr int MostNesting = 32;

private:
    struct TExpandedLine {
        std::string_view Scanned;
        std::string_view Listed;
        TLineOrigin Origin;
    };
    class TView;
    class TExpander;

    const TSourceLines* Source = nullptr;
    std::vector<TExpandedLine> Lines;
    std::vector<std::string> Files;
    std::vector<std::string> Macros;
    std::deque<std::string> MadeText; // the text of expanded macro lines, at fixed places
    std::vector<std::unique_ptr<TSourceFile>> IncludedFiles;
    std::unique_ptr<TView> ScannedView;
    std::unique_ptr<TView> ListedView;
};

} // namespace corvid
