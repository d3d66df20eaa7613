#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QMainWindow;
class QWidget;

namespace corvid {

// A test hook that plays a user's keys and clicks into the running program, so that a test can
// drive the real executable from start to exit. The file named by the environment variable
// CORVID_KEY_SCRIPT holds one step per line, played one every StepIntervalMs once the window is
// up; a step that opens a dialog does not hold up the next one, which then acts on the dialog.
//
//   type TEXT        types the characters of TEXT into the widget that has the focus
//   key KEYS         presses a key combination once: "Return", "Down", "Ctrl+Z", "Alt+X"
//   menu A > B       chooses the menu item at that path (captions without '&'); refused
//                    while the main window is disabled (a run goes on)
//   button TEXT      clicks the button or check box captioned TEXT in the active window
//   window TITLE     makes the shown window whose title starts with TITLE the active one, as
//                    a click on it would (a device's window while the program runs)
//   expect TEXT      waits until the widget that has the focus shows TEXT (its accessible
//                    text), at most PatienceMs, then writes what it shows to standard
//                    error; fails when TEXT never shows
//   close            presses the main window's close button
//   grab FILE        saves a picture of the main window as FILE (PNG), for the README
//   wait MS          lets MS milliseconds pass before the next step (a run to finish)
//
// Blank lines and lines starting with '#' are skipped.
class TKeyScript : public QObject {
public:
    // Longer than a button takes to show its press after a key.
    static constexpr int StepIntervalMs = 150;
    // The exit status of a program whose script could not be played.
    static constexpr int FailureExitStatus = 3;
    // How long "window" and "expect" wait for what they need: far more than a slow machine
    // takes.
    static constexpr int PatienceMs = 30000;

    enum class TAction { Type, Key, Menu, Button, Window, Expect, Close, Grab, Wait };
    struct TStep {
        TAction Action;
        QString Argument;
        int Line;
    };

    // The steps of a script file; throws std::runtime_error naming the file and line of the
    // first step it cannot read.
    static std::vector<TStep> Read(const std::string& fileName);

    TKeyScript(QMainWindow& window, std::vector<TStep> steps);

    // Plays the steps from the event loop; returns at once.
    void Start();

private:
    QMainWindow& Window;
    std::vector<TStep> Steps;
    size_t Next = 0;

    void PlayNext();
    // Empty when the step was played, else why not.
    QString Play(const TStep& step);
    QString ChooseMenuItem(const QString& path);
    QString ClickButton(const QString& caption);
    QString ActivateWindow(const QString& title);
    // Checks the focus widget's text every few milliseconds until it shows the step's text.
    void Expect(const TStep& step);
    // Where keys go: the focus widget of the active modal dialog, else the focus widget.
    QWidget* KeyTarget() const;
    // Where keys go, for the trace on standard error.
    QString DescribeTarget() const;
    void Fail(const TStep& step, const QString& reason);
};

} // namespace corvid
