#pragma once

#include <QFont>

namespace corvid {

// The fixed-pitch font of the editor and of every pane that shows code or listings: the
// desktop's fixed font, or DejaVu Sans Mono where the desktop offers only a thin Courier
// substitute or none at all.
QFont CorvidFixedFont();

// The size View > Zoom Off returns the editor to, and the fixed font's size where the desktop
// names none.
inline constexpr int NormalPointSize = 10;

} // namespace corvid
