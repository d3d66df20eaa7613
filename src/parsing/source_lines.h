#pragma once

#include <string_view>

namespace corvid {

// Source held as lines: an open editor buffer, a file read from disk, an included file, or the
// lines an assembly reads once its includes and macros are expanded. The scanners read a source
// through this; the lines must stay unchanged while it is read.
class TSourceLines {
public:
    virtual ~TSourceLines() = default;
    virtual int LineCount() const = 0;
    virtual std::string_view LineText(int index) const = 0; // 0-based
};

} // namespace corvid
