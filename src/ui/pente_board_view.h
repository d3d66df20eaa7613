#pragma once

#include "game/pente_board.h"
#include "game/stone_cache.h"
#include "game/stone_flight.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace corvid {

// A stone drawn on top of the board: in flight, or one of an audited line of play.
struct TStoneMark {
    TPointF Centre;
    TRgb Colour;
};

// The Pente board as the user sees it: the wooden board picture scaled to the widget, the
// stones, the captured stones at each player's side, the stone under the pointer, stones in
// flight and marks. It knows no rules: the window tells it what to show and hears about clicks.
// Its accessible description carries the window's account of the game for UI automation.
class TPenteBoardView : public QWidget {
    Q_OBJECT

public:
    explicit TPenteBoardView(QWidget* parent);

    // Called with the cell where the user released the left button after pressing it, or
    // pressed Return; only while hovering is allowed.
    std::function<void(TCell cell)> OnPlay;

    void ShowPosition(const TBoard& board, std::array<int, 2> captures);
    // The colour each player's stones are drawn in.
    void SetColours(TRgb player0, TRgb player1);
    // Stones drawn fully lit, as those of a winning line.
    void SetLit(std::vector<TCell> cells);
    // While allowed, the pointer over a free cell shows a stone of `colour` there.
    void AllowHover(std::optional<TRgb> colour);
    void SetFlyingStones(std::vector<TStoneMark> stones);
    void SetMarks(std::vector<TStoneMark> marks);
    void SetAccountText(const QString& text);

    std::optional<TCell> HoverCell() const { return Hover; }
    bool IsPressed() const { return Pressed; }
    const std::vector<TStoneMark>& ShownMarks() const { return Marks; }
    const TStoneCache<QImage>& Pictures() const { return StonePictures; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage BoardPicture;
    TStoneCache<QImage> StonePictures;
    TBoard Shown;
    std::array<int, 2> Captures{0, 0};
    std::array<TRgb, 2> Colours{};
    std::vector<TCell> LitCells;
    std::optional<TRgb> HoverColour;
    std::optional<TCell> Hover;
    bool Pressed = false;
    std::vector<TStoneMark> Flying;
    std::vector<TStoneMark> Marks;

    std::optional<TCell> CellAt(QPointF position) const;
    void SetHover(std::optional<TCell> cell);
    void DrawStone(QPainter& painter, TPointF centre, TRgb colour);
    void DrawCapturedStones(QPainter& painter);
};

// A stone's colour at a brightness (1 is fully lit, as the stones of a winning line).
TRgb Shaded(TRgb colour, double brightness);
// Stones on the board are drawn a little dimmer than fully lit.
inline constexpr double PlacedBrightness = 0.8;

} // namespace corvid
