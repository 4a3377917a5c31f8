#include "engine/structures/files/cifreader.h"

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

constexpr qint64 LargestFile = 64 * 1024 * 1024;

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

} // namespace

StructureRead CifStructureReader::Run(const std::vector<CifDataBlock>& blocks, std::size_t& first)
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
    TakeCoordinateCode();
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
    // An origin that only the coordinate system's code gave is no symbol of the file's: the group stays read as its
    // number.
    if (numberAlone) {
        state.OriginalSGText.clear();
        state.GroupAsRead = QStringLiteral("SG#") + QString::number(state.SGNumberIn);
    }
    const bool densityTold = CheckDensity(uninterpreted);
    const bool sitesTold = NoteOccupanciesNoSiteHolds(S(), state);
    // A density or a site that the notes name says already that the atoms are not those of the file's formula; atoms
    // near others leave it to be said, as where the file's sites are those of another origin.
    if (!densityTold && !sitesTold)
        CheckFormulaSum();
    NoteUnitsOfOtherCell(S(), state);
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
    const QString asRead = state.GroupAsRead.isEmpty() ? NamedGroup(state) : state.GroupAsRead;
    if (state.CentringAdded)
        Warn(ResTextSub(Str::CentringAsAtoms, asRead, SpaceGroupName(true, S().Cell.SpaceGroup)));
    else if (state.OperatorsUnmatched)
        Warn(ResTextSub(Str::OperatorsUnmatched, asRead));
    if (state.BadOperators > 0)
        Warn(ResTextSub(Str::InvalidOperators, asRead));
    return std::move(m_read);
}

void CifStructureReader::ReadBlock(const CifDataBlock& block)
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

void CifStructureReader::SpaceGroupItems(const CifDataBlock& block)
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
    if (const std::optional<CifItemValue> value = block.Item(QStringLiteral("_space_group_it_coordinate_system_code"));
        value && !value->IsMissing() && m_coordinateCode.isEmpty())
        m_coordinateCode = value->Text.trimmed().toLower();
}

void CifStructureReader::TakeCoordinateCode()
{
    StructureReadState& state = m_read.State;
    // The axes of a rhombohedral group follow from the cell's angles, which a code of other axes would contradict.
    static const QStringList origins{"1", "2"};
    if (!origins.contains(m_coordinateCode) || !state.SymOperators.empty() || state.BadOperators > 0 ||
        !state.HallSymbol.trimmed().isEmpty() || state.SGSymbolIn.contains(u':') ||
        (state.SGSymbolIn.trimmed().isEmpty() && state.SGNumberIn == 0))
        return;
    state.SGSymbolIn = state.SGSymbolIn.trimmed() + QStringLiteral(" :") + m_coordinateCode;
}

int CifStructureReader::ClampToIntText(const QString& text)
{
    const double value = Val(text);
    return value >= 1 && value <= 230 ? int(value) : 0;
}

QString CifStructureReader::ValueText(const CifItemValue& value)
{
    return value.IsMissing() ? QString() : value.Text.simplified();
}

void CifStructureReader::AppendReference(const QString& separator, const QString& text)
{
    if (text.isEmpty())
        return;
    QString& reference = S().Reference;
    if (!reference.isEmpty() || separator == u"-")
        reference += separator;
    reference += reference.isEmpty() ? text : u' ' + text;
}

void CifStructureReader::AppendToNote(const QString& text)
{
    if (!text.isEmpty())
        m_note += (m_note.isEmpty() ? QString() : QStringLiteral(" ")) + text;
}

void CifStructureReader::Item(const QString& name, const CifItemValue& value)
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

void CifStructureReader::CellItem(const QString& key, const QString& name, const CifItemValue& value)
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

EsdValue CifStructureReader::CellNumber(const CifItemValue& value, const QString& name, float below)
{
    const std::optional<EsdValue> v = ReadEsdNumber(value.Text);
    if (!v || v->Value <= 0 || (below > 0 && v->Value >= below))
        throw Error(ErrorNumber::BadFileFormat, ResTextSub(Str::InvalidStructureValue, name));
    return *v;
}

bool CifStructureReader::IsAnisoLoop(const CifLoopTable& loop)
{
    return std::ranges::any_of(loop.Names, [](const QString& n) { return n.startsWith(u"_atom_site_aniso_"); });
}

