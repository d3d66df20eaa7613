#include "ui/printing.h"

#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace corvid {

namespace {

constexpr int PrintFontSize = 10;

} // namespace

TPrinting::TPrinting(QWidget& parent) : Parent(parent) {}

TPrinting::~TPrinting() = default;

QPrinter& TPrinting::CurrentPrinter() {
    if (!Printer)
        Printer = std::make_unique<QPrinter>();
    return *Printer;
}

void TPrinting::SetUp() {
    QPageSetupDialog(&CurrentPrinter(), &Parent).exec();
}

std::optional<TPrintRange> TPrinting::AskPrintRange(bool selectionAllowed) {
    QPrintDialog dialog(&CurrentPrinter(), &Parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selectionAllowed);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.printRange() == QAbstractPrintDialog::Selection ? TPrintRange::Selection
                                                                  : TPrintRange::AllLines;
}

void TPrinting::PrintLines(const std::vector<std::string>& lines) {
    QPrinter& printer = CurrentPrinter();
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not be started");
    QFont font = CorvidFixedFont();
    font.setPointSize(PrintFontSize);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const int pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    int y = metrics.ascent();
    for (const std::string& line : lines) {
        if (y + metrics.descent() > pageHeight) {
            printer.newPage();
            y = metrics.ascent();
        }
        painter.drawText(0, y, FromBytes(line));
        y += metrics.lineSpacing();
    }
    painter.end();
}

} // namespace corvid
