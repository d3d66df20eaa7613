// The IDE's plug-in host with the real simulator and device plug-ins: the "Target" and
// "Hardware" choices, devices attached with their windows, and the choice kept in the
// configuration store for the next start.

#include "target/simulator_host.h"

#include "device_test_host.h"
#include "foundation/dispatcher.h"
#include "workspace/configuration_store.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace corvid {
namespace {

// The shown window with that title (the windows of devices from other tests are hidden).
QWidget* WindowTitled(const std::string& title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle().toStdString() == title)
            return widget;
    return nullptr;
}

class SimulatorHostDevicesTest : public ::testing::Test {
protected:
    TQueuedDispatcher WindowThread;
    TConfigurationStore Store{WindowThread};

    std::unique_ptr<TSimulatorHost> NewHost() {
        auto host = std::make_unique<TSimulatorHost>(Store);
        host->LoadPlugins({CORVID_PORT_LEDS_PLUGIN, CORVID_HC11SIM_PLUGIN});
        EXPECT_TRUE(host->Skipped.empty());
        EXPECT_EQ(host->Simulators().size(), 1u);
        EXPECT_EQ(host->Devices().size(), 1u);
        return host;
    }
};

TEST_F(SimulatorHostDevicesTest, ADeviceAttachesOnlyToAChosenSimulatorAndShowsItsWindow) {
    std::unique_ptr<TSimulatorHost> host = NewHost();
    const std::string caption = host->Devices()[0].Caption;
    host->ToggleDevice(0);
    EXPECT_FALSE(host->Devices()[0].Checked) << "no simulator: nothing, not even the mark";

    host->ChooseSimulator(0);
    host->ToggleDevice(0);
    EXPECT_TRUE(host->Devices()[0].Checked);
    QWidget* window = WindowTitled(caption);
    ASSERT_NE(window, nullptr) << caption;
    EXPECT_TRUE(window->isVisible());

    host->HideAllHardware();
    EXPECT_FALSE(window->isVisible());
    host->ShowAllHardware();
    EXPECT_TRUE(window->isVisible());

    host->ToggleDevice(0);
    EXPECT_FALSE(host->Devices()[0].Checked);
    EXPECT_FALSE(window->isVisible()) << "a detached device hides";
    host->ShowAllHardware();
    EXPECT_FALSE(window->isVisible()) << "only attached devices show";
}

// What the user chose comes back at the next start, and a device detached before the save
// stays detached.
TEST_F(SimulatorHostDevicesTest, TheChoiceOfSimulatorAndDevicesComesBackFromTheStore) {
    std::string caption;
    {
        std::unique_ptr<TSimulatorHost> host = NewHost();
        caption = host->Devices()[0].Caption;
        host->ChooseSimulator(0);
        host->ToggleDevice(0);
        host->SaveHardwareSettings();
    }
    EXPECT_EQ(Store.GetString("Hardware\\Manager\\Active Simulator\\Index", ""), "1");
    EXPECT_EQ(Store.GetString("Hardware\\Manager\\Active Hardware\\" + caption, ""), "1");
    {
        std::unique_ptr<TSimulatorHost> host = NewHost();
        host->LoadHardwareSettings();
        EXPECT_FALSE(host->BoardIsTarget());
        ASSERT_TRUE(host->Devices()[0].Checked);
        host->ToggleDevice(0);
        host->SaveHardwareSettings();
    }
    std::unique_ptr<TSimulatorHost> host = NewHost();
    host->LoadHardwareSettings();
    EXPECT_FALSE(host->Devices()[0].Checked);
}

// A device's own settings go through the host into the IDE's store.
TEST_F(SimulatorHostDevicesTest, DevicesKeepTheirSettingsInTheIdesStore) {
    std::unique_ptr<TSimulatorHost> host = NewHost();
    host->ChooseSimulator(0);
    host->ToggleDevice(0);
    const size_t before = Store.Keys().size();
    host->SaveHardwareSettings();
    bool deviceKey = false;
    for (const TKey& key : Store.Keys())
        deviceKey = deviceKey || key.Name.rfind("Hardware\\Manager\\", 0) != 0;
    EXPECT_TRUE(deviceKey) << "the device wrote settings of its own";
    EXPECT_GT(Store.Keys().size(), before);
}

} // namespace
} // namespace corvid
