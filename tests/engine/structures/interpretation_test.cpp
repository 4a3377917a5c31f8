/*
 * Checks how a space group is found in the group table from a symbol, a number, a list of symmetry
 * operators or a Hall symbol. Most tests go through a helper that builds a structure of one atom,
 * runs InterpretSpaceGroup on it and returns the structure, the read state and whether a group was
 * chosen. A Hall symbol is turned into operators first, and these are then looked up like
 * operators read from text. Messages to the user and the macro flag are shared between tests, so
 * tests clear or restore them.
 */
#include "engine/model/macros.h"
#include "engine/structures/hallsymbols.h"
#include "engine/structures/interpretation.h"
#include "engine/structures/spacegroups.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

namespace kelo {
namespace {

/// A structure of one atom with the cell given, interpreted; the entry chosen.
struct Interpreted {
    Structure Value;
    StructureReadState State;
    bool Chosen = false;

    // Describes the group that was read only where Chosen is true, so tests check that first or
    // compare a value that only the right group has.
    const SpaceGroupRec& Group() const { return SpaceGroupTable[Value.Cell.SpaceGroup]; }
};

Interpreted Interpret(const QString& symbol, int number, std::array<float, 6> cell, bool preferOrigin2 = false,
                      Point xyz = {0.1F, 0.2F, 0.3F})
{
    Interpreted r;
    AddAtom(r.Value);
    // Atoms are counted from 1, so the atom just added is Atoms[1].
    r.Value.Atoms[1].Label = QStringLiteral("Si1");
    r.Value.Atoms[1].Xyz = xyz;
    r.Value.Cell.Lengths = {cell[0], cell[1], cell[2]};
    r.Value.Cell.Angles = {cell[3], cell[4], cell[5]};
    // Symbol and number go in through the read state, as they would from a file; the number 0
    // means that none was given.
    r.State.SGSymbolIn = symbol;
    r.State.SGNumberIn = number;
    r.Chosen = InterpretSpaceGroup(r.Value, r.State, true, preferOrigin2);
    return r;
}

TEST(SpaceGroupKeys, AreTheTableForms)
{
    // Parentheses have two meanings, told apart by their place. Inside a symbol they hold the
    // screw part of an axis, so P 4(2)/m n m is P42/mnm. At its end they hold a group number or an
    // origin choice, which is dropped: P2(3) is P2, not a screw axis.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"P 1 21/c 1", "P21/c"},
        {"P21/c", "P21/c"},
        {"P 21/c", "P21/c"},
        {"P 4(1) 2(1) 2", "P41212"},
        {"Fm-3m", "Fm-3m"},
        {"F m -3 m", "Fm-3m"},
        {"C 1 2 1", "C2"},
        {"P 1 1 21/b", "P21/b"},
        {"P 2/m 2/n 21/a", "Pmna"},
        {"P n m a", "Pnma"},
        {"P 63/m m c", "P63/mmc"},
        {"P -1", "P-1"},
        {"P 6(3)/m m c", "P63/mmc"},
        {"I 41/a m d", "I41/amd"},
        {"Pnma (62)", "Pnma"},
        {"P 4(2)/m n m", "P42/mnm"},
        {"Fd-3m(2)", "Fd-3m"},
        {"F d -3 m (2)", "Fd-3m"},
        {"Fd-3m(1)", "Fd-3m"},
        {"I 41/a m d (1)", "I41/amd"},
        {"P 2(1)/c", "P21/c"},
        {"P2 (3)", "P2"},
        {"P-1 (2)", "P-1"},
        {"P 1 (1)", "P1"},
        {"P1(1)", "P1"},
        {"P-1(2)", "P-1"},
        {"P2(3)", "P2"},
        {"Pn-3(2)", "Pn-3"},
        {"Fd-3(1)", "Fd-3"},
        {"P 3(2) 2 1", "P3221"},
        {"P 6(5) 2 2", "P6522"},
        {"P -4 2(1) m", "P-421m"},
        // Full symbols of groups of higher symmetry, with their screw axes written in every way, take the short form.
        {"F 4/m -3 2/m", "Fm-3m"},
        {"F4/m -3 2/m", "Fm-3m"},
        {"F 41/d -3 2/m", "Fd-3m"},
        {"I 4_1/a -3 2/d", "Ia-3d"},
        {"P 4(2)/m -3 2/n", "Pm-3n"},
        {"P 2/m -3", "Pm-3"},
        {"P 21/a -3", "Pa-3"},
        {"P 4/m 2/m 2/m", "P4/mmm"},
        {"P 42/m 21/n 2/m", "P42/mnm"},
        {"I 41/a 2/m 2/d", "I41/amd"},
        {"P 6/m 2/m 2/m", "P6/mmm"},
        {"P 63/m 2/m 2/c", "P63/mmc"},
        {"R -3 2/m", "R-3m"},
        {"P -3 2/m 1", "P-3m1"},
        {"P -3 1 2/c", "P-31c"},
        {"P 4/m", "P4/m"},
        {"P 42/n", "P42/n"},
        {"I 41/a", "I41/a"},
        {"P 63/m", "P63/m"},
        {"R -3 2/m {rhombohedral axes}", "R-3m"},
    };
    for (const auto& [symbol, key] : cases)
        EXPECT_EQ(MakeSGKey(symbol), key) << symbol;
}

TEST(SpaceGroupInterpretation, FindsTheGroupAndItsSetting)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    Interpreted monoclinic = Interpret("P 1 21/c 1", 0, {5, 6, 7, 90, 104, 90});
    ASSERT_TRUE(monoclinic.Chosen);
    EXPECT_EQ(monoclinic.Group().GroupNumber, 14);
    EXPECT_EQ(monoclinic.Group().LaueCode, LaueClass::MonoclinicB);
    EXPECT_EQ(monoclinic.Value.Cell.CrystalSystem, CrystalSystem::Monoclinic);
    // The default position 0.1, 0.2, 0.3 is a general one, so the multiplicity is the full 4 of
    // P21/c.
    EXPECT_EQ(monoclinic.Value.Atoms[1].Multiplicity, 4);

