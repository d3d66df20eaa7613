/*
 * Prints lines of text in the fixed font at 10 points on a printer made on first use and kept, so
 * its settings carry from job to job. PrintLines measures how many character cells fit on the
 * page, has LayOutPrintedPages split the lines into pages headed by the title and the local short
 * date, and paints each page, starting a new page before each page after the first. The print
 * dialog and the page setup dialog both work on that same printer.
 */
#include "ui/printing.h"

#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"
#include "workspace/print_layout.h"

#include <QDate>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>
#include <stdexcept>

namespace corvid {

namespace {

constexpr int PrintFontSize = 10;

// The cells of the print font that fit on the printer's page.
TPrintPageSize PageSize(const QPrinter& printer, const QFontMetricsF& metrics) {
    // Width divided by the advance of 'M' and height divided by the line spacing, each rounded
    // down; with a fixed font every character has that advance. E.g. a 4800-pixel-wide paint rect
    // and a 40-pixel 'M' give 120 columns.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return {
        static_cast<int>(std::floor(page.width() / metrics.horizontalAdvance(QLatin1Char('M')))),
        static_cast<int>(std::floor(page.height() / metrics.lineSpacing()))};
}

// The header, a rule in the blank row under it, then the rows.
void PrintPage(QPainter& painter, const QFontMetricsF& metrics, const TPrintedPage& page) {
    const qreal spacing = metrics.lineSpacing();
    painter.drawText(QPointF(0, metrics.ascent()), FromBytes(page.Header));
    // The rule runs halfway down the blank second row, as long as the header in cells, and the
    // rows start on the third line.
    const qreal rule = spacing * 1.5;
    painter.drawLine(QPointF(0, rule), QPointF(metrics.horizontalAdvance(QLatin1Char('M')) *
                                                   static_cast<qreal>(page.Header.size()),
                                               rule));
    qreal y = 2 * spacing + metrics.ascent();
    for (const std::string& row : page.Rows) {
        painter.drawText(QPointF(0, y), FromBytes(row));
        y += spacing;
    }
}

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

void TPrinting::PrintLines(const std::string& title, const std::vector<std::string>& lines) {
    QPrinter& printer = CurrentPrinter();
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("The printer could not be started");
    QFont font = CorvidFixedFont();
    font.setPointSize(PrintFontSize);
    painter.setFont(font);
    const QFontMetricsF metrics(font, &printer);
    const std::string date =
        ToBytes(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    const std::vector<TPrintedPage> pages =
        LayOutPrintedPages(lines, title, date, PageSize(printer, metrics));
    for (size_t index = 0; index < pages.size(); ++index) {
        if (index > 0)
            printer.newPage();
        PrintPage(painter, metrics, pages[index]);
    }
    painter.end();
}

} // namespace corvid
