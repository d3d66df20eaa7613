#pragma once

#include "editor/code_templates.h"
#include "editor/editor_options.h"
#include "editor/language_info.h"
#include "foundation/object_list.h"
#include "target/add_watch_form.h"
#include "target/board_port.h"
#include "target/comm_form.h"
#include "target/simulator_host.h"
#include "target/simulator_target.h"
#include "workspace/asm_form.h"
#include "workspace/buffer_list.h"
#include "workspace/code_template_command.h"
#include "workspace/command_router.h"
#include "workspace/configuration_file.h"
#include "workspace/configuration_store.h"
#include "workspace/debug_commands.h"
#include "workspace/external_build.h"
#include "workspace/find_in_files_form.h"
#include "workspace/languages.h"
#include "workspace/message_list.h"
#include "workspace/project.h"
#include "workspace/project_symbols.h"
#include "workspace/quick_help.h"
#include "workspace/search_commands.h"
#include "workspace/symbol_browser.h"
#include "workspace/symbol_completion.h"
#include "workspace/word_hint.h"
#include "workspace/workspace_host.h"

#include <string>
#include <vector>

namespace corvid {

class TTextEditor;
class TTextEditorHighlightWordHelper;
class TTextEditorParenthesisDiagramHelper;

// The IDE without its window: the settings, the open buffers, the messages, the assembler and
// the build, and the commands that work on them, wired together in one place. A window shows
// it and answers its host's questions; a test drives it with a recording host.
//
// The parts are built in the order they are declared and torn down in the reverse order: what
// uses a part goes before it. The editor (a view) must be gone or outlive the workspace; the
// window destroys its views first. All calls belong to the window thread.
class TWorkspace {
public:
    TWorkspace(TTextEditor& editor, const TWorkspaceHost& host);
    ~TWorkspace();
    TWorkspace(const TWorkspace&) = delete;
    TWorkspace& operator=(const TWorkspace&) = delete;

    TConfigurationStore& Store() { return Keys; }
    TShellOptions& Options() { return Shell; }
    TObjectList<TTextEditorTemplate>& Templates() { return TemplateList; }
    TLanguageTable& Languages() { return LanguageTable; }
    const TQuickHelp& QuickHelp() const { return Help; }
    TBufferList& Buffers() { return BufferList; }
    TMessageList& Messages() { return MessageList; }
    TSearchCommands& Search() { return SearchCommands; }
    TAsmForm& Assembler() { return AsmForm; }
    TExternalBuild& Build() { return ExternalBuild; }
    TDebugCommands& Debug() { return Debugger; }
    // The hint about the word under the mouse, and where F1 leads from the caret.
    const TWordHint& WordHint() const { return Hint; }
    // The session with the target: the board's line, and the watches of the "Debug" pane.
    TCommForm& Board() { return Comm; }
    // The board's serial port, which the window polls while it is open.
    TBoardPort& Port() { return BoardPort; }
    TCommandRouter& Commands() { return Router; }
    // The debugging target: the plug-ins' simulators and devices, and the board.
    TSimulatorHost& Target() { return Plugins; }
    // The active simulator as the debugger's target.
    TSimulatorTarget& Simulation() { return SimulatorTarget; }
    TTextEditor& Editor() { return EditorControl; }
    TTextEditorParenthesisDiagramHelper& ParenthesisDiagram() { return Diagram; }
    const std::string& ProjectPath() const { return Project; }
    // The project's tree, desktops and notes.
    TProject& CurrentProject() { return ProjectModel; }
    // The labels of the project's files, and the "Browser" pane's list of the current one's.
    TProjectSymbols& Symbols() { return SymbolTable; }
    TSymbolBrowser& Browser() { return SymbolBrowser; }
    // The project chosen with Project > Open Project...: once the window has closed, the
    // program starts again with it. Empty when none.
    const std::string& PendingProjectPath() const { return PendingProject; }

