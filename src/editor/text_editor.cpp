/*
 * Runs the editor's lifecycle, its switching of shown file and view, its undo brackets, and the
 * repaint, scroll-bar and caret syncing that every change ends in. A change marks lines lfInvalid,
 * lowers InvalidFromLine or sets FullRepaintPending. RunRepaintPass turns those marks into view
 * requests, unless UpdateCount shows an open update, in which case EndUpdate runs the pass later.
 * ChangeNotification waits for the outermost EndUndoBlock and works out the modified flag from the
 * undo buffer's save point. SyncCaret and SyncScrollBars compare against what they last sent, so a
 * view hears only of differences.
 */
#include "editor/text_editor.h"

#include "editor/syntax_highlighter.h"
#include "editor/undo_buffer.h"
#include "foundation/value_scope.h"

#include <algorithm>

namespace corvid {

namespace {

// A view that lays out once needs two: the bars, then a check that its new size changed none.
constexpr int MaximumScrollBarPasses = 3;

} // namespace

// The own file keeps no undo history, and its Editor back-pointer is set so that the file reports
// to this editor; the load rules are pushed before anything can be loaded into it.
TTextEditor::TTextEditor()
    : OwnFile(std::make_unique<TTextEditorFile>(TUndoMode::WithoutUndo)), Shown(OwnFile.get()),
      OwnLanguageValue(std::make_unique<TTextEditorMultiFileInfo>()) {
    Shown->Editor = this;
    // Copied as it is here, whereas SetOptions clamps a negative margin to 0.
    GeometryValue.LeftColumnMargin = OptionsValue.LeftColumnMargin;
    UpdateFileLoadRules();
}

// A back-pointer is cleared only while it still names this editor; a file that another editor has
// since taken keeps that editor's pointer.
TTextEditor::~TTextEditor() {
    if (Shown->Editor == this)
        Shown->Editor = nullptr;
    if (OwnFile->Editor == this)
        OwnFile->Editor = nullptr;
}

void TTextEditor::SetFile(TTextEditorFile* file) {
    TTextEditorFile* next = file ? file : OwnFile.get();
    // Repaints are held, so the full invalidation and all the view notifications below end in a
    // single repaint pass when the lambda returns.
    Updating([&] {
        if (Shown->Editor == this)
            Shown->Editor = nullptr;
        // Mouse state is dropped so that a drag started in the old file does not carry on in the
        // new one.
        ButtonDown = false;
        Dragging = false;
        Shown = next;
        Shown->Editor = this;
        // Tab size and blank trimming are stored in each file, so the new file must receive the
        // current options.
        UpdateFileLoadRules();
        SyncScrollBars();
        // Every property of the new file may differ from the old one, so the view is told about
        // each of them.
        View->OnTopLeftMoved();
        View->OnCaretMoved();
        View->OnSelectionChanged();
        View->OnModifiedChanged();
        View->OnLineCountChanged();
        InvalidateAll();
    });
}

// The editor falls back to its own file without telling the view: a shown file is destroyed
// only while tearing down, and an observer asked now would ask about a buffer that is leaving.
void TTextEditor::FileDestroyed(TTextEditorFile& file) {
    // Destruction of a file this editor is not showing needs nothing from it.
    if (&file != Shown)
        return;
    ButtonDown = false;
    Dragging = false;
    Shown = OwnFile.get();
    Shown->Editor = this;
    UpdateFileLoadRules();
    InvalidateAll();
}

void TTextEditor::SetView(TTextEditorView* view) {
    // NullView stands in for no view, so no call site has to check View for null.
    View = view ? view : &NullView;
    // What the new view has not seen yet must reach it.
    LastScrollBars = {};
    LastScrollBars.Vertical.Maximum = -1;
    LastCaret = {};
    // Caret() gives a width of either CharWidth (at least 1) or 2, so -1 never matches, and
    // SyncCaret below always sends the caret to the new view.
    LastCaret.Width = -1;
    InvalidateAll();
    SyncScrollBars();
    SyncCaret();
}

void TTextEditor::SetOptions(const TTextEditorOptions& options) {
    Updating([&] {
        OptionsValue = options;
        GeometryValue.LeftColumnMargin = std::max(options.LeftColumnMargin, 0);
        // Tab size and trailing-blank removal may have changed, and they must reach the shown file
        // before its next load.
        UpdateFileLoadRules();
        InvalidateAll();
        SyncScrollBars();
    });
}

void TTextEditor::UpdateFileLoadRules() {
    Shown->LoadTabSize = OptionsValue.TabSize;
    Shown->LoadRemovesTrailingBlanks = OptionsValue.RemoveTrailingBlanks;
}

void TTextEditor::SetOverwrite(bool overwrite) {
    // Setting the current value sends no notification and no caret update.
    if (overwrite == OverwriteValue)
        return;
    OverwriteValue = overwrite;
    View->OnOverwriteChanged();
    SyncCaret();
}

void TTextEditor::SetSelectionMode(TTextEditorSelectionMode mode) {
    TemporaryBlockMode = false;
    SelectionModeValue = mode;
    InvalidateAll();
}

const TTextEditorMultiFileInfo& TTextEditor::ActiveLanguage() const {
    // A file without a language of its own is coloured with the editor's own language.
    return Shown->Language ? *Shown->Language : *OwnLanguageValue;
}

TColor TTextEditor::DefaultBackgroundColor() const {
    // The default colours are the ccNormal entry of the own language, so a shown file with its own
    // language does not use them.
    return OwnLanguageValue->Colors[ccNormal].Back;
}

void TTextEditor::SetDefaultBackgroundColor(TColor color) {
    OwnLanguageValue->Colors[ccNormal].Back = color;
    InvalidateAll();
}

TColor TTextEditor::DefaultForegroundColor() const {
    return OwnLanguageValue->Colors[ccNormal].Text;
}

void TTextEditor::SetDefaultForegroundColor(TColor color) {
    OwnLanguageValue->Colors[ccNormal].Text = color;
    InvalidateAll();
}

// --- Undo -----------------------------------------------------------------------------------

bool TTextEditor::UndoEnabled() const {
    return Shown->UndoBuffer() != nullptr;
}

void TTextEditor::Undo() {
    Replay(&TTextEditorUndoBuffer::Undo);
}

void TTextEditor::Redo() {
    Replay(&TTextEditorUndoBuffer::Redo);
}

void TTextEditor::Replay(void (TTextEditorUndoBuffer::*replay)()) {
    // A read-only editor ignores undo and redo completely, even when history is available.
    if (!UndoEnabled() || ReadOnly())
        return;
    Updating([&] {
        // The replay's change notifications come as one, at the end.
        InUndoGroup([&] {
            // The line count is captured before the replay and compared after it, so the view
            // hears about a changed line count once instead of once per record.
            const int lineCount = Shown->LineCount();
            {
                const TValueScope replaying(Replaying, true);
                (Shown->UndoBuffer()->*replay)();
            }
            if (Shown->LineCount() != lineCount)
                View->OnLineCountChanged();
        });
    });
}

void TTextEditor::BeginUndoBlock() {
    if (!UndoEnabled())
        return;
    // Only the outermost Begin opens a buffer group and resets ChangedInGroup; for example, Begin,
    // Begin, End, End opens one group and closes one.
    if (UndoGroupDepth++ == 0) {
        ChangedInGroup = false;
        Shown->UndoBuffer()->OpenGroup();
    }
}

void TTextEditor::AbandonUndoBlock() {
    // An unmatched end, with depth already 0, does nothing.
    if (!UndoEnabled() || UndoGroupDepth == 0)
        return;
    // The group is closed, but no change notification is sent, even when ChangedInGroup is set.
    if (--UndoGroupDepth == 0)
        Shown->UndoBuffer()->CloseGroup();
}

void TTextEditor::EndUndoBlock() {
    if (!UndoEnabled() || UndoGroupDepth == 0)
        return;
    if (--UndoGroupDepth > 0)
        return;
    Shown->UndoBuffer()->CloseGroup();
    // An undo step in which nothing changed sends no notification.
    if (ChangedInGroup) {
        ChangedInGroup = false;
        ChangeNotification();
    }
}

// --- Change notification ----------------------------------------------------------------

void TTextEditor::ChangeNotification() {
    // Inside a group a change is only noted, and EndUndoBlock sends one notification for all of
    // them.
    if (UndoGroupDepth > 0) {
        ChangedInGroup = true;
        return;
    }
    // Undo and redo may have brought back the text as saved.
    const TTextEditorUndoBuffer* undo = Shown->UndoBuffer();
    // Without an undo buffer, any change leaves the file modified; with one, the file counts as
    // modified unless the history is at its save point.
    SetModified(!undo || !undo->AtSavePoint());
    NotifyHelpers(hrTextChanged, 0);
    SyncScrollBars();
    View->OnChanged();
}

void TTextEditor::SetModified(bool modified) {
    if (Shown->ModifiedValue == modified)
        return;
    Shown->ModifiedValue = modified;
    View->OnModifiedChanged();
}

void TTextEditor::NotifyHelpers(TTextEditorHelperReason reason, int argument) {
    for (TTextEditorHelper* helper : Helpers)
        helper->Notify(reason, argument);
}

// --- Repainting ---------------------------------------------------------------------------

void TTextEditor::BeginUpdate() {
    ++UpdateCount;
}

void TTextEditor::AbandonUpdate() {
    // An abandoned outermost update sends nothing, but it sets FullRepaintPending so that the next
    // pass repaints everything the abandoned work may have touched.
    if (UpdateCount > 0 && --UpdateCount == 0)
        FullRepaintPending = true;
}

void TTextEditor::EndUpdate() {
    // An extra EndUpdate is ignored, and only the outermost one runs the pass; the caret sync
    // follows because Caret() stays hidden while UpdateCount is above 0.
    if (UpdateCount == 0 || --UpdateCount > 0)
        return;
    RunRepaintPass();
    SyncCaret();
}

void TTextEditor::InvalidateLines(int from, int to) {
    // The ends may come in either order.
    if (from > to)
        std::swap(from, to);
    const int first = std::max(from, TopLine());
    const int last =
        std::min({to, TopLine() + GeometryValue.PaintRows() - 1, Shown->LineCount() - 1});
    for (int line = first; line <= last; ++line)
        Shown->Lines.Get(line).Set(lfInvalid);
    RunRepaintPass();
}

void TTextEditor::InvalidateFrom(int line) {
    // The smallest start wins, a negative line counts as 0, and INT_MAX means nothing is pending.
    InvalidFromLine = std::min(InvalidFromLine, std::max(line, 0));
    RunRepaintPass();
}

void TTextEditor::InvalidateAll() {
    FullRepaintPending = true;
    RunRepaintPass();
}

void TTextEditor::RunRepaintPass() {
    if (UpdateCount > 0)
        return;
    SendRepaintRequests();
    NotifyHelpers(hrRepaintDone, 0);
}

// Collects what the marks ask for in the visible rows, clears the marks, and tells the linked
// editor first and then the own view.
void TTextEditor::SendRepaintRequests() {
    const int top = TopLine();
    const int rows = GeometryValue.PaintRows();
    const int end = std::min(top + rows, Shown->LineCount());
    const bool all = FullRepaintPending;
    // A start below the window becomes INT_MAX, and one above it becomes top; for example, with
    // top 10 and 20 rows, 5 gives 10 and 40 gives INT_MAX.
    const int from = InvalidFromLine < top + rows ? std::max(InvalidFromLine, top) : INT_MAX;
    std::vector<std::pair<int, int>> ranges;
    for (int line = top; line < end; ++line) {
        TTextEditorLine& text = Shown->Lines.Get(line);
        if (!text.Has(lfInvalid))
            continue;
        // The mark is cleared even when a full repaint or the from-range already covers the line,
        // so that it is not requested again on the next pass.
        text.Clear(lfInvalid);
        if (all || line >= from)
            continue;
        // Adjacent marked lines merge into one range; marks on 12, 13, 14 and 17 become (12, 14)
        // and (17, 17).
        if (!ranges.empty() && ranges.back().second == line - 1)
            ranges.back().second = line;
        else
            ranges.emplace_back(line, line);
    }
    FullRepaintPending = false;
    InvalidFromLine = INT_MAX;

    // A linked editor's view is served first, and only while it shows the same file; both views
    // receive the same requests.
    TTextEditorView* views[] = {
        LinkedEditor && LinkedEditor->Shown == Shown ? LinkedEditor->View : nullptr, View};
    for (TTextEditorView* view : views) {
        if (!view)
            continue;
        if (all) {
            view->RepaintAll();
            continue;
        }
        for (const auto& [first, last] : ranges)
            view->RepaintLines(first, last);
        if (from != INT_MAX)
            view->RepaintFrom(from);
    }
}

void TTextEditor::SyncCaret() {
    if (UpdateCount > 0)
        return;
    const TCaretShape caret = Caret();
    // The view hears only of a caret that differs from the last one sent.
    if (caret == LastCaret)
        return;
    LastCaret = caret;
    View->UpdateCaret(caret);
}

// A view may lay itself out again when a bar comes or goes and hand the engine its size from
// inside UpdateScrollBars; that call only marks the bars stale, and the outer call fits them
// again, so the view is never re-entered and a layout that keeps changing cannot go on for ever.
void TTextEditor::SyncScrollBars() {
    if (SyncingScrollBars) {
        ScrollBarsStale = true;
        return;
    }
    // The visibility before the sync is kept, because a bar that appears or disappears changes the
    // text area, and then everything is repainted.
    const bool verticalShown = GeometryValue.VerticalBarShown;
    const bool horizontalShown = GeometryValue.HorizontalBarShown;
    SyncingScrollBars = true;
    for (int pass = 0; pass < MaximumScrollBarPasses; ++pass) {
        ScrollBarsStale = false;
        // The loop ends when nothing new was sent or the view did not re-enter; at most
        // MaximumScrollBarPasses passes run.
        if (!SendScrollBars() || !ScrollBarsStale)
            break;
    }
    SyncingScrollBars = false;
    if (verticalShown != GeometryValue.VerticalBarShown ||
        horizontalShown != GeometryValue.HorizontalBarShown)
        InvalidateAll();
}

bool TTextEditor::SendScrollBars() {
    // The longest-line callback lets the geometry measure over however many rows it decides to
    // count, starting at the top line.
    const TScrollBars bars =
        GeometryValue.FitScrollBars({Shown->LineCount(), TopLine(), LeftColumn(),
                                     [this](int rows) { return LongestLine(TopLine(), rows); },
                                     OptionsValue.AutoVScrollBar, OptionsValue.AutoHScrollBar});
    if (bars == LastScrollBars)
        return false;
    LastScrollBars = bars;
    View->UpdateScrollBars(bars);
    return true;
}

int TTextEditor::LongestLine(int top, int rows) const {
    // Rows past the end of the document are ignored, so a range with no lines gives 0.
    const int end = std::min(top + rows, Shown->LineCount());
    int longest = 0;
    for (int line = top; line < end; ++line)
        longest = std::max(longest, LineLength(line));
    return longest;
}

// --- Told by the file ---------------------------------------------------------------------

void TTextEditor::LinesInserted(int line) {
    // The highlighter is told about the line above the insertion, and about 0 when the insertion
    // is at the top.
    if (Shown->Highlighter)
        Shown->Highlighter->LineInserted(std::max(line - 1, 0), *Shown);
    // Every line from the insertion down has moved, so all of them are repainted.
    InvalidateFrom(line);
    SyncScrollBars();
    View->OnLineCountChanged();
}

void TTextEditor::LinesCleared() {
    // The highlighter rescans everything, since no earlier scan state survives a clear.
    Updating([&] {
        if (Shown->Highlighter)
            Shown->Highlighter->RescanAll(*Shown);
        InvalidateAll();
        SyncScrollBars();
        View->OnLineCountChanged();
    });
}

void TTextEditor::FileLoaded() {
    Updating([&] {
        InvalidateAll();
        SyncScrollBars();
        View->OnLineCountChanged();
        View->OnSelectionChanged();
        View->OnModifiedChanged();
    });
}

} // namespace corvid
