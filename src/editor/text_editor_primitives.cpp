#include "editor/text_editor.h"

#include "editor/syntax_highlighter.h"
#include "editor/undo_buffer.h"

#include <algorithm>

namespace corvid {

// The four primitives are the only code that changes a document's text. Each one keeps, in
// this order, the line's text and modified mark, the bookmarks, the undo history, the
// highlighter's comment state and the repaint marks, then runs the change notification.
//
// What a primitive records is exactly what it did to the text, the padding of a line up to a
// column beyond its end and the blanks the trailing-blank rule took included, so that undo
// gives back every line byte for byte.

namespace {

int Length(std::string_view text) {
    return static_cast<int>(text.size());
}

// The blanks the trailing-blank rule took from the end of a line that is now length long.
void AddTrimmed(std::vector<TTextEditorUndoRecord>& records, std::string trimmed, int line,
                size_t length) {
    if (!trimmed.empty())
        records.push_back(
            {TUndoRecordKind::DeleteText, line, static_cast<int>(length), std::move(trimmed)});
}

// The records of an insertion, given the blanks the rule then took from the end of the line,
// now length long. Blanks that an insertion at the end added and the rule took at once were
// never there: only what the rule left of the text is recorded.
std::vector<TTextEditorUndoRecord> InsertionRecords(TTextEditorUndoRecord insertion, bool atEnd,
                                                    std::string trimmed, size_t length) {
    const int line = insertion.Line;
    const size_t added = static_cast<size_t>(insertion.Padding) + insertion.Text.size();
    if (!atEnd || trimmed.size() > added) {
        std::vector<TTextEditorUndoRecord> records{std::move(insertion)};
        AddTrimmed(records, std::move(trimmed), line, length);
        return records;
    }
    if (trimmed.size() >= insertion.Text.size())
        return {};
    insertion.Text.resize(insertion.Text.size() - trimmed.size());
    return {std::move(insertion)};
}

// The records of a deletion from start, given the blanks the rule then took from the end of the
// line, now length long. Of a deletion that reached the end of the line those blanks lay right
// before the deleted text, and one record takes both.
std::vector<TTextEditorUndoRecord> DeletionRecords(TTextEditorUndoRecord deletion, size_t start,
                                                   bool toTheEnd, std::string trimmed,
                                                   size_t length) {
    const int line = deletion.Line;
    if (toTheEnd && !trimmed.empty()) {
        deletion.Column = static_cast<int>(start - trimmed.size());
        deletion.Text.insert(0, trimmed);
        return {std::move(deletion)};
    }
    std::vector<TTextEditorUndoRecord> records{std::move(deletion)};
    AddTrimmed(records, std::move(trimmed), line, length);
    return records;
}

} // namespace

bool TTextEditor::IsPlace(int line, int column) const {
    return IsLine(line) && column >= 0 && column <= ColumnLimit(line);
}

int TTextEditor::ColumnLimit(int line) const {
    return std::max(MaximumColumn, LineLength(line));
}

int TTextEditor::LineLength(int line) const {
    return static_cast<int>(LineText(line).size());
}

// The caret and the top line may have stood on a line that went; they move onto the last.
void TTextEditor::KeepViewInDocument() {
    Shown->SetCaretLine(CaretLine());
    Shown->SetTopLine(TopLine());
}

std::string TTextEditor::ApplyTrailingBlankRule(TTextEditorLine& line) const {
    if (!OptionsValue.RemoveTrailingBlanks || Replaying)
        return {};
    return line.Text.TrimTrailingBlanks();
}

void TTextEditor::Record(std::vector<TTextEditorUndoRecord> records) {
    TTextEditorUndoBuffer* undo = Shown->UndoBuffer();
    if (!undo || records.empty())
        return;
    if (records.size() == 1)
        return undo->Add(std::move(records.front()));
    InUndoGroup([&] {
        for (TTextEditorUndoRecord& record : records)
            undo->Add(std::move(record));
    });
}

void TTextEditor::LineCountChanged() {
    if (!Replaying)
        View->OnLineCountChanged();
}

void TTextEditor::InsertText(std::string_view text, int line, int column) {
    if (text.empty() || !IsPlace(line, column))
        return;
    // A copy, since the text may come from the document itself.
    std::string inserted(text);
    TTextEditorLine& target = Shown->Lines.Get(line);
    const size_t end = target.Text.Size();
    const int padding = std::max(column - static_cast<int>(end), 0);
    target.MarkEdited();
    target.Text.PadTo(static_cast<size_t>(column));
    target.Text.Insert(static_cast<size_t>(column), inserted);
    std::string trimmed = ApplyTrailingBlankRule(target);
    Shown->Bookmarks.TextInserted(line, column, Length(inserted));
    Record(InsertionRecords(
        {TUndoRecordKind::InsertText, line, column, std::move(inserted), padding},
        static_cast<size_t>(column) >= end, std::move(trimmed), target.Text.Size()));
    if (Shown->Highlighter)
        Shown->Highlighter->LineChanged(line, *Shown);
    InvalidateLines(line, line);
    ChangeNotification();
}

void TTextEditor::DeleteText(int line, int column, int count) {
    if (count < 1 || !IsPlace(line, column))
        return;
    TTextEditorLine& target = Shown->Lines.Get(line);
    target.MarkEdited();
    const std::string_view text = target.Text.View();
    const size_t start = std::min(static_cast<size_t>(column), text.size());
    std::string deleted(text.substr(start, static_cast<size_t>(count)));
    const bool toTheEnd = start + deleted.size() == text.size();
    target.Text.Erase(static_cast<size_t>(column), static_cast<size_t>(count));
    std::string trimmed = ApplyTrailingBlankRule(target);
    Shown->Bookmarks.TextDeleted(line, column, count);
    Record(DeletionRecords({TUndoRecordKind::DeleteText, line, column, std::move(deleted)}, start,
                           toTheEnd, std::move(trimmed), target.Text.Size()));
    if (Shown->Highlighter)
        Shown->Highlighter->LineChanged(line, *Shown);
    InvalidateLines(line, line);
    ChangeNotification();
}

void TTextEditor::SplitLine(int line, int column) {
    if (!IsPlace(line, column))
        return;
    TTextEditorLine& first = Shown->Lines.Get(line);
    const std::string_view text = first.Text.View();
    const size_t cut = std::min(static_cast<size_t>(column), text.size());
    std::string tail(text.substr(cut));
    first.Text.Truncate(cut);
    std::string trimmed = ApplyTrailingBlankRule(first);
    const size_t firstLength = first.Text.Size();
    Shown->Lines.InsertRaw(line + 1, TLineText(tail));
    Shown->Bookmarks.LineSplit(line, column);
    std::vector<TTextEditorUndoRecord> records{
        {TUndoRecordKind::InsertLine, line, static_cast<int>(cut), {}}};
    AddTrimmed(records, std::move(trimmed), line, firstLength);
    Record(std::move(records));
    if (Shown->Highlighter)
        Shown->Highlighter->LineInserted(line, *Shown);
    InvalidateFrom(line);
    Shown->Lines.Get(line).MarkEdited();
    Shown->Lines.Get(line + 1).MarkEdited();
    ChangeNotification();
    LineCountChanged();
}

void TTextEditor::JoinLines(int line, int column) {
    if (!IsPlace(line, column))
        return;
    // The last line has nothing to join: only the cut happens, and it is recorded as the
    // deletion it is, so that undoing it gives back the text and no extra line.
    if (line == Shown->LineCount() - 1) {
        if (column < LineLength(line))
            DeleteText(line, column, LineLength(line) - column);
        return;
    }
    TTextEditorLine& target = Shown->Lines.Get(line);
    const std::string_view text = target.Text.View();
    const size_t end = text.size();
    const size_t cut = std::min(static_cast<size_t>(column), end);
    const int padding = std::max(column - static_cast<int>(end), 0);
    std::vector<TTextEditorUndoRecord> records{
        {TUndoRecordKind::DeleteLine, line, column, std::string(text.substr(cut)), padding}};
    target.Text.Truncate(cut);
    target.Text.PadTo(static_cast<size_t>(column));
    target.Text.Append(Shown->Lines.Get(line + 1).Text.View());
    Shown->Lines.Delete(line + 1);
    KeepViewInDocument();
    TTextEditorLine& joined = Shown->Lines.Get(line);
    std::string trimmed = ApplyTrailingBlankRule(joined);
    AddTrimmed(records, std::move(trimmed), line, joined.Text.Size());
    Record(std::move(records));
    if (Shown->Highlighter)
        Shown->Highlighter->LineDeleted(line, *Shown);
    Shown->Bookmarks.LinesJoined(line, column);
    joined.MarkEdited();
    InvalidateFrom(line);
    ChangeNotification();
    LineCountChanged();
}

} // namespace corvid
