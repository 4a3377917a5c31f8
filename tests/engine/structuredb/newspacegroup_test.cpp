/*
 * Checks the steps by which a user defines a space group: choosing system, Laue class and
 * centring, typing operators, and storing the result. The early tests exercise the small
 * conversions on their own. The last two append groups to the user file, empty the global
 * SpaceGroupTable and read it again in place of a restart. Table and file are shared by the tests
 * of the process, so what one leaves behind can reach the next.
 */
#include "engine/structuredb/newspacegroup.h"
#include "engine/structures/scattering.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/support/teststructures.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/engine/scriptedfeedback.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(NewSpaceGroup, EachSystemOffersItsLaueClassesAndNumbers)
{
    using C = CrystalSystem;
    using L = LaueClass;
    // Each row is checked in both directions, so a position must lead to the class and the class
    // back to the same position. Positions count from 0 within a system: -31m is the fifth
    // hexagonal text below and so has position 4.
    const std::vector<std::tuple<C, int, L>> positions{
        {C::Cubic, 1, L::CubicHigh},           {C::Rhombohedral, 0, L::RhombohedralLow},
        {C::Hexagonal, 4, L::Trigonal31m},     {C::Tetragonal, 1, L::TetragonalHigh},
        {C::Orthorhombic, 0, L::Orthorhombic}, {C::Monoclinic, 0, L::MonoclinicC},
        {C::Monoclinic, 1, L::MonoclinicB},    {C::Monoclinic, 2, L::MonoclinicA},
        {C::Triclinic, 0, L::Triclinic}};
    for (const auto& [system, position, code] : positions) {
        EXPECT_EQ(LaueAt(system, position), code) << int(system) << " " << position;
        EXPECT_EQ(LauePosition(system, code), position) << int(code);
    }
    EXPECT_EQ(LauePosition(C::Cubic, L::MonoclinicB), 0) << "a class of another system";
    EXPECT_EQ(LaueClassTexts(C::Hexagonal), (QStringList{"-3", "-3m1", "6/m", "6/mmm", "-31m"}));

    EXPECT_TRUE(NumberFitsSystem(C::Rhombohedral, 167));
    EXPECT_FALSE(NumberFitsSystem(C::Rhombohedral, 147)) << "P-3 is not rhombohedral";
    EXPECT_TRUE(NumberFitsSystem(C::Hexagonal, 147));
    // 74 is the last orthorhombic number and 75 the first tetragonal one, so this pair tests the
    // border between the systems.
    EXPECT_FALSE(NumberFitsSystem(C::Tetragonal, 74));
    EXPECT_EQ(SystemDefault(C::Tetragonal).Number, 75);
    EXPECT_EQ(SystemDefault(C::Tetragonal).Symbol, "P4");
    EXPECT_EQ(SystemDefault(C::Orthorhombic).Symbol, "P222");
}

TEST(NewSpaceGroup, SymbolAndCentringFollowEachOther)
{
    using C = CrystalSystem;
    EXPECT_EQ(CentringOfSymbol(" Cmcm", C::Orthorhombic, false), 3);
    EXPECT_EQ(CentringOfSymbol("fm3m", C::Cubic, false), 4);
    EXPECT_EQ(CentringOfSymbol("I4/m", C::Tetragonal, false), 5);
    EXPECT_EQ(CentringOfSymbol("R3", C::Rhombohedral, true), 0) << "rhombohedral axes are primitive";
    // The number returned is an index into the eight centring texts, 0 to 7. R on hexagonal axes
    // has two of them, and the last argument picks between 6 and 7.
    EXPECT_EQ(CentringOfSymbol("R3", C::Hexagonal, false), 6);
    EXPECT_EQ(CentringOfSymbol("R3", C::Hexagonal, true), 7);
    EXPECT_EQ(CentringOfSymbol("X2", C::Monoclinic, false), 0);

    EXPECT_EQ(SymbolWithCentring(" Pnma ", 3), "Cnma");
    // Besides the first letter, the case of the rest is put right: the capital M at the end
    // becomes small.
    EXPECT_EQ(SymbolWithCentring("Fm3M", 0), "Pm3m");
    EXPECT_EQ(SymbolWithCentring("", 4), "");

    EXPECT_EQ(NormalisedSymbol(" fM3M "), "Fm3m");
    // An unknown centring letter empties the whole symbol, whereas CentringOfSymbol takes the same
    // text as primitive, 0.
    EXPECT_EQ(NormalisedSymbol("X2"), "");
    EXPECT_EQ(NormalisedSymbol("P"), "P");

    EXPECT_EQ(CentringTexts().front(), "Primitive (None)");
    EXPECT_EQ(CentringTexts().size(), 8);
    EXPECT_EQ(ZoneTexts().size(), 12);
    EXPECT_EQ(ConditionTexts(1), (QStringList{"(None)", "a-glide (h=2n)", "b-glide (k=2n)", "n-glide (h+k=2n)",
                                              "d-glide (h+k=4n,h/k=2n)"}));
    EXPECT_EQ(ConditionTexts(5), (QStringList{"(None)", "c(n)-glide (l=2n)", "d-glide (2h+l=4n)"}));
    EXPECT_EQ(ConditionTexts(12).size(), 5);
}

