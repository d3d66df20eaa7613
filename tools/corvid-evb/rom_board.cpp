#include "rom_board.h"

#include <utility>

namespace corvid {

MachineConfig RomBoard::BoardConfig() {
    MachineConfig config;
    config.Oc5DrivesXirq = true;
    config.BprotAtReset = 0x1F; // as the chip resets; the monitor unprotects what it needs
    return config;
}

RomBoard::RomBoard(HC11Machine& machine, const S19Image& image) : Machine(machine) {
    Machine.SetObserver(this);
    Machine.SetEntryAddress(std::nullopt);
    Machine.Load(image);
    Machine.Reset();
}

RomBoard::~RomBoard() {
    Machine.SetObserver(nullptr);
}

// The SCI queues what the line brings (up to a whole file); a flood beyond that is lost,
// as a real receiver would overrun.
void RomBoard::Receive(std::string_view bytes) {
    for (char c : bytes)
        Machine.ReceiveSerial(static_cast<uint8_t>(c));
}

void RomBoard::Advance(uint64_t cycles) {
    Machine.Run(cycles);
}

std::string RomBoard::TakeOutput() {
    return std::exchange(Output, {});
}

void RomBoard::SerialTransmitted(uint8_t value) {
    Output += static_cast<char>(value);
}

} // namespace corvid
