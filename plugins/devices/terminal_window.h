#pragma once

#include "devices/device_window.h"
#include "devices/sci_terminal.h"

#include <QPlainTextEdit>

#include <cstdint>
#include <string>

class QCheckBox;
class QLabel;
class QMenu;

namespace corvid {

// The terminal's screen ("output"): it shows the text and sends the keys typed on it; Ctrl+
// Shift+V pastes (Ctrl+V is a key to send), and its context menu ("menu") offers Copy,
// "Paste", Select All and "Send File...".
class TerminalOutput final : public QPlainTextEdit {
public:
    TerminalOutput(SciTerminal& terminal, QWidget* parent);

    // The bytes a key sends: its text when every character fits in a byte, and the usual
    // codes for Return, Backspace, Tab, Escape and Delete. Empty for keys that send nothing
    // (arrows, modifiers), which keep their editor meaning.
    static std::string KeyBytes(const QKeyEvent& event);

    QAction* PasteAction() const { return Paste; }
    QAction* SendFileAction() const { return SendFile; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Tab is a key to send, not a move to the next widget.
    bool focusNextPrevChild(bool) override { return false; }

private:
    SciTerminal& Terminal;
    QMenu* Menu;
    QAction* Paste;
    QAction* SendFile;
};

// The terminal's screen, a "Local echo" choice, a line ("notice") telling why a paste or a file
// was not sent, and a "Clear" button. "Send File..." asks for the file in a dialog
// ("sendFileDialog") that leaves the window working while it is open.
class TerminalWindow final : public DeviceWindow {
public:
    explicit TerminalWindow(SciTerminal& terminal);

protected:
    void Refresh() override;

private:
    void PasteClipboard();
    void ChooseFileToSend();
    void Tell(const std::string& problem);

    SciTerminal& Terminal;
    TerminalOutput* Output;
    QCheckBox* Echo;
    QLabel* Notice;
    uint64_t ShownVersion = ~uint64_t{0};
};

} // namespace corvid
