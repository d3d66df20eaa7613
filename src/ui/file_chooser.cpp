#include "ui/file_chooser.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace corvid {

namespace {

// The extension a name filter names when its patterns are all "*.ext" of one extension, in
// any letter case ("S19 files (*.s19 *.S19)" gives "s19"); empty for several extensions, for
// none and for patterns ("All Files (*)").
QString SingleExtension(const QString& nameFilter) {
    const qsizetype open = nameFilter.lastIndexOf('(');
    const qsizetype close = nameFilter.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    QString extension;
    for (const QString& pattern :
         nameFilter.mid(open + 1, close - open - 1).split(' ', Qt::SkipEmptyParts)) {
        const QString named = pattern.startsWith("*.") ? pattern.mid(2) : QString();
        const bool plain = !named.isEmpty() && !named.contains('*') && !named.contains('?') &&
                           !named.contains('[');
        if (!plain || (!extension.isEmpty() && named.compare(extension, Qt::CaseInsensitive) != 0))
            return {};
        if (extension.isEmpty())
            extension = named;
    }
    return extension;
}

} // namespace

TFileChooser::TFileChooser(QWidget* parent, const QString& caption, const QString& start,
                           const QStringList& nameFilters, TFileDialogMode mode)
    : QFileDialog(parent, caption, start), Mode(mode) {
    setOption(QFileDialog::DontUseNativeDialog);
    setNameFilters(nameFilters);
    setAcceptMode(mode == TFileDialogMode::Save ? AcceptSave : AcceptOpen);
    // Whether a name is there is judged here, once the extension is added.
    setFileMode(AnyFile);
    // Qt takes several names only for files that exist; here a missing one may join them.
    if (mode == TFileDialogMode::OpenOrCreate)
        for (const char* view : {"listView", "treeView"})
            if (auto* items = findChild<QAbstractItemView*>(view))
                items->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (mode == TFileDialogMode::Save) {
        FollowFileType();
        connect(this, &QFileDialog::filterSelected, this, [this] { FollowFileType(); });
    }
}

QStringList TFileChooser::Chosen() const {
    return Mode == TFileDialogMode::Save && result() == Accepted ? selectedFiles() : Names;
}

void TFileChooser::accept() {
    if (Mode == TFileDialogMode::Save) {
        FollowFileType();
        return QFileDialog::accept();
    }
    const QStringList typed = selectedFiles();
    if (typed.isEmpty() || (typed.size() == 1 && QFileInfo(typed.front()).isDir()))
        return QFileDialog::accept(); // Qt goes into the directory
    QStringList names;
    QStringList missing;
    for (const QString& name : typed) {
        names << WithExtension(name);
        if (!QFileInfo::exists(names.back()))
            missing << names.back();
    }
    const bool taken =
        missing.isEmpty() ||
        (Mode == TFileDialogMode::OpenOrCreate ? ConfirmCreating(missing) : ReportMissing(missing));
    if (!taken)
        return;
    Names = names;
    QDialog::accept();
}

QString TFileChooser::Extension() const {
    return SingleExtension(selectedNameFilter());
}

void TFileChooser::FollowFileType() {
    setDefaultSuffix(Extension());
}

QString TFileChooser::WithExtension(const QString& name) const {
    const QString extension = Extension();
    if (QFileInfo::exists(name) || extension.isEmpty() || QFileInfo(name).fileName().contains('.'))
        return name;
    return name + '.' + extension;
}

bool TFileChooser::ReportMissing(const QStringList& missing) {
    QMessageBox::warning(this, windowTitle(),
                         QFileInfo(missing.front()).fileName() +
                             "\nFile not found.\nPlease verify the correct file name was given.");
    return false;
}

// A file opened under a new name is written by its first save, into a directory that must be
// there by then.
bool TFileChooser::ConfirmCreating(const QStringList& missing) {
    QStringList names;
    for (const QString& name : missing) {
        const QFileInfo file(name);
        if (!file.dir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 file.path() + "\nThis folder does not exist.");
            return false;
        }
        names << file.fileName();
    }
    const QString question =
        names.join('\n') + (names.size() == 1 ? "\nThis file does not exist.\nCreate the file?"
                                              : "\nThese files do not exist.\nCreate them?");
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

} // namespace corvid
