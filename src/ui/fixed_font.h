#pragma once

#include <QFont>

namespace corvid {

// The fixed-pitch font of the editor and of every pane that shows code or listings: the
// desktop's fixed font, or DejaVu Sans Mono where the desktop offers only a thin Courier
// substitute or none at all.
QFont CorvidFixedFont();

} // namespace corvid
