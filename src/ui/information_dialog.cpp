/*
 * Builds the Program Information dialog: the given rows go into a two-column list that allows
 * multiple selection, and a Copy button puts the text that InformationText makes from the same
 * rows on the clipboard. The rows are kept in Shown, so the list, the copy and Rows() all use the
 * same data.
 */
#include "ui/information_dialog.h"

#include "ui/qt_conversions.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvid {

TInformationDialog::TInformationDialog(std::vector<TInformationRow> rows, QWidget* parent)
    : QDialog(parent), Shown(std::move(rows)) {
    setWindowTitle("Program Information");
    setObjectName("ProgramInformation");

    auto* list = new QTreeWidget;
    list->setObjectName("InformationList");
    list->setAccessibleName("Program information");
    list->setColumnCount(2);
    list->setHeaderLabels({"Item", "Value"});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const TInformationRow& row : Shown)
        new QTreeWidgetItem(list, {FromBytes(row.Label), FromFileName(row.Value)});
    list->resizeColumnToContents(0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    // The action role adds Copy beside OK without closing the dialog when it is clicked.
    QPushButton* copy = buttons->addButton("&Copy", QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, [this] {
        // InformationText's result is read as UTF-8 for the clipboard.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(InformationText(Shown)));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(640, 420);
}

} // namespace corvid
