#pragma once

#include "editor/text_position.h"

#include <deque>
#include <optional>
#include <string>

namespace corvid {

class TTextEditorFile;

// What one primitive edit recorded: enough to take it back and to make it again.
enum class TUndoRecordKind {
    InsertLine, // line Line was split at Column
    DeleteLine, // line Line was cut at Column (Text went) and joined with the next one
    InsertText, // Text was inserted at (Line, Column)
    DeleteText, // Text was deleted from (Line, Column)
    Block,      // group marker: everything between two markers is one undo step
};

struct TTextEditorUndoRecord {
    TUndoRecordKind Kind = TUndoRecordKind::Block;
    int Line = 0;
    int Column = 0;
    std::string Text;
    // The spaces an insertion or a join beyond the end of the line first padded it with, up to
    // Column; undo takes them out again.
    int Padding = 0;

    friend bool operator==(const TTextEditorUndoRecord&, const TTextEditorUndoRecord&) = default;
};

// The edit history of one file. Records 0 .. Position - 1 are done and can be undone, the rest
// redone; a new record drops the redo tail. Undo and redo replay through the primitives of the
// editor showing the file, with recording off, so bookmarks and the highlighter follow.
class TTextEditorUndoBuffer {
public:
    explicit TTextEditorUndoBuffer(TTextEditorFile& owner) : Owner(owner) {}
    TTextEditorUndoBuffer(const TTextEditorUndoBuffer&) = delete;
    TTextEditorUndoBuffer& operator=(const TTextEditorUndoBuffer&) = delete;

    TTextEditorFile& Owner;
    // The oldest record goes for every new one beyond this count; below 1 nothing is recorded.
    int Limit = 1000000;
    bool Recording = true;

    int Position() const { return PositionValue; }
    int Count() const { return static_cast<int>(Records.size()); }
    const TTextEditorUndoRecord& Record(int index) const {
        return Records[static_cast<size_t>(index)];
    }

    // A record of an edit; group markers come from AddBlock and the group brackets.
    void Add(TTextEditorUndoRecord record);
    void AddBlock();

    // Brackets a group. The opening marker is written only when the group records something,
    // so a command that changes nothing leaves the history, its redo tail included, untouched.
    void OpenGroup();
    // True when the group recorded anything.
    bool CloseGroup();

    // One record, or everything back to the last group marker pair.
    void Undo();
    void Redo();
    // Forgets every record, and with them which state was saved.
    void Clear();

    // The save point is the position at which the text is what its file holds. Undo and redo
    // come back to that text exactly when they come back to that position; a new record after
    // an undo drops a save point in the redo tail, and dropping the oldest record drops a save
    // point before it, for that text can then never come back.
    void MarkSavePoint() { SavePoint = PositionValue; }
    void ForgetSavePoint() { SavePoint = NoSavePoint; }
    bool AtSavePoint() const { return PositionValue == SavePoint; }

private:
    static constexpr int NoSavePoint = -1;

    std::deque<TTextEditorUndoRecord> Records;
    int PositionValue = 0;
    int SavePoint = 0; // a new file is as saved: empty
    bool GroupPending = false;

    bool CanRecord() const { return Limit >= 1 && Recording; }
    void Append(TTextEditorUndoRecord record);
    // Each replays a record and returns where it leaves the caret.
    TTextPosition Reverse(const TTextEditorUndoRecord& record);
    TTextPosition Apply(const TTextEditorUndoRecord& record);
    void PlaceCaret(const std::optional<TTextPosition>& caret);
};

} // namespace corvid
