#pragma once

#include <QFileDialog>
#include <QStringList>

namespace corvid {

// How a file chooser takes its names.
enum class TFileDialogMode {
    OpenExisting, // one file that exists
    OpenOrCreate, // several files; a name that does not exist is offered to be created
    Save,         // one name; replacing a file is asked first
};

// The file dialog of the IDE and of the device plug-ins' windows: Qt's own, alike on every
// desktop. A name typed without an extension gets the one the chosen file type names, when it
// names just one ("Project Files (*.crv)", "S19 files (*.s19 *.S19)"): opening looks for the
// name as typed first and then with the extension; saving always adds it, so that a project
// saved as "lesson" is "lesson.crv".
class TFileChooser : public QFileDialog {
public:
    // start: a directory, or a file that the dialog selects.
    TFileChooser(QWidget* parent, const QString& caption, const QString& start,
                 const QStringList& nameFilters, TFileDialogMode mode);

    // The names taken once the dialog was accepted; empty before.
    QStringList Chosen() const;

    void accept() override;

private:
    TFileDialogMode Mode;
    QStringList Names;

    QString Extension() const;
    void FollowFileType();
    QString WithExtension(const QString& name) const;
    bool ReportMissing(const QStringList& missing);
    bool ConfirmCreating(const QStringList& missing);
};

} // namespace corvid