    // Loads the plug-in libraries (absolute paths, in order) before the settings are read.
    void LoadPlugins(const std::vector<std::string>& libraries);
    // Reads the quick help file; an unreadable one is reported and leaves the help empty.
    void LoadQuickHelp(const std::string& fileName);
    // The files named on a command line (program name excluded): options and names of no
    // file are skipped; a ".crv" file, or a project file under any other name, becomes the
    // project.
    void OpenCommandLine(const std::vector<std::string>& arguments);
    // Reads "default.cfg" without the project sections into the settings and the editor, then
    // the chosen target and devices.
    void LoadDefaultConfiguration(const std::string& fileName);
    // Makes the templates of a template file the code templates: Corvid's own set when no
    // "default.cfg" was found. A faulty file is reported and leaves the templates as they were.
    void LoadTemplateFile(const std::string& fileName);
    // Writes the settings, the editor's options and the window's among them, to "default.cfg".
    void SaveDefaultConfiguration(const std::string& fileName);
    // Closes every buffer and makes the file the project: read in full when it exists, a new
    // empty project under that name when not. A load that fails half-way leaves no project
    // path, so that exit cannot write the partial project over the file.
    void OpenProject(const std::string& path);
    // Writes the project file in full; without a project path, Save Project As.
    bool SaveProject();
    // False when the dialog was cancelled.
    bool SaveProjectAs();
    // Project > Open Project...: true when a project was chosen; the window then closes and
    // the program restarts with it.
    bool ChooseProjectToOpen();
    // The window is about to close: the project is saved (a modified unnamed one after asking
    // for its name), then every buffer is closed, asking about unsaved changes; false, with
    // "Exit Canceled", when the user cancelled either. With "Save Settings On Exit" the
    // settings then go to "default.cfg".
    bool CloseForExit();

    // The editor's notifications, forwarded by the window.
    void CaretMoved(bool assemblyPending);
    void TextChanged();
    void DoubleClicked();

    // The "Find In Files" dialog's entries and the "Grep" pane.
    TFindInFilesForm& FindInFiles() { return FindInFilesForm; }

private:
    TTextEditor& EditorControl;
    TWorkspaceHost Host;
    TConfigurationStore Keys;
    TSubscription KeysChanged;
    TShellOptions Shell;
    TTextEditorOptions EditorOptions; // as the configuration file carries them
    TObjectList<TTextEditorTemplate> TemplateList;
    TTextEditorReservedWordList ProjectSymbols;
    TLanguageTable LanguageTable;
    TQuickHelp Help;
    TSimulatorHost Plugins;
    TSimulatorTarget SimulatorTarget;
    // Editor helpers: the editor owns them, the workspace steers them.
    TTextEditorHighlightWordHelper& MessageMark;
    TTextEditorParenthesisDiagramHelper& Diagram;
    TBufferList BufferList;
    TMessageList MessageList;
    TSearchCommands SearchCommands;
    TSymbolCompletion Completion;
    TCodeTemplateCommand TemplateCommand;
    TAsmForm AsmForm;
    TExternalBuild ExternalBuild;
    TCommForm Comm;
    TBoardPort BoardPort;
    TSubscription PortLost;
    TAddWatchForm AddWatchForm;
    TSubscription WatchLabels;
    TDebugCommands Debugger;
    TWordHint Hint;
    TCommandRouter Router;
    TProject ProjectModel;
    TProjectSymbols SymbolTable;
    TSymbolBrowser SymbolBrowser;
    std::string Project;
    std::string PendingProject;
    bool StateSaved = false;
    bool SaveOnExitAtStart = false; // "default.cfg" asked for the settings to be saved at exit
    TFindInFilesForm FindInFilesForm;

    TConfiguration Configuration();
    // Gathers the target, the devices, the window's settings and the editor's options, then
    // writes the configuration file.
    void WriteConfiguration(const std::string& fileName, bool full);
    void SaveSettingsOnExit();
    // Each part binds its own commands; the workspace binds those that span parts.
    void BindCommands();
    bool SaveProjectOnExit();
};

} // namespace corvid
