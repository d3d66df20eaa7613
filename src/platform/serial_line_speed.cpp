// The kernel's arbitrary-rate interface lives in its own file: <asm/termbits.h> declares a
// struct termios of its own that clashes with the C library's <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace corvid {

bool SetCustomSpeed(int handle, uint32_t bitsPerSecond) {
    struct termios2 settings {};
    if (bitsPerSecond == 0 || ioctl(handle, TCGETS2, &settings) != 0)
        return false;
    settings.c_cflag = (settings.c_cflag & ~CBAUD) | BOTHER;
    settings.c_cflag &= ~(CBAUD << IBSHIFT);
    settings.c_ispeed = bitsPerSecond;
    settings.c_ospeed = bitsPerSecond;
    return ioctl(handle, TCSETS2, &settings) == 0;
}

uint32_t LineSpeed(int handle) {
    struct termios2 settings {};
    if (ioctl(handle, TCGETS2, &settings) != 0)
        return 0;
    return settings.c_ospeed;
}

} // namespace corvid
