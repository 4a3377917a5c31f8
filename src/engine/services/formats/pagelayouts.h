// How the annotations of the printed page are stored.
#pragma once

#include "engine/model/annotations.h"

namespace kelo {

class Codec;

void Xfer(Codec& c, ShapeItem& shape); // 28 bytes
void Xfer(Codec& c, NumberTag& tag);   // 12 bytes
void Xfer(Codec& c, TextLabel& label); // 136 bytes

} // namespace kelo
