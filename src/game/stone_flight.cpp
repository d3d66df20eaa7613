/*
 * Maps between client-area pixels and board cells through the fixed board picture, and builds the
 * cubic Bezier paths that placed and captured stones fly along. A pixel is scaled onto the picture
 * first, then onto grid lines spaced (GridRight - GridLeft) / 18 apart; CellCentre runs the same
 * mapping backwards. Placement and capture flights both go through CurvedPath, which bends a
 * straight path by moving its two control points along the path's unit normal.
 */
#include "game/stone_flight.h"

#include <algorithm>
#include <cmath>

namespace corvid {

namespace {

// Nineteen grid lines enclose eighteen gaps.
constexpr double CellSpan = BoardSize - 1;
// Every captured stone bends the same way, 60 pixels along the negative normal.
constexpr double CaptureBend = -60;

std::optional<int> NearestLine(double pixel, double clientSize, double pictureSize, double first,
                               double last) {
    // A zero or negative client size would make the division meaningless, so no cell is reported.
    if (clientSize <= 0)
        return std::nullopt;
    const double onPicture = pixel * pictureSize / clientSize;
    const double line = std::round((onPicture - first) * CellSpan / (last - first));
    // The negated test also rejects a NaN, which fails both comparisons.
    if (!(line >= 0 && line <= CellSpan))
        return std::nullopt;
    return static_cast<int>(line);
}

TPointF Lerp(TPointF a, TPointF b, double t) {
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

} // namespace

std::optional<TCell> PixelToCell(double x, double y, double clientWidth, double clientHeight) {
    using P = TBoardPicture;
    const auto column = NearestLine(x, clientWidth, P::Width, P::GridLeft, P::GridRight);
    const auto row = NearestLine(y, clientHeight, P::Height, P::GridTop, P::GridBottom);
    if (!column || !row)
        return std::nullopt;
    return TCell{*column, *row};
}

TPointF CellCentre(TCell cell, double clientWidth, double clientHeight) {
    using P = TBoardPicture;
    // Column 9 gives 194 + 9 * 411 / 18 = 399.5 on the picture, which is then scaled by
    // clientWidth / 800.
    const double x = P::GridLeft + cell.Column * (P::GridRight - P::GridLeft) / CellSpan;
    const double y = P::GridTop + cell.Row * (P::GridBottom - P::GridTop) / CellSpan;
    return {x * clientWidth / P::Width, y * clientHeight / P::Height};
}

TPointF TBezier::At(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    const double u = 1 - t;
    // These Bernstein weights sum to 1; t = 0 yields Start and t = 1 yields End.
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double c = 3 * u * t * t;
    const double d = t * t * t;
    return {a * Start.X + b * Control1.X + c * Control2.X + d * End.X,
            a * Start.Y + b * Control1.Y + c * Control2.Y + d * End.Y};
}

TBezier CurvedPath(TPointF start, TPointF end, double sideways) {
    const double dx = end.X - start.X;
    const double dy = end.Y - start.Y;
    const double length = std::hypot(dx, dy);
    // A zero-length path has no direction, so the normal is zero and every control point coincides
    // with the start.
    const TPointF normal = length > 0 ? TPointF{-dy / length, dx / length} : TPointF{0, 0};
    const auto bent = [&](double t) {
        const TPointF onPath = Lerp(start, end, t);
        return TPointF{onPath.X + normal.X * sideways, onPath.Y + normal.Y * sideways};
    };
    return {start, bent(0.7), bent(0.8), end};
}

TBezier PlacementFlight(int player, TCell cell, double clientWidth, double clientHeight,
                        double sideways) {
    // Player 0's stones enter from the left edge and player 1's from the right.
    const TPointF start{player == 0 ? 0.0 : clientWidth, clientHeight / 2};
    return CurvedPath(start, CellCentre(cell, clientWidth, clientHeight), sideways);
}

TBezier CaptureFlight(int capturer, TCell cell, int stoneOfPair, int capturesBefore,
                      double clientWidth, double clientHeight) {
    const double fromEdge = stoneOfPair == 0 ? 0.05 : 0.1;
    const double x = (capturer == 0 ? fromEdge : 1 - fromEdge) * clientWidth;
    // Each earlier capture lifts the target by a tenth of the height: the first lands at 0.9 and
    // the fifth at 0.5. The two stones of a pair land 5% and 10% in from the edge.
    const double y = (0.9 - 0.1 * capturesBefore) * clientHeight;
    return CurvedPath(CellCentre(cell, clientWidth, clientHeight), {x, y}, CaptureBend);
}

} // namespace corvid
