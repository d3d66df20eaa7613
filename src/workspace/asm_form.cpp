/*
 * Assembles the current buffer and turns the assembler's callbacks into IDE state: each message
 * goes to the message list with its place, each instruction of the buffer's own text becomes a
 * code bookmark, and listing lines feed a merged listing that ends up in the make output. The
 * previous code marks are removed before each assembly, and breakpoints come back afterwards on
 * the lines that still produce code. The place of the last message is kept in fields so that
 * auto-assemble can mark it again when the caret moves, and the Assembled notifier fires at the
 * end of every run.
 */
#include "workspace/asm_form.h"

#include "assembler/merged_listing.h"
#include "editor/bookmarks.h"
#include "editor/editor_helpers.h"
#include "editor/editor_source_lines.h"
#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/file_names.h"
#include "workspace/buffer_list.h"
#include "workspace/command_router.h"
#include "workspace/message_list.h"
#include "workspace/search_path.h"
#include "workspace/workspace_host.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace corvid {

namespace {

// The cast yields null for bookmarks of any other kind, so only symbol bookmarks count as code
// marks.
const THC11SymbolBookmark* AsSymbolMark(const TTextEditorBookmark* bookmark) {
    return dynamic_cast<const THC11SymbolBookmark*>(bookmark);
}

// Removes the code marks of the last assembly and tells the lines that had a breakpoint.
std::set<int> RemoveCodeMarks(TTextEditorFile& file) {
    std::set<int> breakpointLines;
    // The predicate is true for every symbol bookmark, so all code marks go while other bookmarks
    // stay; breakpoint lines are recorded before each one is deleted.
    file.Bookmarks.DeleteWhere([&](const TTextEditorBookmark* bookmark) {
        const THC11SymbolBookmark* mark = AsSymbolMark(bookmark);
        if (mark && mark->Breakpoint())
            breakpointLines.insert(mark->Line());
        return mark != nullptr;
    });
    return breakpointLines;
}

void RestoreBreakpoints(TTextEditorFile& file, const std::set<int>& lines) {
    if (lines.empty())
        return;
    for (TTextEditorBookmark* bookmark : file.Bookmarks)
        if (auto* mark = dynamic_cast<THC11SymbolBookmark*>(bookmark);
            mark && lines.count(mark->Line()))
            mark->SetBreakpoint(true);
}

} // namespace

TAsmForm::TAsmForm(TBufferList& buffers, TMessageList& messages, const TWorkspaceHost& host,
                   TTextEditorHighlightWordHelper& mark)
    : Buffers(buffers), Messages(messages), Host(host), Mark(mark) {}

std::string TAsmForm::ObjectFileName(const TTextEditorFile& buffer) {
    // Every untitled buffer assembles into this same file name in the temporary directory.
    if (buffer.FileName.empty())
        return (std::filesystem::temp_directory_path() / "corvid-untitled.s19").string();
    return PathWithoutExtension(buffer.FileName) + ".s19";
}

bool TAsmForm::Assemble() {
    // Saving first means the files on disk match what the editors show.
    Buffers.SaveAll();
    MakeOutput();
    Buffers.CheckFileDates();
    // A placeless message, such as the compatibility hint, still gets selected even though
    // HasMessage is false.
    if (HasMessage || !Messages.Messages.IsEmpty())
        Messages.Select(0);
    else
        Mark.Hide(); // the place of an earlier message is no longer one
    // A warning with a place also sets HasMessage, so this returns false even when the assembler
    // itself succeeded.
    return !HasMessage && !Failed;
}

