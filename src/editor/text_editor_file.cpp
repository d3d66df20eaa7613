/*
 * Keeps one document's lines and moves the document to and from storage. The line list holds its
 * lines in a gap vector and is never left empty: clearing it or deleting every line leaves a
 * placeholder line, which the next AddLine or InsertLine fills rather than adding a line after it.
 * Loading feeds bytes through TLoadedText into AssignLoaded, which resets the undo history,
 * modified state and selection, builds lines that borrow from the kept load buffer, and then tells
 * any highlighter and editor. Saving joins the lines with the file's line end, through an
 * enciphered stream when a password is set, commits the write and then clears the lines' modified
 * marks.
 */
#include "editor/text_editor_file.h"

#include "editor/language_info.h"
#include "editor/syntax_highlighter.h"
#include "editor/text_editor.h"
#include "editor/undo_buffer.h"
#include "foundation/encrypted_stream.h"
#include "foundation/errors.h"
#include "foundation/file_stream.h"
#include "foundation/loaded_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace corvid {

namespace {

constexpr int DocumentBufferSize = 2048;
constexpr int EncryptionCheckBufferSize = 10;
// IsEncrypted compares exactly this many leading bytes of a file with this mark.
constexpr std::string_view EncryptedMark = "1.crypt00";

} // namespace

TTextEditorLineList::TTextEditorLineList(TTextEditorFile& owner) : Owner(owner) {}

TTextEditorLine& TTextEditorLineList::Get(int index) {
    CORVID_ASSERT(index >= 0 && index < Count(),
                  std::string(ClassName()) + ".Get Index Out Of Bounds");
    return Lines[static_cast<size_t>(index)];
}

const TTextEditorLine& TTextEditorLineList::Get(int index) const {
    CORVID_ASSERT(index >= 0 && index < Count(),
                  std::string(ClassName()) + ".Get Index Out Of Bounds");
    return Lines[static_cast<size_t>(index)];
}

bool TTextEditorLineList::HasOnlyPlaceholder() const {
    return Lines.size() == 1 && Lines[0].Has(lfPlaceholder);
}

TTextEditorLine& TTextEditorLineList::AddLine(std::string_view text) {
    return InsertLine(Count(), text, false, nullptr);
}

TTextEditorLine& TTextEditorLineList::AddLine(std::string_view text, TTextEditorLineData* data,
                                              bool ownsData) {
    return InsertLine(Count(), text, ownsData, data);
}

TTextEditorLine& TTextEditorLineList::InsertLine(int index, std::string_view text, bool ownsData,
                                                 TTextEditorLineData* data) {
    int inserted = 0;
    if (HasOnlyPlaceholder()) {
        TTextEditorLine& line = Lines[0];
        line.Text.Assign(text);
        line.AttachData(data, ownsData);
        line.Flags = lfInvalid;
    } else {
        CORVID_ASSERT(index >= 0, std::string(ClassName()) + ".InsertLine Index Out Of Bounds");
        inserted = std::min(index, Count());
        InsertRaw(inserted, TLineText(text)).AttachData(data, ownsData);
    }
    if (Owner.Editor)
        Owner.Editor->LinesInserted(inserted);
    return Get(inserted);
}

// An index equal to Count appends; the editor is not told.
TTextEditorLine& TTextEditorLineList::InsertRaw(int index, TLineText text) {
    CORVID_ASSERT(index >= 0 && index <= Count(),
                  std::string(ClassName()) + ".InsertLine Index Out Of Bounds");
    return Lines.Insert(static_cast<size_t>(index), TTextEditorLine(std::move(text)));
}

void TTextEditorLineList::Delete(int index) {
    DeleteRange(index, 1);
}

// A count of 0 or less does nothing; Get asserts that both ends lie in the document before any
// line is erased, and deleting every line leaves the placeholder.
void TTextEditorLineList::DeleteRange(int index, int count) {
    if (count <= 0)
        return;
    Get(index);
    Get(index + count - 1);
    Lines.Erase(static_cast<size_t>(index), static_cast<size_t>(count));
    if (Lines.empty())
        Cleared();
}

