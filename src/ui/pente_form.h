#pragma once

#include "game/pente_ai.h"
#include "game/pente_game.h"
#include "game/stone_flight.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <optional>

#include <random>
#include <vector>

class QAction;

namespace corvid {

class TAIForm;
class TPenteBoardView;
class TPenteHelpForm;

// The Pente window: the user against the computer. The game's rules and turns live in
// TPenteGame and the computer's search in TPenteAI; this window shows them, animates every
// stone's flight and hands the turn to the computer with a single-shot timer once the stones
// have landed. Exit hides the window and the game waits as it was.
class TPenteForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TPenteForm(QWidget* parent);
    ~TPenteForm() override;

    // Shows the window and brings it to the front; the first showing starts a game.
    void Present();

    // Stones fly to their cells when on (the default); tests turn it off to play at once.
    void SetAnimation(bool on) { Animation = on; }

    const TPenteGame& Game() const { return PenteGame; }
    const TPenteAI& AI() const { return ComputerPlayer; }
    TPenteBoardView& Board() const { return *BoardView; }
    bool IsAnimating() const { return !Flights.empty(); }

    void NewGame();
    void TogglePause();
    void AuditLastMove();
    void ShowHelp();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // One stone in flight, and what it becomes when it lands.
    struct TPieceAnim {
        TBezier Path;
        TRgb Colour;
    };
    enum class TFlightStage { None, Placing, Capturing };

    std::mt19937 RandomEngine;
    TPenteGame PenteGame;
    TPenteAI ComputerPlayer;
    TPenteBoardView* BoardView;
    TAIForm* AIForm = nullptr;          // created on first use and kept
    TPenteHelpForm* HelpForm = nullptr; // created on first use and kept
    QAction* PauseAction;
    QTimer ComputerTimer;
    QTimer FrameTimer;
    QElapsedTimer FlightClock;
    std::vector<TPieceAnim> Flights;
    TFlightStage Stage = TFlightStage::None;
    TMoveOutcome Move;
    TBoard Landed; // the board as the stones that have landed make it
    bool Animation = true;
    bool InComputerMove = false;

    int Random(int limit);
    void BuildMenu();
    void Play(TCell cell);
    void ComputerMove();
    // The centre for the computer's first stone, else the search's cell; none when the
    // search fails.
    std::optional<TCell> ComputersChoice();
    void StartCaptureFlights();
    void AdvanceFlights();
    void FinishMove();
    void AbandonFlights();
    void ShowAuditedLine(int node);
    // The captures as they stand until the stones of the current move have landed.
    std::array<int, 2> CapturesBeforeMove() const;
    // After every change: the caption, the board, the hover stone, the account for
    // accessibility, and the computer's turn.
    void Refresh();
};

} // namespace corvid
