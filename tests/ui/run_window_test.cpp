// The "Running..." window over the real simulator plug-in, on the offscreen platform: a run
// that ends at a breakpoint closes the window; Halt and Reset end a run that would go on.

#include "support/simulator_program.h"
#include "ui/run_window.h"

#include "target/simulator_host.h"
#include "ui/qt_dispatcher.h"
#include "workspace/configuration_store.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace corvid {
namespace {

constexpr uint32_t Start = testing::CountStart, Done = testing::CountDone;

class RunWindowTest : public ::testing::Test {
protected:
    TQtDispatcher WindowThread;
    TConfigurationStore Store{WindowThread};
    TSimulatorHost Host{Store};
    IHC11Simulator* Sim = nullptr;
    TRunWindow Window{WindowThread, nullptr};

    void SetUp() override {
        Sim = testing::ChooseSimulatorPlugin(Host);
        ASSERT_NE(Sim, nullptr);
        testing::PutProgram(*Sim, Start, testing::CountToDone);
    }

    // Clicks the button once the window has shown the figures of a few slices.
    void ClickWhenRunning(const char* button) {
        auto* check = new QTimer(&Window);
        check->setInterval(20);
        QObject::connect(check, &QTimer::timeout, &Window, [this, button, check] {
            if (Window.findChild<QLabel*>("ClockTickLabel")->text() == "0")
                return;
            check->stop();
            Window.findChild<QPushButton*>(button)->click();
        });
        check->start();
    }
};

TEST_F(RunWindowTest, TheWindowShowsItsCaptionAndStartsAtTheSpecifiedValues) {
    EXPECT_EQ(Window.windowTitle(), "Running...");
    EXPECT_EQ(Window.findChild<QLabel*>("ActualSpeedLabel")->text(), "0 Mhz");
    EXPECT_EQ(Window.findChild<QPushButton*>("HaltButton")->text(), "&Halt");
}

TEST_F(RunWindowTest, ABreakpointEndsTheRunAndClosesTheWindow) {
    Sim->Methods->SetBreakpoint(Sim, Done);
    EXPECT_FALSE(Window.Run(*Sim, -1));
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(Sim->Methods->GetPC(Sim), Done);
}

TEST_F(RunWindowTest, HaltEndsARunThatWouldGoOnAndTheFiguresShowWhereItWas) {
    Sim->Methods->SetPC(Sim, Done); // BRA to itself
    ClickWhenRunning("HaltButton");
    EXPECT_FALSE(Window.Run(*Sim, -1));
    EXPECT_EQ(Window.findChild<QLabel*>("ProgramAddressLabel")->text(), QString::number(Done));
    EXPECT_NE(Window.findChild<QLabel*>("ClockTickLabel")->text(), "0");
    EXPECT_TRUE(Window.findChild<QLabel*>("ActualSpeedLabel")->text().endsWith(" Mhz"));
    // A screen reader reads the figures as they show.
    for (const char* figure : {"ClockTickLabel", "ProgramAddressLabel", "RunTimeLabel"}) {
        auto* label = Window.findChild<QLabel*>(figure);
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(read, nullptr) << figure;
        EXPECT_EQ(read->text(QAccessible::Name), label->text()) << figure;
    }
}

TEST_F(RunWindowTest, ResetEndsTheRunAndAsksTheCallerToReset) {
    Sim->Methods->SetPC(Sim, Done);
    ClickWhenRunning("ResetButton");
    EXPECT_TRUE(Window.Run(*Sim, -1));
}

TEST_F(RunWindowTest, OffAndPauseAreNeverDownTogether) {
    auto* off = Window.findChild<QPushButton*>("OffBtn");
    auto* pause = Window.findChild<QPushButton*>("PauseBtn");
    off->click();
    pause->click();
    EXPECT_TRUE(pause->isChecked());
    EXPECT_FALSE(off->isChecked());
    pause->click();
    EXPECT_FALSE(pause->isChecked());
    EXPECT_FALSE(off->isChecked()) << "both may be up";
}

} // namespace
} // namespace corvid
