#pragma once

#include "workspace/workspace_host.h"

#include <memory>

class QPrinter;
class QWidget;

namespace corvid {

// The IDE's print jobs: one printer, chosen in the print dialog or "Printer Setup...", kept
// for the jobs that follow.
class TPrinting : public TPrintService {
public:
    explicit TPrinting(QWidget& parent);
    ~TPrinting() override;

    // "Printer Setup...": the page setup dialog of the printer.
    void SetUp();

    std::optional<TPrintRange> AskPrintRange(bool selectionAllowed) override;
    // Each page is headed by the title, today's date and its number; long lines wrap.
    void PrintLines(const std::string& title, const std::vector<std::string>& lines) override;

private:
    QWidget& Parent;
    std::unique_ptr<QPrinter> Printer; // made on first use

    QPrinter& CurrentPrinter();
};

} // namespace corvid