void TAsmForm::MakeOutput() {
    TTextEditorFile& file = Buffers.CurrentBuffer();
    TTextEditor& editor = Buffers.EditorControl();
    Messages.ClearMessages();
    Messages.ClearMakeOutput();
    std::vector<std::string> listing;
    TMergedListing merger(Assembler.AssembledLines(),
                          [&](const std::string& line) { listing.push_back(line); });
    merger.Begin(file.FileName);

    // Done before the assembly so that the instruction callback adds fresh marks without leaving
    // the old ones beside them.
    const std::set<int> breakpointLines = RemoveCodeMarks(file);
    HasMessage = false;
    MessageInBuffer = false;
    // The toggles are copied into the assembler on every run, so a change takes effect at the next
    // assembly.
    Assembler.CompatibilityMode = CompatibilityMode;
    Assembler.CaseSensitiveSymbols = CaseSensitiveSymbols;
    const std::string moduleName = TBufferList::ShortName(file);
    const TBufferId source = Buffers.IdOf(file);
    AssembledBuffer = source;

    const TEditorSourceLines lines(file);
    const TAsmSource assembled{lines, file.FileName, SearchPathPrefixes(Buffers.SearchPath()),
                               editor.Options().TabSize};
    const bool succeeded = Assembler.Assemble(
        assembled, ObjectFileName(file),
        [&](const std::string& text, TAsmMessageKind, const TAsmPlace& place) {
            // Each entry is handed to the message list by AddMessage.
            auto* message = new TMessageEntry;
            // An empty place file means the buffer itself; the buffer id lets the message lead
            // back to it even when it is untitled.
            if (place.File.empty()) {
                message->ModuleName = moduleName;
                message->Source = source;
            } else {
                // A message in an included file leads to that file, opened when need be.
                message->ModuleName = FileNameOnly(std::string(place.File));
                message->Path = std::filesystem::absolute(place.File).string();
            }
            const int line = place.Line;
            const int column = place.Column;
            if (line >= 1) {
                // Messages keep the 1-based line and the 0-based column of their token.
                message->SetPosition(line, std::max(column - 1, 0));
                message->Message = (place.File.empty() ? "" : message->ModuleName) + "(" +
                                   std::to_string(line) + "," + std::to_string(column) + ")" + text;
                if (place.File.empty()) {
                    MessageInBuffer = true;
                    MessageLine = line - 1;
                    MessageColumn = std::max(column - 1, 0);
                    MessageLength = std::max(place.Length, 1);
                }
                HasMessage = true;
            } else {
                message->SetPosition(0, 0);
                message->Message = text;
            }
            Messages.AddMessage(message);
        },
        [&](TAsmInfoKind kind, int line, const TAsmInfoData& data) {
            // Code marks belong to the buffer's own lines: the debugger shows no execution
            // line in an included file.
            if (kind == TAsmInfoKind::Instruction && data.File.empty())
                file.Bookmarks.Add(new THC11SymbolBookmark(&editor, line - 1, data.Address));
            else if (kind == TAsmInfoKind::Listing && !AutoAssemble)
                merger.AddListing(data.ListedLine, data.Text);
            else if (kind == TAsmInfoKind::EndOfCode)
                merger.EndOfCode();
        });
    Failed = !succeeded;
    // The retry happens only when a normal-mode assembly failed, and the hint goes in as a message
    // with no place.
    if (Failed && !CompatibilityMode &&
        AssemblesInCompatibilityMode(assembled, CaseSensitiveSymbols)) {
        auto* hint = new TMessageEntry;
        hint->SetPosition(0, 0);
        hint->Message = CompatibilityHint;
        Messages.AddMessage(hint);
    }
    Messages.AddMakeOutput(listing);
    // This has to come after the assembly, because the instruction callback has only now created
    // the new marks.
    RestoreBreakpoints(file, breakpointLines);
    StartAddress = Assembler.EntryAddress;
    // Repaints so that the new code marks and breakpoints show.
    editor.InvalidateAll();
    Assembled.Notify();
}

void TAsmForm::EditorMessage(int kind) {
    if (!AutoAssemble)
        return;
    // Kind 1 reassembles and marks the result; kind 2 only marks the place again, and only when
    // the last assembly had a message. Any other kind is ignored.
    if (kind == 1) {
        MakeOutput();
        HighlightMessage();
    } else if (kind == 2 && HasMessage) {
        HighlightMessage();
    }
}

void TAsmForm::HighlightMessage() {
    // A message that had its place only in an included file clears the mark.
    if (MessageInBuffer)
        Mark.ShowRange(MessageLine, MessageColumn, MessageLength);
    else
        Mark.Hide();
}

void TAsmForm::BindCommands(TCommandRouter& router) {
    // The toggles are bound to these fields, and MakeOutput reads them at its next run.
    router.BindToggle("Run.AutoAssemble", AutoAssemble);
    router.BindToggle("Run.CompatibilityMode", CompatibilityMode);
    router.BindToggle("Run.CaseSensitiveSymbols", CaseSensitiveSymbols);
}

} // namespace corvid
