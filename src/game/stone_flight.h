#pragma once

#include "foundation/geometry.h"
#include "game/pente_board.h"

#include <optional>

namespace corvid {

// The board picture the window scales to its client area: an 800 x 600 picture whose grid
// lines run from x 194 to 605 and from y 93 to 504.
struct TBoardPicture {
    static constexpr double Width = 800;
    static constexpr double Height = 600;
    static constexpr double GridLeft = 194;
    static constexpr double GridRight = 605;
    static constexpr double GridTop = 93;
    static constexpr double GridBottom = 504;
};

// The cell nearest to a client-area pixel, or none when the pointer is beyond the outer grid
// lines by more than half a cell.
std::optional<TCell> PixelToCell(double x, double y, double clientWidth, double clientHeight);
TPointF CellCentre(TCell cell, double clientWidth, double clientHeight);

// A cubic Bezier curve through four points.
struct TBezier {
    TPointF Start;
    TPointF Control1;
    TPointF Control2;
    TPointF End;
    // t is clamped to 0..1.
    TPointF At(double t) const;
};

// Control points at 0.7 and 0.8 of the straight path, both pushed sideways by `sideways`
// pixels (perpendicular to the path).
TBezier CurvedPath(TPointF start, TPointF end, double sideways);

// A placed stone flies from its player's edge of the window, half way down, to its cell;
// `sideways` is the random bend of -100..99 pixels.
TBezier PlacementFlight(int player, TCell cell, double clientWidth, double clientHeight,
                        double sideways);

// A captured stone flies from its cell to the capturing player's edge; `stoneOfPair` is 0 or
// 1 and `capturesBefore` the captures of the mover before this one, so every capture lands
// higher than the last.
TBezier CaptureFlight(int capturer, TCell cell, int stoneOfPair, int capturesBefore,
                      double clientWidth, double clientHeight);

} // namespace corvid
