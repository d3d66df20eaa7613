#include "assembler/merged_listing.h"

#include "foundation/text_fields.h"
#include "parsing/source_lines.h"

#include <algorithm>

namespace corvid {

namespace {

constexpr int CodeColumnWidth = 30;
constexpr const char* CodeMark = " Op:";
constexpr size_t ByteWidth = 3; // " 86"
const std::string NoCodeColumn(CodeColumnWidth + 1, ' ');

} // namespace

TMergedListing::TMergedListing(const TSourceLines& source, LineSink addLine, TCodeColumn codeColumn)
    : Source(source), AddLine(std::move(addLine)), CodeColumn(codeColumn) {}

void TMergedListing::Begin(std::string_view fileName) {
    ListedLines = 0;
    AddLine("Make Output for \"" + std::string(fileName.empty() ? "Untitled" : fileName) + "\"");
}

// Source lines after the last listed one and before the 1-based line, without code.
void TMergedListing::AddSourceLinesBefore(int line) {
    const int end = std::min(line - 1, Source.LineCount());
    for (int index = ListedLines; index < end; ++index)
        AddLine(NoCodeColumn + std::string(Source.LineText(index)));
}

void TMergedListing::AddListing(int line, std::string_view text) {
    if (line < 1) {
        AddLine(std::string(text));
        return;
    }
    // The code of a further statement on a listed line goes below it, without the line again: a
    // line of many statements would otherwise be repeated for each.
    const bool listed = line == ListedLines;
    AddSourceLinesBefore(line);
    ListedLines = line;
    const std::string sourceText = !listed && line <= Source.LineCount()
                                       ? std::string(Source.LineText(line - 1))
                                       : std::string();
    if (CodeColumn == TCodeColumn::Cut || text.size() <= static_cast<size_t>(CodeColumnWidth)) {
        AddLine(PadRight(text, CodeColumnWidth) + " " + sourceText);
        return;
    }
    AddContinuedCode(text, sourceText);
}

// "Addr:C000 Op:" and as many whole bytes (" 41") as the column holds, beside the source line;
// the other bytes below, under the first ones, on lines of their own.
void TMergedListing::AddContinuedCode(std::string_view text, const std::string& sourceText) {
    const size_t codeStart = text.find(CodeMark);
    const size_t indent =
        codeStart == std::string_view::npos ? 0 : codeStart + std::string_view(CodeMark).size();
    const size_t bytesPerLine =
        indent < static_cast<size_t>(CodeColumnWidth) ? (CodeColumnWidth - indent) / ByteWidth : 0;
    if (bytesPerLine == 0) {
        AddLine(PadRight(text, CodeColumnWidth) + " " + sourceText);
        return;
    }
    std::string_view bytes = text.substr(indent);
    std::string_view head = text.substr(0, indent);
    std::string_view tail = sourceText;
    while (!bytes.empty()) {
        const std::string_view piece = bytes.substr(0, bytesPerLine * ByteWidth);
        bytes.remove_prefix(piece.size());
        AddLine(PadRight(std::string(head) + std::string(piece), CodeColumnWidth) + " " +
                std::string(tail));
        head = std::string_view(NoCodeColumn).substr(0, indent);
        tail = {};
    }
}

void TMergedListing::EndOfCode() {
    AddSourceLinesBefore(Source.LineCount() + 1);
    ListedLines = 0;
}

} // namespace corvid
