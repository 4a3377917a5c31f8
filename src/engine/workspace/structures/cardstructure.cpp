#include "engine/workspace/structures/cardstructure.h"

#include "engine/core/changes.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/errorhandler.h"
#include "engine/core/messages.h"
#include "engine/core/status.h"
#include "engine/core/windows.h"
#include "engine/model/calibration.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/structure.h"
#include "engine/refdb/databases.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/services/work/workstate.h"
#include "engine/simulation/structuresimulation.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/icsd/icsdentry.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/readstate.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structurefiles.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/workspace/strings.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/restext.h"
#include "platform/text.h"

namespace kelo {

namespace {

constexpr int FirstIcsdSet = 60;
constexpr int LastUserIcsdSet = 69;
constexpr int LastIcsdSet = 89;

/// The read state of the ICSD entry read last, which the conversion log reports.
StructureReadState LastIcsdState;

bool ServesSet(const RefDBRec& db, int set)
{
    if (db.Count == 0)
        return false;
    if (set >= FirstIcsdSet && set <= LastUserIcsdSet)
        return db.Kind == DbKind::UserFile && db.Set == set;
    return IsKind25To28(db.Kind);
}

/// Makes a structure from elsewhere the current one: unlocked, of no file, with its formula as given and no pattern.
void MakeCurrent(Structure structure)
{
    FormulaFromAtoms = false;
    ShowNewStructure(std::move(structure), {});
}

/// Shows a structure of a structure database: with the window's options, unlocked, and not calculated yet.
void ShowDatabaseStructure(const GcsdRecord& record);

/// The first entry of the database with the number (and, with a text, whose name or formula begins with it).
std::optional<GcsdRecord> FindInDatabase(const QString& path, int number, const QString& text);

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
    // The ICSD's sets come from the ICSD itself where it can be read.
    if (card.Id.Set >= FirstIcsdSet && card.Id.Set <= LastIcsdSet && ReadIcsdStructure(card.Id.Flags))
        return true;
    // The structure database of the card's own file, as the ICSD's calculated patterns have, else that of its set.
    QString path =
        card.Db.isEmpty() ? QString() : AddSlash(RefDbPaths.CsdFolder) + BaseName(FilePart(card.Db)) + ".csd";
    if (!FileExists(path))
        path = StructureFileForSet(card.Id.Set);
    if (path.isEmpty())
        return false;
    // Outside the ICSD's sets the number alone is not enough: the entry must be of the card's compound.
    const bool icsd = card.Id.Set >= FirstIcsdSet && card.Id.Set <= LastIcsdSet;
    const std::optional<GcsdRecord> record =
        FindInDatabase(path, card.Id.Flags, icsd ? QString() : card.Formula.trimmed());
    if (!record)
        return false;
    ShowDatabaseStructure(*record);
    CalcStructurePattern(CalcPurpose::Interactive);
    return true;
}

namespace {

/// What the structure window shows of its structure, to be put back as it was.
class ShownStructure {
public:
    ShownStructure() = default;
    ShownStructure(const ShownStructure&) = delete;
    ShownStructure& operator=(const ShownStructure&) = delete;

