#pragma once

#include "editor/text_editor.h"
#include "editor/text_editor_file.h"
#include "foundation/dispatcher.h"
#include "target/simulation_run.h"
#include "workspace/buffer_list.h"
#include "workspace/configuration_file.h"
#include "workspace/configuration_store.h"
#include "workspace/search_commands.h"
#include "workspace/symbol_completion.h"
#include "workspace/workspace_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <stdlib.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace corvid::testing {

namespace fs = std::filesystem;

// Answers the workspace's questions from queues that a test fills, and records everything
// it is told. A question with no answer queued fails the test, and so does an answer left
// over at the end.
class TScriptedHost : public TStatusLine,
                      public TUserDialogs,
                      public TPrintService,
                      public TWorkspaceView {
public:
    // Made on the test's thread, which plays the window thread.
    TQueuedDispatcher WindowThread;
    operator TWorkspaceHost() { return {WindowThread, *this, *this, *this, *this}; }

    struct TQuestion {
        std::string Caption;
        std::string Text;
        friend bool operator==(const TQuestion&, const TQuestion&) = default;
        friend std::ostream& operator<<(std::ostream& out, const TQuestion& question) {
            return out << "(" << question.Caption << ", " << question.Text << ")";
        }
    };

    std::vector<std::string> Statuses;
    std::vector<TQuestion> Questions; // password captions come with an empty text
    std::vector<TAnswer> Defaults;    // of each Yes/No question, in order
    std::deque<std::optional<std::string>> Passwords;
    std::deque<TAnswer> Answers; // Yes and No also answer the Yes/No questions
    std::deque<std::optional<std::string>> SaveAsNames;
    std::vector<std::string> SaveAsInitialNames;
    std::deque<std::optional<std::vector<std::string>>> OpenNames;
    std::deque<std::optional<std::string>> QuickOpenNames;
    std::deque<std::optional<TPrintRange>> PrintRanges;
    std::vector<bool> SelectionOffered;
    std::vector<std::vector<std::string>> PrintJobs;
    std::vector<std::string> PrintTitles; // of each print job
    std::function<void(TFileInformation&)> FileInformationDialog;
    std::function<void(TBufferListDialog&)> BufferListDialog;
    // The Add Watch dialog: fills the form, true for OK.
    std::function<bool(TAddWatchForm&)> AddWatchDialog;
    // The Modify dialog: edits the simulator, true for OK.
    std::function<bool(IHC11Simulator&, const std::vector<const TAsmLabel*>&)> ModifyDialog;
    std::string Clipboard;
    std::function<void()> OnQuestion; // runs inside every Yes/No question
    int Refreshes = 0;                // counted by the fixture from the buffer list's Changed
    int Focuses = 0;
    bool EditorFocused = true;
    std::vector<std::string> Errors;
    std::vector<std::string> Warnings;
    int Runs = 0;
    double RunSpeedLimit = 0; // MHz of the runs; 0: as fast as the simulator goes
    std::vector<std::pair<std::string, bool>> PanesShown; // name, takeFocus
    std::vector<std::string> OpenDirectories;

    std::string LastStatus() const { return Statuses.empty() ? "" : Statuses.back(); }
    // The last count statuses, oldest first.
    std::vector<std::string> LastStatuses(size_t count) const {
        count = std::min(count, Statuses.size());
        return {Statuses.end() - static_cast<std::ptrdiff_t>(count), Statuses.end()};
    }

    bool AllAnswersUsed() const {
        return Passwords.empty() && Answers.empty() && SaveAsNames.empty() && OpenNames.empty() &&
               QuickOpenNames.empty() && PrintRanges.empty() && SendFileNames.empty() &&
               ReplaceAnswers.empty() && LineNumbers.empty() && ProjectNames.empty() &&
               TemplateChoices.empty() && TemplateParameters.empty();
    }

    void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
    std::optional<std::string> AskPassword(const std::string& caption) override {
        Questions.push_back({caption, ""});
        return Next(Passwords, "password", std::optional<std::string>());
    }
    TAnswer AskYesNoCancel(const std::string& caption, const std::string& text) override {
        Questions.push_back({caption, text});
        return Next(Answers, "Yes/No/Cancel answer", TAnswer::Cancel);
    }
    bool AskYesNo(const std::string& caption, const std::string& text, TAnswer byDefault) override {
        Questions.push_back({caption, text});
        Defaults.push_back(byDefault);
        if (OnQuestion)
            OnQuestion();
        const TAnswer answer = Next(Answers, "Yes/No answer", TAnswer::No);
        EXPECT_NE(answer, TAnswer::Cancel) << "a Yes/No question has no Cancel";
        return answer == TAnswer::Yes;
    }
    std::optional<std::string> AskSaveAsName(const std::string& initialName) override {
        SaveAsInitialNames.push_back(initialName);
        return Next(SaveAsNames, "Save As name", std::optional<std::string>());
    }
    std::optional<std::vector<std::string>>
    AskOpenNames(const std::string& initialDirectory) override {
        OpenDirectories.push_back(initialDirectory);
        return Next(OpenNames, "Open names", std::optional<std::vector<std::string>>());
    }
    std::optional<std::string> AskQuickOpenName() override {
        return Next(QuickOpenNames, "Quick Open name", std::optional<std::string>());
    }
    std::optional<TPrintRange> AskPrintRange(bool selectionAllowed) override {
        SelectionOffered.push_back(selectionAllowed);
        return Next(PrintRanges, "print range", std::optional<TPrintRange>());
    }
    void PrintLines(const std::string& title, const std::vector<std::string>& lines) override {
        PrintTitles.push_back(title);
        PrintJobs.push_back(lines);
    }
    void ShowBufferList(TBufferListDialog& dialog) override {
        ASSERT_TRUE(BufferListDialog) << "unscripted Buffer List dialog";
        BufferListDialog(dialog);
    }
    void ShowFileInformation(TFileInformation& information) override {
        ASSERT_TRUE(FileInformationDialog) << "unscripted File Information dialog";
        FileInformationDialog(information);
    }
    void ShowError(const std::string& caption, const std::string& text) override {
        Errors.push_back(caption + ": " + text);
    }
    void ShowWarning(const std::string& caption, const std::string& text) override {
        Warnings.push_back(caption + ": " + text);
    }
    std::deque<std::optional<std::string>> SendFileNames;
    std::optional<std::string> AskSendFileName() override {
        return Next(SendFileNames, "Send File name", std::optional<std::string>());
    }
    bool AskAddWatch(TAddWatchForm& form) override {
        EXPECT_TRUE(AddWatchDialog) << "unscripted Add Watch dialog";
        return AddWatchDialog && AddWatchDialog(form);
    }
    bool ShowModify(IHC11Simulator& simulator,
                    const std::vector<const TAsmLabel*>& dataLabels) override {
        EXPECT_TRUE(ModifyDialog) << "unscripted Modify dialog";
        return ModifyDialog && ModifyDialog(simulator, dataLabels);
    }
    // The Find and Replace dialogs: fill the form, true for OK.
    std::function<bool(TFindForm&)> FindDialog;
    std::function<bool(TReplaceForm&)> ReplaceDialog;
    bool AskFind(TFindForm& form) override {
        EXPECT_TRUE(FindDialog) << "unscripted Find dialog";
        return FindDialog && FindDialog(form);
    }
    bool AskReplace(TReplaceForm& form) override {
        EXPECT_TRUE(ReplaceDialog) << "unscripted Replace dialog";
        return ReplaceDialog && ReplaceDialog(form);
    }
    std::deque<TReplaceAnswer> ReplaceAnswers;
    std::vector<std::string> ReplaceQuestions;
    std::function<void()> OnReplacePrompt; // runs inside every replace prompt
    TReplaceAnswer AskReplaceOccurrence(const std::string& question) override {
        ReplaceQuestions.push_back(question);
        if (OnReplacePrompt)
            OnReplacePrompt();
        return Next(ReplaceAnswers, "replace answer", TReplaceAnswer::Done);
    }
    std::function<void(TIncrementalSearch&)> IncrementalSearchDialog;
    void ShowIncrementalSearch(TIncrementalSearch& search) override {
        ASSERT_TRUE(IncrementalSearchDialog) << "unscripted Incremental Search dialog";
        IncrementalSearchDialog(search);
    }
    std::deque<std::optional<int>> LineNumbers;
    std::optional<int> AskLineNumber() override {
        return Next(LineNumbers, "line number", std::optional<int>());
    }
    // The project file dialogs: which were shown, and the names they give back.
    std::vector<std::pair<TProjectDialog, std::string>> ProjectDialogs;
    std::deque<std::optional<std::string>> ProjectNames;
    std::optional<std::string> AskProjectName(TProjectDialog dialog,
                                              const std::string& initialName) override {
        ProjectDialogs.emplace_back(dialog, initialName);
        return Next(ProjectNames, "project name", std::optional<std::string>());
    }
    // The Notes dialog: works the list, as its buttons would.
    std::function<void(TNoteList&, TBufferList&)> NotesDialog;
    void ShowNotes(TNoteList& notes, TBufferList& buffers) override {
        ASSERT_TRUE(NotesDialog) << "unscripted Notes dialog";
        NotesDialog(notes, buffers);
    }
    // The symbol completion popup: presses its keys on the completion.
    std::function<void(TSymbolCompletion&)> SymbolCompletionPopup;
    void ShowSymbolCompletion(TSymbolCompletion& completion) override {
        ASSERT_TRUE(SymbolCompletionPopup) << "unscripted symbol completion popup";
        SymbolCompletionPopup(completion);
    }
    // The code template popup: what each one listed and selected at first, and the entries
    // chosen (none: Escape).
    struct TTemplatePopup {
        std::vector<std::string> Descriptions;
        int Selected;
    };
    std::vector<TTemplatePopup> TemplatePopups;
    std::deque<std::optional<int>> TemplateChoices;
    std::optional<int> AskCodeTemplate(const std::vector<std::string>& descriptions,
                                       int selected) override {
        TemplatePopups.push_back({descriptions, selected});
        return Next(TemplateChoices, "code template choice", std::optional<int>());
    }
    // The parameter dialogs shown (caption, label and preset) and what is entered (none:
    // Cancel).
    std::vector<std::vector<std::string>> ParameterDialogs;
    std::deque<std::optional<std::string>> TemplateParameters;
    std::optional<std::string> AskTemplateParameter(const std::string& caption,
                                                    const std::string& label,
                                                    const std::string& value) override {
        ParameterDialogs.push_back({caption, label, value});
        return Next(TemplateParameters, "template parameter", std::optional<std::string>());
    }
    void SetClipboardText(const std::string& text) override { Clipboard = text; }
    // The run without its window: the real run thread, its refreshes handed to this thread,
    // until the simulator ends the run; a run that never ends fails the test.
    bool RunSimulation(TSimulatorTarget& simulator, int32_t stopAddress,
                       const std::function<void()>& refreshed) override {
        TSimulationRun run(simulator, WindowThread);
        const TSubscription figures =
            run.Refreshed.Subscribe([&](const TRunFigures&) { refreshed(); });
        bool ended = false;
        const TSubscription end = run.Ended.Subscribe([&] { ended = true; });
        run.Start(stopAddress, RunSpeedLimit);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            WindowThread.RunPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        run.Stop();
        EXPECT_TRUE(ended) << "the run never ended";
        ++Runs;
        return false;
    }
    void FocusEditor() override { ++Focuses; }
    bool EditorHasFocus() const override { return EditorFocused; }
    void ShowPane(const std::string& name, bool takeFocus) override {
        PanesShown.emplace_back(name, takeFocus);
    }
    // The window's settings: a layout of its own, put into the store with the others and read
    // back from it, each reading recorded.
    std::string WindowLayout = "as the window shows it";
    std::vector<std::string> AppliedLayouts;
    static constexpr const char* WindowLayoutKey = "Window\\Layout";
    void StoreWindowSettings(TConfigurationStore& store) override {
        store.SetString(WindowLayoutKey, WindowLayout);
    }
    void ApplyWindowSettings(TConfigurationStore& store) override {
        AppliedLayouts.push_back(store.GetString(WindowLayoutKey, ""));
    }
    // The steps run at once, one after another, until they are done; a step that never ends
    // fails the test instead of holding it up.
    void Repeat(int milliseconds, std::function<bool()> step) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (step()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "a repeated step never ended";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
    }

private:
    template <typename T>
    T Next(std::deque<T>& queue, const char* what, T fallback) {
        if (queue.empty()) {
            ADD_FAILURE() << "unscripted " << what;
        } else {
            fallback = std::move(queue.front());
            queue.pop_front();
        }
        return fallback;
    }
};

