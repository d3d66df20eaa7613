// The File menu commands and the tab commands over the buffer list.

#include "workspace/buffer_list.h"

#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/case_fold.h"
#include "foundation/errors.h"
#include "foundation/file_names.h"
#include "foundation/text_fields.h"
#include "workspace/buffer_list_dialog.h"
#include "workspace/command_router.h"
#include "workspace/configuration_file.h"
#include "workspace/file_information.h"
#include "workspace/print_layout.h"
#include "workspace/search_path.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_set>

namespace corvid {

namespace {

bool IsPlainFile(const std::string& name) {
    const auto file = StatDiskFile(name);
    return file && !file->IsDirectory;
}

// The file a header or body switch looks for: the extensions to try, in order.
struct TCounterpart {
    std::array<const char*, 2> FromExtensions;
    std::array<const char*, 2> ToExtensions;
    const char* NotFound;
};

constexpr std::array<TCounterpart, 2> Counterparts{{
    {{".C", ".CPP"}, {".hpp", ".h"}, "Header Not Found"},
    {{".H", ".HPP"}, {".cpp", ".c"}, "Body Not Found"},
}};

const TCounterpart* CounterpartFor(const std::string& extension) {
    const std::string upper = UpperCase(extension);
    for (const TCounterpart& counterpart : Counterparts)
        for (const char* from : counterpart.FromExtensions)
            if (upper == from)
                return &counterpart;
    return nullptr;
}

} // namespace

// The new untitled buffer gets its language before it joins the list, goes right after the current
// buffer, and is selected with the keyboard sent to the editor.
void TBufferList::New() {
    std::unique_ptr<TTextEditorFile> created = CreateNewFile();
    AttachLanguage(*created);
    Select(IndexOf(Adopt(std::move(created), Current + 1)));
    Host.Status.ShowStatus("New File Created");
}

void TBufferList::Open() {
    // No answer or an empty list of names counts as a cancel.
    const auto names = Host.Dialogs.AskOpenNames(Options.InitialDirectory);
    if (!names || names->empty()) {
        Host.Status.ShowStatus("Open Canceled");
        return;
    }
    // Only the first chosen file's directory is kept, as the starting directory of the next Open
    // or Save As dialog.
    Options.InitialDirectory = DirectoryOf(names->front());
    // One file that cannot be read does not keep the others from opening.
    int opened = 0;
    std::string failures;
    for (const std::string& name : *names) {
        try {
            // A null result (password cancelled or wrong) counts neither as opened nor as a
            // failure.
            if (OpenAndShow(name))
                ++opened;
        } catch (const Error& error) {
            // The messages of all files that failed are joined one per line and raised together
            // after the loop. For example, with three names of which two fail, the status reads "1
            // Files Opened" and then one Error carries both messages.
            failures += (failures.empty() ? "" : "\n") + std::string(error.what());
        }
    }
    // A single file gets no count in the status line.
    if (names->size() > 1)
        Host.Status.ShowStatus(std::to_string(opened) + " Files Opened");
    if (!failures.empty())
        throw Error(failures);
}

void TBufferList::QuickOpen() {
    const auto name = Host.Dialogs.AskQuickOpenName();
    if (!name)
        return;
    switch (FindAndShow(*name)) {
    case TFileLookup::Shown:
        Host.Status.ShowStatus("Quick Opened " + Quoted(*name));
        return;
    case TFileLookup::NotFound:
        Host.Status.ShowStatus("Quick Open Could Not Find " + Quoted(*name));
        return;
    case TFileLookup::Canceled:
        return;
    }
}

TFileLookup TBufferList::FindAndShow(const std::string& name) {
    // An open buffer with that short name wins before the disk is searched. Otherwise the search
    // path prefixes are tried in order, so with prefixes "src/" and "lib/" and the name "a.h",
    // "src/a.h" is tried before "lib/a.h".
    if (ActivateByFileName(name))
        return TFileLookup::Shown;
    for (const std::string& prefix : SearchPathPrefixes(Options.SearchPath)) {
        // The prefix carries its own separator: nothing is put between it and the name.
        const std::string candidate = prefix + name;
        if (IsPlainFile(candidate))
            return OpenAndShow(candidate) ? TFileLookup::Shown : TFileLookup::Canceled;
    }
    return TFileLookup::NotFound;
}

void TBufferList::Save() {
    // Works on the marked buffers plus the current one, and writes each of them even when it has
    // no unsaved changes.
    SaveBuffers(Targets());
}

void TBufferList::SaveAs() {
    // Asks for a name for each target in turn; symbols are updated only for the buffers that were
    // actually written.
    for (TTextEditorFile* buffer : Targets())
        if (SaveBufferAs(*buffer))
            UpdateProjectSymbols(*buffer);
}

void TBufferList::SaveAll() {
    int modified = 0;
    int saved = 0;
    // Iterates a snapshot of the buffer pointers taken before any save runs, not the list itself.
    for (TTextEditorFile* buffer : std::vector(Buffers.begin(), Buffers.end())) {
        // Unmodified buffers count toward neither total. For example, with three modified buffers
        // of which one Save As is cancelled, the status reads "2 File(s) Saved".
        if (!buffer->Modified())
            continue;
        ++modified;
        if (SaveBuffer(*buffer, TSaveMode::IfModified)) {
            ++saved;
            UpdateProjectSymbols(*buffer);
        }
    }
    Host.Status.ShowStatus(modified == 0 ? "No Modified Files"
                                         : std::to_string(saved) + " File(s) Saved");
}

void TBufferList::Close() {
    // CloseBuffers closes from the highest index down and asks about each buffer separately.
    CloseBuffers(Targets());
}

void TBufferList::Reload() {
    for (TTextEditorFile* buffer : Targets()) {
        // An untitled buffer has no file to reload from.
        if (buffer->FileName.empty())
            continue;
        if (AskToReload(*buffer, "Confirm", "Reload " + Quoted(DisplayName(*buffer)) + "?"))
            ReloadBuffer(*buffer);
    }
}

void TBufferList::CheckDateTime() {
    Host.Status.ShowStatus(CheckFileDates() ? "Files Updated" : "File Up To Date");
}

void TBufferList::FileInformation() {
    // The dialog covers the targets and is told which buffer is current; the tabs and title are
    // refreshed once it returns.
    TFileInformation information(Targets(), CurrentBuffer(), FormatFileTime);
    Host.Dialogs.ShowFileInformation(information);
    RequestRefresh();
}

std::vector<std::string> TBufferList::PrintedLines(TPrintRange range) const {
    const TTextEditorFile& buffer = CurrentBuffer();
    // By default the whole buffer is printed. An empty buffer gives last = -1 and therefore no
    // lines.
    int first = 0;
    int last = buffer.LineCount() - 1;
    const auto& selection = buffer.Selection();
    if (range == TPrintRange::Selection && selection.UpperLine() >= 0) {
        first = std::min(selection.UpperLine(), last);
        last = std::clamp(selection.LowerLine(), first, last);
    }
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(last - first + 1));
    for (int line = first; line <= last; ++line)
        lines.push_back(std::string(PrintIndent, ' ') + std::string(buffer.LineText(line)));
    return lines;
}

