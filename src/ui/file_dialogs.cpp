/*
 * Builds the modal dialogs of the file commands from Qt widgets. Each Run function makes a QDialog
 * on the stack and parents every widget and layout to it, so all of them go when the function
 * returns. It runs exec() and then either returns what was entered or writes it into the workspace
 * model it was given. The password and quick-open dialogs return std::nullopt when cancelled. The
 * file dialog first turns the stored filter into Qt name filters with NameFilters and hands them
 * to a TFileChooser. The buffer list and file information dialogs change their model in place.
 */
#include "ui/file_dialogs.h"

#include "ui/file_chooser.h"
#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"
#include "workspace/buffer_list_dialog.h"
#include "workspace/file_information.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvid {

namespace {

// Room for a window's buttons and frame beside its caption.
constexpr int CaptionDecoration = 160;
// Floor for the password window's width, so a short caption still leaves room for the edit.
constexpr int MinimumPasswordDialogWidth = 360;

// Every character takes the same width, so text that is lined up with spaces stays lined up.
QListWidget* FixedPitchList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setFont(CorvidFixedFont());
    return list;
}

} // namespace

// Reads the stored filter as description/mask pairs. "Source (*.c;*.h)|*.c;*.h|All (*.*)|*.*"
// gives "Source (*.c *.h)" and "All (*)". A last part without a partner is ignored because the
// loop needs index + 1 in range.
QStringList NameFilters(const std::string& storedFilter) {
    const QStringList parts = FromBytes(storedFilter).split('|');
    QStringList filters;
    for (qsizetype index = 0; index + 1 < parts.size(); index += 2) {
        QString description = parts[index];
        // The description's own parenthesized text is dropped and rebuilt from the mask part. A "
        // (" at position 0 is left in place.
        if (const qsizetype shown = description.lastIndexOf(" ("); shown > 0)
            description.truncate(shown);
        QStringList masks;
        for (const QString& mask : parts[index + 1].split(';', Qt::SkipEmptyParts))
            masks << (mask.trimmed() == "*.*" ? QString("*") : mask.trimmed());
        // A pair whose mask part holds no masks, such as "Empty|", adds no filter at all.
        if (!masks.isEmpty())
            filters << description + " (" + masks.join(' ') + ")";
    }
    return filters;
}

std::optional<QStringList> RunFileDialog(QWidget* parent, const QString& caption,
                                         const QString& start, const std::string& filter,
                                         TFileDialogMode mode) {
    TFileChooser dialog(parent, caption, start, NameFilters(filter), mode);
    // An accepted dialog that yields no names also counts as cancelled, so callers never receive
    // an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty())
        return std::nullopt;
    return dialog.Chosen();
}

