/*
 * Checks how Wyckoff sites are read from a text table, carried over to the axes and origin of each
 * space group entry, and used to place atoms. The WyckoffLines tests feed hand-written lines and
 * triples to the parsing functions, so they need no loaded tables. The Wyckoff fixture loads the
 * space group tables and the real site lines first; its tests then go from an entry's name to its
 * symmetry operations, from these to its sites, and from a site's triple to an atom's position and
 * multiplicity.
 */
#include "engine/core/folders.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/axissettings.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/positions.h"
#include "engine/structures/symmetry/wyckoff.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A failed assertion in SetUp keeps the test body from running, so the tests below can count on
// loaded tables and on a list longer than the 230 space group numbers.
class Wyckoff : public testing::Test {
protected:
    void SetUp() override
    {
        // LoadSGTables gives a false value on success. It comes first because looking up an entry
        // and reading its operations rely on the tables.
        ASSERT_FALSE(LoadSGTables(true));
        lines = ReadLines(FindProgFile("xyz"));
        ASSERT_GT(lines.size(), 230);
    }

    std::vector<WyckoffSite> Sites(const QString& group) const
    {
        return GroupSites(lines, ReadSymmetryOps(EntryNamed(group)));
    }

    QStringList lines;
};

TEST(WyckoffLines, TakeTheSettingsLineOrElseTheOneWithoutBrackets)
{
    const QStringList lines{"header", "14   2a(0,0,0) 4e(x,y,z)", "14   2a(1/2,0,0) 4e(x,y,z) [P21/n]",
                            "15   4a(0,0,0) 8f(x,y,z) [C2/n]"};
    // Group 14 has both kinds of line: P21/n finds its own in brackets, P21/c falls back to the
    // plain one. Group 15 has only a line for another setting and group 16 has none, so both give
    // an empty string rather than a line with wrong coordinates.
    EXPECT_EQ(SiteLineOf(lines, 14, "P21/n"), lines[2]);
    EXPECT_EQ(SiteLineOf(lines, 14, "P21/c"), lines[1]);
    EXPECT_EQ(SiteLineOf(lines, 15, "C2/c"), QString());
    EXPECT_EQ(SiteLineOf(lines, 16, "P222"), QString());
    const std::vector<WyckoffSite> sites = ParseSiteLine(lines[2]);
    ASSERT_EQ(sites.size(), 2U);
    EXPECT_EQ(sites[0], (WyckoffSite{"2", 'a', "(1/2,0,0)"}));
    EXPECT_EQ(sites[1], (WyckoffSite{"4", 'e', "(x,y,z)"}));
}

TEST(WyckoffLines, CaptionsLineTheLettersUp)
{
    const std::vector<WyckoffSite> sites{{"8", 'a', "(0,0,0)"}, {"96", 'i', "(x,x,z)"}, {"192", 'l', "(x,y,z)"}};
    EXPECT_EQ(SiteCaptions(sites), (QStringList{"8&a  (0,0,0)", "96 &i  (x,x,z)", "192 &l  (x,y,z)"}));
    const std::vector<WyckoffSite> longer{{"12", 'a', "(0,0,0)"}, {"4", 'b', "(x,0,0)"}};
    // The padding depends on the whole list: after a leading 12, the single digit 4 gets two
    // spaces before its letter.
    EXPECT_EQ(SiteCaptions(longer)[1], "4  &b  (x,0,0)");
}

TEST(WyckoffLines, PutAPointOnASite)
{
    // Three different coordinates show which of them each component took. In (1/2,y,-y+1/2) y
    // stays 0.4 and z becomes 0.5 - 0.4 = 0.1; in (x,-x,z) y becomes -0.15 and is not brought back
    // into the cell.
    const FracXyz p{0.15F, 0.4F, 0.6F};
    const struct {
        const char* triple;
        FracXyz expected;
    } cases[] = {
        {"(x,y,z)", p},
        {"(x,2*x,1/4)", {0.15F, 0.3F, 0.25F}},
        {"(-x,-x,z)", {0.15F, 0.15F, 0.6F}}, // -x in the first place keeps x; y is minus that
        {"(1/2,y,-y+1/2)", {0.5F, 0.4F, 0.1F}},
        {"(x,x+1/2,0)", {0.15F, 0.65F, 0}},
        {"(1/8,1/8,z)", {0.125F, 0.125F, 0.6F}},
        {"(x,-x,z)", {0.15F, -0.15F, 0.6F}},
    };
    for (const auto& c : cases) {
        const FracXyz q = PutOnSite(c.triple, p);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(q.at(size_t(i)), c.expected.at(size_t(i)), 1e-6) << c.triple << " " << i;
    }
}

