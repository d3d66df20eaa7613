/*
 * Draws the Pente board widget and turns pointer and keyboard input into plays. A board picture
 * painted once in the constructor is stretched over the whole widget, and each stone is a picture
 * per colour requested from StonePictures and scaled to about one grid step. The owner feeds it
 * state through the setters, and each of them except SetColours schedules a repaint. paintEvent
 * draws the board, placed stones, captured stones, the hover stone, marks and flying stones in
 * that order, later ones on top. Input only moves Hover and Pressed, and calls OnPlay once a play
 * is complete.
 */
#include "ui/pente_board_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace corvid {

namespace {

// Stone pictures are painted at this size and scaled to the cell size when drawn.
constexpr int StonePictureSize = 64;
// The hover stone is drawn at half brightness until the left button is pressed, then fully lit.
constexpr double HoverBrightness = 0.5;

QColor ToQColor(TRgb colour) {
    return QColor(colour.Red, colour.Green, colour.Blue);
}

// Painted in TBoardPicture's own coordinates, so the grid bounds it draws are the same ones
// DrawStone and the cell lookups scale from when paintEvent stretches the picture.
QImage PaintBoardPicture() {
    using P = TBoardPicture;
    QImage picture(static_cast<int>(P::Width), static_cast<int>(P::Height), QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wood(0, 0, P::Width, P::Height);
    wood.setColorAt(0, QColor(222, 184, 120));
    wood.setColorAt(0.5, QColor(205, 160, 95));
    wood.setColorAt(1, QColor(188, 140, 80));
    painter.fillRect(picture.rect(), wood);
    // The grain: faint waves across the board.
    painter.setPen(QPen(QColor(170, 120, 60, 60), 2));
    for (int line = 0; line < 60; ++line) {
        QPainterPath grain;
        // Lines are spaced evenly down the board; adding the line number to the sine's phase keeps
        // neighbouring waves from running parallel.
        const double y = line * P::Height / 60;
        grain.moveTo(0, y);
        for (double x = 0; x <= P::Width; x += 40)
            grain.lineTo(x, y + 4 * std::sin(x / 90 + line));
        painter.drawPath(grain);
    }
    painter.setPen(QPen(QColor(60, 35, 10), 1.5));
    // BoardSize lines span GridLeft to GridRight with BoardSize - 1 gaps between them; rows are
    // spaced by the same step from GridTop.
    const double step = (P::GridRight - P::GridLeft) / (BoardSize - 1);
    for (int line = 0; line < BoardSize; ++line) {
        const double x = P::GridLeft + line * step;
        const double y = P::GridTop + line * step;
        painter.drawLine(QPointF(x, P::GridTop), QPointF(x, P::GridBottom));
        painter.drawLine(QPointF(P::GridLeft, y), QPointF(P::GridRight, y));
    }
    painter.setBrush(QColor(60, 35, 10));
    // Nine marker dots, where columns 3, 9 and 15 cross rows 3, 9 and 15.
    for (int column : {3, 9, 15})
        for (int row : {3, 9, 15})
            painter.drawEllipse(QPointF(P::GridLeft + column * step, P::GridTop + row * step), 3,
                                3);
    return picture;
}

QImage PaintStone(TRgb colour) {
    QImage picture(StonePictureSize, StonePictureSize, QImage::Format_ARGB32_Premultiplied);
    // A transparent background lets only the round stone cover the board; the gradient's centre
    // sits up and to the left of the middle to give each stone a highlight.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = ToQColor(colour);
    QRadialGradient shade(QPointF(StonePictureSize * 0.35, StonePictureSize * 0.35),
                          StonePictureSize * 0.6);
    shade.setColorAt(0, base.lighter(170));
    shade.setColorAt(0.6, base);
    shade.setColorAt(1, base.darker(220));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(QRectF(1, 1, StonePictureSize - 2, StonePictureSize - 2));
    return picture;
}

} // namespace

// Multiplies each channel and clamps the result to 0..255, so a brightness above 1 saturates
// instead of wrapping: red 200 at 0.8 gives 160, at 1.5 gives 255.
TRgb Shaded(TRgb colour, double brightness) {
    const auto scaled = [brightness](std::uint8_t value) {
        return static_cast<std::uint8_t>(std::clamp(value * brightness, 0.0, 255.0));
    };
    return {scaled(colour.Red), scaled(colour.Green), scaled(colour.Blue)};
}

TPenteBoardView::TPenteBoardView(QWidget* parent)
    : QWidget(parent), BoardPicture(PaintBoardPicture()), StonePictures(PaintStone) {
    setObjectName("PenteBoard");
    setAccessibleName("Pente board");
    // Mouse tracking delivers mouseMoveEvent with no button held, which the hover stone needs;
    // StrongFocus lets keyPressEvent receive the arrows and Return.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(400, 300);
}

void TPenteBoardView::ShowPosition(const TBoard& board, std::array<int, 2> captures) {
    Shown = board;
    Captures = captures;
    update();
}

void TPenteBoardView::SetColours(TRgb player0, TRgb player1) {
    // No repaint here; the new colours show at the next update.
    Colours = {player0, player1};
}

void TPenteBoardView::SetLit(std::vector<TCell> cells) {
    LitCells = std::move(cells);
    update();
}

void TPenteBoardView::AllowHover(std::optional<TRgb> colour) {
    HoverColour = colour;
    // Taking hover away also drops a press in progress, so the following release plays nothing.
    if (!colour)
        Pressed = false;
    update();
}

void TPenteBoardView::SetFlyingStones(std::vector<TStoneMark> stones) {
    Flying = std::move(stones);
    update();
}

void TPenteBoardView::SetMarks(std::vector<TStoneMark> marks) {
    Marks = std::move(marks);
    update();
}

void TPenteBoardView::SetAccountText(const QString& text) {
    setAccessibleDescription(text);
}

std::optional<TCell> TPenteBoardView::CellAt(QPointF position) const {
    // The widget size is passed because the board picture is stretched over the whole widget; an
    // empty result means no cell under the point, which clears the hover.
    return PixelToCell(position.x(), position.y(), width(), height());
}

void TPenteBoardView::SetHover(std::optional<TCell> cell) {
    // An unchanged cell returns early, sparing a cursor change and a repaint on every mouse move
    // within one cell.
    if (cell == Hover)
        return;
    Hover = cell;
    setCursor(cell ? Qt::CrossCursor : Qt::ArrowCursor);
    update();
}

void TPenteBoardView::DrawStone(QPainter& painter, TPointF centre, TRgb colour) {
    // Takes the smaller of the two axis scales, so on a stretched widget the stones stay round and
    // fit the narrower spacing; 0.95 leaves a small gap between neighbours. A widget twice the
    // picture's width and of equal height uses scale 1.
    const double size = std::min(width() / TBoardPicture::Width, height() / TBoardPicture::Height) *
                        (TBoardPicture::GridRight - TBoardPicture::GridLeft) / (BoardSize - 1) *
                        0.95;
    const QRectF target(centre.X - size / 2, centre.Y - size / 2, size, size);
    painter.drawImage(target, StonePictures.Request(colour));
}

void TPenteBoardView::DrawCapturedStones(QPainter& painter) {
    for (int player = 0; player < 2; ++player) {
        // Captures[player] counts the pairs that player took, so they are drawn in the opponent's
        // colour; only the End of each flight is used, so the CentreCell start does not matter.
        const TRgb colour = Shaded(Colours[static_cast<std::size_t>(1 - player)], PlacedBrightness);
        for (int capture = 0; capture < Captures[static_cast<std::size_t>(player)]; ++capture)
            for (int stone = 0; stone < 2; ++stone)
                DrawStone(painter,
                          CaptureFlight(player, CentreCell, stone, capture, width(), height()).End,
                          colour);
    }
}

void TPenteBoardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The board is stretched to rect(), and smooth transforms keep the scaled board and stones
    // from looking jagged.
    painter.drawImage(rect(), BoardPicture);
    for (int column = 0; column < BoardSize; ++column) {
        for (int row = 0; row < BoardSize; ++row) {
            const int owner = Shown.Owner(column, row);
            if (owner == EmptyCell)
                continue;
            // Lit stones, such as a winning line, are drawn at full brightness, the rest at
            // PlacedBrightness.
            const bool lit =
                std::find(LitCells.begin(), LitCells.end(), TCell{column, row}) != LitCells.end();
            DrawStone(
                painter, CellCentre({column, row}, width(), height()),
                Shaded(Colours[static_cast<std::size_t>(owner)], lit ? 1.0 : PlacedBrightness));
        }
    }
    DrawCapturedStones(painter);
    // The hover stone appears only over a free cell, and only while the owner allows hovering.
    if (HoverColour && Hover && Shown.IsFree(*Hover))
        DrawStone(painter, CellCentre(*Hover, width(), height()),
                  Shaded(*HoverColour, Pressed ? 1.0 : HoverBrightness));
    // Marks and flying stones come last so they lie on top of everything else.
    for (const TStoneMark& mark : Marks)
        DrawStone(painter, mark.Centre, mark.Colour);
    for (const TStoneMark& stone : Flying)
        DrawStone(painter, stone.Centre, stone.Colour);
}

