/*
 * Keeps the IDE's open buffers: it owns them, gives each one an id that only grows, tracks the
 * current index and a set of marked buffers, and shows the current buffer in the single editor.
 * Opening loads a file into a fresh buffer before it joins the list, and can replace an untitled,
 * unmodified buffer. Saving checks the read-only flag, optionally makes a backup, and adds the
 * buffer's name to errors. Save, close and close-all share CancelFlag, so a cancel anywhere stops
 * the whole operation. Refresh requests made inside Update are deferred and fire once at the end,
 * and the file date check compares each buffer's FileAge with the time on disk.
 */
#include "workspace/buffer_list.h"

#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/encrypted_stream.h"
#include "foundation/errors.h"
#include "foundation/file_names.h"
#include "foundation/text_fields.h"
#include "foundation/value_scope.h"
#include "workspace/configuration_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace corvid {

namespace {

namespace fs = std::filesystem;

constexpr const char* UntitledName = "Untitled";

// The name with every symbolic link of its existing part resolved: two names of one file
// give the same text.
std::string CanonicalPath(const std::string& name) {
    std::error_code error;
    // weakly_canonical resolves the part of the path that exists and keeps the rest; on error the
    // plain full path is used, so a comparison still gets a string.
    const fs::path canonical = fs::weakly_canonical(FullPath(name), error);
    return error ? FullPath(name) : canonical.string();
}

int64_t ModificationTime(const std::string& name) {
    // A missing file gives 0, which CheckFileDate reads as a buffer that never had a file on disk.
    const auto file = StatDiskFile(name);
    return file ? file->Time : 0;
}

// What the status line adds after a load that dropped control characters.
std::string RemovedCharactersNote(const TTextEditorFile& buffer) {
    if (buffer.RemovedControlCharacters == 0)
        return {};
    return ", " + std::to_string(buffer.RemovedControlCharacters) + " control characters removed";
}

bool IsUntitledAndUnmodified(const TTextEditorFile& buffer) {
    return buffer.FileName.empty() && !buffer.Modified();
}

// A failing copy is no reason to refuse the save itself.
void CopyToBackup(const std::string& fileName) {
    std::error_code ignored;
    // The error_code overload keeps a failed copy from throwing. The backup sits beside the file
    // as "Old_" plus its name and is overwritten on every save.
    fs::copy_file(fileName, DirectoryOf(fileName) + "Old_" + FileNameOnly(fileName),
                  fs::copy_options::overwrite_existing, ignored);
}

} // namespace

TBufferList::TBufferList(TTextEditor& editor, const TWorkspaceHost& host, TShellOptions& options)
    : Editor(editor), Host(host), Options(options) {
    // The list starts with one new buffer at index 0, and Remove refills it when it empties, so
    // the editor always has a file to show.
    Editor.SetFile(&Adopt(CreateNewFile(), 0));
}

TBufferList::~TBufferList() = default;

TTextEditorFile& TBufferList::Buffer(int index) const {
    CORVID_ASSERT(index >= 0 && index < Count(), "TBufferList.Buffer Index Out Of Bounds");
    return *Buffers[index];
}

TBufferId TBufferList::IdOf(const TTextEditorFile& buffer) const {
    const auto found = Ids.find(&buffer);
    // A buffer that has left the list has no id, because TakeOut erases it.
    return found == Ids.end() ? NoBuffer : found->second;
}

int TBufferList::IndexOfId(TBufferId id) const {
    for (int index = 0; index < Count(); ++index)
        if (id != NoBuffer && IdOf(*Buffers[index]) == id)
            return index;
    return -1;
}

bool TBufferList::IsMarked(int index) const {
    // Marks are keyed by buffer pointer, so they follow a buffer when its index shifts.
    return Marked.contains(&Buffer(index));
}

void TBufferList::SetMarked(int index, bool marked) {
    if (marked)
        Marked.insert(&Buffer(index));
    else
        Marked.erase(&Buffer(index));
}

bool TBufferList::IsTarget(int index) const {
    return index == Current || IsMarked(index);
}

std::vector<TTextEditorFile*> TBufferList::Targets() const {
    // The current buffer and the marked ones, in list order.
    std::vector<TTextEditorFile*> targets;
    for (int index = 0; index < Count(); ++index)
        if (IsTarget(index))
            targets.push_back(Buffers[index]);
    return targets;
}

std::string TBufferList::DisplayName(const TTextEditorFile& buffer) {
    return buffer.FileName.empty() ? UntitledName : buffer.FileName;
}

