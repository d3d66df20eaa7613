#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvid {

class TAsmForm;
class TBufferList;
class TDebugCommands;
class TLanguageTable;
class TQuickHelp;
class TTextEditor;
class TTextEditorFile;

// What Corvid tells about a word of the text under the mouse, and where F1 leads from the word
// at the caret. Only a word of the code counts, never one in a comment or a string: an
// instruction or directive of the buffer's language (the whole word, letter case ignored)
// gives its quick help, a label of the last assembly (in the buffer assembled) its value and
// the line it is defined on, and, while that program is loaded in the simulator, what the
// memory holds there. Anything else gives nothing: a word that merely begins like an
// instruction (INPUT, START) is no instruction.
class TWordHint {
public:
    TWordHint(const TLanguageTable& languages, const TQuickHelp& help, const TBufferList& buffers,
              const TAsmForm& assembly, const TDebugCommands& debugger);

    // The hint for the place (0-based line and column) of the buffer; empty for none.
    std::string HintAt(const TTextEditorFile& buffer, int line, int column) const;
    // The instruction or directive, in lower case, at the place; none elsewhere.
    std::optional<std::string> InstructionAt(const TTextEditorFile& buffer, int line,
                                             int column) const;
    // The user guide's anchor of the instruction or directive at the editor's caret (on the
    // word or just after it); empty when the caret is on none.
    std::string HelpAnchorAtCaret(const TTextEditor& editor) const;

private:
    const TLanguageTable& Languages;
    const TQuickHelp& Help;
    const TBufferList& Buffers;
    const TAsmForm& Assembly;
    const TDebugCommands& Debugger;

    std::string LabelHint(const TTextEditorFile& buffer, std::string_view word) const;
};

// The anchor of a word's entry in the user guide's reference: "reference-ldaa".
std::string ReferenceAnchor(std::string_view word);

} // namespace corvid
