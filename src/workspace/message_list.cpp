/*
 * Holds the entries of the "Messages" and "Listing" panes and follows a message to its source
 * line. Each change to either list fires its notifier so the views refresh. Select and Activate
 * check the index, fire MessageShown, and for a message without a line show only its text.
 * Otherwise they make the message's buffer current through ShowSource, with Activate falling back
 * to opening the file, and then call GoTo to place the caret and mark the line.
 */
#include "workspace/message_list.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "workspace/buffer_list.h"
#include "workspace/command_router.h"
#include "workspace/print_layout.h"
#include "workspace/workspace_host.h"

namespace corvid {

namespace {

// End column for the mark, so that marking from column 0 to this value covers any line up to this
// length.
constexpr int WholeLine = 10000;

} // namespace

TMessageList::TMessageList(TBufferList& buffers, const TWorkspaceHost& host,
                           TTextEditorHighlightWordHelper& mark)
    : Buffers(buffers), Host(host), Mark(mark) {
    Messages.Delta = 64;
}

void TMessageList::ClearMessages() {
    Messages.Clear();
    MessagesChanged.Notify();
}

void TMessageList::AddMessage(TMessageEntry* message) {
    Messages.Add(message);
    MessagesChanged.Notify();
}

void TMessageList::ClearMakeOutput() {
    MakeOutput.clear();
    MakeOutputChanged.Notify();
}

void TMessageList::AddMakeOutput(std::string line) {
    MakeOutput.push_back(std::move(line));
    MakeOutputChanged.Notify();
}

void TMessageList::AddMakeOutput(const std::vector<std::string>& lines) {
    MakeOutput.insert(MakeOutput.end(), lines.begin(), lines.end());
    MakeOutputChanged.Notify();
}

void TMessageList::PrintMakeOutput() {
    // A cancelled range dialog prints nothing; MakeOutput itself is never changed here.
    if (!Host.Printing.AskPrintRange(false)) {
        Host.Status.ShowStatus("Print Canceled");
        return;
    }
    std::vector<std::string> lines;
    lines.reserve(MakeOutput.size());
    for (const std::string& line : MakeOutput)
        lines.push_back(std::string(PrintIndent, ' ') + line);
    Host.Printing.PrintLines("Make Output", lines);
    Host.Status.ShowStatus("Printed Make Output");
}

// The caret on the message's line (1-based in the message) and column, and the line marked.
void TMessageList::GoTo(const TErrorBookmark& message) {
    TTextEditor& editor = Buffers.EditorControl();
    const int line = message.Line() - 1;
    editor.GotoLineCentered(line);
    editor.MoveCaret(line, message.Column());
    Mark.ShowRange(line, 0, WholeLine);
    Host.Status.ShowStatus(message.Message);
}

bool TMessageList::ShowSource(const TMessageEntry& message, TFocus focus) {
    // The buffer the message came from is tried first by its id, since an untitled buffer has no
    // name; only then is an open buffer found by ModuleName.
    if (const int index = Buffers.IndexOfId(message.Source); index >= 0) {
        Buffers.Select(index, focus);
        return true;
    }
    return Buffers.ActivateByFileName(message.ModuleName, focus);
}

bool TMessageList::Select(int index) {
    if (index < 0 || index >= Messages.Count())
        return false;
    // Fired before the line check, so the view selects the message even when its buffer cannot be
    // shown.
    MessageShown.Notify(index);
    const TMessageEntry& message = *Messages[index];
    if (message.Line() < 1) {
        Host.Status.ShowStatus(message.Message);
        return true;
    }
    // TFocus::Kept leaves the keyboard with the list.
    if (!ShowSource(message, TFocus::Kept)) {
        Host.Status.ShowStatus("Error:Module Not Open " + message.ModuleName);
        return false;
    }
    GoTo(message);
    return true;
}

bool TMessageList::Activate(int index) {
    if (index < 0 || index >= Messages.Count())
        return false;
    MessageShown.Notify(index);
    const TMessageEntry& message = *Messages[index];
    if (message.Line() < 1) {
        Host.Status.ShowStatus(message.Message);
        return true;
    }
    // Tried in order, each step only when the one before fails: an open buffer, then Path if it is
    // set, then a search by ModuleName that must report Shown.
    if (!ShowSource(message, TFocus::Editor) &&
        !(!message.Path.empty() && Buffers.ShowExistingOrOpen(message.Path)) &&
        Buffers.FindAndShow(message.ModuleName) != TFileLookup::Shown) {
        Host.Status.ShowStatus("Error:Could Not Find Module " + message.ModuleName);
        return false;
    }
    GoTo(message);
    Host.View.FocusEditor();
    return true;
}

void TMessageList::BindCommands(TCommandRouter& router) {
    router.Bind("Messages.Clear", [this] { ClearMessages(); });
    router.Bind("Listing.Clear", [this] { ClearMakeOutput(); });
    router.Bind("Listing.Print", [this] { PrintMakeOutput(); });
}

} // namespace corvid
