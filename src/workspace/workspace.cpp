#include "workspace/workspace.h"

#include "editor/editor_helpers.h"
#include "editor/text_editor.h"
#include "foundation/file_names.h"
#include "foundation/text_fields.h"
#include "platform/data_paths.h"
#include "workspace/template_file.h"

#include <filesystem>

namespace corvid {

namespace {

namespace fs = std::filesystem;

constexpr int BuildPollInterval = 100; // ms

template <typename THelper>
THelper& AttachHelper(TTextEditor& editor) {
    auto* helper = new THelper(editor);
    editor.Helpers.Add(helper);
    return *helper;
}

TTextEditorParenthesisDiagramHelper& AttachDiagram(TTextEditor& editor) {
    auto& diagram = AttachHelper<TTextEditorParenthesisDiagramHelper>(editor);
    diagram.Enabled = false;
    return diagram;
}

bool HasExtension(const fs::path& path, std::string_view extension) {
    std::string found = path.extension().string();
    for (char& c : found)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return found == extension;
}

} // namespace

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
    BufferList.AttachLanguage = [this](TTextEditorFile& file) { LanguageTable.Attach(file); };
    BufferList.UpdateProjectSymbols = [this](TTextEditorFile& file) {
        SymbolTable.BufferSaved(file);
    };
    Router.Around = [this](const std::function<void()>& work) { BufferList.Update(work); };
    FindInFilesForm.ProjectFileNames = [this](bool taggedOnly) {
        return ProjectModel.Tree.ProjectFileNames(taggedOnly);
    };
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

void TWorkspace::OpenCommandLine(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (argument.empty() || argument.front() == '-' || !fs::is_regular_file(argument, error))
            continue;
        const fs::path path = fs::absolute(argument, error).lexically_normal();
        if (HasExtension(path, ".crv") || IsConfigurationFile(path.string())) {
            Router.Guarded([&] { OpenProject(path.string()); });
            continue;
        }
        Router.Guarded([&] { BufferList.OpenAndShow(path.string()); });
    }
}

TConfiguration TWorkspace::Configuration() {
    return TConfiguration{Keys, Shell, EditorOptions, TemplateList, &ProjectModel};
}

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

void TWorkspace::WriteConfiguration(const std::string& fileName, bool full) {
    Plugins.SaveHardwareSettings();
    Host.View.StoreWindowSettings(Keys);
    EditorOptions = EditorControl.Options();
    TConfiguration configuration = Configuration();
    SaveConfiguration(fileName, full, configuration);
}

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
    BindFileCommands();
    BindEditCommands();
    BindEditorCommands();
    BindSearchCommands();
    BindRunCommands();
    BindTargetCommands();
    BindProjectCommands();
    Router.Bind("View.BufferList", [this] { BufferList.ShowBufferList(); });
    Router.Bind("Messages.Clear", [this] { MessageList.ClearMessages(); });
    Router.Bind("Listing.Clear", [this] { MessageList.ClearMakeOutput(); });
    Router.Bind("Listing.Print", [this] { MessageList.PrintMakeOutput(); });
    Router.Bind("Grep.Clear", [this] { FindInFilesForm.ClearPane(); });
    Router.Bind("Tools.ParenthesisDiagram", {.Run =
                                                 [this] {
                                                     Diagram.Enabled = !Diagram.Enabled;
                                                     EditorControl.InvalidateAll();
                                                     return true;
                                                 },
                                             .Checked = [this] { return Diagram.Enabled; }});
}

