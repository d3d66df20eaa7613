/*
 * Paints a TTextEditor engine and feeds it input, acting as the engine's view. Keyboard,
 * input-method, mouse, wheel and focus events become engine calls. The engine calls back through
 * SetView to repaint rows, scroll, set the scroll bars and the caret shape, and use the clipboard.
 * Painting asks the engine to fill each dirty row and then the overlay, and draws them in
 * fixed-width cells with an XOR caret on top. The blink timer runs only while the widget has
 * focus, and each caret move restarts it and tells screen readers.
 */
#include "ui/editor_widget.h"

#include "ui/editor_accessible.h"

#include "ui/fixed_font.h"
#include "ui/qt_conversions.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <optional>

namespace corvid {

namespace {

// The caret flips every 400 ms, so one full blink takes 800 ms.
constexpr int BlinkIntervalMs = 400;
constexpr int BlinkHoldMs = 201; // no blink this soon after the caret moved

// Only Shift, Ctrl and Alt are passed on; other modifiers are dropped.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers) {
    return TShiftState{(modifiers & Qt::ShiftModifier) != 0, (modifiers & Qt::ControlModifier) != 0,
                       (modifiers & Qt::AltModifier) != 0};
}

// These are the keys the engine handles itself. Any other key returns nullopt and goes to the
// typed-text path in keyPressEvent.
std::optional<TEditorKey> EditorKeyOf(int key) {
    switch (key) {
    case Qt::Key_Left:
        return TEditorKey::Left;
    case Qt::Key_Right:
        return TEditorKey::Right;
    case Qt::Key_Up:
        return TEditorKey::Up;
    case Qt::Key_Down:
        return TEditorKey::Down;
    case Qt::Key_Home:
        return TEditorKey::Home;
    case Qt::Key_End:
        return TEditorKey::End;
    case Qt::Key_PageUp:
        return TEditorKey::PageUp;
    case Qt::Key_PageDown:
        return TEditorKey::PageDown;
    case Qt::Key_Insert:
        return TEditorKey::Insert;
    case Qt::Key_Delete:
        return TEditorKey::Delete;
    case Qt::Key_Backspace:
        return TEditorKey::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TEditorKey::Enter;
    case Qt::Key_Tab:
        return TEditorKey::Tab;
    default:
        return std::nullopt;
    }
}

} // namespace

TEditorWidget::TEditorWidget(QWidget* parent)
    : QWidget(parent), TextFont(CorvidFixedFont()), VerticalBar(new QScrollBar(Qt::Vertical, this)),
      HorizontalBar(new QScrollBar(Qt::Horizontal, this)) {
    // Installing the accessibility factory here is harmless to repeat, because the installer
    // guards itself.
    InstallEditorAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers every dirty pixel, so Qt does not need to erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setMouseTracking(false);
    setCursor(Qt::IBeamCursor);
    // The bars stay hidden until UpdateScrollBars hears from the engine. The arrow cursor keeps
    // the I-beam off them.
    for (QScrollBar* bar : {VerticalBar, HorizontalBar}) {
        bar->hide();
        bar->setCursor(Qt::ArrowCursor);
    }
    // setValue inside UpdateScrollBars also emits valueChanged. UpdatingBars stops that from
    // echoing the engine's own position back to it.
    connect(VerticalBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!UpdatingBars)
            EditorEngine.VerticalScrolled(value);
    });
    connect(HorizontalBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!UpdatingBars)
            EditorEngine.HorizontalScrolled(value);
    });
    BlinkTimer.setInterval(BlinkIntervalMs);
    connect(&BlinkTimer, &QTimer::timeout, this, &TEditorWidget::Blink);
    // The destructor clears this again, so the engine is not left holding a pointer to a destroyed
    // widget.
    EditorEngine.SetView(this);
    // The engine gets the font metrics before the first resize or paint.
    ApplyFont();
}

TEditorWidget::~TEditorWidget() {
    EditorEngine.SetView(nullptr);
}

