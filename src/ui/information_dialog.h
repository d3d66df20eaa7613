#pragma once

#include "workspace/program_information.h"

#include <QDialog>

#include <vector>

namespace corvid {

// The "Program Information" window: the rows it is given (TMainWindow::ProgramInformationRows)
// in a two-column list that a screen reader reads row by row; "&Copy" puts them all on
// the clipboard for a bug report.
class TInformationDialog : public QDialog {
    Q_OBJECT

public:
    TInformationDialog(std::vector<TInformationRow> rows, QWidget* parent);

    const std::vector<TInformationRow>& Rows() const { return Shown; }

private:
    std::vector<TInformationRow> Shown;
};

} // namespace corvid
