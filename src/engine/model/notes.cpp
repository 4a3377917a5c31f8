/*
 * Defines the notes as work data, and the choice of printouts as settings.
 */
#include "engine/model/notes.h"

#include "engine/model/globals.h"

namespace kelo {

PatternNotesRec PatternNotes;
const WorkData resetNotes{PatternNotes};

NotePrintRec NotePrint;
const SettingsData resetNotePrint{NotePrint};

} // namespace kelo
