#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace corvid {

// One instruction as the monitor's trace shows it: a four-character mnemonic ("BRSE" for
// BRSET, "LDX " for LDX), a blank, and the operand: "#$xx", "#$xxxx", "$xx", "$xx,X",
// "$xxxx " (extended, with a trailing blank), " $xxxx " (a branch target), "$dd $mm" for bit
// operations. A byte that starts no legal instruction shows as "ILLOP".
std::string MonitorDisassembly(std::span<const uint8_t> bytes, uint16_t address);

} // namespace corvid
