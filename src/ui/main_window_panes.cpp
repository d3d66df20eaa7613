// The panes of the assembler and the build, the quick help at the caret and the hint at the
// mouse.

#include "ui/main_window.h"

#include "editor/text_editor.h"
#include "ui/command_menus.h"
#include "ui/debug_panes.h"
#include "ui/dock_panes.h"
#include "ui/editor_widget.h"
#include "ui/find_in_files_dialog.h"
#include "ui/grep_pane.h"
#include "ui/output_panes.h"
#include "ui/progress_dialog.h"
#include "ui/project_panes.h"
#include "ui/qt_conversions.h"
#include "ui/shell_pane.h"
#include "ui/status_panel.h"
#include "ui/symbol_panes.h"
#include "workspace/workspace.h"

#include <QProgressDialog>
#include <QTimer>

namespace corvid {

void TMainWindow::BuildPaneContents() {
    MessagePane = new TMessagePane(Model->Messages(), Model->Commands(), this);
    ListingPane = new TListingPane(Model->Messages(), this);
    QuickHelpPane = new TQuickHelpPane(Model->QuickHelp(), this);
    CommPane = new TCommPane(Model->Board(), this);
    DebugPane = new TDebugPane(Model->Board(), this);
    ProjectFilesPanel = new TProjectFilesPanel(Model->CurrentProject(), Model->Commands(), this);
    // The project files pane is the panel's own list rather than a separate widget, so it must be
    // taken after the panel exists and belongs to the panel.
    ProjectFilesPane = &ProjectFilesPanel->List();
    DesktopPane = new TDesktopPane(Model->CurrentProject(), Model->Commands(), this);
    FileManagerPane = new TFileManagerPane(this);
    GrepPane = new TGrepPane(Model->FindInFiles(), Model->Commands(), this);
    // Whenever the find-in-files form reports that its pane has changed, the Grep pane redraws.
    // The subscription is kept alongside the window's others.
    Subscriptions.push_back(
        Model->FindInFiles().PaneChanged.Subscribe([this] { GrepPane->Refresh(); }));
    BrowserPane = new TBrowserPane(Model->Browser(), Model->Commands(), this);
    SymbolPane = new TSymbolPane(Model->Symbols(), Model->Buffers(), Model->Languages(), *this,
                                 Model->Commands(), this);
    // The shell receives WindowThread to pass work back to the window's thread; a file it names is
    // opened through the router's Guarded wrapper.
    ShellPane = new TVirtualShell(
        WindowThread,
        [this](const std::string& file) {
            Model->Commands().Guarded([&] { Model->Buffers().Edit(file); });
        },
        this);
    PortTimer = new QTimer(this);
    // Each tick first polls the board's port and then updates the load dialog, so the progress
    // shown advances at the polling interval.
    connect(PortTimer, &QTimer::timeout, this, [this] {
        Model->Port().Poll();
        ShowBoardLoadProgress();
    });
    PortTimer->start(TBoardPort::PollInterval);
    // Editor tooltips ask WordHintAt for the hint at the hovered line and column.
    EditorWidget->ToolTipAt = [this](int line, int column) { return WordHintAt(line, column); };
}

void TMainWindow::RegisterPanes() {
    // Uses the View > Windows menu and every pane pointer, so it must run after both BuildMenus
    // and BuildPaneContents.
    Docks->Register(*Menus->ItemPlace("View.Windows").Menu);
    Docks->SetContent("Comm", CommPane);
    Docks->SetContent("Debug", DebugPane);
    Docks->SetContent("Messages", MessagePane);
    Docks->SetContent("Listing", ListingPane);
    Docks->SetContent("QuickHelp", QuickHelpPane);
    Docks->SetContent("Project Files", ProjectFilesPanel);
    Docks->SetContent("Desktop", DesktopPane);
    Docks->SetContent("File Manager", FileManagerPane);
    Docks->SetContent("Grep", GrepPane);
    Docks->SetContent("Browser", BrowserPane);
    Docks->SetContent("Symbol", SymbolPane);
    Docks->SetContent("Shell", ShellPane);
}

// Non-modal: the window stays usable during a long load, and Cancel ends the monitor's
// download properly instead of leaving it waiting for the rest.
void TMainWindow::ShowBoardLoadProgress() {
    const TDebugCommands::TLoadProgress progress = Model->Debug().BoardLoadProgress();
    // A total of zero means that no load is under way.
    if (progress.Total == 0) {
        // reset() moves the value below the minimum of 0. This check therefore resets the dialog
        // once per finished load, not again on every poll tick.
        if (BoardLoadDialog && BoardLoadDialog->value() >= 0)
            BoardLoadDialog->reset();
        return;
    }
    if (!BoardLoadDialog) {
        BoardLoadDialog =
            new QProgressDialog("Loading the program to the board...", "Cancel", 0, 1, this);
        BoardLoadDialog->setWindowTitle("Load");
        BoardLoadDialog->setObjectName("BoardLoadProgress");
        BoardLoadDialog->setWindowModality(Qt::NonModal);
        // With auto reset off, the dialog stays at its end until Total drops back to zero and the
        // branch above resets it.
        BoardLoadDialog->setAutoReset(false);
        // The dialog appears only when the load is estimated to take longer than half a second, so
        // short loads pass without one.
        BoardLoadDialog->setMinimumDuration(500);
        connect(BoardLoadDialog, &QProgressDialog::canceled, this,
                [this] { Model->Debug().CancelBoardLoad(); });
    }
    // The maximum is set on every tick, so a later load with a different size reuses the same
    // dialog. A Total of 2048 with 512 sent shows a quarter done.
    BoardLoadDialog->setMaximum(static_cast<int>(progress.Total));
    BoardLoadDialog->setValue(static_cast<int>(progress.Sent));
}

void TMainWindow::FindInFiles() {
    if (!FindInFilesDialog)
        FindInFilesDialog = new TFindInFilesDialog(this);
    TFindInFilesForm& form = Model->FindInFiles();
    // The dialog is kept between searches, and it fills the form. A false result, meaning it was
    // cancelled, runs no search.
    if (!FindInFilesDialog->Exec(form))
        return;
    TProgressDialog progress(this);
    // Each step of the search is converted to QString for the progress dialog, and Step's result
    // is returned to Run.
    form.Run([&progress](const TGrepProgressStep& step) {
        return progress.Step(FromBytes(step.Caption), FromBytes(step.Message), step.Position,
                             step.Maximum, FromBytes(step.Bottom));
    });
    progress.Finish();
    // The Grep pane is brought into view without taking the focus.
    ShowPane("Grep", false);
}

// The help line of the word at the caret, in the status line.
void TMainWindow::ShowQuickHelp() {
    const TTextEditor& engine = EditorWidget->Engine();
    // The entry is looked up from the caret line's full text and the caret column. With no entry,
    // the panel is cleared.
    const TQuickHelpEntry* entry =
        Model->QuickHelp().Lookup(engine.File().LineText(engine.CaretLine()), engine.CaretColumn());
    QuickHelpStatus->setText(entry ? FromBytes(TQuickHelp::StatusText(*entry)) : QString());
}

// What Corvid tells about the word under the mouse, as the editor's tooltip.
QString TMainWindow::WordHintAt(int line, int column) const {
    return FromBytes(Model->WordHint().HintAt(EditorWidget->Engine().File(), line, column));
}

} // namespace corvid
