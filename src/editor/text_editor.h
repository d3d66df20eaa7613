#pragma once

#include "editor/bookmarks.h"
#include "editor/editor_geometry.h"
#include "editor/editor_helpers.h"
#include "editor/editor_options.h"
#include "editor/editor_search.h"
#include "editor/language_info.h"
#include "editor/paint_row.h"
#include "editor/text_editor_file.h"
#include "editor/text_editor_view.h"
#include "editor/undo_buffer.h"
#include "editor/words.h"
#include "foundation/object_list.h"

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// The editor engine: it shows one TTextEditorFile, changes it only through four primitives
// that keep bookmarks, undo history, highlighting and repaint marks consistent, composes every
// editing command from them, moves the caret and the selection, searches, and computes what
// each visible row shows. A TTextEditorView paints and supplies the clipboard; without one the
// engine runs headless. All calls belong to the UI thread.
class TTextEditor {
public:
    TTextEditor();
    ~TTextEditor();
    TTextEditor(const TTextEditor&) = delete;
    TTextEditor& operator=(const TTextEditor&) = delete;

    // --- The file shown, the view, the settings -------------------------------------------

    TTextEditorFile& File() const { return *Shown; }
    // Shows the file; none shows the editor's own file, which keeps no undo history.
    void SetFile(TTextEditorFile* file);
    // The view is not owned and must outlive the editor or be replaced first; none: headless.
    void SetView(TTextEditorView* view);
    // A second editor showing the same file, repainted with this one; not owned.
    TTextEditor* LinkedEditor = nullptr;

    const TTextEditorOptions& Options() const { return OptionsValue; }
    void SetOptions(const TTextEditorOptions& options);
    bool Overwrite() const { return OverwriteValue; }
    void SetOverwrite(bool overwrite);
    TTextEditorSelectionMode SelectionMode() const { return SelectionModeValue; }
    // Forgets a block mode that Alt switched on for one selection, and repaints.
    void SetSelectionMode(TTextEditorSelectionMode mode);

    TTextEditorMultiFileInfo& OwnLanguage() { return *OwnLanguageValue; }
    // The shown file's language, or the editor's own.
    const TTextEditorMultiFileInfo& ActiveLanguage() const;
    TColor DefaultBackgroundColor() const;
    void SetDefaultBackgroundColor(TColor color);
    TColor DefaultForegroundColor() const;
    void SetDefaultForegroundColor(TColor color);

    TObjectList<TTextEditorHelper> Helpers; // owned, called in list order

    // --- Primitives: every change of text goes through these ------------------------------
    // Each does nothing for a line outside the document or a negative column.

    void InsertText(std::string_view text, int line, int column);
    void DeleteText(int line, int column, int count);
    void SplitLine(int line, int column);
    // On the last line only the cut happens, recorded as a deletion of the cut text.
    void JoinLines(int line, int column);

    // --- Undo --------------------------------------------------------------------------------

    bool UndoEnabled() const;
    void Undo();
    void Redo();
    // Nesting brackets around one undo step; the change notification waits for the last end.
    void BeginUndoBlock();
    void EndUndoBlock();
    // Runs work as one undo step. The change notification goes out after it, from here and
    // not from a destructor: when work throws, the step closes without a word.
    template <typename TWork>
    void InUndoGroup(TWork&& work) {
        BeginUndoBlock();
        try {
            work();
        } catch (...) {
            AbandonUndoBlock();
            throw;
        }
        EndUndoBlock();
    }

    // --- Repainting ---------------------------------------------------------------------

    // Nesting: the repaint requests of the lines marked meanwhile go out at the last end.
    void BeginUpdate();
    void EndUpdate();
    // Runs work with repainting held; what it marked is repainted, and the view told, after
    // it. When work throws, the update ends quietly and the next repaint covers everything.
    template <typename TWork>
    void Updating(TWork&& work) {
        BeginUpdate();
        try {
            work();
        } catch (...) {
            AbandonUpdate();
            throw;
        }
        EndUpdate();
    }
    void InvalidateLines(int from, int to);
    void InvalidateFrom(int line);
    void InvalidateAll();

    // --- Keys and editing commands ------------------------------------------------------

