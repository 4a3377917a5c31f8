/*
 * Checks how a structure becomes the parameter lines of a viewer page: ViewSites picks the sites
 * from the atoms, operators and radii, and ViewPageLines writes cell, sites and title as text.
 */
#include "engine/structures/geometry/viewpage.h"
#include "engine/structures/support/teststructures.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(ViewPage, SitesAndNumbersAsTheViewerReadsThem)
{
    ASSERT_FALSE(LoadSGTables(true));
    Structure s = MakeStructure("P1 (1)", {5, 5, 5, 90, 90, 90}, {{"O", {0.25F, 0.25F, 0.25F}}, {"Si", {0, 0, 0}}});
    s.Atoms[1].Label = "O '1";
    s.Atoms[1].AtomicNumber = 8;
    s.Atoms[1].Charge = -2;
    s.Atoms[2].Multiplicity = 0;
    ViewRadii radii{};
    // Element 8 gets two radii that differ, so the 1.4 in the page line shows that the second was
    // taken.
    radii[8] = {0.66F, 1.4F};
    const std::vector<ViewSite> sites = ViewSites(s, ReadSymmetryOps(s.Cell.SpaceGroup), radii);
    ASSERT_EQ(sites.size(), 1u); // the atom of multiplicity 0 is left out
    const QStringList page = ViewPageLines(s, sites, "<b>Tom's</b>", "/csd/");
    ASSERT_EQ(page.size(), 18);
    EXPECT_EQ(page[11], "<param name=p1 value=' 1  5  5  5  90  90  90 '>");
    EXPECT_EQ(page[12], "<param name=p2 value='O1   8 -2  1.4  .25  .25  .25 '>");
    EXPECT_EQ(page[10], "<param name=title value='&lt;b&gt;Tom&#39;s&lt;/b&gt;'>");
    EXPECT_TRUE(ViewPageLines(s, {}, "", "").isEmpty());
}

} // namespace
} // namespace kelo