    // The minus sign stands after the 3 instead of before it. The group is found all the same, and
    // its number is written back to the state, which came in with 0.
    Interpreted swapped = Interpret("Fm3-m", 0, {4, 4, 4, 90, 90, 90});
    ASSERT_TRUE(swapped.Chosen);
    EXPECT_EQ(swapped.Group().GroupNumber, 225);
    EXPECT_EQ(swapped.State.SGNumberIn, 225);

    // A gamma of 0 counts as not given. The cell with a = b and c apart selects the hexagonal
    // axes, and gamma then becomes 120. The next cell, with equal edges and angles of 60, selects
    // the rhombohedral ones.
    Interpreted hexagonal = Interpret("R-3m", 0, {5, 5, 17, 90, 90, 0});
    ASSERT_TRUE(hexagonal.Chosen);
    EXPECT_EQ(hexagonal.Value.Cell.Angles[2], 120);
    EXPECT_EQ(hexagonal.Group().CrystalSystem, CrystalSystem::Hexagonal);
    EXPECT_EQ(hexagonal.Group().GeneralMultiplicity, 36);
    Interpreted rhombohedral = Interpret("R-3m", 0, {5, 5, 5, 60, 60, 60});
    EXPECT_EQ(rhombohedral.Group().CrystalSystem, CrystalSystem::Rhombohedral);
    // The :R in the symbol outweighs the cell, which is hexagonal here.
    EXPECT_EQ(Interpret("R -3 m :R", 0, {5, 5, 17, 90, 90, 120}).Group().CrystalSystem, CrystalSystem::Rhombohedral);

