#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace corvid {

class TActivityIndicator;
class TDispatcher;
class TSimulatorTarget;
struct TRunFigures;

// The "Running..." window: the figures of a simulator run (clock ticks, the cycles of this run,
// program address, run time, actual speed with its bar), the speed limit, "Off" and "Pause"
// (at most one down, both may be up), "&Halt", "&Reset" (also Esc) and an animation that
// plays while the processor runs. The run thread lives exactly as long as the window is
// shown.
//
// The window stays on top but is not modal: modality would also hold the device windows, which
// the user works while the program runs. Instead the window's parent (the main window) is
// disabled during the run, so that no other command starts; windows of their own, such as the
// devices', stay usable.
class TRunWindow : public QDialog {
    Q_OBJECT

public:
    TRunWindow(TDispatcher& windowThread, QWidget* parent);

    // Shows the window and runs the simulator until the run ends by itself (a breakpoint, an
    // error, the stop address; -1: none) or the user stops it; the events of every window are
    // handled meanwhile. True when the user asked for a reset with "&Reset", for the caller to
    // carry out. refreshed follows every refresh of the figures.
    bool Run(TSimulatorTarget& simulator, int32_t stopAddress,
             const std::function<void()>& refreshed = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TDispatcher& WindowThread;
    QLabel* ClockTickLabel;
    QLabel* CyclesThisRunLabel;
    QLabel* ProgramAddressLabel;
    QLabel* RunTimeLabel;
    QLabel* ActualSpeedLabel;
    QProgressBar* ActualSpeedBar;
    QDoubleSpinBox* MaxSpeedNumberEdit;
    QPushButton* OffBtn;
    QPushButton* PauseBtn;
    QPushButton* HaltButton;
    QPushButton* ResetButton;
    TActivityIndicator* Animation;

    void Show(const TRunFigures& figures);
};

} // namespace corvid
