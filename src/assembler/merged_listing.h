#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvid {

class TSourceLines;

// What becomes of code bytes that do not fit the 30-character column: cut off, as the IDE's
// output pane shows them, or continued on the lines below, as a listing file keeps them.
enum class TCodeColumn { Cut, Continued };

// Merges the assembler's listing with the source: every source line appears once, with the
// address and code bytes of its statement in a 30-character column at its left (those of further
// statements on the line below it, in the column alone). The source is the assembler's
// AssembledLines(), in which every macro expansion follows its invocation and the lines of an
// included file its INCLUDE. This is the text of the IDE's output pane and of corvid-asm's
// listing file.
class TMergedListing {
public:
    using LineSink = std::function<void(const std::string& line)>;

    // The lines must stay unchanged while a listing is merged.
    TMergedListing(const TSourceLines& source, LineSink addLine,
                   TCodeColumn codeColumn = TCodeColumn::Cut);

    // The first line of an output: "Make Output for "<name>"" ("Untitled" without a name).
    void Begin(std::string_view fileName);
    // A listing line from the assembler, at its info's ListedLine; lines below 1 pass unchanged.
    void AddListing(int line, std::string_view text);
    // The end of the code part: the rest of the source follows.
    void EndOfCode();

private:
    const TSourceLines& Source;
    LineSink AddLine;
    TCodeColumn CodeColumn;
    int ListedLines = 0;

    void AddSourceLinesBefore(int line);
    void AddContinuedCode(std::string_view text, const std::string& sourceText);
};

} // namespace corvid
