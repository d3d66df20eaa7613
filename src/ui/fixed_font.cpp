#include "ui/fixed_font.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace corvid {

namespace {

constexpr int DefaultPointSize = 10;

bool IsGoodFixedFont(const QFont& font) {
    const QFontInfo shown(font);
    return shown.fixedPitch() && !shown.family().contains("Courier", Qt::CaseInsensitive) &&
           !shown.family().contains("Nimbus Mono", Qt::CaseInsensitive);
}

} // namespace

QFont CorvidFixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!IsGoodFixedFont(font)) {
        font = QFont("DejaVu Sans Mono");
        font.setStyleHint(QFont::TypeWriter);
    }
    font.setFixedPitch(true);
    if (font.pointSize() <= 0)
        font.setPointSize(DefaultPointSize);
    return font;
}

} // namespace corvid
