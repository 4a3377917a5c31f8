#pragma once

#include <string_view>
#include <vector>

namespace kelo {

/// Decodes the lines of a table "(X++(Y..Y))" of JCAMP-DX (McDonald and Wilks, Appl. Spectrosc. 42 (1988) 151): plain
/// numbers, and those packed as SQZ, DIF and DUP. It stops at `count` values. A missing value repeats the one before.
std::vector<double> UnpackOrdinates(std::string_view lines, size_t count);

} // namespace kelo
