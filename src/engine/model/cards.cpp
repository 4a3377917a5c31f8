/*
 * Registers the card list, its selection and the shown card for InitGlobals, and the sort column
 * alone for LoadDefaults.
 */
#include "engine/model/cards.h"

#include "engine/model/globals.h"

namespace kelo {

const WorkData resetCards{CurrentCard, PhaseIdList, PhaseIdIndex, FomColumnOn, LastCardShown};
const SettingsData resetCardSorting{HitSortColumn};

} // namespace kelo
