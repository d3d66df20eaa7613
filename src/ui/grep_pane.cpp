#include "ui/grep_pane.h"

#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"
#include "workspace/command_router.h"
#include "workspace/find_in_files_form.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyle>

namespace corvid {
namespace {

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

} // namespace

TGrepPane::TGrepPane(TFindInFilesForm& form, TCommandRouter& router, QWidget* parent)
    : QListWidget(parent), Form(form), Router(router) {
    setObjectName("GrepEdit");
    setAccessibleName("Grep");
    setFont(CorvidFixedFont());
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true); // many thousand lines fill at once
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Follow(row(item)); });
}

// Painting waits until every line is in.
void TGrepPane::Refresh() {
    setUpdatesEnabled(false);
    clear();
    const QStyle& look = *style();
    const QIcon icons[] = {IconOf(TGrepLineKind::Good, look), IconOf(TGrepLineKind::File, look),
                           IconOf(TGrepLineKind::Error, look), IconOf(TGrepLineKind::Result, look)};
    for (const TGrepPaneLine& line : Form.PaneLines())
        addItem(new QListWidgetItem(icons[static_cast<int>(line.Kind)], FromBytes(line.Text)));
    setUpdatesEnabled(true);
    if (count() > 0)
        scrollToBottom();
}

void TGrepPane::Copy() {
    QStringList lines;
    for (int index = 0; index < count(); ++index)
        if (item(index)->isSelected())
            lines << item(index)->text();
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join('\n'));
}

void TGrepPane::Follow(int row) {
    Router.Guarded([&] { Form.Activate(row); });
}

void TGrepPane::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentRow() >= 0) {
        Follow(currentRow());
        return;
    }
    QListWidget::keyPressEvent(event);
}

} // namespace corvid