void TWorkspace::BindFileCommands() {
    TBufferList& buffers = BufferList;
    Router.Bind("File.New", [&buffers] { buffers.New(); });
    Router.Bind("File.Open", [&buffers] { buffers.Open(); });
    Router.Bind("File.QuickOpen", [&buffers] { buffers.QuickOpen(); });
    Router.Bind("File.Save", [&buffers] { buffers.Save(); });
    Router.Bind("File.SaveAs", [&buffers] { buffers.SaveAs(); });
    Router.Bind("File.SaveAll", [&buffers] { buffers.SaveAll(); });
    Router.Bind("File.Close", [&buffers] { buffers.Close(); });
    Router.Bind("File.CloseAll", [&buffers] { buffers.CloseAll(); });
    Router.Bind("File.Reload", [&buffers] { buffers.Reload(); });
    Router.Bind("File.CheckDateTime", [&buffers] { buffers.CheckDateTime(); });
    Router.Bind("File.Info", [&buffers] { buffers.FileInformation(); });
    Router.Bind("File.Print", [&buffers] { buffers.Print(); });
}

// The Edit menu acts on the editor only while it has the keyboard; Select All always does.
void TWorkspace::BindEditCommands() {
    TTextEditor& engine = EditorControl;
    const auto editorHasFocus = [this] { return Host.View.EditorHasFocus(); };
    const auto edit = [&](std::string_view id, std::function<void()> command) {
        Router.Bind(id, {.Run =
                             [command = std::move(command)] {
                                 command();
                                 return true;
                             },
                         .Enabled = editorHasFocus});
    };
    edit("Edit.Undo", [&engine] { engine.Undo(); });
    edit("Edit.Redo", [&engine] { engine.Redo(); });
    // Without a selection Tab is a character of the text, typed without a report.
    Router.Bind("Edit.BlockIndent", {.Run =
                                         [&engine] {
                                             if (!engine.HasSelection()) {
                                                 engine.KeyDown(TEditorKey::Tab);
                                                 return false;
                                             }
                                             engine.BlockIndent();
                                             return true;
                                         },
                                     .Enabled = editorHasFocus});
    edit("Edit.BlockUndent", [&engine] { engine.BlockUndent(); });
    edit("Edit.StartBlock",
         [&engine] { engine.StartSelection(engine.CaretLine(), engine.CaretColumn()); });
    edit("Edit.EndBlock",
         [&engine] { engine.ExtendSelection(engine.CaretLine(), engine.CaretColumn()); });
    edit("Edit.ClearBlock", [&engine] { engine.ClearSelection(); });
    edit("Edit.Copy", [&engine] { engine.CopyToClipboard(); });
    edit("Edit.Cut", [&engine] {
        engine.CopyToClipboard();
        engine.DeleteSelection();
    });
    edit("Edit.Paste", [&engine] { engine.Paste(); });
    edit("Edit.Delete", [&engine] { engine.DeleteSelection(); });
    edit("Edit.Append", [&engine] { engine.AppendToClipboard(); });
    edit("Edit.PasteToColumn", [&engine] { engine.PasteIntoRows(); });
    Router.Bind("Edit.SelectAll", [&engine] {
        const TTextEditorFile& file = engine.File();
        const int last = file.LineCount() - 1;
        engine.StartSelection(0, 0);
        engine.ExtendSelection(last, static_cast<int>(file.LineText(last).size()));
    });
    const auto mode = [&](std::string_view id, TTextEditorSelectionMode selectionMode) {
        Router.Bind(
            id, {.Run =
                     [&engine, selectionMode] {
                         engine.SetSelectionMode(selectionMode);
                         return true;
                     },
                 .Enabled = editorHasFocus,
                 .Checked = [&engine,
                             selectionMode] { return engine.SelectionMode() == selectionMode; }});
    };
    mode("Edit.StreamMode", smStream);
    mode("Edit.BlockMode", smBlock);
}

void TWorkspace::BindSearchCommands() {
    TSearchCommands& search = SearchCommands;
    Router.Bind("Search.Find", [&search] { search.Find(); });
    Router.Bind("Search.Replace", [&search] { search.Replace(); });
    Router.Bind("Search.SearchAgain", [&search] { search.SearchAgain(); });
    Router.Bind("Search.IncrementalSearch", [&search] { search.IncrementalSearch(); });
    Router.Bind("Search.GotoLineNumber", [&search] { search.GotoLineNumber(); });
}

