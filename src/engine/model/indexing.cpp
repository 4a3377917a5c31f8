/*
 * Registers the colour and similarity options of indexing, so that LoadDefaults restores their
 * initial values.
 */
#include "engine/model/indexing.h"

#include "engine/model/globals.h"

namespace kelo {

const SettingsData resetIndexing{HitColorOption, CellColors, SimilarCellPercent};

} // namespace kelo
