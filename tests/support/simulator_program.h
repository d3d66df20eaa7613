#pragma once

// For tests that run the real simulator plug-in through the IDE's plug-in host: the plug-in
// chosen as the target, and a small program put into its memory.

#include "target/simulator_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace corvid::testing {

// LDX #0 ; loop: INX ; CPX #$2000 ; BNE loop ; done: BRA done, at $E000.
inline constexpr uint32_t CountStart = 0xE000, CountDone = 0xE009;
inline const std::vector<uint8_t> CountToDone = {0xCE, 0x00, 0x00, 0x08, 0x8C, 0x20,
                                                 0x00, 0x26, 0xFA, 0x20, 0xFE};

// Loads the plug-in into the host and makes it the target, freshly reset; none on failure.
inline IHC11Simulator* ChooseSimulatorPlugin(TSimulatorHost& host) {
    host.LoadPlugins({CORVID_HC11SIM_PLUGIN});
    EXPECT_EQ(host.Simulators().size(), 1u);
    if (host.Simulators().empty())
        return nullptr;
    host.ChooseSimulator(0);
    IHC11Simulator* simulator = host.ActiveSimulator();
    simulator->Methods->Reset(simulator);
    return simulator;
}

// The bytes at the address, and the program counter there.
inline void PutProgram(IHC11Simulator& simulator, uint32_t address,
                       const std::vector<uint8_t>& bytes) {
    for (size_t offset = 0; offset < bytes.size(); ++offset)
        simulator.Methods->WriteByte(&simulator, address + static_cast<uint32_t>(offset),
                                     bytes[offset], CORVID_WRITE_SOURCE_HOST);
    simulator.Methods->SetPC(&simulator, address);
}

} // namespace corvid::testing