void TEditorWidget::SetEditorFont(const QFont& font) {
    TextFont = font;
    SetFontPointSize(font.pointSize());
}

void TEditorWidget::SetFontPointSize(int pointSize) {
    // Sizes below 2 points are raised to 2. This includes the -1 that QFont::pointSize returns for
    // a font sized in pixels.
    TextFont.setPointSize(std::max(pointSize, 2));
    ApplyFont();
}

void TEditorWidget::ApplyFont() {
    const QFontMetrics metrics(TextFont);
    // Every column is one cell as wide as 'M', and every row is one font height.
    EditorEngine.SetFontMetrics(metrics.height(), metrics.horizontalAdvance(QLatin1Char('M')));
    update();
}

// Tab and Shift+Tab belong to the text, not to moving the focus.
bool TEditorWidget::event(QEvent* event) {
    // Returns true even when no tooltip is shown, so the base class adds nothing.
    if (event->type() == QEvent::ToolTip) {
        ShowToolTip(*static_cast<QHelpEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab go straight to keyPressEvent, before QWidget::event could use them to
        // move the focus.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void TEditorWidget::resizeEvent(QResizeEvent*) {
    VerticalBar->setGeometry(width() - ScrollBarThickness, 0, ScrollBarThickness,
                             height() - (HorizontalBar->isVisible() ? ScrollBarThickness : 0));
    HorizontalBar->setGeometry(0, height() - ScrollBarThickness,
                               width() - (VerticalBar->isVisible() ? ScrollBarThickness : 0),
                               ScrollBarThickness);
    EditorEngine.SetClientSize(width(), height());
}

void TEditorWidget::keyPressEvent(QKeyEvent* event) {
    const TShiftState shift = ShiftStateOf(event->modifiers());
    // Shift+Tab is not passed to the engine; the event is only marked as ignored.
    if (event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    // Tab also arrives here, as TEditorKey::Tab, together with its modifiers.
    if (const auto key = EditorKeyOf(event->key())) {
        EditorEngine.KeyDown(*key, shift);
        return;
    }
    const QString text = event->text();
    // Ctrl and Alt combinations, and keys that produce no text, are left ignored so shortcuts
    // still work.
    if (shift.Ctrl || shift.Alt || text.isEmpty()) {
        event->ignore();
        return;
    }
    // Only characters that fit in one document byte are typed. Codes below 32 and 127 are dropped,
    // so 'é' (233) is typed but '€' (8364) is not.
    for (const QChar c : text)
        if (c.unicode() >= 32 && c.unicode() < 256 && c.unicode() != 127)
            EditorEngine.KeyPress(static_cast<char>(c.unicode()));
}

// Text an input method composed (a dead key, compose, an IBus or Fcitx engine) is typed as the
// same characters from the keyboard would be.
void TEditorWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text reaches the document; the preedit text is never shown.
    if (!event->commitString().isEmpty())
        EditorEngine.TypeText(ToBytes(event->commitString()));
    event->accept();
}

QVariant TEditorWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        // The input method places its candidate window at this rectangle. A width of at least 1
        // keeps a zero-width caret from giving an empty rectangle.
        return QRect(PaintedCaret.X, PaintedCaret.Y, std::max(PaintedCaret.Width, 1),
                     PaintedCaret.Height);
    case Qt::ImFont:
        return TextFont;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TEditorWidget::ShowToolTip(const QHelpEvent& event) {
    // The cell under the mouse, not the nearest gap between cells as for placing the caret.
    const TEditorGeometry& geometry = EditorEngine.Geometry();
    // Moving the point back by half a cell means the gap PositionAt picks is the left edge of the
    // cell under the mouse.
    const TTextPosition place =
        geometry.PositionAt(event.pos().x() - geometry.CharWidth / 2, event.pos().y(),
                            EditorEngine.TopLine(), EditorEngine.LeftColumn());
    const QString text = ToolTipAt(place.Line, place.Column);
    // Empty text hides any tooltip that is already showing.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event.globalPos(), text, this);
}

void TEditorWidget::mousePressEvent(QMouseEvent* event) {
    // Only the left button reaches the engine.
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    EditorEngine.MouseDown(point.x(), point.y(), ShiftStateOf(event->modifiers()));
}

void TEditorWidget::mouseMoveEvent(QMouseEvent* event) {
    // Moves without the left button held are ignored; mouse tracking is off anyway.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    EditorEngine.MouseMove(point.x(), point.y(), ShiftStateOf(event->modifiers()));
}

void TEditorWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        EditorEngine.MouseUp();
}

void TEditorWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this in place of the second press, so the engine sees only the first press and the
    // double click becomes a signal.
    if (event->button() == Qt::LeftButton)
        emit DoubleClicked();
}

