/*
 * Keeps the undo history as a list of records with a position: records before the position can be
 * undone and those from it on can be redone. Block records around several edits make one step that
 * Undo and Redo replay together. A group's opening Block is written only with its first record, so
 * an empty group leaves nothing. A replay drives the editor's primitives with Recording off and
 * places the caret once afterwards. A save point is forgotten once the history can no longer lead
 * back to it.
 */
#include "editor/undo_buffer.h"

#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/value_scope.h"

namespace corvid {

namespace {

int Length(const std::string& text) {
    return static_cast<int>(text.size());
}

} // namespace

void TTextEditorUndoBuffer::AddBlock() {
    if (CanRecord())
        Append({TUndoRecordKind::Block, 0, 0, {}});
}

void TTextEditorUndoBuffer::Add(TTextEditorUndoRecord record) {
    // Recording is off during a replay, so the edits Undo and Redo make leave the save point in
    // place.
    if (!CanRecord()) {
        // An edit kept nowhere: no undo leads back to the text before it.
        if (Recording)
            ForgetSavePoint();
        return;
    }
    if (GroupPending) {
        GroupPending = false;
        Append({TUndoRecordKind::Block, 0, 0, {}});
    }
    Append(std::move(record));
}

void TTextEditorUndoBuffer::Append(TTextEditorUndoRecord record) {
    // A save point past the position lies in the redo tail that is dropped below.
    if (SavePoint > PositionValue)
        ForgetSavePoint();
    Records.resize(static_cast<size_t>(PositionValue));
    Records.push_back(std::move(record));
    ++PositionValue;
    // Over the limit the oldest record goes, and the position and save point move down so they
    // still mark the same records.
    if (Count() > Limit) {
        Records.pop_front();
        --PositionValue;
        if (SavePoint != NoSavePoint)
            --SavePoint;
    }
}

void TTextEditorUndoBuffer::OpenGroup() {
    GroupPending = CanRecord();
}

// Returns false when the group recorded nothing; otherwise it writes the closing Block.
bool TTextEditorUndoBuffer::CloseGroup() {
    if (GroupPending) {
        GroupPending = false;
        return false;
    }
    AddBlock();
    return true;
}

void TTextEditorUndoBuffer::Clear() {
    Records.clear();
    PositionValue = 0;
    GroupPending = false;
    ForgetSavePoint();
}

void TTextEditorUndoBuffer::Undo() {
    if (!Owner.Editor)
        return;
    std::optional<TTextPosition> caret;
    {
        const TValueScope replaying(Recording, false); // a replay is not recorded again
        bool inGroup = false;
        // Each Block flips inGroup. From [Block, InsertText, InsertLine, Block] at position 4,
        // this undoes InsertLine and then InsertText and stops at 0; reaching 0 always ends the
        // step.
        do {
            if (PositionValue > 0) {
                --PositionValue;
                const TTextEditorUndoRecord& record = Records[static_cast<size_t>(PositionValue)];
                if (record.Kind == TUndoRecordKind::Block)
                    inGroup = !inGroup;
                else
                    caret = Reverse(record);
            }
            if (PositionValue == 0)
                inGroup = false;
        } while (inGroup);
    }
    PlaceCaret(caret);
}

void TTextEditorUndoBuffer::Redo() {
    if (!Owner.Editor)
        return;
    std::optional<TTextPosition> caret;
    {
        const TValueScope replaying(Recording, false); // a replay is not recorded again
        bool inGroup = false;
        // Moves forward the same way, stopping after a lone record or after a group's closing
        // Block.
        while (PositionValue < Count()) {
            const TTextEditorUndoRecord& record = Records[static_cast<size_t>(PositionValue)];
            if (record.Kind == TUndoRecordKind::Block)
                inGroup = !inGroup;
            else
                caret = Apply(record);
            ++PositionValue;
            if (!inGroup)
                break;
        }
    }
    PlaceCaret(caret);
}

// The caret goes once, where the last record replayed leaves it: every move tells the view,
// and a step may replay a record for each of a hundred thousand lines.
void TTextEditorUndoBuffer::PlaceCaret(const std::optional<TTextPosition>& caret) {
    if (caret)
        Owner.Editor->PlaceCaret(caret->Line, caret->Column);
}

TTextPosition TTextEditorUndoBuffer::Reverse(const TTextEditorUndoRecord& record) {
    TTextEditor& editor = *Owner.Editor;
    const int line = record.Line;
    const int column = record.Column;
    switch (record.Kind) {
    case TUndoRecordKind::InsertLine:
        editor.JoinLines(line, column);
        break;
    case TUndoRecordKind::DeleteLine:
        // The cut text goes back first, then the padding goes: "ab" joined at column 4 got two
        // blanks, so "ab  " loses 2 at column 2.
        editor.SplitLine(line, column);
        editor.InsertText(record.Text, line, column);
        editor.DeleteText(line, column - record.Padding, record.Padding);
        return {line, column + Length(record.Text)};
    case TUndoRecordKind::InsertText:
        // "x" inserted at column 5 of "abc" made "abc  x", so "x" is taken from column 5 and then
        // 2 blanks from column 3.
        editor.DeleteText(line, column, Length(record.Text));
        editor.DeleteText(line, column - record.Padding, record.Padding);
        break;
    case TUndoRecordKind::DeleteText:
        editor.InsertText(record.Text, line, column);
        return {line, column + Length(record.Text)};
    case TUndoRecordKind::Block:
        break;
    }
    return {line, column};
}

TTextPosition TTextEditorUndoBuffer::Apply(const TTextEditorUndoRecord& record) {
    TTextEditor& editor = *Owner.Editor;
    const int line = record.Line;
    const int column = record.Column;
    switch (record.Kind) {
    case TUndoRecordKind::InsertLine:
        editor.SplitLine(line, column);
        return {line + 1, 0};
    case TUndoRecordKind::DeleteLine:
        editor.JoinLines(line, column);
        break;
    case TUndoRecordKind::InsertText:
        // InsertText pads up to the column again, so redo needs no separate padding step.
        editor.InsertText(record.Text, line, column);
        return {line, column + Length(record.Text)};
    case TUndoRecordKind::DeleteText:
        editor.DeleteText(line, column, Length(record.Text));
        break;
    case TUndoRecordKind::Block:
        break;
    }
    return {line, column};
}

} // namespace corvid
