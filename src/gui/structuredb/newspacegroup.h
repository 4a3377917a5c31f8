#pragma once

namespace kelo {

/// Lets the user define a space group, starting from a table entry; returns the new entry, or 0 when none was added.
int OpenNewSpaceGroup(int templateEntry);

} // namespace kelo