// The editor's context menu; its shortcuts work only while the editor has the keyboard.
void TWorkspace::BindEditorCommands() {
    TTextEditor& engine = EditorControl;
    TBufferList& buffers = BufferList;
    Router.Bind("Editor.ScrollDown",
                [&engine] { engine.SetTopLeft(engine.TopLine() + 1, engine.LeftColumn()); });
    Router.Bind("Editor.ScrollUp",
                [&engine] { engine.SetTopLeft(engine.TopLine() - 1, engine.LeftColumn()); });
    Router.Bind("Editor.CopyLine", [&engine] {
        engine.DuplicateLine(engine.CaretLine());
        engine.MoveCaret(engine.CaretLine() + 1, engine.CaretColumn());
    });
    Router.Bind("Editor.DeleteLine", [&engine] { engine.DeleteLine(); });
    Router.Bind("Editor.DeleteWord", [&engine] { engine.DeleteWord(); });
    Router.Bind("Editor.DeleteToEndOfLine",
                [&engine] { engine.DeleteToEndOfLine(engine.CaretLine(), engine.CaretColumn()); });
    Router.Bind("Editor.CodeTemplates", [this] { TemplateCommand.Run(); });
    Router.Bind("Editor.SymbolCompletion", [this] { Completion.Run(); });
    Router.Bind("Editor.SwapFileDown", [&buffers] { buffers.SwapFileDown(); });
    Router.Bind("Editor.SwapFileUp", [&buffers] { buffers.SwapFileUp(); });
    Router.Bind("Editor.ToggleHeaderBody", [&buffers] { buffers.ToggleHeaderBody(); });
    Router.Bind("Editor.GotoNextFile", [&buffers] { buffers.GotoNextFile(); });
    Router.Bind("Editor.GotoPreviousFile", [&buffers] { buffers.GotoPreviousFile(); });
    Router.Bind("Editor.GotoNextWord", [&engine] {
        engine.MoveCaret(engine.CaretLine(),
                         engine.NextWordStart(engine.CaretLine(), engine.CaretColumn()));
    });
    Router.Bind("Editor.GotoPreviousWord", [&engine] {
        engine.MoveCaret(engine.CaretLine(),
                         engine.PreviousWordStart(engine.CaretLine(), engine.CaretColumn()));
    });
    Router.Bind("Editor.GotoTop", [&engine] { engine.MoveCaret(0, 0); });
    Router.Bind("Editor.GotoBottom",
                [&engine] { engine.MoveCaret(engine.File().LineCount() - 1, 0); });
    for (int number = 1; number <= 9; ++number)
        Router.Bind("Editor.GotoFile" + std::to_string(number),
                    [&buffers, number] { buffers.GotoFile(number); });
}

void TWorkspace::BindTargetCommands() {
    TDebugCommands& debug = Debugger;
    Router.Bind("Run.Load", [&debug] { debug.Load(); });
    Router.Bind("Run.Run", [&debug] { debug.Run(); });
    Router.Bind("Run.Reset", [&debug] { debug.Reset(); });
    Router.Bind("Run.Step", [&debug] { debug.Step(); });
    Router.Bind("Run.RunToCaret", [&debug] { debug.RunToCaret(); });
    Router.Bind("Run.SetExecutionPoint", [&debug] { debug.SetExecutionPoint(); });
    Router.Bind("Run.ToggleBreakpoint", [&debug] { debug.ToggleBreakpoint(); });
    Router.Bind("Run.ClearBreakpoints", [&debug] { debug.ClearBreakpoints(); });
    TSimulatorHost& target = Plugins;
    Router.Bind("Run.Board", {.Run =
                                  [&target] {
                                      target.ChooseBoard();
                                      return true;
                                  },
                              .Checked = [&target] { return target.BoardIsTarget(); }});
    Router.Bind("Run.ShowAllHardware", [&target] { target.ShowAllHardware(); });
    Router.Bind("Run.HideAllHardware", [&target] { target.HideAllHardware(); });
    Router.Bind("Run.UpdateWatchList",
                {.Run =
                     [&debug] {
                         debug.UpdateWatchListWhileRunning = !debug.UpdateWatchListWhileRunning;
                         return true;
                     },
                 .Checked = [&debug] { return debug.UpdateWatchListWhileRunning; }});
    BindWatchCommands();
    BindBoardCommands();
}