// A buffer list over a real editor and real files in a fresh temporary directory.
class BufferListTest : public ::testing::Test {
protected:
    fs::path Dir;
    TTextEditor Editor;
    TShellOptions Options;
    TScriptedHost Host;
    std::unique_ptr<TBufferList> Buffers;
    TSubscription Refreshes;

    void SetUp() override {
        char name[] = "/tmp/corvid-buffers-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
        Buffers = std::make_unique<TBufferList>(Editor, Host, Options);
        Refreshes = Buffers->Changed.Subscribe([this] { ++Host.Refreshes; });
    }

    void TearDown() override {
        Refreshes.Reset();
        Buffers.reset();
        EXPECT_TRUE(Host.AllAnswersUsed()) << "an answer was queued for a question never asked";
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(Dir, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(Dir, ignored);
    }

    std::string PathOf(const std::string& name) const { return (Dir / name).string(); }

    std::string WriteFile(const std::string& name, const std::string& content) {
        const fs::path path = Dir / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The file names in the directory, hidden temporaries included.
    std::set<std::string> DirectoryEntries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Opens the files, each after the one before, and leaves the last current. The first
    // takes the place of the untitled buffer the list starts with.
    void OpenAll(const std::vector<std::string>& paths) {
        for (const std::string& path : paths)
            ASSERT_NE(Buffers->OpenAndShow(path), nullptr) << path;
    }

    // Types at the start of the buffer at index, which becomes current.
    void Modify(int index, const std::string& text = "changed ") {
        Buffers->Select(index);
        Editor.InsertText(text, 0, 0);
        ASSERT_TRUE(Buffers->Buffer(index).Modified());
    }

    std::vector<std::string> ShortNames() const {
        std::vector<std::string> names;
        for (int index = 0; index < Buffers->Count(); ++index)
            names.push_back(TBufferList::ShortName(Buffers->Buffer(index)));
        return names;
    }

    static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
};

} // namespace corvid::testing
