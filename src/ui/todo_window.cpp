/*
 * A dialog over a TToDoList that is read from its file on the first Present. Fill rebuilds the
 * widget from List.Items after each structural change. Row n stands for List.Items[n]. Every edit
 * is written out by Save at once. The Filling flag keeps the itemChanged signals that Fill itself
 * raises from being taken as edits.
 */
#include "ui/todo_window.h"

#include "foundation/errors.h"
#include "ui/qt_conversions.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvid {

TToDoWindow::TToDoWindow(std::string fileName, QWidget* parent)
    : QDialog(parent), FileName(std::move(fileName)), Items(new QListWidget), Entry(new QLineEdit) {
    setWindowTitle("Todo");
    setObjectName("Todo");
    Items->setObjectName("ToDoItems");
    Items->setAccessibleName("To do");
    Items->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    Entry->setObjectName("ToDoEntry");
    Entry->setAccessibleName("New item");
    Entry->setPlaceholderText("New item");

    auto* add = new QPushButton("&Add");
    auto* remove = new QPushButton("&Remove");
    auto* done = new QPushButton("&Done");
    // With auto-default off, Enter in the entry line only adds the item; it doesn't also press a
    // button such as Done.
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    done->setAutoDefault(false);

    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(Entry);
    entryRow->addWidget(add);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entryRow);
    layout->addWidget(Items);
    layout->addLayout(buttons);
    resize(360, 320);

    connect(add, &QPushButton::clicked, this, &TToDoWindow::AddEntry);
    connect(Entry, &QLineEdit::returnPressed, this, &TToDoWindow::AddEntry);
    connect(remove, &QPushButton::clicked, this, &TToDoWindow::RemoveSelected);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // itemChanged fires for both a renamed text and a toggled check box.
    connect(Items, &QListWidget::itemChanged, this, &TToDoWindow::ItemChanged);
}

void TToDoWindow::Present() {
    // Loaded is set even after a failed load, so the file is read at most once and the window
    // shows whatever List then holds.
    if (!Loaded) {
        try {
            List.Load(FileName);
        } catch (const Error& error) {
            QMessageBox::warning(this, "Todo", QString::fromStdString(error.what()));
        }
        Loaded = true;
        Fill();
    }
    show();
    raise();
    activateWindow();
    Entry->setFocus();
}

void TToDoWindow::Fill() {
    // Creating items and setting their check state both emit itemChanged, which ItemChanged
    // ignores while this is set.
    Filling = true;
    Items->clear();
    for (const TToDoItem& entry : List.Items) {
        auto* item = new QListWidgetItem(FromBytes(entry.Text), Items);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(entry.Done ? Qt::Checked : Qt::Unchecked);
    }
    Filling = false;
}

void TToDoWindow::AddEntry() {
    // Blank and whitespace-only entries are ignored; others are stored trimmed.
    const QString text = Entry->text().trimmed();
    if (text.isEmpty())
        return;
    List.Items.push_back({ToBytes(text), false});
    Entry->clear();
    Fill();
    // The new item is last, so it becomes the current row.
    Items->setCurrentRow(Items->count() - 1);
    Save();
}

void TToDoWindow::RemoveSelected() {
    const int row = Items->currentRow();
    // Nothing is removed when there is no current row (-1).
    if (row < 0 || row >= static_cast<int>(List.Items.size()))
        return;
    List.Items.erase(List.Items.begin() + row);
    Fill();
    // The same position stays current, or the new last row: removing row 4 of 5 makes row 3
    // current, and removing the only item gives min(0, -1) = -1, no current row.
    Items->setCurrentRow(std::min(row, Items->count() - 1));
    Save();
}

void TToDoWindow::ItemChanged(QListWidgetItem* item) {
    const int row = Items->row(item);
    if (Filling || row < 0 || row >= static_cast<int>(List.Items.size()))
        return;
    // The whole entry is rewritten from the row's text and check state, whichever of them changed.
    List.Items[static_cast<size_t>(row)] = {ToBytes(item->text()),
                                            item->checkState() == Qt::Checked};
    Save();
}

void TToDoWindow::Save() {
    try {
        List.Save(FileName);
        // A success ends the failure streak, so the next failure is reported again.
        ReportedSaveError = false;
    } catch (const Error& error) {
        // Once per failure streak: a full disk must not turn every tick into a box.
        if (!std::exchange(ReportedSaveError, true))
            QMessageBox::warning(this, "Todo", QString::fromStdString(error.what()));
    }
}

} // namespace corvid
