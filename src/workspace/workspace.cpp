/*
 * Builds the IDE's parts into one workspace and carries out its project, configuration and exit
 * logic. The constructor creates the parts in declaration order and attaches two editor helpers.
 * It subscribes to store changes, port loss and finished assemblies, then links the buffer list,
 * router and find-in-files form through callbacks. Most entry points run their work inside
 * Router.Guarded. Every configuration read or write copies the editor's options into EditorOptions
 * first and goes through the bundle from Configuration(); a read then applies EditorOptions back
 * to the editor. Exit saves the project first, then closes the buffers, and only then writes the
 * default settings.
 */
#include "workspace/workspace.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "foundation/file_names.h"
#include "foundation/text_fields.h"
#include "platform/data_paths.h"
#include "workspace/editor_commands.h"
#include "workspace/target_commands.h"
#include "workspace/template_file.h"

#include <filesystem>

namespace corvid {

namespace {

namespace fs = std::filesystem;

// Creates a helper bound to the editor and hands the raw pointer to the editor's Helpers list; the
// workspace keeps only the returned reference and never deletes it.
template <typename THelper>
THelper& AttachHelper(TTextEditor& editor) {
    auto* helper = new THelper(editor);
    editor.Helpers.Add(helper);
    return *helper;
}

// The parenthesis diagram starts switched off; the editor commands bound in BindCommands receive
// it and can turn it on.
TTextEditorParenthesisDiagramHelper& AttachDiagram(TTextEditor& editor) {
    auto& diagram = AttachHelper<TTextEditorParenthesisDiagramHelper>(editor);
    diagram.Enabled = false;
    return diagram;
}

// Compares case-insensitively against an extension given in lowercase with its dot: "Lesson.CRV"
// yields ".crv" and matches, while a name with no extension yields "" and never matches ".crv".
bool HasExtension(const fs::path& path, std::string_view extension) {
    std::string found = path.extension().string();
    for (char& c : found)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return found == extension;
}

} // namespace

// Members are initialised in declaration order, whatever order this list shows. KeysChanged clears
// StateSaved on any store change, so a later exit saves again. PortLost shows the port's report on
// the status line. WatchLabels refreshes the watch labels and the Add Watch names after every
// assembly.
TWorkspace::TWorkspace(TTextEditor& editor, const TWorkspaceHost& host)
    : EditorControl(editor), Host(host), Keys(host.WindowThread),
      KeysChanged(Keys.Subscribe([this] { StateSaved = false; })), LanguageTable(&ProjectSymbols),
      Plugins(Keys), SimulatorTarget(Plugins),
      MessageMark(AttachHelper<TTextEditorHighlightWordHelper>(editor)),
      Diagram(AttachDiagram(editor)), BufferList(editor, host, Shell),
      MessageList(BufferList, host, MessageMark), SearchCommands(editor, MessageMark, host),
      Completion(editor, MessageMark, host), TemplateCommand(editor, TemplateList, host),
      AsmForm(BufferList, MessageList, host, MessageMark),
      ExternalBuild(BufferList, MessageList, host),
      Comm(Plugins, SimulatorTarget, AsmForm.Assembler), BoardPort(Keys, Comm),
      PortLost(BoardPort.Lost.Subscribe([this] { Host.Status.ShowStatus(BoardPort.Report); })),
      AddWatchForm(AsmForm.Assembler), WatchLabels(AsmForm.Assembled.Subscribe([this] {
          Comm.ResolveWatchLabels();
          AddWatchForm.SetDataLabels(Comm.DataLabelNames());
      })),
      Debugger(BufferList, AsmForm, Plugins, SimulatorTarget, Comm, host),
      Hint(LanguageTable, Help, BufferList, AsmForm, Debugger), Router(host.Status, host.Dialogs),
      ProjectModel(BufferList, host, Shell, Keys),
      SymbolTable(ProjectModel.Tree, BufferList, LanguageTable, ProjectSymbols, host.Status),
      SymbolBrowser(LanguageTable, BufferList, MessageMark, host),
      FindInFilesForm(BufferList, host, MessageMark) {
    // These callbacks are set in the body because they link parts that all exist only once the
    // initialiser list has run; each captures this.
    BufferList.AttachLanguage = [this](TTextEditorFile& file) { LanguageTable.Attach(file); };
    BufferList.UpdateProjectSymbols = [this](TTextEditorFile& file) {
        SymbolTable.BufferSaved(file);
    };
    // Every routed command runs inside BufferList.Update.
    Router.Around = [this](const std::function<void()>& work) { BufferList.Update(work); };
    FindInFilesForm.ProjectFileNames = [this](bool taggedOnly) {
        return ProjectModel.Tree.ProjectFileNames(taggedOnly);
    };
    // The editor's current options are the starting point, so a save before any configuration is
    // read still writes them.
    EditorOptions = EditorControl.Options();
    BindCommands();
}

// The members go in reverse order; the editor's helpers stay with the editor.
TWorkspace::~TWorkspace() = default;

void TWorkspace::LoadPlugins(const std::vector<std::string>& libraries) {
    Router.Guarded([&] { Plugins.LoadPlugins(libraries); });
}

void TWorkspace::LoadQuickHelp(const std::string& fileName) {
    Router.Guarded([&] { Help.LoadFromFile(fileName); });
}

// Each argument is checked and opened on its own, so a bad one does not stop the rest. Options
// such as "-NS", empty strings and anything that is not a regular file are skipped. A second
// project argument would close the first project's buffers again.
void TWorkspace::OpenCommandLine(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (argument.empty() || argument.front() == '-' || !fs::is_regular_file(argument, error))
            continue;
        // Relative names resolve against the current directory and are normalised, so
        // "./a/../p.asm" becomes the absolute path of "p.asm".
        const fs::path path = fs::absolute(argument, error).lexically_normal();
        if (HasExtension(path, ".crv") || IsConfigurationFile(path.string())) {
            Router.Guarded([&] { OpenProject(path.string()); });
            continue;
        }
        Router.Guarded([&] { BufferList.OpenAndShow(path.string()); });
    }
}