void TEditorWidget::wheelEvent(QWheelEvent* event) {
    // Only the vertical wheel delta is passed, in eighths of a degree, which is 120 per notch.
    EditorEngine.MouseWheel(event->angleDelta().y());
    event->accept();
}

void TEditorWidget::focusInEvent(QFocusEvent*) {
    EditorEngine.SetFocused(true);
    // The caret shows at once when focus comes back.
    RestartBlink();
    BlinkTimer.start();
}

void TEditorWidget::focusOutEvent(QFocusEvent*) {
    EditorEngine.SetFocused(false);
    // PaintCaret draws only while the widget has focus, so this repaint erases the caret.
    BlinkTimer.stop();
    update();
}

void TEditorWidget::Blink() {
    // This only flips the flag and repaints the caret's area; PaintCaret decides whether the caret
    // is drawn.
    CaretVisible = !CaretVisible;
    if (PaintedCaret.Visible)
        update(PaintedCaret.X, PaintedCaret.Y, PaintedCaret.Width, PaintedCaret.Height);
}

// Makes the caret visible and restarts the interval.
void TEditorWidget::RestartBlink() {
    CaretVisible = true;
    BlinkTimer.start(); // the next change is a full interval away, well past the hold time
    static_assert(BlinkIntervalMs > BlinkHoldMs);
}

void TEditorWidget::OnCaretMoved() {
    RestartBlink();
    // A screen reader follows the caret; without one nothing is computed.
    if (QAccessible::isActive())
        if (QAccessibleInterface* text = QAccessible::queryAccessibleInterface(this);
            text && text->textInterface()) {
            QAccessibleTextCursorEvent moved(this, text->textInterface()->cursorPosition());
            QAccessible::updateAccessibility(&moved);
        }
    emit CaretMoved();
}

QRect TEditorWidget::RowsRect(int firstLine, int lastLine) const {
    const TEditorGeometry& geometry = EditorEngine.Geometry();
    // The start is clamped to the top visible row. A height of at least one line keeps a one-line
    // or reversed range repainting one row.
    const int top = EditorEngine.RowY(std::max(firstLine, EditorEngine.TopLine()));
    const int bottom = EditorEngine.RowY(lastLine + 1);
    return QRect(0, top, width(), std::max(bottom - top, geometry.LineHeight));
}

void TEditorWidget::RepaintLines(int firstLine, int lastLine) {
    update(RowsRect(firstLine, lastLine));
}

void TEditorWidget::RepaintFrom(int line) {
    // Repaints from that line's row down to the bottom of the widget; a row above the view starts
    // at 0.
    const int top = std::max(0, EditorEngine.RowY(std::max(line, EditorEngine.TopLine())));
    update(0, top, width(), height() - top);
}

void TEditorWidget::RepaintAll() {
    update();
}

void TEditorWidget::ScrollRows(int rowDelta) {
    // A positive rowDelta moves the pixels up by that many rows. The scroll bars are left out of
    // the scrolled area so they do not move.
    scroll(0, -rowDelta * EditorEngine.Geometry().LineHeight,
           QRect(0, 0, width() - (VerticalBar->isVisible() ? ScrollBarThickness : 0),
                 height() - (HorizontalBar->isVisible() ? ScrollBarThickness : 0)));
}