TEST(WyckoffLines, PermutationsRenameTheAxes)
{
    // The components move, and each free one takes the letter of its new place.
    EXPECT_EQ(PermuteSiteTriple("(x,1/4,z)", 1), "(x,y,1/4)");
    EXPECT_EQ(PermuteSiteTriple("(x,1/4,z)", 2), "(1/4,y,z)");
    EXPECT_EQ(PermuteSiteTriple("(0,y,z)", 4), "(x,0,z)");
    // Permutation 5 exchanges the first and third components: z moves to the first place and is
    // written x there, while 1/2 stays in the middle.
    EXPECT_EQ(PermuteSiteTriple("(0,1/2,z)", 5), "(x,1/2,0)");
    EXPECT_EQ(PermuteSiteTriple("(0,y,0)", 5), "(0,y,0)");
    EXPECT_EQ(PermuteSiteTriple("(1/4,1/4,1/4)", 2), "(1/4,1/4,1/4)");
}

TEST_F(Wyckoff, EverySiteOfEveryEntryGivesItsMultiplicity)
{
    // The sites offered fit by construction; what counts is that every entry gets them all, whatever its axes or
    // origin, and each as many as the group on its standard axes has.
    const auto plainCount = [this](int number) {
        // A setting that matches no bracket makes SiteLineOf take the plain line, which holds the
        // sites on the standard axes.
        return ParseSiteLine(SiteLineOf(lines, number, QStringLiteral("-"))).size();
    };
    QStringList missing;
    for (int entry = 1; entry <= SpaceGroupCount(); ++entry) {
        const SpaceGroupRec& group = SpaceGroupTable[entry];
        const std::vector<WyckoffSite> sites = GroupSites(lines, ReadSymmetryOps(entry));
        // The checks below call back(), which needs at least one site. Entries without any are
        // gathered, so that one failure names them all.
        if (sites.empty()) {
            missing << SpaceGroupName(true, entry);
            continue;
        }
        EXPECT_EQ(sites.size(), plainCount(group.GroupNumber)) << qPrintable(SpaceGroupName(true, entry));
        // The last site is the general position, whose multiplicity the group's table states
        // independently of the site lines.
        EXPECT_EQ(sites.back().Multiplicity.toInt(), group.GeneralMultiplicity) << entry;
        EXPECT_EQ(sites.back().Triple, "(x,y,z)") << entry;
    }
    EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(", "));
}

