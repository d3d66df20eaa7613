#pragma once

#include "foundation/notifier.h"

#include <QListWidget>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

namespace corvid {

class TBufferList;
class TCommandRouter;
class TEditorWidget;
class TLanguageTable;
class TProjectSymbols;
class TStatusLine;
class TSymbolBrowser;
class TSymbolLookup;

// The "Browser" pane: the current file's symbols, the one the caret is in selected. A click
// (or Enter) takes the caret to the symbol's line.
class TBrowserPane : public QListWidget {
    Q_OBJECT

public:
    TBrowserPane(TSymbolBrowser& browser, TCommandRouter& router, QWidget* parent);

    // Selects the item of the editor's caret line (none above the first symbol).
    void FollowCaret();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TSymbolBrowser& Browser;
    TCommandRouter& Router;
    TSubscription BrowserChanged;

    void Refresh();
    void Activate(int row);
};

// The "Symbol" pane: the query, the symbols it found, the file of the one shown in a read-only
// editor, and the place shown. Typing queries; a double click on an item shows it, one in the
// editor queries the word there.
class TSymbolPane : public QWidget {
    Q_OBJECT

public:
    TSymbolPane(TProjectSymbols& symbols, TBufferList& buffers, TLanguageTable& languages,
                TStatusLine& status, TCommandRouter& router, QWidget* parent);
    ~TSymbolPane() override;

    TSymbolLookup& Lookup() { return *Model; }
    TEditorWidget& Viewer() { return *SymbolEditor; }

    // The list and the file beside it stay readable however narrow the panel is made.
    QSize minimumSizeHint() const override;

private:
    TCommandRouter& Router;
    QLineEdit* SymbolEdit;
    QListWidget* SymbolsListBox;
    TEditorWidget* SymbolEditor;
    QLabel* SymbolLabel;
    std::unique_ptr<TSymbolLookup> Model;
    TSubscription ModelChanged;

    void Refresh();
};

} // namespace corvid