// Bundles the parts a configuration file reads into or writes from; callers refresh EditorOptions
// from the editor just before.
TConfiguration TWorkspace::Configuration() {
    return TConfiguration{Keys, Shell, EditorOptions, TemplateList, &ProjectModel};
}

// The order matters: the file is read into the store and EditorOptions, then the editor, the
// colouring, the hardware and the window take their settings from what was read. The
// SaveSettingsOnExit value read here is recorded for exit.
void TWorkspace::LoadDefaultConfiguration(const std::string& fileName) {
    EditorOptions = EditorControl.Options();
    TConfiguration configuration = Configuration();
    Router.Guarded([&] { LoadConfiguration(fileName, false, configuration); });
    EditorControl.SetOptions(EditorOptions);
    SymbolTable.RebuildColouring();
    Router.Guarded([this] { Plugins.LoadHardwareSettings(); });
    Host.View.ApplyWindowSettings(Keys);
    SaveOnExitAtStart = Shell.SaveSettingsOnExit;
}

// The old templates are cleared only after the file has been read, so a read that throws leaves
// them in place. Each read template is moved into a new heap object owned by the list.
void TWorkspace::LoadTemplateFile(const std::string& fileName) {
    Router.Guarded([&] {
        std::vector<TTextEditorTemplate> read = ReadTemplateFile(fileName);
        TemplateList.Clear();
        for (TTextEditorTemplate& codeTemplate : read)
            TemplateList.Add(new TTextEditorTemplate(std::move(codeTemplate)));
    });
}

void TWorkspace::SaveDefaultConfiguration(const std::string& fileName) {
    WriteConfiguration(fileName, false);
    Host.Status.ShowStatus("Default Config Saved");
}

// The hardware and window settings are put into the store and the options are copied from the
// editor before writing, so the file carries their current state.
void TWorkspace::WriteConfiguration(const std::string& fileName, bool full) {
    Plugins.SaveHardwareSettings();
    Host.View.StoreWindowSettings(Keys);
    EditorOptions = EditorControl.Options();
    TConfiguration configuration = Configuration();
    SaveConfiguration(fileName, full, configuration);
}

// If the user refuses to close the buffers, nothing changes. The path is set before loading. On a
// failed load it is cleared and the colouring and buffer views are refreshed, then the exception
// is rethrown to the caller. A path that does not exist gives a new empty project under that name.
void TWorkspace::OpenProject(const std::string& path) {
    if (!BufferList.CloseAll())
        return Host.Status.ShowStatus("Open Project Canceled");
    ProjectModel.Clear();
    Project = path;
    ProjectModel.Path = path;
    std::error_code error;
    if (fs::exists(path, error)) {
        EditorOptions = EditorControl.Options();
        TConfiguration configuration = Configuration();
        try {
            LoadConfiguration(path, true, configuration);
        } catch (...) {
            Project.clear();
            SymbolTable.RebuildColouring();
            BufferList.Changed.Notify();
            throw;
        }
        EditorControl.SetOptions(EditorOptions);
        Plugins.LoadHardwareSettings();
        Host.View.ApplyWindowSettings(Keys);
    }
    SymbolTable.RebuildColouring();
    ProjectModel.Modified = false;
    BufferList.Changed.Notify();
    Host.Status.ShowStatus("Opened Project " + Quoted(path));
}

// Without a project name this goes through SaveProjectAs, which sets Project and calls back here.
bool TWorkspace::SaveProject() {
    if (Project.empty())
        return SaveProjectAs();
    WriteConfiguration(Project, true);
    ProjectModel.Modified = false;
    Host.Status.ShowStatus("Saved Project " + Quoted(Project));
    return true;
}

