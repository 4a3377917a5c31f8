// The checks of what a CIF's blocks gave once they are read: the operators that the named group completes, the
// density against the file's, the cell that the group's system asks, and the notes of what the read left out or
// took otherwise than the file may mean.

#include "engine/structures/anisotropic.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/equivalentpositions.h"
#include "engine/structures/files/cifstructurereader.h"
#include "engine/structures/formula.h"
#include "engine/structures/hallsymbols.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/strings.h"
#include "engine/structures/symmetry/operators.h"
#include "numlib/cell/metric.h"
#include "platform/cif.h"
#include "platform/encoding.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace kelo {

namespace {

// Angstrom: the cell boxes take no edge of this or more.
constexpr float LongestCellEdge = 1000;
/// A point on no element of symmetry, whose positions tell operators apart.
constexpr Point ProbePoint{0.1234F, 0.2345F, 0.3456F};

} // namespace

void CifStructureReader::Warn(const QString& text)
{
    AppendNote(S(), text);
    m_read.State.Warnings << text;
}

void CifStructureReader::AddSymbolCentring()
{
    StructureReadState& state = m_read.State;
    const QString symbol = state.SGSymbolIn.trimmed().toUpper();
    if (state.SymOperators.empty() || symbol.isEmpty())
        return;
    const auto pure = [](const SymOperator& op) {
        return op.Rows == std::array<std::array<int, 3>, 3>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}} &&
               std::ranges::any_of(op.Shift, [](double t) { return t != 0; });
    };
    if (std::ranges::any_of(state.SymOperators, pure))
        return;
    const CellRec& cell = S().Cell;
    const bool rhombohedralAxes =
        cell.Angles[0] != 90 && cell.Angles[0] == cell.Angles[1] && cell.Angles[1] == cell.Angles[2];
    // Centring codes of the symbol's lattice letter: 1 A, 2 B, 3 C, 4 F, 5 I, 6 R obverse on hexagonal axes.
    static const QString Letters = QStringLiteral("ABCFIR");
    const int code = int(Letters.indexOf(symbol.front())) + 1;
    if (code == 0 || (code == 6 && rhombohedralAxes))
        return;
    std::vector<std::array<double, 3>> translations;
    for (const FracXyz& t : CentringOf(code))
        translations.push_back({std::round(t[0] * 12) / 12, std::round(t[1] * 12) / 12, std::round(t[2] * 12) / 12});
    std::vector<SymOperator> completed = state.SymOperators;
    for (const std::array<double, 3>& t : translations)
        for (const SymOperator& op : state.SymOperators) {
            SymOperator moved = op;
            for (int r = 0; r < 3; ++r)
                moved.Shift[r] = std::fmod(moved.Shift[r] + t[r], 1.0);
            completed.push_back(moved);
        }
    if (!FormGroup(completed))
        return;
    // A group that the table lacks (C-1) is read from the completed operators as from a file that lists them all.
    const int entry = EntryOfOperators(completed);
    if (entry == 0 || SpaceGroupTable[entry].Symbol.front().toUpper() == symbol.front())
        state.SymOperators = std::move(completed);
}

void CifStructureReader::CompleteNamedGroup()
{
    StructureReadState& state = m_read.State;
    const QString key = KeyOfNamedGroup(state.SGSymbolIn);
    // Operators that form a group of their own decide where they are not all of the named group, or are the whole
    // of it; those of only a part of it, as the identity alone, give the named group.
    if (state.SymOperators.empty() || (key.isEmpty() && state.SGNumberIn <= 0))
        return;
    const std::vector<Point> listed = EquivalentPositions(state.SymOperators, 0, ProbePoint);
    if (listed.size() != state.SymOperators.size())
        return; // an operator repeats another: a fault, not a shortened list
    std::vector<int> holding;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        const bool named = key.isEmpty() ? group.GroupNumber == state.SGNumberIn
                                         : MakeSGKey(group.Symbol) == key &&
                                               (state.SGNumberIn <= 0 || group.GroupNumber == state.SGNumberIn);
        if (!named || group.IsUserGroup() || group.GeneralMultiplicity <= int(listed.size()))
            continue;
        const std::vector<Point> own = EquivalentPositions(GroupOperators(entry), group.AxisSetting, ProbePoint);
        if (std::ranges::all_of(listed, [&](const Point& p) { return HoldsPosition(own, p); }))
            holding.push_back(entry);
    }
    if (holding.empty())
        return;
    // Of the settings that hold them all, the one that the symbol alone would be read as, else the first.
    StructureRead bySymbol = m_read;
    bySymbol.State.SymOperators.clear();
    bySymbol.State.Trial = true;
    InterpretSpaceGroup(bySymbol.Value, bySymbol.State, false, true);
    const int bySymbolEntry = bySymbol.Value.Cell.SpaceGroup;
    const int entry = std::ranges::find(holding, bySymbolEntry) != holding.end() ? bySymbolEntry : holding.front();
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    const std::vector<Point> own = EquivalentPositions(GroupOperators(entry), group.AxisSetting, ProbePoint);
    const std::vector<Point> closure =
        EquivalentPositions(GroupClosure(state.SymOperators).value_or(std::vector<SymOperator>{}), 0, ProbePoint);
    const bool generates = closure.size() == own.size() &&
                           std::ranges::all_of(closure, [&](const Point& p) { return HoldsPosition(own, p); });
    state.SymOperators.clear();
    state.SGNumberIn = -entry;
    Warn(ResTextSub(generates ? Str::OperatorsGenerateGroup : Str::OperatorsPartOfGroup, SpaceGroupName(true, entry)));
}

