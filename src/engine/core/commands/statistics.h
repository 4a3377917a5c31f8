#pragma once

#include "engine/core/command.h"

namespace kelo::Command {

/// Writes the statistics of the current pattern as text, or into an XML document. Answers whether it did.
inline Query<bool, const QString&> SaveSTA{"SaveSTA"};

} // namespace kelo::Command
