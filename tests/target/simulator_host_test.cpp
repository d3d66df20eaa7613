/*
 * Tests TSimulatorHost: finding shared libraries in given directories, loading plug-ins into lists
 * of simulators and devices with a reason for each file skipped, switching the target between the
 * board and a simulator, storing that choice in settings and reading it back, and following a
 * device that detaches itself. Each test copies built plug-ins into its own temporary directory,
 * because LoadPlugins takes absolute paths. The host runs on TMemorySettings, so a test can write
 * stored keys before LoadHardwareSettings and read them after SaveHardwareSettings. TearDown
 * destroys the host before it deletes the directory that holds the libraries it loaded.
 */
#include "target/simulator_host.h"

#include "memory_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace corvid {
namespace {

namespace fs = std::filesystem;

// The stored choice: "0" stands for the board and "1" for the first simulator, as the last checks
// of the storing test show.
constexpr const char* SimulatorKey = "Hardware\\Manager\\Active Simulator\\Index";

class SimulatorHostTest : public ::testing::Test {
protected:
    fs::path Dir;
    testing::TMemorySettings Settings;
    std::unique_ptr<TSimulatorHost> Host;

    void SetUp() override {
        // mkdtemp overwrites the XXXXXX in place, so the name has to be a writable array; on
        // failure it returns null and SetUp stops there.
        char name[] = "/tmp/corvid-plugins-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        Dir = name;
        Host = std::make_unique<TSimulatorHost>(Settings);
    }
    void TearDown() override {
        Host.reset();
        fs::remove_all(Dir);
    }

