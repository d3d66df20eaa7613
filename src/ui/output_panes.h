#pragma once

#include "ui/shaped_splitter.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace corvid {

class TCommandRouter;
class TMessageList;
class TQuickHelp;

// The "Messages" pane: the messages of the last assembly or build. A click (or the arrow keys)
// shows a message's place; a double click or Enter also opens its file.
class TMessagePane : public QListWidget {
    Q_OBJECT

public:
    // A message followed runs through the router, which reports what goes wrong.
    TMessagePane(TMessageList& messages, TCommandRouter& router, QWidget* parent);

    // Refills from the message list.
    void Refresh();
    void ShowSelected(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TMessageList& Messages;
    TCommandRouter& Router;
    bool Refreshing = false;
};

// The "Listing" pane: the make output and the merged listing of the last assembly.
class TListingPane : public QPlainTextEdit {
    Q_OBJECT

public:
    TListingPane(TMessageList& messages, QWidget* parent);

    void Refresh();

private:
    TMessageList& Messages;
};

// The "QuickHelp" pane: the help file's topics, and the text of the one selected. The two
// lists stand side by side in a wide pane and above each other in a tall one.
class TQuickHelpPane : public TShapedSplitter {
    Q_OBJECT

public:
    TQuickHelpPane(const TQuickHelp& help, QWidget* parent);

    void Refresh();
    // The font of the help text, which shows code.
    void SetCodeFont(const QFont& font);

private:
    const TQuickHelp& Help;
    QListWidget* Topics;
    QListWidget* Lines;

    void ShowTopic(int index);
};

} // namespace corvid
