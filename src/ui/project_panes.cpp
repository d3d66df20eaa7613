/*
 * Qt views of a project: its file list with the file mask, its desktops, a file browser, and a
 * notes dialog. The two list panes rebuild their rows from the project on each Changed
 * notification, with a Filling flag set while rows are cleared and added, so the selection and
 * edit signals raised by that are ignored; each rebuild also resets the project's selection.
 * Renames in place go through Commands.Guarded, and while one runs the Renaming flag sends the
 * refresh it triggers to the event loop. The file manager keeps its own model of folder and mask
 * and fills its two lists from it.
 */
#include "ui/project_panes.h"

#include "foundation/value_scope.h"
#include "ui/qt_conversions.h"
#include "ui/shaped_splitter.h"
#include "workspace/buffer_list.h"
#include "workspace/command_router.h"
#include "workspace/project.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <functional>
#include <variant>

namespace corvid {

namespace {

// Any other image, File included, gets the plain file icon.
QIcon ImageOf(TProjectImage image) {
    QStyle* style = QApplication::style();
    switch (image) {
    case TProjectImage::Folder:
        return style->standardIcon(QStyle::SP_DirIcon);
    case TProjectImage::Link:
        return style->standardIcon(QStyle::SP_FileLinkIcon);
    case TProjectImage::File:
        break;
    }
    return style->standardIcon(QStyle::SP_FileIcon);
}

// Runs the work of a dialog button; an error ends in an error box, not in the event loop.
void Reported(QWidget* parent, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        // The exception stops here, so the dialog stays open and shows the message as local 8-bit
        // text.
        QMessageBox::critical(parent, "Error", QString::fromLocal8Bit(error.what()));
    }
}

// A list must not lose the item whose edit it is still reporting: a refresh that a rename in
// place caused waits for the event loop.
void RefreshSoon(QObject& list, bool renaming, const std::function<void()>& refresh) {
    // A zero-delay single shot runs after the current signal has returned; being tied to the list,
    // it is dropped if the list is destroyed first.
    if (renaming)
        QTimer::singleShot(0, &list, refresh);
    else
        refresh();
}

} // namespace

// ---- "Project Files" ---------------------------------------------------------------------

TProjectFilesPane::TProjectFilesPane(TProject& project, TCommandRouter& commands, QWidget* parent)
    : QListWidget(parent), Project(project), Commands(commands),
      ProjectChanged(project.Changed.Subscribe(
          [this] { RefreshSoon(*this, Renaming, [this] { Refresh(); }); })) {
    setObjectName("ProjectFilesListView");
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only folder rows are made editable in Refresh, so the edit key or a click on an already
    // selected row starts a rename only on a folder.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this] { Commands.Run("ProjectFiles.EditSelectedFiles"); });
    connect(this, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { Renamed(item); });
    Refresh();
}

void TProjectFilesPane::SetViewStyle(TProjectViewStyle style) {
    Style = style;
    // List mode for List, icon mode for both icon styles, with 32-pixel icons only for LargeIcon
    // and 16 otherwise.
    setViewMode(style == TProjectViewStyle::List ? QListView::ListMode : QListView::IconMode);
    const int extent = style == TProjectViewStyle::LargeIcon ? 32 : 16;
    setIconSize({extent, extent});
    // Adjust lays the items out again whenever the view is resized.
    setResizeMode(QListView::Adjust);
}

void TProjectFilesPane::Refresh() {
    // Filling stays true through clear() and the additions, so SelectionChanged and Renamed ignore
    // the signals these raise.
    Filling = true;
    clear();
    for (const TProjectItem& item : Project.Tree.Items()) {
        auto* row = new QListWidgetItem(ImageOf(item.Image), FromFileName(item.Caption), this);
        // Only group targets can be renamed here; rows for other targets stay read-only.
        const bool folder = std::holds_alternative<TProjectGroup*>(item.Target);
        if (folder)
            row->setFlags(row->flags() | Qt::ItemIsEditable);
        // Tagged items show a check mark; untagged rows get no check state at all and so show no
        // box.
        if (item.Tagged)
            row->setData(Qt::CheckStateRole, Qt::Checked);
    }
    // The rows were rebuilt with none selected, so the project's selection is emptied to match.
    Project.SelectedItems.clear();
    Filling = false;
}

void TProjectFilesPane::SelectionChanged() {
    if (Filling)
        return;
    Project.SelectedItems.clear();
    // Row indices match positions in Project.Tree.Items() as Refresh filled them.
    for (int index = 0; index < count(); ++index)
        if (item(index)->isSelected())
            Project.SelectedItems.push_back(index);
}