bool CifStructureReader::DensityAgrees(float density, float tolerance) const
{
    return std::abs(double(density) / m_fileDensity - 1) <= tolerance;
}

void CifStructureReader::DensityOfFormulaUnits()
{
    if (m_fileDensity > 0 || m_fileUnits <= 0 || m_formulaSum.isEmpty())
        return;
    CellRec cell = S().Cell;
    CalcVolume(cell);
    if (const float weight = FormulaElems(m_formulaSum); weight > 0 && cell.Volume > 0)
        m_fileDensity = CalcDensity(weight, float(m_fileUnits), cell.Volume);
}

bool CifStructureReader::CheckDensity(const StructureRead& uninterpreted)
{
    // Hydrogen atoms that a file leaves out take a few percent; other sites than the file's, a half or a double.
    constexpr double SameDensity = 0.03;
    constexpr double OtherDensity = 0.10;
    DensityOfFormulaUnits();
    // Nothing tells the origin that the file means: the read says which it took. Operators that the file lists
    // decide the sites themselves, or are told of as unreadable.
    const StructureReadState& state = m_read.State;
    if (m_fileDensity <= 0 && state.OriginPreferred && state.SymOperators.empty() && state.BadOperators == 0 &&
        S().Cell.SpaceGroup > 0) {
        // Without a density, the proportions of the file's sum formula may still tell the origin of its sites.
        if (!m_formulaSum.trimmed().isEmpty() && !CellHoldsFormula(S(), m_formulaSum)) {
            StructureRead first = uninterpreted;
            first.State.Trial = true;
            InterpretSpaceGroup(first.Value, first.State, true, false);
            if (first.Value.Cell.SpaceGroup > 0 && first.Value.Cell.SpaceGroup != S().Cell.SpaceGroup &&
                CellHoldsFormula(first.Value, m_formulaSum)) {
                m_read = std::move(first);
                m_read.State.Trial = false;
                Warn(ResTextSub(Str::OriginFromFormula, SpaceGroupName(true, S().Cell.SpaceGroup)));
                return false;
            }
        }
        Warn(ResTextSub(Str::OriginNotNamed, SpaceGroupName(true, S().Cell.SpaceGroup)));
    }
    if (m_fileDensity <= 0 || S().Cell.SpaceGroup < 1 || DensityAgrees(S().Header.Density, SameDensity))
        return false;
    StructureRead other = uninterpreted;
    other.State.Trial = true;
    InterpretSpaceGroup(other.Value, other.State, true, false);
    if (other.Value.Cell.SpaceGroup != S().Cell.SpaceGroup && DensityAgrees(other.Value.Header.Density, SameDensity)) {
        m_read = std::move(other);
        m_read.State.Trial = false;
        Warn(ResTextSub(Str::OriginFromDensity, SpaceGroupName(true, S().Cell.SpaceGroup)));
        return false;
    }
    if (DensityAgrees(S().Header.Density, OtherDensity))
        return false;
    Warn(ResTextSub(Str::DensityDiffers, FormatNum(S().Header.Density, 3), FormatNum(m_fileDensity, 3)));
    return true;
}

