/*
 * Opens the window's dialogs over Parent and turns their answers into strings, flags, optionals
 * and answer enums. Most dialogs are made on first use, parented to Parent, and reused by later
 * calls. Others are built per call or run through free Run* helpers. Caret-side popups are placed
 * by BesideCaret from CaretArea and EditorArea, after their size is known. ModifyDialog and
 * AddWatchDialog are deleted by this object's destructor.
 */
#include "ui/window_dialogs.h"

#include "target/modify_form.h"
#include "ui/add_watch_dialog.h"
#include "ui/file_chooser.h"
#include "ui/file_dialogs.h"
#include "ui/modify_dialog.h"
#include "ui/project_panes.h"
#include "ui/qt_conversions.h"
#include "ui/search_dialogs.h"
#include "ui/typing_popups.h"

#include <QFileDialog>
#include <QMessageBox>

namespace corvid {

namespace {

// Filters in the name|pattern| pair form that RunFileDialog takes; AskSendFileName passes
// QFileDialog a Qt filter of its own.
constexpr const char* AllFilesFilter = "All Files (*.*)|*.*|";
constexpr const char* ProjectFilter = "Project Files (*.crv)|*.crv|All Files (*.*)|*.*|";

} // namespace

TWindowDialogs::TWindowDialogs(QWidget& parent) : Parent(parent) {}

// The dialogs go before the form they show.
TWindowDialogs::~TWindowDialogs() {
    // The dialogs not deleted here are children of Parent.
    delete ModifyDialog;
    delete AddWatchDialog;
}

std::optional<std::string> TWindowDialogs::AskSendFileName() {
    const QString name =
        QFileDialog::getOpenFileName(&Parent, "Send File", QString(), "All Files (*)");
    // An empty name means the file dialog was cancelled.
    if (name.isEmpty())
        return std::nullopt;
    return ToFileName(name);
}

bool TWindowDialogs::AskAddWatch(TAddWatchForm& form) {
    // Made once and reused on each later call.
    if (!AddWatchDialog)
        AddWatchDialog = new TAddWatchDialog(&Parent);
    return AddWatchDialog->Ask(form);
}

bool TWindowDialogs::AskFind(TFindForm& form) {
    if (!FindDialog)
        FindDialog = new TFindDialog(&Parent);
    return FindDialog->Ask(form);
}

bool TWindowDialogs::AskReplace(TReplaceForm& form) {
    if (!ReplaceDialog)
        ReplaceDialog = new TReplaceDialog(&Parent);
    return ReplaceDialog->Ask(form);
}

QPoint TWindowDialogs::BesideCaret(QSize popup) const {
    // The placement that the replace prompt uses serves every popup beside the caret.
    return ReplacePromptPlace(CaretArea(), EditorArea(), popup);
}

TReplaceAnswer TWindowDialogs::AskReplaceOccurrence(const std::string& question) {
    if (!ReplacePrompt)
        ReplacePrompt = new TReplacePrompt(&Parent);
    // The size is settled before it is read, so the prompt is placed for the size it will show at.
    ReplacePrompt->adjustSize();
    return ReplacePrompt->Ask(FromBytes(question),
                              BesideCaret(ReplacePrompt->frameGeometry().size()));
}

void TWindowDialogs::ShowSymbolCompletion(TSymbolCompletion& completion) {
    if (!SymbolCompletionPopup)
        SymbolCompletionPopup = new TSymbolCompletionPopup(&Parent);
    // The lambda is called again on each candidate, so a wider popup is placed afresh.
    SymbolCompletionPopup->Run(completion, [this](QSize popup) { return BesideCaret(popup); });
}

std::optional<int> TWindowDialogs::AskCodeTemplate(const std::vector<std::string>& descriptions,
                                                   int selected) {
    if (!CodeTemplatePopup)
        CodeTemplatePopup = new TCodeTemplatePopup(&Parent);
    // Fill sizes the popup first, so the frame size read on the next line is the filled one.
    CodeTemplatePopup->Fill(descriptions, selected);
    return CodeTemplatePopup->Ask(BesideCaret(CodeTemplatePopup->frameGeometry().size()));
}

std::optional<std::string> TWindowDialogs::AskTemplateParameter(const std::string& caption,
                                                                const std::string& label,
                                                                const std::string& value) {
    if (!TemplateParameterDialog)
        TemplateParameterDialog = new TTemplateParameterDialog(&Parent);
    return TemplateParameterDialog->Ask(caption, label, value);
}

void TWindowDialogs::ShowIncrementalSearch(TIncrementalSearch& search) {
    if (!IncrementalSearchDialog)
        IncrementalSearchDialog = new TIncrementalSearchDialog(&Parent);
    IncrementalSearchDialog->Run(search);
}

std::optional<int> TWindowDialogs::AskLineNumber() {
    if (!GotoLineDialog)
        GotoLineDialog = new TGotoLineDialog(&Parent);
    return GotoLineDialog->Ask();
}

bool TWindowDialogs::ShowModify(IHC11Simulator& simulator,
                                const std::vector<const TAsmLabel*>& dataLabels) {
    if (!ModifyDialog) {
        // The form is made together with the dialog and lives as long as this object, for the
        // dialog to show on every call.
        ModifyForm = std::make_unique<TModifyForm>();
        ModifyDialog = new TModifyDialog(*ModifyForm, &Parent);
    }
    return ModifyDialog->Run(simulator, dataLabels);
}

std::optional<std::string> TWindowDialogs::AskPassword(const std::string& caption) {
    return RunPasswordDialog(&Parent, FromBytes(caption));
}

TAnswer TWindowDialogs::AskYesNoCancel(const std::string& caption, const std::string& text) {
    // Yes is the default button.
    const auto answer = QMessageBox::question(
        &Parent, FromBytes(caption), FromBytes(text),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Any answer other than Yes or No counts as Cancel.
    return answer == QMessageBox::Yes ? TAnswer::Yes
                                      : (answer == QMessageBox::No ? TAnswer::No : TAnswer::Cancel);
}

bool TWindowDialogs::AskYesNo(const std::string& caption, const std::string& text,
                              TAnswer byDefault) {
    // Only TAnswer::No makes No the default; Yes and Cancel both give Yes.
    const auto defaultButton = byDefault == TAnswer::No ? QMessageBox::No : QMessageBox::Yes;
    // Any answer but Yes, including closing the box, gives false.
    return QMessageBox::question(&Parent, FromBytes(caption), FromBytes(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 defaultButton) == QMessageBox::Yes;
}

std::optional<std::string> TWindowDialogs::AskSaveAsName(const std::string& initialName) {
    const auto names = RunFileDialog(&Parent, "Save As", FromFileName(initialName), AllFilesFilter,
                                     TFileDialogMode::Save);
    if (!names)
        return std::nullopt;
    // Only the first chosen name is returned.
    return ToFileName(names->front());
}

std::optional<std::string> TWindowDialogs::AskProjectName(TProjectDialog dialog,
                                                          const std::string& initialName) {
    // Open needs an existing file; the other mode saves to a name.
    const bool opening = dialog == TProjectDialog::Open;
    const auto names = RunFileDialog(
        &Parent, opening ? "Open Project" : "Save Project As", FromFileName(initialName),
        ProjectFilter, opening ? TFileDialogMode::OpenExisting : TFileDialogMode::Save);
    if (!names)
        return std::nullopt;
    return ToFileName(names->front());
}

void TWindowDialogs::ShowNotes(TNoteList& notes, TBufferList& buffers) {
    // A fresh notes dialog for each call, destroyed when it closes.
    TNotesDialog dialog(notes, buffers, &Parent);
    dialog.exec();
}

std::optional<std::vector<std::string>>
TWindowDialogs::AskOpenNames(const std::string& initialDirectory) {
    const auto chosen = RunFileDialog(&Parent, "Open", FromFileName(initialDirectory), OpenFilter(),
                                      TFileDialogMode::OpenOrCreate);
    if (!chosen)
        return std::nullopt;
    std::vector<std::string> names;
    // Each chosen name is converted, in the dialog's order.
    for (const QString& name : *chosen)
        names.push_back(ToFileName(name));
    return names;
}

std::optional<std::string> TWindowDialogs::AskQuickOpenName() {
    // QuickOpenHistory is kept in this object, so it carries over between calls.
    return RunQuickOpenDialog(&Parent, QuickOpenHistory);
}

void TWindowDialogs::ShowBufferList(TBufferListDialog& dialog) {
    RunBufferListDialog(&Parent, dialog);
}

void TWindowDialogs::ShowFileInformation(TFileInformation& information) {
    RunFileInformationDialog(&Parent, information);
}

void TWindowDialogs::ShowError(const std::string& caption, const std::string& text) {
    QMessageBox::critical(&Parent, FromBytes(caption), QString::fromLocal8Bit(text.c_str()));
}

void TWindowDialogs::ShowWarning(const std::string& caption, const std::string& text) {
    QMessageBox::warning(&Parent, FromBytes(caption), FromBytes(text));
}

} // namespace corvid
