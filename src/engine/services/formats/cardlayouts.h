// How cards and reference overlays are stored whole, with their lines.
#pragma once

#include "engine/model/overlays.h"

namespace kelo {

class Codec;

void XferCardRec(Codec& c, CardEntry& card);
void XferOverlayRec(Codec& c, OverlayRec& overlay);

} // namespace kelo
