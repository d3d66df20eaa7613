// The devices' windows beside the real main window while a program runs in the simulator: the
// run window stays on top and the main window starts nothing, but the switches are clicked and
// the terminal is typed into as on a real board, and what is typed there reaches the program
// only. Clicks and keys go through the window system, which holds back what a modal window
// blocks.

#include "main_window_fixture.h"

#include "target/simulator_host.h"

#include <QAbstractButton>
#include <QMenuBar>
#include <QWindow>

namespace corvid::testing {
namespace {

constexpr uint16_t PORTE = 0x100A;
constexpr int RunTimeoutMs = 30000; // far more than the greeting takes on a slow machine

class DevicesDuringRunTest : public MainWindowTest {
protected:
    QWidget* Terminal = nullptr;
    QWidget* Switches = nullptr;

    void SetUp() override {
        MainWindowTest::SetUp();
        Window->Workspace().LoadPlugins(
            {CORVID_HC11SIM_PLUGIN, CORVID_SCI_TERMINAL_PLUGIN, CORVID_PORT_SWITCHES_PLUGIN});
        ASSERT_EQ(Window->Workspace().Target().Simulators().size(), 1u);
        Action(QString::fromStdString(Window->Workspace().Target().Simulators()[0].Caption))
            ->trigger();
        Action("SCI Terminal")->trigger();
        Action("Port Switches")->trigger();
        Terminal = DeviceWindow("SCI Terminal");
        Switches = DeviceWindow("Port Switches");
        ASSERT_TRUE(Terminal && Switches);
    }

    // The shown window of this main window's device.
    QWidget* DeviceWindow(const QString& title) const {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowTitle() == title && window->windowHandle() &&
                window->windowHandle()->transientParent() == Window->windowHandle())
                return window;
        ADD_FAILURE() << "no window " << title.toStdString();
        return nullptr;
    }

    QString ScreenText() const {
        return Terminal->findChild<QPlainTextEdit*>("output")->toPlainText();
    }

    static void Activate(QWidget* window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A click as the window system delivers it: not at all to a window that a modal one holds.
    static void Click(QWidget* widget) {
        QWidget* window = widget->window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          widget->mapTo(window, widget->rect().center()));
    }

    static void TypeInto(QWidget* window, const QString& text) {
        for (const QChar character : text)
            QTest::keyClick(window->windowHandle(), character.toLatin1());
    }

    IHC11Simulator& Simulator() const { return *Window->Workspace().Target().ActiveSimulator(); }

    // F5 in the main window, with "Yes" to assembling the program; during is played once the
    // program runs (the terminal shows its greeting), inside the run.
    void RunWith(const std::function<void()>& during) {
        bool played = false;
        QTimer running;
        running.setInterval(20);
        QObject::connect(&running, &QTimer::timeout, [&] {
            if (!ScreenText().contains("Hello from the 68HC11"))
                return;
            running.stop();
            played = true;
            during();
        });
        running.start();
        AnswerNextQuestion(QMessageBox::Yes);
        Activate(Window.get());
        QTest::keyClick(Window->windowHandle(), Qt::Key_F5);
        EXPECT_TRUE(played) << "the program never greeted";
    }
};

TEST_F(DevicesDuringRunTest, TheSwitchesAndTheTerminalWorkWhileTheProgramRuns) {
    const fs::path source = Dir / "sim-hello.asm";
    fs::copy_file(CORVID_SOURCE_DIR "/examples/sim-hello/sim-hello.asm", source);
    Open(source);
    const std::string text = Window->Workspace().Buffers().CurrentBuffer().Text();
    const bool bottomPanel = Window->Panes().HostCollapsed("PageControlL");

    RunWith([&] {
        auto* runWindow = QApplication::activeWindow();
        ASSERT_NE(runWindow, nullptr);
        EXPECT_EQ(runWindow->windowTitle(), "Running...");
        EXPECT_FALSE(Window->menuBar()->isEnabled()) << "the menus are greyed";
        QTest::keyClick(Window->windowHandle(), Qt::Key_H, Qt::ControlModifier);
        EXPECT_TRUE(Terminal->isVisible()) << "Hide All Hardware did not run";

        Click(Switches->findChild<QAbstractButton*>("bit0"));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return Simulator().Methods->ReadByte(&Simulator(), PORTE) & 1;
        })) << "the switch drives PE0 while the program runs";

        Activate(Terminal);
        TypeInto(Terminal, "corvid");
        EXPECT_TRUE(QTest::qWaitFor([&] { return ScreenText().contains("corvid"); }, RunTimeoutMs))
            << "the program echoes what is typed: " << ScreenText().toStdString();
        // The main window's keys (Hide All Hardware, Bottom Panel) are the terminal's here.
        QTest::keyClick(Terminal->windowHandle(), Qt::Key_H, Qt::ControlModifier);
        QTest::keyClick(Terminal->windowHandle(), Qt::Key_Escape);
        EXPECT_TRUE(Terminal->isVisible() && Switches->isVisible());

        Click(runWindow->findChild<QPushButton*>("HaltButton"));
    });

    EXPECT_TRUE(Window->isEnabled());
    EXPECT_FALSE(Window->findChild<QDialog*>("RunForm")->isVisible());
    EXPECT_EQ(Window->Panes().HostCollapsed("PageControlL"), bottomPanel);
    EXPECT_EQ(Window->Workspace().Buffers().CurrentBuffer().Text(), text)
        << "nothing typed reached the source";
}

// The devices' windows belong to the main window: the window manager keeps them above it, and
// they open beside it rather than over its menu bar.
TEST_F(DevicesDuringRunTest, TheDeviceWindowsAreToolWindowsOfTheMainWindowBelowItsMenuBar) {
    const QMenuBar* menu = Window->menuBar();
    const int contentTop = menu->mapToGlobal(QPoint(0, menu->height())).y();
    for (QWidget* window : {Terminal, Switches}) {
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_EQ(window->windowType(), Qt::Tool);
        EXPECT_GE(window->frameGeometry().top(), contentTop);
    }
    EXPECT_FALSE(Terminal->frameGeometry().intersects(Switches->frameGeometry()));
}

} // namespace
} // namespace corvid::testing
