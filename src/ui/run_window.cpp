/*
 * Builds and runs the "Running..." window. The constructor lays out the figure rows with Figure,
 * makes the two toggles with Toggle, and wires "&Halt" to reject and "&Reset" to a result of its
 * own. Run makes a TSimulationRun for one call and subscribes to its Refreshed and Ended events.
 * It links the toggles and the speed box to that run for the call only, starts it from a
 * zero-delay timer, and turns a local event loop until the dialog finishes. THeldOwner keeps the
 * main window disabled meanwhile, and Show copies a TRunFigures into the labels.
 */
#include "ui/run_window.h"

#include "target/simulation_run.h"
#include "ui/activity_indicator.h"
#include "ui/qt_conversions.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace corvid {

namespace {

// The modal result of "&Reset".
constexpr int ResetResult = 7;

// Appends a caption and value pair at the grid's next free row. The value spans columns 1 and 2,
// the same width as the speed box and its "Mhz" label below. The value label is returned so Show
// can set its text later, and it can be selected with the mouse.
QLabel* Figure(QGridLayout& grid, const char* caption, const char* objectName, QWidget* parent) {
    const int row = grid.rowCount();
    auto* label = new QLabel(caption, parent);
    auto* value = new QLabel("0", parent);
    value->setObjectName(objectName);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setBuddy(value);
    grid.addWidget(label, row, 0);
    grid.addWidget(value, row, 1, 1, 2);
    return value;
}

// Run's state lambda reads the checked state of these buttons on every toggle.
QPushButton* Toggle(const char* caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setCheckable(true);
    return button;
}

// The main window is disabled while the run window is shown: nothing there starts another
// command. A disabled widget disables its child windows too, so the run window, a window of
// its own, is enabled again. Afterwards the keyboard goes back to the main window, unless the
// user is working in another window (a device's).
class THeldOwner {
public:
    // Owner is a QPointer, so if the main window is deleted during the run the destructor finds it
    // null and does nothing.
    explicit THeldOwner(QWidget& runWindow)
        : RunWindow(runWindow), Owner(runWindow.parentWidget()) {
        if (!Owner)
            return;
        Owner->setEnabled(false);
        // This must come after disabling the owner, since disabling the parent has just disabled
        // this child window too.
        RunWindow.setEnabled(true);
    }
    ~THeldOwner() {
        if (!Owner)
            return;
        Owner->setEnabled(true);
        // A device window the user switched to keeps the keyboard; the main window is activated
        // only when nothing, or the run window itself, is active.
        const QWidget* active = QApplication::activeWindow();
        if (!active || active == &RunWindow)
            Owner->activateWindow();
    }
    THeldOwner(const THeldOwner&) = delete;
    THeldOwner& operator=(const THeldOwner&) = delete;

private:
    QWidget& RunWindow;
    QPointer<QWidget> Owner;
};

} // namespace

TRunWindow::TRunWindow(TDispatcher& windowThread, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), WindowThread(windowThread) {
    setObjectName("RunForm");
    setWindowTitle("Running...");
    auto* grid = new QGridLayout(this);
    ClockTickLabel = Figure(*grid, "Clock Tick:", "ClockTickLabel", this);
    CyclesThisRunLabel = Figure(*grid, "This Run:", "CyclesThisRunLabel", this);
    ProgramAddressLabel = Figure(*grid, "Program Address:", "ProgramAddressLabel", this);
    RunTimeLabel = Figure(*grid, "Run Time:", "RunTimeLabel", this);
    ActualSpeedLabel = Figure(*grid, "Actual Speed", "ActualSpeedLabel", this);
    ActualSpeedLabel->setText("0 Mhz");
    ActualSpeedBar = new QProgressBar(this);
    ActualSpeedBar->setObjectName("ActualSpeedBar");
    ActualSpeedBar->setRange(0, 100);
    ActualSpeedBar->setValue(0);
    ActualSpeedBar->setTextVisible(false);
    // The bar takes a row of its own across all three columns.
    grid->addWidget(ActualSpeedBar, grid->rowCount(), 0, 1, 3);

    const int speedRow = grid->rowCount();
    auto* maxSpeed = new QLabel("Max Speed", this);
    MaxSpeedNumberEdit = new QDoubleSpinBox(this);
    MaxSpeedNumberEdit->setObjectName("MaxSpeedNumberEdit");
    // The limit runs from 0 to 10000 MHz in steps of 0.1 with one decimal. Its starting value of
    // 2.0 is what Run hands to Start unless the user changes it first.
    MaxSpeedNumberEdit->setRange(0, 10000);
    MaxSpeedNumberEdit->setSingleStep(0.1);
    MaxSpeedNumberEdit->setDecimals(1);
    MaxSpeedNumberEdit->setValue(2.0);
    maxSpeed->setBuddy(MaxSpeedNumberEdit);
    grid->addWidget(maxSpeed, speedRow, 0);
    grid->addWidget(MaxSpeedNumberEdit, speedRow, 1);
    grid->addWidget(new QLabel("Mhz", this), speedRow, 2);

    auto* buttons = new QHBoxLayout;
    OffBtn = Toggle("Off", "OffBtn", this);
    PauseBtn = Toggle("Pause", "PauseBtn", this);
    HaltButton = new QPushButton("&Halt", this);
    HaltButton->setObjectName("HaltButton");
    // Being the default button, Enter halts the run.
    HaltButton->setDefault(true);
    ResetButton = new QPushButton("&Reset", this);
    ResetButton->setObjectName("ResetButton");
    for (QPushButton* button : {OffBtn, PauseBtn, HaltButton, ResetButton})
        buttons->addWidget(button);
    Animation = new TActivityIndicator(this);
    buttons->addWidget(Animation);
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 3);

    // One of the two may be down, or neither.
    connect(OffBtn, &QPushButton::toggled, this, [this](bool down) {
        if (down)
            PauseBtn->setChecked(false);
    });
    connect(PauseBtn, &QPushButton::toggled, this, [this](bool down) {
        if (down)
            OffBtn->setChecked(false);
    });
    // Halt rejects, so Run returns false. Reset ends the dialog with ResetResult, which is the
    // only result that makes Run return true; both emit finished and so end Run's local loop.
    connect(HaltButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ResetButton, &QPushButton::clicked, this, [this] { done(ResetResult); });
}

