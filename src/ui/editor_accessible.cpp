/*
 * Lets a screen reader and other accessibility clients read and edit the painted editor as one
 * editable, multi-line text. A factory, registered once with QAccessible, builds a
 * TEditorAccessible for each TEditorWidget. Every call reaches the widget's TTextEditor through
 * Engine() and keeps no state, so each answer reflects the document as it is at that moment. Flat
 * offsets count one character per line byte plus one for each break between lines. Offset and
 * Place convert between these offsets and line/column places, clamping input that is out of range.
 */
#include "ui/editor_accessible.h"

#include "editor/bookmarks.h"
#include "editor/text_editor.h"
#include "ui/editor_widget.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace corvid {

namespace {

class TEditorAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TEditorAccessible(TEditorWidget* editor)
        : QAccessibleWidget(editor, QAccessible::EditableText) {}

    // Returning the text interface here lets clients use the offset-based calls below; every other
    // interface comes from the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        // The accessible value is the whole document, from offset 0 to characterCount().
        if (kind == QAccessible::Value)
            return text(0, characterCount());
        QString value = QAccessibleWidget::text(kind);
        // A widget that has no accessible name is announced as "Editor".
        if (kind == QAccessible::Name && value.isEmpty())
            value = "Editor";
        return value;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // --- QAccessibleTextInterface ---------------------------------------------------------

    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // Only one selection exists, so any index but 0, or having no selection, leaves both ends
        // at 0.
        if (index != 0 || !Engine().HasSelection())
            return;
        const TTextEditorSelectionBookmark& selection = Engine().Selection();
        // The selection can run backwards, with its start after its end, so min and max put the
        // two offsets in order.
        const int from = Offset(selection.Line(), selection.Column());
        const int to = Offset(selection.EndLine(), selection.EndColumn());
        *start = std::min(from, to);
        *end = std::max(from, to);
    }
    int selectionCount() const override { return Engine().HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { Engine().ClearSelection(); }
    // The index is ignored. The start becomes the anchor and the end is where the selection
    // extends to, so start > end gives a backward selection.
    void setSelection(int, int start, int end) override {
        const auto [startLine, startColumn] = Place(start);
        const auto [endLine, endColumn] = Place(end);
        Engine().StartSelection(startLine, startColumn);
        Engine().ExtendSelection(endLine, endColumn);
    }

    int cursorPosition() const override {
        return Offset(Engine().CaretLine(), Engine().CaretColumn());
    }
    void setCursorPosition(int position) override {
        const auto [line, column] = Place(position);
        Engine().MoveCaret(line, column);
    }

    // This rebuilds the whole text on every call. Each byte widens to one Latin-1 character, so
    // the offsets agree with characterCount and Offset. Because end is clamped to at least start,
    // a reversed range returns an empty string.
    QString text(int start, int end) const override {
        QString all;
        const TTextEditorFile& file = Engine().File();
        for (int line = 0; line < file.LineCount(); ++line) {
            if (line > 0)
                all += '\n';
            const std::string_view text = file.LineText(line);
            all += QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
        }
        start = std::clamp(start, 0, static_cast<int>(all.size()));
        end = std::clamp(end, start, static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override {
        const TTextEditorFile& file = Engine().File();
        // Line breaks count too: lines "ab", "" and "c" give 2 breaks plus 3 bytes, so 5. An empty
        // file gives 0, not -1.
        int count = std::max(0, file.LineCount() - 1);
        for (int line = 0; line < file.LineCount(); ++line)
            count += static_cast<int>(file.LineText(line).size());
        return count;
    }

    QRect characterRect(int offset) const override {
        const auto [line, column] = Place(offset);
        const TEditorGeometry& geometry = Engine().Geometry();
        // The rectangle is one fixed-width cell at the offset's column on its row, then mapped to
        // screen coordinates.
        const QRect local(Engine().ColumnX(column), Engine().RowY(line), geometry.CharWidth,
                          geometry.LineHeight);
        return QRect(widget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = widget()->mapFromGlobal(point);
        const TEditorGeometry& geometry = Engine().Geometry();
        // With LineHeight 16 and local y 40, this is TopLine + 2. The max(1, …) keeps zero metrics
        // from dividing by zero.
        const int line = Engine().TopLine() + local.y() / std::max(1, geometry.LineHeight);
        const int column = Engine().LeftColumn() - geometry.LeftColumnMargin +
                           local.x() / std::max(1, geometry.CharWidth);
        // A point in the left margin gives a negative column, which is clamped to 0; Offset clamps
        // the line as well.
        return Offset(line, std::max(0, column));
    }
    // Only the start is used: the caret moves there and the view scrolls to it.
    void scrollToSubstring(int start, int) override {
        setCursorPosition(start);
        Engine().ScrollToCaret();
    }
    // No text attributes are reported, so the range is empty at the offset itself.
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

private:
    TTextEditor& Engine() const { return static_cast<TEditorWidget*>(widget())->Engine(); }

    // The offset of a document place; a column past the end of its line counts as the end.
    int Offset(int line, int column) const {
        // With an empty file the line becomes 0 and the length 0, so the result is 0. With lines
        // "ab" and "cde", the place (1, 5) gives 3 + min(5, 3) = 6.
        const TTextEditorFile& file = Engine().File();
        line = std::clamp(line, 0, std::max(0, file.LineCount() - 1));
        int offset = 0;
        for (int before = 0; before < line; ++before)
            offset += static_cast<int>(file.LineText(before).size()) + 1;
        const int length =
            line < file.LineCount() ? static_cast<int>(file.LineText(line).size()) : 0;
        return offset + std::clamp(column, 0, length);
    }
    // Works out which line an offset falls on by taking away each line's length plus its break.
    // With "ab" and "cde": offset 2 gives (0, 2), 3 gives (1, 0), and 4 gives (1, 1). An offset
    // past the end lands at the end of the last line, and an empty file gives (0, 0).
    std::pair<int, int> Place(int offset) const {
        const TTextEditorFile& file = Engine().File();
        offset = std::max(0, offset);
        for (int line = 0; line < file.LineCount(); ++line) {
            const int length = static_cast<int>(file.LineText(line).size());
            if (offset <= length || line == file.LineCount() - 1)
                return {line, std::min(offset, length)};
            offset -= length + 1;
        }
        return {0, 0};
    }
};

QAccessibleInterface* EditorAccessibility(const QString&, QObject* object) {
    // Any object that is not a TEditorWidget gets nullptr, leaving it to the other factories and
    // the defaults.
    if (auto* editor = qobject_cast<TEditorWidget*>(object))
        return new TEditorAccessible(editor);
    return nullptr;
}

} // namespace

void InstallEditorAccessibility() {
    // The function-local static installs the factory only once, even though every TEditorWidget
    // constructor calls this.
    static const bool installed = [] {
        QAccessible::installFactory(&EditorAccessibility);
        return true;
    }();
    (void)installed;
}

} // namespace corvid
