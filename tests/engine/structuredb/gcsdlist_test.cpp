#include "engine/core/settings/databasepaths.h"
#include "engine/model/cardfilters.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/structuredb/gcsdlist.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/support/teststructures.h"

#include <gmock/gmock.h>

#include <ranges>

namespace kelo {
namespace {

class GcsdList : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LoadSGTables(true));
        m_path = CsdFile("own.csd");
        CreateGcsd(m_path, 1);
        Structure si = Silicon();
        si.Header.FormulaUnits = 8;
        AddCSDPhase(m_path, si, {"silicon", "Si"});
        Structure salt = RockSalt();
        salt.Header.FormulaUnits = 4;
        salt.Atoms[1].AtomicNumber = 11;
        salt.Atoms[2].AtomicNumber = 17;
        AddCSDPhase(m_path, salt, {"Halite", "Na Cl"});
        Structure corundum = Corundum();
        corundum.Header.FormulaUnits = 6;
        AddCSDPhase(m_path, corundum, {"Corundum", "Al2 O3"});
    }

    static QStringList Names(const std::vector<CSDListEntry>& list)
    {
        QStringList names;
        for (const CSDListEntry& e : list)
            names << e.PhaseId;
        return names;
    }

    QString m_path;
};

TEST_F(GcsdList, SortsByTextsAndFiguresInBothDirections)
{
    std::vector<CSDListEntry> list = ListGcsd(m_path);
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[1].Formula, "Na Cl");
    SortCSDList(list, int(CSDSortCode::PhaseId));
    EXPECT_EQ(Names(list), (QStringList{"Corundum", "Halite", "silicon"})); // capitals first
    SortCSDList(list, -int(CSDSortCode::PhaseId));
    EXPECT_EQ(Names(list), (QStringList{"silicon", "Halite", "Corundum"}));
    SortCSDList(list, int(CSDSortCode::SpaceGroup));
    EXPECT_EQ(Names(list), (QStringList{"Corundum", "Halite", "silicon"})); // 167, 225, 227
    SortCSDList(list, int(CSDSortCode::A));
    EXPECT_EQ(Names(list), (QStringList{"Corundum", "silicon", "Halite"}));
    SortCSDList(list, -int(CSDSortCode::Number));
    EXPECT_EQ(list.front().Entry.Number, 3);
}

TEST(SortCSDList, EqualEntriesKeepOneOrderHoweverOftenTheColumnIsClicked)
{
    std::vector<CSDListEntry> list;
    for (const int record : {3, 1, 4, 2}) {
        CSDListEntry entry{.RecNo = record, .PhaseId = record == 2 ? "Calcite" : "Quartz"};
        entry.Entry.FormulaUnits = record == 2 ? 6 : 3;
        list.push_back(entry);
    }
    const auto records = [&] {
        std::vector<int> shown;
        for (const CSDListEntry& e : list)
            shown.push_back(e.RecNo);
        return shown;
    };
    for (const CSDSortCode code : {CSDSortCode::PhaseId, CSDSortCode::Z}) {
        SortCSDList(list, int(code));
        const std::vector<int> up = records();
        SortCSDList(list, -int(code));
        const std::vector<int> down = records();
        SortCSDList(list, int(code));
        EXPECT_EQ(records(), up) << int(code);
        EXPECT_TRUE(std::ranges::equal(down, std::views::reverse(up))) << int(code);
        // Among equals, in the order of the database.
        EXPECT_EQ(up, code == CSDSortCode::Z ? std::vector({1, 3, 4, 2}) : std::vector({2, 1, 3, 4})) << int(code);
    }
}

