#include "engine/structuredb/gcsdlist.h"

#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/model/cardfilters.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/cardtests.h"
#include "engine/structuredb/gcsdfiles.h"
#include "engine/structuredb/gcsdlock.h"
#include "engine/structuredb/gcsdseal.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structuredb/structfilecheck.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "platform/encoding.h"
#include "platform/numberparse.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

int GroupNumberOf(int entry)
{
    return SpaceGroupTable.Has(entry) ? SpaceGroupTable[entry].GroupNumber : 0;
}

} // namespace

double CSDAxisRatio(const GcsdEntry& e)
{
    const SpaceGroupRec* group = SpaceGroupTable.Has(e.SpaceGroup) ? &SpaceGroupTable[e.SpaceGroup] : nullptr;
    const auto [a, b, c] = e.Lengths;
    const auto ratio = [](float x, float y) { return y > 0 ? double(x) / y : 0.0; };
    switch (group ? group->CrystalSystem : CrystalSystem::Cubic) {
    case CrystalSystem::Orthorhombic:
    case CrystalSystem::Triclinic:
        return ratio(std::max({a, b, c}), std::min({a, b, c}));
    case CrystalSystem::Monoclinic:
        switch (int(group->LaueCode)) {
        case 2:
            return ratio(c, a);
        case 3:
            return ratio(b, a);
        default:
            return ratio(c, b);
        }
    default:
        return ratio(c, a);
    }
}

namespace {

double SortValue(const GcsdEntry& e, CSDSortCode code)
{
    const double group = GroupNumberOf(e.SpaceGroup);
    switch (code) {
    case CSDSortCode::Number:
        return e.Number;
    case CSDSortCode::PearsonSymbol:
    case CSDSortCode::SpaceGroup:
        return group * 10000 + e.CellAtoms;
    case CSDSortCode::A:
    case CSDSortCode::B:
    case CSDSortCode::C:
        return e.Lengths[std::size_t(int(code) - int(CSDSortCode::A))];
    case CSDSortCode::Alpha:
    case CSDSortCode::Beta:
    case CSDSortCode::Gamma:
        return e.Angles[std::size_t(int(code) - int(CSDSortCode::Alpha))];
    case CSDSortCode::Z:
        return e.FormulaUnits;
    case CSDSortCode::Atoms:
        return e.AtomCount * 1000.0 + group;
    case CSDSortCode::Volume:
        return e.Volume;
    case CSDSortCode::Density:
        return e.Density;
    case CSDSortCode::AxisRatio:
        return CSDAxisRatio(e);
    case CSDSortCode::LaueClass:
        return LaueSortCode(e.SpaceGroup) * 1000.0 + group;
    case CSDSortCode::Year:
        return std::floor(e.ThermalCode / 10.0) * 1000 + group;
    default:
        return 0;
    }
}

} // namespace

std::vector<CSDListEntry> ListGcsd(const QString& gcsdPath)
{
    // A compaction, renumbering or merge that was killed half-way is completed first, so that the parts and the
    // structure files fit; what one killed before it began left beside the structure files goes too.
    const auto lock = GcsdLock::ForReading(gcsdPath);
    FinishGcsdSavesIn(FolderPart(CSDPartPath(gcsdPath, int(GcsdPart::Directory))));
    FinishGcsdSavesIn(CSDStructFolder(gcsdPath));
    const std::optional<GcsdPartsState> before = GcsdPartsNow(gcsdPath);
    std::vector<CSDListEntry> list;
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(gcsdPath);
    list.reserve(entries.size());
    const std::vector<GcsdTexts> texts = ReadGcsdTexts(gcsdPath, entries);
    for (std::size_t i = 0; i < entries.size(); ++i)
        list.push_back({int(i) + 1, entries[i], texts[i].PhaseId, texts[i].Formula});
    // Parts sealed as sound and untouched since, until after they were read, have nothing to tell.
    if (GcsdSealHolds(gcsdPath, GcsdPartsNow(gcsdPath)))
        return list;
    if (const auto damage = GcsdDamageText(gcsdPath, entries))
        ShowMsg(*damage, Msg::Exclamation);
    else if (before)
        SealCheckedGcsd(gcsdPath, *before);
    return list;
}