void TEditorWidget::UpdateScrollBars(const TScrollBars& bars) {
    UpdatingBars = true;
    const auto apply = [](QScrollBar* bar, const TScrollBarState& state) {
        // The largest value is Maximum + 1 − Page, so the last page fits exactly. With Maximum 99
        // and Page 20 the range is 0..80.
        bar->setRange(0, std::max(0, state.Maximum + 1 - state.Page));
        bar->setPageStep(std::max(state.Page, 1));
        bar->setValue(state.Position);
        bar->setVisible(state.Visible);
    };
    // This must be worked out before apply, which changes the visibility.
    const bool layoutChanged = VerticalBar->isVisible() != bars.Vertical.Visible ||
                               HorizontalBar->isVisible() != bars.Horizontal.Visible;
    apply(VerticalBar, bars.Vertical);
    apply(HorizontalBar, bars.Horizontal);
    UpdatingBars = false;
    if (layoutChanged) {
        // resizeEvent lays the bars out again and gives the engine the new client size; the text
        // area changed, so everything is repainted.
        resizeEvent(nullptr);
        update();
    }
}

void TEditorWidget::UpdateCaret(const TCaretShape& caret) {
    // The old caret's area is repainted to erase it before the new caret is drawn.
    if (PaintedCaret.Visible)
        update(PaintedCaret.X, PaintedCaret.Y, PaintedCaret.Width, PaintedCaret.Height);
    PaintedCaret = caret;
    if (caret.Visible)
        update(caret.X, caret.Y, caret.Width, caret.Height);
}

// Clipboard text keeps "\n" line ends; document bytes travel as Latin-1.
std::string TEditorWidget::ClipboardText() {
    return ToBytes(QGuiApplication::clipboard()->text());
}

void TEditorWidget::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(FromBytes(text));
}

void TEditorWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setFont(TextFont);
    const QRect dirty = event->rect();
    const TEditorGeometry& geometry = EditorEngine.Geometry();
    const int lineHeight = std::max(geometry.LineHeight, 1);
    const int textBottom = height() - (HorizontalBar->isVisible() ? ScrollBarThickness : 0);
    // Rows begin at multiples of lineHeight. With lineHeight 16 and dirty rows 40..70, rows 2, 3
    // and 4 (y = 32, 48, 64) are painted. The loop stops at the horizontal bar.
    for (int row = std::max(0, dirty.top() / lineHeight);
         row * lineHeight < std::min(dirty.bottom() + 1, textBottom); ++row) {
        // Row is a buffer that is reused; the engine refills it for each row.
        EditorEngine.PaintRow(row, Row);
        PaintRowContent(painter, Row);
        PaintGutter(painter, Row);
    }
    // The square where the two bars meet gets the window colour.
    if (VerticalBar->isVisible() && HorizontalBar->isVisible())
        painter.fillRect(width() - ScrollBarThickness, height() - ScrollBarThickness,
                         ScrollBarThickness, ScrollBarThickness, palette().window());
    // The rows just painted over may have carried lines drawn from rows that were not.
    EditorEngine.PaintOverlay(Overlay);
    PaintOverlay(painter, Overlay);
    // The caret comes last because it is XORed over whatever has been painted.
    PaintCaret(painter);
}

