#include "engine/structures/files/cifreader.h"

#include "engine/structures/anisotropic.h"
#include "engine/structures/atomlabels.h"
#include "engine/structures/cellcontents.h"
#include "engine/structures/elementsymbols.h"
#include "engine/structures/equivalentpositions.h"
#include "engine/structures/files/filevalues.h"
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

constexpr qint64 LargestFile = 64 * 1024 * 1024;
// Angstrom: the cell boxes take no edge of this or more.
constexpr float LongestCellEdge = 1000;
/// A point on no element of symmetry, whose positions tell operators apart.
constexpr Point ProbePoint{0.1234F, 0.2345F, 0.3456F};

/// The items of the atom-site loop that the reader uses, after "_atom_site_".
enum class SiteColumn { Label, Type, Occupancy, X, Y, Z, BIso, UIso };

/// The names of the anisotropic components after "_atom_site_aniso_", for U, B and beta.
const std::array<QStringList, 6> ComponentNames{{
    {"u_11", "u11", "b_11", "b11", "beta_11"},
    {"u_22", "u22", "b_22", "b22", "beta_22"},
    {"u_33", "u33", "b_33", "b33", "beta_33"},
    {"u_12", "u12", "b_12", "b12", "beta_12"},
    {"u_13", "u13", "b_13", "b13", "beta_13"},
    {"u_23", "u23", "b_23", "b23", "beta_23"},
}};

/// The items of a block outside its loops whose names begin with `prefix` but not with `other`, as a table of one row:
/// a loop of one row may be written so.
CifLoopTable ItemsAsRow(const CifDataBlock& block, QStringView prefix, QStringView other = {})
{
    CifLoopTable table;
    std::vector<CifItemValue> row;
    for (const CifBlockEntry& entry : block.Entries) {
        if (entry.Loop >= 0 || !entry.Name.startsWith(prefix) || (!other.isEmpty() && entry.Name.startsWith(other)))
            continue;
        table.Names << entry.Name;
        row.push_back(entry.Value);
    }
    if (!row.empty())
        table.Rows.push_back(std::move(row));
    return table;
}

/// Whether a block lists atoms with their fractional coordinates.
bool HasAtomLoop(const CifDataBlock& block)
{
    return std::ranges::any_of(
               block.Loops,
               [](const CifLoopTable& loop) { return loop.Column("_atom_site_fract_x") >= 0 && !loop.Rows.empty(); }) ||
           ItemsAsRow(block, u"_atom_site_", u"_atom_site_aniso_").Column("_atom_site_fract_x") >= 0;
}

const QStringList OperatorNames{"_symmetry_equiv_pos_as_xyz", "_space_group_symop_operation_xyz"};

class CifStructureReader {
public:
    explicit CifStructureReader(const StructRec& options) : m_read(StartStructureRead(options)) {}