// A list that a search filled keeps its structures through a change of one of them, each as the database holds it
// now and in its place; a structure added comes after them. A change listed the whole database in their place.
TEST_F(GcsdList, AListOfSomeStructuresKeepsThemThroughAChange)
{
    std::vector<CSDListEntry> found = ListGcsd(m_path);
    found = {found[2], found[1]}; // Corundum and Halite, in the order of a sort
    MarkGcsdDeleted(m_path, 2, true, found[1].Entry.Number);
    Structure sylvite = RockSalt();
    sylvite.Cell.Lengths = {6.29F, 6.29F, 6.29F};
    AddCSDPhase(m_path, sylvite, {"Sylvite", "K Cl"});
    const std::vector<CSDListEntry> now = ListGcsd(m_path);
    ASSERT_EQ(now.size(), 4U);

    const std::optional<std::vector<CSDListEntry>> relisted = RelistedAfterChange(found, now, 3);
    ASSERT_TRUE(relisted);
    EXPECT_EQ(Names(*relisted), (QStringList{"Corundum", "Halite", "Sylvite"}));
    EXPECT_FALSE(found[1].Entry.Deleted);
    EXPECT_TRUE((*relisted)[1].Entry.Deleted) << "the mark as the database holds it";
    EXPECT_EQ((*relisted)[2].RecNo, 4);
    EXPECT_EQ(Names(RelistedAfterChange(found, now, 4).value()), (QStringList{"Corundum", "Halite"}));

    // A record that holds another structure than listed, or none, as another program's compaction leaves them: the
    // list is no longer the database's.
    std::vector<CSDListEntry> moved = found;
    moved[0].RecNo = 1;
    EXPECT_FALSE(RelistedAfterChange(moved, now, 4));
    moved[0].RecNo = 9;
    EXPECT_FALSE(RelistedAfterChange(moved, now, 4));
}

/// The first entry of the space-group table with a group number.
int EntryOfGroup(int number)
{
    for (int entry = 1; entry <= SpaceGroupTable.Count(); ++entry)
        if (SpaceGroupTable[entry].GroupNumber == number)
            return entry;
    return 0;
}

TEST_F(GcsdList, SortsTheAxisRatioAsTheColumnShowsIt)
{
    // Triclinic 5, 7, 6 shows 7/5; orthorhombic 3, 9, 2 shows 9/2; the cubic one c/a. Sorting by c/a alone would put
    // the orthorhombic cell (0.67) first and the triclinic one (1.2) last.
    const auto entry = [](int group, float a, float b, float c, const QString& name) {
        CSDListEntry item;
        item.Entry.SpaceGroup = EntryOfGroup(group);
        item.Entry.Lengths = {a, b, c};
        item.PhaseId = name;
        return item;
    };
    std::vector<CSDListEntry> list{entry(1, 5, 7, 6, "triclinic"), entry(62, 3, 9, 2, "orthorhombic"),
                                   entry(225, 4, 4, 4, "cubic")};
    ASSERT_GT(list[0].Entry.SpaceGroup, 0);
    EXPECT_NEAR(CSDAxisRatio(list[0].Entry), 1.4, 1e-6);
    EXPECT_NEAR(CSDAxisRatio(list[1].Entry), 4.5, 1e-6);
    EXPECT_NEAR(CSDAxisRatio(list[2].Entry), 1.0, 1e-6);
    SortCSDList(list, int(CSDSortCode::AxisRatio));
    EXPECT_EQ(Names(list), (QStringList{"cubic", "triclinic", "orthorhombic"}));
}