void TPenteBoardView::mouseMoveEvent(QMouseEvent* event) {
    SetHover(CellAt(event->position()));
}

void TPenteBoardView::mousePressEvent(QMouseEvent* event) {
    SetHover(CellAt(event->position()));
    // The left button arms a play only while hovering is allowed; the play itself happens on
    // release.
    if (event->button() == Qt::LeftButton && HoverColour)
        Pressed = true;
    else if (event->button() == Qt::RightButton)
        Pressed = false; // a right click while the left is held cancels the press
    update();
}

void TPenteBoardView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Read and then cleared, so every left release ends the press whether or not it plays.
    const bool pressed = Pressed;
    Pressed = false;
    // The cell is looked up again at release: pressing on one cell and releasing on another plays
    // the release cell, and releasing off the board plays nothing.
    const std::optional<TCell> cell = CellAt(event->position());
    update();
    if (pressed && HoverColour && cell && Shown.IsFree(*cell) && OnPlay)
        OnPlay(*cell);
}

void TPenteBoardView::leaveEvent(QEvent*) {
    // Leaving the widget clears the hover, so no stone lingers at the edge.
    SetHover(std::nullopt);
}

// The keyboard plays too: the arrows move the stone under the pointer, Return or Space plays it.
void TPenteBoardView::keyPressEvent(QKeyEvent* event) {
    // With no hover cell the keys start from the centre: Right moves to the cell right of it, and
    // each move is clamped to the board edge.
    TCell cell = Hover.value_or(CentreCell);
    switch (event->key()) {
    case Qt::Key_Left:
        cell.Column = std::max(0, cell.Column - 1);
        break;
    case Qt::Key_Right:
        cell.Column = std::min(BoardSize - 1, cell.Column + 1);
        break;
    case Qt::Key_Up:
        cell.Row = std::max(0, cell.Row - 1);
        break;
    case Qt::Key_Down:
        cell.Row = std::min(BoardSize - 1, cell.Row + 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Return plays the hover cell, or the centre when there is none, without moving the hover
        // there.
        if (HoverColour && Shown.IsFree(cell) && OnPlay)
            OnPlay(cell);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Only the arrow keys reach this point; the hover stone and cross cursor move to the new cell
    // even when the pointer is elsewhere.
    SetHover(cell);
}

} // namespace corvid
