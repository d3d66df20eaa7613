/*
 * Two panes over workspace models. The Browser list mirrors a TSymbolBrowser's items and follows
 * its caret item. The Symbol pane owns a TSymbolLookup built on its viewer editor's engine. Each
 * pane subscribes to its model's Changed notifier and rebuilds its widgets from the model in
 * Refresh. User actions go to the model inside Router.Guarded, and the model's next Changed brings
 * the widgets back in line.
 */
#include "ui/symbol_panes.h"

#include "ui/editor_widget.h"
#include "ui/qt_conversions.h"
#include "workspace/command_router.h"
#include "workspace/symbol_browser.h"
#include "workspace/symbol_lookup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace corvid {

// ---- "Browser" -----------------------------------------------------------------------------

TBrowserPane::TBrowserPane(TSymbolBrowser& browser, TCommandRouter& router, QWidget* parent)
    : QListWidget(parent), Browser(browser), Router(router),
      BrowserChanged(browser.Changed.Subscribe([this] { Refresh(); })) {
    setObjectName("NavListBox");
    setAccessibleName("Browser");
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Activate(row(item)); });
    // Fills the list for the items the browser already has, before any Changed arrives.
    Refresh();
}

void TBrowserPane::Refresh() {
    // The whole list is rebuilt, so row n is Browser.Items()[n]; Activate relies on this when it
    // passes a row as the item's index.
    clear();
    for (const TSymbolEntry& item : Browser.Items())
        addItem(FromBytes(item.Name));
    FollowCaret();
}

void TBrowserPane::FollowCaret() {
    const int index = Browser.CaretItem();
    // When the caret moves within the same symbol the row is unchanged, and the selection is left
    // as it is.
    if (index == currentRow())
        return;
    // A caret above the first symbol gives -1, which unsets the current row; the selection is then
    // cleared as well.
    setCurrentRow(index);
    if (index < 0)
        clearSelection();
}

void TBrowserPane::Activate(int row) {
    Router.Guarded([&] { Browser.Activate(row); });
}

void TBrowserPane::keyPressEvent(QKeyEvent* event) {
    // Enter acts only when there is a current row; otherwise the key gets the list's own handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        Activate(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- "Symbol" ------------------------------------------------------------------------------

TSymbolPane::TSymbolPane(TProjectSymbols& symbols, TBufferList& buffers, TLanguageTable& languages,
                         TStatusLine& status, TCommandRouter& router, QWidget* parent)
    : QWidget(parent), Router(router), SymbolEdit(new QLineEdit(this)),
      SymbolsListBox(new QListWidget(this)), SymbolEditor(new TEditorWidget(this)),
      SymbolLabel(new QLabel(this)),
      Model(std::make_unique<TSymbolLookup>(symbols, buffers, languages, status,
                                            SymbolEditor->Engine())),
      ModelChanged(Model->Changed.Subscribe([this] { Refresh(); })) {
    // Model was made from SymbolEditor's engine, which works because SymbolEditor is declared, and
    // so constructed, before Model.
    setObjectName("SymbolPane");
    SymbolEdit->setObjectName("SymbolEdit");
    SymbolEdit->setAccessibleName("Symbol");
    SymbolsListBox->setObjectName("SymbolsListBox");
    SymbolsListBox->setAccessibleName("Symbols");
    SymbolEditor->setObjectName("SymbolEditor");
    SymbolEditor->setAccessibleName("Symbol File");
    SymbolLabel->setObjectName("SymbolLabel");

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(SymbolsListBox);
    split->addWidget(SymbolEditor);
    // The editor at index 1 takes three parts of any extra width for each part the list takes.
    split->setStretchFactor(1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SymbolEdit);
    // Only the splitter grows with the pane; the query edit and the label keep their natural
    // height.
    layout->addWidget(split, 1);
    layout->addWidget(SymbolLabel);

    // textEdited fires for the user's typing only, not for Refresh's setText, so showing the
    // model's query never queries again.
    connect(SymbolEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { Router.Guarded([&] { Model->Query(ToBytes(text)); }); });
    connect(SymbolsListBox, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // The row is read here, outside the guarded call.
        const int row = SymbolsListBox->row(item);
        Router.Guarded([&] { Model->Show(row); });
    });
    connect(SymbolEditor, &TEditorWidget::DoubleClicked, this,
            [this] { Router.Guarded([&] { Model->QueryWordAtCaret(); }); });
}

// The lookup lets go of the editor's document while the editor is still there.
TSymbolPane::~TSymbolPane() {
    // Unsubscribing first keeps Refresh from running on a lookup that is being destroyed.
    ModelChanged.Reset();
    Model.reset();
}

QSize TSymbolPane::minimumSizeHint() const {
    // Only the width has a floor: a base hint of 200 x 150 becomes 360 x 150.
    constexpr int ReadableWidth = 360;
    return QWidget::minimumSizeHint().expandedTo(QSize(ReadableWidth, 0));
}

void TSymbolPane::Refresh() {
    const QString query = FromBytes(Model->QueryText());
    // The text is set only when it differs, so text that already matches keeps its cursor
    // position.
    if (SymbolEdit->text() != query)
        SymbolEdit->setText(query);
    SymbolsListBox->clear();
    int shownRow = -1;
    for (const TSymbolEntry& symbol : Model->Found()) {
        // Only the first entry equal to the shown one is selected: with found [a, b, b] and b
        // shown, row 1; with no match, -1 leaves no current row.
        if (Model->Shown() == symbol && shownRow < 0)
            shownRow = SymbolsListBox->count();
        SymbolsListBox->addItem(FromBytes(symbol.Name));
    }
    SymbolsListBox->setCurrentRow(shownRow);
    SymbolLabel->setText(FromFileName(Model->Label()));
    // The viewer's document is the one the lookup fills, so the viewer is repainted here.
    SymbolEditor->update();
}

} // namespace corvid
