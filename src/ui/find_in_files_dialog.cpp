/*
 * Runs the Find In Files dialog as a form over a TFindInFilesForm: Exec loads the form, shows the
 * dialog and writes back only on OK. Every control gets an object name, and the check boxes and
 * radio buttons take theirs from their caption without the ampersand. The directory field, the
 * directory tree and the file list are kept in step. Clicking a tree entry fills the field, and
 * finishing an edit selects the path in the tree; both then refill the file list from the field
 * and the mask. The "Where" radio buttons use TGrepWhere values as their ids, so Load and Store
 * convert between the enum and the button through an int.
 */
#include "ui/find_in_files_dialog.h"

#include "foundation/directory_scan.h"
#include "foundation/file_names.h"
#include "ui/qt_conversions.h"
#include "workspace/find_in_files_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>

namespace corvid {
namespace {

// Upper bound of the match-count spin box; its lower bound of 1 rules out a count of zero.
constexpr int MaximumMatches = 1000000;

QCheckBox* AddCheckBox(const char* caption, QLayout& layout, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    // "&Case Sensitive" becomes the object name "Case Sensitive".
    box->setObjectName(QString(caption).remove('&'));
    layout.addWidget(box);
    return box;
}

} // namespace

TFindInFilesDialog::TFindInFilesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("FindInFilesForm");
    setWindowTitle("Find In Files");
    Text = new QComboBox(this);
    Text->setObjectName("TextToFind");
    Text->setEditable(true);
    // Text typed and confirmed is not added to the drop-down; its entries come only from the
    // form's history in Load.
    Text->setInsertPolicy(QComboBox::NoInsert);
    Text->setMinimumContentsLength(30);
    auto* textLabel = new QLabel("Text To &Find", this);
    textLabel->setBuddy(Text);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(textLabel);
    textRow->addWidget(Text, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(textRow);
    layout->addWidget(MakeOptionsGroups());
    layout->addWidget(MakeDirectoriesGroup(), 1);
    layout->addWidget(buttons);
}

QWidget* TFindInFilesDialog::MakeOptionsGroups() {
    auto* groups = new QWidget(this);
    auto* row = new QHBoxLayout(groups);
    row->setContentsMargins(0, 0, 0, 0);

    auto* search = new QGroupBox("Search Options", groups);
    auto* searchLayout = new QVBoxLayout(search);
    CaseSensitive = AddCheckBox("&Case Sensitive", *searchLayout, search);
    WordStart = AddCheckBox("St&art of Word", *searchLayout, search);
    WordEnd = AddCheckBox("&End of Word", *searchLayout, search);
    RegularExpressions = AddCheckBox("&Regular Expressions", *searchLayout, search);

    auto* where = new QGroupBox("Where", groups);
    auto* whereLayout = new QVBoxLayout(where);
    Where = new QButtonGroup(this);
    const std::pair<const char*, TGrepWhere> choices[] = {
        {"&Open Files", TGrepWhere::OpenFiles},
        {"&Project Files", TGrepWhere::ProjectFiles},
        {"&Tagged Project Files", TGrepWhere::TaggedProjectFiles},
        {"&Selected Below", TGrepWhere::SelectedBelow}};
    for (const auto& [caption, choice] : choices) {
        auto* button = new QRadioButton(caption, where);
        button->setObjectName(QString(caption).remove('&'));
        // The button id is the enum value itself, which is what lets Load call button(id) and
        // Store read checkedId().
        Where->addButton(button, static_cast<int>(choice));
        whereLayout->addWidget(button);
    }

    auto* options = new QGroupBox("Options", groups);
    auto* optionsLayout = new QVBoxLayout(options);
    ClearPreviousResults = AddCheckBox("Clear Previous Results", *optionsLayout, options);
    SkipFileAfter = AddCheckBox("Skip File After", *optionsLayout, options);
    Matches = new QSpinBox(options);
    Matches->setObjectName("Matches");
    Matches->setRange(1, MaximumMatches);
    auto* matchesRow = new QHBoxLayout;
    matchesRow->addWidget(Matches);
    matchesRow->addWidget(new QLabel("Matches", options));
    optionsLayout->addLayout(matchesRow);

    row->addWidget(search);
    row->addWidget(where);
    row->addWidget(options);
    return groups;
}

QWidget* TFindInFilesDialog::MakeDirectoriesGroup() {
    auto* group = new QGroupBox("Directories", this);
    Directory = new QLineEdit(group);
    Directory->setObjectName("Directory");
    DirectoryModel = new QFileSystemModel(this);
    // Only directories are listed, without the "." and ".." entries.
    DirectoryModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    DirectoryModel->setRootPath("/");
    Directories = new QTreeView(group);
    Directories->setObjectName("DirectoryList");
    Directories->setModel(DirectoryModel);
    Directories->setHeaderHidden(true);
    // Hides every column after the name, such as size and date.
    for (int column = 1; column < DirectoryModel->columnCount(); ++column)
        Directories->hideColumn(column);
    Mask = new QLineEdit(group);
    Mask->setObjectName("Mask");
    Files = new QListWidget(group);
    Files->setObjectName("FileList");
    // The file list only shows what the search would take; rows cannot be selected.
    Files->setSelectionMode(QAbstractItemView::NoSelection);
    IncludeSubdirectories = new QCheckBox("&Include Subdirectories", group);
    IncludeSubdirectories->setObjectName("Include Subdirectories");

    connect(Directories, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        Directory->setText(DirectoryModel->filePath(index));
        ListFiles();
    });
    connect(Directory, &QLineEdit::editingFinished, this,
            [this] { ShowDirectory(Directory->text()); });
    connect(Mask, &QLineEdit::editingFinished, this, [this] {
        // An emptied mask is reset to "*.*" before the files are listed again.
        if (Mask->text().isEmpty())
            Mask->setText("*.*");
        ListFiles();
    });

