#pragma once

#include "platform/comm_port_driver.h"

#include <cstdint>
#include <termios.h>

namespace corvid {

// Raw mode and every line setting except the speed, into settings read from the device.
void ProgramLine(termios& settings, const TComPortLine& line);

// The B-constant of a speed, or B0 when termios has none for it.
speed_t StandardSpeed(uint32_t bitsPerSecond);

// A speed without a B-constant, through the kernel's arbitrary-rate interface; false when the
// kernel refuses it.
bool SetCustomSpeed(int handle, uint32_t bitsPerSecond);

// The output speed the device runs at, in bits per second; 0 when it cannot be read.
uint32_t LineSpeed(int handle);

} // namespace corvid