bool TWorkspace::SaveProjectAs() {
    const auto name = Host.Dialogs.AskProjectName(TProjectDialog::SaveAs, Project);
    if (!name)
        return false;
    Project = FullPath(*name);
    ProjectModel.Path = Project;
    SaveProject();
    BufferList.Changed.Notify();
    Host.Status.ShowStatus("Saved Project As " + Quoted(Project));
    return true;
}

// Only records the choice; nothing is opened during this run.
bool TWorkspace::ChooseProjectToOpen() {
    const auto name = Host.Dialogs.AskProjectName(TProjectDialog::Open, Project);
    if (!name)
        return false;
    PendingProject = FullPath(*name);
    return true;
}

// A project with a path is saved without asking; an unnamed one only when its tree changed,
// and cancelling its name keeps the program open rather than losing the tree.
bool TWorkspace::SaveProjectOnExit() {
    // StateSaved stops a repeated close from saving twice; a store change or a cancelled exit
    // clears it.
    if (StateSaved)
        return true;
    bool saved = false;
    if (!Project.empty())
        Router.Guarded([&] { saved = SaveProject(); });
    else if (ProjectModel.Modified)
        Router.Guarded([&] { saved = SaveProjectAs(); });
    else
        saved = true;
    if (!saved)
        return false;
    ProjectModel.Modified = false;
    StateSaved = true;
    return true;
}

// If saving the project fails or is cancelled, closed stays false and the buffers are left open.
// On cancel, PendingProject is dropped so no restart follows, and StateSaved is reset so the next
// attempt saves again.
bool TWorkspace::CloseForExit() {
    bool closed = false;
    if (SaveProjectOnExit())
        Router.Guarded([&] { closed = BufferList.CloseAll(); });
    if (closed) {
        SaveSettingsOnExit();
        return true;
    }
    PendingProject.clear();
    StateSaved = false;
    Host.Status.ShowStatus("Exit Canceled");
    return false;
}

// Switched off during this run, the option itself is kept once more, so that the next start
// no longer saves either.
void TWorkspace::SaveSettingsOnExit() {
    // Either flag is enough: e.g. on at start but switched off now still writes, so the "off"
    // reaches the file.
    if (Shell.SaveSettingsOnExit || SaveOnExitAtStart)
        Router.Guarded([this] { SaveDefaultConfiguration(UserDefaultConfigurationFile()); });
}

// ---- the editor's notifications ----------------------------------------------------------

void TWorkspace::CaretMoved(bool assemblyPending) {
    // A pending assembly marks the message of the text as it is now, once it has run.
    if (!assemblyPending)
        Router.Guarded([this] { AsmForm.EditorMessage(2); });
}

void TWorkspace::TextChanged() {
    Router.Guarded([this] { AsmForm.EditorMessage(1); });
}

void TWorkspace::DoubleClicked() {
    TTextEditor& engine = EditorControl;
    const int line = engine.CaretLine();
    if (Shell.DoubleClickSelectsLine) {
        // The last line has no next line to reach: its selection ends with its text.
        const TTextEditorFile& file = engine.File();
        engine.StartSelection(line, 0);
        if (line + 1 < file.LineCount())
            engine.ExtendSelection(line + 1, 0);
        else
            engine.ExtendSelection(line, static_cast<int>(file.LineText(line).size()));
        Host.Status.ShowStatus("Line Selected");
        return;
    }
    if (const auto bounds = engine.WordBounds(line, engine.CaretColumn())) {
        engine.StartSelection(line, bounds->Start);
        engine.ExtendSelection(line, bounds->End);
    }
    Host.Status.ShowStatus("Word Selected");
}

// ---- commands ----------------------------------------------------------------------------

void TWorkspace::BindCommands() {
    // Binding runs once, from the constructor, after the callbacks above are in place.
    BufferList.BindCommands(Router);
    BindEditorCommands(Router, EditorControl, Diagram, Host.View);
    TemplateCommand.BindCommands(Router);
    Completion.BindCommands(Router);
    SearchCommands.BindCommands(Router);
    MessageList.BindCommands(Router);
    FindInFilesForm.BindCommands(Router);
    AsmForm.BindCommands(Router);
    ExternalBuild.BindCommands(Router);
    Debugger.BindCommands(Router);
    BindSimulatorCommands(Router, Plugins);
    BindBoardCommands(Router, BoardPort, Host.Status);
    BindWatchCommands(Router, Comm, AddWatchForm, Host);
    ProjectModel.BindCommands(Router);
    SymbolTable.BindCommands(Router);
    // Saving the project writes every part's settings: the workspace's own work.
    Router.Bind("Project.SaveProject", [this] { SaveProject(); });
    Router.Bind("Project.SaveProjectAs", [this] { SaveProjectAs(); });
}

} // namespace corvid
