/*
 * Tests the rules and turn cycle of TPenteGame through its public state. Most cases build a
 * running game with GameWith, play one stone with PlaceStone, and then check the returned
 * TMoveOutcome, the board, both capture counts, State and Caption. Stones are written straight
 * onto Board after NewGame, so they skip PlaceStone's capture and five checks and the game stays
 * at move 1. A non-winning move therefore always reads "Computer's Turn" at move 2, because the
 * human moved first.
 */
#include "game/pente_game.h"

#include "foundation/errors.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace corvid {
namespace {

// A random source that always answers the same number (kept inside the asked range).
TRandomSource Always(int value) {
    // The modulo keeps the answer below the asked limit; Always(999) asked for 1000 gives 999, and
    // asked for 10 gives 9.
    return [value](int limit) { return value % limit; };
}

struct Stones {
    std::vector<TCell> Mover;
    std::vector<TCell> Opponent;
};

// A running game with the human (player 0) to move on the given stones.
TPenteGame GameWith(const Stones& stones) {
    // A draw of 999 gives the first move to player 0, as the draw table in
    // TheFirstPlayerIsDrawnWith501Of1000 shows, so the human always moves first here.
    TPenteGame game(Always(999));
    game.NewGame();
    for (TCell cell : stones.Mover)
        game.Board.SetOwner(cell, 0);
    for (TCell cell : stones.Opponent)
        game.Board.SetOwner(cell, 1);
    return game;
}

// Both ends are included; Row(3, 6, 9) gives the four cells (3,9) to (6,9).
std::vector<TCell> Row(int firstColumn, int lastColumn, int row) {
    std::vector<TCell> cells;
    for (int column = firstColumn; column <= lastColumn; ++column)
        cells.push_back({column, row});
    return cells;
}

// WinningStones is how many cells the outcome reports as the winning line, 0 when the move does
// not win.
struct FiveCase {
    const char* Name;
    Stones Before;
    TCell Played;
    bool Wins;
    int WinningStones;
};

TEST(PenteRules, FiveOrMoreInALineWinsAndFewerDoesNot) {
    // "six in a row" expects all six stones, so the line is counted through the played cell in
    // both directions; the cross meets at (3,9) with four across and four up, and the two lines
    // are not added.
    const std::vector<FiveCase> cases = {
        {"five at the end of four", {Row(3, 6, 9), {}}, {7, 9}, true, 5},
        {"gap filled, two on each side", {{{5, 5}, {6, 5}, {8, 5}, {9, 5}}, {}}, {7, 5}, true, 5},
        {"six in a row", {{{2, 0}, {3, 0}, {4, 0}, {6, 0}, {7, 0}}, {}}, {5, 0}, true, 6},
        {"vertical", {{{4, 14}, {4, 15}, {4, 16}, {4, 17}}, {}}, {4, 18}, true, 5},
        {"diagonal", {{{1, 1}, {2, 2}, {3, 3}, {5, 5}}, {}}, {4, 4}, true, 5},
        {"anti-diagonal", {{{10, 4}, {9, 5}, {8, 6}, {7, 7}}, {}}, {11, 3}, true, 5},
        {"four is not enough", {Row(3, 5, 9), {}}, {6, 9}, false, 0},
        {"opponent stone breaks the line",
         {{{3, 9}, {4, 9}, {6, 9}, {7, 9}}, {{5, 9}}},
         {8, 9},
         false,
         0},
        {"two fours in a cross do not add up",
         {{{0, 9}, {1, 9}, {2, 9}, {3, 8}, {3, 7}, {3, 6}}, {}},
         {3, 9},
         false,
         0},
    };
    for (const FiveCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPenteGame game = GameWith(c.Before);
        const TMoveOutcome outcome = game.PlaceStone(c.Played);
        EXPECT_EQ(outcome.Won, c.Wins);
        EXPECT_EQ(static_cast<int>(outcome.WinningStones.size()), c.WinningStones);
        EXPECT_EQ(game.State, c.Wins ? TGameState::Over : TGameState::Running);
        EXPECT_EQ(game.Caption(),
                  c.Wins ? "Pente [Player Wins!]" : "Pente [Computer's Turn] Move 2");
        // Wins counts finished games for player 0, so it is 1 only after a winning move.
        EXPECT_EQ(game.Players[0].Wins, c.Wins ? 1 : 0);
    }
}

// CapturesBefore is written into player 0's count before the move; Emptied lists the cells that
// must be empty afterwards.
struct CaptureCase {
    const char* Name;
    Stones Before;
    TCell Played;
    int CapturesBefore;
    int CapturesAfter;
    std::vector<TCell> Emptied;
    bool Wins;
};

TEST(PenteRules, OnlyTheMoverCapturesBracketedPairs) {
    // In the last case only the first pair goes: its capture is the fifth and ends the game, so
    // (6,4) and (6,5) stay player 1's.
    const std::vector<CaptureCase> cases = {
        {"one pair", {{{3, 3}}, {{4, 3}, {5, 3}}}, {6, 3}, 0, 1, {{4, 3}, {5, 3}}, false},
        {"two pairs in different directions",
         {{{3, 3}, {6, 6}}, {{4, 3}, {5, 3}, {6, 4}, {6, 5}}},
         {6, 3},
         2,
         4,
         {{4, 3}, {5, 3}, {6, 4}, {6, 5}},
         false},
        {"played between two enemy stones is not captured",
         {{{4, 3}}, {{3, 3}, {5, 3}}},
         {6, 3},
         0,
         0,
         {},
         false},
        {"own stone between is not a pair", {{{3, 3}, {5, 3}}, {{4, 3}}}, {6, 3}, 0, 0, {}, false},
        {"three opponent stones are not a pair",
         {{{2, 3}}, {{3, 3}, {4, 3}, {5, 3}}},
         {6, 3},
         0,
         0,
         {},
         false},
        {"edge of the board", {{{0, 0}}, {{0, 1}, {0, 2}}}, {0, 3}, 0, 1, {{0, 1}, {0, 2}}, false},
        {"fifth capture wins", {{{3, 3}}, {{4, 3}, {5, 3}}}, {6, 3}, 4, 5, {{4, 3}, {5, 3}}, true},
        // A pair goes only when it is the opponent's and the mover's stone closes it beyond.
        {"far cell empty", {{}, {{4, 3}, {5, 3}}}, {6, 3}, 0, 0, {}, false},
        {"far cell off the board", {{}, {{1, 3}, {0, 3}}}, {2, 3}, 0, 0, {}, false},
        {"gap in the pair", {{{3, 3}}, {{5, 3}}}, {6, 3}, 0, 0, {}, false},
        {"the mover's own pair closed by the mover",
         {{{3, 3}, {4, 3}, {5, 3}}, {}},
         {6, 3},
         0,
         0,
         {},
         false},
        {"the mover's own pair closed by the opponent",
         {{{4, 3}, {5, 3}}, {{3, 3}}},
         {6, 3},
         0,
         0,
         {},
         false},
        {"one stone of each", {{{3, 3}, {4, 3}}, {{5, 3}}}, {6, 3}, 0, 0, {}, false},
        {"diagonal pair",
         {{{9, 9}}, {{10, 10}, {11, 11}}},
         {12, 12},
         0,
         1,
         {{10, 10}, {11, 11}},
         false},
        {"two pairs with four captures stop at five",
         {{{3, 3}, {6, 6}}, {{4, 3}, {5, 3}, {6, 4}, {6, 5}}},
         {6, 3},
         4,
         5,
         {{4, 3}, {5, 3}},
         true},
    };
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPenteGame game = GameWith(c.Before);
        // Starting from 4 means the next capture is the fifth, which wins.
        game.Players[0].Captures = c.CapturesBefore;
        const TMoveOutcome outcome = game.PlaceStone(c.Played);
        EXPECT_EQ(game.Players[0].Captures, c.CapturesAfter);
        EXPECT_EQ(outcome.CapturesBefore, c.CapturesBefore);
        // Captured holds one entry per pair, not per stone; one pair taken from 0 to 1 gives size
        // 1.
        EXPECT_EQ(static_cast<int>(outcome.Captured.size()), c.CapturesAfter - c.CapturesBefore);
        for (TCell cell : c.Emptied)
            EXPECT_EQ(game.Board.Owner(cell), EmptyCell) << cell.Column << "," << cell.Row;
        for (TCell cell : c.Before.Mover)
            EXPECT_EQ(game.Board.Owner(cell), 0) << cell.Column << "," << cell.Row;
        // Opponent stones not listed in Emptied must still be player 1's; this is what shows the
        // second pair survives in the stop-at-five case.
        for (TCell cell : c.Before.Opponent) {
            const bool emptied =
                std::find(c.Emptied.begin(), c.Emptied.end(), cell) != c.Emptied.end();
            if (!emptied) {
                EXPECT_EQ(game.Board.Owner(cell), 1) << cell.Column << "," << cell.Row;
            }
        }
        // The opponent never gains a capture from the mover's stone, even when the mover's own
        // pair is closed.
        EXPECT_EQ(game.Players[1].Captures, 0);
        EXPECT_EQ(outcome.Won, c.Wins);
        EXPECT_EQ(game.Caption(),
                  c.Wins ? "Pente [Player Wins!]" : "Pente [Computer's Turn] Move 2");
    }
}

