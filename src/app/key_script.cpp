/*
 * Reads a script file into steps and plays them from the Qt event loop against the main window,
 * the active dialog and the focus widget. Read turns each line into an action and its argument and
 * rejects lines it cannot parse. Start schedules PlayNext, which advances Next through Steps and
 * schedules the following step before playing the current one. Wait and Expect schedule the next
 * step themselves instead. Any failure goes to Fail, which drops the remaining steps and ends the
 * application with FailureExitStatus.
 */
#include "app/key_script.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <stdexcept>

namespace corvid {

namespace {

// Every '&' is removed, so the caption "&File" matches "File".
QString WithoutMnemonic(QString caption) {
    return caption.remove('&');
}

// Returns the first action that is not a separator and whose caption equals the given one exactly,
// letter case included; returns null when none does.
QAction* FindAction(const QList<QAction*>& actions, const QString& caption) {
    for (QAction* action : actions)
        if (!action->isSeparator() && WithoutMnemonic(action->text()) == caption)
            return action;
    return nullptr;
}

// Read rejects a line whose argument is present or absent contrary to TakesArgument.
struct TActionWord {
    const char* Word;
    TKeyScript::TAction Action;
    bool TakesArgument;
};

constexpr TActionWord ActionWords[] = {
    {"type", TKeyScript::TAction::Type, true},     {"key", TKeyScript::TAction::Key, true},
    {"menu", TKeyScript::TAction::Menu, true},     {"button", TKeyScript::TAction::Button, true},
    {"window", TKeyScript::TAction::Window, true}, {"expect", TKeyScript::TAction::Expect, true},
    {"close", TKeyScript::TAction::Close, false},  {"grab", TKeyScript::TAction::Grab, true},
    {"wait", TKeyScript::TAction::Wait, true},
};

// Expect checks at this interval, so with a PatienceMs of 30000 it looks about 600 times before it
// fails.
constexpr int ExpectIntervalMs = 50;
// ActivateWindow sleeps this long between rounds of event processing while it waits.
constexpr int ActivationIntervalMs = 10;

// The character an unshifted key types, as a keyboard sends it with the key; none for keys that
// type nothing (F5, Down).
QString TypedText(Qt::Key key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "\r";
    case Qt::Key_Tab:
        return "\t";
    case Qt::Key_Backspace:
        return "\b";
    case Qt::Key_Escape:
        return "\x1B";
    default:
        break;
    }
    // In this range Qt key codes equal their characters, and letter keys carry uppercase codes, so
    // Key_A (0x41) gives "a".
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return QString(QChar(key)).toLower();
    return {};
}

// Presses and releases the key as a keyboard would. The press is not spontaneous, so the
// application first offers it to the shortcuts (menu keys, F5) as it does a real key. False when
// the key closed the widget, which then gets no release.
bool ClickKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The pointer becomes null if the press destroys the target, for example when Escape closes a
    // dialog.
    const QPointer<QWidget> alive(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (!alive)
        return false;
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
    return alive;
}

// False while the widget has no native window.
bool IsActive(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return handle && handle->isActive();
}

// What a screen reader reads of the widget: its text, or else its value and name.
QString ShownText(QWidget* widget) {
    QAccessibleInterface* accessible =
        widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!accessible)
        return {};
    // Editors expose a text interface, and their whole text is returned, from 0 to characterCount.
    if (QAccessibleTextInterface* text = accessible->textInterface())
        return text->text(0, text->characterCount());
    // The value and the name are joined with no separator between them.
    return accessible->text(QAccessible::Value) + accessible->text(QAccessible::Name);
}

} // namespace