    // A full symbol of a cubic group without its number, as some files give it, is its group.
    Interpreted full = Interpret("F 4/m -3 2/m", 0, {4, 4, 4, 90, 90, 90}, false, {0, 0, 0});
    ASSERT_TRUE(full.Chosen);
    EXPECT_EQ(full.Group().GroupNumber, 225);
    // The atom sits at the origin, a special position, so it has 4 equivalents and not the many of
    // a general position.
    EXPECT_EQ(full.Value.Atoms[1].Multiplicity, 4);
    EXPECT_EQ(Interpret("P 63/m 2/m 2/c", 0, {3, 3, 5, 90, 90, 120}).Group().GroupNumber, 194);

    // The symbol can't be read, so the number decides. The same symbol with the number 0 leaves
    // nothing to go by, and no group is chosen.
    Interpreted byNumber = Interpret("nonsense", 14, {5, 6, 7, 90, 104, 90});
    EXPECT_EQ(byNumber.Group().GroupNumber, 14);
    EXPECT_FALSE(Interpret("nonsense", 0, {5, 6, 7, 90, 104, 90}).Chosen);
    EXPECT_FALSE(Interpret("", 0, {5, 6, 7, 90, 104, 90}).Chosen);
}

// A symbol pasted for a structure names the setting of its cell, as a file's symbol does: R-3c beside corundum's
// hexagonal cell took the group on rhombohedral axes, which made the cell rhombohedral, and ":2" or ":H" were unknown.
TEST(SpaceGroupInterpretation, APastedSymbolTakesTheSettingOfTheCell)
{
    const auto entry = [](const QString& symbol, std::array<float, 6> cell) {
        Structure s;
        s.Cell.Lengths = {cell[0], cell[1], cell[2]};
        s.Cell.Angles = {cell[3], cell[4], cell[5]};
        const std::array<float, 6> before = cell;
        const int found = EntryOfGroupSymbol(s, symbol);
        EXPECT_EQ(s.Cell.Angles[2], before[5]) << "the structure itself stays";
        // Entry 0 means that no group was found; it is turned into an empty string so that the
        // callers can compare names only.
        return found ? SpaceGroupName(true, found) : QString();
    };
    const std::array<float, 6> hexagonal{4.7589F, 4.7589F, 12.991F, 90, 90, 120};
    const std::array<float, 6> cubic{8, 8, 8, 90, 90, 90};
    EXPECT_EQ(entry("R-3c", hexagonal), "R-3c (167) <hex. obverse>");
    EXPECT_EQ(entry("R -3 c :H", hexagonal), "R-3c (167) <hex. obverse>");
    EXPECT_EQ(entry("R-3c", {5.5F, 5.5F, 5.5F, 55, 55, 55}), "R-3c (167) <rhombohedral>");
    EXPECT_EQ(entry("F d -3 m :2", cubic), "Fd-3m (227) <origin 2>");
    // Where neither the symbol nor the cell can tell the origin, this function takes origin 1.
    EXPECT_EQ(entry("Fd-3m", cubic), "Fd-3m (227) <origin 1>");
    EXPECT_EQ(entry("P 1 21/n 1", {5, 6, 7, 90, 104, 90}), "P21/n (14) <b-unique>");
    EXPECT_EQ(entry("Pnma", {5, 6, 7, 90, 90, 90}), "Pnma (62)");
    EXPECT_EQ(entry("Xyz", cubic), "");
}

