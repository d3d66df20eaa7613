/*
 * Offers the code templates whose file mask matches the current file, preselects one from the word
 * at the caret, and asks for its parameter when it has a prompt. It then expands the template in
 * place of the shortcut typed before the caret. Run drives the sequence: TemplatesForFile, then
 * PreselectedTemplate, then the dialog, then AskParameter, then Insert. A parameter the user
 * enters is stored in the template and offered as the preset on the next run.
 */
#include "workspace/code_template_command.h"

#include "editor/text_editor.h"
#include "foundation/case_fold.h"
#include "foundation/text_search.h"
#include "workspace/command_router.h"

#include <algorithm>

namespace corvid {

namespace {

// The two agree over the length of the shorter, letters compared in either case.
bool AgreeOverShorter(std::string_view a, std::string_view b) {
    // Comparing over the shorter length means an empty string agrees with everything, which is why
    // empty shortcuts and empty words are handled before this is called.
    const size_t length = std::min(a.size(), b.size());
    return SameText(a.substr(0, length), b.substr(0, length));
}

} // namespace

std::vector<TTextEditorTemplate*>
TemplatesForFile(const TObjectList<TTextEditorTemplate>& templates, std::string_view fileName) {
    std::vector<TTextEditorTemplate*> offered;
    // Only a positive result from MatchesMaskList counts as a match.
    for (TTextEditorTemplate* codeTemplate : templates)
        if (MatchesMaskList(fileName, codeTemplate->FileMask) > 0)
            offered.push_back(codeTemplate);
    return offered;
}

int PreselectedTemplate(const std::vector<TTextEditorTemplate*>& offered, std::string_view word) {
    if (word.empty())
        return 0;
    // The search runs from the last template, so the last one that agrees wins. With shortcuts
    // "f", "for" and "fun", the word "fo" picks "for" (index 1) and "f" picks "fun" (index 2). No
    // agreement preselects the first entry.
    for (int index = static_cast<int>(offered.size()) - 1; index >= 0; --index) {
        const std::string& shortcut = offered[static_cast<size_t>(index)]->Name;
        if (!shortcut.empty() && AgreeOverShorter(shortcut, word))
            return index;
    }
    return 0;
}

TCodeTemplateCommand::TCodeTemplateCommand(TTextEditor& editor,
                                           TObjectList<TTextEditorTemplate>& templates,
                                           const TWorkspaceHost& host)
    : Editor(editor), Templates(templates), Host(host) {}

void TCodeTemplateCommand::Run() {
    Host.Status.ShowStatus("Code Template");
    const std::vector<TTextEditorTemplate*> offered =
        TemplatesForFile(Templates, Editor.File().FileName);
    std::vector<std::string> descriptions;
    for (const TTextEditorTemplate* codeTemplate : offered)
        descriptions.push_back(codeTemplate->Description);
    const std::string word = Editor.WordAt(Editor.CaretLine(), Editor.CaretColumn());
    const std::optional<int> chosen =
        Host.Dialogs.AskCodeTemplate(descriptions, PreselectedTemplate(offered, word));
    // A read-only buffer would lose the typed shortcut and receive nothing in its place.
    if (!chosen || *chosen < 0 || *chosen >= static_cast<int>(offered.size()) ||
        !AskParameter(*offered[static_cast<size_t>(*chosen)]) || !Editor.Options().Modifiable) {
        Host.Status.ShowStatus("Code Template Canceled");
        return;
    }
    Insert(*offered[static_cast<size_t>(*chosen)]);
    Host.Status.ShowStatus("Code Template Inserted");
}

bool TCodeTemplateCommand::AskParameter(TTextEditorTemplate& codeTemplate) {
    if (codeTemplate.ParameterPrompt.empty())
        return true;
    // The last entered parameter takes precedence over the default. A cancelled prompt leaves the
    // stored parameter unchanged.
    const std::string& preset =
        codeTemplate.Parameter.empty() ? codeTemplate.DefaultParameter : codeTemplate.Parameter;
    const std::optional<std::string> entered = Host.Dialogs.AskTemplateParameter(
        codeTemplate.Description + " Parameters", codeTemplate.ParameterPrompt, preset);
    if (!entered)
        return false;
    codeTemplate.Parameter = *entered;
    return true;
}

int TCodeTemplateCommand::TypedShortcutLength(const TTextEditorTemplate& codeTemplate) const {
    const int line = Editor.CaretLine();
    const int caret = Editor.CaretColumn();
    const auto word = Editor.WordBounds(line, caret);
    // With no word at the caret, or the caret at the word's start, nothing counts as typed.
    if (!word || word->Start >= caret)
        return 0;
    const int length = caret - word->Start;
    const std::string_view typed = Editor.File().LineText(line).substr(
        static_cast<size_t>(word->Start), static_cast<size_t>(length));
    const std::string_view shortcut = codeTemplate.Name;
    // Only the part of the word left of the caret counts, and it must be a case-insensitive prefix
    // of the template's name. For the name "for" and the line "  fo" with the caret at 4, the word
    // starts at 2, giving "fo" and a length of 2. "fox" does not match, so nothing is deleted.
    if (typed.size() > shortcut.size() || !SameText(typed, shortcut.substr(0, typed.size())))
        return 0;
    return length;
}

void TCodeTemplateCommand::Insert(const TTextEditorTemplate& codeTemplate) {
    // The deletion and the expansion run inside one editor update and one undo group, so a single
    // undo removes both.
    Editor.Updating([&] {
        Editor.InUndoGroup([&] {
            if (const int typed = TypedShortcutLength(codeTemplate)) {
                const int line = Editor.CaretLine();
                const int start = Editor.CaretColumn() - typed;
                Editor.DeleteText(line, start, typed);
                Editor.PlaceCaret(line, start);
            }
            ExpandTemplate(codeTemplate, Editor);
        });
    });
}

void TCodeTemplateCommand::BindCommands(TCommandRouter& router) {
    router.Bind("Editor.CodeTemplates", [this] { Run(); });
}

} // namespace corvid