TEST(PenteRules, AFullBoardWithoutAWinIsADraw) {
    TPenteGame game(Always(999));
    game.NewGame();
    // Stripes three columns wide, alternating every row: no five in any direction, and the
    // last stone at the corner brackets no pair.
    for (int column = 0; column < BoardSize; ++column)
        for (int row = 0; row < BoardSize; ++row)
            game.Board.SetOwner({column, row}, (column / 3 + row) % 2);
    game.Board.SetOwner({0, 0}, EmptyCell);
    // The move is set directly so that player 0 plays the last cell whatever NewGame drew.
    game.CurrentPlayer = 0;
    const TMoveOutcome outcome = game.PlaceStone({0, 0});
    EXPECT_FALSE(outcome.Won);
    EXPECT_TRUE(outcome.Drawn);
    EXPECT_EQ(game.State, TGameState::Over);
    EXPECT_EQ(game.Caption(), "Pente [Draw]");
}

TEST(PenteGame, TheTurnCyclePassesTheMoveAndCountsMoves) {
    TPenteGame game(Always(999));
    EXPECT_EQ(game.Caption(), "Pente");
    game.NewGame();
    EXPECT_EQ(game.CurrentPlayer, 0);
    EXPECT_TRUE(game.FirstMove);
    EXPECT_EQ(game.Games, 1);
    EXPECT_EQ(game.Caption(), "Pente [Player's Turn] Move 1");
    game.PlaceStone({3, 4});
    EXPECT_FALSE(game.FirstMove);
    EXPECT_TRUE(game.IsComputerTurn());
    EXPECT_EQ(game.Caption(), "Pente [Computer's Turn] Move 2");
    // Playing the occupied cell again, now on the computer's turn, throws EAssertionFailed and
    // leaves MoveNumber at 2.
    EXPECT_THROW(game.PlaceStone({3, 4}), EAssertionFailed);
    EXPECT_EQ(game.MoveNumber, 2);

    game.Pause();
    EXPECT_EQ(game.Caption(), "Pente [Paused]");
    EXPECT_EQ(game.PauseCommandCaption(), "&Resume");
    // While paused, PlaceStone throws even on an empty cell.
    EXPECT_THROW(game.PlaceStone({5, 5}), EAssertionFailed);
    // Resume brings back the caption from before the pause.
    game.Resume();
    EXPECT_EQ(game.PauseCommandCaption(), "&Pause");
    EXPECT_EQ(game.Caption(), "Pente [Computer's Turn] Move 2");
}

TEST(PenteGame, TheFirstPlayerIsDrawnWith501Of1000) {
    // Draws of 501 to 999 give the first move to player 0, and draws of 0 to 500 give it to player
    // 1.
    const std::vector<std::pair<int, int>> drawToFirst = {{501, 0}, {999, 0}, {500, 1}, {0, 1}};
    for (const auto& [draw, first] : drawToFirst) {
        TPenteGame game(Always(draw));
        // Captures left over from an earlier game must be reset to 0 by NewGame.
        game.Players[0].Captures = 3;
        game.NewGame();
        EXPECT_EQ(game.CurrentPlayer, first) << draw;
        EXPECT_EQ(game.Players[0].Captures, 0);
    }
}

} // namespace
} // namespace corvid
