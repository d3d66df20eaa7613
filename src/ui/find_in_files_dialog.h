#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTreeView;

namespace corvid {

class TFindInFilesForm;

// The "Find In Files" dialog: the text, the search options, which files, and the directory with
// its mask and files. It edits a copy of the form's entries and hands them back on OK.
class TFindInFilesDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFindInFilesDialog(QWidget* parent);

    // Shows the form's entries; true, with the entries taken into the form, when closed with OK.
    bool Exec(TFindInFilesForm& form);

private:
    QComboBox* Text;
    QCheckBox* CaseSensitive;
    QCheckBox* WordStart;
    QCheckBox* WordEnd;
    QCheckBox* RegularExpressions;
    QButtonGroup* Where;
    QLineEdit* Directory;
    QTreeView* Directories;
    QFileSystemModel* DirectoryModel;
    QLineEdit* Mask;
    QListWidget* Files;
    QCheckBox* IncludeSubdirectories;
    QCheckBox* ClearPreviousResults;
    QCheckBox* SkipFileAfter;
    QSpinBox* Matches;

    QWidget* MakeOptionsGroups();
    QWidget* MakeDirectoriesGroup();
    void Load(const TFindInFilesForm& form);
    void Store(TFindInFilesForm& form) const;
    // The directory list and the file list follow the directory typed or chosen.
    void ShowDirectory(const QString& path);
    void ListFiles();
};

} // namespace corvid