TEST(NewSpaceGroup, MultiplicityCountsOperatorsInversionAndLatticePoints)
{
    // The first value is the index of the last operator, not their count. So {3, true, 3} is 4
    // operators, times 2 for the inversion, times 2 for C centring, 16; {1, true, 6} is 2 x 2 x 3
    // = 12.
    const std::vector<std::tuple<int, bool, int, int>> cases{
        {3, true, 3, 16}, {0, false, 0, 1}, {3, false, 4, 16}, {1, true, 6, 12}, {7, true, 5, 32}};
    for (const auto& [last, centric, centring, multiplicity] : cases)
        EXPECT_EQ(UserGroupMultiplicity(last, centric, centring), multiplicity) << last << centric << centring;
}

TEST(NewSpaceGroup, TypedOperatorsAreReadOrRefused)
{
    std::vector<SymOpRec> listed{IdentityOperator()};
    SymOpRec op;
    EXPECT_EQ(ParseOperatorEntry(" -X , y+1/2 ,\t-z ", listed, op), OperatorEntry::Parsed);
    // A row holds the numerator and denominator of the translation, then the factors of x, y and
    // z. No translation is stored as 0 and 0, so comparisons must expect that form.
    EXPECT_EQ(op[0], (SymOpRow{0, 0, -1, 0, 0}));
    EXPECT_EQ(op[1], (SymOpRow{1, 2, 0, 1, 0}));
    EXPECT_EQ(op[2], (SymOpRow{0, 0, 0, 0, -1}));
    listed.push_back(op);
    // The spelling differs from the first entry in case and spaces, so the duplicate is found by
    // comparing the parsed operators rather than the texts.
    EXPECT_EQ(ParseOperatorEntry("-x,y+1/2,-z", listed, op), OperatorEntry::Exists);
    EXPECT_EQ(ParseOperatorEntry("-x,y -z", listed, op), OperatorEntry::NeedsCommas);
    // The identity is already in the list, yet it is ignored rather than reported as existing.
    EXPECT_EQ(ParseOperatorEntry("x, y, z", listed, op), OperatorEntry::Ignored);
    EXPECT_EQ(ParseOperatorEntry("x,y", listed, op), OperatorEntry::Ignored);
    EXPECT_EQ(ParseOperatorEntry("x,q,z", listed, op), OperatorEntry::Invalid);

    ASSERT_EQ(ParseOperatorEntry("x-1/4,-y,z", listed, op), OperatorEntry::Parsed);
    // -1/4 + 1 = 3/4, which is the same translation within a lattice.
    EXPECT_EQ(op[0], (SymOpRow{3, 4, 1, 0, 0})) << "a negative translation is stored as its complement";
}