std::vector<TKeyScript::TStep> TKeyScript::Read(const std::string& fileName) {
    QFile file(QString::fromLocal8Bit(fileName.c_str()));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the key script " + fileName);
    std::vector<TStep> steps;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Blank and '#' lines are counted too, so error messages and the trace give the file's own
        // line numbers.
        ++lineNumber;
        QString line = QString::fromUtf8(file.readLine());
        // Strips both LF and CRLF endings.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith('#'))
            continue;
        // The word is whatever comes before the first space, so a step must start in the first
        // column. The argument keeps its inner spaces, so "menu File > Open" gives the argument
        // "File > Open".
        const QString word = line.section(' ', 0, 0);
        const QString argument = line.section(' ', 1);
        const TActionWord* known = nullptr;
        for (const TActionWord& candidate : ActionWords)
            if (word == candidate.Word)
                known = &candidate;
        // Catches "close" with an argument and "type" without one.
        if (!known || known->TakesArgument == argument.isEmpty())
            throw std::runtime_error(fileName + ":" + std::to_string(lineNumber) +
                                     ": not a step: " + line.toStdString());
        steps.push_back({known->Action, argument, lineNumber});
    }
    return steps;
}

// Being a child of the main window, the script is destroyed with it.
TKeyScript::TKeyScript(QMainWindow& window, std::vector<TStep> steps)
    : QObject(&window), Window(window), Steps(std::move(steps)) {}

void TKeyScript::Start() {
    QTimer::singleShot(StepIntervalMs, this, &TKeyScript::PlayNext);
}

void TKeyScript::PlayNext() {
    // After the last step nothing more is scheduled, and the program keeps running.
    if (Next >= Steps.size())
        return;
    // This is a copy because a step played inside a nested event loop may reach Fail, which clears
    // Steps while this call is still running.
    const TStep step = Steps[Next++];
    if (step.Action == TAction::Wait) {
        bool number = false;
        // For example, "wait 500" plays the next step 500 ms later instead of after
        // StepIntervalMs.
        const int milliseconds = step.Argument.toInt(&number);
        if (!number || milliseconds < 0)
            return Fail(step, "not a number of milliseconds: " + step.Argument);
        QTimer::singleShot(milliseconds, this, &TKeyScript::PlayNext);
        return;
    }
    // Expect plays the next step itself once the text shows, so no Start is made here.
    if (step.Action == TAction::Expect)
        return Expect(step);
    // Scheduled first: a step that opens a modal dialog returns only when the dialog closes,
    // and the following steps are what closes it.
    Start();
    // Without a window manager a closed dialog leaves no window active, and then no shortcut
    // works; a user would click the window first.
    if (!QApplication::activeWindow() && !QApplication::activeModalWidget()) {
        Window.activateWindow();
        // Lets the activation take effect before any keys are sent.
        QApplication::processEvents();
    }
    std::fprintf(stderr, "corvid: key script line %d: %s\n", step.Line,
                 qPrintable(DescribeTarget()));
    const QString failure = Play(step);
    if (!failure.isEmpty())
        Fail(step, failure);
}

QString TKeyScript::Play(const TStep& step) {
    switch (step.Action) {
    case TAction::Type: {
        // The whole text goes to the widget that had the focus when the step began.
        QWidget* target = KeyTarget();
        // Each character is sent as the key code of its uppercase form, with the character itself
        // as the text: "a" becomes Key_A with the text "a". Typing stops once a key closes the
        // target.
        for (const QChar character : step.Argument)
            if (!ClickKey(target, Qt::Key(character.toUpper().unicode()), Qt::NoModifier,
                          character))
                break;
        return {};
    }
    case TAction::Key: {
        const QKeySequence keys(step.Argument);
        // A sequence of two chords such as "Ctrl+X, Ctrl+S" is refused.
        if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown)
            return "not a key: " + step.Argument;
        // The text is the unshifted character, so "Shift+A" sends Key_A with the text "a".
        ClickKey(KeyTarget(), keys[0].key(), keys[0].keyboardModifiers(), TypedText(keys[0].key()));
        return {};
    }
    case TAction::Menu:
        return ChooseMenuItem(step.Argument);
    case TAction::Button:
        return ClickButton(step.Argument);
    case TAction::Window:
        return ActivateWindow(step.Argument);
    case TAction::Close:
        Window.close();
        return {};
    case TAction::Wait: // played by PlayNext
    case TAction::Expect:
        return {};
    case TAction::Grab:
        // The picture format follows the file's suffix.
        if (!Window.grab().save(step.Argument))
            return "cannot write the picture " + step.Argument;
        return {};
    }
    return {};
}

