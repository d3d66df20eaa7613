/*
 * Draws a spinning wheel of twelve spokes. While SetPlaying has the timer running, each tick moves
 * the leading spoke one place and repaints. IsPlaying simply asks the timer, so the timer is the
 * only running state. paintEvent fades each spoke by its distance behind the leading one.
 */
#include "ui/activity_indicator.h"

#include <QPainter>

#include <algorithm>

namespace corvid {

namespace {

constexpr int Spokes = 12;
// Twelve steps of 80 ms make one turn about every 0.96 s.
constexpr int TurnIntervalMs = 80;

} // namespace

TActivityIndicator::TActivityIndicator(QWidget* parent) : QWidget(parent) {
    setObjectName("Animation");
    setAccessibleName("Activity");
    setAccessibleDescription("Stopped");
    Turning.setInterval(TurnIntervalMs);
    connect(&Turning, &QTimer::timeout, this, [this] {
        // Wraps from 11 back to 0.
        LeadingSpoke = (LeadingSpoke + 1) % Spokes;
        update();
    });
}

void TActivityIndicator::SetPlaying(bool playing) {
    // A repeated call does nothing, so the timer is not restarted.
    if (playing == IsPlaying())
        return;
    if (playing)
        Turning.start();
    else
        Turning.stop();
    setAccessibleDescription(playing ? "Running" : "Stopped");
    update();
}

// The leading spoke is darkest and those behind it fade; standing still, every spoke is pale.
void TActivityIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = std::min(width(), height()) / 2.0;
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor ink = palette().color(QPalette::WindowText);
    QPen pen;
    pen.setWidthF(std::max(1.5, radius / 6));
    pen.setCapStyle(Qt::RoundCap);
    for (int spoke = 0; spoke < Spokes; ++spoke) {
        // 0 for the leading spoke; with the leading spoke at 2, spoke 3 is (2-3+12)%12 = 11
        // behind.
        const int behind = (LeadingSpoke - spoke + Spokes) % Spokes;
        QColor colour = ink;
        // Opacity runs from 1.0 down to 0.25 at the spoke furthest behind.
        colour.setAlphaF(IsPlaying() ? 1.0 - 0.75 * behind / (Spokes - 1) : 0.25);
        pen.setColor(colour);
        painter.setPen(pen);
        // Saving and restoring means each spoke rotates from the centre rather than adding to the
        // last rotation.
        painter.save();
        painter.rotate(360.0 * spoke / Spokes);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.85));
        painter.restore();
    }
}

} // namespace corvid