std::string TBufferList::ShortName(const TTextEditorFile& buffer) {
    return FileNameOnly(DisplayName(buffer));
}

// --- Creating, showing and removing buffers ------------------------------------------------

std::unique_ptr<TTextEditorFile> TBufferList::CreateBuffer() const {
    auto buffer = std::make_unique<TTextEditorFile>(TUndoMode::WithUndo);
    // A file loads with the rules of the editor that will show it.
    buffer->LoadTabSize = Editor.Options().TabSize;
    buffer->LoadRemovesTrailingBlanks = Editor.Options().RemoveTrailingBlanks;
    return buffer;
}

TTextEditorFile& TBufferList::Adopt(std::unique_ptr<TTextEditorFile> buffer, int index) {
    // Ownership passes from the unique_ptr to the list. Ids are never reused: the first buffer
    // gets 1, and a closed buffer's id is not given out again.
    TTextEditorFile* adopted = buffer.release();
    Buffers.Insert(adopted, index);
    Ids[adopted] = ++LastId;
    return *adopted;
}

// A file begun on Linux ends its lines as Linux files do, the last one included.
std::unique_ptr<TTextEditorFile> TBufferList::CreateNewFile() const {
    std::unique_ptr<TTextEditorFile> buffer = CreateBuffer();
    buffer->UnixLineEnds = true;
    buffer->EnsureFinalLineEnd = true;
    return buffer;
}

