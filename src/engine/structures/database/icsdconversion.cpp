/*
 * Lists the entries of an ICSD, held either as a database or as index files, reads them one by
 * one, and turns the complete ones into records of two compact sets, a calculated pattern for the
 * caller's callback, or both. The list fixes the order, and one loop drives the reading and can be
 * stopped by the progress callback or the consumer. Records are appended before default charges
 * and calculation notes change the structure, so only the callback sees those changes. The sets
 * are written to staged parts, which are committed together once both writers are closed.
 */
#include "engine/structures/database/icsdconversion.h"

#include "engine/core/messages.h"
#include "engine/structures/atomcompletion.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/formula.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdentry.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/structurepattern.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cmath>

namespace kelo {

namespace {

const QString IcsdConnection = QStringLiteral("ICSD"); // the connection that OpenIcsdDatabase opens

std::vector<IcsdCode> DatabaseEntries(const QString& icsdPath)
{
    OpenIcsdDatabase(icsdPath);
    // The false argument fetches the connection without opening it, so OpenIcsdDatabase has to run
    // first.
    QSqlQuery query(QSqlDatabase::database(IcsdConnection, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("Select IDNUM, COLL_CODE from ICSD")))
        throw Error(ErrorNumber::DeviceIO, icsdPath);
    std::vector<IcsdCode> codes;
    // The query selects the entry number before the code, while the list takes the code first,
    // hence value 1 before value 0.
    while (query.next())
        codes.push_back({query.value(1).toInt(), query.value(0).toInt()});
    return codes;
}

// Gives an empty list, not an error, when an index file is missing or the index does not open;
// callers then see zero entries.
std::vector<IcsdCode> IndexEntries(const QString& icsdPath)
{
    if (const QString missing = MissingIcsdIndexFile(icsdPath); !missing.isEmpty()) {
        ShowMsg(ResTextSub(Str::MissingIndexFile, missing));
        return {};
    }
    if (!OpenIcsdIndex(icsdPath, 0, -1))
        return {};
    Codec records(ReadBytes(IcsdCodeIndexPath(icsdPath)));
    std::vector<IcsdCode> codes;
    // Each record is two 32-bit integers, the code and then the entry. A shorter remainder is left
    // unread: 20 bytes give two records.
    while (records.Remaining() >= 8) {
        const qint32 code = records.Read<qint32>();
        const qint32 entry = records.Read<qint32>();
        codes.push_back({code, entry});
    }
    return codes;
}

/// The four parts of a set.
std::array<QString, 4> PartsOf(const QString& gcsdPath)
{
    std::array<QString, 4> parts;
    // Kinds 1 to 4 land at indexes 0 to 3, the order that GcsdWriter expects; the log, kind 0, is
    // left out.
    for (int kind = 1; kind <= 4; ++kind)
        parts[std::size_t(kind - 1)] = CSDPartPath(gcsdPath, kind, false);
    return parts;
}

/// The four parts of a set, staged beside their files.
std::array<QString, 4> StagedParts(FileSwap& swap, const QString& gcsdPath)
{
    std::array<QString, 4> parts = PartsOf(gcsdPath);
    for (QString& part : parts)
        part = swap.Stage(part);
    return parts;
}

// The limit itself still passes: at 10 percent a pattern is calculated, at 11 it is not.
constexpr int MostMissingPercent = 10;

} // namespace

// The order of the cases matters, since the ranges for 3 overlap the earlier lists: 30 lies within
// 23 to 32 but has already returned 2, and 47 has returned 1. An element in no case, such as 16,
// gives 0, which AssignDefaultOxStates takes as no default.
int DefaultOxidationState(int z)
{
    const auto in = [z](std::initializer_list<int> list) { return std::ranges::find(list, z) != list.end(); };
    if (in({1, 3, 11, 19, 29, 37, 47, 55, 79, 87}))
        return 1;
    if (in({4, 12, 20, 30, 38, 48, 56, 80, 88}))
        return 2;
    if (in({5, 13, 21, 39}) || (z >= 23 && z <= 32) || (z >= 41 && z <= 51) || (z >= 57 && z <= 71) ||
        (z >= 89 && z <= 103))
        return 3;
    if (in({6, 7, 14, 22, 40, 72}))
        return 4;
    if (in({9, 17, 35, 53, 85}))
        return -1;
    return z == 8 ? -2 : 0;
}

// Fills in only atoms without a charge and returns whether at least one got a default.
bool AssignDefaultOxStates(Structure& structure)
{
    bool changed = false;
    for (AtomRec& atom : structure.Atoms) {
        if (atom.Charge != 0)
            continue;
        atom.Charge = DefaultOxidationState(std::abs(atom.AtomicNumber));
        if (atom.Charge == 0)
            continue;
        // The scattering factors are assigned again because the atom's charge has just changed.
        AssignScatFactors(atom);
        changed = true;
    }
    return changed;
}

// Weighs each formula element by atomic number times amount and returns the percentage whose
// element no atom has. For NaCl with only Na atoms that is 17 of 28, so 61. Nothing missing gives
// nullopt, but a small share can round to 0 and still counts as missing: Li in LiU8 is 3 of 739.
std::optional<int> FormulaAtomsMissing(const QString& formula, const Structure& structure)
{
    const PerElement<float> amounts = ParseFormula(formula);
    double total = 0;
    double missing = 0;
    // Hydrogen is skipped, so its absence from the atoms neither counts as missing nor enters the
    // total.
    for (int z = 2; z <= 103; ++z) {
        if (amounts[z] <= 0.1F)
            continue;
        total += z * double(amounts[z]);
        const bool present =
            std::ranges::any_of(structure.Atoms, [z](const AtomRec& a) { return a.AtomicNumber == z; });
        if (!present)
            missing += z * double(amounts[z]);
    }
    if (missing == 0 || total == 0)
        return std::nullopt;
    return int(std::nearbyint(100 * missing / total));
}

std::vector<IcsdCode> IcsdEntryList(const QString& icsdPath)
{
    std::vector<IcsdCode> codes = IsIcsdDatabase(icsdPath) ? DatabaseEntries(icsdPath) : IndexEntries(icsdPath);
    // The stable sort keeps entries that share a code in the order in which they were listed.
    std::ranges::stable_sort(codes, {}, &IcsdCode::Code);
    return codes;
}

// Returns true when stopped by either callback, false after the last entry. Progress is the share
// done before an entry, so four entries report 0, 0.25, 0.5 and 0.75, never 1.
bool ForEachIcsdEntry(const IcsdConversion& c, const std::vector<IcsdCode>& codes,
                      const std::function<bool(const IcsdCode&, const std::optional<IcsdEntry>&)>& take)
{
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (c.Proceed && !c.Proceed(double(i) / double(codes.size())))
            return true;
        if (!take(codes[i], ReadIcsdEntry(c.IcsdPath, codes[i].Code, codes[i].Entry, c.Settings)))
            return true;
    }
    return false;
}

