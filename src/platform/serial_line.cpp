/*
 * Translates the shell's serial-line settings into termios values. ProgramLine rewrites a termios
 * structure already read from the device. StandardSpeed maps a rate to its B-constant, so callers
 * can tell when the custom-rate path is needed.
 */
#include "platform/serial_line.h"

namespace corvid {
namespace {

tcflag_t CharacterSize(TComPortDataBits bits) {
    switch (bits) {
    case db5BITS:
        return CS5;
    case db6BITS:
        return CS6;
    case db7BITS:
        return CS7;
    default:
        return CS8;
    }
}

tcflag_t ParityFlags(TComPortParity parity) {
    switch (parity) {
    case ptODD:
        return PARENB | PARODD;
    case ptEVEN:
        return PARENB;
    case ptMARK:
        // CMSPAR fixes the parity bit: with PARODD it is always 1, and without it always 0.
        return PARENB | CMSPAR | PARODD;
    case ptSPACE:
        return PARENB | CMSPAR;
    default:
        return 0;
    }
}

} // namespace

void ProgramLine(termios& settings, const TComPortLine& line) {
    cfmakeraw(&settings);
    // The device's old size, parity, stop-bit and flow bits are cleared before the new ones are
    // OR-ed in, so no earlier setting carries over.
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    settings.c_cflag |= CLOCAL | CREAD | CharacterSize(line.DataBits) | ParityFlags(line.Parity);
    // Any setting other than sb1BITS selects two stop bits.
    if (line.StopBits != sb1BITS)
        settings.c_cflag |= CSTOPB;
    if (line.HwHandshaking == hhRTSCTS)
        settings.c_cflag |= CRTSCTS;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (line.SwHandshaking == shXONXOFF)
        settings.c_iflag |= IXON | IXOFF;
    // These are the start and stop characters the driver acts on when IXON or IXOFF is set.
    settings.c_cc[VSTART] = 17;
    settings.c_cc[VSTOP] = 19;
    // A read of nothing then fails with EAGAIN, so a read of 0 bytes means the line hung up.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
}

speed_t StandardSpeed(uint32_t bitsPerSecond) {
    struct Pair {
        uint32_t Rate;
        speed_t Constant;
    };
    static constexpr Pair constants[] = {{110, B110},     {300, B300},      {600, B600},
                                         {1200, B1200},   {2400, B2400},    {4800, B4800},
                                         {9600, B9600},   {19200, B19200},  {38400, B38400},
                                         {57600, B57600}, {115200, B115200}};
    for (const Pair& pair : constants)
        if (pair.Rate == bitsPerSecond)
            return pair.Constant;
    // Only exact matches count, so 250000 finds no entry and gives B0.
    return B0;
}

} // namespace corvid