TEST_F(GcsdList, FindsByElementsAndCell)
{
    const std::vector<CSDListEntry> list = ListGcsd(m_path);
    const auto chemistry = [this](const GcsdEntry& entry) { return CSDChemistryOK(m_path, entry); };
    const CardChemistry salt = CSDElementCodes(list[1].Entry);
    EXPECT_EQ(salt.ElementCount(), 2);
    EXPECT_EQ(salt.Amounts[0], 100);
    EXPECT_EQ(salt.Amounts[1], 100);

    ChemFilter = {};
    ChemFilter.State[11] = ElemState::Required;
    ChemFilter.State[17] = ElemState::Possible;
    EXPECT_EQ(Names(FindInGcsd(list, chemistry)), QStringList{"Halite"});
    ChemFilter.ChemGroup = 1; // left by a search of the reference patterns
    EXPECT_EQ(Names(FindInGcsd(list, chemistry)), QStringList{"Halite"});
    ChemFilter = {};

    RangeFilter = {};
    RangeFilter.SGNumber = 227;
    EXPECT_EQ(Names(FindInGcsd(list, CSDCellOK)), QStringList{"silicon"});
    // By system as the reference patterns have it: corundum, on hexagonal axes, is rhombohedral.
    const std::vector<std::pair<CardSystem, QStringList>> systems{{CardSystem::Rhombohedral, {"Corundum"}},
                                                                  {CardSystem::Hexagonal, {}},
                                                                  {CardSystem::Cubic, {"silicon", "Halite"}}};
    for (const auto& [system, names] : systems) {
        RangeFilter.SGNumber = 0;
        RangeFilter.CellTypes = 1 << (int(system) - 1);
        EXPECT_EQ(Names(FindInGcsd(list, CSDCellOK)), names) << int(system);
    }
    // Its reference pattern says so too.
    const Structure corundum = ReadGcsdStructure(m_path, list[2].Entry).Phase;
    EXPECT_EQ(PatternOfStructure(corundum, CalcResult{}, CardId{}).Summary.System, CardSystem::Rhombohedral);
    RangeFilter = {};

    // The kind of displacement values, beneath the year of an ICSD entry: with the cell left open, every structure
    // of that kind.
    std::vector<CSDListEntry> kinds = list;
    kinds[0].Entry.ThermalCode = int(ThermalKind::UAniso);
    kinds[1].Entry.ThermalCode = 19953; // U(i,j) of a 1996 entry
    kinds[2].Entry.ThermalCode = int(ThermalKind::Biso);
    ThermalKindFilter = 1 + int(ThermalKind::UAniso);
    EXPECT_EQ(Names(FindInGcsd(kinds, CSDCellOK)), (QStringList{"silicon", "Halite"}));
    RangeFilter.SGNumber = 225;
    EXPECT_EQ(Names(FindInGcsd(kinds, CSDCellOK)), QStringList{"Halite"});
    RangeFilter = {};
    ThermalKindFilter = 1 + int(ThermalKind::Biso);
    EXPECT_EQ(Names(FindInGcsd(kinds, CSDCellOK)), QStringList{"Corundum"});
    ThermalKindFilter = 0;
    EXPECT_EQ(FindInGcsd(kinds, CSDCellOK).size(), 3U);
}

