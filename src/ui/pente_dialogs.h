#pragma once

#include "game/pente_ai.h"

#include <QDialog>

#include <functional>

class QLabel;
class QTreeWidget;

namespace corvid {

// The rules of Pente, in a window of their own (F1 in the game window).
class TPenteHelpForm : public QDialog {
    Q_OBJECT

public:
    explicit TPenteHelpForm(QWidget* parent);
};

// The audit of the computer's last search: the caption names the level and the player, a label
// the chosen move, and the tree every candidate with the replies the search looked at.
class TAIForm : public QDialog {
    Q_OBJECT

public:
    explicit TAIForm(QWidget* parent);

    // Called with the node of the item the user selects.
    std::function<void(int node)> OnNodeSelected;

    void ShowSearch(const TPenteAI& ai);

private:
    QLabel* BestMove;
    QLabel* Statistics;
    QTreeWidget* Tree;
};

} // namespace corvid