    // A typed character: 32 to 126 and 160 to 255 are inserted; 8, 9 and 13 act as
    // Backspace, Tab and Enter.
    void KeyPress(char character);
    void KeyDown(TEditorKey key, TShiftState shift = {});
    // Printable runs are inserted, other characters act as typed; one undo step.
    void TypeText(std::string_view text);
    // Inserts a smart or fixed tab's worth of spaces and returns the count.
    int InsertTab(int line, int column);
    void DuplicateLine(int line);
    void DeleteLine();
    void DeleteToEndOfLine(int line, int column);
    void DeleteWord();
    void BlockIndent();
    void BlockUndent();
    void DeleteSelection();
    void Paste();
    void PasteIntoRows();
    // Inserts after the old text, then deletes it, so marks around the old text stay put.
    void ReplaceText(int line, int column, std::string_view newText, int oldLength);
    void GotoLineCentered(int line);
    int SmartTabWidth(int line, int column) const;
    int AutoIndentColumn(int line) const;

    // --- Caret and window position ----------------------------------------------------------

    int CaretLine() const { return Shown->CaretLine(); }
    int CaretColumn() const { return Shown->CaretColumn(); }
    int TopLine() const { return Shown->TopLine(); }
    int LeftColumn() const { return Shown->LeftColumn(); }
    // With Shift (and KeyboardSelectsText) the selection follows the caret; without it the
    // selection goes unless PersistentBlocks.
    void MoveCaret(int line, int column, TShiftState shift = {});
    // Moves the caret as typing does, whatever modifiers are held.
    void PlaceCaret(int line, int column);
    void ScrollToCaret();
    void SetTopLeft(int line, int column);

    // --- Selection and clipboard -------------------------------------------------------------

    TTextEditorSelectionBookmark& Selection() const { return Shown->Selection(); }
    bool HasSelection() const;
    // Places are moved into the document. With Alt held the selection is a block, for this
    // selection only.
    void StartSelection(int line, int column, TShiftState shift = {});
    void ExtendSelection(int line, int column);
    void ClearSelection();
    // Lines joined by CR LF; the clipboard receives "\n" line ends.
    std::string SelectedText() const;
    void CopyToClipboard();
    void AppendToClipboard();

    // --- Mouse, in client pixels ----------------------------------------------------------

    void MouseDown(int x, int y, TShiftState shift = {});
    void MouseMove(int x, int y, TShiftState shift = {});
    void MouseUp();
    // One line per 120 units; positive scrolls towards the start.
    void MouseWheel(int delta);

    // --- Words and search ---------------------------------------------------------------

    int NextWordStart(int line, int column) const;
    int PreviousWordStart(int line, int column) const;
    std::optional<TWordBounds> WordBounds(int line, int column) const;
    std::string WordAt(int line, int column) const;
    std::optional<TFindResult> Find(std::string_view pattern, int line, int column,
                                    unsigned options) const;

    // --- Geometry and painting ----------------------------------------------------------

    void SetFontMetrics(int lineHeight, int charWidth);
    // The whole control, scroll bars included.
    void SetClientSize(int width, int height);
    void SetFocused(bool focused);
    bool Focused() const { return FocusedValue; }
    const TEditorGeometry& Geometry() const { return GeometryValue; }
    int VisibleRows() const { return GeometryValue.VisibleRows(); }
    int VisibleColumns() const { return GeometryValue.VisibleColumns(); }
    int RowY(int line) const { return GeometryValue.RowY(line, TopLine()); }
    int ColumnX(int column) const { return GeometryValue.ColumnX(column, LeftColumn()); }
    TScrollBars ScrollBars() const { return LastScrollBars; }
    void VerticalScrolled(int position);
    void HorizontalScrolled(int position);
    // Nesting; the caret shows only while nothing hides it.
    void ShowCaret();
    void HideCaret();
    TCaretShape Caret() const;

    // The colours of a line's visible cells from every contributor, in order: language,
    // highlighter, caret line, bookmarks, helpers.
    void ColorLine(int line, TColourRow& row) const;
    // Everything to paint for visible row index row (0 at the top); result is reused.
    void PaintRow(int row, TTextEditorRow& result) const;
    // What the helpers draw over the text of the visible rows. A line of it may cross other
    // rows than its own, so a view draws all of it over any part of the window it repaints.
    void PaintOverlay(TOverlay& result) const;

private:
    enum class TCaretMove { Navigation, Typing, VerticalKey };

    std::unique_ptr<TTextEditorFile> OwnFile;
    TTextEditorFile* Shown = nullptr;
    TTextEditorView NullView;
    TTextEditorView* View = &NullView;
    TTextEditorOptions OptionsValue;
    std::unique_ptr<TTextEditorMultiFileInfo> OwnLanguageValue;
    TEditorGeometry GeometryValue;