void TTextEditorLineList::Cleared() {
    Lines.Clear();
    TTextEditorLine& placeholder = Lines.PushBack(TTextEditorLine());
    placeholder.Flags = lfInvalid | lfPlaceholder;
}

// The view state belongs to the file, so it moves to the start even while no editor shows it.
void TTextEditorLineList::Clear() {
    Cleared();
    Owner.SetTopLine(0);
    Owner.SetCaretLine(0);
    Owner.SetCaretColumn(0);
    if (Owner.Editor)
        Owner.Editor->LinesCleared();
}

TTextEditorFile::TTextEditorFile(TUndoMode undo)
    : Lines(*this), SelectionBookmark(new TTextEditorSelectionBookmark) {
    // Starts with the placeholder line while no editor is set. The selection bookmark is added
    // first, which makes it the first bookmark, and the list owns it.
    Lines.Clear();
    Bookmarks.Add(SelectionBookmark);
    if (undo == TUndoMode::WithUndo)
        Undo = std::make_unique<TTextEditorUndoBuffer>(*this);
}

TTextEditorFile::~TTextEditorFile() {
    if (Editor)
        Editor->FileDestroyed(*this);
}

const TTextEditorMultiFileInfo& TTextEditorFile::ActiveLanguage() const {
    // Used when neither the file nor a showing editor supplies a language.
    static const TTextEditorMultiFileInfo builtIn;
    if (Language)
        return *Language;
    return Editor ? Editor->OwnLanguage() : builtIn;
}

int TTextEditorFile::ClampLine(int line) const {
    // The list is never empty, so the upper bound is 0 or more: with 10 lines, 15 gives 9 and -3
    // gives 0.
    return std::clamp(line, 0, LineCount() - 1);
}

void TTextEditorFile::SetTopLine(int line) {
    TopLineValue = ClampLine(line);
}
void TTextEditorFile::SetCaretLine(int line) {
    CaretLineValue = ClampLine(line);
}
void TTextEditorFile::SetLeftColumn(int column) {
    LeftColumnValue = std::max(column, 0);
}
void TTextEditorFile::SetCaretColumn(int column) {
    CaretColumnValue = std::max(column, 0);
}

void TTextEditorFile::MarkUnmodified() {
    ModifiedValue = false;
    if (Undo)
        Undo->MarkSavePoint();
}

void TTextEditorFile::MarkModified() {
    ModifiedValue = true;
    if (Undo)
        Undo->ForgetSavePoint();
}

void TTextEditorFile::LoadFromText(std::string_view bytes) {
    TLoadedText text(static_cast<size_t>(std::max(LoadTabSize, 0)), bytes.size());
    text.Add(bytes);
    AssignLoaded(text);
}

void TTextEditorFile::LoadFromStream(TKStream& stream) {
    // The bytes left in the stream are only a size hint, 0 when it reports none; reading goes on
    // in 64 KiB blocks until Read returns 0.
    const int64_t expected = stream.Size() - stream.Position();
    TLoadedText text(static_cast<size_t>(std::max(LoadTabSize, 0)),
                     expected > 0 ? static_cast<size_t>(expected) : 0);
    char block[64 * 1024];
    while (const size_t got = stream.Read(block, sizeof block))
        text.Add(std::string_view(block, got));
    AssignLoaded(text);
}

