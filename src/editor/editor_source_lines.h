#pragma once

#include "editor/text_editor_file.h"
#include "parsing/source_lines.h"

namespace corvid {

// An open document read as source lines, as the editor holds it now.
//
//     assembler.Assemble(TAsmSource{TEditorSourceLines(buffer), buffer.FileName}, ...);
class TEditorSourceLines : public TSourceLines {
public:
    explicit TEditorSourceLines(const TTextEditorFile& file) : File(file) {}
    int LineCount() const override { return File.LineCount(); }
    std::string_view LineText(int index) const override { return File.LineText(index); }

private:
    const TTextEditorFile& File;
};

} // namespace corvid