    /// Reads from block `first` on; `first` moves past the block that held the atoms.
    StructureRead Run(const std::vector<CifDataBlock>& blocks, std::size_t& first)
    {
        // A block of a cell and no atoms is a structure of its own that cannot be read: a later block with a cell of
        // its own takes nothing of it, where its formula, Z and symmetry went with the atoms of the other.
        std::optional<CifStructureReader> beforeAtomless;
        QStringList atomless;
        for (; first < blocks.size(); ++first) {
            const CifDataBlock& block = blocks[first];
            const bool cell = !block.Values(QStringLiteral("_cell_length_a")).empty();
            std::optional<CifStructureReader> before;
            if (cell && !beforeAtomless)
                before = *this;
            ReadBlock(block);
            if (m_read.Value.AtomCount() > 0) {
                if (cell && beforeAtomless) {
                    *this = *beforeAtomless;
                    ReadBlock(block);
                    Warn(ResTextSub(Str::BlocksWithoutAtoms, atomless.join(QStringLiteral(", "))));
                }
                ++first;
                break;
            }
            if (cell) {
                if (!beforeAtomless)
                    beforeAtomless = std::move(before);
                atomless << block.Name;
            }
        }
        if (m_read.Value.AtomCount() == 0)
            throw Error(ErrorNumber::BadFileFormat, Str::AtomListMissing);
        if (!m_note.isEmpty())
            AppendNote(m_read.Value, m_note);
        // A powder file may name its phase only so.
        if (S().Name.isEmpty())
            S().Name = m_phaseName;
        CheckStructureValues(m_read.Value);
        WarnOfSwappedCell();
        RequireCellInRange();
        WarnOfLeftOutAtoms();
        StructureReadState& state = m_read.State;
        const bool numberAlone = state.SGSymbolIn.trimmed().isEmpty() && state.HallSymbol.trimmed().isEmpty() &&
                                 state.SymOperators.empty() && state.BadOperators == 0 && state.SGNumberIn > 0;
        if (!m_symmetryGiven) {
            // The dictionary's default: a file that names no symmetry describes its cell in P1.
            state.SGSymbolIn = QStringLiteral("P 1");
            Warn(Str::NoSymmetryItems);
        }
        // The first read of a session finds the space-group table still unread; without it the interpretation says so.
        if (!LoadSGTables(true)) {
            AddSymbolCentring();
            CompleteNamedGroup();
        }
        const StructureRead uninterpreted = m_read;
        InterpretSpaceGroup(m_read.Value, state, true, true);
        CheckDensity(uninterpreted);
        WarnOfSymbolOfOtherSetting(uninterpreted);
        RequireCellOfSystem();
        RequireCellVolume();
        // A Z of 0 is none: the read took the one of the cell's contents.
        if (m_zeroUnits)
            Warn(ResTextSub(Str::ZeroUnitsReplaced, QString::number(double(S().Header.FormulaUnits))));
        if (!m_typeOfNoElement.isEmpty())
            Warn(ResTextSub(Str::TypeOfNoElement, m_typeOfNoElement.join(QStringLiteral(", "))));
        if (m_unitsNotNumber)
            Warn(ResTextSub(Str::UnitsNotNumber, QString::number(double(S().Header.FormulaUnits))));
        if (numberAlone)
            WarnOfNumberAlone();
        const QString asRead = state.GroupAsRead.isEmpty() ? QStringLiteral("?") : state.GroupAsRead;
        if (state.CentringAdded)
            Warn(ResTextSub(Str::CentringAsAtoms, asRead, SpaceGroupName(true, S().Cell.SpaceGroup)));
        else if (state.OperatorsUnmatched)
            Warn(ResTextSub(Str::OperatorsUnmatched, asRead));
        if (state.BadOperators > 0)
            Warn(ResTextSub(Str::InvalidOperators, asRead));
        return std::move(m_read);
    }

private:
    Structure& S() { return m_read.Value; }

    /// A note in the structure, which the window that shows the structure also tells the user.
    void Warn(const QString& text)
    {
        AppendNote(S(), text);
        m_read.State.Warnings << text;
    }

    /// Operators listed without the centring translations of the lattice that the file's symbol names (those of a
    /// C-centred group as if it were primitive, as some programs write them): the group of the symbol, when the
    /// operators with those translations are its operators.
    void AddSymbolCentring()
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
            translations.push_back(
                {std::round(t[0] * 12) / 12, std::round(t[1] * 12) / 12, std::round(t[2] * 12) / 12});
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

    /// Operators that are only a part of the group that the file names, such as its generators: the named
    /// group, in the setting that holds them all, and the note says whether they generate it or only belong to it.
    void CompleteNamedGroup()
    {
        StructureReadState& state = m_read.State;
        const QString key = MakeSGKey(state.SGSymbolIn.trimmed());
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
        Warn(ResTextSub(generates ? Str::OperatorsGenerateGroup : Str::OperatorsPartOfGroup,
                        SpaceGroupName(true, entry)));
    }

    /// Whether a density of the atoms agrees with the one that the file gives, within `tolerance` of it.
    bool DensityAgrees(float density, float tolerance) const
    {
        return std::abs(double(density) / m_fileDensity - 1) <= tolerance;
    }

    /// The density of the file's Z formulas of its sum formula in its cell, for a file that gives no density.
    void DensityOfFormulaUnits()
    {
        if (m_fileDensity > 0 || m_fileUnits <= 0 || m_formulaSum.isEmpty())
            return;
        CellRec cell = S().Cell;
        CalcVolume(cell);
        if (const float weight = FormulaElems(m_formulaSum); weight > 0 && cell.Volume > 0)
            m_fileDensity = CalcDensity(weight, float(m_fileUnits), cell.Volume);
    }