void TProjectFilesPane::Renamed(QListWidgetItem* changed) {
    if (Filling)
        return;
    // The items are fetched again and the row is mapped onto them; a row outside the current items
    // is ignored.
    const std::vector<TProjectItem> items = Project.Tree.Items();
    const int index = row(changed);
    if (index < 0 || index >= static_cast<int>(items.size()))
        return;
    TProjectGroup* const* group =
        std::get_if<TProjectGroup*>(&items[static_cast<size_t>(index)].Target);
    const std::string name = ToFileName(changed->text());
    // Only a folder whose new text differs from its name is renamed; any other itemChanged stops
    // here.
    if (!group || (*group)->Name == name)
        return;
    // While the rename runs Renaming is true, so a Changed notification it raises delays the
    // refresh instead of deleting the row still being edited.
    const TValueScope renaming(Renaming, true);
    Commands.Guarded([&] { Project.RenameFolder(**group, name); });
}

// The mask shows what the project keeps, also after a change made elsewhere; what is typed
// counts once the edit is done.
TProjectFilesPanel::TProjectFilesPanel(TProject& project, TCommandRouter& commands, QWidget* parent)
    : QWidget(parent), Project(project), Mask(new QLineEdit(this)),
      Items(new TProjectFilesPane(project, commands, this)),
      ProjectChanged(project.Changed.Subscribe([this] {
          if (!Mask->hasFocus())
              Mask->setText(FromFileName(Project.Tree.Mask));
      })) {
    Mask->setObjectName("ProjectFilesMask");
    Mask->setAccessibleName("File Mask");
    Mask->setText(FromFileName(Project.Tree.Mask));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Mask);
    layout->addWidget(Items, 1);
    // Focus given to the panel goes on to the list.
    setFocusProxy(Items);
    connect(Mask, &QLineEdit::editingFinished, this, [this] {
        // The box is refilled from what the project stored, not from what was typed.
        Project.SetMask(ToFileName(Mask->text()));
        Mask->setText(FromFileName(Project.Tree.Mask));
    });
}

// ---- "Desktop" ---------------------------------------------------------------------------

TDesktopPane::TDesktopPane(TProject& project, TCommandRouter& commands, QWidget* parent)
    : QListWidget(parent), Project(project), Commands(commands),
      ProjectChanged(project.Changed.Subscribe(
          [this] { RefreshSoon(*this, Renaming, [this] { Refresh(); }); })) {
    setObjectName("DesktopListView");
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(this, &QListWidget::currentRowChanged, this, [this](int index) {
        // A row change during Refresh is not a choice by the user, so the -1 set there stands.
        if (!Filling)
            Project.SelectedDesktop = index;
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this] { Commands.Run("Desktop.OpenDesktop"); });
    connect(this, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { Renamed(item); });
    Refresh();
}

void TDesktopPane::Refresh() {
    Filling = true;
    clear();
    for (const TDesktop* desktop : Project.Desktops.Items()) {
        auto* row = new QListWidgetItem(FromBytes(desktop->Name), this);
        // Only desktops that the list reports as renamable can be edited in place.
        if (Project.Desktops.IsRenamable(*desktop))
            row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    // Set while Filling blocks the currentRow handler, so the project's choice is cleared rather
    // than taken from the rebuilt list.
    Project.SelectedDesktop = -1;
    Filling = false;
}

void TDesktopPane::Renamed(QListWidgetItem* changed) {
    if (Filling)
        return;
    const std::vector<TDesktop*> desktops = Project.Desktops.Items();
    const int index = row(changed);
    if (index < 0 || index >= static_cast<int>(desktops.size()))
        return;
    // Desktop names convert as plain bytes, while folder names convert as file names.
    const std::string name = ToBytes(changed->text());
    TDesktop& desktop = *desktops[static_cast<size_t>(index)];
    // An edit that leaves the name as it was makes no rename.
    if (desktop.Name == name)
        return;
    const TValueScope renaming(Renaming, true);
    Commands.Guarded([&] { Project.RenameDesktop(desktop, name); });
}

// ---- "File Manager" ----------------------------------------------------------------------

TFileManagerPane::TFileManagerPane(QWidget* parent)
    : QWidget(parent), Directory(new QComboBox(this)), Mask(new QLineEdit(this)),
      Folders(new QListWidget(this)), Files(new QListWidget(this)) {
    Directory->setObjectName("DirectoryBox");
    Directory->setEditable(true);
    // Typed paths are not added to the box's list, which keeps only the root and home entries.
    Directory->setInsertPolicy(QComboBox::NoInsert);
    Directory->setAccessibleName("Directory");
    for (const QString& place : {QDir::rootPath(), QDir::homePath()})
        Directory->addItem(place);
    Mask->setObjectName("FileMaskEdit");
    Mask->setAccessibleName("File Mask");
    Folders->setObjectName("DirectoryList");
    Folders->setAccessibleName("Folders");
    Files->setObjectName("FileList");
    Files->setAccessibleName("Files");
    Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* selectAll = new QPushButton("Select All", this);
    auto* clearSelection = new QPushButton("Clear Selection", this);

    auto* maskRow = new QHBoxLayout;
    maskRow->addWidget(Mask, 1);
    maskRow->addWidget(selectAll);
    maskRow->addWidget(clearSelection);
    auto* lists = new TShapedSplitter(this);
    lists->addWidget(Folders);
    lists->addWidget(Files);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Directory);
    layout->addLayout(maskRow);
    layout->addWidget(lists, 1);

    connect(Directory, &QComboBox::textActivated, this, &TFileManagerPane::SetDirectory);
    // A typed path counts once editing finishes; an entry picked from the list counts through
    // textActivated.
    connect(Directory->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { SetDirectory(Directory->currentText()); });
    connect(Folders, &QListWidget::itemActivated, this,
            [this](const QListWidgetItem* folder) { SetDirectory(folder->text()); });
    connect(Mask, &QLineEdit::editingFinished, this, [this] {
        // The model takes the mask before the lists are filled again with it.
        Model.SetMask(ToBytes(Mask->text()));
        Refresh();
    });
    connect(selectAll, &QPushButton::clicked, Files, &QListWidget::selectAll);
    connect(clearSelection, &QPushButton::clicked, Files, &QListWidget::clearSelection);
    Refresh();
}

