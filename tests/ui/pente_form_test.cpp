// The Pente window opened from Tools > Game, played as a user plays it: clicks on the board,
// the computer's answers, pause, the audit of the computer's search and the way out.

#include "game/stone_flight.h"
#include "main_window_fixture.h"
#include "ui/pente_board_view.h"
#include "ui/pente_dialogs.h"
#include "ui/pente_form.h"

#include <QAccessible>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cmath>

namespace corvid::testing {
namespace {

// Opens the Pente window through the main window's Game action and plays it the way a user does:
// mouse events sent to the board widget, waits on MoveNumber and IsHumanTurn for the computer's
// answer, and checks of titles, accessible text, menu actions and the audit dialog. Each test
// calls OpenGame first, because every helper reads Form. Flights are off after OpenGame, so a
// click lands its stone at once; tests that need flights turn them on again. Player 0 is the human
// and player 1 the computer, as the owner checks after each click show.
class PenteFormTest : public MainWindowTest {
protected:
    TPenteForm* Form = nullptr;

    // Opens the game without flights, and waits for the human's turn (the computer may begin).
    void OpenGame() {
        Action("&Game")->trigger();
        Form = Window->findChild<TPenteForm*>();
        ASSERT_NE(Form, nullptr);
        Form->SetAnimation(false);
        ASSERT_TRUE(Form->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Game().IsHumanTurn(); }));
    }

    // Looks only at the form's own top-level menu bar actions and compares the whole text, "&"
    // mnemonic included; when nothing matches it records a non-fatal failure and returns null.
    QAction* FormAction(const QString& text) const {
        for (QAction* action : Form->menuBar()->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no game action " << text.toStdString();
        return nullptr;
    }

    // The board's accessible Description; the tests expect it to begin with the window title and
    // to carry the capture counts.
    QString BoardAccount() const {
        return QAccessible::queryAccessibleInterface(&Form->Board())
            ->text(QAccessible::Description);
    }

    // CellCentre gives a fractional centre for the board's present size, and lround rounds half
    // away from zero, so a centre at 12.5 lands on pixel 13.
    QPoint PixelOf(TCell cell) const {
        const TPointF centre = CellCentre(cell, Form->Board().width(), Form->Board().height());
        return QPoint(static_cast<int>(std::lround(centre.X)),
                      static_cast<int>(std::lround(centre.Y)));
    }

    // Scans every one of the BoardSize by BoardSize cells, so the count holds however the stones
    // got there.
    int Stones(int player) const {
        int count = 0;
        for (int column = 0; column < BoardSize; ++column)
            for (int row = 0; row < BoardSize; ++row)
                count += Form->Game().Board.Owner(column, row) == player ? 1 : 0;
        return count;
    }

    // Sent straight to the board: a synthesized move through the window system can arrive late.
    void MoveTo(QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, Form->Board().mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Form->Board(), &move);
    }

    // The pointer first moves onto the cell and the press and release follow at that same pixel,
    // the order of a real click, so hover and press refer to one cell.
    void Click(TCell cell) {
        MoveTo(PixelOf(cell));
        QTest::mousePress(&Form->Board(), Qt::LeftButton, {}, PixelOf(cell));
        QTest::mouseRelease(&Form->Board(), Qt::LeftButton, {}, PixelOf(cell));
    }
};

