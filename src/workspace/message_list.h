#pragma once

#include "editor/bookmarks.h"
#include "foundation/notifier.h"
#include "foundation/object_list.h"
#include "workspace/buffer_list.h"
#include "workspace/workspace_host.h"

#include <functional>
#include <string>
#include <vector>

namespace corvid {

class TCommandRouter;
class TTextEditorHighlightWordHelper;

// One line of the "Messages" pane: its place in the source, and the buffer it was made from,
// by which it is followed first (an untitled buffer has no name to find it by).
class TMessageEntry : public TErrorBookmark {
public:
    TBufferId Source = NoBuffer;
    // The file of a message in a file that no buffer was made from (an included file), to
    // open when no buffer has it; empty otherwise.
    std::string Path;
};

// The contents of the "Messages" and "Listing" panes: the messages of the last assembly or
// build, each with the bookmark that leads to its source, and the make output lines; and the
// way from a message to its line.
class TMessageList {
public:
    // The mark shows a followed message's line in the editor.
    TMessageList(TBufferList& buffers, const TWorkspaceHost& host,
                 TTextEditorHighlightWordHelper& mark);

    // In list order; a message's text is its bookmark's Message. A message without a line
    // (an internal failure) only shows its text.
    TObjectList<TMessageEntry> Messages;
    std::vector<std::string> MakeOutput;

    // The views refresh from here.
    TNotifier<> MessagesChanged;
    TNotifier<> MakeOutputChanged;
    // The message shown last, for the view to select.
    TNotifier<int> MessageShown;

    void ClearMessages();
    void AddMessage(TMessageEntry* message); // takes it
    void ClearMakeOutput();
    void AddMakeOutput(std::string line);
    void AddMakeOutput(const std::vector<std::string>& lines);
    // The "Listing" pane's "&Print": the make output on the printer the user chooses.
    void PrintMakeOutput();

    // A click on a message (or the arrow keys onto it): its buffer, when open, becomes current
    // with the caret on the message, and the keyboard stays with the list; false when the
    // buffer is not open.
    bool Select(int index);
    // A double click or Enter: the same, opening the file along the search path when it is
    // not open; false when it cannot be found.
    bool Activate(int index);

    // The "Messages" and "Listing" panes' menus.
    void BindCommands(TCommandRouter& router);

private:
    TBufferList& Buffers;
    TWorkspaceHost Host;
    TTextEditorHighlightWordHelper& Mark;

    void GoTo(const TErrorBookmark& message);
    // Makes the message's buffer current: the one it was made from, else one by its name.
    bool ShowSource(const TMessageEntry& message, TFocus focus);
};

} // namespace corvid
