#pragma once

#include <string_view>

namespace corvid {

// The wire to the evaluation board as the board session uses it: bytes out, and the pauses
// the monitor needs between some commands. The serial port fills it; replies come back
// through TCommForm::ReceiveData.
class TBoardLink {
public:
    virtual ~TBoardLink() = default;
    virtual void SendData(std::string_view bytes) = 0;
    // Waits on the window thread; what the board sends meanwhile waits in the port's queue.
    virtual void Pause(int milliseconds) = 0;
};

} // namespace corvid
