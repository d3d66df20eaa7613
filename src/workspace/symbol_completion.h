#pragma once

#include "editor/text_position.h"
#include "workspace/workspace_host.h"

#include <string>

namespace corvid {

class TCommandRouter;
class TTextEditor;
class TTextEditorHighlightWordHelper;

// Symbol completion: the word at the caret is completed from the other words of the file that
// start with it. The popup's keys walk through them (Up looks further back, Down further
// ahead, Home returns to the word itself), each one highlighted where it stands; Enter puts
// the one shown in place of the word at the caret.
class TSymbolCompletion {
public:
    TSymbolCompletion(TTextEditor& editor, TTextEditorHighlightWordHelper& highlight,
                      const TWorkspaceHost& host);

    // The command: opens the popup on the word at the caret, first looking back for a word
    // that completes it. A popup closed without Enter cancels.
    void Run();

    // The word the popup shows and Enter would put in place.
    const std::string& Candidate() const { return CandidateText; }
    void Up();
    void Down();
    void Home();
    void Enter();
    void Escape();

    // The editor menu's symbol completion.
    void BindCommands(TCommandRouter& router);

private:
    TTextEditor& Editor;
    TTextEditorHighlightWordHelper& Highlight;
    TWorkspaceHost Host;
    std::string Prefix;
    std::string CandidateText;
    TTextPosition Position; // where the last word found starts; the caret at first
    bool Finished = false;

    void Begin();
    void SearchFrom(int line, int column, unsigned options);
};

} // namespace corvid