std::optional<std::vector<CSDListEntry>> RelistedAfterChange(const std::vector<CSDListEntry>& listed,
                                                             const std::vector<CSDListEntry>& now, int countBefore)
{
    std::vector<CSDListEntry> list;
    list.reserve(listed.size());
    for (const CSDListEntry& item : listed) {
        if (item.RecNo < 1 || item.RecNo > int(now.size()) ||
            now[std::size_t(item.RecNo - 1)].Entry.Number != item.Entry.Number)
            return std::nullopt;
        list.push_back(now[std::size_t(item.RecNo - 1)]);
    }
    for (std::size_t i = std::size_t(std::max(countBefore, 0)); i < now.size(); ++i)
        list.push_back(now[i]);
    return list;
}

void SortCSDList(std::vector<CSDListEntry>& list, int code)
{
    const auto key = CSDSortCode(std::abs(code));
    // Equal entries follow in the order of the database, so that a sort gives one order however the list was ordered
    // before, and the reverse order is its exact reverse.
    if (key == CSDSortCode::PhaseId || key == CSDSortCode::Formula) {
        // By character codes, as the stored texts have them.
        const auto text = [key](const CSDListEntry& e) -> const QString& {
            return key == CSDSortCode::PhaseId ? e.PhaseId : e.Formula;
        };
        std::ranges::stable_sort(list, [&](const CSDListEntry& a, const CSDListEntry& b) {
            const int order = QString::compare(text(a), text(b), Qt::CaseSensitive);
            return order < 0 || (order == 0 && a.RecNo < b.RecNo);
        });
    } else {
        std::vector<std::pair<float, std::size_t>> values;
        values.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            values.emplace_back(float(SortValue(list[i].Entry, key)), i);
        std::ranges::stable_sort(values, [&](const auto& a, const auto& b) {
            return a.first < b.first || (a.first == b.first && list[a.second].RecNo < list[b.second].RecNo);
        });
        std::vector<CSDListEntry> sorted;
        sorted.reserve(list.size());
        for (const auto& [value, i] : values)
            sorted.push_back(std::move(list[i]));
        list = std::move(sorted);
    }
    if (code < 0)
        std::ranges::reverse(list);
}

CardSummary CSDCellSummary(const GcsdEntry& e)
{
    CardSummary s;
    if (SpaceGroupTable.Has(e.SpaceGroup)) {
        const SpaceGroupRec& group = SpaceGroupTable[e.SpaceGroup];
        s.System = CardSystemOfGroup(group);
        s.SGNumber = std::uint8_t(group.GroupNumber);
        const QByteArray symbol = group.Symbol.toLatin1().leftJustified(8, ' ', true);
        std::copy(symbol.begin(), symbol.end(), s.SGSymbol.begin());
    }
    s.Z = e.FormulaUnits;
    s.Volume = e.Volume;
    s.Atoms = e.CellAtoms;
    s.Density = e.Density;
    s.Edge = e.Lengths;
    s.Angle = e.Angles;
    return s;
}

namespace {

/// Amounts per cell as counts per formula unit in hundredths; a formula of fractions is raised until its smallest is
/// about 100.
std::vector<int> AmountsPerFormulaUnit(std::span<const double> perCell, double formulaUnits)
{
    const double z = formulaUnits < 1 ? 1 : formulaUnits;
    std::vector<float> values(perCell.size());
    float largest = 0;
    float smallest = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = float(perCell[i] * 100 / z);
        if (values[i] > 0) {
            largest = std::max(largest, values[i]);
            smallest = smallest == 0 ? values[i] : std::min(smallest, values[i]);
        }
    }
    const double raise = largest <= 100 && smallest > 0 && smallest < 100 ? 100 / double(smallest) : 1;
    std::vector<int> amounts(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        amounts[i] = int(std::nearbyint(std::nearbyint(values[i]) * raise));
    return amounts;
}

} // namespace

