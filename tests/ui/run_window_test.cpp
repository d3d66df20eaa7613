// The "Running..." window over the real simulator plug-in, on the offscreen platform: a run
// that ends at a breakpoint closes the window; Halt and Reset end a run that would go on.

#include "ui/run_window.h"

#include "target/simulator_host.h"
#include "ui/qt_dispatcher.h"
#include "workspace/configuration_store.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace corvid {
namespace {

constexpr uint32_t Start = 0xE000, Done = 0xE009;
// LDX #0 ; loop: INX ; CPX #$2000 ; BNE loop ; done: BRA done
const std::vector<uint8_t> CountToDone = {0xCE, 0x00, 0x00, 0x08, 0x8C, 0x20,
                                          0x00, 0x26, 0xFA, 0x20, 0xFE};

class RunWindowTest : public ::testing::Test {
protected:
    TQtDispatcher WindowThread;
    TConfigurationStore Store{WindowThread};
    TSimulatorHost Host{Store};
    IHC11Simulator* Sim = nullptr;
    TRunWindow Window{WindowThread, nullptr};

    void SetUp() override {
        Host.LoadPlugins({CORVID_HC11SIM_PLUGIN});
        ASSERT_EQ(Host.Simulators().size(), 1u);
        Host.ChooseSimulator(0);
        Sim = Host.ActiveSimulator();
        Sim->Methods->Reset(Sim);
        for (size_t offset = 0; offset < CountToDone.size(); ++offset)
            Sim->Methods->WriteByte(Sim, Start + static_cast<uint32_t>(offset), CountToDone[offset],
                                    CORVID_WRITE_SOURCE_HOST);
        Sim->Methods->SetPC(Sim, Start);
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
