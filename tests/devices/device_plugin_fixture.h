/*
 * Loads the simulator library and the three device libraries once per suite with dlopen, keeping
 * the handles in static members. Each test's SetUp calls the simulator library's registration
 * export to get one fresh IHC11Simulator, then wraps it in a new TestHardwareHost. Tests attach
 * devices through Attach and reach widgets by object name through Find and the helpers built on
 * it. TearDown destroys the host before it releases the simulator.
 */
#pragma once

// The fixture of the device plug-in tests: the real simulator and device libraries loaded
// with dlopen, a fresh simulator for each test with the test's hardware host, and the ways a
// test looks at and works the devices' windows.

#include "device_test_host.h"

#include "../support/plugin_test_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <string>

namespace corvid::testing {

inline void* Load(const char* path) {
    // RTLD_NOW resolves every symbol at load, so an unresolved symbol fails here and not later.
    // RTLD_LOCAL keeps each library's symbols out of the global namespace. A failure is reported
    // with dlerror's text, and null is still returned for SetUp to check.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(nullptr, library) << dlerror();
    return library;
}

template <class Child>
Child* Find(QWidget* window, const char* name) {
    // A null window gives null and a failed expectation instead of a call on null. Callers that
    // use the result at once, such as ScreenText or ClickSwitch, still need it to be found.
    Child* child = window ? window->findChild<Child*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(nullptr, child) << name;
    return child;
}

inline uint8_t LitLamps(QWidget* window) {
    uint8_t lit = 0;
    // Bit n of the result is the widget named "bit<n>" whose "lit" property is true. For example,
    // lamps 0 and 7 lit give 0x81. A missing lamp counts as dark.
    for (int bit = 0; bit < 8; ++bit) {
        QWidget* lamp = Find<QWidget>(window, ("bit" + std::to_string(bit)).c_str());
        if (lamp && lamp->property("lit").toBool())
            lit |= static_cast<uint8_t>(1 << bit);
    }
    return lit;
}

inline void PressKey(QWidget* window, int key, const QString& text,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent delivers the key synchronously to the "output" widget, so the device has handled
    // the key when PressKey returns.
    QApplication::sendEvent(Find<QWidget>(window, "output"), &press);
}

inline void Type(QWidget* window, const std::string& text) {
    // Each character goes as key code 0 with the character as Latin-1 text, so only the event's
    // text carries it.
    for (char character : text)
        PressKey(window, 0, QString(QChar::fromLatin1(character)));
}

inline std::string ScreenText(QWidget* window) {
    return Find<QPlainTextEdit>(window, "output")->toPlainText().toStdString();
}

inline std::string StatusText(QWidget* window) {
    return Find<QLabel>(window, "status")->text().toStdString();
}

class DevicePluginTest : public ::testing::Test {
protected:
    // The libraries are loaded once for the whole suite. Every test shares these handles, but each
    // test gets its own simulator and host.
    static void SetUpTestSuite() {
        Simulators = Load(CORVID_HC11SIM_PLUGIN);
        Leds = Load(CORVID_PORT_LEDS_PLUGIN);
        Switches = Load(CORVID_PORT_SWITCHES_PLUGIN);
        Terminals = Load(CORVID_SCI_TERMINAL_PLUGIN);
    }

    void SetUp() override {
        // If any library failed to load, every test stops here.
        ASSERT_TRUE(Simulators && Leds && Switches && Terminals);
        const auto entry = reinterpret_cast<RegisterHC11SimulatorFunction>(
            dlsym(Simulators, CORVID_REGISTER_SIMULATOR_EXPORT));
        ASSERT_NE(nullptr, entry);
        entry(&SimulatorHost.Interface);
        // The registration entry must register exactly one simulator through the test host's
        // interface.
        ASSERT_EQ(1u, SimulatorHost.Registered.size());
        Sim = SimulatorHost.Registered[0];
        Host = std::make_unique<TestHardwareHost>(Sim);
    }

    void TearDown() override {
        // The host and the devices it holds go first, and the simulator they were built on is
        // released after them.
        Host.reset();
        if (Sim)
            Sim->Methods->Release(Sim);
    }

    // A device from the library, attached, with its window.
    HardwareDevice* Attach(void* library) {
        // Registration comes before attaching. A device that fails to register gives null and a
        // failed expectation instead of an attach on null.
        HardwareDevice* device = Host->Register(library);
        EXPECT_NE(nullptr, device);
        if (!device)
            return nullptr;
        Host->Attach(device);
        EXPECT_NE(nullptr, Host->WindowOf(device));
        return device;
    }

    uint8_t Memory(uint16_t address) const { return Sim->Methods->ReadByte(Sim, address); }

    inline static void* Simulators = nullptr;
    inline static void* Leds = nullptr;
    inline static void* Switches = nullptr;
    inline static void* Terminals = nullptr;
    TestSimulatorHost SimulatorHost;
    IHC11Simulator* Sim = nullptr;
    std::unique_ptr<TestHardwareHost> Host;
};

} // namespace corvid::testing
