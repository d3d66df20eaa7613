/*
 * Saves and restores arrangements of open buffers. Capture copies each buffer's file name and view
 * position into Files. Open closes every buffer inside one Update of the buffer list, reopens the
 * stored files with their positions clamped into range, and rethrows the first open failure only
 * after all the others were tried. Read and Write carry the record in a packet; Read builds into a
 * local list, so a throw leaves the desktop as it was. TDesktopList holds the fixed project and
 * autosaved desktops beside the named ones, and TNoteList keeps a plain list of file names to show
 * again.
 */
#include "workspace/desktops.h"

#include "editor/bookmarks.h"
#include "editor/text_editor_file.h"
#include "foundation/case_fold.h"
#include "foundation/errors.h"
#include "foundation/packet_file.h"
#include "workspace/buffer_list.h"
#include "workspace/configuration_file.h"

#include <algorithm>
#include <exception>

namespace corvid {

namespace {

constexpr int MaxColumn = 65535;
constexpr int SmallestNameEntry = 4;      // an empty file name
constexpr int SmallestPositionEntry = 36; // an empty file name and eight integers

[[noreturn]] void InvalidDesktop() {
    throw EConfigurationError("Invalid TDesktop Packet");
}

std::string ReadText(TPacketReader& reader) {
    std::string text;
    reader.ReadString(text);
    return text;
}

// Rejects a negative count, or one whose entries could not fit in the bytes left when each takes
// at least smallestEntry bytes; a count of 10 with 36-byte entries needs 360 bytes, so with 200
// left it raises before any entry is read. The product is taken in 64 bits so that a huge count
// cannot overflow int.
int ReadCount(TPacketReader& reader, int smallestEntry) {
    const int count = reader.ReadInteger();
    if (count < 0 || static_cast<int64_t>(count) * smallestEntry > reader.BytesLeft())
        InvalidDesktop();
    return count;
}

// An empty document (LineCount 0) gives max(-1, 0) = 0, so the range is 0..0 and clamp's lower
// bound never exceeds its upper one.
int ClampLine(int line, const TTextEditorFile& buffer) {
    return std::clamp(line, 0, std::max(buffer.LineCount() - 1, 0));
}

int ClampColumn(int column) {
    return std::clamp(column, 0, MaxColumn);
}

void Place(TTextEditorFile& buffer, const TDesktopFile& entry) {
    buffer.MarkUnmodified();
    buffer.SetTopLine(ClampLine(entry.TopLine, buffer));
    buffer.SetCaretLine(ClampLine(entry.CaretLine, buffer));
    buffer.SetLeftColumn(ClampColumn(entry.LeftColumn));
    buffer.SetCaretColumn(ClampColumn(entry.CaretColumn));
    // Either end negative means no selection; the -1 defaults of TDesktopFile land here, and the
    // buffer's own selection is left as it is.
    if (entry.SelectionStartLine < 0 || entry.SelectionEndLine < 0)
        return; // none was stored
    TTextEditorSelectionBookmark& selection = buffer.Selection();
    selection.SetPosition(ClampLine(entry.SelectionStartLine, buffer),
                          ClampColumn(entry.SelectionStartColumn));
    selection.SetEndPosition(ClampLine(entry.SelectionEndLine, buffer),
                             ClampColumn(entry.SelectionEndColumn));
}

} // namespace

void TDesktop::Capture(const TBufferList& buffers) {
    // Cleared first, so a second capture replaces the files instead of adding to them.
    Files.Clear();
    for (int index = 0; index < buffers.Count(); ++index) {
        const TTextEditorFile& buffer = buffers.Buffer(index);
        const TTextEditorSelectionBookmark& selection = buffer.Selection();
        Files.Add(new TDesktopFile{buffer.FileName, buffer.CaretLine(), buffer.CaretColumn(),
                                   buffer.TopLine(), buffer.LeftColumn(), selection.Line(),
                                   selection.Column(), selection.EndLine(), selection.EndColumn()});
    }
    // This is the buffer list's index, which Open matches against the index into Files.
    CurrentIndex = buffers.CurrentIndex();
}

bool TDesktop::Open(TBufferList& buffers) const {
    bool opened = false;
    buffers.Update([&] {
        // When the user keeps a buffer open, nothing is reopened and Open returns false.
        if (!buffers.CloseAll())
            return;
        opened = true;
        // Only the first exception is kept; later ones are dropped.
        std::exception_ptr failure;
        TTextEditorFile* current = nullptr;
        for (int index = 0; index < Files.Count(); ++index) {
            const TDesktopFile& entry = *Files[index];
            if (entry.FileName.empty())
                continue; // an untitled buffer has nothing to reopen
            try {
                TTextEditorFile* buffer = buffers.OpenFile(entry.FileName, TOpenPlace::AtEnd);
                if (!buffer)
                    continue; // its password was not given
                Place(*buffer, entry);
                // Untitled entries skipped above still count in index, so the match stays aligned
                // with Capture's order.
                if (index == CurrentIndex)
                    current = buffer;
            } catch (const std::exception&) {
                // One unreadable file does not keep the others closed; it is reported after.
                if (!failure)
                    failure = std::current_exception();
            }
        }
        // The current buffer is looked up by IndexOf after every file was added at the end of the
        // list.
        if (current)
            buffers.Select(buffers.IndexOf(*current));
        // Rethrown after the selection, so the files that did open stay open and placed; the
        // exception leaves Open through Update, and the return below is not reached.
        if (failure)
            std::rethrow_exception(failure);
    });
    return opened;
}

void TDesktop::Read(TPacketReader& reader) {
    const int version = reader.ReadInteger();
    if (version < 0 || version > 2)
        InvalidDesktop();
    // Version 0 carries nothing; the desktop is left unchanged.
    if (version == 0)
        return;
    if (version == 1) {
        const int count = ReadCount(reader, SmallestNameEntry);
        TObjectList<TDesktopFile> files;
        for (int index = 0; index < count; ++index)
            files.Add(new TDesktopFile{ReadText(reader)});
        // The files move into Files only after all were read; files then stops owning them, so its
        // destruction does not free what Files now holds.
        Files.Clear();
        for (TDesktopFile* file : files)
            Files.Add(file);
        files.OwnsObjects = false;
        return;
    }
    // Version 2: the name, the current index, the count, then per file the name and eight integers
    // in the order Write uses.
    std::string name = ReadText(reader);
    const int currentIndex = reader.ReadInteger();
    const int count = ReadCount(reader, SmallestPositionEntry);
    TObjectList<TDesktopFile> files;
    for (int index = 0; index < count; ++index) {
        auto* file = files.Add(new TDesktopFile);
        file->FileName = ReadText(reader);
        file->TopLine = reader.ReadInteger();
        file->LeftColumn = reader.ReadInteger();
        file->CaretLine = reader.ReadInteger();
        file->CaretColumn = reader.ReadInteger();
        file->SelectionStartLine = reader.ReadInteger();
        file->SelectionStartColumn = reader.ReadInteger();
        file->SelectionEndLine = reader.ReadInteger();
        file->SelectionEndColumn = reader.ReadInteger();
    }
    Name = std::move(name);
    CurrentIndex = currentIndex;
    Files.Clear();
    for (TDesktopFile* file : files)
        Files.Add(file);
    files.OwnsObjects = false;
}

void TDesktop::Write(TPacketWriter& writer) const {
    // Always writes version 2; the field order here must match Read's: top line, left column,
    // caret line, caret column, then selection start and end.
    writer.WriteInteger(2);
    writer.WriteString(Name);
    writer.WriteInteger(CurrentIndex);
    writer.WriteInteger(Files.Count());
    for (const TDesktopFile* file : Files) {
        writer.WriteString(file->FileName);
        writer.WriteInteger(file->TopLine);
        writer.WriteInteger(file->LeftColumn);
        writer.WriteInteger(file->CaretLine);
        writer.WriteInteger(file->CaretColumn);
        writer.WriteInteger(file->SelectionStartLine);
        writer.WriteInteger(file->SelectionStartColumn);
        writer.WriteInteger(file->SelectionEndLine);
        writer.WriteInteger(file->SelectionEndColumn);
    }
}

// ---- the desktop list --------------------------------------------------------------------

std::vector<TDesktop*> TDesktopList::Items() {
    // stable_sort keeps desktops with equal names in this order: project, autosaved, then the
    // named ones as listed.
    std::vector<TDesktop*> items{&ProjectDesktop, &AutosavedDesktop};
    items.insert(items.end(), Named.begin(), Named.end());
    std::stable_sort(items.begin(), items.end(), [](const TDesktop* a, const TDesktop* b) {
        return CompareText(a->Name, b->Name) < 0;
    });
    return items;
}

void TDesktopList::Add(const TBufferList& buffers, TStatusLine& status) {
    auto* desktop = Named.Add(new TDesktop("New Desktop"));
    desktop->Capture(buffers);
    status.ShowStatus("Desktop Added");
}

void TDesktopList::SetFiles(TDesktop& desktop, const TBufferList& buffers, TStatusLine& status) {
    desktop.Capture(buffers);
    status.ShowStatus("Set Desktop Files");
}

void TDesktopList::Delete(TDesktop& desktop, TStatusLine& status) {
    // Only named desktops are found here; the project and autosaved desktops give -1 and cannot be
    // deleted.
    const int index = Named.IndexOf(&desktop);
    if (index < 0)
        return status.ShowStatus("Cannot Delete This Desktop");
    Named.Delete(index);
    status.ShowStatus("Desktop Deleted");
}

void TDesktopList::Open(const TDesktop& desktop, TBufferList& buffers, TStatusLine& status) {
    if (desktop.Open(buffers))
        status.ShowStatus(desktop.Name + " Opened");
}

void TDesktopList::Rename(TDesktop& desktop, const std::string& name) {
    if (IsRenamable(desktop))
        desktop.Name = name;
}

// ---- notes -------------------------------------------------------------------------------

void TNoteList::Add(const TBufferList& buffers) {
    // Walks backward, so the last target buffer's name is appended first; names already in Files
    // are appended again.
    for (int index = buffers.Count() - 1; index >= 0; --index)
        if (buffers.IsTarget(index) && !buffers.Buffer(index).FileName.empty())
            Files.push_back(buffers.Buffer(index).FileName);
}

void TNoteList::View(int index, TBufferList& buffers) const {
    // An index out of range is ignored.
    if (index < 0 || index >= static_cast<int>(Files.size()))
        return;
    buffers.Edit(Files[static_cast<size_t>(index)]);
}

void TNoteList::Remove(int index) {
    if (index >= 0 && index < static_cast<int>(Files.size()))
        Files.erase(Files.begin() + index);
}

} // namespace corvid
