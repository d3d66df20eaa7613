// Where the devices' windows go: tool windows of the host's main window, beside it on their
// first showing (or where the settings say, when a screen shows that place), and where the
// user leaves them afterwards.

#include "device_plugin_fixture.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace corvid {
namespace {

using testing::DevicePluginTest;
using testing::TestHardwareHost;

const char* const LedKey = "Hardware\\Devices\\Port LEDs\\";

class DeviceWindowPlaceTest : public DevicePluginTest {
protected:
    QMainWindow MainWindow;

    void SetUp() override {
        DevicePluginTest::SetUp();
        MainWindow.setWindowTitle("Corvid");
        MainWindow.menuBar()->addMenu("&File");
        MainWindow.setCentralWidget(new QWidget);
        NewHost({});
    }

    // A host that names the main window, with the settings it read.
    void NewHost(TestHardwareHost::Store settings) {
        Host = std::make_unique<TestHardwareHost>(Sim, std::move(settings));
        Host->HostWindow = MainWindow.winId();
    }

    void ShowMainWindow(const QRect& area) {
        MainWindow.setGeometry(area);
        MainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&MainWindow));
    }

    QRect Screen() const { return MainWindow.screen()->availableGeometry(); }
    // Where the main window's content starts, below its menu bar.
    int ContentTop() const {
        const QMenuBar* menu = MainWindow.menuBar();
        return menu->mapToGlobal(QPoint(0, menu->height())).y();
    }
};

TEST_F(DeviceWindowPlaceTest, TheWindowsAreToolWindowsOfTheMainWindowAndNeverCoverEachOther) {
    ShowMainWindow(QRect(20, 40, 300, 200));
    QWidget* windows[] = {Host->WindowOf(Attach(Leds)), Host->WindowOf(Attach(Switches)),
                          Host->WindowOf(Attach(Terminals))};
    for (QWidget* window : windows) {
        ASSERT_NE(window, nullptr);
        SCOPED_TRACE(window->windowTitle().toStdString());
        EXPECT_EQ(window->windowType(), Qt::Tool);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint) << "not above others";
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), MainWindow.windowHandle());
        EXPECT_EQ(window->parentWidget(), nullptr)
            << "a child widget would be disabled with the main window during a run";
        for (QWidget* other : windows) {
            if (other != window) {
                EXPECT_FALSE(window->frameGeometry().intersects(other->frameGeometry()))
                    << other->windowTitle().toStdString();
            }
        }
    }
}

// The first showing: beside the main window when the screen has room there, else just inside
// its right edge; level with the top of its content. A stored place counts when a screen
// shows it; otherwise only its size does.
TEST_F(DeviceWindowPlaceTest, TheFirstShowingGoesBesideTheMainWindowUnlessStoredOnAScreen) {
    enum class Expected { Beside, InsideRightEdge, Stored };
    const struct {
        const char* Name;
        QRect MainWindowArea; // empty: the whole screen
        const char* Left;
        const char* Top;
        Expected Place;
    } cases[] = {
        {"room on the right", QRect(20, 40, 300, 200), nullptr, nullptr, Expected::Beside},
        {"main window filling the screen", QRect(), nullptr, nullptr, Expected::InsideRightEdge},
        {"stored place on the screen", QRect(20, 40, 300, 200), "400", "300", Expected::Stored},
        {"stored place on no screen", QRect(20, 40, 300, 200), "-100000", "-100000",
         Expected::Beside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TestHardwareHost::Store stored;
        if (c.Left) {
            stored = {{std::string(LedKey) + "Left", c.Left},
                      {std::string(LedKey) + "Top", c.Top},
                      {std::string(LedKey) + "Width", "300"},
                      {std::string(LedKey) + "Height", "160"}};
        }
        NewHost(stored);
        ShowMainWindow(c.MainWindowArea.isEmpty() ? Screen() : c.MainWindowArea);
        HardwareDevice* leds = Attach(Leds);
        QWidget* window = Host->WindowOf(leds);
        ASSERT_NE(window, nullptr);
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(Screen().contains(frame)) << "on the screen";
        switch (c.Place) {
        case Expected::Beside:
            EXPECT_EQ(frame.left(), MainWindow.frameGeometry().right() + 1);
            EXPECT_EQ(frame.top(), ContentTop());
            break;
        case Expected::InsideRightEdge:
            EXPECT_EQ(frame.right(), Screen().right());
            EXPECT_EQ(frame.top(), ContentTop()) << "not over the menu bar";
            break;
        case Expected::Stored:
            EXPECT_EQ(window->pos(), QPoint(400, 300));
            break;
        }
        if (c.Left) {
            EXPECT_EQ(window->size(), QSize(300, 160)) << "the stored size";
        }
        Host->Detach(leds);
    }
}

// Hidden and shown again (Hide All, Show All, every run), a window stays where the user put it.
TEST_F(DeviceWindowPlaceTest, AWindowStaysWhereTheUserLeftIt) {
    ShowMainWindow(QRect(20, 40, 300, 200));
    HardwareDevice* leds = Attach(Leds);
    QWidget* window = Host->WindowOf(leds);
    ASSERT_NE(window, nullptr);
    window->move(500, 350);
    leds->Methods->Hide(leds);
    EXPECT_FALSE(window->isVisible());
    leds->Methods->Show(leds);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(500, 350));
    Host->SaveSettings();
    EXPECT_EQ(Host->Settings[std::string(LedKey) + "Left"], "500");
    EXPECT_EQ(Host->Settings[std::string(LedKey) + "Top"], "350");
}

} // namespace
} // namespace corvid
