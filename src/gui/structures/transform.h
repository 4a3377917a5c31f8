#pragma once

#include <QString>

#include <array>
#include <optional>

namespace kelo {

/// The three components of a transformation that the user types and confirms; none when cancelled.
std::optional<std::array<QString, 3>> AskTransformation();

} // namespace kelo