QString TKeyScript::ChooseMenuItem(const QString& path) {
    // A person cannot reach the menu while a dialog holds the window.
    if (const QWidget* modal = QApplication::activeModalWidget())
        return "the dialog \"" + modal->windowTitle() + "\" is open";
    if (!Window.isEnabled())
        return "the main window is disabled";
    // "File > Open" becomes two captions, each trimmed. The search starts at the menu bar and then
    // moves into each item's submenu.
    const QStringList captions = path.split('>');
    QList<QAction*> actions = Window.menuBar()->actions();
    for (qsizetype index = 0; index < captions.size(); ++index) {
        const QString caption = captions[index].trimmed();
        QAction* action = FindAction(actions, caption);
        if (!action)
            return "no menu item " + caption;
        if (!action->isEnabled())
            return "the menu item " + caption + " is disabled";
        if (index + 1 == captions.size()) {
            // Only the last caption is triggered; every caption before it must open a submenu.
            action->trigger();
            return {};
        }
        if (!action->menu())
            return caption + " is not a menu";
        actions = action->menu()->actions();
    }
    return "an empty menu path";
}

QString TKeyScript::ClickButton(const QString& caption) {
    // The search looks first in the modal dialog, then in the active window, then in the main
    // window.
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow() ? QApplication::activeWindow() : &Window;
    // The search covers all descendants, and the first visible button with a matching caption is
    // clicked.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && WithoutMnemonic(button->text()) == caption) {
            button->click();
            return {};
        }
    return "no button " + caption + " in " + window->windowTitle();
}

QString TKeyScript::ActivateWindow(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle().startsWith(title)) {
            window->raise();
            window->activateWindow();
            QElapsedTimer waited;
            waited.start();
            // Polls every ActivationIntervalMs, up to PatienceMs in all, processing events between
            // checks so that activation can arrive.
            while (!IsActive(window)) {
                if (waited.elapsed() >= PatienceMs)
                    return "the window " + title + " does not become active";
                QCoreApplication::processEvents();
                QThread::msleep(ActivationIntervalMs);
            }
            return {};
        }
    return "no window " + title;
}

void TKeyScript::Expect(const TStep& step) {
    std::fprintf(stderr, "corvid: key script line %d: %s\n", step.Line,
                 qPrintable(DescribeTarget()));
    // The timer is a child of the script and deletes itself once it has reached a result.
    auto* check = new QTimer(this);
    check->setInterval(ExpectIntervalMs);
    QElapsedTimer waited;
    waited.start();
    // The elapsed timer is captured by value, so every tick measures from the moment Expect
    // started.
    connect(check, &QTimer::timeout, this, [this, step, check, waited] {
        const QString shown = ShownText(KeyTarget());
        const bool found = shown.contains(step.Argument);
        // While the text is missing and time remains, the check waits for the next tick; the first
        // tick after PatienceMs decides the outcome.
        if (!found && waited.elapsed() < PatienceMs)
            return;
        check->stop();
        check->deleteLater();
        std::fprintf(stderr, "corvid: key script line %d: the text shown:\n%s\n", step.Line,
                     qPrintable(shown));
        // The next step plays at once, with no StepIntervalMs pause.
        if (found)
            PlayNext();
        else
            Fail(step, "the text " + step.Argument + " never showed");
    });
    check->start();
}

QWidget* TKeyScript::KeyTarget() const {
    // A modal dialog without a focus widget receives the keys itself.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return &Window;
}

QString TKeyScript::DescribeTarget() const {
    const QWidget* target = KeyTarget();
    // Gives the target's class name and the title of its top-level window.
    return QString("keys go to %1 in \"%2\"")
        .arg(target->metaObject()->className(), target->window()->windowTitle());
}

void TKeyScript::Fail(const TStep& step, const QString& reason) {
    std::fprintf(stderr, "corvid: key script line %d: %s\n", step.Line, qPrintable(reason));
    // With Steps empty, any PlayNext that is already scheduled returns at once.
    Steps.clear();
    // Ends the event loop, so application.exec returns FailureExitStatus.
    QCoreApplication::exit(FailureExitStatus);
}

} // namespace corvid
