#pragma once

#include "target/board_link.h"

#include <string>
#include <string_view>
#include <utility>

namespace corvid::testing {

// The board's end of the wire as a test sees it: what was sent, at once (nothing stays
// queued unless the test says so).
class TRecordedLink : public TBoardLink {
public:
    std::string Sent;
    size_t Pending = 0;

    void SendData(std::string_view bytes) override { Sent += bytes; }
    size_t PendingBytes() const override { return Pending; }
    std::chrono::milliseconds BufferedTime() const override { return {}; }
    // What was sent since the last call.
    std::string Take() { return std::exchange(Sent, {}); }
};

} // namespace corvid::testing
