#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvid {

// The prefixes of a project search path that Quick Open tries in turn: each ends at a ';' and
// is joined directly with the name looked for, so a directory is written with its final '/'.
// A last piece with no ';' after it is not a prefix, as stored search paths have always been
// read.
std::vector<std::string> SearchPathPrefixes(std::string_view searchPath);

// What the Options dialog tells about a search path as it is typed: where Quick Open will
// look, and each piece that will not work as a directory the way it is written.
std::vector<std::string> SearchPathAdvice(std::string_view searchPath);

} // namespace corvid