// The Buffalo menu: the serial connection to the evaluation board.
void TWorkspace::BindBoardCommands() {
    TBoardPort& port = BoardPort;
    const auto connect = [this, &port](TComPortNumber number) {
        port.Connect(number);
        Host.Status.ShowStatus(port.Report);
    };
    Router.Bind("Run.Comm1", [connect] { connect(pnCOM1); });
    Router.Bind("Run.Comm2", [connect] { connect(pnCOM2); });
    Router.Bind("Run.Disconnect", [this, &port] {
        if (!port.Connected())
            return Host.Status.ShowStatus("Not Connected");
        port.Disconnect();
        Host.Status.ShowStatus(port.Report);
    });
    const auto speed = [&port](TComPortBaudRate rate) {
        return TCommandBinding{.Run =
                                   [&port, rate] {
                                       port.SetSpeed(rate);
                                       return true;
                                   },
                               .Checked = [&port, rate] { return port.Speed() == rate; }};
    };
    Router.Bind("Run.Speed300", speed(br300));
    Router.Bind("Run.Speed9600", speed(br9600));
    Router.Bind("Run.LoadFile", [this] { Debugger.SendFile(); });
}

// The "Debug" pane's menu.
void TWorkspace::BindWatchCommands() {
    TCommForm& comm = Comm;
    Router.Bind("Debug.Update", [&comm] { comm.UpdateAll(); });
    Router.Bind("Debug.AddWatch", [this] {
        AddWatchForm.Opening();
        if (Host.Dialogs.AskAddWatch(AddWatchForm))
            if (std::unique_ptr<TDebug> entry = AddWatchForm.MakeEntry())
                Comm.AddWatch(std::move(entry));
    });
    Router.Bind("Debug.RemoveWatch", [&comm] { comm.RemoveWatch(); });
    Router.Bind("Debug.RemoveAll", [&comm] { comm.RemoveAll(); });
    Router.Bind("Debug.ToggleEnabled", [&comm] { comm.ToggleEnabled(); });
    Router.Bind("Debug.DisableAll", [&comm] { comm.SetAllDisabled(true); });
    Router.Bind("Debug.EnableAll", [&comm] { comm.SetAllDisabled(false); });
    Router.Bind("Debug.Copy", [this] { Host.View.SetClipboardText(Comm.CopyText()); });
    TSimulatorHost& target = Plugins;
    const auto simulator = [&target] {
        return target.BoardIsTarget() ? nullptr : target.ActiveSimulator();
    };
    Router.Bind("Debug.Modify", {.Run =
                                     [this, simulator] {
                                         std::vector<const TAsmLabel*> labels;
                                         for (const TAsmLabel* label : AsmForm.Assembler.Labels())
                                             if (label->IsData)
                                                 labels.push_back(label);
                                         if (Host.Dialogs.ShowModify(*simulator(), labels))
                                             Comm.UpdateAll();
                                         return true;
                                     },
                                 .Enabled = [simulator] { return simulator() != nullptr; }});
    Router.Bind("Comm.SendBreak", [&comm] { comm.SendBreak(); });
    Router.Bind("Comm.BreakDisassemble", [&comm] { comm.BreakDisassemble(); });
}