TEST(SpaceGroupInterpretation, ASymbolOfAnotherGroupThanTheNumberDecidesAndIsTold)
{
    const std::array<float, 6> monoclinic{5.5F, 6.7F, 9.3F, 90, 94.6F, 90};
    // A contradiction is told only if the symbol can be read and a number was given that differs
    // from its group's. An unreadable symbol leaves the decision to the number, and 0 is no number
    // to contradict. Fm3-m with 225 agrees, although the cell is monoclinic.
    const struct {
        const char* Symbol;
        int Number;
        const char* SymbolRead;
        int NumberRead;
        bool Told;
    } cases[] = {
        {"P 1 21/n 1", 15, "P21/n", 14, true},  {"C 1 2/c 1", 14, "C2/c", 15, true},
        {"P 1 21/n 1", 14, "P21/n", 14, false}, {"nonsense", 14, "P21/c", 14, false},
        {"Fm3-m", 225, "Fm3m", 225, false},     {"P 21/c", 0, "P21/c", 14, false},
    };
    for (const auto& [symbol, number, symbolRead, numberRead, told] : cases) {
        SCOPED_TRACE(symbol);
        const Interpreted read = Interpret(symbol, number, monoclinic);
        ASSERT_TRUE(read.Chosen);
        EXPECT_EQ(read.Group().Symbol, symbolRead);
        EXPECT_EQ(read.Group().GroupNumber, numberRead);
        // The text names the number that was given and the entry that was used instead. It must be
        // in the state's warnings and in the structure's notes alike.
        const QString text = QString("Space Group Number %1 Is Not That of the Symbol - Read as [%2]")
                                 .arg(number)
                                 .arg(SpaceGroupName(true, read.Value.Cell.SpaceGroup));
        EXPECT_EQ(read.State.Warnings.contains(text), told) << read.State.Warnings.join(" / ").toStdString();
        EXPECT_EQ(read.Value.Notes.contains(text), told);
    }
}

TEST(SpaceGroupInterpretation, ReadsTheDoubleGlideSymbolsAsTheOlderOnes)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    const std::array<float, 6> cell{5, 6, 7, 90, 90, 90};
    // Today's "e" for the glide plane that is both of two, and the older symbol of each setting.
    const std::vector<std::tuple<const char*, const char*, int>> cases{
        {"C m c e", "Cmca", 0}, {"C c m e", "Ccmb", 0},  {"A e a m", "Acam", 0},  {"B m e b", "Bmab", 0},
        {"C m m e", "Cmma", 0}, {"B m e m", "Bmcm", 0},  {"A e a 2", "Aba2", 0},  {"C c 2 e", "Cc2a", 0},
        {"B 2 e m", "B2cm", 0}, {"C m c e", "Cmca", 64}, {"C c m e", "Ccmb", 64}, {"C c c e :1", "Ccca", 0},
        {"B b e b", "Bbcb", 0},
    };
    // Each new symbol has to end at the same table entry as the older one, not merely at the same
    // group number, since the settings of a group share that number. The cases with 64 show that a
    // number given along with the symbol doesn't disturb this.
    for (const auto& [symbol, older, number] : cases) {
        SCOPED_TRACE(symbol);
        const Interpreted read = Interpret(symbol, number, cell);
        ASSERT_TRUE(read.Chosen);
        // An origin choice in the new symbol is passed on to the older one; without it the two
        // could be read at different origins.
        const Interpreted same = Interpret(QString(older) + (QString(symbol).endsWith(":1") ? " :1" : ""), 0, cell);
        EXPECT_EQ(read.Value.Cell.SpaceGroup, same.Value.Cell.SpaceGroup);
        EXPECT_EQ(read.Group().Symbol, older);
        EXPECT_FALSE(read.State.SGUnrecognised);
    }
    EXPECT_FALSE(Interpret("P b c e", 0, cell).Chosen) << "a primitive group has no such plane";
}

