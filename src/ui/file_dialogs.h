#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QWidget;

namespace corvid {

// How a file dialog takes its names.
enum class TFileDialogMode {
    OpenExisting, // one file that exists
    OpenOrCreate, // several files; a name that does not exist is offered to be created
    Save,         // one name; replacing a file is asked first
};

// The file dialogs of the file and project commands: Qt's own dialog, alike on every desktop.
// The filter comes in the stored form "description (mask)|mask|...". A name typed without an
// extension gets the one the chosen file type names, when it names exactly one: a project
// saved as "lesson" is "lesson.crv", and "lesson" opens "lesson.crv" unless a file "lesson" is
// there. The dialog starts at start (a directory, or a file that it selects). The names
// chosen, none when cancelled.
std::optional<QStringList> RunFileDialog(QWidget* parent, const QString& caption,
                                         const QString& start, const std::string& filter,
                                         TFileDialogMode mode);

// Qt's name filters for a stored filter: "description (m1 m2)"; "*.*", every file, is "*".
QStringList NameFilters(const std::string& storedFilter);

class TBufferListDialog;
class TFileInformation;

// The small modal dialogs of the file commands, each over a model from the workspace.

// "Password for "name"": one masked edit; none when cancelled.
std::optional<std::string> RunPasswordDialog(QWidget* parent, const QString& caption);

// "Quick Open": a "&File" combo box offering the names entered before; the name entered joins
// the history.
std::optional<std::string> RunQuickOpenDialog(QWidget* parent, QStringList& history);

// "Buffer List": the buffers with "&View", "&Save", "&Close" and "&Done".
void RunBufferListDialog(QWidget* parent, TBufferListDialog& model);

// "File Information": the targets' list, attributes, line-end type and password.
void RunFileInformationDialog(QWidget* parent, TFileInformation& model);

} // namespace corvid