void CifStructureReader::CheckFormulaSum()
{
    if (m_formulaSum.trimmed().isEmpty() || S().Cell.SpaceGroup < 1 || CellHoldsFormula(S(), m_formulaSum))
        return;
    Structure cell = S();
    const QString text = ResTextSub(Str::FormulaDiffers, CellFormulaText(cell), m_formulaSum.trimmed());
    // A file that the program wrote carries the note of its first read.
    if (!S().Notes.contains(text))
        Warn(text);
}

void CifStructureReader::RequireCellOfSystem()
{
    const int entry = S().Cell.SpaceGroup;
    if (entry < 1)
        return;
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    // a, b, c, alpha, beta, gamma
    std::array<bool, 6> needed{true, true, true, true, true, true};
    switch (group.CrystalSystem) {
    case CrystalSystem::Cubic:
        needed = {true, false, false, false, false, false};
        break;
    case CrystalSystem::Rhombohedral:
        if (group.EntryCode < 0) // on hexagonal axes
            needed = {true, false, true, false, false, false};
        else
            needed = {true, false, false, true, false, false};
        break;
    case CrystalSystem::Hexagonal:
    case CrystalSystem::Tetragonal:
        needed = {true, false, true, false, false, false};
        break;
    case CrystalSystem::Orthorhombic:
        needed = {true, true, true, false, false, false};
        break;
    case CrystalSystem::Monoclinic: {
        const int unique = group.LaueCode == LaueClass::MonoclinicA   ? 0
                           : group.LaueCode == LaueClass::MonoclinicC ? 2
                                                                      : 1;
        needed = {true, true, true, false, false, false};
        needed[std::size_t(3 + unique)] = true;
        break;
    }
    default:
        break;
    }
    for (std::size_t i = 0; i < needed.size(); ++i)
        if (needed[i] && !m_cellKnown[i])
            throw Error(ErrorNumber::BadFileFormat, Str::LatticeConstantsMissing);
}

void CifStructureReader::RequireCellVolume()
{
    const CellRec& cell = S().Cell;
    if (cell.SpaceGroup < 1 || cell.Volume > 0)
        return;
    throw Error(ErrorNumber::BadFileFormat,
                ResTextSub(Str::InvalidStructureValue, QStringLiteral("alpha, beta, gamma")));
}

void CifStructureReader::WarnOfSymbolOfOtherSetting(const StructureRead& uninterpreted)
{
    const StructureReadState& state = uninterpreted.State;
    if (state.SGSymbolIn.trimmed().isEmpty() || state.BadOperators > 0 || S().Cell.SpaceGroup < 1)
        return;
    // Operators decide the setting and the origin; a symbol of another group beside them, or of another setting of
    // the group (P 21 2 2 beside the operators of P2212), is told, as its sites would stand elsewhere in theirs. A
    // symbol that the entry read shares with others of its group (two origins, other unique axes) names that entry.
    if (!state.SymOperators.empty()) {
        const QString key = KeyOfNamedGroup(state.SGSymbolIn);
        bool named = false;
        bool same = false;
        for (int entry = 1; !key.isEmpty() && entry <= SpaceGroupCount(); ++entry) {
            const SpaceGroupRec& group = SpaceGroupTable[entry];
            if (group.IsUserGroup() || MakeSGKey(group.Symbol) != key)
                continue;
            named = true;
            same = same || entry == S().Cell.SpaceGroup;
        }
        // Operators that form no group, or match no entry, are told so already.
        if (named && !same && !m_read.State.OperatorsUnmatched && !m_read.State.SGUnrecognised)
            Warn(ResTextSub(Str::SymbolOfOtherOperators, state.SGSymbolIn.trimmed(),
                            SpaceGroupName(true, S().Cell.SpaceGroup)));
        return;
    }
    if (state.HallSymbol.trimmed().isEmpty())
        return;
    StructureRead bySymbol = uninterpreted;
    bySymbol.State.HallSymbol.clear();
    bySymbol.State.Trial = true;
    InterpretSpaceGroup(bySymbol.Value, bySymbol.State, false, true);
    const int entry = bySymbol.Value.Cell.SpaceGroup;
    // A symbol that names no origin, or that the table lacks, is no other setting.
    if (entry < 1 || entry == S().Cell.SpaceGroup || bySymbol.State.SGUnrecognised ||
        (bySymbol.State.OriginPreferred &&
         SpaceGroupTable[entry].GroupNumber == SpaceGroupTable[S().Cell.SpaceGroup].GroupNumber))
        return;
    Warn(ResTextSub(Str::SymbolOfOtherSetting, state.SGSymbolIn.trimmed(), state.HallSymbol.trimmed(),
                    SpaceGroupName(true, S().Cell.SpaceGroup)));
}

