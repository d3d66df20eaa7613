#pragma once

#include "foundation/notifier.h"
#include "workspace/file_manager.h"

#include <QDialog>
#include <QListWidget>
#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

namespace corvid {

class TBufferList;
class TCommandRouter;
class TNoteList;
class TProject;

// How the "Project Files" pane lays out its items: the pane menu's "Lis&t", "&Small Icon"
// and "&Large Icon".
enum class TProjectViewStyle { List, SmallIcon, LargeIcon };

// The "Project Files" pane: the items of the project's current folder. A tagged item shows a
// check mark; only folders can be renamed in place. Enter and a double click run "Edit Selected
// Files"; the pane menu holds the other commands.
class TProjectFilesPane : public QListWidget {
    Q_OBJECT

public:
    TProjectFilesPane(TProject& project, TCommandRouter& commands, QWidget* parent);

    TProjectViewStyle ViewStyle() const { return Style; }
    void SetViewStyle(TProjectViewStyle style);

private:
    TProject& Project;
    TCommandRouter& Commands;
    TSubscription ProjectChanged;
    TProjectViewStyle Style = TProjectViewStyle::List;
    bool Filling = false;
    bool Renaming = false;

    void Refresh();
    void SelectionChanged();
    void Renamed(QListWidgetItem* item);
};

// What the "Project Files" pane holds: the project file mask (`ProjectFilesMask`) above the
// list of the current folder's items that match it.
class TProjectFilesPanel : public QWidget {
    Q_OBJECT

public:
    TProjectFilesPanel(TProject& project, TCommandRouter& commands, QWidget* parent);

    TProjectFilesPane& List() const { return *Items; }

private:
    TProject& Project;
    QLineEdit* Mask;
    TProjectFilesPane* Items;
    TSubscription ProjectChanged;
};

// The "Desktop" pane: every desktop, sorted by name; all but the project desktop can be renamed
// in place. Enter and a double click open the selected one.
class TDesktopPane : public QListWidget {
    Q_OBJECT

public:
    TDesktopPane(TProject& project, TCommandRouter& commands, QWidget* parent);

private:
    TProject& Project;
    TCommandRouter& Commands;
    TSubscription ProjectChanged;
    bool Filling = false;
    bool Renaming = false;

    void Refresh();
    void Renamed(QListWidgetItem* item);
};

// The "File Manager" pane: a folder (typed, or picked from the root and the home folder), the
// folders in it and its files that match the file mask, the two lists side by side in a wide
// pane and above each other in a tall one. Enter or a double click on a folder (".." is the
// one above) opens it, on the files runs the menu's "&Open Files"; the menu, on the file list,
// also adds the selected files to the project.
class TFileManagerPane : public QWidget {
    Q_OBJECT

public:
    explicit TFileManagerPane(QWidget* parent);

    // The selected files with their folder.
    std::vector<std::string> SelectedFiles() const;
    // A relative path is taken from the folder shown now.
    void SetDirectory(const QString& directory);
    QListWidget& FileList() const { return *Files; }

private:
    TFileManager Model;
    QComboBox* Directory;
    QLineEdit* Mask;
    QListWidget* Folders;
    QListWidget* Files;

    void Refresh();
};

// The "Notes" dialog over the notes of the project. A file that cannot be opened is reported
// in an error box and the dialog stays.
class TNotesDialog : public QDialog {
    Q_OBJECT

public:
    TNotesDialog(TNoteList& notes, TBufferList& buffers, QWidget* parent);

private:
    TNoteList& Notes;
    TBufferList& Buffers;
    QListWidget* List;

    void Refresh();
    void ViewSelected();
};

} // namespace corvid
