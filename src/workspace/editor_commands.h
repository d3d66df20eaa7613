#pragma once

namespace corvid {

class TCommandRouter;
class TTextEditor;
class TTextEditorParenthesisDiagramHelper;
class TWorkspaceView;

// The commands that work on the editor alone: the Edit menu, the editing and moving commands
// of the editor's context menu, and the parenthesis diagram. The editor, its helper and the
// view must outlive the router.
void BindEditorCommands(TCommandRouter& router, TTextEditor& editor,
                        TTextEditorParenthesisDiagramHelper& diagram, TWorkspaceView& view);

} // namespace corvid
