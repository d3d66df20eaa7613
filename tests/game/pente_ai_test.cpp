#include "game/pente_ai.h"

#include "foundation/errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace corvid {
namespace {

struct Stones {
    std::vector<TCell> Mover;
    std::vector<TCell> Opponent;
};

TPosition PositionFor(int me, const Stones& stones, std::array<int, 2> captures = {0, 0}) {
    TBoard board;
    for (TCell cell : stones.Mover)
        board.SetOwner(cell, me);
    for (TCell cell : stones.Opponent)
        board.SetOwner(cell, 1 - me);
    return MakePosition(board, me, captures, 0);
}

// Counts the draws it is asked for and answers the same number each time.
struct CountingRandom {
    int Answer = 0;
    int Calls = 0;
    TRandomSource Source() {
        return [this](int limit) {
            ++Calls;
            return Answer % limit;
        };
    }
};

const std::vector<TCell> OwnFour = {{5, 9}, {6, 9}, {7, 9}, {8, 9}};

struct RatingCase {
    const char* Name;
    Stones Around;
    std::array<int, 2> Captures; // mover's, opponent's
    int Rank;
    int PlayValue;
    std::uint8_t Flags;
};

// Every expected figure below is the sum of the pattern rows that match at (9, 9), worked out
// row by row from the table.
TEST(PenteRating, PatternCasesAtOneCell) {
    const std::vector<RatingCase> cases = {
        // "pppp" (1000000, five) and "p" (2).
        {"own four completes five", {OwnFour, {}}, {0, 0}, 1000002, 1000000, FlagCompletesFive},
        // "eeee" (100000, played against), "eee"+"o" (22, an opponent threat) and "e" (1).
        {"blocks the opponent's four", {{}, OwnFour}, {0, 0}, 100023, -100022, 0},
        // "eep" with four captures already: the capture wins; "e" (1).
        {"capture with four captures",
         {{{12, 9}}, {{10, 9}, {11, 9}}},
         {4, 0},
         1000001,
         1000000,
         FlagCaptures},
        // "eep" with no captures yet: Rank 10 + 110, PlayValue 100 + 110; "e" (1).
        {"first capture", {{{12, 9}}, {{10, 9}, {11, 9}}}, {0, 0}, 121, 210, FlagCaptures},
        // "po"+"e" (-110, the new pair can be taken), "po" (4), "eo" (3), "p" (2), "e" (1).
        {"makes a pair the opponent can take", {{{10, 9}}, {{8, 9}}}, {0, 0}, -100, -110, 0},
        // As above, but that capture would be the opponent's fifth.
        {"makes a pair that loses the game", {{{10, 9}}, {{8, 9}}}, {0, 4}, -99990, -100000, 0},
        // "ppo"+"oo" twice (90 each, two own threats) and "p" twice (2 each): Rank 184 is
        // raised to 500 and PlayValue 180 gains 500.
        {"two open twos", {{{10, 9}, {11, 9}, {9, 10}, {9, 11}}, {}}, {0, 0}, 500, 680, 0},
        {"nothing near", {{{15, 15}}, {}}, {0, 0}, 0, 0, 0},
    };
    for (const RatingCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRating rating = RateCell(PositionFor(0, c.Around, c.Captures), CentreCell);
        EXPECT_EQ(rating.Rank, c.Rank);
        EXPECT_EQ(rating.PlayValue, c.PlayValue);
        EXPECT_EQ(rating.Flags, c.Flags);
    }
}

TEST(PenteRating, AnOccupiedCellRanksLowest) {
    const TPosition position = PositionFor(0, {{CentreCell}, {}});
    const TRating rating = RateCell(position, CentreCell);
    EXPECT_EQ(rating.Rank, INT_MIN);
    EXPECT_EQ(rating.PlayValue, 0);
}

TEST(PenteRating, TheMaskCoversTheSquareAroundEveryStoneClippedToTheBoard) {
    const TPosition position = PositionFor(0, {{{0, 0}}, {{9, 9}}});
    int marked = 0;
    for (int column = 0; column < BoardSize; ++column)
        for (int row = 0; row < BoardSize; ++row)
            marked += position.IsCandidate(column, row) ? 1 : 0;
    EXPECT_EQ(marked, 9 + 25);
    EXPECT_TRUE(position.IsCandidate(2, 2));
    EXPECT_FALSE(position.IsCandidate(3, 0));
    EXPECT_TRUE(position.IsCandidate(11, 7));
    EXPECT_FALSE(position.IsCandidate(12, 9));
}

TEST(PenteSearch, WidthsFollowTheLevelTable) {
    const std::vector<std::vector<int>> widths = {
        {10, 10, 0}, {10, 10, 0}, {5, 5, 0}, {5, 5, 4, 4, 0}, {5, 4, 3, 2, 2, 2, 0}};
    for (int level = 0; level < 5; ++level)
        for (int depth = 0; depth < static_cast<int>(widths[level].size()); ++depth)
            EXPECT_EQ(SearchWidth(level, depth), widths[level][depth]) << level << "/" << depth;
    EXPECT_EQ(SearchWidth(0, 10), 0);
    EXPECT_EQ(SearchWidth(5, 0), 0);
}

TEST(PenteSearch, LookAheadAveragesEachChainAgainstTheComputerOnEvenDepths) {
    // Top move 0 with replies 2 (PlayValue 10) and 3 (30); reply 2 has one answer, 4 (6).
    // The answer: +6 / (2 x 1) = 3. The replies: (-(10 + 30) + 3) / (1 x 2) = -18.5.
    std::vector<TNode> nodes(5);
    nodes[0].FirstChild = 2;
    nodes[0].NextSibling = 1;
    nodes[2].PlayValue = 10;
    nodes[2].NextSibling = 3;
    nodes[2].FirstChild = 4;
    nodes[3].PlayValue = 30;
    nodes[4].PlayValue = 6;
    EXPECT_DOUBLE_EQ(LookAheadValue(nodes, 4, 1), 3.0);
    EXPECT_DOUBLE_EQ(LookAheadValue(nodes, 2, 0), -18.5);
    EXPECT_DOUBLE_EQ(LookAheadValue(nodes, -1, 0), 0.0);
}

struct ChoiceCase {
    const char* Name;
    std::vector<double> Values;
    int Draw;
    int Chosen;
    int Draws;
};

TEST(PenteSearch, TheChoiceReplacesTheBestWithinThreeAtRandom) {
    const std::vector<ChoiceCase> cases = {
        {"a higher value replaces", {1, 2, 7}, 0, 2, 0},
        {"an equal value replaces", {5, 5}, 0, 1, 0},
        {"within 3 and a draw of 501 replaces", {5, 4, 3}, 501, 2, 2},
        {"within 3 and a draw of 500 keeps", {5, 4, 3}, 500, 0, 2},
        {"just under 3 below still draws", {5, 2.01}, 999, 1, 1},
        {"3 or more below never replaces", {5, 2, -100}, 999, 0, 0},
        {"one candidate", {-7}, 0, 0, 0},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.Name);
        CountingRandom random{c.Draw};
        EXPECT_EQ(ChooseAmong(c.Values, random.Source()), c.Chosen);
        EXPECT_EQ(random.Calls, c.Draws);
    }
}

