/*
 * Checks which pairs of refined parameters ListedCorrelations reports, which codes IsProfileParam
 * accepts, and that a triclinic cell is refused when fewer lines than unknowns lie in range. The
 * first test reads a result filled in by hand, with no fit behind it. The second refines a pattern
 * calculated from its own starting model, so only the number of lines decides how the fit ends.
 */
#include "engine/wholefit/correlations.h"
#include "engine/wholefit/wholefit.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A result of four refined parameters: SF, c0, a and f0 of one phase, with their correlations.
WPFResult FourParameters()
{
    WPFResult result;
    // Desc, Rounds and Esd run in parallel by parameter number, with slot 0 a filler, so the four
    // parameters are 1 to 4.
    result.Numbering.Desc = {
        {}, {1, ScaleFactor, 0}, {0, 0}, {1, ParamCode::CellLengthFirst, 0}, {1, ParamCode::FWHMFirst, 0}};
    result.Rounds = {0, 1, 1, 2, 3};
    result.Esd = {0, 1, 1, 1, 1};
    result.CurrentRound = 3;
    result.Correlation.assign(25, 0);
    // The matrix is 5 x 5 in one row-major array: the pair 3, 4 sits at 3 * 5 + 4 = 19 and its
    // mirror at 4 * 5 + 3 = 23. Both are written to keep it symmetric.
    const auto set = [&result](int i, int j, double r) {
        result.Correlation[i * 5 + j] = result.Correlation[j * 5 + i] = r;
    };
    set(1, 2, 0.9);  // SF x c0: the first is no profile term
    set(2, 3, -0.8); // c0 x a: the first is
    set(1, 3, 0.7);  // exactly at the cutoff
    set(3, 4, 0.95);
    return result;
}

TEST(WholeFitCorrelations, PairsAboveTheCutoffWithProfileTermsOnRequest)
{
    const WPFResult result = FourParameters();
    struct Case {
        double Cutoff;
        bool Profile;
        std::vector<std::pair<int, int>> Pairs;
    };
    // The pair 1, 3 is in no case, since 0.7 has to be exceeded, while 2, 3 at -0.8 counts by its
    // size.
    const Case cases[] = {
        {0.7, false, {{1, 2}, {3, 4}}},
        {0.05, false, {{1, 2}, {3, 4}}}, // a cutoff below 0.1 is 0.7
        {0.7, true, {{1, 2}, {2, 3}, {3, 4}}},
        {0.92, true, {{3, 4}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> pairs;
        for (const CorrelationPair& p : ListedCorrelations(result, c.Cutoff, c.Profile))
            pairs.emplace_back(p.First, p.Second);
        EXPECT_EQ(pairs, c.Pairs) << c.Cutoff << " " << c.Profile;
    }
    // Parameters of a later round than the current one are not listed.
    WPFResult earlier = result;
    // Parameter 4 belongs to round 3, so the pair 3, 4 drops out and only 1, 2 remains.
    earlier.CurrentRound = 2;
    EXPECT_EQ(ListedCorrelations(earlier, 0.7, false).size(), 1U);
    EXPECT_TRUE(IsProfileParam({0, 9}));
    EXPECT_FALSE(IsProfileParam({0, ParamCode::GlobalFirst}));
    EXPECT_TRUE(IsProfileParam({0, ParamCode::ScanFirst}));
    EXPECT_TRUE(IsProfileParam({2, ParamCode::FWHMFirst + 2}));
    EXPECT_FALSE(IsProfileParam({2, ParamCode::IFWFirst}));
    EXPECT_FALSE(IsProfileParam({-3, 0}));
}

WPFResult RefineTriclinicCell(std::vector<std::pair<std::array<int, 3>, int>> lines)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    test::AddCellPhase(model, CrystalSystem::Triclinic, 3.5F, 4, lines); // all lines above 20 degrees
    WPFPhase& phase = model.Phases[0];
    phase.Model.HasLattice = true;
    phase.Model.Cell.CrystalSystem = CrystalSystem::Triclinic;
    SetParam(phase.Rec.PhaseParam[ScaleFactor], 100);
    for (WPFParamRec& p : phase.Rec.CellLengths)
        p.Flag = true;
    const WPFData data = test::PatternOf(model, {}, 5, 100);
    return RefineWholePattern(model, data, {});
}

TEST(WholeFitCorrelations, ATriclinicCellOfFiveLinesInRangeIsNotRefined)
{
    std::vector<std::pair<std::array<int, 3>, int>> lines{
        {{1, 0, 0}, 100}, {{0, 1, 0}, 80}, {{0, 0, 1}, 60}, {{1, 1, 0}, 50}, {{1, 0, 1}, 40}};
    const WPFResult result = RefineTriclinicCell(lines);
    EXPECT_EQ(result.End, WPFEnd::TooFewLines);
    EXPECT_EQ(result.Message, "Unable to Refine [Insufficient Reflections in Fitting Range]");
    // The sixth line brings in k and l together, the one index product that the first five leave
    // out.
    lines.push_back({{0, 1, 1}, 30});
    EXPECT_NE(RefineTriclinicCell(lines).End, WPFEnd::TooFewLines) << "six lines for six terms";
}

} // namespace
} // namespace kelo
