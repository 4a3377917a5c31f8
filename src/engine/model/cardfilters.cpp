#include "engine/model/cardfilters.h"

#include "engine/model/globals.h"

namespace kelo {

const SettingsData resetCardFilters{ChemFilter, StoichFilter,      RangeFilter, TopLinesOn,  MaskFilter,
                                    ColorMask,  ThermalKindFilter, LitRefOpts,  LitRefAuthor};

} // namespace kelo
