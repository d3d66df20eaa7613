/*
 * Implements the shell pane, a scroll area that paints a console screen held by
 * TKThreadConsoleInterface and feeds it keys. The console runs on its own thread and reports
 * changed rows through RowChanged. The pane repaints just that row's strip, or everything for
 * AllRows, after refitting the scroll bar to keep the cursor row in view. Editing keys reach the
 * console as single codes, and typed or input-method text as 8-bit characters. An accessibility
 * factory exposes the screen's rows as text.
 */
#include "ui/shell_pane.h"

#include "shell/commands.h"
#include "shell/thread_console.h"
#include "ui/fixed_font.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace corvid {

namespace {

// What a screen reader and UI automation read of the painted screen: its rows as text.
class TShellAccessible : public QAccessibleWidget {
public:
    explicit TShellAccessible(TVirtualShell* shell)
        : QAccessibleWidget(shell, QAccessible::Terminal) {}

    // Value is the live screen text; the Name falls back to "Shell" when the widget gives none.
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return static_cast<TVirtualShell*>(widget())->ScreenText();
        QString value = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name && value.isEmpty())
            value = "Shell";
        return value;
    }
};

// Returning null for any other object leaves it to the other factories and to the default
// interface.
QAccessibleInterface* ShellAccessibility(const QString&, QObject* object) {
    if (auto* shell = qobject_cast<TVirtualShell*>(object))
        return new TShellAccessible(shell);
    return nullptr;
}

void InstallShellAccessibility() {
    // A function-local static, so installFactory runs once however many shells are made.
    static const bool installed = [] {
        QAccessible::installFactory(&ShellAccessibility);
        return true;
    }();
    (void)installed;
}

// The code of a key the interpreter knows by code rather than by character; -1 for others.
int KeyCode(int key) {
    switch (key) {
    case Qt::Key_Left:
        return ckLeft;
    case Qt::Key_Right:
        return ckRight;
    case Qt::Key_Up:
        return ckUp;
    case Qt::Key_Down:
        return ckDown;
    case Qt::Key_Delete:
        return ckDelete;
    case Qt::Key_Home:
        return ckHome;
    case Qt::Key_End:
        return ckEnd;
    case Qt::Key_Backspace:
        return ckBackspace;
    case Qt::Key_Return:
    // The main Enter and the keypad Enter give the same code.
    case Qt::Key_Enter:
        return ckEnter;
    case Qt::Key_Escape:
        return ckEscape;
    default:
        return -1;
    }
}

// An editing key of the shell: pressed alone, so that Shift+Esc and the like stay the window's.
int EditingCode(const QKeyEvent& event) {
    // The keypad modifier is masked off, so keypad arrows and keypad Enter still count as pressed
    // alone.
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier ? KeyCode(event.key()) : -1;
}

// Control characters below a space and DEL do not count as typed text; Tab, for example, yields
// "\t" and so goes to the base class.
bool IsTypedText(const QKeyEvent& event) {
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !(event.modifiers() & commands) && !event.text().isEmpty() &&
           event.text().front() >= QChar(' ') && event.text().front() != QChar(0x7F);
}

} // namespace

TVirtualShell::TVirtualShell(TDispatcher& windowThread,
                             std::function<void(const std::string&)> showFile, QWidget* parent)
    : QAbstractScrollArea(parent),
      Console(std::make_unique<TKThreadConsoleInterface>(windowThread)) {
    InstallShellAccessibility();
    setObjectName("VirtualShell");
    setAccessibleName("Shell");
    setFont(CorvidFixedFont());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A scroll area's viewport fills with Base, not Window.
    QPalette colours = viewport()->palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, Qt::white);
    viewport()->setPalette(colours);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
            [this] { viewport()->update(); });

    TKConsoleCLI& interpreter = Console->Interpreter();
    // The "edit" command takes ownership of showFile.
    interpreter.Register({"edit"},
                         std::make_unique<TKConsoleCLIEdit>(interpreter, std::move(showFile)));
    // The subscription is made before Start, so no row change from the new thread is missed.
    RowSubscription = Console->RowChanged.Subscribe([this](int row) { RepaintRow(row); });
    Console->Start();
}

// The console thread stops before the screen copy it hands changes to goes.
TVirtualShell::~TVirtualShell() {
    Console->Stop();
}

void TVirtualShell::SetSuspended(bool suspended) {
    Console->SetSuspended(suspended);
}

bool TVirtualShell::Suspended() const {
    return Console->Suspended();
}

