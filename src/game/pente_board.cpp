/*
 * Answers the board questions the rules need: whether any cell is still empty, which opponent
 * pairs a new stone brackets, and which stones form lines of five through a cell. The local
 * helpers step along a direction and test ownership with a bounds check first, so walks past the
 * edge stop rather than reading outside the cells.
 */
#include "game/pente_board.h"

#include <algorithm>

namespace corvid {

bool TBoard::IsFull() const {
    return std::none_of(Cells.begin(), Cells.end(), [](int owner) { return owner == EmptyCell; });
}

namespace {

TCell Stepped(TCell cell, TStep step, int count) {
    return {cell.Column + step.Column * count, cell.Row + step.Row * count};
}

bool OwnedBy(const TBoard& board, TCell cell, int player) {
    return TBoard::OnBoard(cell.Column, cell.Row) && board.Owner(cell) == player;
}

} // namespace

std::vector<TCapturedPair> BracketedPairs(const TBoard& board, TCell cell, int mover) {
    const int opponent = 1 - mover;
    std::vector<TCapturedPair> pairs;
    for (const TStep step : EightDirections) {
        const TCell first = Stepped(cell, step, 1);
        const TCell second = Stepped(cell, step, 2);
        // The two cells beyond must hold opponent stones and the third the mover's; a pattern
        // running off the board fails the bounds check in OwnedBy and is skipped.
        if (OwnedBy(board, first, opponent) && OwnedBy(board, second, opponent) &&
            OwnedBy(board, Stepped(cell, step, 3), mover))
            pairs.push_back({first, second});
    }
    return pairs;
}

std::vector<TCell> FiveInRowThrough(const TBoard& board, TCell cell) {
    const int player = board.Owner(cell);
    std::vector<TCell> stones;
    // Directions line and line + 4 are opposites, so each of the four lines through the cell is
    // walked both ways from it exactly once.
    for (int line = 0; line < 4; ++line) {
        std::vector<TCell> run{cell};
        for (const TStep step : {EightDirections[line], EightDirections[line + 4]}) {
            for (int count = 1; OwnedBy(board, Stepped(cell, step, count), player); ++count)
                run.push_back(Stepped(cell, step, count));
        }
        if (run.size() >= 5)
            stones.insert(stones.end(), run.begin() + (stones.empty() ? 0 : 1), run.end());
    }
    return stones;
}

bool RandomAtLeast501(const TRandomSource& random) {
    return random(1000) >= 501;
}

} // namespace corvid