TEST_F(GcsdList, RecallsByNumberOrByAWordOfAnyTextInAnyOfThreeCases)
{
    Structure salt = RockSalt();
    salt.Cell.Lengths = {5.5F, 5.5F, 5.5F};
    AddCSDPhase(m_path, salt, {"Sylvine", "K Cl", "NIST data", "from the Mineral collection"});
    const std::vector<std::pair<QString, QStringList>> cases{
        {"2", {"Halite"}},
        {" 4 ", {"Sylvine"}},
        {"99", {}},
        {"silicon", {"silicon"}},      // as typed, after the capitalised form is not found
        {"cl", {"Halite", "Sylvine"}}, // capitalised
        {"mineral", {"Sylvine"}},      // in the note
        {"rundum", {}},                // not where a word begins
        {"al2", {"Corundum"}},         // capitalised
        {"nist", {"Sylvine"}},         // in upper case, in the source
        {"", {}},
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(Names(RecallInGcsd(m_path, text)), names) << text.toStdString();
    EXPECT_EQ(RecallInGcsd(m_path, "Sylvine").front().RecNo, 4);
}

TEST_F(GcsdList, FindsStructuresLikeAGivenOne)
{
    Structure salt = RockSalt();
    salt.Header.FormulaUnits = 4;
    salt.Atoms[1].AtomicNumber = 11;
    salt.Atoms[2].AtomicNumber = 17;
    salt.Cell.Lengths = {5.8F, 5.8F, 5.8F}; // another cell of the same kind
    EXPECT_EQ(Names(FindInGcsd(ListGcsd(m_path), SimilarStructureTest(salt))), QStringList{"Halite"});
    EXPECT_EQ(StoichFilter.Class, 1);
    EXPECT_EQ(StoichFilter.ClassAmounts()[0], 100);

    // A cell much longer in c is no like, whatever its chemistry.
    salt.Cell.Lengths = {5.8F, 5.8F, 9.0F};
    EXPECT_TRUE(FindInGcsd(ListGcsd(m_path), SimilarStructureTest(salt)).empty());
}

/// A solid solution of less than one atom of each element per formula unit is found like itself: its amounts are
/// raised alike on both sides of the comparison, as the others' are.
TEST_F(GcsdList, FindsASolidSolutionLikeItself)
{
    const Structure mixed = ReadCifText("data_a\n_chemical_name_mineral Ferropericlase\n_cell_length_a 4.25\n"
                                        "_cell_formula_units_Z 4\n_symmetry_space_group_name_H-M 'F m -3 m'\nloop_\n"
                                        "_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                        "_atom_site_occupancy\nMg1 0 0 0 0.5\nFe1 0 0 0 0.5\nO1 0.5 0.5 0.5 1\n",
                                        {})
                                .Value;
    ASSERT_EQ(mixed.Header.FormulaUnits, 4);
    AddCSDPhase(m_path, mixed, {"Ferropericlase", "Mg0.5 Fe0.5 O"});
    EXPECT_EQ(Names(FindInGcsd(ListGcsd(m_path), SimilarStructureTest(mixed))), QStringList{"Ferropericlase"});
}

/// A record keeps six elements, one more than the stoichiometry filter holds: an amphibole of seven is found like
/// itself, and not like one of the same cell and atoms that has a second silicon in place of its calcium; and by the
/// chemistry of all its elements.
TEST_F(GcsdList, FindsStructuresOfSixElementsAndMoreLikeAGivenOne)
{
    const auto amphibole = [](const QString& last) {
        return ReadCifText("data_a\n_chemical_name_mineral Pargasite\n_cell_length_a 9.9\n_cell_length_b 17.9\n"
                           "_cell_length_c 5.3\n_cell_angle_beta 105.5\n_symmetry_space_group_name_H-M 'P -1'\n"
                           "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                           "H1 0.1 0.1 0.1\nO1 0.2 0.1 0.1\nO2 0.3 0.1 0.1\nNa1 0.4 0.1 0.1\nMg1 0.1 0.2 0.1\n"
                           "Al1 0.1 0.3 0.1\nSi1 0.1 0.4 0.1\n" +
                               last + " 0.1 0.1 0.3\n",
                           {})
            .Value;
    };
    const Structure seven = amphibole("Ca1");
    ASSERT_EQ(seven.AtomCount(), 8);
    AddCSDPhase(m_path, seven, {"Pargasite", "H O2 Na Mg Al Si Ca"});
    AddCSDPhase(m_path, amphibole("Si2"), {"More silicon", "H O2 Na Mg Al Si2"});
    EXPECT_EQ(Names(FindInGcsd(ListGcsd(m_path), SimilarStructureTest(seven))), QStringList{"Pargasite"});

    // The chemistry of its seventh element, which its record does not keep, is read from its atoms: asked for, it is
    // found; left out of the elements allowed, it is not.
    const auto chemistry = [this](const GcsdEntry& entry) { return CSDChemistryOK(m_path, entry); };
    ChemFilter = {};
    for (const int z : {1, 8, 11, 12, 13, 14})
        ChemFilter.State[std::size_t(z)] = ElemState::Possible;
    ChemFilter.State[20] = ElemState::Required;
    EXPECT_EQ(Names(FindInGcsd(ListGcsd(m_path), chemistry)), QStringList{"Pargasite"});
    ChemFilter.State[20] = ElemState::Excluded;
    ChemFilter.State[14] = ElemState::Required;
    EXPECT_EQ(Names(FindInGcsd(ListGcsd(m_path), chemistry)), QStringList{"More silicon"});
    ChemFilter = {};
    EXPECT_EQ(Names(FindInGcsd(ListGcsd(m_path), SimilarStructureTest(amphibole("Si2")))), QStringList{"More silicon"});
}

} // namespace
} // namespace kelo
