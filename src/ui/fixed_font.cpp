/*
 * Chooses the fixed-pitch font for code panes. It takes the desktop's fixed font when that font
 * passes an advance test, and otherwise DejaVu Sans Mono at NormalPointSize; the result is always
 * flagged fixed-pitch and given a positive point size.
 */
#include "ui/fixed_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

namespace corvid {

namespace {

// Judged by the advances: some good fixed-pitch fonts do not say that they are.
bool IsGoodFixedFont(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
    const QString family = QFontInfo(font).family();
    // A font passes only when 'M', 'i' and 'W' have the same non-zero advance and the resolved
    // family is neither a Courier nor a Nimbus Mono one.
    return advance > 0 && metrics.horizontalAdvance(QLatin1Char('i')) == advance &&
           metrics.horizontalAdvance(QLatin1Char('W')) == advance &&
           !family.contains("Courier", Qt::CaseInsensitive) &&
           !family.contains("Nimbus Mono", Qt::CaseInsensitive);
}

} // namespace

QFont CorvidFixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!IsGoodFixedFont(font))
        font = QFont("DejaVu Sans Mono", NormalPointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // pointSize() is not positive when the font was sized in pixels or has no size.
    if (font.pointSize() <= 0)
        font.setPointSize(NormalPointSize);
    return font;
}

} // namespace corvid
