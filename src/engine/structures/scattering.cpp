/*
 * Loads the scattering factors once into the shared table, which is filled only after the whole
 * file has been read and checked, and reports whichever structure table is still empty.
 */
#include "engine/structures/scattering.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/model/globals.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "platform/error.h"
#include "platform/files.h"

namespace kelo {

namespace {

constexpr int FewestSpecies = 449;

const WorkData resetTable{ScatFactorTable};

} // namespace

void ReadSFTable()
{
    if (!ScatFactorTable.empty())
        return;
    std::vector<ScatFactorRec> table;
    try {
        Codec in(ReadBytes(FindProgFile("scf")));
        XferIndexed(in.Tag(TableTag), table);
    } catch (const Error&) {
        return; // LoadSGTables reports the table as missing
    }
    // A table with fewer entries than this counts as not read, since atoms refer to entries by
    // index.
    if (CountOf(table) < FewestSpecies)
        return;
    // The second letter is lowered, so "FE+3" becomes "Fe+3", the form that CurveSpecies builds.
    for (ScatFactorRec& factor : table)
        if (factor.Species.size() > 1)
            factor.Species[1] = factor.Species[1].toLower();
    ScatFactorTable = std::move(table);
}

bool StructureTablesRead()
{
    ReadSGTable();
    ReadSFTable();
    return !SpaceGroupTable.Empty() && !ScatFactorTable.empty();
}

// The result has the opposite sense of StructureTablesRead: true means that a table is missing.
bool LoadSGTables(bool readFirst)
{
    if (readFirst)
        StructureTablesRead();
    if (SpaceGroupTable.Empty())
        MsgNote(Str::SpaceGroupFileMissing);
    if (ScatFactorTable.empty())
        MsgNote(Str::ScatteringFileMissing);
    return SpaceGroupTable.Empty() || ScatFactorTable.empty();
}

} // namespace kelo