TEST_F(PenteFormTest, AClickPlaysAStoneAndTheComputerAnswers) {
    OpenGame();
    // Either 1 or 2 here, depending on whether the computer made the first move before OpenGame
    // returned.
    const int moveBefore = Form->Game().MoveNumber;
    EXPECT_EQ(Form->windowTitle(), QString("Pente [Player's Turn] Move %1").arg(moveBefore));
    EXPECT_TRUE(BoardAccount().startsWith(Form->windowTitle())) << BoardAccount().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&Form->Board())->text(QAccessible::Name),
              "Pente board");
    // A start at move 2 means the computer has already played move 1.
    if (moveBefore == 2) {
        EXPECT_EQ(Form->Game().Board.Owner(CentreCell), 1) << "the computer opens at the centre";
    }

    const TCell cell{3, 4};
    Click(cell);
    EXPECT_EQ(Form->Game().Board.Owner(cell), 0);
    // Two steps: the human's stone, then the computer's answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Game().MoveNumber == moveBefore + 2; }));
    EXPECT_TRUE(Form->Game().IsHumanTurn());
    // Example: with the computer opening, moveBefore is 2 and one stone lies on the board; after
    // both turns MoveNumber is 4 and three stones are down, which is 4 - 1.
    EXPECT_EQ(Stones(0) + Stones(1), Form->Game().MoveNumber - 1) << "one stone each per turn";
    EXPECT_EQ(Form->windowTitle(), QString("Pente [Player's Turn] Move %1").arg(moveBefore + 2));
    EXPECT_TRUE(BoardAccount().contains("captures: Player 0, Computer 0"))
        << BoardAccount().toStdString();

    // The pointer over a free cell shows the player's stone there, half lit, and fully lit
    // while the left button is held; a right click then cancels the press.
    const TCell other{15, 15};
    MoveTo(PixelOf(other));
    EXPECT_EQ(Form->Board().HoverCell(), other);
    EXPECT_EQ(Form->Board().cursor().shape(), Qt::CrossCursor);
    QTest::mousePress(&Form->Board(), Qt::LeftButton, {}, PixelOf(other));
    EXPECT_TRUE(Form->Board().IsPressed());
    QTest::mousePress(&Form->Board(), Qt::RightButton, {}, PixelOf(other));
    EXPECT_FALSE(Form->Board().IsPressed());
    QTest::mouseRelease(&Form->Board(), Qt::LeftButton, {}, PixelOf(other));
    // Lets any queued handling of the release finish before the board is checked for a stone.
    QApplication::processEvents();
    EXPECT_EQ(Form->Game().Board.Owner(other), EmptyCell);
    EXPECT_EQ(Form->Game().MoveNumber, moveBefore + 2);

    // Pixel (2, 2) lies in the margin, outside every cell.
    MoveTo(QPoint(2, 2));
    EXPECT_EQ(Form->Board().HoverCell(), std::nullopt) << "off the grid there is no cell";
}

TEST_F(PenteFormTest, PauseHoldsTheGameAndTheAuditShowsTheComputersSearch) {
    OpenGame();
    Click({3, 4});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Game().IsHumanTurn(); }));
    const int move = Form->Game().MoveNumber;

    // While paused the title drops the move number, and the menu offers Resume under Alt+P in
    // place of Pause.
    FormAction("&Pause")->trigger();
    EXPECT_EQ(Form->windowTitle(), "Pente [Paused]");
    EXPECT_EQ(FormAction("&Resume")->shortcut(), QKeySequence("Alt+P"));
    Click({5, 5});
    EXPECT_EQ(Form->Game().Board.Owner(5, 5), EmptyCell) << "no stone while paused";
    FormAction("&Resume")->trigger();
    EXPECT_EQ(Form->windowTitle(), QString("Pente [Player's Turn] Move %1").arg(move));

    // Opening the audit pauses the game again, as the title shows.
    FormAction("Audit Last Move")->trigger();
    EXPECT_EQ(Form->windowTitle(), "Pente [Paused]");
    auto* audit = Form->findChild<TAIForm*>();
    ASSERT_NE(audit, nullptr);
    EXPECT_TRUE(audit->isVisible());
    EXPECT_EQ(audit->windowTitle(), "AI (0) Player 1");
    // The cell the computer chose last; the dialog's BestMove label must name the same column and
    // row.
    const TCell best = Form->AI().LastMove();
    EXPECT_EQ(Form->Game().Board.Owner(best), 1) << "the audited move is the computer's stone";
    EXPECT_EQ(audit->findChild<QLabel*>("BestMove")->text(),
              QString("Best Move=(%1,%2)").arg(best.Column).arg(best.Row));
    EXPECT_TRUE(audit->findChild<QLabel*>("SearchStatistics")->text().contains(", Nodes "));
    auto* tree = audit->findChild<QTreeWidget*>("AuditTree");
    ASSERT_NE(tree, nullptr);
    // Eleven top-level rows: candidate lines beginning "Move(" and, at the end, a "Value " row.
    ASSERT_EQ(tree->topLevelItemCount(), 11);
    EXPECT_TRUE(tree->topLevelItem(10)->text(0).startsWith("Value "));
    EXPECT_TRUE(tree->topLevelItem(0)->text(0).startsWith("Move("));
    // The first reply under the first candidate; that candidate's last child holds the opponent's
    // value.
    QTreeWidgetItem* reply = tree->topLevelItem(0)->child(0);
    ASSERT_NE(reply, nullptr);
    EXPECT_TRUE(tree->topLevelItem(0)
                    ->child(tree->topLevelItem(0)->childCount() - 1)
                    ->text(0)
                    .startsWith("Opponent Value "));
    QAccessibleInterface* treeAccess = QAccessible::queryAccessibleInterface(tree);
    EXPECT_EQ(treeAccess->text(QAccessible::Name), "Search tree");

    // Choosing a reply in the tree puts its line on the board as three marks.
    tree->setCurrentItem(reply);
    QApplication::processEvents();
    // The line is drawn on the board: the chosen move in near black, then the reply fully lit
    // in the human's colour and the candidate it answers dimmer in the computer's.
    const std::vector<TStoneMark>& marks = Form->Board().ShownMarks();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].Colour, (TRgb{12, 12, 12}));
    EXPECT_EQ(marks[1].Colour, (TRgb{255, 128, 0}));
    EXPECT_EQ(marks[2].Colour, Shaded(TRgb{0, 255, 128}, 1 / 1.1));
    // Forces an immediate paint with the marks shown, so the drawing of marks runs as well.
    Form->Board().repaint();

    // Resuming clears the drawn line and gives the turn back to the human.
    FormAction("&Resume")->trigger();
    EXPECT_TRUE(Form->Game().IsHumanTurn());
    EXPECT_TRUE(Form->Board().ShownMarks().empty());
}

