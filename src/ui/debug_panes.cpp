/*
 * Shows the board's terminal and its watch list. TCommPane appends each text that TCommForm
 * reports as received, and sends typed keys to the board through TypeKey instead of editing.
 * TWatchListModel copies each entry's plain text and coloured spans from the form on Refresh, and
 * TWatchLineDelegate paints those spans. TDebugPane refreshes on watch changes and puts the form's
 * Selected row back as the current item, with Following set so that the selection handler does not
 * write it back. While the board runs, it keeps a banner above the list's viewport.
 */
#include "ui/debug_panes.h"

#include "target/comm_form.h"
#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextCursor>

namespace corvid {

namespace {

// The stored colour keeps red in bits 0–7, green in bits 8–15 and blue in bits 16–23, so 0x0000FF
// gives red (255, 0, 0); any higher bits are ignored.
QColor FromStoredColour(uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Paints a watch line span by span in its colours, on white.
class TWatchLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? option.palette.highlight() : QBrush(Qt::white));
        painter->setFont(option.font);
        const QFontMetrics metrics(option.font);
        int x = option.rect.left() + 2;
        // The baseline centres the text in the row: for a height of 20, ascent 12 and descent 3 it
        // is top + (20 + 12 - 3) / 2 = top + 14.
        const int baseline =
            option.rect.top() + (option.rect.height() + metrics.ascent() - metrics.descent()) / 2;
        for (const QVariant& item : index.data(TWatchListModel::SpansRole).toList()) {
            const QVariantList span = item.toList();
            const QString text = span.value(0).toString();
            const QColor colour = FromStoredColour(span.value(1).toUInt());
            // On a selected row, only black spans take the highlight's text colour so they stay
            // readable; a coloured span keeps its colour.
            painter->setPen(selected && colour == Qt::black
                                ? option.palette.highlightedText().color()
                                : colour);
            painter->drawText(x, baseline, text);
            x += metrics.horizontalAdvance(text);
        }
        painter->restore();
    }

    // The width is measured from the plain text and has 4 added, for the 2-pixel margin that paint
    // leaves at the left and the same at the right. The height is never less than 16.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QFontMetrics metrics(option.font);
        return {metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4,
                std::max(16, metrics.height())};
    }
};

} // namespace

// ---- Comm ----------------------------------------------------------------------------------

TCommPane::TCommPane(TCommForm& comm, QWidget* parent)
    : QPlainTextEdit(parent), Comm(comm),
      Received(comm.Received.Subscribe([this](const std::string& text) { Show(text); })) {
    setObjectName("CommMemo");
    setAccessibleName("Comm");
    setReadOnly(true);
    // Read-only keeps the caret and the selection; keys still arrive here.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::StrongFocus);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMaximumBlockCount(MaxLines);
    setFont(CorvidFixedFont());
}

void TCommPane::Show(const std::string& text) {
    QScrollBar* bar = verticalScrollBar();
    // The view follows new text only if it was already scrolled to the end, so a user reading
    // further up is not moved.
    const bool atEnd = bar->value() == bar->maximum();
    // A separate cursor appends at the end, so the user's caret and selection stay where they are.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(FromBytes(text));
    if (atEnd)
        bar->setValue(bar->maximum());
}

void TCommPane::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool commandKey =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // A single character below 256 with no Ctrl, Alt or Meta goes to the board as one byte. Other
    // keys, such as arrows or shortcuts, fall through to the base class, which only moves the
    // selection or scrolls in a read-only view.
    if (text.size() == 1 && !commandKey) {
        const ushort code = text.at(0).unicode();
        if (code < 256) {
            Comm.TypeKey(static_cast<char>(code));
            return;
        }
    }
    // This is reached only for a modified key or one without a single character, so that
    // Ctrl+Return still sends '\r'.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Comm.TypeKey('\r');
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---- Debug ---------------------------------------------------------------------------------

TWatchListModel::TWatchListModel(TCommForm& comm, QObject* parent)
    : QAbstractListModel(parent), Comm(comm) {}

int TWatchListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Texts.size());
}

QVariant TWatchListModel::data(const QModelIndex& index, int role) const {
    // An index that is out of range returns an empty QVariant instead of reading past Texts.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto row = static_cast<size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return Texts[row];
    case SpansRole:
        return Spans[row];
    default:
        return {};
    }
}

// The lines are drawn once a refresh, so that the items' texts (which Copy and a screen reader
// use) are those of the latest data even before they are painted.
void TWatchListModel::Refresh() {
    std::vector<QString> texts;
    std::vector<QVariantList> spans;
    for (size_t row = 0; row < Comm.Entries().size(); ++row) {
        QVariantList pieces;
        for (const TWatchSpan& span : Comm.DrawEntry(row))
            pieces.push_back(QVariantList{FromBytes(span.Text), span.Colour});
        texts.push_back(FromBytes(Comm.Entries()[row]->Text));
        spans.push_back(std::move(pieces));
    }
    // When the row count stays the same, dataChanged over all rows keeps the view's current item
    // and scroll position. A new count needs a full reset. With no rows, no signal is sent.
    const bool sameRows = texts.size() == Texts.size();
    if (!sameRows)
        beginResetModel();
    Texts = std::move(texts);
    Spans = std::move(spans);
    if (!sameRows)
        endResetModel();
    else if (!Texts.empty())
        emit dataChanged(index(0), index(rowCount() - 1));
}

TDebugPane::TDebugPane(TCommForm& comm, QWidget* parent)
    : QListView(parent), Comm(comm), Model(new TWatchListModel(comm, this)),
      RunningBanner(new QLabel(RunningText, this)),
      WatchesChanged(comm.WatchesChanged.Subscribe([this] { Refresh(); })),
      RunningChanged(
          comm.Dialogue.RunningChanged.Subscribe([this](bool running) { ShowRunning(running); })) {
    RunningBanner->setObjectName("RunningBanner");
    RunningBanner->setStyleSheet("background: #FFF3A0; color: black; padding: 2px;");
    RunningBanner->hide();
    setObjectName("DebugListBox");
    setAccessibleName("Debug");
    setModel(Model);
    setItemDelegate(new TWatchLineDelegate(this));
    setFont(CorvidFixedFont());
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Following is set only inside Refresh, so only the user's own selection changes
                // reach Comm.Selected; having no current row stores -1.
                if (!Following)
                    Comm.Selected = current.isValid() ? current.row() : -1;
            });
    Refresh();
}

void TDebugPane::ShowRunning(bool running) {
    BoardRunning = running;
    RunningBanner->setVisible(running);
    setAccessibleName(running ? QString("Debug: ") + RunningText : QString("Debug"));
    // The top viewport margin equals the banner's height so the banner covers no watch line. When
    // the board stops, both drop back to 0.
    const int height = running ? RunningBanner->sizeHint().height() : 0;
    setViewportMargins(0, height, 0, 0);
    RunningBanner->setGeometry(frameWidth(), frameWidth(), viewport()->width(), height);
}

void TDebugPane::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The banner's width follows the viewport, so every resize lays it out again.
    ShowRunning(BoardRunning);
}

void TDebugPane::Refresh() {
    Following = true;
    Model->Refresh();
    // A stored selection outside the current rows is left unapplied and is not cleared.
    if (Comm.Selected >= 0 && Comm.Selected < Model->rowCount())
        setCurrentIndex(Model->index(Comm.Selected));
    Following = false;
    viewport()->update();
}

} // namespace corvid
