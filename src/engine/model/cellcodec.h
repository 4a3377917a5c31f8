// The stored form of a unit cell: 200 bytes, as settings, work files and refinement control files hold it.
#pragma once

#include "numlib/cell/cellrec.h"

namespace kelo {

class Codec;

void XferCellRec(Codec& c, CellRec& cell);

} // namespace kelo