TEST_F(PenteFormTest, ExitHidesTheWindowAndTheGameWaits) {
    OpenGame();
    Click({3, 4});
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Game().IsHumanTurn(); }));
    const int move = Form->Game().MoveNumber;
    EXPECT_EQ(FormAction("&Exit")->shortcut(), QKeySequence("Alt+X"));
    // Exit only hides the window; the Game action shows the same form again, and a MoveNumber that
    // has not moved with Games still at 1 shows no new game began.
    FormAction("&Exit")->trigger();
    EXPECT_FALSE(Form->isVisible());
    Action("&Game")->trigger();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Form->Game().MoveNumber, move);
    EXPECT_EQ(Form->Game().Games, 1);
}

TEST_F(PenteFormTest, ANewGameInFlightAbandonsTheMoveCleanly) {
    OpenGame();
    // With flights on, the click starts a stone's flight instead of placing it.
    Form->SetAnimation(true);
    Click({3, 4});
    EXPECT_TRUE(Form->IsAnimating());
    // A new game during the flight stops it and does not place the stone: Games becomes 2 and the
    // cell stays empty.
    FormAction("&New Game")->trigger();
    EXPECT_FALSE(Form->IsAnimating());
    EXPECT_EQ(Form->Game().Games, 2);
    EXPECT_EQ(Form->Game().Board.Owner(3, 4), EmptyCell);
    Form->SetAnimation(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Form->Game().IsHumanTurn(); }));
    // A fresh game: at most the computer's opening stone is down.
    EXPECT_LE(Form->Game().MoveNumber, 2);

    Form->SetAnimation(true);
    const int move = Form->Game().MoveNumber;
    Click({3, 4});
    EXPECT_TRUE(Form->IsAnimating());
    // A flight lands in about a second and then the computer answers.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !Form->IsAnimating() && Form->Game().IsHumanTurn() &&
                   Form->Game().MoveNumber == move + 2;
        },
        10000));

    Form->SetAnimation(true);
    Click({5, 6});
    EXPECT_TRUE(Form->IsAnimating());
    // Hiding ends the flight and places the human's stone.
    Form->hide();
    EXPECT_FALSE(Form->IsAnimating()) << "a hidden window lands its stones at once";
    EXPECT_EQ(Form->Game().Board.Owner(5, 6), 0);
}

TEST_F(PenteFormTest, HelpShowsTheRules) {
    OpenGame();
    // Help opens a child TPenteHelpForm of the game window.
    FormAction("&Help")->trigger();
    auto* help = Form->findChild<TPenteHelpForm*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Pente Help");
}

} // namespace
} // namespace corvid::testing