// Only an entry that was read but is incomplete gets a log line here; one that could not be read
// at all just yields nullopt.
std::optional<Structure> CompleteEntryStructure(const IcsdCode& code, const std::optional<IcsdEntry>& entry)
{
    if (!entry || !entry->Complete) {
        if (entry)
            LogIcsdEntry(code.Code, StructureErrorId(entry->Read.Value), 0, entry->Read.State, {});
        return std::nullopt;
    }
    Structure s = entry->Read.Value;
    s.Header.IcsdCode = code.Code;
    return s;
}

// May append a note to the structure, which is why it is not const.
void LogCalcFindings(int code, Structure& s, const StructureReadState& state, const CalcResult& pattern)
{
    if (pattern.NoReflections) {
        LogIcsdEntry(code, Str::NoReflectionInRange, 0, state, s.Header);
        return;
    }
    if (pattern.HalvedCrossTerms)
        LogIcsdEntry(code, Str::BetaCrossHalf, 0, state, s.Header);
    // A B below zero, which no crystal has, is calculated as it stands and told as an anisotropic value that fails.
    if (pattern.InvalidTemperature || !pattern.NegativeBAtoms.empty()) {
        AppendNote(s, InvalidTemperatureText(s, pattern));
        LogIcsdEntry(code, Str::InvalidTF, 0, state, s.Header);
    }
    if (!pattern.HasIntensity())
        LogIcsdEntry(code, Str::ZeroReflectionIntensity, 0, state, s.Header);
}

