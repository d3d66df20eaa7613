#pragma once

#include <QDialog>

class QComboBox;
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

    // Shows the form's choices, runs modally and, on OK, writes them back; true for OK.
    bool Ask(TAddWatchForm& form);

private:
    QTabWidget* Pages;
    QListWidget* Registers;
    QComboBox* RegisterFormat;
    QComboBox* RegisterData;
    QLineEdit* Address;
    QSpinBox* Count;
    QComboBox* MemoryData;
    QComboBox* MemoryFormat;
    QComboBox* DataLabels;
    QComboBox* DataSize;
    QComboBox* DataKind;
    QComboBox* DataFormat;

    void Show(const TAddWatchForm& form);
    void Take(TAddWatchForm& form) const;
};

} // namespace corvid