    // Copies a built plug-in into the test directory under a new file name and returns its
    // absolute path, the only kind of path LoadPlugins accepts.
    std::string Place(const char* source, const char* name) {
        const fs::path target = Dir / name;
        fs::copy_file(source, target);
        return target.string();
    }
    // copy_file fails if the target already exists, so a test may call this only once for each
    // fresh directory.
    void LoadSimulator() {
        Host->LoadPlugins({Place(CORVID_HC11SIM_PLUGIN, "hc11sim.so")});
        ASSERT_EQ(Host->Simulators().size(), 1u);
    }
};

TEST_F(SimulatorHostTest, LibrariesAreFoundByNameInEachDirectoryAndNeverRelative) {
    // A directory named folder.so, a .txt file and a missing directory must all be left out. The
    // expected list is sorted within each directory (a before b), and the directories keep the
    // order they were given in.
    fs::create_directories(Dir / "first" / "folder.so");
    fs::create_directories(Dir / "second");
    for (const char* name : {"first/b.so", "first/a.so", "first/notes.txt", "second/0.so"})
        std::ofstream(Dir / name) << "x";
    const std::vector<std::string> found = SharedLibrariesIn(
        {(Dir / "first").string(), (Dir / "missing").string(), (Dir / "second").string()});
    EXPECT_EQ(found, (std::vector<std::string>{(Dir / "first/a.so").string(),
                                               (Dir / "first/b.so").string(),
                                               (Dir / "second/0.so").string()}));
}

TEST_F(SimulatorHostTest, ThePluginsRegisterAndTheRestIsSkippedWithItsReason) {
    const std::string broken = Dir / "broken.so";
    std::ofstream(broken) << "not a library";
    // Four inputs: a loadable plug-in, a file that is not a library, a library without an entry
    // point, and a relative path. Only the first registers, and the other three are skipped in
    // input order.
    Host->LoadPlugins({Place(CORVID_HC11SIM_PLUGIN, "hc11sim.so"), broken,
                       Place(CORVID_NO_ENTRY_PLUGIN, "plain.so"), "relative.so"});
    ASSERT_EQ(Host->Simulators().size(), 1u);
    const TSimulatorItem& item = Host->Simulators()[0];
    EXPECT_EQ(item.Caption, item.Simulator->Methods->GetName(item.Simulator));
    EXPECT_FALSE(item.Caption.empty());
    EXPECT_EQ(item.Hint, item.Simulator->Methods->GetDescription(item.Simulator));
    // The simulator plug-in offers only a simulator, so no device comes from this load.
    EXPECT_TRUE(Host->Devices().empty());
    ASSERT_EQ(Host->Skipped.size(), 3u);
    // Only the path is required in this reason; the rest of the message is not fixed by the test.
    EXPECT_NE(Host->Skipped[0].find("broken.so"), std::string::npos) << Host->Skipped[0];
    EXPECT_EQ(Host->Skipped[1], (Dir / "plain.so").string() + ": no plug-in entry point");
    EXPECT_EQ(Host->Skipped[2], "not an absolute path: relative.so");
}

TEST_F(SimulatorHostTest, AnEntryPointExportedWithALeadingUnderscoreIsFound) {
    Host->LoadPlugins({Place(CORVID_UNDERSCORE_PLUGIN, "decorated.so")});
    EXPECT_TRUE(Host->Skipped.empty()) << Host->Skipped.front();
    ASSERT_EQ(Host->Devices().size(), 1u);
    EXPECT_EQ(Host->Devices()[0].Caption, "Underscore Device");
}

// The board is the target until a simulator is chosen; going back to the board keeps the
// simulator chosen and asks for a load into the board; choosing the simulator again changes
// nothing more.
TEST_F(SimulatorHostTest, ChoosingTheTarget) {
    LoadSimulator();
    int changes = 0;
    // Expected three changes: the first ChooseSimulator, ChooseBoard, and the second
    // ChooseSimulator; ChooseSimulator(5) adds none.
    TSubscription changed = Host->Changed.Subscribe([&] { ++changes; });
    EXPECT_TRUE(Host->BoardIsTarget());
    EXPECT_EQ(Host->ActiveSimulator(), nullptr);

    Host->ChooseSimulator(0);
    EXPECT_FALSE(Host->BoardIsTarget());
    EXPECT_EQ(Host->ActiveSimulator(), Host->Simulators()[0].Simulator);
    EXPECT_EQ(Host->CheckedSimulator(), 0);
    EXPECT_TRUE(Host->ReloadNeeded);

    // Cleared by the test itself, so the next step shows whether that step sets it again.
    Host->ReloadNeeded = false;
    Host->ChooseBoard();
    EXPECT_TRUE(Host->BoardIsTarget());
    EXPECT_TRUE(Host->ReloadNeeded) << "the board holds another program";
    EXPECT_EQ(Host->ActiveSimulator(), Host->Simulators()[0].Simulator);
    Host->ReloadNeeded = false;
    Host->ChooseSimulator(0);
    EXPECT_FALSE(Host->BoardIsTarget());
    EXPECT_FALSE(Host->ReloadNeeded) << "the simulator was the chosen one already";
    Host->ChooseSimulator(5);
    EXPECT_EQ(Host->CheckedSimulator(), 0) << "an item that does not exist changes nothing";
    EXPECT_EQ(changes, 3);
}

TEST_F(SimulatorHostTest, TheChosenSimulatorIsStoredAndComesBack) {
    const struct {
        const char* Stored;
        bool BoardIsTarget;
    } cases[] = {{"1", false}, {"0", true}, {"2", true}, {"-1", true}, {"junk", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        // A new host for each case, so the previous case's choice cannot carry over.
        Host = std::make_unique<TSimulatorHost>(Settings);
        // Emptied so that LoadSimulator's copy_file does not fail on the hc11sim.so left by the
        // previous case.
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        LoadSimulator();
        Settings.Keys[SimulatorKey] = c.Stored;
        Host->LoadHardwareSettings();
        EXPECT_EQ(Host->BoardIsTarget(), c.BoardIsTarget);
    }
    Host->ChooseSimulator(0);
    Host->SaveHardwareSettings();
    // Simulator 0 is stored as "1": the stored index is one above the list index, which leaves "0"
    // for the board.
    EXPECT_EQ(Settings.Keys[SimulatorKey], "1");
    Host->ChooseBoard();
    Host->SaveHardwareSettings();
    EXPECT_EQ(Settings.Keys[SimulatorKey], "0");
}

// A device that asks to go is no longer shown attached: the next click attaches it again
// rather than detaching a device that is not there.
TEST_F(SimulatorHostTest, ADeviceThatDetachesItselfLosesItsCheckMark) {
    Host->LoadPlugins({Place(CORVID_HC11SIM_PLUGIN, "hc11sim.so"),
                       Place(CORVID_SELF_DETACHING_PLUGIN, "leaving.so")});
    ASSERT_EQ(Host->Devices().size(), 1u);
    // The simulator is chosen before the device is toggled on, so the device has something to
    // attach to.
    Host->ChooseSimulator(0);
    Host->ToggleDevice(0);
    ASSERT_TRUE(Host->Devices()[0].Checked);
    int changes = 0;
    TSubscription changed = Host->Changed.Subscribe([&] { ++changes; });

    // Reset reaches the device's LeaveOnReset, which calls DetachDevice on the host while this
    // call is still running.
    Host->ResetDevices(); // the device asks to be detached
    EXPECT_FALSE(Host->Devices()[0].Checked);
    EXPECT_EQ(changes, 1) << "the menus follow";
    Host->SaveHardwareSettings();
    // The key ends with the device's own name, and "0" records it as no longer attached.
    EXPECT_EQ(Settings.Keys["Hardware\\Manager\\Active Hardware\\Self-Detaching Device"], "0");

    Host->ToggleDevice(0);
    EXPECT_TRUE(Host->Devices()[0].Checked) << "the click attaches it again";
}

} // namespace
} // namespace corvid
