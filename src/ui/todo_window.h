#pragma once

#include "workspace/todo_list.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace corvid {

// The "Todo" window: the user's check list. Items are added from the entry line, ticked,
// renamed in place (F2 or a double click) and removed; every change is written to the list's
// file at once, so nothing waits for an orderly exit. "&Done" and Escape close the window.
class TToDoWindow : public QDialog {
    Q_OBJECT

public:
    // fileName: where the list lives; read when the window is first shown.
    TToDoWindow(std::string fileName, QWidget* parent);

    // Shows the window and brings it to the front.
    void Present();

private:
    std::string FileName;
    TToDoList List;
    bool Loaded = false;
    bool Filling = false; // item changes made while filling the list are no edits
    bool ReportedSaveError = false;
    QListWidget* Items;
    QLineEdit* Entry;

    void Fill();
    void AddEntry();
    void RemoveSelected();
    void ItemChanged(QListWidgetItem* item);
    void Save();
};

} // namespace corvid
