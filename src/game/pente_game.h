#pragma once

#include "game/pente_board.h"

#include <array>
#include <string>
#include <vector>

namespace corvid {

enum class TGameState { Over = 0, Running = 1, Paused = 2 };

// What one stone did, for the window to animate: the captured pairs in the order they were
// taken, the mover's captures before the first of them, and how the game ended if it did.
struct TMoveOutcome {
    TCell Cell;
    int Mover;
    std::vector<TCapturedPair> Captured;
    int CapturesBefore = 0;
    std::vector<TCell> WinningStones;
    bool Won = false;
    bool Drawn = false;
};

// The rules and the turn cycle of one Pente board, without any window: the window forwards
// its menu commands and clicks here and paints what this holds.
class TPenteGame {
public:
    explicit TPenteGame(TRandomSource random);

    TGameState State = TGameState::Over;
    int CurrentPlayer = 0;
    int MoveNumber = 1;
    bool FirstMove = false;
    int Games = 0;
    std::array<TPlayer, 2> Players;
    TBoard Board;
    int Winner = -1;
    bool Drawn = false;

    // Empties the board and draws who begins: the human 499 times in 1000.
    void NewGame();
    // Pausing works on a running game, resuming on a paused one; otherwise nothing changes.
    void Pause();
    void Resume();
    // The window cannot go on when the computer has no move: the game ends as a draw.
    void EndInDraw();

    bool IsRunning() const { return State == TGameState::Running; }
    bool IsComputerTurn() const { return IsRunning() && Players[CurrentPlayer].IsComputer; }
    bool IsHumanTurn() const { return IsRunning() && !Players[CurrentPlayer].IsComputer; }

    // Places the current player's stone on a free cell of a running game and applies the
    // rules; a move that is not allowed throws EAssertionFailed and changes nothing.
    TMoveOutcome PlaceStone(TCell cell);

    std::string Caption() const;
    // The caption of the pause menu entry.
    std::string PauseCommandCaption() const;

private:
    TRandomSource Random;
    void EndWithWinner(int player);
};

} // namespace corvid