void CifStructureReader::WarnOfNumberAlone()
{
    const int entry = S().Cell.SpaceGroup;
    if (entry < 1 || m_read.State.SGUnrecognised)
        return;
    const SpaceGroupRec& group = SpaceGroupTable[entry];
    if (group.CrystalSystem == CrystalSystem::Rhombohedral)
        return; // the axes follow from the cell
    for (int other = 1; other <= SpaceGroupCount(); ++other) {
        const SpaceGroupRec& next = SpaceGroupTable[other];
        if (next.GroupNumber == group.GroupNumber && !next.IsUserGroup() &&
            (next.AxisSetting != group.AxisSetting || next.SettingText != group.SettingText)) {
            Warn(ResTextSub(Str::NumberAloneSetting, SpaceGroupName(true, entry)));
            return;
        }
    }
}

void CifStructureReader::WarnOfLeftOutAtoms()
{
    if (!m_leftOut.isEmpty())
        Warn(ResTextSub(Str::AtomsLeftOut, m_leftOut.join(QStringLiteral(", "))));
    if (!m_dummies.isEmpty())
        Warn(ResTextSub(Str::DummySitesLeftOut, m_dummies.join(QStringLiteral(", "))));
    if (!m_vacancies.isEmpty())
        Warn(ResTextSub(Str::VacantSitesLeftOut, m_vacancies.join(QStringLiteral(", "))));
    if (!m_anisoUnmatched.isEmpty())
        Warn(ResTextSub(Str::AnisoOfNoAtom, m_anisoUnmatched.join(QStringLiteral(", "))));
    if (!m_anisoNotNumber.isEmpty())
        Warn(ResTextSub(Str::AnisoNotANumber, m_anisoNotNumber.join(QStringLiteral(", "))));
    // Those without anisotropic values, read by now from every block, whose B the file leaves out or gives as 0.
    NoteDefaultB(S(), m_read.State, m_bNotNumber);
    if (!m_bNotNumber.isEmpty())
        Warn(ResTextSub(Str::BNotANumber, m_bNotNumber.join(QStringLiteral(", "))));
}

void CifStructureReader::RequireCellInRange()
{
    static const QStringList names = QStringLiteral("a b c alpha beta gamma").split(u' ');
    const CellRec& cell = S().Cell;
    for (std::size_t i = 0; i < 3; ++i) {
        const float a = cell.Lengths[i];
        if (m_cellKnown[i] && (a < MissingEdgeBelow || a >= LongestCellEdge))
            throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::InvalidStructureValue, names[qsizetype(i)]));
        const float angle = cell.Angles[i];
        if (m_cellKnown[3 + i] && angle != 0 && angle < MissingAngleBelow)
            throw Error(ErrorNumber::BadFileFormat,
                        m_swapped.isEmpty() ? ResTextSub(Str::InvalidStructureValue, names[qsizetype(3 + i)])
                                            : m_swapped);
    }
}

void CifStructureReader::WarnOfSwappedCell()
{
    // Degrees: the angles that the structure window takes.
    constexpr float SmallestWindowAngle = 10;
    constexpr float LargestCellAngle = 170;
    const CellRec& cell = S().Cell;
    const bool edgesLikeAngles =
        std::ranges::all_of(cell.Lengths, [](float a) { return a >= SmallestWindowAngle && a <= LargestCellAngle; });
    const bool tinyAngle =
        std::ranges::any_of(cell.Angles, [](float angle) { return angle > 0 && angle < SmallestWindowAngle; });
    if (!edgesLikeAngles || !tinyAngle)
        return;
    QStringList values;
    for (const float a : cell.Lengths)
        values << QString::number(double(a));
    for (const float angle : cell.Angles)
        values << QString::number(double(angle));
    m_swapped = ResTextSub(Str::CellLooksSwapped, values.join(u' '));
    if (std::ranges::none_of(cell.Angles, [](float angle) { return angle > 0 && angle < MissingAngleBelow; }))
        Warn(m_swapped);
}

} // namespace kelo
