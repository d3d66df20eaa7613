/*
 * Builds the two Pente side windows: a help dialog showing fixed rules text, and an audit dialog
 * showing the computer's last search. TAIForm::ShowSearch copies the AI's caption, best move,
 * statistics and audit tree into the window, rebuilding the tree from scratch each time. Each tree
 * row stores its search node number, and selecting a row hands that number to OnNodeSelected, so
 * the owner can draw the line of play behind it.
 */
#include "ui/pente_dialogs.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvid {

namespace {

// The data role under which each tree row keeps its node number in column 0.
constexpr int NodeRole = Qt::UserRole;

const char* const RulesText =
    "<h3>Pente</h3>"
    "<p>You play the orange stones, the computer the green ones. Who begins is drawn at random; "
    "when the computer begins it opens at the centre.</p>"
    "<p>Place a stone by pressing the left mouse button over a free crossing and releasing it "
    "there; a right click while the left button is held cancels. The arrow keys and Return "
    "play too.</p>"
    "<ul><li>Five or more of your stones in a row, across, down or diagonally, win.</li>"
    "<li>Bracketing exactly two enemy stones in a line (yours, theirs, theirs, yours) captures "
    "them. Only the player who moves captures: a stone placed between two enemy stones is "
    "safe.</li>"
    "<li>The fifth capture wins.</li>"
    "<li>A full board without a winner is a draw.</li></ul>"
    "<p>Alt+N starts a new game, Alt+P pauses and resumes, Alt+A shows how the computer chose "
    "its last move, Alt+X hides the window.</p>";

// Recurses depth first: top-level items, with a null parent, go straight into the tree, the rest
// under their parent row, so the tree mirrors the nesting of Children.
void AddItems(const std::vector<TAuditItem>& items, QTreeWidgetItem* parent, QTreeWidget* tree) {
    for (const TAuditItem& item : items) {
        auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        row->setText(0, QString::fromStdString(item.Text));
        row->setData(0, NodeRole, item.Node);
        AddItems(item.Children, row, tree);
    }
}

} // namespace

TPenteHelpForm::TPenteHelpForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Pente Help");
    auto* text = new QTextBrowser(this);
    text->setObjectName("PenteHelpText");
    text->setHtml(RulesText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close only hides the dialog, so the owner can show the same window again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(460, 380);
}

TAIForm::TAIForm(QWidget* parent)
    : QDialog(parent), BestMove(new QLabel(this)), Statistics(new QLabel(this)),
      Tree(new QTreeWidget(this)) {
    BestMove->setObjectName("BestMove");
    Statistics->setObjectName("SearchStatistics");
    Tree->setObjectName("AuditTree");
    Tree->setHeaderHidden(true);
    Tree->setAccessibleName("Search tree");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BestMove);
    layout->addWidget(Statistics);
    layout->addWidget(Tree);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A null item, when no row is current, is skipped, and nothing is sent while no handler is
        // set.
        if (item && OnNodeSelected)
            OnNodeSelected(item->data(0, NodeRole).toInt());
    });
    resize(520, 480);
}

void TAIForm::ShowSearch(const TPenteAI& ai) {
    setWindowTitle(QString::fromStdString(ai.AuditCaption()));
    BestMove->setText(QString::fromStdString(ai.AuditBestMove()));
    // The accessible names repeat the label texts, so UI automation can read the current values.
    BestMove->setAccessibleName(BestMove->text());
    Statistics->setText(QString::fromStdString(ai.AuditStatistics()));
    Statistics->setAccessibleName(Statistics->text());
    // Clearing first removes the previous search's rows before the new tree is built.
    Tree->clear();
    AddItems(ai.AuditTree(), nullptr, Tree);
}

} // namespace corvid