void TRunWindow::Show(const TRunFigures& figures) {
    ClockTickLabel->setText(FromBytes(figures.ClockTick));
    CyclesThisRunLabel->setText(FromBytes(figures.CyclesThisRun));
    ProgramAddressLabel->setText(FromBytes(figures.ProgramAddress));
    RunTimeLabel->setText(FromBytes(figures.RunTime));
    ActualSpeedLabel->setText(FromBytes(figures.ActualSpeed));
    ActualSpeedBar->setValue(figures.SpeedBar);
}

bool TRunWindow::Run(TSimulatorTarget& simulator, int32_t stopAddress,
                     const std::function<void()>& refreshed) {
    // The run lives only for this call; the lambdas below hold references to it and to the other
    // locals.
    TSimulationRun run(simulator, WindowThread);
    const TSubscription figuresShown =
        run.Refreshed.Subscribe([this, &refreshed](const TRunFigures& figures) {
            Show(figures);
            if (refreshed)
                refreshed();
        });
    // A run that ends by itself accepts the dialog, so Run returns false for it.
    const TSubscription ended = run.Ended.Subscribe([this] { accept(); });
    // Off wins over Pause if both are checked, though the constructor's handlers keep at most one
    // down.
    const auto state = [this] {
        return OffBtn->isChecked()     ? TRunState::Off
               : PauseBtn->isChecked() ? TRunState::Paused
                                       : TRunState::Running;
    };
    // The animation plays only while the run is running and both toggles are up.
    const auto follow = [&] {
        run.SetState(state());
        Animation->SetPlaying(run.Running() && state() == TRunState::Running);
    };
    // These connections capture locals by reference, so they are disconnected before Run returns;
    // otherwise a later toggle would reach a run that is gone.
    const QMetaObject::Connection offChanged = connect(OffBtn, &QPushButton::toggled, this, follow);
    const QMetaObject::Connection pauseChanged =
        connect(PauseBtn, &QPushButton::toggled, this, follow);
    const QMetaObject::Connection speedChanged =
        connect(MaxSpeedNumberEdit, &QDoubleSpinBox::valueChanged, this,
                [&run](double megahertz) { run.SetSpeedLimit(megahertz); });
    // The run starts once the window is up: a run that ends at once must find the window there
    // to close, not close it before it opens.
    QTimer starter;
    starter.setSingleShot(true);
    connect(&starter, &QTimer::timeout, this, [&] {
        run.Start(stopAddress, MaxSpeedNumberEdit->value());
        follow();
    });
    // The finished signal, emitted by accept, reject and done, ends this loop.
    QEventLoop shown;
    connect(this, &QDialog::finished, &shown, &QEventLoop::quit);
    const THeldOwner held(*this);
    // Clears the result left by an earlier call, for example ResetResult, so it cannot leak into
    // this one.
    setResult(0);
    HaltButton->setFocus();
    show();
    raise();
    activateWindow();
    // With a zero interval the timer fires from inside shown.exec, once the events already queued
    // have been handled.
    starter.start(0);
    shown.exec();
    if (isVisible()) // the program is quitting
        done(QDialog::Rejected);
    disconnect(offChanged);
    disconnect(pauseChanged);
    disconnect(speedChanged);
    // The run is stopped only after the controls are detached from it.
    run.Stop();
    Animation->SetPlaying(false);
    return result() == ResetResult;
}

// Esc is the key of the cancel button, and that is "&Reset".
void TRunWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Esc resets; with modifiers the key goes to QDialog's own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ResetButton->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace corvid
