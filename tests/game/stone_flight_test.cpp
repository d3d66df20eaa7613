/*
 * Tests the mapping between picture pixels and board cells, and the Bezier paths stones fly along.
 * In an 800 by 600 picture, cell (0,0) is centred at (194,93) and cell (18,18) at (605,504), 411
 * pixels apart across 18 gaps. Placement flights start at the mover's side edge; capture flights
 * end at the capturer's edge, stacked by earlier captures.
 */
#include "game/stone_flight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace corvid {
namespace {

// Cell is nullopt when no grid point lies within half a cell of the pixel.
struct PixelCase {
    double X;
    double Y;
    double Width;
    double Height;
    std::optional<TCell> Cell;
};

// Halving the picture to 400 by 300 halves the pixel of cell (0,0) to (97,46.5), doubling it
// doubles it to (388,186), and a zero width maps nothing.
TEST(PenteGeometry, PixelsMapToTheNearestGridLineAndNothingBeyondHalfACell) {
    // A cell is 411 / 18 = 22.83 picture pixels wide, so half a cell is 11.4.
    const std::vector<PixelCase> cases = {
        {194, 93, 800, 600, TCell{0, 0}},    {605, 504, 800, 600, TCell{18, 18}},
        {183, 82, 800, 600, TCell{0, 0}},    {182, 93, 800, 600, std::nullopt},
        {194, 81, 800, 600, std::nullopt},   {616, 515, 800, 600, TCell{18, 18}},
        {617, 504, 800, 600, std::nullopt},  {605, 516, 800, 600, std::nullopt},
        {0, 0, 800, 600, std::nullopt},      {97, 46.5, 400, 300, TCell{0, 0}},
        {388, 186, 1600, 1200, TCell{0, 0}}, {10, 10, 0, 600, std::nullopt},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.X << "," << c.Y << " in " << c.Width << "x" << c.Height);
        EXPECT_EQ(PixelToCell(c.X, c.Y, c.Width, c.Height), c.Cell);
    }
}

// 1000 by 700 is not 4:3, so this checks the round trip also when the aspect ratio differs.
TEST(PenteGeometry, EveryCellCentreMapsBackToItsCell) {
    for (int column = 0; column < BoardSize; ++column) {
        for (int row = 0; row < BoardSize; ++row) {
            const TPointF centre = CellCentre({column, row}, 1000, 700);
            EXPECT_EQ(PixelToCell(centre.X, centre.Y, 1000, 700), (TCell{column, row}));
        }
    }
}

// Perpendicular distance from point to the unbounded line through a and b: the cross product's
// magnitude divided by the length of ab.
double DistanceToLine(TPointF point, TPointF a, TPointF b) {
    return std::abs((b.X - a.X) * (a.Y - point.Y) - (a.X - point.X) * (b.Y - a.Y)) /
           std::hypot(b.X - a.X, b.Y - a.Y);
}

// Player 0 starts at the left edge at mid-height (0,300); both control points sit 40 off the
// straight line, and Control1 projects 0.7 of the way along it.
TEST(PenteGeometry, APlacedStoneFliesFromItsPlayersEdgeOnABentCurve) {
    const TBezier left = PlacementFlight(0, {18, 0}, 800, 600, 40);
    EXPECT_DOUBLE_EQ(left.Start.X, 0);
    EXPECT_DOUBLE_EQ(left.Start.Y, 300);
    EXPECT_DOUBLE_EQ(left.End.X, 605);
    EXPECT_DOUBLE_EQ(left.End.Y, 93);
    EXPECT_NEAR(DistanceToLine(left.Control1, left.Start, left.End), 40, 1e-9);
    EXPECT_NEAR(DistanceToLine(left.Control2, left.Start, left.End), 40, 1e-9);
    const double along = std::hypot(left.End.X - left.Start.X, left.End.Y - left.Start.Y);
    const double toFirst = (left.Control1.X - left.Start.X) * (left.End.X - left.Start.X) / along +
                           (left.Control1.Y - left.Start.Y) * (left.End.Y - left.Start.Y) / along;
    EXPECT_NEAR(toFirst / along, 0.7, 1e-9);

    // With a bend of 0, the curve stays on the line. At(5) is expected to give the end's Y of 93.
    const TBezier right = PlacementFlight(1, {0, 0}, 800, 600, 0);
    EXPECT_DOUBLE_EQ(right.Start.X, 800);
    EXPECT_NEAR(DistanceToLine(right.At(0.5), right.Start, right.End), 0, 1e-9);
    EXPECT_DOUBLE_EQ(right.At(0).X, 800);
    EXPECT_DOUBLE_EQ(right.At(1).X, 194);
    EXPECT_DOUBLE_EQ(right.At(5).Y, 93);
}

// At 1000 by 500, stone 0 lands 50 in from the capturer's edge and stone 1 lands 100 in; Y is 450
// less 50 per earlier capture, so Before 4 gives 250.
TEST(PenteGeometry, CapturedStonesLandAtTheCapturersEdgeEachCaptureHigher) {
    struct Case {
        int Capturer;
        int Stone;
        int Before;
        TPointF End;
    };
    const std::vector<Case> cases = {
        {0, 0, 0, {50, 450}},
        {0, 1, 0, {100, 450}},
        {1, 0, 2, {950, 350}},
        {1, 1, 4, {900, 250}},
    };
    for (const Case& c : cases) {
        const TBezier flight = CaptureFlight(c.Capturer, {9, 9}, c.Stone, c.Before, 1000, 500);
        EXPECT_NEAR(flight.End.X, c.End.X, 1e-9);
        EXPECT_NEAR(flight.End.Y, c.End.Y, 1e-9);
        EXPECT_NEAR(DistanceToLine(flight.Control1, flight.Start, flight.End), 60, 1e-9);
        EXPECT_NEAR(flight.Start.X, CellCentre({9, 9}, 1000, 500).X, 1e-9);
    }
}

} // namespace
} // namespace corvid
