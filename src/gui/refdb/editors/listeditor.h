#pragma once

#include "engine/refdb/index/referencepattern.h"

namespace kelo {

/// Lets the user change the lines of an entry, and with them its name and RIR, in the d-I list editor.
void EditEntryLines(ReferencePattern& entry);

} // namespace kelo
