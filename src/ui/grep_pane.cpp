/*
 * Shows the find-in-files form's pane lines as read-only, selectable text, with an icon for each
 * line's kind in a column to the left. Refresh rebuilds the text and the Kinds vector together
 * from the form, so block n of the document and Kinds[n] describe the same line, and PaintIcons
 * relies on that pairing. Enter, or a double click, passes a block number to the form's Activate
 * through the router's Guarded call. The icon column is a child widget laid over the viewport's
 * left margin: resizeEvent keeps it in place and updateRequest scrolls it with the text.
 */
#include "ui/grep_pane.h"

#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"
#include "workspace/command_router.h"
#include "workspace/find_in_files_form.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>

namespace corvid {
namespace {

// Result lines, and any kind not named in the switch, fall through to the arrow icon.
QIcon IconOf(TGrepLineKind kind, const QStyle& style) {
    switch (kind) {
    case TGrepLineKind::Good:
        return style.standardIcon(QStyle::SP_DialogApplyButton);
    case TGrepLineKind::File:
        return style.standardIcon(QStyle::SP_FileIcon);
    case TGrepLineKind::Error:
        return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case TGrepLineKind::Result:
        break;
    }
    return style.standardIcon(QStyle::SP_ArrowRight);
}

constexpr int IconGap = 2;

} // namespace

// The column left of the text where each line's icon stands; it scrolls with the text.
class TGrepPane::TIconColumn : public QWidget {
public:
    explicit TIconColumn(TGrepPane& pane) : QWidget(&pane), Pane(pane) {}

protected:
    void paintEvent(QPaintEvent* event) override { Pane.PaintIcons(event); }

private:
    TGrepPane& Pane;
};

TGrepPane::TGrepPane(TFindInFilesForm& form, TCommandRouter& router, QWidget* parent)
    : QPlainTextEdit(parent), Form(form), Router(router), Icons(new TIconColumn(*this)) {
    setObjectName("GrepEdit");
    setAccessibleName("Grep");
    setFont(CorvidFixedFont());
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The left margin holds one icon of the line height with IconGap on each side; a 16-pixel line
    // height gives a 20-pixel margin, which resizeEvent also gives the icon column.
    setViewportMargins(fontMetrics().height() + 2 * IconGap, 0, 0, 0);
    // A non-zero dy means the text scrolled by dy pixels, so the column scrolls by the same
    // amount; otherwise only the band being repainted is updated.
    connect(this, &QPlainTextEdit::updateRequest, Icons, [this](const QRect& area, int dy) {
        if (dy != 0)
            Icons->scroll(0, dy);
        else
            Icons->update(0, area.y(), Icons->width(), area.height());
    });
}

// Painting waits until every line is in; the newest lines are in sight.
void TGrepPane::Refresh() {
    // Kinds is refilled in step with the lines joined below, one entry per line, so a block's
    // number indexes its kind.
    Kinds.clear();
    QStringList lines;
    for (const TGrepPaneLine& line : Form.PaneLines()) {
        Kinds.push_back(line.Kind);
        lines << FromBytes(line.Text);
    }
    setPlainText(lines.join('\n'));
    moveCursor(QTextCursor::End);
    Icons->update();
}

void TGrepPane::Follow(int line) {
    Router.Guarded([&] { Form.Activate(line); });
}

// Copying is the pane's own key while it has the keyboard, not the editor's.
bool TGrepPane::event(QEvent* event) {
    // Accepting the override stops a Copy shortcut registered elsewhere from taking the key, so
    // Ctrl+C reaches this widget's own key handling.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void TGrepPane::keyPressEvent(QKeyEvent* event) {
    // Enter follows the caret's line; every other key keeps the plain text edit's behaviour.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Follow(textCursor().blockNumber());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// The line is selected as the match is shown.
void TGrepPane::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextCursor line = cursorForPosition(event->position().toPoint());
    line.movePosition(QTextCursor::StartOfBlock);
    line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(line);
    Follow(line.blockNumber());
}

void TGrepPane::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    Icons->setGeometry(area.left(), area.top(), viewportMargins().left(), area.height());
}

void TGrepPane::PaintIcons(QPaintEvent* event) {
    QPainter painter(Icons);
    painter.fillRect(event->rect(), palette().base());
    const int extent = fontMetrics().height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        // Block geometry is in document coordinates; adding contentOffset gives viewport
        // coordinates, and the column's top lines up with the viewport's top.
        const QRectF place = blockBoundingGeometry(block).translated(contentOffset());
        if (place.top() > event->rect().bottom())
            break;
        const auto index = static_cast<size_t>(block.blockNumber());
        // Blocks that are hidden, or that lie beyond the kinds known, get no icon.
        if (!block.isVisible() || index >= Kinds.size())
            continue;
        // The icon is centred in its line: for a 20-pixel line and a 16-pixel extent, it starts 2
        // pixels below the line's top.
        const int top =
            static_cast<int>(place.top()) + (static_cast<int>(place.height()) - extent) / 2;
        IconOf(Kinds[index], *style()).paint(&painter, IconGap, top, extent, extent);
    }
}

} // namespace corvid
