/*
 * Picks the orientation from the new size on every resize, before QSplitter lays out its children.
 */
#include "ui/shaped_splitter.h"

namespace corvid {

TShapedSplitter::TShapedSplitter(QWidget* parent) : QSplitter(parent) {}

void TShapedSplitter::resizeEvent(QResizeEvent* event) {
    setOrientation(width() >= height() ? Qt::Horizontal : Qt::Vertical);
    QSplitter::resizeEvent(event);
}

} // namespace corvid