void CifStructureReader::AtomLoop(const CifLoopTable& loop)
{
    const auto column = [&](const char* name) { return loop.Column(QStringLiteral("_atom_site_") + name); };
    const int label = column("label");
    const int type = column("type_symbol");
    const int occupancy = column("occupancy");
    const std::array xyz{column("fract_x"), column("fract_y"), column("fract_z")};
    const int bIso = column("b_iso_or_equiv");
    const int uIso = column("u_iso_or_equiv");
    const int flag = column("calc_flag");
    for (const CifRows::Row row : loop.Rows) {
        if (std::ranges::all_of(xyz, [&](int c) { return c < 0 || row[c].IsMissing(); }))
            continue; // a site without a position
        const QString typeText = type >= 0 ? ValueText(row[type]) : QString();
        const QString labelText = label >= 0 && !row[label].IsMissing() ? row[label].Text : typeText;
        // A dummy site, such as the centre of a ring, holds no atom.
        if (flag >= 0 && row[flag].Text.compare(u"dum", Qt::CaseInsensitive) == 0) {
            m_dummies << labelText;
            continue;
        }
        // A vacancy, by its type symbol or by the label of a site without one, holds no atom either.
        if (IsVacancySymbol(typeText.isEmpty() ? labelText : typeText)) {
            m_vacancies << labelText;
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
        }
        for (int i = 0; i < 3; ++i) {
            if (xyz[i] >= 0 && !row[xyz[i]].IsMissing()) {
                const EsdValue v = EsdValueOf(row[xyz[i]].Text);
                atom.Xyz[i] = v.Value;
                atom.XyzEsd[i] = v.Esd;
            }
        }
        // A value of 0 or less, or one that is no number, keeps the default B, as one not given; one that is no
        // number is told where the other column gives none either.
        const bool bBad = bad(bIso);
        const bool uBad = bad(uIso);
        if (!bBad)
            SetIsotropic(atom, row, bIso, 1);
        if (!uBad)
            SetIsotropic(atom, row, uIso, UToB);
        if (!atom.BisoGiven && (bBad || uBad) && !m_bNotNumber.contains(atom.Label))
            m_bNotNumber << atom.Label;
    }
}

void CifStructureReader::SetIsotropic(AtomRec& atom, const CifRows::Row& row, int column, float factor)
{
    if (column < 0 || row[column].IsMissing())
        return;
    const EsdValue v = EsdValueOf(row[column].Text);
    if (v.Value <= 0)
        return;
    atom.Biso = v.Value * factor;
    atom.BisoEsd = v.Esd * factor;
    atom.BisoGiven = true;
}

void CifStructureReader::AnisoLoop(const CifLoopTable& loop)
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
    for (const CifRows::Row row : loop.Rows) {
        const int found = FindAtomByLabel(S(), row[label].Text);
        const int atom = found < 1 ? found : bearer(found);
        if (atom < 1) {
            // Sites that were left out, and told so, leave their values unused.
            const QString text = row[label].Text;
            if (!row[label].IsMissing() && !m_anisoUnmatched.contains(text) && !m_leftOut.contains(text) &&
                !m_dummies.contains(text) && !m_vacancies.contains(text) && m_read.State.AtomsBeyondLimit == 0)
                m_anisoUnmatched << text;
            continue;
        }
        // A component that is no number leaves the atom's row out: its other components make no tensor.
        if (std::ranges::any_of(components,
                                [&](int c) { return c >= 0 && !row[c].IsMissing() && !ReadEsdNumber(row[c].Text); })) {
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

void CifStructureReader::OperatorLoop(const CifLoopTable& loop)
{
    m_symmetryGiven = true;
    if (!m_read.State.SymOperators.empty())
        return;
    int column = -1;
    for (const QString& name : OperatorNames)
        column = std::max(column, loop.Column(name));
    for (const CifRows::Row row : loop.Rows) {
        if (const std::optional<SymOperator> op = ParseSymOperator(row[column].Text))
            m_read.State.SymOperators.push_back(*op);
        else
            ++m_read.State.BadOperators;
    }
    if (m_read.State.BadOperators > 0)
        m_read.State.SymOperators.clear();
}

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
