#pragma once

#include "foundation/notifier.h"
#include "ui/qt_dispatcher.h"
#include "workspace/program_information.h"
#include "workspace/workspace_host.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QFont;
class QLabel;
class QProgressDialog;
class QTabBar;

namespace corvid {

class TBrowserPane;
class TClipboardWindow;
class TCommandMenus;
class TCommPane;
class TDebugPane;
class TDockPanes;
class TDesktopPane;
class TEditorWidget;
class TFileManagerPane;
class TFindInFilesDialog;
class TGrepPane;
class THelpWindow;
class TListingPane;
class TMessagePane;
class TOptionsDialog;
class TPenteForm;
class TPrinting;
class TProjectFilesPane;
class TProjectFilesPanel;
class TQuickHelpPane;
class TRunWindow;
class TStatusPanel;
class TSymbolPane;
class TVirtualShell;
class TToDoWindow;
class TWindowDialogs;
class TWorkspace;

// The IDE's main window: the editor with its tab strip, the docking panes, the status line
// with its five panels and the menus, over a workspace that holds the IDE's logic. The window
// is the workspace's status line and view; its dialogs and printing live in their own classes.
class TMainWindow : public QMainWindow, public TStatusLine, public TWorkspaceView {
    Q_OBJECT

public:
    TMainWindow();
    ~TMainWindow() override;

    TWorkspace& Workspace() const { return *Model; }
    TEditorWidget& Editor() const { return *EditorWidget; }
    TDockPanes& Panes() const { return *Docks; }

    // Opens the files and projects named on a command line (program name excluded).
    void OpenCommandLine(const QStringList& arguments);

    // What Help > Info lists: the workspace's rows and the toolkit's own.
    std::vector<TInformationRow> ProgramInformationRows() const;

    QString StatusText() const;
    QString QuickHelpText() const;

    // TStatusLine
    void ShowStatus(const std::string& text) override;
    // TWorkspaceView
    void FocusEditor() override;
    bool EditorHasFocus() const override;
    void ShowPane(const std::string& name, bool takeFocus) override;
    void SetClipboardText(const std::string& text) override;
    void Repeat(int milliseconds, std::function<bool()> step) override;
    bool RunSimulation(TSimulatorTarget& simulator, int32_t stopAddress,
                       const std::function<void()>& refreshed) override;
    void StoreWindowSettings(TConfigurationStore& store) override;
    void ApplyWindowSettings(TConfigurationStore& store) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TQtDispatcher WindowThread; // before everything that hands work to it
    TEditorWidget* EditorWidget;
    QTabBar* Tabs;
    TDockPanes* Docks;
    std::unique_ptr<TWindowDialogs> Dialogs;
    std::unique_ptr<TPrinting> Printing;
    std::unique_ptr<TWorkspace> Model;
    TCommandMenus* Menus = nullptr;
    TMessagePane* MessagePane = nullptr;
    TListingPane* ListingPane = nullptr;
    TQuickHelpPane* QuickHelpPane = nullptr;
    TCommPane* CommPane = nullptr;
    TDebugPane* DebugPane = nullptr;
    TProjectFilesPanel* ProjectFilesPanel = nullptr;
    TProjectFilesPane* ProjectFilesPane = nullptr; // the panel's list
    TDesktopPane* DesktopPane = nullptr;
    TFileManagerPane* FileManagerPane = nullptr;
    TGrepPane* GrepPane = nullptr;
    TBrowserPane* BrowserPane = nullptr;
    TSymbolPane* SymbolPane = nullptr;
    TVirtualShell* ShellPane = nullptr;
    QTimer* PortTimer = nullptr;                // reads the board\'s serial port
    QProgressDialog* BoardLoadDialog = nullptr; // while a load to the board is under way
    TOptionsDialog* OptionsDialog = nullptr;    // created on first use and kept
    TRunWindow* RunWindow = nullptr;            // created on first use and kept
    QTimer AutoAssembleTimer;
    QTimer BrowserScanTimer; // the Browser pane's labels, once typing pauses
    TStatusPanel* MessageStatusInfo;
    TStatusPanel* QuickHelpStatus;
    TStatusPanel* InsertStatusInfo;
    TStatusPanel* CursorPositionStatusInfo;
    TStatusPanel* SelectionModeStatusInfo;
    int PressedTab = -1; // the tab a left-button press started on, for a drag to another
    std::vector<TSubscription> Subscriptions;
    TSubscription MessageShownSubscription;
    TSubscription CommandRanSubscription;
    // Created on first use and kept.
    TFindInFilesDialog* FindInFilesDialog = nullptr;
    TToDoWindow* ToDoWindow = nullptr;
    TClipboardWindow* ClipboardWindow = nullptr;
    TPenteForm* PenteForm = nullptr;
    THelpWindow* HelpWindow = nullptr;

    void BuildStatusBar();
    void BuildMenus();
    void BindWindowCommands();
    // The commands that need what the project panes show: their view style and selection.
    void BindProjectPaneCommands();
    void BuildPaneContents();
    // The docking panes with their items under View > Windows, and the contents built so far.
    void RegisterPanes();
    void FollowModel();
    void ConnectEditor();
    void ShowQuickHelp();
    QString WordHintAt(int line, int column) const;
    // The "Find In Files" dialog, then the search with its progress, into the "Grep" pane.
    void FindInFiles();
    // Shows how far a load to the board has come, with Cancel; gone when none is under way.
    void ShowBoardLoadProgress();

    void LoadDefaultConfiguration();
    void ApplyEditorFont(const QFont& font);
    void ShowOptions();
    void ShowHelp();
    void ShowToDo();
    void ShowClipboard();
    void ShowGame();
    void ShowProgramInformation();

    void Refresh();
    void RefreshTitle();
    void RefreshTabs();
    void UpdateCaretPanels();
    void UpdateSelectionModePanels();
};

} // namespace corvid
