#pragma once

#include "corvid/plugin_abi.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvid {

class TConfigurationStore;
class TDispatcher;
class TSimulatorTarget;

class TAddWatchForm;
class TBufferListDialog;
struct TAsmLabel;
class TFileInformation;
class TBufferList;
struct TFindForm;
class TIncrementalSearch;
class TNoteList;
struct TReplaceForm;
class TSymbolCompletion;

enum class TAnswer { Yes, No, Cancel };

// The answers of the replace prompt; Done also stands for the prompt closed another way.
enum class TReplaceAnswer { Yes, No, All, Done };

// The project file dialogs: "Open Project" takes an existing file, "Save Project As" asks
// before replacing one.
enum class TProjectDialog { Open, SaveAs };

// What a print job covers: every line of the current buffer, or the whole lines of the
// editor's selection.
enum class TPrintRange { AllLines, Selection };

// The one-line report every command ends with.
class TStatusLine {
public:
    virtual ~TStatusLine() = default;
    virtual void ShowStatus(const std::string& text) = 0;
};

// The questions and modal dialogs that the IDE's logic puts to the user.
class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;

    // The password of an enciphered file; none when the user cancelled.
    virtual std::optional<std::string> AskPassword(const std::string& caption) = 0;
    virtual TAnswer AskYesNoCancel(const std::string& caption, const std::string& text) = 0;
    // Enter gives byDefault (Yes or No); a question whose Yes loses data defaults to No.
    virtual bool AskYesNo(const std::string& caption, const std::string& text,
                          TAnswer byDefault) = 0;
    // The name to save a file as, starting from initialName; none when cancelled.
    virtual std::optional<std::string> AskSaveAsName(const std::string& initialName) = 0;
    // The files chosen in the Open dialog, which starts in initialDirectory (several may be
    // chosen); none when cancelled.
    virtual std::optional<std::vector<std::string>>
    AskOpenNames(const std::string& initialDirectory) = 0;
    // The name entered in the "Quick Open" dialog; none when cancelled.
    virtual std::optional<std::string> AskQuickOpenName() = 0;
    // Runs the modal "Buffer List" dialog over the model; its buttons call the model.
    virtual void ShowBufferList(TBufferListDialog& dialog) = 0;
    // Runs the modal "File Information" dialog over the model. OK calls Accept and closes the
    // dialog only when Accept returns true; otherwise the edits show the cleared passwords.
    virtual void ShowFileInformation(TFileInformation& information) = 0;
    // A command failed: the error box with this caption and text.
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
    // Something the user should know, in a warning box (the simulator's errors).
    virtual void ShowWarning(const std::string& caption, const std::string& text) = 0;
    // The file to send to the board, from the "Send File" dialog; none when cancelled.
    virtual std::optional<std::string> AskSendFileName() = 0;
    // Runs the modal "Add Watch" dialog over the form; true when closed with OK.
    virtual bool AskAddWatch(TAddWatchForm& form) = 0;
    // Runs the modal "Modify" dialog on the simulator's registers and memory and the values
    // of these data labels; true when closed with OK (the simulator then holds the edits).
    virtual bool ShowModify(IHC11Simulator& simulator,
                            const std::vector<const TAsmLabel*>& dataLabels) = 0;
    // The "Find" and "Replace" dialogs over their forms, which keep what the dialogs showed;
    // true for OK.
    virtual bool AskFind(TFindForm& form) = 0;
    virtual bool AskReplace(TReplaceForm& form) = 0;
    // The replace prompt "Confirm", placed below the caret line.
    virtual TReplaceAnswer AskReplaceOccurrence(const std::string& question) = 0;
    // Runs the "Incremental Search" dialog: its text edits and "Next" call the search.
    virtual void ShowIncrementalSearch(TIncrementalSearch& search) = 0;
    // The "Goto Line" dialog: the line number entered (counted from 1); none when cancelled.
    virtual std::optional<int> AskLineNumber() = 0;
    // A project file from that dialog (filter "Project Files (*.crv)"), starting at
    // initialName; none when cancelled.
    virtual std::optional<std::string> AskProjectName(TProjectDialog dialog,
                                                      const std::string& initialName) = 0;
    // Runs the modal "Notes" dialog over the notes; its buttons call the list.
    virtual void ShowNotes(TNoteList& notes, TBufferList& buffers) = 0;
    // The symbol completion popup, borderless at the caret like the replace prompt, showing
    // the candidate: Up, Down, Home, Enter and Escape call the completion; Enter and Escape
    // close it.
    virtual void ShowSymbolCompletion(TSymbolCompletion& completion) = 0;
    // The code template popup, borderless at the caret: the descriptions, the entry at
    // selected chosen at first; the entry taken with Enter, none for Escape.
    virtual std::optional<int> AskCodeTemplate(const std::vector<std::string>& descriptions,
                                               int selected) = 0;
    // A template's parameter dialog: the caption, the label of the edit and its preset text;
    // the text entered, none for Cancel.
    virtual std::optional<std::string> AskTemplateParameter(const std::string& caption,
                                                            const std::string& label,
                                                            const std::string& value) = 0;
};

// Print jobs on the printer the user chose.
class TPrintService {
public:
    virtual ~TPrintService() = default;

    // The print dialog, which offers the selection only when selectionAllowed; none when
    // cancelled. The printer it chose serves the PrintLines that follows.
    virtual std::optional<TPrintRange> AskPrintRange(bool selectionAllowed) = 0;
    // Prints the lines in the fixed-pitch font, each on a row of its own and on as many more as
    // it needs to fit the page's width, under a header naming the job by its title.
    virtual void PrintLines(const std::string& title, const std::vector<std::string>& lines) = 0;
};

// What the IDE's logic asks of the window that shows it.
class TWorkspaceView {
public:
    virtual ~TWorkspaceView() = default;

    // A buffer was chosen to work in: the editor takes the keyboard focus.
    virtual void FocusEditor() = 0;
    // The editor commands act only while the editor has the keyboard.
    virtual bool EditorHasFocus() const = 0;
    // Brings the docking pane of that name to the front; with takeFocus it gets the keyboard.
    virtual void ShowPane(const std::string& name, bool takeFocus) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    // Calls step on the window thread every interval, from the event loop, until it returns
    // false (the build script is watched this way while it runs).
    virtual void Repeat(int milliseconds, std::function<bool()> step) = 0;
    // Runs the simulator in the run window until the run ends or the user ends it (stop
    // address -1: none); true when the user asked for a reset. refreshed is called on the
    // window thread after the window showed new figures, while the run thread waits.
    virtual bool RunSimulation(TSimulatorTarget& simulator, int32_t stopAddress,
                               const std::function<void()>& refreshed) = 0;
    // The window's own settings, its pane layout and its editor font, travel in the store with
    // the others: they are put there before a configuration file is written, and taken from
    // there once one has been read.
    virtual void StoreWindowSettings(TConfigurationStore& store) = 0;
    virtual void ApplyWindowSettings(TConfigurationStore& store) = 0;
};

// Everything the IDE's logic needs from its host. The window implements the parts in the
// classes they belong to; a test answers and records them. Every call of the interfaces below
// comes on the window thread.
struct TWorkspaceHost {
    TDispatcher& WindowThread; // how other threads hand their work to the window thread
    TStatusLine& Status;
    TUserDialogs& Dialogs;
    TPrintService& Printing;
    TWorkspaceView& View;
};

} // namespace corvid