CardChemistry CSDElementCodes(const GcsdEntry& e)
{
    CardChemistry c;
    std::array<double, CardChemistry::MaxElements> perCell{};
    for (std::size_t i = 0; i < perCell.size(); ++i) {
        c.Elements[i] = std::int16_t(e.Elements[i]);
        perCell[i] = double(e.Amounts[i]);
    }
    const std::vector<int> amounts = AmountsPerFormulaUnit(perCell, e.FormulaUnits);
    std::ranges::copy(amounts, c.Amounts.begin());
    return c;
}

std::vector<CSDListEntry> FindInGcsd(const std::vector<CSDListEntry>& list,
                                     const std::function<bool(const GcsdEntry&)>& test)
{
    std::vector<CSDListEntry> found;
    for (const CSDListEntry& e : list)
        if (test(e.Entry))
            found.push_back(e);
    return found;
}

namespace {

bool StartsAWord(const QString& text, const QString& word)
{
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const QChar before = at > 0 ? text[at - 1] : QChar(u' ');
        if (!(before >= u'A' && before <= u'Z') && !(before >= u'a' && before <= u'z'))
            return true;
    }
    return false;
}

} // namespace

std::vector<CSDListEntry> RecallInGcsd(const QString& gcsdPath, const QString& text)
{
    const QString wanted = text.trimmed();
    std::vector<CSDListEntry> found;
    if (wanted.isEmpty())
        return found;
    const std::vector<GcsdEntry> entries = ReadGcsdDirectory(gcsdPath);
    if (IsNumericLine(wanted)) {
        const auto number = std::lround(Val(wanted));
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Number == number) {
                const GcsdTexts texts = ReadGcsdTexts(gcsdPath, {entries[i]}).front();
                found.push_back({int(i) + 1, entries[i], texts.PhaseId, texts.Formula});
            }
        return found;
    }
    // The texts are looked for as the text part keeps them, where a character beyond its set stands as "?": a
    // structure is found by the name that it was stored under.
    QStringList variants;
    for (const QString& word : {wanted.left(1).toUpper() + wanted.mid(1), wanted.toLower(), wanted.toUpper()})
        variants << FromAnsi(StoredTextBytes(word));
    const std::vector<GcsdTexts> texts = ReadGcsdTexts(gcsdPath, entries);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const GcsdTexts& t = texts[i];
        const bool hit = std::ranges::any_of(variants, [&t](const QString& word) {
            return StartsAWord(t.PhaseId, word) || StartsAWord(t.Formula, word) || StartsAWord(t.Source, word) ||
                   StartsAWord(t.Note, word);
        });
        if (hit)
            found.push_back({int(i) + 1, entries[i], t.PhaseId, t.Formula});
    }
    return found;
}

std::function<bool(const GcsdEntry&)> SimilarStructureTest(const Structure& structure)
{
    RangeFilter.Z = 0;
    RangeFilter.CellTypes = 0;
    RangeFilter.Centrings = 0;
    RangeFilter.SGNumber = GroupNumberOf(structure.Cell.SpaceGroup);
    RangeFilter.Atoms = structure.Header.CellAtoms;
    RangeFilter.VolumeRange = {};
    RangeFilter.CellRange = {};

    // Its amounts per formula unit as those of the records are taken: below one atom of each element they are
    // raised alike, or a solid solution would not be found like itself.
    const CardChemistry own = CSDElementCodes(MakeGcsdEntry(structure, 0, 0));
    const int elements = own.ElementCount();
    const int m = std::clamp(elements - 1, 0, 4);
    const int first = m * (m + 1) / 2;
    StoichFilter.Class = m;
    StoichFilter.Entered = true;
    for (int i = 0; i <= m; ++i)
        StoichFilter.Amount[std::size_t(first) + std::size_t(i)] = own.Amounts[std::size_t(i)];

    const auto ratio = [](const std::array<float, 3>& lengths) {
        return lengths[0] > 0 ? double(lengths[2]) / lengths[0] : 0.0;
    };
    const double ownRatio = ratio(structure.Cell.Lengths);
    // The filter holds five elements at most. A structure of six, as many as a record keeps, asks six of the others,
    // and their five lightest and their five heaviest are compared in turn, where five were asked and not even the
    // structure itself was found.
    const int compared = m + 1;
    StoichFilterRec heavier = StoichFilter;
    if (elements > compared)
        for (int i = 0; i <= m; ++i)
            heavier.Amount[std::size_t(first) + std::size_t(i)] = own.Amounts[std::size_t(i + elements - compared)];
    return [ownRatio, ratio, elements, compared, heavier](const GcsdEntry& entry) {
        const CardChemistry codes = CSDElementCodes(entry);
        const auto stoichiometryOK = [&] {
            if (elements <= compared)
                return CodeFilterOK(codes);
            if (codes.ElementCount() != elements)
                return false;
            const auto part = [&](int from) {
                CardChemistry p;
                std::copy_n(codes.Elements.begin() + from, compared, p.Elements.begin());
                std::copy_n(codes.Amounts.begin() + from, compared, p.Amounts.begin());
                return p;
            };
            return CodeFilterOK(part(0)) && CodeFilterOK(part(elements - compared), heavier);
        };
        return RangeFilterOK(CSDCellSummary(entry)) && stoichiometryOK() &&
               std::abs(ratio(entry.Lengths) - ownRatio) < 0.5;
    };
}

