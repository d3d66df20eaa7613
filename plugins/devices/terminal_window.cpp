/*
 * Turns the terminal device's state into a Qt window, and the user's keys, pastes and chosen files
 * into bytes for that device. TerminalOutput is a read-only text view. It maps each key press to
 * bytes with KeyBytes and hands them to SciTerminal::Type, and keys that give no bytes keep their
 * normal editor behaviour. Its menu's Paste and Send File actions have no slot of their own;
 * TerminalWindow wires them up. TerminalWindow sends the clipboard or chosen files through
 * SciTerminal and shows any returned problem in the notice label. Its Refresh copies the
 * terminal's text into the view only when the terminal's version count has changed.
 */
#include "devices/terminal_window.h"

#include "ui/file_chooser.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include <filesystem>
#include <optional>

namespace corvid {

namespace {

// Ctrl+Shift+V is used because plain Ctrl+V must reach the terminal as a key. keyPressEvent
// compares each event's whole key combination against it.
const QKeyCombination PasteKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V);

// The text as Latin-1 bytes; none when a character does not fit in a byte.
std::optional<std::string> Latin1Bytes(const QString& text) {
    std::string bytes;
    // Each UTF-16 code unit becomes one byte, so on success the reserved size is the final size.
    bytes.reserve(static_cast<size_t>(text.size()));
    for (const QChar character : text) {
        // Any code unit above 0xFF rejects the whole text, including each half of a surrogate
        // pair, so a paste is all or nothing. For example, "café" gives four bytes with 0xE9 for
        // the é, while "€" gives no bytes at all.
        if (character.unicode() > 0xFF)
            return std::nullopt;
        bytes += static_cast<char>(character.unicode());
    }
    return bytes;
}

} // namespace

TerminalOutput::TerminalOutput(SciTerminal& terminal, QWidget* parent)
    : QPlainTextEdit(parent), Terminal(terminal), Menu(new QMenu(this)) {
    setObjectName(QStringLiteral("output"));
    // Read-only keeps the editor from inserting typed characters itself. Keys reach the device
    // through keyPressEvent instead, while selecting and copying still work.
    setReadOnly(true);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(false);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setMinimumSize(480, 240);
    // The paste key is shown, not bound: keyPressEvent sees it before any shortcut could.
    Menu->setObjectName(QStringLiteral("menu"));
    QAction* copy = Menu->addAction(QStringLiteral("&Copy"), this, &QPlainTextEdit::copy);
    // No slot is connected here. TerminalWindow connects triggered, and keyPressEvent triggers
    // this action for the paste key, so the menu and the key paste the same way.
    Paste = Menu->addAction(QStringLiteral("&Paste\t") +
                            QKeySequence(PasteKey).toString(QKeySequence::NativeText));
    Paste->setObjectName(QStringLiteral("paste"));
    Menu->addAction(QStringLiteral("Select &All"), this, &QPlainTextEdit::selectAll);
    Menu->addSeparator();
    // Like Paste, this action is connected by TerminalWindow.
    SendFile = Menu->addAction(QStringLiteral("Send &File..."));
    SendFile->setObjectName(QStringLiteral("sendFile"));
    // Copy is enabled only while text is selected, and it starts disabled because nothing is
    // selected yet.
    connect(this, &QPlainTextEdit::copyAvailable, copy, &QAction::setEnabled);
    copy->setEnabled(false);
}

std::string TerminalOutput::KeyBytes(const QKeyEvent& event) {
    switch (event.key()) {
    // Return and Enter both give CR, the same byte SendText uses for every line end.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "\r";
    case Qt::Key_Backspace:
        return "\b";
    case Qt::Key_Tab:
        return "\t";
    case Qt::Key_Escape:
        return "\x1B";
    case Qt::Key_Delete:
        return "\x7F";
    default:
        break;
    }
    // Other keys send their text. An empty text (an arrow or a modifier) or one that does not fit
    // in bytes gives an empty string, and the caller leaves such keys to the editor.
    return Latin1Bytes(event.text()).value_or(std::string());
}

void TerminalOutput::keyPressEvent(QKeyEvent* event) {
    // The paste key is checked first so that it is never sent as the byte its own text would give.
    if (event->keyCombination() == PasteKey) {
        Paste->trigger();
        return;
    }
    const std::string bytes = KeyBytes(*event);
    if (bytes.empty()) {
        // Arrows, Page Up and similar keys still move the cursor and scroll the read-only view.
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    Terminal.Type(bytes);
}

void TerminalOutput::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is built once and shown without blocking, so the window keeps refreshing while the
    // menu is open.
    Menu->popup(event->globalPos());
}

