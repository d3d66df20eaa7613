#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

class QWidget;

namespace corvid {

enum class TFileDialogMode;

// The file dialogs of the file and project commands (a TFileChooser), modal, with the filter
// in the stored form "description (mask)|mask|...". The dialog starts at start (a directory,
// or a file that it selects). The names chosen, none when cancelled.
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