bool CSDChemistryOK(const QString& gcsdPath, const GcsdEntry& entry)
{
    // A structure belongs to no chemical group of the reference patterns: one chosen for them is not asked of it.
    ChemFilterRec filter = ChemFilter;
    filter.ChemGroup = 0;
    const CardChemistry codes = CSDElementCodes(entry);
    if (codes.ElementCount() < CardChemistry::MaxElements)
        return ChemFilterOK(codes, filter);
    // A record keeps the six lightest elements: those of a structure of more come from its atoms, where an element
    // asked for went unseen and one excluded passed.
    bool older = false;
    Structure atoms = ReadGcsdAtoms(gcsdPath, entry, &older);
    if (older)
        atoms = ReadStoredStructure(gcsdPath, entry).Phase;
    const std::map<int, double> cell = CellElementAmounts(atoms);
    std::vector<int> elements;
    std::vector<double> perCell;
    for (const auto& [z, amount] : cell) {
        elements.push_back(z);
        perCell.push_back(amount);
    }
    return ChemElementsOK(elements, AmountsPerFormulaUnit(perCell, entry.FormulaUnits), filter);
}

bool CSDStoichiometryOK(const GcsdEntry& entry)
{
    return CodeFilterOK(CSDElementCodes(entry));
}

bool CSDCellOK(const GcsdEntry& entry)
{
    // The kind of displacement values is the last digit of the record's code, beneath the year of an ICSD entry.
    constexpr int YearDigit = 10;
    if (ThermalKindFilter > 0 && entry.ThermalCode % YearDigit != ThermalKindFilter - 1)
        return false;
    return RangeFilterOK(CSDCellSummary(entry));
}

void NoteListedOrigin(const QString& gcsdPath, const CSDListEntry& item)
{
    // Kept by the database's name on the disk, which every name of it in other letters finds.
    ShownStructureOrigin = {GcsdAsOnDisk(gcsdPath), item.RecNo, item.Entry.Number, StructuresShown};
}

bool ShownStructureCameFrom(const QString& gcsdPath, const CSDListEntry& item)
{
    const ListedOrigin& origin = ShownStructureOrigin;
    return origin.Shown == StructuresShown && SamePath(origin.Database, GcsdAsOnDisk(gcsdPath)) &&
           origin.RecNo == item.RecNo && origin.Number == item.Entry.Number;
}

bool SameStructureContent(const Structure& a, const Structure& b)
{
    const auto atom = [](const AtomRec& x) {
        return std::tie(x.AtomicNumber, x.Charge, x.Occupancy, x.Biso, x.BisoGiven, x.Xyz, x.Aniso, x.Label,
                        x.Excluded);
    };
    return a.Name == b.Name && a.Formula == b.Formula && a.Cell.SpaceGroup == b.Cell.SpaceGroup &&
           a.Cell.Lengths == b.Cell.Lengths && a.Cell.Angles == b.Cell.Angles &&
           std::ranges::equal(a.Atoms.Items(), b.Atoms.Items(),
                              [&atom](const AtomRec& x, const AtomRec& y) { return atom(x) == atom(y); });
}

} // namespace kelo