struct SearchCase {
    const char* Name;
    Stones Computer;
    Stones Human;
    std::array<int, 2> Captures; // player 0's, player 1's
    TCell Expected;
};

// The computer plays player 1. In each position one cell outranks every other by far more
// than any look-ahead can make up, so the choice needs no random draw.
TEST(PenteSearch, TheComputerTakesTheDecisiveCell) {
    const std::vector<SearchCase> cases = {
        {"completes its five", {OwnFour, {}}, {{{4, 9}, {3, 3}}, {}}, {0, 0}, {9, 9}},
        {"blocks the human's four", {{{4, 9}, {15, 15}}, {}}, {OwnFour, {}}, {0, 0}, {9, 9}},
        {"takes the fifth capture",
         {{{12, 9}}, {}},
         {{{10, 9}, {11, 9}, {3, 3}}, {}},
         {0, 4},
         {9, 9}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBoard board;
        for (TCell cell : c.Computer.Mover)
            board.SetOwner(cell, 1);
        for (TCell cell : c.Human.Mover)
            board.SetOwner(cell, 0);
        CountingRandom random{999};
        TPenteAI ai(random.Source());
        EXPECT_EQ(ai.Search(MakePosition(board, 1, c.Captures, 0)), c.Expected);
        EXPECT_EQ(random.Calls, 0);
        EXPECT_EQ(ai.LastPlayer(), 1);
    }
}

TEST(PenteSearch, AWinningCandidateIsNotExpanded) {
    TBoard board;
    for (TCell cell : OwnFour)
        board.SetOwner(cell, 1);
    board.SetOwner({4, 9}, 0);
    TPenteAI ai([](int) { return 0; });
    ai.Search(MakePosition(board, 1, {0, 0}, 0));
    const TNode& best = ai.Nodes()[0];
    EXPECT_EQ(TCell(best.Column, best.Row), CentreCell);
    EXPECT_EQ(best.Flags & FlagCompletesFive, FlagCompletesFive);
    EXPECT_EQ(best.FirstChild, -1);
    EXPECT_DOUBLE_EQ(ai.ChoiceValue(0), best.Rank);
    // Ten candidates, of which the nine that do not win get ten replies each.
    EXPECT_EQ(ai.LastStatistics().Nodes, 10 + 9 * 10);
    for (int node = 1; node < 10; ++node) {
        EXPECT_EQ(ai.Nodes()[node].FirstChild, 10 + (node - 1) * 10);
        EXPECT_EQ(ai.Nodes()[node].Mover, 1);
        EXPECT_EQ(ai.Nodes()[ai.Nodes()[node].FirstChild].Mover, 0);
        EXPECT_EQ(ai.Nodes()[ai.Nodes()[node].FirstChild].Parent, node);
    }
}

TEST(PenteSearch, UnratedCellsOutrankNegativeOnes) {
    // Only the centre is worth rating, and it rates -100 (it makes a pair the opponent can
    // take): the ten candidates are all unrated cells at 0.
    TPosition position = PositionFor(1, {{{10, 9}}, {{8, 9}}});
    position.Mask.fill(0);
    position.Mask[static_cast<std::size_t>(9 * BoardSize + 9)] = 1;
    ASSERT_EQ(RateCell(position, CentreCell).Rank, -100);
    TPenteAI ai([](int) { return 0; });
    ai.Search(position);
    for (int node = 0; node < 10; ++node) {
        EXPECT_EQ(ai.Nodes()[node].Rank, 0) << node;
        EXPECT_FALSE(ai.Nodes()[node].Column == 9 && ai.Nodes()[node].Row == 9) << node;
    }
}

TEST(PenteAudit, TheTreeTextsNameEveryMoveAndValue) {
    TBoard board;
    for (TCell cell : OwnFour)
        board.SetOwner(cell, 1);
    board.SetOwner({4, 9}, 0);
    board.SetOwner({3, 3}, 0);
    TPenteAI ai([](int) { return 0; });
    ai.Search(MakePosition(board, 1, {0, 0}, 0));

    EXPECT_EQ(ai.AuditCaption(), "AI (0) Player 1");
    EXPECT_EQ(ai.AuditBestMove(), "Best Move=(9,9)");
    // Ten candidates and ten replies to each of the nine that do not win.
    EXPECT_TRUE(ai.AuditStatistics().starts_with("Cells Rated ")) << ai.AuditStatistics();
    EXPECT_NE(ai.AuditStatistics().find(", Nodes 100, "), std::string::npos);
    const std::vector<TAuditItem> tree = ai.AuditTree();
    ASSERT_EQ(tree.size(), 11u);
    EXPECT_EQ(tree[0].Text, "Move(9,9) Rank(1000002)PlayValue(1000000) LAV(1000002.00)");
    EXPECT_TRUE(tree[0].Children.empty());

    const std::regex moveLine(
        R"(Move\(\d+,\d+\) Rank\(-?\d+\)PlayValue\(-?\d+\) LAV\(-?\d+\.\d\d\))");
    double total = ai.ChoiceValue(0);
    for (std::size_t top = 1; top < 10; ++top) {
        const TAuditItem& item = tree[top];
        EXPECT_TRUE(std::regex_match(item.Text, moveLine)) << item.Text;
        ASSERT_EQ(item.Children.size(), 11u);
        double replies = 0;
        for (std::size_t reply = 0; reply < 10; ++reply) {
            EXPECT_TRUE(std::regex_match(item.Children[reply].Text, moveLine));
            EXPECT_NE(item.Children[reply].Text.find(" LAV(0.00)"), std::string::npos);
            replies += ai.Nodes()[item.Children[reply].Node].PlayValue;
        }
        char summary[64];
        std::snprintf(summary, sizeof summary, "Opponent Value %.2f", -replies / 10);
        EXPECT_EQ(item.Children[10].Text, summary);
        total += ai.ChoiceValue(item.Node);
    }
    char value[64];
    std::snprintf(value, sizeof value, "Value %.2f", total / 10);
    EXPECT_EQ(tree[10].Text, value);
}

} // namespace
} // namespace corvid
