#pragma once

#include <string>

#include <unistd.h>

namespace corvid::testing {

// Everything a descriptor can take without blocking, up to its end; then it is closed.
inline std::string Drain(int descriptor) {
    std::string received;
    char chunk[256];
    for (ssize_t got; (got = ::read(descriptor, chunk, sizeof chunk)) > 0;)
        received.append(chunk, static_cast<size_t>(got));
    ::close(descriptor);
    return received;
}

} // namespace corvid::testing