TEST_F(Wyckoff, RhombohedralAxesHaveTheHexagonalSitesWithAThirdOfTheirMultiplicity)
{
    // Corundum, R-3c: Al on 12c (0,0,z) and O on 18e (x,0,1/4) of the hexagonal cell.
    const std::vector<WyckoffSite> hexagonal = Sites("R-3c (167) <hex. obverse>");
    const std::vector<WyckoffSite> rhombohedral = Sites("R-3c (167) <rhombohedral>");
    ASSERT_EQ(rhombohedral.size(), hexagonal.size());
    // The hexagonal cell has three times the volume of the rhombohedral one, so 12c becomes 4c and
    // 18e becomes 6e, in the same order of letters.
    for (size_t i = 0; i < hexagonal.size(); ++i) {
        EXPECT_EQ(rhombohedral[i].Letter, hexagonal[i].Letter);
        EXPECT_EQ(3 * rhombohedral[i].Multiplicity.toInt(), hexagonal[i].Multiplicity.toInt());
    }
    EXPECT_EQ(rhombohedral[2], (WyckoffSite{"4", 'c', "(x,x,x)"}));
    EXPECT_EQ(rhombohedral[4].Multiplicity, "6");
    EXPECT_EQ(rhombohedral[4].Letter, u'e');

    // Put on the sites, the atoms of corundum on rhombohedral axes have the multiplicities of its formula, Al2O3.
    Structure s = MakeStructure("R-3c (167) <rhombohedral>", {5.1284F, 5.1284F, 5.1284F, 55.287F, 55.287F, 55.287F},
                                {{"Al", {0.3F, 0.2F, 0.1F}}, {"O", {0.3F, 0.2F, 0.1F}}});
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    // At (0.3,0.2,0.1) the Al lies on no special site and has the general multiplicity. The atoms
    // are counted from 1 here, Al before O.
    EXPECT_EQ(s.Atoms[1].Multiplicity, 12);
    EXPECT_TRUE(PutAtomOnSite(s, ops, 1, rhombohedral[2].Triple));
    EXPECT_TRUE(PutAtomOnSite(s, ops, 2, rhombohedral[4].Triple));
    EXPECT_EQ(s.Atoms[1].Multiplicity, 4);
    EXPECT_EQ(s.Atoms[2].Multiplicity, 6);
    EXPECT_EQ(s.Atoms[1].Xyz, (FracXyz{0.3F, 0.3F, 0.3F}));
}

TEST_F(Wyckoff, OriginsAndSettingsMoveTheSites)
{
    const std::vector<WyckoffSite> origin2 = Sites("Fd-3m (227) <origin 2>");
    const std::vector<WyckoffSite> origin1 = Sites("Fd-3m (227) <origin 1>");
    ASSERT_EQ(origin1.size(), origin2.size());
    EXPECT_EQ(origin2.front().Triple, "(1/8,1/8,1/8)");
    const FracXyz a = PutOnSite(origin1.front().Triple, {0.3F, 0.3F, 0.3F});
    // The triple may name any point of the site, so counting its equivalents, 8 for site 8a,
    // checks it whichever one was chosen.
    EXPECT_EQ(CountEquivPositions(ReadSymmetryOps(EntryNamed("Fd-3m (227) <origin 1>")), a), 8);
    EXPECT_TRUE(origin1.front().Triple == "(0,0,0)" || origin1.front().Triple == "(1/4,1/4,1/4)")
        << qPrintable(origin1.front().Triple);
    // Pnma in the setting Pbnm: the mirror's site 4c lies at z = 1/4.
    for (const WyckoffSite& site : Sites("Pbnm (62) <cab>")) {
        if (site.Letter == u'c') {
            EXPECT_EQ(site.Triple, "(x,y,1/4)");
        }
    }
}

TEST_F(Wyckoff, PuttingAnAtomOnASiteRenewsItsMultiplicity)
{
    Structure s = RockSalt();
    const SymmetryOps ops = ReadSymmetryOps(s.Cell.SpaceGroup);
    s.Atoms[2].Xyz = {0.31F, 0.17F, 0.06F};
    // Writing Xyz leaves the stored multiplicity as it was; it has to be renewed by hand, whereas
    // PutAtomOnSite does both.
    UpdateMultiplicity(s, ops, 2);
    EXPECT_EQ(s.Atoms[2].Multiplicity, 192);
    const std::vector<WyckoffSite> sites = GroupSites(lines, ops);
    ASSERT_GT(sites.size(), 5U);
    EXPECT_TRUE(PutAtomOnSite(s, ops, 2, sites[5].Triple)); // 32f (x,x,x)
    EXPECT_EQ(s.Atoms[2].Xyz, (FracXyz{0.31F, 0.31F, 0.31F}));
    EXPECT_EQ(s.Atoms[2].Multiplicity, 32);
    // Each point already fulfils (x,y,z), so the atom does not move and the call returns false.
    EXPECT_FALSE(PutAtomOnSite(s, ops, 2, sites.back().Triple));
}

} // namespace
} // namespace kelo
