// The main window's menus, built from the command table, and the commands that belong to the
// window itself: panels, zoom, the windows of the View menu, options, printer setup, help and
// exit.

#include "ui/main_window.h"

#include "platform/data_paths.h"
#include "ui/clipboard_window.h"
#include "ui/command_menus.h"
#include "ui/debug_panes.h"
#include "ui/dock_panes.h"
#include "ui/editor_widget.h"
#include "ui/fixed_font.h"
#include "ui/grep_pane.h"
#include "ui/help_window.h"
#include "ui/information_dialog.h"
#include "ui/options_dialog.h"
#include "ui/output_panes.h"
#include "ui/pente_form.h"
#include "ui/port_menu.h"
#include "ui/printing.h"
#include "ui/project_panes.h"
#include "ui/qt_conversions.h"
#include "ui/shell_pane.h"
#include "ui/symbol_panes.h"
#include "ui/target_menus.h"
#include "ui/todo_window.h"
#include "workspace/program_information.h"
#include "workspace/symbol_lookup.h"
#include "workspace/workspace.h"

#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>

namespace corvid {

// BuildPaneContents must run first: the map below takes every pane pointer, and the File Manager
// entry dereferences FileManagerPane. The window's own commands are bound before the menus are
// built over the command table, and each group name is paired with the widget that group belongs
// to.
void TMainWindow::BuildMenus() {
    BindWindowCommands();
    Menus = new TCommandMenus(Model->Commands(), *menuBar(),
                              {{"Editor", EditorWidget},
                               {"Comm", CommPane},
                               {"Debug", DebugPane},
                               {"Messages", MessagePane},
                               {"Listing", ListingPane},
                               {"Project Files", ProjectFilesPane},
                               {"Desktop", DesktopPane},
                               // Its commands act on the selected files, and Enter
                               // elsewhere in the pane opens a folder or takes a typed one.
                               {"File Manager", &FileManagerPane->FileList()},
                               {"Grep", GrepPane},
                               {"Symbol", SymbolPane},
                               {"Shell", ShellPane}},
                              this);
    // These two fill places that the command menus reserved under Run, so they need Menus to
    // exist. The window is passed as their parent, so Qt deletes them along with it.
    new TTargetMenus(Model->Target(), Model->Commands(), Menus->ItemPlace("Run.Simulators"),
                     Menus->ItemPlace("Run.Devices"), this);
    new TPortMenu(Model->Port(), Model->Commands(), *this, Menus->ItemPlace("Run.Ports"), this);
}

// Each lambda captures this and reaches the panes and Printing through member pointers, so none of
// these commands may run before those pointers are set.
void TMainWindow::BindWindowCommands() {
    TCommandRouter& commands = Model->Commands();
    commands.Bind("File.PrinterSetup", [this] { Printing->SetUp(); });
    commands.Bind("Comm.Copy", [this] { CommPane->copy(); });
    commands.Bind("File.Exit", [this] { close(); });
    commands.Bind("Search.FindInFiles", [this] { FindInFiles(); });
    commands.Bind("Grep.Search", [this] { FindInFiles(); });
    commands.Bind("Grep.Copy", [this] { GrepPane->copy(); });
    commands.Bind("Symbol.Copy", [this] { SymbolPane->Lookup().Copy(); });
    commands.Bind("Symbol.Edit", [this] { SymbolPane->Lookup().Edit(); });
    // The full binding form is used here: Run flips the shell's suspended state and reports
    // success, and Checked reads that state back, so the menu item can show whether the shell is
    // suspended.
    commands.Bind("Shell.Suspend",
                  TCommandBinding{.Run =
                                      [this] {
                                          ShellPane->SetSuspended(!ShellPane->Suspended());
                                          return true;
                                      },
                                  .Checked = [this] { return ShellPane->Suspended(); }});
    // A panel that goes away with the keyboard in it hands the keyboard to the editor.
    const auto keepingKeyboard = [this](std::function<void()> toggle) {
        return [this, toggle = std::move(toggle)] {
            // The focused widget is read before the toggle, because only afterwards can it be seen
            // whether the panel that went away took it out of sight.
            QWidget* focus = QApplication::focusWidget();
            toggle();
            // The editor takes the keyboard only when the previously focused widget is now hidden.
            // Opening a panel, or closing one that did not hold the focus, leaves the focus where
            // it was.
            if (focus && !focus->isVisible())
                EditorWidget->setFocus();
        };
    };
    commands.Bind("View.BottomPanel", keepingKeyboard([this] { Docks->ToggleBottom(); }));
    commands.Bind("View.LeftPanel", keepingKeyboard([this] { Docks->ToggleLeft(); }));
    commands.Bind("View.RightPanel", keepingKeyboard([this] { Docks->ToggleRight(); }));
    // Zoom moves the editor's point size by one point at a time: at 10 points, Zoom In gives 11
    // and Zoom Out then gives 10 again. Zoom Off returns to NormalPointSize. No bound is applied
    // at this level.
    commands.Bind("View.ZoomIn",
                  [this] { EditorWidget->SetFontPointSize(EditorWidget->FontPointSize() + 1); });
    commands.Bind("View.ZoomOut",
                  [this] { EditorWidget->SetFontPointSize(EditorWidget->FontPointSize() - 1); });
    commands.Bind("View.ZoomOff", [this] { EditorWidget->SetFontPointSize(NormalPointSize); });
    commands.Bind("View.ToDo", [this] { ShowToDo(); });
    commands.Bind("View.Clipboard", [this] { ShowClipboard(); });
    commands.Bind("Tools.Game", [this] { ShowGame(); });
    commands.Bind("Project.Options", [this] { ShowOptions(); });
    BindProjectPaneCommands();
    commands.Bind("Help.Help", [this] { ShowHelp(); });
    commands.Bind("Help.About", [this] {
        // CORVID_VERSION must expand to a string literal, since it is joined to the literals
        // around it by literal concatenation.
        QMessageBox::about(this, "About Corvid",
                           "<b>Corvid</b> " CORVID_VERSION "<p>A development environment for the "
                           "Motorola 68HC11: editor, assembler, and debugger for BUFFALO "
                           "boards and the simulator.</p>");
    });
    commands.Bind("Help.Info", [this] { ShowProgramInformation(); });
}

void TMainWindow::BindProjectPaneCommands() {
    TCommandRouter& commands = Model->Commands();
    // The window closes; once it is gone the program starts again with the chosen project.
    commands.Bind("Project.OpenProject", [this] {
        // When no project is chosen, the window stays open.
        if (Model->ChooseProjectToOpen())
            close();
    });
    // Builds one binding per view style. Run switches the project list to that style, and Checked
    // compares the list's current style with it, so among the three items only the one for the
    // current style reads as checked.
    const auto style = [this](TProjectViewStyle viewStyle) {
        return TCommandBinding{
            .Run =
                [this, viewStyle] {
                    ProjectFilesPane->SetViewStyle(viewStyle);
                    return true;
                },
            .Checked = [this, viewStyle] { return ProjectFilesPane->ViewStyle() == viewStyle; }};
    };
    commands.Bind("ProjectFiles.ListView", style(TProjectViewStyle::List));
    commands.Bind("ProjectFiles.SmallIconView", style(TProjectViewStyle::SmallIcon));
    commands.Bind("ProjectFiles.LargeIconView", style(TProjectViewStyle::LargeIcon));
    // Both commands read the File Manager's selection at the moment they run and hand it to the
    // project that is current at that moment.
    commands.Bind("FileManager.OpenFiles",
                  [this] { Model->CurrentProject().OpenFiles(FileManagerPane->SelectedFiles()); });
    commands.Bind("FileManager.AddFilesToProject",
                  [this] { Model->CurrentProject().AddFiles(FileManagerPane->SelectedFiles()); });
    // A double-click runs the command by name through the router instead of calling OpenFiles
    // directly, so the double-click and the menu item take the same path.
    connect(&FileManagerPane->FileList(), &QListWidget::itemDoubleClicked, this,
            [this] { Model->Commands().Run("FileManager.OpenFiles"); });
}

void TMainWindow::ShowOptions() {
    // The dialog is built once and reused, so whatever state it keeps carries over from one
    // opening to the next.
    if (!OptionsDialog)
        OptionsDialog = new TOptionsDialog(
            {EditorWidget->Engine(), Model->Options(), Model->Templates(), Model->Store()}, this);
    // Exec starts from the editor's current font. It returns whether the dialog was accepted, the
    // chosen font, and whether that choice should become the default.
    const TOptionsOutcome outcome = OptionsDialog->Exec(EditorWidget->EditorFont());
    if (!outcome.Accepted)
        return;
    ApplyEditorFont(outcome.Font);
    // The configuration is written to the user's default file only when asked; accepting without
    // that option changes only the editor's font.
    if (outcome.SaveDefault)
        Model->SaveDefaultConfiguration(UserDefaultConfigurationFile());
}

// F1 on an instruction or directive in the editor opens the guide at its entry.
void TMainWindow::ShowHelp() {
    if (!HelpWindow)
        HelpWindow = new THelpWindow(DataFileCandidates(THelpWindow::GuideName), this);
    // The caret's word is looked up only while the editor has the focus. When F1 comes from any
    // other widget, an empty anchor is passed instead.
    const std::string anchor = EditorWidget->hasFocus()
                                   ? Model->WordHint().HelpAnchorAtCaret(EditorWidget->Engine())
                                   : std::string();
    HelpWindow->ShowGuide(FromBytes(anchor));
}

void TMainWindow::ShowToDo() {
    if (!ToDoWindow)
        ToDoWindow = new TToDoWindow(EnsureUserConfigDirectory() + "todo.txt", this);
    ToDoWindow->Present();
}

void TMainWindow::ShowGame() {
    if (!PenteForm)
        PenteForm = new TPenteForm(this);
    PenteForm->Present();
}

void TMainWindow::ShowClipboard() {
    if (!ClipboardWindow) {
        ClipboardWindow = new TClipboardWindow(this);
        // The clipboard window copies the main editor's font only once, when it is created. Later
        // font changes in the main editor do not reach it from here.
        ClipboardWindow->Editor().SetEditorFont(EditorWidget->EditorFont());
    }
    ClipboardWindow->Present();
}

std::vector<TInformationRow> TMainWindow::ProgramInformationRows() const {
    // The workspace's rows come first. The Qt version found at run time and the platform plugin's
    // name are then appended.
    std::vector<TInformationRow> rows = ProgramInformation(*Model, CORVID_VERSION);
    rows.push_back({"Qt", qVersion()});
    rows.push_back({"Platform", ToBytes(QGuiApplication::platformName())});
    return rows;
}

void TMainWindow::ShowProgramInformation() {
    // The dialog lives on the stack: exec blocks until it is closed, and the dialog is destroyed
    // when this method returns.
    TInformationDialog dialog(ProgramInformationRows(), this);
    dialog.exec();
}

} // namespace corvid
