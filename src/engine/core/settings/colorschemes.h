#pragma once

// The user's two colour schemes, each a file with the colours of the screen and of the printed page.

#include "engine/model/colortables.h"

namespace kelo {

class Codec;

void XferColors(Codec& c, DisplayColorSet& screen, PrintColorSet& paper);

/// `number` is 0 or 1. Both throw Error.
void SaveColorScheme(int number);
/// A missing file, or one of another kind, changes nothing. Returns whether the scheme was loaded.
bool LoadColorScheme(int number);

} // namespace kelo
