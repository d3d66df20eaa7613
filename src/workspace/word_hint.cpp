/*
 * Gives hover hints and help anchors for a word of code. Each lookup goes through CodeWordAt,
 * which yields the word under a column only where the text is code. InstructionAt keeps the words
 * the buffer's language calls instructions. HintAt falls back to LabelHint, which asks the
 * assembler for a label only in the buffer last assembled and, when the debugger has memory loaded
 * for that buffer, adds the value held there. HelpAnchorAtCaret turns an instruction at the caret,
 * or just before it, into a reference anchor.
 */
#include "workspace/word_hint.h"

#include "editor/syntax_highlighter.h"
#include "editor/text_editor.h"
#include "editor/words.h"
#include "foundation/case_fold.h"
#include "foundation/number_text.h"
#include "workspace/asm_form.h"
#include "workspace/buffer_list.h"
#include "workspace/debug_commands.h"
#include "workspace/languages.h"
#include "workspace/quick_help.h"

namespace corvid {

namespace {

// The word of the code under the column: none over a blank, beyond the text, or in a comment
// or a string.
std::optional<std::string_view> CodeWordAt(const TTextEditorFile& buffer, const TLanguage& language,
                                           int line, int column) {
    // Places outside the buffer give nothing.
    if (line < 0 || line >= buffer.LineCount() || column < 0)
        return std::nullopt;
    const std::string_view text = buffer.LineText(line);
    const TCharSet& wordCharacters = language.Settings.WordCharacters;
    // The column must be on a word character, so a caret just past a word gives nothing here;
    // HelpAnchorAtCaret retries one column to the left.
    if (static_cast<size_t>(column) >= text.size() || !wordCharacters.Contains(text[column]))
        return std::nullopt;
    if (TextKindAt(buffer, language.Settings, line, column) != TTextKind::Code)
        return std::nullopt;
    const std::optional<TWordBounds> bounds = WordBounds(text, column, wordCharacters);
    return text.substr(static_cast<size_t>(bounds->Start),
                       static_cast<size_t>(bounds->End - bounds->Start));
}

std::string Hex(int value) {
    // Four hex digits after "$": 64 gives "$0040".
    return "$" + IntToHexStr(value, 4);
}

} // namespace

std::string ReferenceAnchor(std::string_view word) {
    return "reference-" + LowerCase(word);
}

TWordHint::TWordHint(const TLanguageTable& languages, const TQuickHelp& help,
                     const TBufferList& buffers, const TAsmForm& assembly,
                     const TDebugCommands& debugger)
    : Languages(languages), Help(help), Buffers(buffers), Assembly(assembly), Debugger(debugger) {}

std::optional<std::string> TWordHint::InstructionAt(const TTextEditorFile& buffer, int line,
                                                    int column) const {
    const TLanguage* language = Languages.ForBuffer(buffer);
    if (!language)
        return std::nullopt;
    const std::optional<std::string_view> word = CodeWordAt(buffer, *language, line, column);
    if (!word || !language->IsInstruction(*word))
        return std::nullopt;
    return LowerCase(*word);
}

std::string TWordHint::HintAt(const TTextEditorFile& buffer, int line, int column) const {
    if (const std::optional<std::string> instruction = InstructionAt(buffer, line, column)) {
        const TQuickHelpEntry* entry = Help.Find(*instruction);
        // An instruction without a help entry gives an empty hint and does not fall through to
        // labels.
        return entry ? TQuickHelp::StatusText(*entry) : std::string();
    }
    const TLanguage* language = Languages.ForBuffer(buffer);
    // A language without instructions gives no label hints.
    if (!language || language->Instructions.empty())
        return {};
    const std::optional<std::string_view> word = CodeWordAt(buffer, *language, line, column);
    return word ? LabelHint(buffer, *word) : std::string();
}

// "COUNT = $0040 (defined on line 12)", and while the program runs in the simulator
// "; memory at $0040: $05", a word for a label of FDB data.
std::string TWordHint::LabelHint(const TTextEditorFile& buffer, std::string_view word) const {
    const TBufferId id = Buffers.IdOf(buffer);
    // Labels belong only to the buffer last assembled; any other buffer, or one unknown to the
    // list, gives nothing.
    if (id == NoBuffer || id != Assembly.AssembledBuffer)
        return {};
    const TAsmLabel* label = Assembly.Assembler.FindLabel(word);
    if (!label)
        return {};
    // An address label shows its address, any other label its value.
    const int value = label->IsAddress ? label->Address : label->Value;
    std::string hint =
        label->Name + " = " + Hex(value) + " (defined on line " + std::to_string(label->Line) + ")";
    // DataKind 2 reads two bytes, any other kind one byte. The shown width is two hex digits per
    // byte: a one-byte 5 at $0040 gives "; memory at $0040: $05".
    const int size = label->DataKind == 2 ? 2 : 1;
    if (const std::optional<uint32_t> memory = Debugger.LoadedMemory(id, value, size))
        hint += "; memory at " + Hex(value) + ": " + "$" +
                IntToHexStr(static_cast<int>(*memory), size * 2);
    return hint;
}

std::string TWordHint::HelpAnchorAtCaret(const TTextEditor& editor) const {
    const TTextEditorFile& buffer = editor.File();
    const int line = editor.CaretLine();
    const int column = editor.CaretColumn();
    std::optional<std::string> instruction = InstructionAt(buffer, line, column);
    // Retries one column to the left, so a caret just after an instruction still finds it.
    if (!instruction && column > 0)
        instruction = InstructionAt(buffer, line, column - 1);
    return instruction ? ReferenceAnchor(*instruction) : std::string();
}

} // namespace corvid
