#pragma once

#include "editor/code_templates.h"
#include "foundation/object_list.h"
#include "workspace/workspace_host.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvid {

class TCommandRouter;
class TTextEditor;

// The templates offered for a file: those whose file masks match its name, in list order.
std::vector<TTextEditorTemplate*>
TemplatesForFile(const TObjectList<TTextEditorTemplate>& templates, std::string_view fileName);

// The entry the template popup selects on opening: the last template whose shortcut name and
// the word agree over the length of the shorter (letters in either case; templates without a
// shortcut never agree), else the first.
int PreselectedTemplate(const std::vector<TTextEditorTemplate*>& offered, std::string_view word);

// The code template command: the popup lists the templates of the current file by description;
// the one chosen, after its parameter is asked for, replaces the start of its shortcut typed
// before the caret, expanded as one undo step.
class TCodeTemplateCommand {
public:
    TCodeTemplateCommand(TTextEditor& editor, TObjectList<TTextEditorTemplate>& templates,
                         const TWorkspaceHost& host);

    void Run();

    // The editor menu's code templates.
    void BindCommands(TCommandRouter& router);

private:
    TTextEditor& Editor;
    TObjectList<TTextEditorTemplate>& Templates;
    TWorkspaceHost Host;

    // Types the template at the caret with the parameter given, in place of the part of its
    // shortcut that stands typed before the caret.
    void Insert(const TTextEditorTemplate& codeTemplate);

    // False when the user cancelled the parameter dialog.
    bool AskParameter(TTextEditorTemplate& codeTemplate);
    // How many characters before the caret are the typed start of the shortcut; 0 for none.
    int TypedShortcutLength(const TTextEditorTemplate& codeTemplate) const;
};

} // namespace corvid