    /// A group of two origins whose symbol names neither takes the second, unless only the first gives the file's own
    /// density; a density far from the file's is told, as a read that took other sites than the file meant.
    void CheckDensity(const StructureRead& uninterpreted)
    {
        // Hydrogen atoms that a file leaves out take a few percent; other sites than the file's, a half or a double.
        constexpr double SameDensity = 0.03;
        constexpr double OtherDensity = 0.10;
        DensityOfFormulaUnits();
        // Nothing tells the origin that the file means: the read says which it took. Operators that the file lists
        // decide the sites themselves, or are told of as unreadable.
        const StructureReadState& state = m_read.State;
        if (m_fileDensity <= 0 && state.OriginPreferred && state.SymOperators.empty() && state.BadOperators == 0 &&
            S().Cell.SpaceGroup > 0)
            Warn(ResTextSub(Str::OriginNotNamed, SpaceGroupName(true, S().Cell.SpaceGroup)));
        if (m_fileDensity <= 0 || S().Cell.SpaceGroup < 1 || DensityAgrees(S().Header.Density, SameDensity))
            return;
        StructureRead other = uninterpreted;
        other.State.Trial = true;
        InterpretSpaceGroup(other.Value, other.State, true, false);
        if (other.Value.Cell.SpaceGroup != S().Cell.SpaceGroup &&
            DensityAgrees(other.Value.Header.Density, SameDensity)) {
            m_read = std::move(other);
            m_read.State.Trial = false;
            Warn(ResTextSub(Str::OriginFromDensity, SpaceGroupName(true, S().Cell.SpaceGroup)));
        } else if (!DensityAgrees(S().Header.Density, OtherDensity)) {
            Warn(ResTextSub(Str::DensityDiffers, FormatNum(S().Header.Density, 3), FormatNum(m_fileDensity, 3)));
        }
    }

    /// The lattice constants that the crystal system of the group read leaves free must be known; those that it fixes
    /// follow from the others.
    void RequireCellOfSystem()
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

    /// Angles that the group read leaves free and that make no cell together (alpha = beta = gamma = 150) are refused:
    /// the cell would have no volume.
    void RequireCellVolume()
    {
        const CellRec& cell = S().Cell;
        if (cell.SpaceGroup < 1 || cell.Volume > 0)
            return;
        throw Error(ErrorNumber::BadFileFormat,
                    ResTextSub(Str::InvalidStructureValue, QStringLiteral("alpha, beta, gamma")));
    }