QString TVirtualShell::ScreenText() const {
    QStringList rows;
    for (const std::string& row : Console->Screen().Rows) {
        // Each byte of a row is one Latin-1 character. Trailing spaces, and then trailing empty
        // rows, are dropped, so the rows "ab  ", "", "" read as "ab".
        QString text = QString::fromLatin1(row.data(), static_cast<qsizetype>(row.size()));
        while (text.endsWith(' '))
            text.chop(1);
        rows << text;
    }
    while (!rows.isEmpty() && rows.back().isEmpty())
        rows.removeLast();
    return rows.join('\n');
}

int TVirtualShell::LineHeight() const {
    // The minimum of 1 keeps the division in VisibleRows and the row arithmetic away from zero.
    return std::max(1, fontMetrics().height());
}

int TVirtualShell::CharWidth() const {
    return std::max(1, fontMetrics().horizontalAdvance('M'));
}

int TVirtualShell::VisibleRows() const {
    return std::max(1, viewport()->height() / LineHeight());
}

void TVirtualShell::RepaintRow(int row) {
    FitScrollBar();
    if (row == TKThreadConsoleInterface::AllRows) {
        viewport()->update();
        return;
    }
    // For a row scrolled out of view, top falls outside the viewport and the update paints nothing
    // visible.
    const int top = (row - verticalScrollBar()->value()) * LineHeight();
    viewport()->update(0, top, viewport()->width(), LineHeight());
}

void TVirtualShell::FitScrollBar() {
    const TConsoleScreen& screen = Console->Screen();
    const int rows = static_cast<int>(screen.Rows.size());
    const int visible = VisibleRows();
    QScrollBar& bar = *verticalScrollBar();
    // For example, with 100 rows and 25 visible, the range is 0–75 with a page of 25. A cursor on
    // row 90 while the value is 0 sets the value to 66, showing rows 66–90 with the cursor on the
    // last line; setValue clamps to the range.
    bar.setRange(0, std::max(0, rows - visible));
    bar.setPageStep(visible);
    if (screen.CursorRow < bar.value() || screen.CursorRow >= bar.value() + visible)
        bar.setValue(screen.CursorRow - visible + 1);
}

void TVirtualShell::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    FitScrollBar();
}

void TVirtualShell::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(Qt::white);
    const TConsoleScreen& screen = Console->Screen();
    const int first = verticalScrollBar()->value();
    const int height = LineHeight();
    const int ascent = fontMetrics().ascent();
    const QRect dirty = event->rect();
    // Only the rows that meet the dirty rectangle are drawn; the loop stops at the first row below
    // it.
    for (int row = first; row < static_cast<int>(screen.Rows.size()); ++row) {
        const int top = (row - first) * height;
        if (top > dirty.bottom())
            break;
        if (top + height <= dirty.top())
            continue;
        const std::string& text = screen.Rows[row];
        painter.drawText(0, top + ascent,
                         QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }
    // The cursor is a vertical line at its column, drawn only while the pane has focus.
    if (hasFocus()) {
        const int x = screen.CursorColumn * CharWidth();
        const int top = (screen.CursorRow - first) * height;
        painter.drawLine(x, top, x, top + height - 1);
    }
}

// The keys the shell uses are its own, also those the window has shortcuts for (Esc).
bool TVirtualShell::event(QEvent* event) {
    // Accepting the override turns the key into a keyPressEvent for the shell instead of firing a
    // window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (EditingCode(*key) >= 0 || IsTypedText(*key)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TVirtualShell::keyPressEvent(QKeyEvent* event) {
    if (const int code = EditingCode(*event); code >= 0) {
        // Each editing code is sent as a single char.
        Console->QueueKeys(std::string(1, static_cast<char>(code)));
        return;
    }
    if (IsTypedText(*event)) {
        QueueText(event->text());
        return;
    }
    // Anything else, such as Ctrl combinations, goes to the base class and on to the window.
    QAbstractScrollArea::keyPressEvent(event);
}

void TVirtualShell::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed text is queued; preedit text is not shown.
    QueueText(event->commitString());
    event->accept();
}

// Characters the 8-bit screen cannot show are not typed.
void TVirtualShell::QueueText(const QString& text) {
    // For example, "é" (0xE9) is kept but "€" (U+20AC) is dropped; if nothing is left, nothing is
    // queued.
    std::string codes;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() <= 0xFF && c.unicode() != 0x7F)
            codes += static_cast<char>(c.unicode());
    if (!codes.empty())
        Console->QueueKeys(codes);
}

void TVirtualShell::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Because the cursor is drawn only with focus, its row is repainted on every focus change.
    RepaintRow(Console->Screen().CursorRow);
}

void TVirtualShell::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    RepaintRow(Console->Screen().CursorRow);
}

} // namespace corvid