void TBufferList::Print() {
    // The dialog is told whether the editor has a selection to offer; no answer means the print
    // was cancelled.
    const auto range = Host.Printing.AskPrintRange(Editor.HasSelection());
    if (!range) {
        Host.Status.ShowStatus("Print Canceled");
        return;
    }
    Host.Printing.PrintLines(DisplayName(CurrentBuffer()), PrintedLines(*range));
    Host.Status.ShowStatus("Printed " + Quoted(DisplayName(CurrentBuffer())));
}

bool TBufferList::ShowExistingOrOpen(const std::string& name) {
    // An open buffer matching the stored name comes first. Otherwise only an existing
    // non-directory file is opened, and the result is true even if that open gives no buffer, so a
    // header or body switch stops at that file.
    if (ActivateByName(name))
        return true;
    if (!IsPlainFile(name))
        return false;
    OpenAndShow(name);
    return true;
}

void TBufferList::ToggleHeaderBody() {
    const std::string name = CurrentBuffer().FileName;
    const std::string extension = ExtensionOf(name);
    const TCounterpart* counterpart = CounterpartFor(extension);
    // An untitled buffer, or an extension the table does not list, does nothing and shows no
    // status.
    if (name.empty() || !counterpart)
        return;
    // The extension includes its dot, so "/src/list.CPP" gives the stem "/src/list" and tries
    // "/src/list.hpp" and then "/src/list.h".
    const std::string stem = name.substr(0, name.size() - extension.size());
    for (const char* to : counterpart->ToExtensions)
        if (ShowExistingOrOpen(stem + to))
            return;
    Host.Status.ShowStatus(counterpart->NotFound);
}

void TBufferList::GotoFile(int number) {
    // Numbers outside 1..9 are dropped here, and Select drops an index past the list, so 7 with
    // three buffers does nothing.
    if (number >= 1 && number <= 9)
        Select(number - 1);
}

void TBufferList::GotoNextFile() {
    // At the ends of the list Select ignores the index, so there is no wrap-around.
    Select(Current + 1);
}

void TBufferList::GotoPreviousFile() {
    Select(Current - 1);
}

