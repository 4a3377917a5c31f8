#include "numlib/lines/strongestlines.h"
#include "numlib/sorts.h"

#include <gmock/gmock.h>

#include <array>
#include <vector>

namespace kelo {
namespace {

using testing::ElementsAre;

TEST(SortL16, CodesTheStrongestLines)
{
    const std::vector<LineRec> lines{{.D = 3.1355F, .Intensity = 500},
                                     {.D = 1.9201F, .Intensity = 1000},
                                     {.D = 1.6375F, .Intensity = 500},
                                     {.D = 1.5F, .Intensity = 4},
                                     {.D = 1.14F, .Intensity = 900}};
    const StrongestLines strongest = SortL16(lines);
    EXPECT_EQ(strongest.MaxIntensity, 1000);
    EXPECT_THAT(strongest.Codes, ElementsAre(LineCode{2365, 100}, LineCode{1422, 50}, LineCode{2806, 50}));
}

TEST(SortL16, ReadsOnUntilAStrongLine)
{
    std::vector<LineRec> lines(50, {.D = 2, .Intensity = 10});
    lines[39].Intensity = 100;
    EXPECT_EQ(SortL16(lines).Codes.size(), 40U);
}

TEST(SortLine, IsStableAndListsLinesWithoutAFigureLastEitherWayRound)
{
    // A d that is not a number follows the others whether the order rises or falls, and whatever its sign.
    struct Case {
        LineOrder Order;
        std::vector<int> Tags;
    };
    const Case cases[]{{LineOrder::FallingD, {2, 1, 3, 4, 5}}, {LineOrder::RisingTwoTheta, {3, 1, 2, 4, 5}}};
    for (const Case& c : cases) {
        std::vector<LineRec> lines{{.D = 2, .TwoTheta = 20, .Tag = 1},
                                   {.D = NAN, .TwoTheta = NAN, .Tag = 4},
                                   {.D = 3, .TwoTheta = 30, .Tag = 2},
                                   {.D = -NAN, .TwoTheta = -NAN, .Tag = 5},
                                   {.D = 2, .TwoTheta = 10, .Tag = 3}};
        SortLine(c.Order, lines);
        std::vector<int> tags;
        for (const LineRec& line : lines)
            tags.push_back(line.Tag);
        EXPECT_EQ(tags, c.Tags) << int(c.Order);
    }
}

TEST(SortRecHKL, ByFigureOfMeritTheFmLessFourTimesFNThenTheFewerUnindexedLines)
{
    // A large cell of fm 72 whose lines lie precisely on its reflections (F(N) 20) comes before a smaller one of fm 30
    // with loose positions (F(N) 3); of two with equal figures, the one that leaves fewer lines unindexed comes first,
    // whatever its space group.
    struct Hit {
        int Fom, FN, Unindexed, SpaceGroup;
    };
    const std::array hits{Hit{30, 3, 0, 50}, Hit{72, 20, 1, 40}, Hit{10, 0, 3, 60}, Hit{10, 0, 1, 20}};
    std::vector<CellRec> cells;
    for (const Hit& h : hits)
        cells.push_back({.SpaceGroup = h.SpaceGroup, .Unindexed = h.Unindexed, .Fom = h.Fom, .FN = h.FN});
    SortRecHKL(CellOrder::Fom, cells);
    std::vector<int> groups;
    for (const CellRec& cell : cells)
        groups.push_back(cell.SpaceGroup);
    EXPECT_EQ(groups, (std::vector{40, 20, 60, 50}));
}

} // namespace
} // namespace kelo