    ~ShownStructure()
    {
        CurrentStructure = std::move(m_structure);
        StructurePattern = std::move(m_pattern);
        StructureBonds = std::move(m_bonds);
        SymOps = std::move(m_operators);
        StructureFilePath = std::move(m_path);
        StructureFileSymbol = std::move(m_symbol);
        FormulaFromAtoms = m_formulaFromAtoms;
        StructureLocked = m_locked;
        StepResetCell = m_resetCell;
        LastIcsdState = m_icsdState;
        Refl = std::move(m_sticks);
        CalibSet.ReflKind = m_sticksKind;
        // Still the structure that was shown: its edits, and the database entry it was read from, stay its own.
        StructuresShown = m_shown;
        Notify(Changed::Structure | Changed::Cell);
    }

private:
    Structure m_structure = CurrentStructure;
    StructurePatternRec m_pattern = StructurePattern;
    BondTables m_bonds = StructureBonds;
    SymmetryOps m_operators = SymOps;
    QString m_path = StructureFilePath;
    QString m_symbol = StructureFileSymbol;
    bool m_formulaFromAtoms = FormulaFromAtoms;
    bool m_locked = StructureLocked;
    CellRec m_resetCell = StepResetCell;
    StructureReadState m_icsdState = LastIcsdState;
    NumberedList<ReflRec> m_sticks = Refl;
    ReflContent m_sticksKind = CalibSet.ReflKind;
    int m_shown = StructuresShown;
};

void ShowDatabaseStructure(const GcsdRecord& record)
{
    // The options of the calculation stay those of the window.
    MakeCurrent(WithCalculationOptions(record, CurrentStructure.Header));
}

std::optional<GcsdRecord> FindInDatabase(const QString& path, int number, const QString& text)
{
    std::optional<GcsdRecord> record;
    Guarded("crc", [&] {
        const std::vector<GcsdEntry> entries = ReadGcsdDirectory(path);
        for (const GcsdEntry& entry : entries) {
            if (entry.Deleted || entry.Number != number)
                continue;
            GcsdRecord found = ReadStoredStructure(path, entry);
            if (!text.isEmpty() && !found.Texts.PhaseId.startsWith(text, Qt::CaseInsensitive) &&
                !found.Texts.Formula.startsWith(text, Qt::CaseInsensitive))
                continue;
            // Recalled as when opened from the list: a record that no longer matches its structure file says so.
            TellStructFileDisagreement(path, entry, found);
            record = std::move(found);
            return;
        }
    });
    return record;
}

QString CurrentDatabasePath()
{
    return CSDPartPath(RefDbPaths.GcsdFile, 1);
}

constexpr int MostSoughtNumber = 9'999'999; // the highest number looked for in the other databases

/// The first of the other databases of the folder that has the number becomes the current database.
std::optional<GcsdRecord> FindInOtherDatabases(const QString& path, int number, const QString& text)
{
    for (const QString& other : OtherGcsdFiles(path)) {
        std::optional<GcsdRecord> record = FindInDatabase(other, number, text);
        if (record) {
            RefDbPaths.GcsdFile = GcsdPathOf(other);
            Notify(Changed::Databases);
            return record;
        }
    }
    return std::nullopt;
}

} // namespace

bool RecallFromCsd(int number, int set, const QString& text)
{
    const QString path = set == 0 ? CurrentDatabasePath() : StructureFileForSet(set);
    if (path.isEmpty() || !FileExists(path))
        return false;
    std::optional<GcsdRecord> record = FindInDatabase(path, number, text.trimmed());
    if (!record && set == 0 && number > 0 && number <= MostSoughtNumber)
        record = FindInOtherDatabases(path, number, text.trimmed());
    if (!record)
        return false;
    ShowDatabaseStructure(*record);
    CalcStructurePattern(CalcPurpose::Interactive);
    return true;
}

bool ReadIcsdStructure(int code)
{
    if (RefDbPaths.IcsdPath.isEmpty() || !FileExists(RefDbPaths.IcsdPath))
        return false;
    std::optional<IcsdEntry> entry;
    if (!Guarded("csc", [&] { entry = ReadIcsdEntry(RefDbPaths.IcsdPath, code, -1, CurrentStructure.Header); }) ||
        !entry || entry->Read.Value.AtomCount() == 0 || (!entry->Complete && !IsInteractive()))
        return false;
    LastIcsdState = entry->Read.State;
    Structure structure = std::move(entry->Read.Value);
    structure.Header.IcsdCode = code;
    structure.Header.GcsNumber = 0;
    MakeCurrent(std::move(structure));
    CalcStructurePattern(CalcPurpose::Interactive);
    return entry->Complete;
}

int IcsdCodeOfPatternName(const QString& fileName)
{
    const QString name = BaseName(FilePart(fileName));
    if (!name.startsWith("fiz", Qt::CaseInsensitive) && !name.startsWith("icsd", Qt::CaseInsensitive))
        return 0;
    const qsizetype digit = std::ranges::find_if(name, [](QChar c) { return c.isDigit(); }) - name.begin();
    if (digit >= name.size())
        return 0;
    const double value = Val(QStringView(name).mid(digit));
    return value > 0 && value < double(std::numeric_limits<int>::max()) ? int(std::nearbyint(value)) : 0;
}

bool CompareIcsdPattern()
{
    const int code = IcsdCodeOfPatternName(CurrentScan.FileName);
    if (code <= 0)
        return false;
    ShowWindow(WindowId::xTrace);
    CurrentStructure.Header.ProfileOnLines = false;
    if (!ReadIcsdStructure(code) || StructurePattern.Lines.Empty())
        return false;
    if (!SimulateFromStructure(BaseName(CurrentScan.FileName), CurrentStructure.Name,
                               CurrentStructure.Header.ScaleFactor))
        return false;
    // The agreement over the whole pattern; with few points it is not worth a figure.
    constexpr int FewPoints = 100;
    IcsdAgreement agreement;
    if (const std::optional<PointInterval> points =
            PointRange(CurrentScan, CurrentScan.StartAngle, CurrentScan.EndAngle)) {
        agreement.EnoughPoints = points->Count() > FewPoints;
        if (const std::optional<Agreement> r = agreement.EnoughPoints ? CalcRFactor(*points) : std::nullopt)
            agreement.Factors = std::pair<double, double>(100.0 * r->R, 100.0 * r->Expected);
    }
    LogIcsdEntry(code, Str::CalculateRFactor, 0, LastIcsdState, CurrentStructure.Header, agreement);
    return true;
}

bool RecallCsdStructure(const QString& id)
{
    const QString path = CurrentDatabasePath();
    if (!FileExists(path))
        return false;
    std::vector<CSDListEntry> found;
    if (!Guarded("crc", [&] { found = RecallInGcsd(path, id); }))
        return false;
    std::optional<GcsdRecord> record;
    if (!found.empty()) {
        if (!Guarded("crc", [&] {
                record = ReadStoredStructure(path, found.front().Entry);
                TellStructFileDisagreement(path, found.front().Entry, *record);
            }))
            return false;
    } else if (const QString number = id.trimmed(); IsNumericLine(number)) {
        // A number that this database lacks may be held by another of the folder, which then becomes the current one.
        const long wanted = std::lround(Val(number));
        if (wanted > 0 && wanted <= MostSoughtNumber)
            record = FindInOtherDatabases(path, int(wanted), {});
    }
    if (!record)
        return false;
    ShowWindow(WindowId::xTrace);
    ShowDatabaseStructure(*record);
    if (CalcStructurePattern(CalcPurpose::Quiet) != CalcOutcome::Calculated)
        return false;
    Command::AddOverlay(StructureOverlay(CurrentStructure, StructurePattern));
    NoteOverlayLinesLeftOut(StructurePattern);
    return true;
}

bool RecallByNumber(bool fiz, const QString& typed, const std::function<bool()>& mayReplace)
{
    const auto number = int(std::lround(Val(typed)));
    if (number <= 0) {
        ShowStatus(Status::Logged, ResTextNum(Str::GcsdNotInIndex, number));
        return false;
    }
    if (!mayReplace())
        return false;
    const bool found =
        fiz ? ReadIcsdStructure(number) || RecallFromCsd(number, FirstIcsdSet, {}) : RecallFromCsd(number, 0, {});
    if (!fiz && !found)
        ShowStatus(Status::Logged, ResTextNum(Str::GcsdNotInIndex, number));
    if (found)
        RememberRecallNumber(fiz ? RecallBox::Fiz : RecallBox::Gcs,
                             QString::number(number) +
                                 SpInAngles(TitleHead(false, 0, CurrentStructure.Name, CurrentStructure.Formula)));
    return found;
}

namespace {

/// The structure that `read` makes the current one, while the structure window keeps its own.
std::optional<Structure> ReadAside(const std::function<bool()>& read)
{
    const ShownStructure shown;
    if (!read())
        return std::nullopt;
    return CurrentStructure;
}

} // namespace

std::optional<Structure> CardStructure(const CardEntry& card)
{
    return ReadAside([&card] { return ReadCardStructure(card); });
}

std::optional<Structure> FileStructure(const QString& path)
{
    return ReadAside([&path] { return OpenStructureFile(path, false); });
}

} // namespace kelo