void TBufferList::Update(const std::function<void()>& work) {
    ++UpdateDepth;
    // On an exception the depth is still lowered before rethrowing, so later refreshes are not
    // deferred forever.
    try {
        work();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBufferList::EndUpdate() {
    // Only the outermost end fires, and only if a refresh was asked for meanwhile. Going from
    // depth 2 to 1 sends nothing; going from 1 to 0 sends one notification.
    if (--UpdateDepth == 0 && RefreshPending)
        RequestRefresh();
}

void TBufferList::RequestRefresh() {
    if (UpdateDepth > 0) {
        RefreshPending = true;
        return;
    }
    RefreshPending = false;
    Changed.Notify();
}

void TBufferList::ShowCurrent() {
    TTextEditorFile& current = CurrentBuffer();
    if (&Editor.File() != &current)
        Editor.SetFile(&current);
    RequestRefresh();
}

void TBufferList::Select(int index, TFocus focus) {
    // An index out of range is ignored.
    if (index < 0 || index >= Count())
        return;
    Current = index;
    ShowCurrent();
    if (focus == TFocus::Editor)
        Host.View.FocusEditor();
}

std::unique_ptr<TTextEditorFile> TBufferList::TakeOut(int index) {
    TTextEditorFile* leaving = &Buffer(index);
    Marked.erase(leaving);
    Ids.erase(leaving);
    // Removing a buffer before the current one shifts Current left. Removing the current one moves
    // to the previous buffer, except at index 0, where Current stays 0 and then names the next
    // buffer. For example, with three buffers and Current 2, removing index 2 leaves Current 1.
    if (index < Current || (index == Current && Current > 0))
        --Current;
    Buffers.Remove(index);
    // Ownership goes back to the caller, who decides when the buffer is destroyed.
    return std::unique_ptr<TTextEditorFile>(leaving);
}

void TBufferList::Remove(TTextEditorFile& buffer) {
    // The id must be read before TakeOut, which erases it. The buffer itself lives until this
    // function returns, so Closing listeners can still reach it.
    const TBufferId id = IdOf(buffer);
    const std::unique_ptr<TTextEditorFile> leaving = TakeOut(IndexOf(buffer));
    Closing.Notify(id);
    if (Buffers.IsEmpty())
        New();
    else
        ShowCurrent();
}

// --- Opening ------------------------------------------------------------------------------

TTextEditorFile* TBufferList::OpenFile(const std::string& name, TOpenPlace place) {
    // The buffer joins the list only once it holds the file, so that no failure can leave an
    // empty buffer under the file's name for a later save to write over the file.
    const bool onDisk = StatDiskFile(FullPath(name)).has_value();
    // Loaded as text, a project would lose its bytes to the control-character filter, and a save
    // would write what is left over it.
    if (onDisk && IsConfigurationFile(FullPath(name)))
        throw Error("Cannot open " + Quoted(FullPath(name)) +
                    " as text: it is a project file; open it with Project > Open Project");
    // A name that is not on disk becomes a new file, which is marked modified so that a save
    // creates it.
    std::unique_ptr<TTextEditorFile> buffer = onDisk ? CreateBuffer() : CreateNewFile();
    buffer->FileName = FullPath(name);
    const std::string shown = Quoted(DisplayName(*buffer));
    if (onDisk) {
        if (!LoadNewBuffer(*buffer))
            return nullptr;
        Host.Status.ShowStatus("Opened " + shown + RemovedCharactersNote(*buffer));
    } else {
        Host.Status.ShowStatus("Created " + shown);
        buffer->MarkModified();
    }
    // This is decided before the new buffer joins the list.
    const bool replacesCurrent = IsUntitledAndUnmodified(CurrentBuffer());
    TTextEditorFile* opened =
        &Adopt(std::move(buffer), place == TOpenPlace::AtEnd ? Count() : Current + 1);
    // The untitled buffer goes only once the editor shows another one.
    std::unique_ptr<TTextEditorFile> replaced;
    if (replacesCurrent) {
        // The untitled buffer is held in replaced until the return, after ShowCurrent has switched
        // the editor away from it. With a list holding only Untitled, the new file goes in at 1,
        // TakeOut(0) leaves Current at 0, and IndexOf then gives 0.
        replaced = TakeOut(Current);
        Current = IndexOf(*opened);
    }
    AttachLanguage(*opened);
    ShowCurrent();
    return opened;
}

bool TBufferList::LoadNewBuffer(TTextEditorFile& buffer) {
    const std::string shown = Quoted(DisplayName(buffer));
    // Only enciphered files ask for a password.
    if (buffer.IsEncrypted()) {
        const auto password = Host.Dialogs.AskPassword("Password for " + shown);
        if (!password) {
            Host.Status.ShowStatus("Open " + shown + " Canceled");
            return false;
        }
        // An empty password would read the enciphered bytes as plain text, and a save would
        // then write them back as such.
        if (password->empty()) {
            Host.Status.ShowStatus("Password Incorrect");
            return false;
        }
        buffer.Password = *password;
    }
    try {
        buffer.LoadFromFile(buffer.FileName);
    } catch (const TEncryptedStreamException&) {
        Host.Status.ShowStatus("Password Incorrect");
        return false;
    }
    // Records the disk time so that the next date check does not report this load as a change.
    buffer.FileAge = ModificationTime(buffer.FileName);
    return true;
}

TTextEditorFile* TBufferList::OpenAndShow(const std::string& name) {
    TTextEditorFile* opened = OpenFile(name, TOpenPlace::AfterCurrent);
    // OpenFile makes the new buffer current only when it replaced an untitled one; Select makes it
    // current in every case.
    if (opened)
        Select(IndexOf(*opened));
    return opened;
}

void TBufferList::Edit(const std::string& name) {
    // A file that is already open under any name that resolves to the same path is selected rather
    // than opened twice.
    if (!ActivateByPath(name))
        OpenAndShow(name);
}

// --- Finding ------------------------------------------------------------------------------

bool TBufferList::SelectWhere(const std::function<bool(const TTextEditorFile&)>& matches,
                              TFocus focus) {
    for (int index = 0; index < Count(); ++index) {
        if (matches(*Buffers[index])) {
            Select(index, focus);
            return true;
        }
    }
    return false;
}

bool TBufferList::ActivateByPath(const std::string& name) {
    const std::string wanted = CanonicalPath(name);
    return SelectWhere([&](const TTextEditorFile& buffer) {
        return !buffer.FileName.empty() && CanonicalPath(buffer.FileName) == wanted;
    });
}

const std::string& TBufferList::SearchPath() const {
    return Options.SearchPath;
}

bool TBufferList::ActivateByFileName(const std::string& shortName, TFocus focus) {
    return SelectWhere(
        [&](const TTextEditorFile& buffer) {
            // The first buffer in list order with that bare file name wins, even if another
            // directory holds a file with the same name.
            return !buffer.FileName.empty() && FileNameOnly(buffer.FileName) == shortName;
        },
        focus);
}

bool TBufferList::ActivateByName(const std::string& name) {
    return SelectWhere([&](const TTextEditorFile& buffer) { return buffer.FileName == name; });
}

TTextEditorFile* TBufferList::FindBuffer(const std::string& name) const {
    for (TTextEditorFile* buffer : Buffers)
        if (buffer->FileName == name)
            return buffer;
    return nullptr;
}

// --- Saving ------------------------------------------------------------------------------

bool TBufferList::SaveBuffer(TTextEditorFile& buffer, TSaveMode mode) {
    if (buffer.FileName.empty())
        return SaveBufferAs(buffer);
    if (!buffer.Modified() && mode == TSaveMode::IfModified)
        return false;
    if (!ConfirmLossySave(buffer))
        return false;
    Write(buffer);
    return true;
}

bool TBufferList::SaveBufferAs(TTextEditorFile& buffer) {
    if (!ConfirmLossySave(buffer))
        return false;
    // An untitled buffer is saved where files were last opened or saved.
    const auto chosen = Host.Dialogs.AskSaveAsName(
        buffer.FileName.empty() ? Options.InitialDirectory : buffer.FileName);
    if (!chosen || chosen->empty()) {
        // CancelFlag lets a close that triggered this Save As stop as well.
        CancelFlag = true;
        Host.Status.ShowStatus("Save As Canceled");
        return false;
    }
    const std::string previous = buffer.FileName;
    buffer.FileName = FullPath(*chosen);
    Options.InitialDirectory = DirectoryOf(buffer.FileName);
    buffer.MarkModified();
    try {
        Write(buffer);
    } catch (...) {
        // On failure the buffer gets its old name back, but InitialDirectory keeps the new
        // directory.
        buffer.FileName = previous;
        throw;
    }
    AttachLanguage(buffer);
    Host.Status.ShowStatus("Saved As " + Quoted(DisplayName(buffer)));
    RequestRefresh();
    return true;
}

bool TBufferList::ConfirmLossySave(const TTextEditorFile& buffer) {
    if (buffer.RemovedControlCharacters == 0)
        return true;
    const std::string shown = Quoted(DisplayName(buffer));
    if (Host.Dialogs.AskYesNo(
            "Save",
            shown + " contained " + std::to_string(buffer.RemovedControlCharacters) +
                " control characters that were removed when it was opened. Save anyway?",
            TAnswer::No))
        return true;
    CancelFlag = true;
    Host.Status.ShowStatus("Save " + shown + " Canceled");
    return false;
}

void TBufferList::Write(TTextEditorFile& buffer) {
    const std::string failure = "Cannot save " + Quoted(DisplayName(buffer)) + ": ";
    const auto onDisk = StatDiskFile(buffer.FileName);
    // The write goes to a new file renamed over the old one, which the owner's missing write
    // permission would not stop: "Read Only" is honoured here.
    if (onDisk && !onDisk->OwnerWritable)
        throw EInOutError(failure + "the file is read-only", EACCES);
    // The backup is made only of regular files, and before the save overwrites them.
    if (onDisk && onDisk->IsRegular && Options.CreateBackups)
        CopyToBackup(buffer.FileName);
    try {
        buffer.SaveToFile(buffer.FileName);
    } catch (const EInOutError& error) {
        // Caught before the general error so that its error code survives the added prefix.
        throw EInOutError(failure + error.what(), error.ErrorCode);
    } catch (const Error& error) {
        throw Error(failure + error.what());
    }
    Host.Status.ShowStatus("Saved " + Quoted(DisplayName(buffer)));
    buffer.FileAge = ModificationTime(buffer.FileName);
    buffer.RemovedControlCharacters = 0; // the file now holds what the buffer shows
    if (&buffer == &CurrentBuffer())
        RequestRefresh();
}

void TBufferList::SaveBuffers(const std::vector<TTextEditorFile*>& buffers) {
    for (TTextEditorFile* buffer : buffers)
        if (SaveBuffer(*buffer, TSaveMode::Always))
            UpdateProjectSymbols(*buffer);
}

// --- Closing ------------------------------------------------------------------------------

bool TBufferList::CloseBuffer(TTextEditorFile& buffer) {
    CORVID_ASSERT(IndexOf(buffer) >= 0, "TBufferList.CloseBuffer Buffer Not In List");
    bool closed = false;
    // The editor repaints once, when the next buffer shows.
    Editor.Updating([&] {
        Host.Status.ShowStatus("Closed " + Quoted(DisplayName(buffer)));
        // The flag is reset for each buffer and can be set by AskToSaveBeforeClosing, SaveBufferAs
        // or ConfirmLossySave.
        CancelFlag = false;
        if (buffer.Modified())
            AskToSaveBeforeClosing(buffer);
        if (CancelFlag) {
            Host.Status.ShowStatus("Close Canceled");
            return;
        }
        Remove(buffer);
        closed = true;
    });
    return closed;
}

void TBufferList::AskToSaveBeforeClosing(TTextEditorFile& buffer) {
    switch (
        Host.Dialogs.AskYesNoCancel("Close", "Save changes to " + Quoted(DisplayName(buffer)))) {
    case TAnswer::Yes:
        try {
            // A Save As cancelled inside this call sets CancelFlag by itself.
            if (SaveBuffer(buffer, TSaveMode::Always))
                UpdateProjectSymbols(buffer);
        } catch (...) {
            // The buffer stays, and whoever closes everything (exit, a project) stops too.
            CancelFlag = true;
            Host.Status.ShowStatus("Close Canceled");
            // The exception leaves CloseBuffer too, so that buffer is not removed.
            throw;
        }
        return;
    case TAnswer::No:
        return;
    case TAnswer::Cancel:
        CancelFlag = true;
        return;
    }
}

void TBufferList::CloseBuffers(const std::vector<TTextEditorFile*>& buffers) {
    std::vector<int> indexes;
    for (const TTextEditorFile* buffer : buffers)
        indexes.push_back(IndexOf(*buffer));
    // Closing in descending index order means a close never shifts the index of a buffer still to
    // be closed; duplicates go, so [3, 1, 3] becomes [3, 1].
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (const int index : indexes) {
        // The name is taken before the close destroys the buffer.
        const std::string shown = Quoted(DisplayName(Buffer(index)));
        if (CloseBuffer(Buffer(index)))
            Host.Status.ShowStatus("Closed " + shown);
    }
}

bool TBufferList::CloseAll() {
    CancelFlag = false;
    // Working from the end keeps the remaining indexes valid, and the first cancel stops the loop,
    // so CancelFlag then holds that buffer's answer.
    for (int index = Count() - 1; index >= 0; --index)
        if (!CloseBuffer(Buffer(index)))
            break;
    Host.Status.ShowStatus(CancelFlag ? "Close All Canceled" : "Closed All");
    return !CancelFlag;
}

// --- Reloading and the file date check ----------------------------------------------------

void TBufferList::ReloadBuffer(TTextEditorFile& buffer) {
    buffer.LoadFromFile(buffer.FileName);
    buffer.FileAge = ModificationTime(buffer.FileName);
    Host.Status.ShowStatus("Reloaded " + Quoted(DisplayName(buffer)) +
                           RemovedCharactersNote(buffer));
    RequestRefresh();
}

// A reload of a buffer with unsaved changes loses them: the question says so, and Enter keeps
// them.
bool TBufferList::AskToReload(const TTextEditorFile& buffer, const std::string& caption,
                              const std::string& question) {
    if (!buffer.Modified())
        return Host.Dialogs.AskYesNo(caption, question, TAnswer::Yes);
    return Host.Dialogs.AskYesNo(caption, question + " Unsaved changes will be lost.", TAnswer::No);
}

bool TBufferList::CheckFileDates() {
    // Dialogs shown during a check can reactivate the window and call back in here; a nested call
    // returns at once.
    if (CheckingFileDates)
        return false;
    const TValueScope checking(CheckingFileDates, true);
    bool asked = false;
    for (int index = 0; index < Count(); ++index)
        if (CheckFileDate(*Buffers[index]))
            asked = true;
    return asked;
}

void TBufferList::WindowActivated() {
    if (Options.AutoCheckFileDates)
        CheckFileDates();
}

bool TBufferList::CheckFileDate(TTextEditorFile& buffer) {
    if (buffer.FileName.empty())
        return false;
    const std::string shown = Quoted(DisplayName(buffer));
    if (const auto onDisk = StatDiskFile(buffer.FileName)) {
        if (onDisk->Time == buffer.FileAge)
            return false;
        // Stored before asking, so declining the reload does not ask again for the same disk time.
        buffer.FileAge = onDisk->Time;
        if (AskToReload(buffer, "File Time/Date Changed", shown + " Has Changed, Reload?"))
            ReloadBuffer(buffer);
        return true;
    }
    // A buffer with FileAge 0 never had a file on disk, and one that is already modified needs no
    // tag, so neither is asked about.
    if (buffer.FileAge == 0 || buffer.Modified())
        return false;
    if (Host.Dialogs.AskYesNo("File Removed", shown + " Has Been Removed, Tag As Modified?",
                              TAnswer::Yes)) {
        // Once tagged, the buffer counts as modified, so closing it asks to save and later checks
        // skip it.
        buffer.MarkModified();
        Host.Status.ShowStatus("Tagged " + shown);
        RequestRefresh();
    }
    return true;
}

} // namespace corvid
