#pragma once

#include "corvid/plugin_abi.h"

#include <QDialog>

#include <vector>

class QTabWidget;
class QTableView;

namespace corvid {

struct TAsmLabel;
class TModifyForm;
class TDataModel;
class TMemoryModel;
class TRegisterModel;

// The "Modify" dialog: the simulator's registers, its memory and the program's data labels,
// each on a page of its own and editable. OK writes the edited registers and bytes; a data
// label's edit is written at once. Registers whose value changed since the dialog was last
// shown are drawn in red.
//
// One dialog lives as long as the program, over the form that keeps the content between
// showings; the form outlives the dialog.
class TModifyDialog : public QDialog {
    Q_OBJECT

public:
    TModifyDialog(TModifyForm& form, QWidget* parent);

    // Refreshes the pages from the simulator and shows the dialog modally, centred on the
    // screen. The labels are those of the last assembly; the data page lists the data labels
    // among them. True when the user closed it with OK.
    bool Run(IHC11Simulator& simulator, const std::vector<const TAsmLabel*>& labels);

    // OK writes the edited registers and bytes; Cancel, Esc or closing the window drop them.
    void accept() override;
    void reject() override;

private:
    TModifyForm& Form;
    // Set while the dialog runs, for the pages' refreshes and the data page's writes.
    IHC11Simulator* Simulator = nullptr;
    std::vector<const TAsmLabel*> Labels;

    TRegisterModel* RegisterModel;
    TMemoryModel* MemoryModel;
    TDataModel* DataModel;
    QTabWidget* Pages;
    QTableView* Regs;
    QTableView* Mem;
    QTableView* Data;

    // Reads the page's content from the simulator again. A page shown again keeps the edits
    // not yet written; opening the dialog, "Reset" and a change of number base drop them.
    static constexpr bool KeepEdits = true;
    static constexpr bool DropEdits = false;
    void Refresh(QWidget* page, bool keepEdits);
    void CentreOnScreen();
};

} // namespace corvid