// The lists are filled anew only for another folder, so that leaving the folder box keeps the
// files selected.
void TFileManagerPane::SetDirectory(const QString& directory) {
    const std::string before = Model.Directory();
    Model.SetDirectory(ToFileName(directory));
    // Refreshes when the model's folder changed, or when the box shows text other than the old
    // folder, so the box is reset to what the model holds; leaving the box untouched meets
    // neither, and the selection is kept.
    if (Model.Directory() != before || Directory->currentText() != FromFileName(before))
        Refresh();
}

void TFileManagerPane::Refresh() {
    // The box and the mask are rewritten from the model, so they show its values rather than what
    // was typed.
    Directory->setEditText(FromFileName(Model.Directory()));
    Mask->setText(FromBytes(Model.Mask()));
    const QIcon folderIcon = ImageOf(TProjectImage::Folder);
    Folders->clear();
    for (const std::string& folder : Model.Folders())
        Folders->addItem(new QListWidgetItem(folderIcon, FromFileName(folder)));
    Files->clear();
    for (const std::string& file : Model.Files())
        Files->addItem(FromFileName(file));
}

std::vector<std::string> TFileManagerPane::SelectedFiles() const {
    std::vector<std::string> names;
    // Each selected name is turned into a full name by the model.
    for (int index = 0; index < Files->count(); ++index)
        if (Files->item(index)->isSelected())
            names.push_back(Model.FullName(ToFileName(Files->item(index)->text())));
    return names;
}

// ---- "Notes" -----------------------------------------------------------------------------

TNotesDialog::TNotesDialog(TNoteList& notes, TBufferList& buffers, QWidget* parent)
    : QDialog(parent), Notes(notes), Buffers(buffers), List(new QListWidget(this)) {
    setWindowTitle("Notes");
    setObjectName("NotesDialog");
    List->setObjectName("NoteFiles");
    auto* label = new QLabel("&Note Files", this);
    label->setBuddy(List);
    auto* add = new QPushButton("&Add", this);
    auto* view = new QPushButton("&View", this);
    auto* remove = new QPushButton("&Remove", this);
    auto* done = new QPushButton("&Done", this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add, view, remove, done})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(label);
    listColumn->addWidget(List, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(listColumn, 1);
    layout->addLayout(buttons);

    connect(add, &QPushButton::clicked, this, [this] {
        Notes.Add(Buffers);
        Refresh();
    });
    connect(view, &QPushButton::clicked, this, [this] { ViewSelected(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Remove is given the current row as it is, which is -1 when no row is current.
        Notes.Remove(List->currentRow());
        Refresh();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(List, &QListWidget::itemDoubleClicked, this, [this] {
        // A double click views the note and then closes the dialog.
        ViewSelected();
        accept();
    });
    Refresh();
}

void TNotesDialog::Refresh() {
    const int current = List->currentRow();
    List->clear();
    for (const std::string& name : Notes.Files)
        List->addItem(FromFileName(name));
    // The current row is kept where it can be and moved back to the last row after a removal; e.g.
    // row 4 of 5 becomes row 3 once one goes. An empty list gives -1, no current row.
    List->setCurrentRow(std::min(current, List->count() - 1));
}

void TNotesDialog::ViewSelected() {
    // An error from viewing ends in an error box, and the dialog stays open.
    Reported(this, [this] { Notes.View(List->currentRow(), Buffers); });
}

} // namespace corvid
