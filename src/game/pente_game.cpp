/*
 * Runs the turn cycle of one board. NewGame resets the board and captures and draws the starting
 * player. PlaceStone applies one move's rules in a fixed order, then either ends the game or
 * passes the turn. Caption turns State, Winner and Drawn into the window title. Games and each
 * player's Wins accumulate across games, while Captures start again each game.
 */
#include "game/pente_game.h"

#include "foundation/errors.h"

#include <utility>

namespace corvid {

TPenteGame::TPenteGame(TRandomSource random) : Random(std::move(random)) {
    Players[0] = TPlayer{"Player", TRgb{255, 128, 0}, 0, false, 0, 0};
    Players[1] = TPlayer{"Computer", TRgb{0, 255, 128}, 0, true, 0, 0};
}

void TPenteGame::NewGame() {
    State = TGameState::Running;
    FirstMove = true;
    ++Games;
    MoveNumber = 1;
    for (TPlayer& player : Players)
        player.Captures = 0;
    Board.Clear();
    Winner = -1;
    Drawn = false;
    // The constructor makes player 0 the human, so a true draw lets the human begin.
    CurrentPlayer = RandomAtLeast501(Random) ? 0 : 1;
}

void TPenteGame::Pause() {
    if (State == TGameState::Running)
        State = TGameState::Paused;
}

void TPenteGame::Resume() {
    if (State == TGameState::Paused)
        State = TGameState::Running;
}

void TPenteGame::EndInDraw() {
    State = TGameState::Over;
    Drawn = true;
}

void TPenteGame::EndWithWinner(int player) {
    State = TGameState::Over;
    Winner = player;
    ++Players[player].Wins;
}

TMoveOutcome TPenteGame::PlaceStone(TCell cell) {
    CORVID_ASSERT(IsRunning() && Board.IsFree(cell), "Pente stone on a taken cell");
    const int mover = CurrentPlayer;
    TPlayer& player = Players[mover];
    // CapturesBefore is copied before the capture loop raises player.Captures, so it holds the
    // count before this move.
    TMoveOutcome outcome{cell, mover, {}, player.Captures, {}, false, false};
    FirstMove = false;
    Board.SetOwner(cell, mover);

    // The line of five is tested before captures, so a winning move ends the game with any pairs
    // it brackets left on the board.
    outcome.WinningStones = FiveInRowThrough(Board, cell);
    if (!outcome.WinningStones.empty()) {
        outcome.Won = true;
        EndWithWinner(mover);
        return outcome;
    }
    for (const TCapturedPair& pair : BracketedPairs(Board, cell, mover)) {
        // Taking stops at the fifth capture: with 4 captures and two bracketed pairs, only the
        // first pair in EightDirections order is removed.
        if (player.Captures >= CapturesToWin)
            break;
        Board.SetOwner(pair.First, EmptyCell);
        Board.SetOwner(pair.Second, EmptyCell);
        ++player.Captures;
        outcome.Captured.push_back(pair);
    }
    if (player.Captures >= CapturesToWin) {
        outcome.Won = true;
        EndWithWinner(mover);
        return outcome;
    }
    // Tested after captures, because removed pairs free cells again.
    if (Board.IsFull()) {
        outcome.Drawn = true;
        EndInDraw();
        return outcome;
    }
    // Only a move that neither wins nor draws passes the turn, so after a game ends CurrentPlayer
    // still names the last mover.
    CurrentPlayer = 1 - CurrentPlayer;
    ++MoveNumber;
    return outcome;
}

std::string TPenteGame::Caption() const {
    switch (State) {
    case TGameState::Running:
        return "Pente [" + Players[CurrentPlayer].Name + "'s Turn] Move " +
               std::to_string(MoveNumber);
    case TGameState::Paused:
        return "Pente [Paused]";
    case TGameState::Over:
        break;
    }
    if (Drawn)
        return "Pente [Draw]";
    if (Winner >= 0)
        return "Pente [" + Players[Winner].Name + " Wins!]";
    // Reached when the game is over with no winner and no draw, as before the first game.
    return "Pente";
}

std::string TPenteGame::PauseCommandCaption() const {
    return State == TGameState::Paused ? "&Resume" : "&Pause";
}

} // namespace corvid
