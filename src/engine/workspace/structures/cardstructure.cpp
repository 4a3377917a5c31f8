#include "engine/workspace/structures/cardstructure.h"

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/refdb/databases.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace kelo {

namespace {

constexpr int FirstIcsdSet = 60;
constexpr int LastUserIcsdSet = 69;

bool ServesSet(const RefDBRec& db, int set)
{
    if (db.Count == 0)
        return false;
    if (set >= FirstIcsdSet && set <= LastUserIcsdSet)
        return db.Kind == DbKind::UserFile && db.Set == set;
    return IsKind25To28(db.Kind);
}

} // namespace

QString StructureFileForSet(int set)
{
    for (int db = 0; db <= RefDBCount(); ++db) {
        if (!ServesSet(RefDB[db], set))
            continue;
        const QString name = BaseName(FilePart(DBBasePath(db))) + ".csd";
        const QString path = AddSlash(RefDbPaths.CsdFolder) + name;
        if (FileExists(path))
            return path;
    }
    return {};
}

bool ReadCardStructure(const CardEntry& card)
{
    if (!card.Id.HasStructure())
        return false;
    // The structure database of the card's own file, as the ICSD's calculated patterns have, else that of its set.
    QString path =
        card.Db.isEmpty() ? QString() : AddSlash(RefDbPaths.CsdFolder) + BaseName(FilePart(card.Db)) + ".csd";
    if (!FileExists(path))
        path = StructureFileForSet(card.Id.Set);
    if (path.isEmpty())
        return false;
    std::optional<GcsdRecord> record;
    const bool read = Guarded("crc", [&] {
        for (const GcsdEntry& entry : ReadGcsdDirectory(path))
            if (!entry.Deleted && entry.Number == card.Id.Flags) {
                record = ReadGcsdStructure(path, entry);
                break;
            }
    });
    if (!read || !record)
        return false;
    Structure structure = std::move(record->Phase);
    // The options of the calculation stay those of the window.
    StructRec header = CurrentStructure.Header;
    header.ThermalKind = structure.Header.ThermalKind;
    header.FormulaUnits = structure.Header.FormulaUnits;
    header.IcsdCode = structure.Header.IcsdCode;
    header.GcsNumber = structure.Header.GcsNumber;
    structure.Header = header;
    structure.Name = record->Texts.PhaseId;
    structure.Formula = record->Texts.Formula;
    structure.Reference = record->Texts.Source;
    structure.Notes = record->Texts.Note;
    CurrentStructure = std::move(structure);
    StructureLocked = false;
    StructureFilePath.clear();
    StepResetCell = CurrentStructure.Cell;
    FormulaFromAtoms = false;
    ClearStructurePattern();
    LoadSymOps(CurrentStructure);
    StructureChanged(CurrentStructure);
    CalcStructurePattern(CalcPurpose::Interactive);
    return true;
}

} // namespace kelo