void TEditorWidget::PaintRowContent(QPainter& painter, const TTextEditorRow& row) {
    const QPalette& colours = palette();
    const int charWidth = EditorEngine.Geometry().CharWidth;
    const int ascent = QFontMetrics(TextFont).ascent();
    // Every character sits in its own cell: the font's own advances may be fractional, and
    // columns must line up whatever the font does.
    for (const TTextRun& run : row.Runs) {
        // The background runs one cell per character, however wide the font's own glyphs are.
        const int runWidth = static_cast<int>(run.Characters.size()) * charWidth;
        painter.fillRect(run.X, row.Y, runWidth, row.Height, ToQColor(run.Back, colours));
        painter.setPen(ToQColor(run.Text, colours));
        int x = run.X;
        for (const char c : run.Characters) {
            // Spaces are not drawn because their cell is already filled; text sits on the baseline
            // at row.Y + ascent.
            if (c != ' ')
                painter.drawText(x, row.Y + ascent, QString(QChar::fromLatin1(c)));
            x += charWidth;
        }
    }
    // Fills from the end of the runs to the right edge of the widget.
    painter.fillRect(row.FillX, row.Y, width() - row.FillX, row.Height,
                     ToQColor(row.FillColor, colours));
    if (row.MarginWidth > 0)
        painter.fillRect(0, row.Y, row.MarginWidth, row.Height, ToQColor(row.MarginColor, colours));
    if (row.CaretLineFrame) {
        QPen pen(ToQColor(row.CaretLineFrameColor, colours));
        pen.setStyle(row.CaretLineFramePen == TPenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        // Subtracting 1 from the width and height keeps the frame inside the row.
        painter.drawRect(row.MarginWidth, row.Y, width() - row.MarginWidth - 1, row.Height - 1);
    }
    if (row.EndOfFileLine) {
        painter.setPen(ToQColor(row.EndOfFileColor, colours));
        painter.drawLine(row.MarginWidth, row.Y + row.Height - 1, width(), row.Y + row.Height - 1);
    }
}

void TEditorWidget::PaintGutter(QPainter& painter, const TTextEditorRow& row) {
    const QPalette& colours = palette();
    for (const TGutterMark& mark : row.Gutter) {
        const QColor colour = ToQColor(mark.Color, colours);
        QPen pen(colour);
        pen.setStyle(mark.Pen == TPenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        switch (mark.Shape) {
        // Mark coordinates are relative to the row's top.
        case TGutterShape::FilledEllipse:
            painter.setBrush(colour);
            painter.drawEllipse(
                QRect(QPoint(mark.X1, row.Y + mark.Y1), QPoint(mark.X2, row.Y + mark.Y2)));
            // The brush is reset so later shapes are drawn unfilled.
            painter.setBrush(Qt::NoBrush);
            break;
        case TGutterShape::Cross:
            painter.drawLine(mark.X1, row.Y + mark.Y1, mark.X2, row.Y + mark.Y2);
            painter.drawLine(mark.X3, row.Y + mark.Y3, mark.X4, row.Y + mark.Y4);
            break;
        case TGutterShape::FilledTriangle: {
            const QPoint corners[] = {
                {mark.X1, row.Y + mark.Y1}, {mark.X2, row.Y + mark.Y2}, {mark.X3, row.Y + mark.Y3}};
            // The triangle's outline uses the Edge colour and its fill uses the mark's colour.
            painter.setPen(ToQColor(mark.Edge, colours));
            painter.setBrush(colour);
            painter.drawPolygon(corners, 3);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        }
    }
}

void TEditorWidget::PaintOverlay(QPainter& painter, const TOverlay& overlay) {
    for (const TOverlaySegment& segment : overlay) {
        QPen pen(ToQColor(segment.Color, palette()));
        pen.setStyle(segment.Pen == TPenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
        painter.setPen(pen);
        painter.drawLine(segment.X1, segment.Y1, segment.X2, segment.Y2);
    }
}

void TEditorWidget::PaintCaret(QPainter& painter) {
    if (!PaintedCaret.Visible || !CaretVisible || !hasFocus())
        return;
    // XOR keeps the caret visible on any background.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(PaintedCaret.X, PaintedCaret.Y, PaintedCaret.Width, PaintedCaret.Height,
                     ToQColor(PaintedCaret.Color, palette()));
    // Restores normal compositing for any painting that follows.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

} // namespace corvid
