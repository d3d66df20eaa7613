#pragma once

#include "game/pente_board.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace corvid {

// What the search sees: the player to move ("me"), both players' captures, the stones, and the
// cells worth rating (the 5 x 5 square around every stone).
struct TPosition {
    int Me = 0;
    std::array<int, 2> Captures{0, 0};
    TBoard Owners;
    std::array<std::uint8_t, CellCount> Mask{};
    int Level = 0;

    bool IsCandidate(int column, int row) const {
        return Mask[static_cast<std::size_t>(column * BoardSize + row)] != 0;
    }
    void MarkAround(TCell cell);
};

// The search's view of the game: the mask marks the square around every stone.
TPosition MakePosition(const TBoard& board, int me, std::array<int, 2> captures, int level);

inline constexpr std::uint8_t FlagCompletesFive = 1;
inline constexpr std::uint8_t FlagCaptures = 2;
inline constexpr int OccupiedRank = INT_MIN;

// A rated cell: Rank orders the moves of one ply, PlayValue feeds the look-ahead.
struct TRating {
    int Rank = 0;
    int PlayValue = 0;
    std::uint8_t Flags = 0;
};

// Rates one cell for the position's mover by the stone patterns along its eight directions.
TRating RateCell(const TPosition& position, TCell cell);

// Candidates kept per ply for a search level and depth; 0 ends the tree.
int SearchWidth(int level, int depth);

struct TNode {
    std::uint8_t Column = 0;
    std::uint8_t Row = 0;
    int Rank = 0;
    int PlayValue = 0;
    int Mover = 0;
    int Parent = -1;
    int NextSibling = -1;
    int FirstChild = -1;
    std::uint8_t Flags = 0;
};

// The look-ahead value of the sibling chain starting at `first`, `depth` plies below the
// computer's candidates: the mean PlayValue of the chain, counted for the computer on odd
// depths and against it on even ones, plus the chains below, divided by depth + 1.
double LookAheadValue(const std::vector<TNode>& nodes, int first, int depth);

// The index of the chosen value: a value at least as high as the best so far replaces it, one
// less than 3.0 below it replaces it 499 times in 1000.
int ChooseAmong(const std::vector<double>& values, const TRandomSource& random);

struct TSearchStatistics {
    long CellsRated = 0;
    int Nodes = 0;
    long ElapsedMilliseconds = 0;
};

// One line of the audit tree, with the lines below it.
struct TAuditItem {
    std::string Text;
    std::vector<TAuditItem> Children;
    int Node = -1; // the node whose move the item names, -1 for a summary
};

// The computer opponent: a shallow beam search whose last tree stays for the audit.
class TPenteAI {
public:
    static constexpr int MaxNodes = 65536;

    explicit TPenteAI(TRandomSource random);

    TCell Search(const TPosition& position);

    const std::vector<TNode>& Nodes() const { return NodeArray; }
    int NodeCount() const { return Statistics.Nodes; }
    const TSearchStatistics& LastStatistics() const { return Statistics; }
    TCell LastMove() const { return Chosen; }
    int LastPlayer() const { return Player; }
    int LastLevel() const { return Level; }

    // A top-level node's value in the choice: its Rank and the look-ahead of its replies.
    double ChoiceValue(int node) const;

    std::string AuditCaption() const;
    std::string AuditBestMove() const;
    std::string AuditStatistics() const;
    std::vector<TAuditItem> AuditTree() const;

private:
    TRandomSource Random;
    std::vector<TNode> NodeArray; // allocated once, refilled by every search
    TSearchStatistics Statistics;
    TCell Chosen{-1, -1};
    int Player = 0;
    int Level = 0;

    void ExpandPly(const TPosition& position, int depth, int parent);
    void ExpandNode(const TPosition& position, int node, int depth);
    int Choose() const;
    std::vector<int> TopLevel() const;
    double LookAhead(int first, int depth) const { return LookAheadValue(NodeArray, first, depth); }
    void AuditChain(int first, int depth, std::vector<TAuditItem>& items) const;
};

} // namespace corvid