TerminalWindow::TerminalWindow(SciTerminal& terminal)
    : DeviceWindow(terminal), Terminal(terminal), Output(new TerminalOutput(terminal, Content())),
      Echo(new QCheckBox(QStringLiteral("Local echo"), Content())), Notice(new QLabel(Content())) {
    Echo->setObjectName(QStringLiteral("localEcho"));
    Notice->setObjectName(QStringLiteral("notice"));
    auto* clear = new QPushButton(QStringLiteral("Clear"), Content());
    clear->setObjectName(QStringLiteral("clear"));
    auto* layout = new QGridLayout(Content());
    layout->setContentsMargins(0, 0, 0, 0);
    // The output spans all three columns of row 0. Stretching column 1 gives the notice the spare
    // width between the checkbox and the button.
    layout->addWidget(Output, 0, 0, 1, 3);
    layout->addWidget(Echo, 1, 0);
    layout->addWidget(Notice, 1, 1);
    layout->addWidget(clear, 1, 2);
    layout->setColumnStretch(1, 1);
    // The clicked signal fires only for the user's own changes, so Refresh calling setChecked does
    // not feed back into SetLocalEcho.
    connect(Echo, &QCheckBox::clicked, this, [this](bool on) { Terminal.SetLocalEcho(on); });
    connect(clear, &QPushButton::clicked, this, [this] { Terminal.Clear(); });
    connect(Output->PasteAction(), &QAction::triggered, this, [this] { PasteClipboard(); });
    connect(Output->SendFileAction(), &QAction::triggered, this, [this] { ChooseFileToSend(); });
    Output->setFocus();
}

void TerminalWindow::PasteClipboard() {
    // Text that fits in bytes goes to SendText, and its answer is shown in the notice; an empty
    // answer clears it. Text that does not fit is refused whole.
    const std::optional<std::string> text = Latin1Bytes(QGuiApplication::clipboard()->text());
    Tell(text ? Terminal.SendText(*text)
              : "The clipboard holds characters that do not fit in a byte: nothing was sent");
}

// A program's name typed without its extension, while the S19 files are shown, sends its S19
// file.
void TerminalWindow::ChooseFileToSend() {
    auto* dialog = new TFileChooser(this, QStringLiteral("Send File"), QString(),
                                    {QStringLiteral("S19 files (*.s19 *.S19)"),
                                     QStringLiteral("Text files (*.txt *.asm)"),
                                     QStringLiteral("All files (*)")},
                                    TFileDialogMode::OpenExisting);
    dialog->setObjectName(QStringLiteral("sendFileDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is modeless and deletes itself when closed. Each chosen file is sent in turn, so
    // the notice ends up showing the last file's answer.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        for (const QString& file : dialog->Chosen())
            Tell(Terminal.SendFile(std::filesystem::path(file.toStdString())));
    });
    dialog->open();
}

void TerminalWindow::Tell(const std::string& problem) {
    // An empty problem clears the label, which is how a successful send removes an earlier
    // message.
    Notice->setText(QString::fromStdString(problem));
}

// The whole text is set again when it changed, at most once a run slice; the view follows the
// end unless the user has scrolled up to read.
void TerminalWindow::Refresh() {
    // The checkbox is synced on every refresh, before the version check, because echo can change
    // without the text changing.
    Echo->setChecked(Terminal.LocalEcho());
    const uint64_t version = Terminal.Version();
    // ShownVersion starts at the largest value, so the first refresh sees a different count and
    // fills the view.
    if (version == ShownVersion)
        return;
    ShownVersion = version;
    QScrollBar* scroll = Output->verticalScrollBar();
    // Whether to follow the end, and the old position, are read before setPlainText replaces the
    // text and resets the scroll bar. A reader scrolled up gets the same value back, e.g. 120
    // stays 120 even though the maximum grew.
    const bool followEnd = scroll->value() == scroll->maximum();
    const int kept = scroll->value();
    const std::string text = Terminal.Text();
    // Latin-1 maps each byte to the character with the same code, which is the inverse of
    // Latin1Bytes.
    Output->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    if (followEnd)
        Output->moveCursor(QTextCursor::End);
    scroll->setValue(followEnd ? scroll->maximum() : kept);
}

} // namespace corvid
