#pragma once

#include "target/board_link.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvid::testing {

// The board's end of the wire as a test sees it: what was sent, with each pause written into
// the record as "<wait N>" where it happened.
class TRecordedLink : public TBoardLink {
public:
    std::string Sent;

    void SendData(std::string_view bytes) override { Sent += bytes; }
    void Pause(int milliseconds) override { Sent += "<wait " + std::to_string(milliseconds) + ">"; }
    // What was sent since the last call.
    std::string Take() { return std::exchange(Sent, {}); }
};

} // namespace corvid::testing
