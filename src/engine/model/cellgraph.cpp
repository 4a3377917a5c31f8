#include "engine/model/cellgraph.h"

#include "engine/model/globals.h"
#include "engine/model/strings.h"

namespace kelo {

CellGraphRec::CellGraphRec() : Title(Str::DefaultGraphTitle), XTitle(Str::DefaultGraphAxis) {}

CellGraphRec CellGraphSet;
const SettingsData resetCellGraph{CellGraphSet};

} // namespace kelo
