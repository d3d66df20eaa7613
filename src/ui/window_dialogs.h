#pragma once

#include "workspace/workspace_host.h"

#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace corvid {

class TAddWatchDialog;
class TCodeTemplatePopup;
class TFindDialog;
class TGotoLineDialog;
class TIncrementalSearchDialog;
class TReplaceDialog;
class TReplacePrompt;
class TSymbolCompletionPopup;
class TTemplateParameterDialog;
class TModifyDialog;
class TModifyForm;

// The questions and modal dialogs of the IDE, over the main window.
class TWindowDialogs : public TUserDialogs {
public:
    explicit TWindowDialogs(QWidget& parent);
    ~TWindowDialogs() override;
    TWindowDialogs(const TWindowDialogs&) = delete;
    TWindowDialogs& operator=(const TWindowDialogs&) = delete;

    std::optional<std::string> AskPassword(const std::string& caption) override;
    TAnswer AskYesNoCancel(const std::string& caption, const std::string& text) override;
    bool AskYesNo(const std::string& caption, const std::string& text, TAnswer byDefault) override;
    std::optional<std::string> AskSaveAsName(const std::string& initialName) override;
    std::optional<std::vector<std::string>>
    AskOpenNames(const std::string& initialDirectory) override;
    std::optional<std::string> AskQuickOpenName() override;
    void ShowBufferList(TBufferListDialog& dialog) override;
    void ShowFileInformation(TFileInformation& information) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    void ShowWarning(const std::string& caption, const std::string& text) override;
    std::optional<std::string> AskSendFileName() override;
    bool AskAddWatch(TAddWatchForm& form) override;
    bool ShowModify(IHC11Simulator& simulator,
                    const std::vector<const TAsmLabel*>& dataLabels) override;
    bool AskFind(TFindForm& form) override;
    bool AskReplace(TReplaceForm& form) override;
    TReplaceAnswer AskReplaceOccurrence(const std::string& question) override;
    void ShowIncrementalSearch(TIncrementalSearch& search) override;
    std::optional<int> AskLineNumber() override;

    // The caret's cell and the editor, in global coordinates: the replace prompt goes beside
    // the caret.
    std::function<QRect()> CaretArea = [] { return QRect(); };
    std::function<QRect()> EditorArea = [] { return QRect(); };
    // The file types the Open dialog offers, in the stored form "description (mask)|mask|...";
    // none: every file.
    std::function<std::string()> OpenFilter = [] { return std::string(); };
    std::optional<std::string> AskProjectName(TProjectDialog dialog,
                                              const std::string& initialName) override;
    void ShowNotes(TNoteList& notes, TBufferList& buffers) override;
    void ShowSymbolCompletion(TSymbolCompletion& completion) override;
    std::optional<int> AskCodeTemplate(const std::vector<std::string>& descriptions,
                                       int selected) override;
    std::optional<std::string> AskTemplateParameter(const std::string& caption,
                                                    const std::string& label,
                                                    const std::string& value) override;

private:
    QWidget& Parent;
    // Made on first use and kept, with what they showed, for as long as the window lives.
    TAddWatchDialog* AddWatchDialog = nullptr;
    std::unique_ptr<TModifyForm> ModifyForm;
    TModifyDialog* ModifyDialog = nullptr;
    TFindDialog* FindDialog = nullptr;
    TReplaceDialog* ReplaceDialog = nullptr;
    TReplacePrompt* ReplacePrompt = nullptr;
    TIncrementalSearchDialog* IncrementalSearchDialog = nullptr;
    TGotoLineDialog* GotoLineDialog = nullptr;
    TSymbolCompletionPopup* SymbolCompletionPopup = nullptr;
    TCodeTemplatePopup* CodeTemplatePopup = nullptr;
    TTemplateParameterDialog* TemplateParameterDialog = nullptr;

    // Where a popup of that size goes: beside the caret, as the replace prompt.
    QPoint BesideCaret(QSize popup) const;
    QStringList QuickOpenHistory; // most recent first, for as long as the window lives
};

} // namespace corvid
