#pragma once

#include <chrono>
#include <cstddef>
#include <string_view>

namespace corvid {

// The wire to the evaluation board as the board session uses it. Sending never waits: the
// bytes queue and leave as the line takes them (the serial port writes them at its polls), so
// the window stays free however slowly the board reads. Replies come back through
// TCommForm::ReceiveData; a line that stops taking bytes is reported through
// TCommForm::LinkStalled.
class TBoardLink {
public:
    virtual ~TBoardLink() = default;
    virtual void SendData(std::string_view bytes) = 0;
    // Bytes queued that have not gone out yet.
    virtual size_t PendingBytes() const = 0;
    // How long bytes the line has taken may still take to reach the board: the system's own
    // buffers hold some seconds' worth at a slow line speed.
    virtual std::chrono::milliseconds BufferedTime() const = 0;
};

} // namespace corvid
