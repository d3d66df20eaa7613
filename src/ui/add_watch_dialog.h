#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabWidget;

namespace corvid {

class TAddWatchForm;

// The "Add Watch" dialog: pages "Register", "Memory" and "Data" over the form's choices.
class TAddWatchDialog : public QDialog {
    Q_OBJECT

public:
    explicit TAddWatchDialog(QWidget* parent);

    // Shows the form's choices, runs modally and, on OK, writes them back; true for OK. OK on
    // a page the form refuses says why in the dialog, which stays open with what was typed.
    bool Ask(TAddWatchForm& form);

private:
    QTabWidget* Pages;
    QListWidget* Registers;
    QComboBox* RegisterFormat;
    QComboBox* RegisterData;
    QLineEdit* Address;
    QLabel* AddressRefusal;
    QSpinBox* Count;
    QComboBox* MemoryData;
    QComboBox* MemoryFormat;
    QComboBox* DataLabels;
    QComboBox* DataSize;
    QComboBox* DataKind;
    QComboBox* DataFormat;

    // The form being asked, while Ask runs.
    const TAddWatchForm* Asked = nullptr;

    void Show(const TAddWatchForm& form);
    void Take(TAddWatchForm& form) const;
    void AcceptUnlessRefused();
};

} // namespace corvid