    bool OverwriteValue = false;
    TTextEditorSelectionMode SelectionModeValue = smStream;
    bool TemporaryBlockMode = false;

    int UpdateCount = 0;
    bool FullRepaintPending = false;
    int InvalidFromLine = INT_MAX;
    int UndoGroupDepth = 0;
    bool ChangedInGroup = false;
    bool Replaying = false; // an undo or redo is replaying records

    int CaretHideCount = 0;
    bool FocusedValue = false;
    TCaretShape LastCaret;
    TScrollBars LastScrollBars;
    bool SyncingScrollBars = false;
    bool ScrollBarsStale = false; // the view changed the geometry while told of the bars

    mutable std::vector<TTextEditorBookmark*> LineBookmarks; // reused while painting

    bool ButtonDown = false;
    bool Dragging = false;
    TTextPosition PressPosition;
    int WheelRemainder = 0;

    // The largest column a primitive pads a line to: a place far beyond any text must not make
    // the editor allocate gigabytes of blanks.
    static constexpr int MaximumColumn = 1 << 20;

    // The ends of an update and an undo step left by an exception: no view hears of them.
    void AbandonUpdate();
    void AbandonUndoBlock();
    friend class TTextEditorFile;
    friend class TTextEditorLineList;

    bool IsLine(int line) const { return line >= 0 && line < Shown->LineCount(); }
    bool IsPlace(int line, int column) const;
    // The place moved into the document: lines into its range, columns to 0 and up to the
    // column limit of the line.
    TTextPosition ClampedPlace(int line, int column) const;
    // The last column of the line a place may have: the end of a long line, and for a shorter
    // one the column up to which typing may pad it.
    int ColumnLimit(int line) const;
    int LineLength(int line) const;
    std::string_view LineText(int line) const { return Shown->LineText(line); }
    bool ReadOnly() const { return !OptionsValue.Modifiable; }
    // Returns the blanks the rule took; a replay restores lines as recorded, without the rule.
    std::string ApplyTrailingBlankRule(TTextEditorLine& line) const;
    // What one primitive did; several records make one undo step.
    void Record(std::vector<TTextEditorUndoRecord> records);
    // Undo or redo, telling the view once when the replay is over.
    void Replay(void (TTextEditorUndoBuffer::*replay)());
    void KeepViewInDocument();
    void ChangeNotification();
    // During a replay the view hears of the line count once, at its end.
    void LineCountChanged();
    void SetModified(bool modified);
    void NotifyHelpers(TTextEditorHelperReason reason, int argument);
    void UpdateFileLoadRules();

    void RunRepaintPass();
    void SendRepaintRequests();
    void SyncCaret();
    void SyncScrollBars();
    // False when the bars are as the view last saw them.
    bool SendScrollBars();
    // The length of the longest line in so many rows from the top line given.
    int LongestLine(int top, int rows) const;

    void MoveCaretTo(int line, int column, TShiftState shift, TCaretMove move);
    void ScrollToCaretWith(TCaretMove move);
    void RepaintCaretLines(int oldLine, int newLine);
    TTextPosition PlaceAt(int x, int y) const;

    void TypeCharacter(char character);
    void TypeKeyCharacter(char character);
    void TypePrintable(std::string_view text);
    void Backspace();
    void Enter();
    void Tab();
    void DeleteKey(TShiftState shift);
    void InsertKey(TShiftState shift);
    // A key deletes the selection first: OverwriteBlocks without PersistentBlocks.
    bool SelectionIsOverwritten() const;
    void NavigationKey(TEditorKey key, TShiftState shift);

    void DeleteBlockSelection();
    void DeleteStreamSelection();
    void DeleteLineRange(const TDeletedRange& range);
    void SetSelectionRange(TTextPosition anchor, TTextPosition end);
    // The lines a block command works on: the selection's, less a last line that the stream
    // selection only touches at column 0.
    int LastBlockCommandLine() const;
    bool SelectionIsBlock() const { return SelectionModeValue == smBlock; }

    void PaintText(int line, TTextEditorRow& result) const;
    void PaintMarks(int line, TTextEditorRow& result) const;

    // Told by the file.
    void LinesInserted(int line);
    void LinesCleared();
    void FileLoaded();
    void FileDestroyed(TTextEditorFile& file);
};

} // namespace corvid
