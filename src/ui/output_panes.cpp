/*
 * Fills the three output panes from the workspace's message list and quick help, and turns the
 * user's picks in the Messages pane into calls on the message list, each made through the router's
 * Guarded wrapper. TMessagePane sets a Refreshing flag around the row changes it makes itself, so
 * the currentRowChanged signal they raise is not taken for a user's selection. TListingPane
 * rebuilds its whole text from the make output on every Refresh. TQuickHelpPane refills its topic
 * list and shows a topic's lines whenever the current topic row changes.
 */
#include "ui/output_panes.h"

#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"
#include "workspace/command_router.h"
#include "workspace/message_list.h"
#include "workspace/quick_help.h"

#include <QFontDatabase>
#include <QKeyEvent>

namespace corvid {

TMessagePane::TMessagePane(TMessageList& messages, TCommandRouter& router, QWidget* parent)
    : QListWidget(parent), Messages(messages), Router(router) {
    setObjectName("MessageListBox");
    setFont(CorvidFixedFont());
    // Row changes made by Refresh or ShowSelected are ignored through the Refreshing flag, and a
    // row of -1, meaning no current row, selects nothing.
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!Refreshing && row >= 0)
            Router.Guarded([&] { Messages.Select(row); });
    });
    // A click selects again even when its row is already current, which currentRowChanged would
    // not report.
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Router.Guarded([&] { Messages.Select(row(item)); }); });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        Router.Guarded([&] { Messages.Activate(row(item)); });
    });
}

void TMessagePane::Refresh() {
    // Without the flag, clear() and the refill would send row changes back into Messages.Select.
    Refreshing = true;
    clear();
    for (const TMessageEntry* message : Messages.Messages)
        addItem(FromBytes(message->Message));
    Refreshing = false;
}

void TMessagePane::ShowSelected(int index) {
    Refreshing = true;
    setCurrentRow(index);
    Refreshing = false;
}

void TMessagePane::keyPressEvent(QKeyEvent* event) {
    // Enter activates only while a row is current; other keys, the arrows among them, keep the
    // list's own handling and so select through currentRowChanged.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        Router.Guarded([this] { Messages.Activate(currentRow()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}

TListingPane::TListingPane(TMessageList& messages, QWidget* parent)
    : QPlainTextEdit(parent), Messages(messages) {
    setObjectName("MakeOutputListBox");
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(CorvidFixedFont());
}

// The whole text at once: a 20,000-line listing appears in one update.
void TListingPane::Refresh() {
    QString text;
    for (const std::string& line : Messages.MakeOutput) {
        text += FromBytes(line);
        text += '\n';
    }
    // Drops the newline after the last line so the text ends without an empty line; an empty
    // output leaves the text empty.
    if (!text.isEmpty())
        text.chop(1);
    setPlainText(text);
}

TQuickHelpPane::TQuickHelpPane(const TQuickHelp& help, QWidget* parent)
    : TShapedSplitter(parent), Help(help), Topics(new QListWidget(this)),
      Lines(new QListWidget(this)) {
    setObjectName("QuickHelpPane");
    Topics->setObjectName("HelpListBox");
    Lines->setObjectName("HelpTextListBox");
    Lines->setFont(CorvidFixedFont());
    connect(Topics, &QListWidget::currentRowChanged, this, &TQuickHelpPane::ShowTopic);
    Refresh();
}

void TQuickHelpPane::Refresh() {
    Topics->clear();
    for (const TQuickHelpTopic* topic : Help.Topics)
        Topics->addItem(FromBytes(topic->Title));
    Lines->clear();
}

void TQuickHelpPane::SetCodeFont(const QFont& font) {
    Lines->setFont(font);
}

void TQuickHelpPane::ShowTopic(int index) {
    Lines->clear();
    // Clearing the topics in Refresh reports row -1 here, and an index past the end of Help.Topics
    // is ignored too, so both leave the text list empty.
    if (index < 0 || index >= Help.Topics.Count())
        return;
    for (const std::string& line : Help.Topics[index]->Lines)
        Lines->addItem(FromBytes(line));
}

} // namespace corvid