TEST(SpaceGroupInterpretation, ChoosesTheOrigin)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // Only a and alpha are given. The zeros stand for constants not given, which the cubic system
    // supplies.
    const std::array<float, 6> cubic{5.4307F, 0, 0, 90, 0, 0};
    // The last argument decides only while the symbol names no origin. In the two lines with :1
    // and :2 it asks for the opposite and loses.
    EXPECT_EQ(Interpret("Fd-3m", 227, cubic, true).Group().SettingText.left(8), "origin 2");
    EXPECT_EQ(Interpret("Fd-3m", 227, cubic, false).Group().SettingText.left(8), "origin 1");
    EXPECT_EQ(Interpret("F d -3 m :1", 227, cubic, true).Group().SettingText.left(8), "origin 1");
    EXPECT_EQ(Interpret("F d -3 m :2", 227, cubic, false).Group().SettingText.left(8), "origin 2");
    // The choice in parentheses after the symbol, as some files write it.
    for (const auto& [symbol, origin] : {std::pair{"Fd-3m(2)", "origin 2"}, std::pair{"F d -3 m (2)", "origin 2"},
                                         std::pair{"F d -3 m ( 1 )", "origin 1"}}) {
        // The preference is set against the expected origin, so a pass shows that the symbol's own
        // choice was read.
        const Interpreted read = Interpret(symbol, 0, cubic, !std::string_view(origin).ends_with('2'));
        ASSERT_TRUE(read.Chosen) << symbol;
        EXPECT_EQ(read.Group().SettingText.left(8), origin) << symbol;
    }
    // A z at the end of this symbol gives origin 2, although the preference asks for origin 1.
    EXPECT_EQ(Interpret("Fd-3mz", 0, cubic, false).Group().SettingText.left(8), "origin 2");

    // The ending z1 is not known, so the nearest group is used, the state is marked and the user
    // is told which entry was taken.
    Interpreted special = Interpret("Fd-3mz1", 0, cubic, false);
    EXPECT_TRUE(special.State.SGUnrecognised);
    EXPECT_TRUE(user.LastMessage().startsWith("Special Space Group [Fd-3mz1] - Closest Match [Fd-3m (227)"))
        << user.LastMessage().toStdString();

    Interpreted shifted = Interpret("Cmcas", 0, {5, 6, 7, 90, 90, 90}, false, {0.1F, 0.2F, 0.3F});
    EXPECT_EQ(shifted.Group().GroupNumber, 64);
    // The atom is moved by -1/4 in x and y: 0.1 becomes -0.15 and 0.2 becomes -0.05, while z
    // stays. The results are not brought back into the range from 0 to 1.
    EXPECT_FLOAT_EQ(shifted.Value.Atoms[1].Xyz[0], -0.15F);
    EXPECT_FLOAT_EQ(shifted.Value.Atoms[1].Xyz[1], -0.05F);
    EXPECT_FLOAT_EQ(shifted.Value.Atoms[1].Xyz[2], 0.3F);
    EXPECT_TRUE(shifted.Value.Notes.contains("[Coordinates Translated (-1/4,-1/4,0) by Kelo]"));
}

TEST(SpaceGroupInterpretation, CompletesAndChecksTheCell)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    CellRec cell;
    cell.Lengths = {1.5F, 0, 3};
    cell.Angles = {0, 0, 0};
    CompleteCellConstants(cell, CrystalSystem::Hexagonal);
    // The length 1.5 is not kept: a and b both come out as 1, while the 3 of c stays. The angles,
    // all 0, are filled in with those of the system.
    EXPECT_EQ(cell.Lengths, (std::array<float, 3>{1, 1, 3}));
    EXPECT_EQ(cell.Angles, (std::array<float, 3>{90, 90, 120}));

    // Only b differs, 5.1 against 5, which a cubic group doesn't allow. The later cell with b and
    // c of 0 is no conflict, because zeros are constants still to be filled in.
    Interpreted skew = Interpret("Fm-3m", 0, {5, 5.1F, 5, 90, 90, 90});
    EXPECT_TRUE(skew.State.LatticeInvalid);
    EXPECT_EQ(user.LastMessage(), "Lattice Constants not Accordant to Space Group!");
    EXPECT_FALSE(Interpret("Fm-3m", 0, {5, 0, 0, 90, 0, 0}).State.LatticeInvalid);
    EXPECT_TRUE(skew.State.Warnings.isEmpty()) << "told once, on the screen";

    // Without a user no message box stands in the way, and the read's findings, which are logged, say it.
    user.Messages.clear();
    // The flag is global and decides between a message box and a warning, so it is set just for
    // this one call and put back before the checks.
    MacroRunning = 1;
    const Interpreted hexagonal = Interpret("P 63/m m c", 0, {4.2F, 4.5F, 6, 90, 90, 90});
    MacroRunning = 0;
    EXPECT_TRUE(hexagonal.State.LatticeInvalid);
    EXPECT_TRUE(user.Messages.isEmpty());
    EXPECT_EQ(hexagonal.State.Warnings, QStringList{"Lattice Constants not Accordant to Space Group!"});

    // A negative number is the table entry itself with its sign turned: -1 is entry 1, and -100000
    // lies outside the table and throws.
    EXPECT_THROW(Interpret("", -100000, {5, 5, 5, 90, 90, 90}), Error);
    EXPECT_EQ(Interpret("", -1, {5, 5, 5, 90, 90, 90}).Value.Cell.SpaceGroup, 1);
}

