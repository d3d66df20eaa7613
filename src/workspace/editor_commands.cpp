/*
 * Binds the editor's command ids on the router to small lambdas that act on the text editor
 * through references. The Edit menu commands share one wrapper: its Run performs the action and
 * answers true, and its Enabled asks the view whether the editor has focus. Select All and the
 * context menu commands are bound with only an action, so they carry no focus check of their own.
 * The parenthesis diagram is a toggle on the helper's Enabled flag that repaints the editor when
 * it flips.
 */
#include "workspace/editor_commands.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "workspace/command_router.h"
#include "workspace/workspace_host.h"

#include <functional>
#include <string>

namespace corvid {

namespace {

// The Edit menu acts on the editor only while it has the keyboard; Select All always does.
void BindEditMenu(TCommandRouter& router, TTextEditor& engine, TWorkspaceView& view) {
    // Captures the view by reference and is copied into every focus-gated binding below, so each
    // asks the view at the moment it is checked.
    const auto editorHasFocus = [&view] { return view.EditorHasFocus(); };
    // Turns a void action into a binding whose Run always answers true and whose Enabled is the
    // focus check.
    const auto edit = [&](std::string_view id, std::function<void()> command) {
        // The action is moved into the Run lambda, so it lives as long as the binding does, not as
        // long as this call.
        router.Bind(id, {.Run =
                             [command = std::move(command)] {
                                 command();
                                 return true;
                             },
                         .Enabled = editorHasFocus});
    };
    edit("Edit.Undo", [&engine] { engine.Undo(); });
    edit("Edit.Redo", [&engine] { engine.Redo(); });
    // Without a selection Tab is a character of the text, typed without a report.
    router.Bind("Edit.BlockIndent", {.Run =
                                         [&engine] {
                                             if (!engine.HasSelection()) {
                                                 engine.KeyDown(TEditorKey::Tab);
                                                 // The only Run in this function that can answer
                                                 // false: here the key went to the text as a plain
                                                 // Tab, not as a block indent.
                                                 return false;
                                             }
                                             engine.BlockIndent();
                                             return true;
                                         },
                                     .Enabled = editorHasFocus});
    edit("Edit.BlockUndent", [&engine] { engine.BlockUndent(); });
    // Start Block anchors a selection at the caret; End Block then extends from that anchor to
    // wherever the caret has moved since.
    edit("Edit.StartBlock",
         [&engine] { engine.StartSelection(engine.CaretLine(), engine.CaretColumn()); });
    edit("Edit.EndBlock",
         [&engine] { engine.ExtendSelection(engine.CaretLine(), engine.CaretColumn()); });
    edit("Edit.ClearBlock", [&engine] { engine.ClearSelection(); });
    edit("Edit.Copy", [&engine] { engine.CopyToClipboard(); });
    // The copy must come first, or the text would already be gone when it is put on the clipboard.
    edit("Edit.Cut", [&engine] {
        engine.CopyToClipboard();
        engine.DeleteSelection();
    });
    edit("Edit.Paste", [&engine] { engine.Paste(); });
    edit("Edit.Delete", [&engine] { engine.DeleteSelection(); });
    edit("Edit.Append", [&engine] { engine.AppendToClipboard(); });
    edit("Edit.PasteToColumn", [&engine] { engine.PasteIntoRows(); });
    // Selects from the very start to the end of the last line: with three lines and "abc" as the
    // last, the selection runs from (0,0) to (2,3).
    router.Bind("Edit.SelectAll", [&engine] {
        const TTextEditorFile& file = engine.File();
        const int last = file.LineCount() - 1;
        engine.StartSelection(0, 0);
        engine.ExtendSelection(last, static_cast<int>(file.LineText(last).size()));
    });
    // Stream Mode and Block Mode form one choice over the selection mode: the getter reads the
    // current mode, the setter applies the picked one, and both ids are gated by the focus check.
    router.BindChoices<TTextEditorSelectionMode>(
        {{"Edit.StreamMode", smStream}, {"Edit.BlockMode", smBlock}},
        [&engine] { return engine.SelectionMode(); },
        [&engine](TTextEditorSelectionMode mode) { engine.SetSelectionMode(mode); },
        editorHasFocus);
}

// The editor's context menu; its shortcuts work only while the editor has the keyboard.
void BindContextMenu(TCommandRouter& router, TTextEditor& engine) {
    // Scrolls one line by moving the top line only; the left column is passed back unchanged.
    router.Bind("Editor.ScrollDown",
                [&engine] { engine.SetTopLeft(engine.TopLine() + 1, engine.LeftColumn()); });
    router.Bind("Editor.ScrollUp",
                [&engine] { engine.SetTopLeft(engine.TopLine() - 1, engine.LeftColumn()); });
    // Duplicates the caret's line and then steps the caret down onto the copy, keeping its column:
    // a caret at (4,7) ends at (5,7).
    router.Bind("Editor.CopyLine", [&engine] {
        engine.DuplicateLine(engine.CaretLine());
        engine.MoveCaret(engine.CaretLine() + 1, engine.CaretColumn());
    });
    router.Bind("Editor.DeleteLine", [&engine] { engine.DeleteLine(); });
    router.Bind("Editor.DeleteWord", [&engine] { engine.DeleteWord(); });
    router.Bind("Editor.DeleteToEndOfLine",
                [&engine] { engine.DeleteToEndOfLine(engine.CaretLine(), engine.CaretColumn()); });
    // Word moves stay on the caret's line; only the column changes, to the start found from the
    // caret.
    router.Bind("Editor.GotoNextWord", [&engine] {
        engine.MoveCaret(engine.CaretLine(),
                         engine.NextWordStart(engine.CaretLine(), engine.CaretColumn()));
    });
    router.Bind("Editor.GotoPreviousWord", [&engine] {
        engine.MoveCaret(engine.CaretLine(),
                         engine.PreviousWordStart(engine.CaretLine(), engine.CaretColumn()));
    });
    router.Bind("Editor.GotoTop", [&engine] { engine.MoveCaret(0, 0); });
    // Goes to the first column of the last line, not to its end.
    router.Bind("Editor.GotoBottom",
                [&engine] { engine.MoveCaret(engine.File().LineCount() - 1, 0); });
}

} // namespace

// Only the Edit menu bindings get a focus check; the context menu ones and the toggle are bound
// without one.
void BindEditorCommands(TCommandRouter& router, TTextEditor& editor,
                        TTextEditorParenthesisDiagramHelper& diagram, TWorkspaceView& view) {
    BindEditMenu(router, editor, view);
    BindContextMenu(router, editor);
    // The redraw runs after the flag flips, so the diagram appears or disappears at once instead
    // of waiting for the next edit.
    router.BindToggle("Tools.ParenthesisDiagram", diagram.Enabled,
                      [&editor] { editor.InvalidateAll(); });
}

} // namespace corvid
