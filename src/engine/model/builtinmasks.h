#pragma once

#include "engine/model/filetypes.h"

namespace kelo {

/// The mask that a format has until the user changes it.
QString BuiltInMask(PatternFormat format);

} // namespace kelo