void TTextEditorFile::AssignLoaded(TLoadedText& text) {
    // The history is cleared before MarkUnmodified, so the save point falls on an empty history.
    if (Undo)
        Undo->Clear();
    MarkUnmodified();
    Lines.Cleared();
    UnixLineEnds = text.UnixLineEnds();
    EnsureFinalLineEnd = false;
    RemovedControlCharacters = text.DroppedControlBytes();
    // The view is taken before the buffer moves into LoadBuffer; the lines borrow from that text,
    // which stays as long as the file keeps the buffer.
    const std::string_view loaded = text.Text();
    LoadBuffer = text.TakeBuffer();
    std::vector<TTextEditorLine> lines;
    lines.reserve(text.LineCount());
    SplitLoadedLines(loaded, LoadRemovesTrailingBlanks,
                     [&](std::string_view line) { lines.emplace_back(TLineText::Borrowed(line)); });
    Lines.AssignLoaded(std::move(lines));
    // The caret and top line are clamped again to the new line count; the selection goes back to
    // unset, and other bookmarks are pulled into range.
    SetCaretLine(CaretLineValue);
    SetTopLine(TopLineValue);
    SelectionBookmark->SetPosition(-1, -1);
    SelectionBookmark->SetEndPosition(-1, -1);
    Bookmarks.ClampToLines(LineCount());
    if (Highlighter)
        Highlighter->RescanAll(*this);
    if (Editor)
        Editor->FileLoaded();
}

std::string TTextEditorFile::Text() const {
    const std::string_view lineEnd = UnixLineEnds ? "\n" : "\r\n";
    // Reserves one line end per line, which covers the optional final one: lines "a" and "b" with
    // CRLF give "a\r\nb", and "a\r\nb\r\n" when EnsureFinalLineEnd is set.
    size_t size = 0;
    for (int index = 0; index < LineCount(); ++index)
        size += LineText(index).size() + lineEnd.size();
    std::string text;
    text.reserve(size);
    for (int index = 0; index < LineCount(); ++index) {
        if (index > 0)
            text += lineEnd;
        text += LineText(index);
    }
    if (EnsureFinalLineEnd && !LineText(LineCount() - 1).empty())
        text += lineEnd;
    return text;
}

void TTextEditorFile::WriteTextTo(TKStream& stream) const {
    const std::string text = Text();
    // A short write is reported as a full disk.
    if (stream.Write(text.data(), text.size()) != text.size())
        throw EInOutError("Disk Full", DiskFullErrorCode);
}

void TTextEditorFile::MarkLinesSaved() {
    for (int index = 0; index < LineCount(); ++index) {
        TTextEditorLine& line = Lines.Get(index);
        line.Clear(lfModified);
        line.Set(lfInvalid);
    }
    if (Editor)
        Editor->InvalidateAll();
}

void TTextEditorFile::SaveToStream(TKStream& stream) {
    WriteTextTo(stream);
    MarkLinesSaved();
}

void TTextEditorFile::LoadFromFile(const std::string& fileName) {
    TBufFileStream file(fileName, DocumentBufferSize, FileMode::OpenRead);
    if (Password.empty()) {
        LoadFromStream(file);
        return;
    }
    TEncryptedStream decipher(file);
    decipher.InitRead(Password);
    LoadFromStream(decipher);
}

void TTextEditorFile::SaveToFile(const std::string& fileName) {
    // If writing throws, Commit is never reached, so the marks, the undo history and the modified
    // state stay as they were. The history is cleared before MarkUnmodified, so the save point
    // falls on what remains.
    TSafeFileWriter writer(fileName, DocumentBufferSize);
    if (Password.empty()) {
        WriteTextTo(writer.Stream());
    } else {
        TEncryptedStream encipher(writer.Stream());
        encipher.InitWrite(Password);
        WriteTextTo(encipher);
    }
    writer.Commit();
    MarkLinesSaved();
    if (Undo && Editor && !Editor->Options().UndoAfterSave)
        Undo->Clear();
    MarkUnmodified();
}

bool TTextEditorFile::IsEncrypted() const {
    try {
        // Opens FileName rather than a given path; a file shorter than the mark, or one whose
        // opening or reading raises EInOutError, gives false.
        TBufFileStream file(FileName, EncryptionCheckBufferSize, FileMode::OpenRead);
        char mark[EncryptedMark.size()];
        return file.Read(mark, sizeof mark) == sizeof mark &&
               std::string_view(mark, sizeof mark) == EncryptedMark;
    } catch (const EInOutError&) {
        return false;
    }
}

} // namespace corvid