TEST(NewSpaceGroup, AUserGroupIsStoredAndKeptAfterARestart)
{
    ASSERT_FALSE(LoadSGTables(true));
    const int shipped = SpaceGroupCount();
    NewGroupChoice choice{.Number = 63,
                          .Symbol = NormalisedSymbol("cmcm"),
                          .Tag = "mine",
                          .System = CrystalSystem::Orthorhombic,
                          .LauePosition = 0,
                          .Centric = true};
    choice.Conditions[0] = 3;
    choice.Conditions[2] = 2;
    choice.Operators = {IdentityOperator()};
    // Only half of the operators without centring are given, because Centric supplies the others
    // through the inversion. Each is parsed against those already chosen, so a repeated one would
    // stop the test.
    for (const char* text : {"-x,-y,z+1/2", "-x,y,-z+1/2", "x,-y,-z"}) {
        SymOpRec op;
        ASSERT_EQ(ParseOperatorEntry(text, choice.Operators, op), OperatorEntry::Parsed) << text;
        choice.Operators.push_back(op);
    }
    const SpaceGroupRec record = NewGroupRecord(choice);
    // 4 operators x 2 for the inversion x 2 for the C of the symbol.
    EXPECT_EQ(record.GeneralMultiplicity, 16);
    EXPECT_EQ(record.LaueCode, LaueClass::Orthorhombic);
    const int entry = AppendUserSpaceGroup(record, choice.Operators);
    // Entries count from 1, so the new group's index equals the new count.
    EXPECT_EQ(entry, shipped + 1);

    const QByteArray bytes = ReadBytes(UserSGFile("xyz"));
    // 4 bytes of header, 72 for the group and 24 for each of its 4 operators, 172 in all. This
    // holds only if the file had no group before.
    ASSERT_EQ(bytes.size(), 4 + 72 + 4 * 24);
    EXPECT_EQ(bytes.left(4), QByteArray("G6\0\0", 4));
    // Numbers are stored with the low byte first. The group starts at offset 4, which is byte 5
    // when counted from 1.
    EXPECT_EQ(bytes.mid(4, 4), QByteArray("\xfb\xff\xff\xff", 4)) << "minus its own position, 5";
    EXPECT_EQ(bytes.mid(8, 2), QByteArray("\xf4\x01", 2)) << "code 500";
    EXPECT_EQ(bytes.mid(14, 2), QByteArray("\x10\x00", 2)) << "multiplicity";
    EXPECT_EQ(bytes.mid(18, 2), QByteArray("\x01\x00", 2)) << "centric as 1";
    EXPECT_EQ(bytes.mid(52, 8), QByteArray("Cmcm    "));
    // Symbol and tag are padded with spaces to 8 and 16 bytes; the tag ends at offset 76, where
    // the group's 72 bytes end.
    EXPECT_EQ(bytes.mid(60, 16), QByteArray("mine            "));

    // Emptying the table first makes sure that what is compared below comes from the files and not
    // from memory.
    SpaceGroupTable.Clear();
    ReadSGTable();
    ASSERT_EQ(SpaceGroupCount(), shipped + 1);
    const SpaceGroupRec& again = SpaceGroupTable[entry];
    EXPECT_EQ(again.GeneralMultiplicity, 16);
    EXPECT_EQ(again.Symbol, "Cmcm");
    EXPECT_EQ(again.SettingText, "mine");
    EXPECT_EQ(again.Conditions, choice.Conditions);
    EXPECT_TRUE(again.CentricFlag);
    EXPECT_EQ(ReadSymOps(entry), choice.Operators);

    // Atoms take the same multiplicities in it as in the shipped Cmcm, whose operators these are.
    for (const std::array<float, 3> xyz : {std::array<float, 3>{0.1F, 0.2F, 0.15F}, {0, 0.2F, 0.25F}, {0, 0, 0}}) {
        Structure s = MakeStructure("Cmcm (63)", {3, 4, 5, 90, 90, 90}, {{"Si", xyz}});
        // Taken before ChooseSpaceGroup, which changes the structure in place. The sites are a
        // general one and two special ones, so merging of coinciding images is tested too.
        const int shippedMultiplicity = s.Atoms[1].Multiplicity;
        ChooseSpaceGroup(s, entry);
        EXPECT_EQ(s.Atoms[1].Multiplicity, shippedMultiplicity) << xyz[0] << " " << xyz[1] << " " << xyz[2];
    }
}

// A user file cut short (a copy that stopped, a full disk): the table is told to be unreadable, naming the file, and
// no group is added to what would be read of it, so the groups after the cut are not lost.
TEST(NewSpaceGroup, AUserFileCutShortIsToldByItsNameAndTakesNoFurtherGroup)
{
    ASSERT_FALSE(LoadSGTables(true));
    const QString path = UserSGFile("xyz");
    // Removes groups left by an earlier test from the file, then from memory by reading the table
    // again.
    QFile::remove(path);
    SpaceGroupTable.Clear();
    ReadSGTable();
    NewGroupChoice choice{.Number = 2,
                          .Symbol = NormalisedSymbol("p-1"),
                          .Tag = "one",
                          .System = CrystalSystem::Triclinic,
                          .LauePosition = 0,
                          .Centric = true};
    choice.Operators = {IdentityOperator()};
    AppendUserSpaceGroup(NewGroupRecord(choice), choice.Operators);
    choice.Tag = "two";
    AppendUserSpaceGroup(NewGroupRecord(choice), choice.Operators);
    // Ten bytes are less than one operator's 24, so the cut falls inside a block and not between
    // two.
    const QByteArray cut = ReadBytes(path).chopped(10);
    {
        // The inner scope closes the file, which writes out its buffer before the table is read
        // again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cut);
    }
    // Cleared so that the last message can only come from the reading below.
    User().Messages.clear();
    SpaceGroupTable.Clear();
    ReadSGTable();
    EXPECT_TRUE(User().LastMessage().endsWith(SpInBrackets(path))) << User().LastMessage().toStdString();
    choice.Tag = "three";
    try {
        AppendUserSpaceGroup(NewGroupRecord(choice), choice.Operators);
        ADD_FAILURE() << "added";
    } catch (const Error& error) {
        EXPECT_TRUE(error.Description().endsWith(SpInBrackets(path))) << error.Description().toStdString();
    }
    // The refusal must come before anything is written: the damaged file keeps its exact bytes.
    EXPECT_EQ(ReadBytes(path), cut);
    // Leaves later tests in this process without the cut file and with a table read afresh.
    QFile::remove(path);
    SpaceGroupTable.Clear();
    ReadSGTable();
}

} // namespace
} // namespace kelo