TEST(SpaceGroupInterpretation, TakesTheGroupOfTheOperators)
{
    ScriptedFeedback& user = User();
    user.Messages.clear();
    // The operator lookup compares with the group table, so the table has to be read first.
    ReadSGTable();
    // P21/c on unique axis b, and the same with the origin of its inversion elsewhere (no table entry).
    const auto ops = [](const QStringList& texts) {
        std::vector<SymOperator> all;
        // The result is used without a check, so each text passed to this helper must be one that
        // ParseSymOperator accepts.
        for (const QString& t : texts)
            all.push_back(*ParseSymOperator(t));
        return all;
    };
    // These are the identity, the screw axis along b, the inversion and the glide plane, which
    // make up the whole group.
    const int entry = EntryOfOperators(ops({"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}));
    ASSERT_GT(entry, 0);
    EXPECT_EQ(SpaceGroupTable[entry].GroupNumber, 14);
    EXPECT_EQ(SpaceGroupTable[entry].LaueCode, LaueClass::MonoclinicB);
    // The shift of 1/10 belongs to no setting in the table, and the lookup answers 0 instead of a
    // near match.
    EXPECT_EQ(EntryOfOperators(ops({"x,y,z", "-x+1/10,y+1/2,-z+1/2"})), 0);
    // Cell choices that share their setting text keep their own entries; an old cubic symbol gives today's.
    const std::vector<std::pair<QStringList, QString>> named{
        {{"x,y,z", "x+1/2,-y,z", "x,y+1/2,z+1/2", "x+1/2,-y+1/2,z+1/2"}, "Aa"},
        {{"x,y,z", "x+1/2,-y,z+1/2", "x+1/2,y+1/2,z", "x,-y+1/2,z+1/2"}, "Cn"},
        {{"x,y,z", "-x+1/2,y,-z", "-x,-y,-z", "x+1/2,-y,z", "x,y+1/2,z+1/2", "-x+1/2,y+1/2,-z+1/2", "-x,-y+1/2,-z+1/2",
          "x+1/2,-y+1/2,z+1/2"},
         "A2/a"},
    };
    for (const auto& [texts, symbol] : named) {
        const int found = EntryOfOperators(ops(texts));
        ASSERT_GT(found, 0) << symbol.toStdString();
        EXPECT_EQ(SpaceGroupTable[found].Symbol, symbol) << SpaceGroupTable[found].Symbol.toStdString();
    }
    // The complete list of 24 operators of the group, which has no centring.
    const QStringList pm3{"x,y,z",   "-x,-y,-z", "z,x,y",   "-z,-x,-y", "y,z,x",   "-y,-z,-x", "-x,-y,z", "x,y,-z",
                          "-x,y,-z", "x,-y,z",   "x,-y,-z", "-x,y,z",   "-z,-x,y", "z,x,-y",   "-z,x,-y", "z,-x,y",
                          "z,-x,-y", "-z,x,y",   "-y,z,-x", "y,-z,x",   "y,-z,-x", "-y,z,x",   "-y,-z,x", "y,z,-x"};
    const int cubic = EntryOfOperators(ops(pm3));
    ASSERT_GT(cubic, 0);
    EXPECT_EQ(SpaceGroupTable[cubic].Symbol, "Pm-3") << "not Pm3";
    // Refused are a missing term, an unknown letter, a decimal shift other than zero, a fraction
    // without its lower part, a factor before a letter, a letter used twice and two shifts in one
    // term.
    for (const char16_t* refused : {u"x,y", u"x,y,w", u"x+0.1,y,z", u"x/,y,z", u"2x,y,z", u"x+x,y,z", u"x+1/2+1/4,y,z"})
        EXPECT_FALSE(ParseSymOperator(refused).has_value()) << QString::fromUtf16(refused).toStdString();
    // Forms that other programs write: a translation of none, a sign before a first term.
    for (const char16_t* same : {u"x+0,-y-0,z+0/2", u"+x,-y,+z", u"0+x,0-y,z+0.0"}) {
        const std::optional<SymOperator> op = ParseSymOperator(same);
        ASSERT_TRUE(op.has_value()) << QString::fromUtf16(same).toStdString();
        // Each row belongs to one resulting coordinate and holds its factors of x, y and z, so -y
        // gives 0, -1, 0.
        EXPECT_EQ(op->Rows, (std::array<std::array<int, 3>, 3>{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
        EXPECT_EQ(op->Shift, (std::array<double, 3>{}));
    }
    // Quotes around the text, capital letters and blanks are accepted, and the shift may come
    // before the letter.
    const std::optional<SymOperator> quoted = ParseSymOperator(u"'1/2+X, -Y, z-5/12'");
    ASSERT_TRUE(quoted.has_value());
    EXPECT_EQ(quoted->Rows, (std::array<std::array<int, 3>, 3>{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
    EXPECT_DOUBLE_EQ(quoted->Shift[0], 0.5);
    EXPECT_DOUBLE_EQ(quoted->Shift[1], 0);
    // A negative shift is brought into the range from 0 to 1: -5/12 becomes 7/12.
    EXPECT_DOUBLE_EQ(quoted->Shift[2], 7.0 / 12);
}

TEST(HallSymbols, GiveTheOperatorsOfTheirGroup)
{
    ReadSGTable();
    // The setting matters as much as the number: the two symbols of group 227 differ only in their
    // origin, and the operators must lead to the right entry of each.
    const std::vector<std::tuple<const char*, int, const char*>> cases{
        {"-P 2ybc", 14, "b-unique"},
        {"P 2yb", 4, "b-unique"},
        {"-P 2yn", 14, "b-unique"},
        {"F 4d 2 3 -1d", 227, "origin 1"},
        {"-F 4vw 2vw 3", 227, "origin 2"},
        {"-R 3 2\"", 166, "hex. obverse"},
        {"-P 3 2\"", 164, ""},
        {"P 61 2 (0 0 5)", 178, ""},
        {"-P 4 2", 123, ""},
        {"-I 4bd 2", 141, "origin 2"},
        {"P 2ac 2ab", 19, ""},
        {"-P 2ac 2n", 62, ""},
        {"-P 6c 2c", 194, ""},
        {"P 31 2 (0 0 4)", 151, ""},
        {"-P 4 2 3", 221, ""},
    };
    for (const auto& [hall, number, setting] : cases) {
        const std::optional<std::vector<SymOperator>> ops = HallOperators(QString::fromUtf8(hall));
        ASSERT_TRUE(ops.has_value()) << hall;
        const int entry = EntryOfOperators(*ops);
        // An entry of 0 means that no group matched, so this check has to come before the table is
        // indexed.
        ASSERT_GT(entry, 0) << hall;
        EXPECT_EQ(SpaceGroupTable[entry].GroupNumber, number) << hall;
        EXPECT_TRUE(SpaceGroupTable[entry].SettingText.startsWith(setting)) << hall;
    }
    // Q is no lattice letter, and in the next line a fivefold axis can't belong to a space group.
    // Both give no operators at all.
    EXPECT_FALSE(HallOperators(u"Q 2").has_value());
    EXPECT_FALSE(HallOperators(u"P 5").has_value());
    EXPECT_FALSE(HallOperators(u"").has_value());
}

} // namespace
} // namespace kelo