std::optional<std::string> RunPasswordDialog(QWidget* parent, const QString& caption) {
    QDialog dialog(parent);
    dialog.setWindowTitle(caption);
    auto* layout = new QFormLayout(&dialog);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("Password");
    edit->setEchoMode(QLineEdit::Password);
    auto* label = new QLabel("&Password", &dialog);
    label->setBuddy(edit);
    layout->addRow(label, edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // The caption names the file, often with its whole path: the window shows all of it.
    const int captionWidth = dialog.fontMetrics().horizontalAdvance(caption) + CaptionDecoration;
    // The width is the widest of the caption, the floor and the layout's hint. A caption 400
    // pixels wide gives 560; a 100-pixel caption gives 360 unless the hint is wider.
    dialog.resize(std::max({captionWidth, MinimumPasswordDialogWidth, dialog.sizeHint().width()}),
                  dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty password that was accepted is returned as an empty string, not as nullopt.
    return ToBytes(edit->text());
}

std::optional<std::string> RunQuickOpenDialog(QWidget* parent, QStringList& history) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Quick Open");
    auto* layout = new QFormLayout(&dialog);
    auto* name = new QComboBox(&dialog);
    name->setEditable(true);
    name->addItems(history);
    // The history fills the drop-down, but the edit starts blank.
    name->setCurrentText(QString());
    auto* label = new QLabel("&File", &dialog);
    label->setBuddy(name);
    layout->addRow(label, name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    dialog.resize(420, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString entered = name->currentText();
    // New names go to the front of the history. A name already in it keeps its place, and an empty
    // entry is never stored.
    if (!entered.isEmpty() && !history.contains(entered))
        history.prepend(entered);
    // An accepted empty entry is still returned, as an empty name.
    return ToFileName(entered);
}

void RunBufferListDialog(QWidget* parent, TBufferListDialog& model) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Buffer List");
    auto* layout = new QHBoxLayout(&dialog);
    QListWidget* list = FixedPitchList(&dialog);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list, 1);
    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    // Rebuilds the list from the model after each Save or Close, so that list rows keep matching
    // the model's line indexes.
    const auto refill = [&] {
        list->clear();
        for (const std::string& line : model.Lines())
            list->addItem(FromBytes(line));
    };
    // Turns the selected rows into model line indexes in ascending order, whatever order they were
    // selected in.
    const auto selectedLines = [&] {
        std::vector<int> lines;
        for (const QModelIndex& index : list->selectionModel()->selectedRows())
            lines.push_back(index.row());
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const auto addButton = [&](const char* caption, const std::function<void()>& action) {
        auto* button = new QPushButton(caption, &dialog);
        QObject::connect(button, &QPushButton::clicked, &dialog, action);
        buttons->addWidget(button);
    };
    // Uses the current row rather than the selection. It does nothing when no row is current and
    // closes the dialog after viewing.
    const auto view = [&] {
        if (list->currentRow() >= 0) {
            model.View(list->currentRow());
            dialog.accept();
        }
    };
    addButton("&View", view);
    addButton("&Save", [&] {
        model.Save(selectedLines());
        refill();
    });
    addButton("&Close", [&] {
        model.Close(selectedLines());
        refill();
    });
    addButton("&Done", [&] { dialog.accept(); });
    buttons->addStretch();
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, view);
    refill();
    // The model's current line may be -1 or past the list's end; in either case no row is made
    // current.
    if (model.CurrentLine() >= 0 && model.CurrentLine() < list->count())
        list->setCurrentRow(model.CurrentLine());
    dialog.resize(460, 320);
    dialog.exec();
}

void RunFileInformationDialog(QWidget* parent, TFileInformation& model) {
    QDialog dialog(parent);
    dialog.setWindowTitle("File Information");
    auto* layout = new QVBoxLayout(&dialog);
    QListWidget* list = FixedPitchList(&dialog);
    for (const std::string& line : model.Lines)
        list->addItem(FromBytes(line));
    layout->addWidget(list);

    auto* attributes = new QGroupBox("Attributes", &dialog);
    auto* attributeRow = new QHBoxLayout(attributes);
    const auto addBox = [&](const char* caption, const TAttributeBox& box) {
        auto* check = new QCheckBox(caption, attributes);
        check->setChecked(box.Checked);
        check->setEnabled(box.Enabled);
        attributeRow->addWidget(check);
        return check;
    };
    // Only the Read Only box is kept, because only its state is written back on OK.
    QCheckBox* readOnly = addBox("Read Only", model.ReadOnly);
    addBox("Hidden", model.Hidden);
    addBox("System", model.System);
    addBox("Archive", model.Archive);
    layout->addWidget(attributes);

    auto* type = new QGroupBox("File Type", &dialog);
    auto* typeRow = new QHBoxLayout(type);
    auto* dos = new QRadioButton("Dos", type);
    auto* unix = new QRadioButton("Unix", type);
    (model.FileType == TFileType::Dos ? dos : unix)->setChecked(true);
    typeRow->addWidget(dos);
    typeRow->addWidget(unix);
    layout->addWidget(type);

    auto* compression = new QGroupBox("Compression", &dialog);
    auto* compressionRow = new QHBoxLayout(compression);
    for (const char* caption : {"None", "Huffman", "Arithmetic"}) {
        auto* choice = new QRadioButton(caption, compression);
        choice->setChecked(QString(caption) == "None");
        compressionRow->addWidget(choice);
    }
    layout->addWidget(compression);

    auto* form = new QFormLayout;
    auto* password = new QLineEdit(FromBytes(model.Password), &dialog);
    auto* confirmation = new QLineEdit(FromBytes(model.Password), &dialog);
    for (QLineEdit* edit : {password, confirmation})
        edit->setEchoMode(QLineEdit::Password);
    form->addRow("&Password", password);
    form->addRow("Confir&m", confirmation);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Copies the edited fields into the model and asks it to accept. If it returns true, the
    // dialog closes. If it throws, the message is shown and the dialog stays open with the fields
    // as typed. If it returns false, the dialog stays open and both edits are reloaded from
    // whatever Accept left in the model's Password and Confirmation.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        model.ReadOnly.Checked = readOnly->isChecked();
        model.FileType = dos->isChecked() ? TFileType::Dos : TFileType::Unix;
        model.Password = ToBytes(password->text());
        model.Confirmation = ToBytes(confirmation->text());
        try {
            if (model.Accept()) {
                dialog.accept();
                return;
            }
        } catch (const std::exception& error) {
            QMessageBox::critical(&dialog, "Error", QString::fromLocal8Bit(error.what()));
            return;
        }
        password->setText(FromBytes(model.Password));
        confirmation->setText(FromBytes(model.Confirmation));
    });
    layout->addWidget(buttons);
    dialog.resize(520, 420);
    dialog.exec();
}

} // namespace corvid
