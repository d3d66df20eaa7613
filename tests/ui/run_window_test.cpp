// The "Running..." window over the real simulator plug-in, on the offscreen platform: a run
// that ends at a breakpoint closes the window; Halt and Reset (and their keys) end a run that
// would go on; the animation shows when the processor runs.

#include "support/simulator_program.h"
#include "ui/run_window.h"

#include "target/simulator_host.h"
#include "target/simulator_target.h"
#include "ui/activity_indicator.h"
#include "ui/qt_dispatcher.h"
#include "workspace/configuration_store.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace corvid {
namespace {

constexpr uint32_t Start = testing::CountStart, Done = testing::CountDone;

class RunWindowTest : public ::testing::Test {
protected:
    TQtDispatcher WindowThread;
    TConfigurationStore Store{WindowThread};
    TSimulatorHost Host{Store};
    TSimulatorTarget Simulation{Host};
    IHC11Simulator* Sim = nullptr;
    TRunWindow Window{WindowThread, nullptr};

    void SetUp() override {
        Sim = testing::ChooseSimulatorPlugin(Host);
        ASSERT_NE(Sim, nullptr);
        testing::PutProgram(*Sim, Start, testing::CountToDone);
    }

    // Plays act once the window has shown the figures of a slice of this run.
    void WhenRunning(std::function<void()> act) {
        auto* check = new QTimer(&Window);
        check->setInterval(20);
        auto* clockTick = Window.findChild<QLabel*>("ClockTickLabel");
        clockTick->setText("0");
        QObject::connect(check, &QTimer::timeout, &Window,
                         [clockTick, check, act = std::move(act)] {
                             if (clockTick->text() == "0")
                                 return;
                             check->stop();
                             check->deleteLater();
                             act();
                         });
        check->start();
    }
    // Clicks the button once the window has shown the figures of a slice.
    void ClickWhenRunning(const char* button) {
        WhenRunning([this, button] { Window.findChild<QPushButton*>(button)->click(); });
    }
};

TEST_F(RunWindowTest, TheWindowShowsItsCaptionAndStartsAtTheSpecifiedValues) {
    EXPECT_EQ(Window.windowTitle(), "Running...");
    EXPECT_EQ(Window.findChild<QLabel*>("ActualSpeedLabel")->text(), "0 Mhz");
    EXPECT_EQ(Window.findChild<QPushButton*>("HaltButton")->text(), "&Halt");
}

TEST_F(RunWindowTest, ABreakpointEndsTheRunAndClosesTheWindow) {
    Sim->Methods->SetBreakpoint(Sim, Done);
    EXPECT_FALSE(Window.Run(Simulation, -1));
    EXPECT_FALSE(Window.isVisible());
    EXPECT_EQ(Sim->Methods->GetPC(Sim), Done);
}

TEST_F(RunWindowTest, HaltEndsARunThatWouldGoOnAndTheFiguresShowWhereItWas) {
    Sim->Methods->SetPC(Sim, Done); // BRA to itself
    ClickWhenRunning("HaltButton");
    EXPECT_FALSE(Window.Run(Simulation, -1));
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
    EXPECT_TRUE(Window.Run(Simulation, -1));
}

// Esc is the cancel button's key, and the cancel button is "&Reset"; Return presses "&Halt",
// and so does closing the window.
TEST_F(RunWindowTest, EscResetsWhileReturnAndClosingTheWindowHalt) {
    const struct {
        const char* Name;
        std::function<void(QDialog&)> End;
        bool ResetAsked;
    } cases[] = {
        {"Esc", [](QDialog& window) { QTest::keyClick(window.windowHandle(), Qt::Key_Escape); },
         true},
        {"Return", [](QDialog& window) { QTest::keyClick(window.windowHandle(), Qt::Key_Return); },
         false},
        {"the window closed", [](QDialog& window) { window.close(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Sim->Methods->SetPC(Sim, Done);
        WhenRunning([&] { c.End(Window); });
        EXPECT_EQ(Window.Run(Simulation, -1), c.ResetAsked);
        EXPECT_FALSE(Window.isVisible());
    }
}

// The animation plays while the processor runs: not while "Pause" or "Off" is down, and not
// once the run has ended. Playing, its picture changes; held, it stays.
TEST_F(RunWindowTest, TheAnimationPlaysOnlyWhileTheProcessorRuns) {
    auto* animation = Window.findChild<TActivityIndicator*>("Animation");
    ASSERT_NE(animation, nullptr);
    auto* off = Window.findChild<QPushButton*>("OffBtn");
    auto* pause = Window.findChild<QPushButton*>("PauseBtn");
    EXPECT_FALSE(animation->IsPlaying()) << "before the run";
    Sim->Methods->SetPC(Sim, Done);
    WhenRunning([&] {
        EXPECT_TRUE(animation->IsPlaying());
        const QImage first = animation->grab().toImage();
        EXPECT_TRUE(QTest::qWaitFor([&] { return animation->grab().toImage() != first; }))
            << "the picture moves";
        for (QPushButton* button : {pause, off}) {
            SCOPED_TRACE(button->text().toStdString());
            button->click();
            EXPECT_FALSE(animation->IsPlaying());
            const QImage held = animation->grab().toImage();
            QTest::qWait(200);
            EXPECT_EQ(animation->grab().toImage(), held) << "the picture stands still";
            button->click();
            EXPECT_TRUE(animation->IsPlaying()) << "running again";
        }
        Window.findChild<QPushButton*>("HaltButton")->click();
    });
    Window.Run(Simulation, -1);
    EXPECT_FALSE(animation->IsPlaying()) << "after the run";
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
