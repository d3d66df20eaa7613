#pragma once

#include "assembler/hc11_assembler.h"
#include "foundation/notifier.h"
#include "workspace/buffer_list.h"
#include "workspace/workspace_host.h"

#include <functional>
#include <string>

namespace corvid {

class TCommandRouter;
class TTextEditorHighlightWordHelper;
class TMessageList;

class TTextEditorFile;

// The assemble command: it assembles the current buffer as the editor holds it, fills the
// message list and the merged listing, puts a code mark on every source line that produced
// code (breakpoints stay on the lines that still do), and keeps the place of the last message
// and the program's start address for the debugger. One assembler lives as long as the IDE,
// so the labels of the last assembly stay readable.
class TAsmForm {
public:
    // The mark shows the place of the last message in the editor.
    TAsmForm(TBufferList& buffers, TMessageList& messages, const TWorkspaceHost& host,
             TTextEditorHighlightWordHelper& mark);

    THC11Assembler Assembler;
    bool CompatibilityMode = false;
    bool CaseSensitiveSymbols = false;
    // Told after an assembly failed that compatibility mode would have taken.
    static constexpr const char* CompatibilityHint =
        "Hint:This program assembles in Compatibility Mode (Run > HC11 > Assembler > Options)";
    // Assemble again after every change of the text (the window coalesces a burst of changes
    // into one call).
    bool AutoAssemble = false;

    // The last assembly reported a message with a place in the source.
    bool HasMessage = false;
    // The last assembly failed: an error, or an internal failure with no place.
    bool Failed = false;
    // A message had a place in the buffer itself (not in a file it includes): the last such
    // place.
    bool MessageInBuffer = false;
    int MessageLine = 0; // 0-based
    int MessageColumn = 0;
    int MessageLength = 0;
    // The entry address of the last assembly; -1 when it had no instruction.
    int StartAddress = -1;
    // The buffer the last assembly read: the labels belong to its text.
    TBufferId AssembledBuffer = NoBuffer;

    // After every assembly: the debugger brings its label views up to date.
    TNotifier<> Assembled;

    // F7: saves the modified buffers, assembles, checks the files on disk and, when there was
    // a message, shows the first. True when the program can be loaded: no message at all.
    bool Assemble();
    // One assembly of the current buffer.
    void MakeOutput();
    // The editor's text changed (1) or its caret moved (2). With Auto Assemble on, a change
    // assembles the text as it is now and marks the place of its message.
    void EditorMessage(int kind);

    // The object file of a buffer: its name up to the first '.', with ".s19", beside it. An
    // untitled buffer assembles into the temporary directory.
    static std::string ObjectFileName(const TTextEditorFile& buffer);

    // The assembler's settings in the Run menu.
    void BindCommands(TCommandRouter& router);

private:
    TBufferList& Buffers;
    TMessageList& Messages;
    TWorkspaceHost Host;
    TTextEditorHighlightWordHelper& Mark;

    // Marks the last message's place again, or takes the mark away when the text assembles
    // without a message.
    void HighlightMessage();
};

} // namespace corvid
