#pragma once

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>

#include "foundation/notifier.h"

#include <vector>

namespace corvid {

class TCommForm;

// The "Comm" pane: the board's terminal. It shows what the board sends; a typed key goes to
// the board and is not shown, so the terminal holds only what the board echoes.
class TCommPane : public QPlainTextEdit {
    Q_OBJECT

public:
    TCommPane(TCommForm& comm, QWidget* parent);

    // Lines beyond this many scroll away.
    static constexpr int MaxLines = 5000;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TCommForm& Comm;
    TSubscription Received;

    void Show(const std::string& text);
};

// The watch lines as list items: each item's text is its line's plain text, which is what an
// assistive tool reads; the painted line has its changed values in red.
class TWatchListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TWatchListModel(TCommForm& comm, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The entries changed, or have new data: every line is drawn again.
    void Refresh();

    static constexpr int SpansRole = Qt::UserRole + 1;

private:
    TCommForm& Comm;
    // Each entry's line as drawn at the last refresh: its text and its coloured pieces.
    std::vector<QString> Texts;
    std::vector<QVariantList> Spans;
};

// The "Debug" pane: the watch list. Its menu holds the watch commands.
class TDebugPane : public QListView {
    Q_OBJECT

public:
    TDebugPane(TCommForm& comm, QWidget* parent);

    // Shown above the watches while the board runs the program: they are the values from
    // before the run until it stops.
    static constexpr const char* RunningText = "The board is running the program";

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TCommForm& Comm;
    TWatchListModel* Model;
    QLabel* RunningBanner;
    TSubscription WatchesChanged;
    TSubscription RunningChanged;
    bool Following = false;
    bool BoardRunning = false;

    void Refresh();
    void ShowRunning(bool running);
};

} // namespace corvid
