#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvid {

inline constexpr int BoardSize = 19;
inline constexpr int CellCount = BoardSize * BoardSize;
inline constexpr int EmptyCell = -1;
inline constexpr int CapturesToWin = 5;

struct TCell {
    int Column;
    int Row;
    friend bool operator==(const TCell&, const TCell&) = default;
};

inline constexpr TCell CentreCell{9, 9};

// Eight unit steps (column step, row step): four that cover every line through a cell once,
// then their negations in the same order.
struct TStep {
    int Column;
    int Row;
};
inline constexpr std::array<TStep, 8> EightDirections{
    {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}}};

// Stone colours stay in RGB order, as the game states them.
struct TRgb {
    std::uint8_t Red;
    std::uint8_t Green;
    std::uint8_t Blue;
    friend bool operator==(const TRgb&, const TRgb&) = default;
};

// 19 x 19 cells, each holding the player index of its stone or EmptyCell.
class TBoard {
public:
    TBoard() { Clear(); }

    static bool OnBoard(int column, int row) {
        return column >= 0 && column < BoardSize && row >= 0 && row < BoardSize;
    }
    int Owner(int column, int row) const { return Cells[Index(column, row)]; }
    int Owner(TCell cell) const { return Owner(cell.Column, cell.Row); }
    bool IsFree(TCell cell) const {
        return OnBoard(cell.Column, cell.Row) && Owner(cell) == EmptyCell;
    }
    void SetOwner(TCell cell, int player) { Cells[Index(cell.Column, cell.Row)] = player; }
    void Clear() { Cells.fill(EmptyCell); }
    bool IsFull() const;

private:
    std::array<int, CellCount> Cells;
    static std::size_t Index(int column, int row) {
        return static_cast<std::size_t>(column * BoardSize + row);
    }
};

// The pair a stone at `cell` brackets in each direction (mover, opponent, opponent, mover),
// nearest stone first.
struct TCapturedPair {
    TCell First;
    TCell Second;
};
std::vector<TCapturedPair> BracketedPairs(const TBoard& board, TCell cell, int mover);

// The stones of every line of five or more through `cell` owned by its stone's player, the
// cell itself included; empty when there is none.
std::vector<TCell> FiveInRowThrough(const TBoard& board, TCell cell);

// Gives a number in 0..limit-1; the game and the computer take every random decision from one.
using TRandomSource = std::function<int(int limit)>;

// A draw below 1000 that is 501 or more: true 499 times in 1000.
bool RandomAtLeast501(const TRandomSource& random);

struct TPlayer {
    std::string Name;
    TRgb Colour;
    int Captures = 0;
    bool IsComputer = false;
    int Wins = 0;
    int Level = 0;
};

} // namespace corvid