// A target hops over its neighbour only when the neighbour stays: a run of targets at the
// end of the strip keeps its order instead of turning around on itself.
void TBufferList::SwapFileUp() {
    const std::vector<TTextEditorFile*> targets = Targets();
    const std::unordered_set<TTextEditorFile*> isTarget(targets.begin(), targets.end());
    std::vector<TTextEditorFile*> order(Buffers.begin(), Buffers.end());
    // Walking from the right, each target swaps into a place already passed and so moves at most
    // one step. For A B C D with targets B and C: index 2 gives A B D C, then index 1 gives A D B
    // C.
    for (int index = Count() - 2; index >= 0; --index) {
        const auto here = static_cast<size_t>(index);
        if (isTarget.contains(order[here]) && !isTarget.contains(order[here + 1]))
            std::swap(order[here], order[here + 1]);
    }
    Reorder(order);
}

void TBufferList::SwapFileDown() {
    const std::vector<TTextEditorFile*> targets = Targets();
    const std::unordered_set<TTextEditorFile*> isTarget(targets.begin(), targets.end());
    std::vector<TTextEditorFile*> order(Buffers.begin(), Buffers.end());
    // This mirrors SwapFileUp, walking from the left. For A B C D with targets B and C: index 1
    // gives B A C D, then index 2 gives B C A D.
    for (int index = 1; index < Count(); ++index) {
        const auto here = static_cast<size_t>(index);
        if (isTarget.contains(order[here]) && !isTarget.contains(order[here - 1]))
            std::swap(order[here], order[here - 1]);
    }
    Reorder(order);
}

void TBufferList::MoveTargetsTo(int index) {
    // An index outside the list, or a drop on one of the targets, is ignored.
    if (index < 0 || index >= Count() || IsTarget(index))
        return;
    TTextEditorFile* dropTab = Buffers[index];
    const std::vector<TTextEditorFile*> targets = Targets();
    // Dragged to the right the targets land after the tab they were dropped on, to the left
    // before it: either way where the tab was.
    const bool towardsEnd = IndexOf(*targets.front()) < index;
    std::vector<TTextEditorFile*> order;
    for (TTextEditorFile* buffer : Buffers)
        if (std::find(targets.begin(), targets.end(), buffer) == targets.end())
            order.push_back(buffer);
    auto place = std::find(order.begin(), order.end(), dropTab);
    if (towardsEnd)
        ++place;
    order.insert(place, targets.begin(), targets.end());
    Reorder(order);
}

// Moves each buffer into place with one swap of the list. The order must hold every buffer exactly
// once. Marks and ids are keyed by pointer, so they follow their buffers; the current buffer is
// found again by pointer.
void TBufferList::Reorder(const std::vector<TTextEditorFile*>& order) {
    TTextEditorFile* current = &CurrentBuffer();
    for (int index = 0; index < Count(); ++index) {
        const int from = IndexOf(*order[static_cast<size_t>(index)]);
        if (from != index)
            Buffers.Swap(index, from);
    }
    Current = IndexOf(*current);
    ShowCurrent();
}

void TBufferList::ShowBufferList() {
    // The dialog gets the list itself, and its view, save and close actions call back into it.
    TBufferListDialog dialog(*this);
    Host.Dialogs.ShowBufferList(dialog);
}

void TBufferList::BindCommands(TCommandRouter& router) {
    router.Bind("File.New", [this] { New(); });
    router.Bind("File.Open", [this] { Open(); });
    router.Bind("File.QuickOpen", [this] { QuickOpen(); });
    router.Bind("File.Save", [this] { Save(); });
    router.Bind("File.SaveAs", [this] { SaveAs(); });
    router.Bind("File.SaveAll", [this] { SaveAll(); });
    router.Bind("File.Close", [this] { Close(); });
    router.Bind("File.CloseAll", [this] { CloseAll(); });
    router.Bind("File.Reload", [this] { Reload(); });
    router.Bind("File.CheckDateTime", [this] { CheckDateTime(); });
    router.Bind("File.Info", [this] { FileInformation(); });
    router.Bind("File.Print", [this] { Print(); });
    router.Bind("View.BufferList", [this] { ShowBufferList(); });
    router.Bind("Editor.SwapFileDown", [this] { SwapFileDown(); });
    router.Bind("Editor.SwapFileUp", [this] { SwapFileUp(); });
    router.Bind("Editor.ToggleHeaderBody", [this] { ToggleHeaderBody(); });
    router.Bind("Editor.GotoNextFile", [this] { GotoNextFile(); });
    router.Bind("Editor.GotoPreviousFile", [this] { GotoPreviousFile(); });
    // Each GotoFile command captures its own number by value.
    for (int number = 1; number <= 9; ++number)
        router.Bind("Editor.GotoFile" + std::to_string(number),
                    [this, number] { GotoFile(number); });
}

} // namespace corvid