    /// Operators, or else a Hall symbol, name the setting that the read takes; a Hermann-Mauguin symbol beside them
    /// that names another group (P 31 2 1 beside the operators of P3221), or beside a Hall symbol another setting
    /// (P 1 21/n 1 beside -P 2ybc), is told, as a file whose sites may be those of the other.
    void WarnOfSymbolOfOtherSetting(const StructureRead& uninterpreted)
    {
        const StructureReadState& state = uninterpreted.State;
        if (state.SGSymbolIn.trimmed().isEmpty() || state.BadOperators > 0 || S().Cell.SpaceGroup < 1)
            return;
        // Operators decide the setting and the origin; a symbol of another group beside them is told.
        if (!state.SymOperators.empty()) {
            const QString key = MakeSGKey(state.SGSymbolIn.trimmed());
            const int read = SpaceGroupTable[S().Cell.SpaceGroup].GroupNumber;
            bool named = false;
            bool same = false;
            for (int entry = 1; !key.isEmpty() && entry <= SpaceGroupCount(); ++entry) {
                const SpaceGroupRec& group = SpaceGroupTable[entry];
                if (group.IsUserGroup() || MakeSGKey(group.Symbol) != key)
                    continue;
                named = true;
                same = same || group.GroupNumber == read;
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

    /// A group number without a symbol or operators names no setting: the read took the table's first, which is
    /// told where the number has others.
    void WarnOfNumberAlone()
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

    void WarnOfLeftOutAtoms()
    {
        if (!m_leftOut.isEmpty())
            Warn(ResTextSub(Str::AtomsLeftOut, m_leftOut.join(QStringLiteral(", "))));
        if (!m_dummies.isEmpty())
            Warn(ResTextSub(Str::DummySitesLeftOut, m_dummies.join(QStringLiteral(", "))));
        if (!m_anisoUnmatched.isEmpty())
            Warn(ResTextSub(Str::AnisoOfNoAtom, m_anisoUnmatched.join(QStringLiteral(", "))));
        if (!m_anisoNotNumber.isEmpty())
            Warn(ResTextSub(Str::AnisoNotANumber, m_anisoNotNumber.join(QStringLiteral(", "))));
        if (!m_occupancyAboveOne.isEmpty())
            Warn(ResTextSub(Str::OccupancyAboveOne, m_occupancyAboveOne.join(QStringLiteral(", "))));
        NoteDefaultB(S(), m_read.State, m_negativeB);
        if (!m_bNotNumber.isEmpty())
            Warn(ResTextSub(Str::BNotANumber, m_bNotNumber.join(QStringLiteral(", "))));
    }

    /// Lattice constants that no cell has are refused, not replaced: the default edge and angle of a missing constant
    /// would take the place of a value that the file gives.
    void RequireCellInRange()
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

    /// Edges of the size of angles and angles below any that a cell has: the file's two triples changed places.
    void WarnOfSwappedCell()
    {
        // Degrees: the angles that the structure window takes.
        constexpr float SmallestWindowAngle = 10;
        constexpr float LargestCellAngle = 170;
        const CellRec& cell = S().Cell;
        const bool edgesLikeAngles = std::ranges::all_of(
            cell.Lengths, [](float a) { return a >= SmallestWindowAngle && a <= LargestCellAngle; });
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

    void ReadBlock(const CifDataBlock& block)
    {
        std::vector<const CifLoopTable*> anisoLoops;
        for (const CifBlockEntry& entry : block.Entries) {
            if (entry.Loop < 0) {
                Item(entry.Name, entry.Value);
                continue;
            }
            const CifLoopTable& loop = block.Loops[entry.Loop];
            if (loop.UnfilledLine > 0)
                Warn(ResTextSub(Str::CifLoopUnfilled, QString::number(loop.UnfilledLine)));
            // The sites' loop may hold their anisotropic values too, under their own labels.
            const bool sites = loop.Column("_atom_site_fract_x") >= 0;
            if (sites)
                AtomLoop(loop);
            if (IsAnisoLoop(loop))
                anisoLoops.push_back(&loop);
            else if (sites)
                continue;
            else if (std::ranges::any_of(OperatorNames, [&](const QString& n) { return loop.Column(n) >= 0; }))
                OperatorLoop(loop);
            else if (loop.Rows.size() == 1)
                for (int c = 0; c < loop.Names.size(); ++c)
                    Item(loop.Names[c], loop.Rows[0][c]);
        }
        // A single atom, its anisotropic values or a single operator, written as items.
        const CifLoopTable atom = ItemsAsRow(block, u"_atom_site_", u"_atom_site_aniso_");
        if (atom.Column("_atom_site_fract_x") >= 0)
            AtomLoop(atom);
        const CifLoopTable aniso = ItemsAsRow(block, u"_atom_site_aniso_");
        if (aniso.Column("_atom_site_aniso_label") >= 0)
            anisoLoops.push_back(&aniso);
        for (const QString& name : OperatorNames)
            if (const CifLoopTable op = ItemsAsRow(block, name); !op.Names.isEmpty() && op.Names.front() == name)
                OperatorLoop(op);
        if (S().AtomCount() > 0)
            for (const CifLoopTable* loop : anisoLoops)
                AnisoLoop(*loop);
        SpaceGroupItems(block);
    }

    void SpaceGroupItems(const CifDataBlock& block)
    {
        StructureReadState& state = m_read.State;
        for (const char* name :
             {"_space_group_name_h-m_alt", "_symmetry_space_group_name_h-m", "_space_group_name_hall",
              "_symmetry_space_group_name_hall", "_space_group_it_number", "_symmetry_int_tables_number"})
            m_symmetryGiven = m_symmetryGiven || block.Item(name).has_value();
        for (const char* name : {"_space_group_name_h-m_alt", "_symmetry_space_group_name_h-m"}) {
            if (const std::optional<CifItemValue> value = block.Item(name); value && state.SGSymbolIn.isEmpty())
                state.SGSymbolIn = value->Text.trimmed();
        }
        for (const char* name : {"_space_group_name_hall", "_symmetry_space_group_name_hall"}) {
            if (const std::optional<CifItemValue> value = block.Item(name); value && state.HallSymbol.isEmpty())
                state.HallSymbol = value->Text.trimmed();
        }
        for (const char* name : {"_space_group_it_number", "_symmetry_int_tables_number"}) {
            if (const std::optional<CifItemValue> value = block.Item(name); value && state.SGNumberIn == 0)
                state.SGNumberIn = ClampToIntText(value->Text);
        }
    }

    static int ClampToIntText(const QString& text)
    {
        const double value = Val(text);
        return value >= 1 && value <= 230 ? int(value) : 0;
    }

    static QString ValueText(const CifItemValue& value)
    {
        return value.IsMissing() ? QString() : value.Text.simplified();
    }

    void AppendReference(const QString& separator, const QString& text)
    {
        if (text.isEmpty())
            return;
        QString& reference = S().Reference;
        if (!reference.isEmpty() || separator == u"-")
            reference += separator;
        reference += reference.isEmpty() ? text : u' ' + text;
    }

    void AppendToNote(const QString& text)
    {
        if (!text.isEmpty())
            m_note += (m_note.isEmpty() ? QString() : QStringLiteral(" ")) + text;
    }

    void Item(const QString& name, const CifItemValue& value)
    {
        const QString text = ValueText(value);
        if (name.startsWith(u"_journal_")) {
            const QString rest = name.mid(9);
            for (const char* key : {"name_full", "year", "volume", "issue", "page_first"})
                if (rest.startsWith(QLatin1StringView(key)))
                    AppendReference(QStringLiteral(","), text);
            if (rest.startsWith(u"page_last"))
                AppendReference(QStringLiteral("-"), text);
        } else if (name.startsWith(u"_publ_section_")) {
            const QString rest = name.mid(14);
            if (rest.startsWith(u"title") || rest.startsWith(u"reference"))
                AppendReference(QStringLiteral(","), text);
            else if (rest.startsWith(u"comment") || rest.startsWith(u"experimental"))
                AppendToNote(text);
        } else if (name.startsWith(u"_chemical_")) {
            const QString rest = name.mid(10);
            if (rest.startsWith(u"name_common") || rest.startsWith(u"name_systematic") ||
                rest.startsWith(u"name_mineral")) {
                // A name in quotes that only says it is unknown (' ?') is none either.
                if (!text.isEmpty() && text != u"?" && text != u".")
                    S().Name = JoinComma(S().Name, text);
            } else if (S().Formula.isEmpty() && (rest.startsWith(u"formula_sum") || rest.startsWith(u"formula_str") ||
                                                 rest.startsWith(u"formula_ana") || rest.startsWith(u"formula_moi"))) {
                S().Formula = text;
            }
            if (rest == u"formula_sum" && m_formulaSum.isEmpty())
                m_formulaSum = text;
        } else if (name == u"_pd_phase_name") {
            if (m_phaseName.isEmpty() && text != u"?" && text != u".")
                m_phaseName = text;
        } else if (name == u"_refine_special_details") {
            AppendToNote(text);
        } else if (name == u"_exptl_crystal_density_diffrn") {
            if (const std::optional<EsdValue> v = ReadEsdNumber(value.Text); v && !value.IsMissing())
                m_fileDensity = v->Value;
        } else if (name.startsWith(u"_cell_")) {
            CellItem(name.mid(6), name, value);
        }
    }

    void CellItem(const QString& key, const QString& name, const CifItemValue& value)
    {
        static const QStringList lengths{"length_a", "length_b", "length_c"};
        static const QStringList angles{"angle_alpha", "angle_beta", "angle_gamma"};
        if (value.IsMissing()) {
            // An edge that the file says it does not know leaves no cell; an unknown angle is completed where the
            // crystal system fixes it.
            if (lengths.contains(key))
                throw Error(ErrorNumber::BadFileFormat, Str::LatticeConstantsMissing);
            if (const int j = int(angles.indexOf(key)); j >= 0)
                m_cellKnown[std::size_t(3 + j)] = false;
            return;
        }
        CellRec& cell = S().Cell;
        if (const int i = int(lengths.indexOf(key)); i >= 0) {
            const EsdValue v = CellNumber(value, QStringLiteral("a b c").split(u' ')[i], 0);
            cell.Lengths[i] = v.Value;
            cell.Esd[i] = v.Esd;
            m_cellKnown[std::size_t(i)] = true;
        } else if (const int j = int(angles.indexOf(key)); j >= 0) {
            const EsdValue v = CellNumber(value, QStringLiteral("alpha beta gamma").split(u' ')[j], 180);
            cell.Angles[j] = v.Value;
            cell.Esd[3 + j] = v.Esd;
            m_cellKnown[std::size_t(3 + j)] = true;
        } else if (key == u"formula_units_z") {
            // A Z that is no number is none either, where it was read as 0 or as the number that it begins with.
            const std::optional<EsdValue> z = ReadEsdNumber(value.Text);
            S().Header.FormulaUnits = z ? z->Value : 0;
            m_fileUnits = S().Header.FormulaUnits;
            m_read.State.FormulaUnitsGiven = S().Header.FormulaUnits > 0;
            m_zeroUnits = z && S().Header.FormulaUnits == 0;
            m_unitsNotNumber = !z;
        } else if (key.startsWith(u"measurement")) {
            if (!m_note.isEmpty())
                m_note += QStringLiteral(", ");
            m_note += name + QStringLiteral("= ") + ValueText(value);
        }
    }

    /// A lattice constant, which must be a number above 0 (and, for an angle, below `below`); anything else makes the
    /// cell no cell.
    static EsdValue CellNumber(const CifItemValue& value, const QString& name, float below)
    {
        const std::optional<EsdValue> v = ReadEsdNumber(value.Text);
        if (!v || v->Value <= 0 || (below > 0 && v->Value >= below))
            throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::InvalidStructureValue, name));
        return *v;
    }

    static bool IsAnisoLoop(const CifLoopTable& loop)
    {
        return std::ranges::any_of(loop.Names, [](const QString& n) { return n.startsWith(u"_atom_site_aniso_"); });
    }

    void AtomLoop(const CifLoopTable& loop)
    {
        const auto column = [&](const char* name) { return loop.Column(QStringLiteral("_atom_site_") + name); };
        const int label = column("label");
        const int type = column("type_symbol");
        const int occupancy = column("occupancy");
        const std::array xyz{column("fract_x"), column("fract_y"), column("fract_z")};
        const int bIso = column("b_iso_or_equiv");
        const int uIso = column("u_iso_or_equiv");
        const int flag = column("calc_flag");
        for (const std::vector<CifItemValue>& row : loop.Rows) {
            if (std::ranges::all_of(xyz, [&](int c) { return c < 0 || row[c].IsMissing(); }))
                continue; // a site without a position
            const QString typeText = type >= 0 ? ValueText(row[type]) : QString();
            const QString labelText = label >= 0 && !row[label].IsMissing() ? row[label].Text : typeText;
            // A dummy site, such as the centre of a ring, holds no atom.
            if (flag >= 0 && row[flag].Text.compare(u"dum", Qt::CaseInsensitive) == 0) {
                m_dummies << labelText;
                continue;
            }
            const auto bad = [&](int column) {
                return column >= 0 && !row[column].IsMissing() && !ReadEsdNumber(row[column].Text);
            };
            const bool negativeOccupancy = occupancy >= 0 && !row[occupancy].IsMissing() && !bad(occupancy) &&
                                           EsdValueOf(row[occupancy].Text).Value < 0;
            // A site needs its three coordinates; an occupancy that is written must be a number, and none below 0.
            if (bad(occupancy) || negativeOccupancy ||
                std::ranges::any_of(xyz, [&](int c) { return c < 0 || row[c].IsMissing() || bad(c); })) {
                m_leftOut << labelText;
                continue;
            }
            if (!AddReadAtom(S(), m_read.State))
                continue;
            AtomRec& atom = S().Atoms.Last();
            atom.Label = labelText;
            if (!typeText.isEmpty()) {
                atom.Charge = ChargeFromSymbol(typeText);
                atom.AtomicNumber = ElementFromLabel(typeText);
                // A type symbol of no element leaves the element to the label.
                if (atom.AtomicNumber == 0 && !m_typeOfNoElement.contains(typeText))
                    m_typeOfNoElement << typeText;
            }
            if (occupancy >= 0 && !row[occupancy].IsMissing()) {
                const EsdValue v = EsdValueOf(row[occupancy].Text);
                atom.Occupancy = v.Value;
                atom.OccEsd = v.Esd;
                if (v.Value > 1)
                    m_occupancyAboveOne << labelText;
            }
            for (int i = 0; i < 3; ++i) {
                if (xyz[i] >= 0 && !row[xyz[i]].IsMissing()) {
                    const EsdValue v = EsdValueOf(row[xyz[i]].Text);
                    atom.Xyz[i] = v.Value;
                    atom.XyzEsd[i] = v.Esd;
                }
            }
            // A value of 0 or less, or one that is no number, keeps the default B, as one not given, and is told where
            // the other column gives none either.
            const bool bBad = bad(bIso);
            const bool uBad = bad(uIso);
            const bool bNone = !bBad && SetIsotropic(atom, row, bIso, 1);
            const bool uNone = !uBad && SetIsotropic(atom, row, uIso, UToB);
            if (!atom.BisoGiven && (bBad || uBad)) {
                if (!m_bNotNumber.contains(atom.Label))
                    m_bNotNumber << atom.Label;
            } else if ((bNone || uNone) && !atom.BisoGiven && !m_negativeB.contains(atom.Label)) {
                m_negativeB << atom.Label;
            }
        }
    }

    /// Takes a B or U above 0; returns whether the column gives one of 0 or less.
    static bool SetIsotropic(AtomRec& atom, const std::vector<CifItemValue>& row, int column, float factor)
    {
        if (column < 0 || row[column].IsMissing())
            return false;
        const EsdValue v = EsdValueOf(row[column].Text);
        if (v.Value <= 0)
            return true;
        atom.Biso = v.Value * factor;
        atom.BisoEsd = v.Esd * factor;
        atom.BisoGiven = true;
        return false;
    }

    void AnisoLoop(const CifLoopTable& loop)
    {
        // In the sites' own loop, their labels.
        int label = loop.Column("_atom_site_aniso_label");
        if (label < 0 && loop.Column("_atom_site_fract_x") >= 0)
            label = loop.Column("_atom_site_label");
        if (label < 0)
            return;
        std::array<int, 6> components{-1, -1, -1, -1, -1, -1};
        for (int c = 0; c < loop.Names.size(); ++c) {
            const QString rest = loop.Names[c].mid(17);
            for (int j = 0; j < 6; ++j) {
                if (!ComponentNames[j].contains(rest))
                    continue;
                components[j] = c;
                S().Header.ThermalKind = rest.startsWith(u"beta") ? ThermalKind::Beta
                                         : rest.startsWith(u'b')  ? ThermalKind::BAniso
                                                                  : ThermalKind::UAniso;
            }
        }
        // A label that several atoms bear, as the copies that a completed centring adds, gives its rows to them in
        // turn; a label given twice to one atom keeps the last row.
        std::map<int, int> rowsOfAtom;
        const auto bearer = [this, &rowsOfAtom](int first) {
            std::vector<int> same;
            for (int i = first; i <= S().AtomCount(); ++i)
                if (S().Atoms[i].Label == S().Atoms[first].Label)
                    same.push_back(i);
            const int nth = rowsOfAtom[first]++;
            return same[std::size_t(std::min(nth, int(same.size()) - 1))];
        };
        for (const std::vector<CifItemValue>& row : loop.Rows) {
            const int found = FindAtomByLabel(S(), row[label].Text);
            const int atom = found < 1 ? found : bearer(found);
            if (atom < 1) {
                // Sites that were left out, and told so, leave their values unused.
                const QString& text = row[label].Text;
                if (!row[label].IsMissing() && !m_anisoUnmatched.contains(text) && !m_leftOut.contains(text) &&
                    !m_dummies.contains(text) && m_read.State.AtomsBeyondLimit == 0)
                    m_anisoUnmatched << text;
                continue;
            }
            // A component that is no number leaves the atom's row out: its other components make no tensor.
            if (std::ranges::any_of(
                    components, [&](int c) { return c >= 0 && !row[c].IsMissing() && !ReadEsdNumber(row[c].Text); })) {
                if (!m_anisoNotNumber.contains(row[label].Text))
                    m_anisoNotNumber << row[label].Text;
                continue;
            }
            for (int j = 0; j < 6; ++j) {
                if (components[j] < 0 || row[components[j]].IsMissing())
                    continue;
                const EsdValue v = EsdValueOf(row[components[j]].Text);
                S().Atoms[atom].Aniso[j] = v.Value;
                S().Atoms[atom].AnisoEsd[j] = v.Esd;
            }
        }
    }

    void OperatorLoop(const CifLoopTable& loop)
    {
        m_symmetryGiven = true;
        if (!m_read.State.SymOperators.empty())
            return;
        int column = -1;
        for (const QString& name : OperatorNames)
            column = std::max(column, loop.Column(name));
        for (const std::vector<CifItemValue>& row : loop.Rows) {
            if (const std::optional<SymOperator> op = ParseSymOperator(row[column].Text))
                m_read.State.SymOperators.push_back(*op);
            else
                ++m_read.State.BadOperators;
        }
        if (m_read.State.BadOperators > 0)
            m_read.State.SymOperators.clear();
    }

    StructureRead m_read;
    QString m_note;
    bool m_symmetryGiven = false; // a group's name, number or operators
    // a, b, c, alpha, beta, gamma: an edge that the file gives, an angle that it does not say is unknown ("?"); an
    // angle that it leaves out is the dictionary's 90 degrees
    std::array<bool, 6> m_cellKnown{false, false, false, true, true, true};
    QStringList m_leftOut;        // the labels of the atoms with a value that is no number
    QStringList m_dummies;        // the labels of dummy sites
    QStringList m_anisoUnmatched; // the labels of anisotropic values that name no atom
    QStringList m_occupancyAboveOne;
    QStringList m_negativeB;       // the labels of atoms whose B or U is 0 or less
    QStringList m_bNotNumber;      // the labels of atoms whose B or U is no number
    QStringList m_anisoNotNumber;  // the labels of anisotropic rows with a value that is no number
    QString m_swapped;             // the note of a cell whose edges and angles look swapped
    QString m_phaseName;           // _pd_phase_name, the name where the file gives no chemical name
    double m_fileDensity = 0;      // g/cm3, as the file gives it or its Z and sum formula
    double m_fileUnits = 0;        // Z
    bool m_zeroUnits = false;      // the file's Z is 0
    bool m_unitsNotNumber = false; // the file's Z is no number
    QStringList m_typeOfNoElement; // type symbols that name no element
    QString m_formulaSum;
};

} // namespace

StructureRead ReadCifText(const QString& text, const StructRec& options)
{
    std::size_t first = 0;
    return CifStructureReader(options).Run(ParseCifFile(text), first);
}

std::vector<StructureRead> ReadCifStructures(const QString& path, const StructRec& options)
{
    const std::vector<CifDataBlock> blocks = ParseCifFile(StructureFileText(path, LargestFile));
    std::vector<StructureRead> out;
    std::size_t first = 0;
    out.push_back(CifStructureReader(options).Run(blocks, first));
    // Each further structure takes the publication items of the blocks between it and the one before.
    while (std::any_of(blocks.begin() + std::ptrdiff_t(first), blocks.end(), HasAtomLoop))
        out.push_back(CifStructureReader(options).Run(blocks, first));
    return out;
}

StructureRead ReadCif(const QString& path, const StructRec& options)
{
    return ReadCifText(StructureFileText(path, LargestFile), options);
}

} // namespace kelo
