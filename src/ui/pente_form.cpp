/*
 * Runs the Pente game window, which holds the game, the computer player and the board view, and
 * makes every move through Play. A human move comes from the board's OnPlay, a computer move from
 * a zero-interval single-shot timer that Refresh starts whenever it is the computer's turn. With
 * animation on and the window visible, Play shows the position before the move and flies the stone
 * in on FrameTimer, then flies any captured pairs off to the mover's side, and FinishMove shows
 * the real position. During these flights the view shows Landed, and Move holds the result of the
 * move being animated.
 */
#include "ui/pente_form.h"

#include "ui/pente_board_view.h"
#include "ui/pente_dialogs.h"

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>

#include <cmath>

namespace corvid {

namespace {

// About 60 frames a second; each frame reads the clock, so a late timer only skips frames and
// never stretches the flight.
constexpr int FrameIntervalMs = 16;
// Each flight stage, the placement and then the captures, lasts this long.
constexpr double FlightSeconds = 1.0;
// Each further stone of an audited line is drawn dimmer by this factor.
constexpr double AuditDimming = 1.1;
constexpr TRgb ChosenMoveColour{12, 12, 12};

} // namespace

TPenteForm::TPenteForm(QWidget* parent)
    : QMainWindow(parent, Qt::Window), RandomEngine(std::random_device{}()),
      PenteGame([this](int limit) { return Random(limit); }),
      ComputerPlayer([this](int limit) { return Random(limit); }),
      BoardView(new TPenteBoardView(this)) {
    setObjectName("PenteForm");
    setCentralWidget(BoardView);
    BoardView->SetColours(PenteGame.Players[0].Colour, PenteGame.Players[1].Colour);
    BoardView->OnPlay = [this](TCell cell) { Play(cell); };
    BuildMenu();
    // A zero-interval single shot runs ComputerMove from the event loop rather than inside Refresh
    // or the move that just finished.
    ComputerTimer.setSingleShot(true);
    ComputerTimer.setInterval(0);
    connect(&ComputerTimer, &QTimer::timeout, this, [this] { ComputerMove(); });
    FrameTimer.setInterval(FrameIntervalMs);
    connect(&FrameTimer, &QTimer::timeout, this, [this] { AdvanceFlights(); });
    resize(800, 600);
    Refresh();
}

TPenteForm::~TPenteForm() = default;

int TPenteForm::Random(int limit) {
    // Returns 0..limit-1, so Random(200) gives 0..199.
    return std::uniform_int_distribution<int>(0, limit - 1)(RandomEngine);
}

void TPenteForm::BuildMenu() {
    QMenuBar* bar = menuBar();
    const auto add = [this, bar](const char* caption, const char* keys, auto handler) {
        QAction* action = bar->addAction(caption);
        action->setShortcut(QKeySequence(keys));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("&New Game", "Alt+N", [this] { NewGame(); });
    PauseAction = add("&Pause", "Alt+P", [this] { TogglePause(); });
    add("&Exit", "Alt+X", [this] { hide(); });
    add("Audit Last Move", "Alt+A", [this] { AuditLastMove(); });
    add("&Help", "F1", [this] { ShowHelp(); });
}

void TPenteForm::Present() {
    // The first showing starts a game; later showings keep whatever game was there.
    if (PenteGame.Games == 0)
        NewGame();
    show();
    raise();
    activateWindow();
    BoardView->setFocus();
}

void TPenteForm::NewGame() {
    // Any flight is stopped first so a half-animated move does not finish on the new game's board.
    AbandonFlights();
    PenteGame.NewGame();
    Landed = PenteGame.Board;
    BoardView->SetLit({});
    BoardView->SetMarks({});
    Refresh();
}

void TPenteForm::TogglePause() {
    if (PenteGame.State == TGameState::Paused)
        PenteGame.Resume();
    else
        PenteGame.Pause();
    // Marks of an audited line are drawn only while paused, so resuming removes them.
    if (PenteGame.State != TGameState::Paused)
        BoardView->SetMarks({});
    Refresh();
}

void TPenteForm::AuditLastMove() {
    // ShowAuditedLine draws only while the game is paused, so the audit pauses it first.
    PenteGame.Pause();
    if (!AIForm) {
        AIForm = new TAIForm(this);
        // Created once and kept; each later audit refills the same window.
        AIForm->OnNodeSelected = [this](int node) { ShowAuditedLine(node); };
    }
    AIForm->ShowSearch(ComputerPlayer);
    AIForm->show();
    AIForm->raise();
    Refresh();
}

void TPenteForm::ShowHelp() {
    if (!HelpForm)
        HelpForm = new TPenteHelpForm(this);
    HelpForm->show();
    HelpForm->raise();
}

void TPenteForm::hideEvent(QHideEvent* event) {
    // A hidden window shows no flight: the move lands at once and the game goes on.
    if (IsAnimating()) {
        // Clearing Flights first, and FinishMove stopping the frame timer, leave no frame to run
        // after the window hides.
        Flights.clear();
        FinishMove();
    }
    QMainWindow::hideEvent(event);
}

void TPenteForm::Play(TCell cell) {
    // Plays are refused while the game is not running, during a flight, or on a taken cell, so
    // clicks during the computer's flight do nothing.
    if (!PenteGame.IsRunning() || IsAnimating() || !PenteGame.Board.IsFree(cell))
        return;
    // Landed keeps the board as it was before PlaceStone, so the view can show it until the stone
    // lands.
    Landed = PenteGame.Board;
    Move = PenteGame.PlaceStone(cell);
    // Hover is withdrawn at once; the Refresh in FinishMove gives it back when it is the human's
    // turn again.
    BoardView->AllowHover(std::nullopt);
    // Without animation, or while the window is hidden, the move shows at once.
    if (!Animation || !isVisible()) {
        FinishMove();
        return;
    }
    // A random sideways offset in -100..99 varies the path of each placement.
    const double sideways = Random(200) - 100;
    Flights = {
        {PlacementFlight(Move.Mover, cell, BoardView->width(), BoardView->height(), sideways),
         Shaded(PenteGame.Players[Move.Mover].Colour, PlacedBrightness)}};
    Stage = TFlightStage::Placing;
    FlightClock.start();
    FrameTimer.start();
    // Shows the old board with the mover's capture count from before the move, so new captures
    // appear only after their stones fly.
    BoardView->ShowPosition(Landed, CapturesBeforeMove());
    // The first frame is drawn now rather than after the first timer tick.
    AdvanceFlights();
}

std::array<int, 2> TPenteForm::CapturesBeforeMove() const {
    std::array<int, 2> captures{PenteGame.Players[0].Captures, PenteGame.Players[1].Captures};
    // Only the mover's count is rolled back to Move.CapturesBefore: a mover who went from 2
    // captures to 3 is shown with 2 until the flights end.
    captures[static_cast<std::size_t>(Move.Mover)] = Move.CapturesBefore;
    return captures;
}

std::optional<TCell> TPenteForm::ComputersChoice() {
    // On the game's first move the computer opens at the centre without searching.
    if (PenteGame.FirstMove)
        return CentreCell;
    const int me = PenteGame.CurrentPlayer;
    try {
        return ComputerPlayer.Search(MakePosition(
            PenteGame.Board, me, {PenteGame.Players[0].Captures, PenteGame.Players[1].Captures},
            PenteGame.Players[me].Level));
    } catch (const std::exception&) {
        return std::nullopt; // a broken search is reported as a meltdown like a taken cell
    }
}

void TPenteForm::ComputerMove() {
    // InComputerMove stops re-entry, since QMessageBox::critical runs a nested event loop in which
    // the timer could fire again.
    if (InComputerMove || !PenteGame.IsComputerTurn() || IsAnimating())
        return;
    InComputerMove = true;
    const std::optional<TCell> cell = ComputersChoice();
    // A taken cell counts as a failure like no choice at all, since Play would refuse it.
    if (cell && PenteGame.Board.IsFree(*cell)) {
        Play(*cell);
    } else {
        // The game cannot go on; it ends before the report so nothing asks again under it.
        PenteGame.EndInDraw();
        Refresh();
        QMessageBox::critical(this, "Pente", "Computer AI Meltdown!!!");
    }
    InComputerMove = false;
}

void TPenteForm::StartCaptureFlights() {
    // Captured stones belong to the opponent of the mover and fly in that colour.
    const TRgb colour = Shaded(PenteGame.Players[1 - Move.Mover].Colour, PlacedBrightness);
    const double width = BoardView->width();
    const double height = BoardView->height();
    Flights.clear();
    // Each captured pair takes the next slot at the mover's side: with 2 captures before and two
    // pairs taken, the pairs fly to slots 2 and 3.
    int before = Move.CapturesBefore;
    for (const TCapturedPair& pair : Move.Captured) {
        Flights.push_back(
            {CaptureFlight(Move.Mover, pair.First, 0, before, width, height), colour});
        Flights.push_back(
            {CaptureFlight(Move.Mover, pair.Second, 1, before, width, height), colour});
        // The captured stones leave Landed as they take off, so they are not shown twice.
        Landed.SetOwner(pair.First, EmptyCell);
        Landed.SetOwner(pair.Second, EmptyCell);
        ++before;
    }
    Stage = TFlightStage::Capturing;
    // The clock restarts so the capture stage gets its full time; FrameTimer keeps running from
    // the placement.
    FlightClock.start();
    BoardView->ShowPosition(Landed, CapturesBeforeMove());
}

void TPenteForm::AdvanceFlights() {
    // Progress runs from 0 to 1 over FlightSeconds: 400 ms gives 0.4, and anything past the end is
    // held at 1.
    const double t = std::min(1.0, FlightClock.elapsed() / 1000.0 / FlightSeconds);
    std::vector<TStoneMark> stones;
    for (const TPieceAnim& flight : Flights)
        stones.push_back({flight.Path.At(t), flight.Colour});
    BoardView->SetFlyingStones(std::move(stones));
    if (t < 1.0)
        return;
    // At the end of the placement the stone lands in Landed; with captures the capture stage
    // follows, otherwise the move finishes.
    if (Stage == TFlightStage::Placing) {
        Landed.SetOwner(Move.Cell, Move.Mover);
        BoardView->ShowPosition(Landed, CapturesBeforeMove());
        if (!Move.Captured.empty()) {
            StartCaptureFlights();
            return;
        }
    }
    Flights.clear();
    FinishMove();
}

void TPenteForm::FinishMove() {
    FrameTimer.stop();
    Stage = TFlightStage::None;
    BoardView->SetFlyingStones({});
    // Move.WinningStones replaces any earlier lit set, whether or not it holds stones.
    BoardView->SetLit(Move.WinningStones);
    // With the stage back at None, Refresh shows the game's real board and hands the turn on:
    // hover for the human, the timer for the computer.
    Refresh();
}

void TPenteForm::AbandonFlights() {
    FrameTimer.stop();
    Flights.clear();
    Stage = TFlightStage::None;
    BoardView->SetFlyingStones({});
}

void TPenteForm::ShowAuditedLine(int node) {
    // Marks are shown only while paused, and a negative node selects nothing.
    if (PenteGame.State != TGameState::Paused || node < 0)
        return;
    const double width = BoardView->width();
    const double height = BoardView->height();
    // The chosen move comes first, so the line's stones are drawn over it.
    std::vector<TStoneMark> marks{
        {CellCentre(ComputerPlayer.LastMove(), width, height), ChosenMoveColour}};
    double brightness = 1.0;
    // Walks from the selected node up through Parent until a negative parent, dimming each step:
    // the selected node at 1.0, its parent at about 0.91, the next at about 0.83.
    for (int n = node; n >= 0; n = ComputerPlayer.Nodes()[static_cast<std::size_t>(n)].Parent) {
        const TNode& move = ComputerPlayer.Nodes()[static_cast<std::size_t>(n)];
        marks.push_back(
            {CellCentre({move.Column, move.Row}, width, height),
             Shaded(PenteGame.Players[static_cast<std::size_t>(move.Mover)].Colour, brightness)});
        brightness /= AuditDimming;
    }
    BoardView->SetMarks(std::move(marks));
}

void TPenteForm::Refresh() {
    const QString caption = QString::fromStdString(PenteGame.Caption());
    setWindowTitle(caption);
    PauseAction->setText(QString::fromStdString(PenteGame.PauseCommandCaption()));
    // During a flight the view keeps showing Landed; the game's board would show the move before
    // its stone arrives.
    if (!IsAnimating())
        BoardView->ShowPosition(PenteGame.Board,
                                {PenteGame.Players[0].Captures, PenteGame.Players[1].Captures});
    // Hover is offered only on the human's turn and never during a flight.
    const bool humanPlays = PenteGame.IsHumanTurn() && !IsAnimating();
    BoardView->AllowHover(
        humanPlays ? std::optional<TRgb>(PenteGame.Players[PenteGame.CurrentPlayer].Colour)
                   : std::nullopt);
    // The accessible description gives UI automation the caption, the move number and both
    // players' captures in one string.
    BoardView->SetAccountText(QString("%1; move %2; captures: %3 %4, %5 %6")
                                  .arg(caption)
                                  .arg(PenteGame.MoveNumber)
                                  .arg(QString::fromStdString(PenteGame.Players[0].Name))
                                  .arg(PenteGame.Players[0].Captures)
                                  .arg(QString::fromStdString(PenteGame.Players[1].Name))
                                  .arg(PenteGame.Players[1].Captures));
    // A computer turn starts the timer only once no flight is running; the Refresh in FinishMove
    // starts it after the flight.
    if (PenteGame.IsComputerTurn() && !IsAnimating())
        ComputerTimer.start();
}

} // namespace corvid