// The Project menu and the "Project Files", "Desktop" and "File Manager" panes' menus.
void TWorkspace::BindProjectCommands() {
    TProject& project = ProjectModel;
    Router.Bind("Project.AddCurrentFile", [&project] { project.AddCurrentFile(); });
    Router.Bind("Project.AddFiles", [&project] { project.AddFiles(); });
    Router.Bind("Project.SaveProject", [this] { SaveProject(); });
    Router.Bind("Project.SaveProjectAs", [this] { SaveProjectAs(); });
    TProjectSymbols& symbols = SymbolTable;
    Router.Bind("Project.UpdateThisFile", [&symbols] { symbols.UpdateThisFile(); });
    Router.Bind("Project.UpdateAllFiles", [&symbols] { symbols.UpdateAllFiles(); });
    Router.Bind("View.Notes", [this] { Host.Dialogs.ShowNotes(ProjectModel.Notes, BufferList); });
    Router.Bind("ProjectFiles.AddCurrentFile", [&project] { project.AddCurrentFile(); });
    Router.Bind("ProjectFiles.AddFiles", [&project] { project.AddFiles(); });
    Router.Bind("ProjectFiles.NewFolder", [&project] { project.NewFolder(); });
    Router.Bind("ProjectFiles.Back", [&project] { project.Back(); });
    Router.Bind("ProjectFiles.EditSelectedFiles", [&project] { project.EditSelectedFiles(); });
    Router.Bind("ProjectFiles.FindLinkedFile", [&project] { project.FindLinkedFile(); });
    Router.Bind("ProjectFiles.TagSelectedItems", [&project] { project.TagSelectedItems(); });
    Router.Bind("ProjectFiles.UntagSelectedItems", [&project] { project.UntagSelectedItems(); });
    Router.Bind("ProjectFiles.UntagAllItems", [&project] { project.UntagAllItems(); });
    Router.Bind("ProjectFiles.MoveTaggedFilesHere", [&project] { project.MoveTaggedFilesHere(); });
    Router.Bind("ProjectFiles.RemoveSelectedItems", [&project] { project.RemoveSelectedItems(); });
    Router.Bind("Desktop.AddDesktop", [&project] { project.AddDesktop(); });
    Router.Bind("Desktop.SetDesktopFiles", [&project] { project.SetDesktopFiles(); });
    Router.Bind("Desktop.DeleteDesktop", [&project] { project.DeleteDesktop(); });
    Router.Bind("Desktop.OpenDesktop", [&project] { project.OpenDesktop(); });
}

void TWorkspace::BindRunCommands() {
    // Through the debugger, so that the program it assembles counts as the one to load.
    Router.Bind("Run.Assemble", [this] {
        if (!Debugger.Assemble())
            Host.View.ShowPane("Messages", false);
    });
    Router.Bind("Run.AutoAssemble", {.Run =
                                         [this] {
                                             AsmForm.AutoAssemble = !AsmForm.AutoAssemble;
                                             return true;
                                         },
                                     .Checked = [this] { return AsmForm.AutoAssemble; }});
    Router.Bind("Run.CompatibilityMode", {.Run =
                                              [this] {
                                                  AsmForm.CompatibilityMode =
                                                      !AsmForm.CompatibilityMode;
                                                  return true;
                                              },
                                          .Checked = [this] { return AsmForm.CompatibilityMode; }});
    Router.Bind("Run.CaseSensitiveSymbols",
                {.Run =
                     [this] {
                         AsmForm.CaseSensitiveSymbols = !AsmForm.CaseSensitiveSymbols;
                         return true;
                     },
                 .Checked = [this] { return AsmForm.CaseSensitiveSymbols; }});
    Router.Bind("Obsolete.Assemble", [this] {
        ExternalBuild.ScriptPath = FindWritableDataFile("compile.sh").value_or("");
        ExternalBuild.Start();
        if (ExternalBuild.Running())
            Host.View.Repeat(BuildPollInterval, [this] {
                bool finished = true;
                Router.Guarded(
                    [&] { finished = ExternalBuild.Poll() || !ExternalBuild.Running(); });
                return !finished;
            });
    });
}

} // namespace corvid