// A space group outside the table gives an empty result with nothing logged.
CalcResult CalcEntryPattern(Structure& s, const Radiation& source, int code, const StructureReadState& state)
{
    if (!SpaceGroupTable.Has(s.Cell.SpaceGroup))
        return {};
    CalcResult pattern =
        CalcPowderPattern(s, ReadSymmetryOps(s.Cell.SpaceGroup), source, {.Purpose = CalcPurpose::Quiet});
    LogCalcFindings(code, s, state, pattern);
    return pattern;
}

IcsdConversionResult BuildCompactDatabases(const IcsdConversion& c)
{
    IcsdConversionResult result;
    const std::vector<IcsdCode> codes = c.Entries.empty() ? IcsdEntryList(c.IcsdPath) : c.Entries;
    result.Entries = int(codes.size());
    const GcsdSource source = IsIcsdDatabase(c.IcsdPath) ? GcsdSource::IcsdDatabase : GcsdSource::IcsdText;
    const QString allPath = c.Folder + IcsdAllName(".csd");
    const QString minPath = c.Folder + IcsdMinName(".csd");

    // Declared outside the block of the writers, so that it outlives them; an exception on the way
    // skips Commit.
    FileSwap swap;
    {
        std::optional<GcsdWriter> all;
        std::optional<GcsdWriter> minerals;
        if (c.CompactSets) {
            // A write that fails names the part, not the staged file.
            all.emplace(StagedParts(swap, allPath), source, PartsOf(allPath));
            minerals.emplace(StagedParts(swap, minPath), source, PartsOf(minPath));
        }
        result.Stopped = ForEachIcsdEntry(c, codes, [&](const IcsdCode& code, const std::optional<IcsdEntry>& entry) {
            std::optional<Structure> complete = CompleteEntryStructure(code, entry);
            if (!complete) {
                ++result.Unreadable;
                return true;
            }
            Structure& s = *complete;
            // EntryYear counts from 1900: a year of 95 and a thermal kind of 1 give 19951. Without
            // a year the code is the kind alone.
            const int thermalCode =
                int(s.Header.ThermalKind) + (entry->EntryYear > 0 ? 10 * (1900 + entry->EntryYear) : 0);
            const GcsdTexts texts{s.Name, s.Formula, s.Reference, s.Notes};
            ++result.Read;
            const bool mineral = s.Header.MineralEntry;
            result.Minerals += mineral ? 1 : 0;
            // A record that would read back as damage is not written: it could not be opened.
            if (all && FigureNotKept(s)) {
                // The entry is kept out of both sets but still goes on to the pattern and the
                // callback.
                LogIcsdEntry(code.Code, Str::ValueNotKept, 0, entry->Read.State, s.Header);
            } else if (all) {
                all->Append(s, texts, code.Code, thermalCode);
                if (mineral)
                    minerals->Append(s, texts, code.Code, thermalCode);
            }
            // An entry whose group the reader could only approximate keeps its place in the sets but gives no
            // calculated pattern, which would be that of another group.
            if (!c.Converted || entry->Read.State.SGUnrecognised)
                return true;
            if (c.DefaultOxStates && !IsMetallicStructure(s, false) && AssignDefaultOxStates(s))
                LogIcsdEntry(code.Code, Str::DefaultOxidationStates, 0, entry->Read.State, s.Header);
            const std::optional<int> missing = FormulaAtomsMissing(entry->EntryFormula, s);
            if (missing)
                LogIcsdEntry(code.Code, Str::FormulaAtomMissing, *missing, entry->Read.State, s.Header);
            const CalcResult pattern = missing && *missing > MostMissingPercent
                                           ? CalcResult()
                                           : CalcEntryPattern(s, c.Source, code.Code, entry->Read.State);
            // The structure and pattern are passed by pointer to locals of this call, so the
            // callback must copy what it wants to keep. Its false ends the loop.
            return c.Converted(
                {code.Code, &s, pattern.HasIntensity() ? &pattern : nullptr, mineral, missing.has_value()});
        });
        if (all && minerals) {
            all->Close();
            minerals->Close();
        }
    }
    swap.Commit();
    return result;
}

} // namespace kelo