    auto* layout = new QGridLayout(group);
    layout->addWidget(Directory, 0, 0);
    layout->addWidget(Mask, 0, 1);
    layout->addWidget(Directories, 1, 0);
    layout->addWidget(Files, 1, 1);
    layout->addWidget(IncludeSubdirectories, 2, 0, 1, 2);
    layout->setRowStretch(1, 1);
    return group;
}

// A path the model cannot find leaves the tree as it was, but the file list is still refilled from
// the field.
void TFindInFilesDialog::ShowDirectory(const QString& path) {
    const QModelIndex index = DirectoryModel->index(path);
    if (index.isValid()) {
        Directories->setCurrentIndex(index);
        Directories->scrollTo(index);
    }
    ListFiles();
}

// The files the search would take from the directory itself.
void TFindInFilesDialog::ListFiles() {
    // Cleared first so that an empty or unlisted directory leaves no stale names. Each file found
    // is shown by its name alone, without its path.
    Files->clear();
    if (Directory->text().isEmpty())
        return;
    TObjectList<TFileInfo> found;
    FindFiles(ToFileName(Directory->text()), ToBytes(Mask->text()), 0, found, false);
    for (const TFileInfo* file : found)
        Files->addItem(FromFileName(FileNameOnly(file->FullName)));
}

// Load comes before every run, so the dialog always opens with the form's values. Store runs only
// on OK, so Cancel leaves the form untouched.
bool TFindInFilesDialog::Exec(TFindInFilesForm& form) {
    Load(form);
    if (exec() != QDialog::Accepted)
        return false;
    Store(form);
    return true;
}

void TFindInFilesDialog::Load(const TFindInFilesForm& form) {
    Text->clear();
    // The history is added back to front: History {"a", "b", "c"} lists "c", "b", "a".
    for (auto entry = form.History.rbegin(); entry != form.History.rend(); ++entry)
        Text->addItem(FromBytes(*entry));
    Text->setEditText(FromBytes(form.Text));
    CaseSensitive->setChecked(form.CaseSensitive);
    WordStart->setChecked(form.WordStart);
    WordEnd->setChecked(form.WordEnd);
    RegularExpressions->setChecked(form.RegularExpressions);
    Where->button(static_cast<int>(form.Where))->setChecked(true);
    // An empty stored directory opens at the process's current directory.
    Directory->setText(
        FromFileName(form.Directory.empty() ? QDir::currentPath().toStdString() : form.Directory));
    Mask->setText(FromBytes(form.Mask()));
    IncludeSubdirectories->setChecked(form.IncludeSubdirectories);
    ClearPreviousResults->setChecked(form.ClearPreviousResults);
    SkipFileAfter->setChecked(form.SkipFileAfter);
    Matches->setValue(form.Matches);
    // Comes after both the directory and the mask are set, because ListFiles reads both.
    ShowDirectory(Directory->text());
    Text->setFocus();
    // Selects the whole search text so that typing replaces it.
    Text->lineEdit()->selectAll();
}

void TFindInFilesDialog::Store(TFindInFilesForm& form) const {
    form.Text = ToBytes(Text->currentText());
    form.CaseSensitive = CaseSensitive->isChecked();
    form.WordStart = WordStart->isChecked();
    form.WordEnd = WordEnd->isChecked();
    form.RegularExpressions = RegularExpressions->isChecked();
    // Turns the checked button's id back into the TGrepWhere it was registered with.
    form.Where = static_cast<TGrepWhere>(Where->checkedId());
    form.Directory = ToFileName(Directory->text());
    form.SetMask(ToBytes(Mask->text()));
    form.IncludeSubdirectories = IncludeSubdirectories->isChecked();
    form.ClearPreviousResults = ClearPreviousResults->isChecked();
    form.SkipFileAfter = SkipFileAfter->isChecked();
    form.Matches = Matches->value();
}

} // namespace corvid
