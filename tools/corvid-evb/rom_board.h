#pragma once

#include "virtual_board.h"

#include "simulator/hc11_machine.h"

#include <string>
#include <string_view>

namespace corvid {

// A monitor ROM image run on the simulated 68HC11 of an evaluation board: the terminal is
// wired to the SCI (bytes arrive and leave at the SCI's baud rate) and OC5 to XIRQ, so a
// monitor's trace works as on the board.
//
//   HC11Machine machine(RomBoard::BoardConfig());
//   RomBoard board(machine, image);     // reset, running from the image's reset vector
class RomBoard : public VirtualBoard, private MachineObserver {
public:
    static MachineConfig BoardConfig();

    // The machine outlives the board. The image must have been read without errors.
    RomBoard(HC11Machine& machine, const S19Image& image);
    ~RomBoard() override;

    void Receive(std::string_view bytes) override;
    bool NeedsClock() const override { return true; }
    void Advance(uint64_t cycles) override;
    std::string TakeOutput() override;
    void OutputDrained() override {} // the simulated SCI sends at its own baud rate

private:
    void SerialTransmitted(uint8_t value) override;
    void WatchedWrite(uint16_t, uint8_t) override {}
    int WatchedRead(uint16_t, uint8_t) override { return -1; }

    HC11Machine& Machine;
    std::string Output;
};

} // namespace corvid
