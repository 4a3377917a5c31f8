/*
 * Checks the table of a phase's reflections against the model that it is drawn from, and the edits
 * that a user makes through it: holding intensities and widths, and typing a width. Most tests
 * change the model, build the listing again and compare its cells with the stored flags and
 * values. Cells are reached by the column indices that the listing reports and by line number, not
 * by row position. Holds and shared widths rest on the strongest line and the width groups, so a
 * synthesis has to run before them.
 */
#include "engine/core/quantities/formats.h"
#include "engine/wholefit/linelisting.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/wholefit.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

/// A cubic structureless phase with individual intensities and widths: (221) and (300) fall on one angle and share a
/// width; (110) is the strongest line.
struct ListedPhase {
    // Lines are numbered from 1 in the order given below: 1 is (100), 2 is (110), 3 is (111), 4 is
    // (221) and 5 is (300).
    WPFModel Model = NewWPFModel();
    WPFData Data;

    ListedPhase()
    {
        Model.Global.From2T = 20;
        Model.Global.To2T = 100;
        test::AddCellPhase(Model, CrystalSystem::Cubic, 4, 4,
                           {{{1, 0, 0}, 50}, {{1, 1, 0}, 100}, {{1, 1, 1}, 30}, {{2, 2, 1}, 20}, {{3, 0, 0}, 10}});
        WPFPhaseRec& rec = Model.Phases[0].Rec;
        SetParam(rec.PhaseParam[ScaleFactor], 10);
        rec.LineIntensityOn = true;
        rec.WidthMode = true;
        Data.Start = 20;
        Data.Counts.assign(4001, 10);
        SynthesizeWholePattern(Model, Data, {}); // sets the strongest line and the groups of widths
    }

    // Builds a new listing on each call; one taken before an edit keeps showing the old state.
    PhaseListing List() const { return ListPhaseReflections(Model, Data, {}, 0); }

    /// The row of line `line`.
    static const QStringList& Row(const PhaseListing& listing, int line)
    {
        // Lines and List.Rows run in parallel, so the position found in one is the row in the
        // other. The cells returned belong to the listing, so a temporary listing serves only
        // within the same expression.
        const auto at = std::ranges::find(listing.Lines, line);
        EXPECT_NE(at, listing.Lines.end());
        return listing.List.Rows.at(std::size_t(at - listing.Lines.begin())).Cells;
    }
};

TEST(WholeFitLineListing, TheIntensitiesHaveTheTexturesFactor)
{
    // A tetragonal phase oriented along c: (002) lies along the vector and (200) across it, so that with r = 0.8 the
    // March factors are r^-3 and r^1.5.
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    test::AddCellPhase(model, CrystalSystem::Tetragonal, 4, 6, {{{0, 0, 2}, 100}, {{2, 0, 0}, 100}, {{1, 0, 1}, 50}});
    WPFPhase& phase = model.Phases[0];
    phase.Model.Cell.LaueCode = LaueClass::TetragonalHigh;
    phase.Model.Header.OrientVector1 = {0, 0, 1};
    SetParam(phase.Rec.PhaseParam[ScaleFactor], 10);
    WPFData data;
    data.Start = 20;
    data.Counts.assign(4001, 10);
    // Dividing by RawI takes out the line's own strength. The lambda writes r into the shared
    // model and leaves it there, so the order of the calls matters to what follows.
    const auto ratio = [&](float r) {
        SetParam(model.Phases[0].Rec.PhaseParam[MarchR1], r);
        double along = 0, across = 0;
        for (const PhaseReflection& line : PhaseReflections(model, data, {}, 0)) {
            if (line.Hkl == std::array<int, 3>{0, 0, 2})
                along = line.Intensity / line.RawI;
            else if (line.Hkl == std::array<int, 3>{2, 0, 0})
                across = line.Intensity / line.RawI;
        }
        // Without a (200) line across would stay 0 and the quotient would mean nothing.
        EXPECT_GT(across, 0);
        return along / across;
    };
    const double random = ratio(1);
    // The ratio at r = 1 holds whatever else differs between the two angles, and dividing by it
    // leaves the texture alone: 0.8^-3 / 0.8^1.5 = 0.8^-4.5, about 2.73. The model stays at r =
    // 0.8 for the listing below.
    EXPECT_NEAR(ratio(0.8F) / random, std::pow(0.8, -4.5), 1e-5);
    // The listing shows it, strongest at 100.
    const PhaseListing listing = ListPhaseReflections(model, data, {}, 0);
    QStringList intensities;
    for (const TableRow& row : listing.List.Rows)
        intensities << row.Cells[listing.IntensityColumn];
    EXPECT_TRUE(intensities.contains("100.0")) << intensities.join(' ').toStdString();
    SetParam(model.Phases[0].Rec.PhaseParam[MarchR1], 1);
    QStringList untextured;
    for (const TableRow& row : ListPhaseReflections(model, data, {}, 0).List.Rows)
        untextured << row.Cells[listing.IntensityColumn];
    EXPECT_NE(intensities, untextured);
}

TEST(WholeFitLineListing, HoldsAndReleasesTheIntensitiesOfLinesButNotTheStrongest)
{
    ListedPhase fit;
    const WPFPhase& phase = fit.Model.Phases[0];
    ASSERT_EQ(phase.Model.StrongLine, 2);
    PhaseListing listing = fit.List();
    ASSERT_EQ(listing.List.RowCount(), 5);
    EXPECT_TRUE(listing.IntensityHolds);
    const int i = listing.IntensityColumn;
    EXPECT_EQ(listing.List.Columns.at(std::size_t(listing.WidthColumn)).Caption, "FWHM");
    EXPECT_EQ(listing.WidthColumn, i + 4) << "the ESD, I(r) and the difference lie between";
    EXPECT_EQ(ListedPhase::Row(listing, 2)[i], "*" + FormatCounts(100)) << "the scale carries the strongest";
    EXPECT_FALSE(ListedPhase::Row(listing, 1)[i].startsWith("*"));

    EXPECT_FALSE(ToggleIntensityHold(fit.Model, 0, 2)) << "the strongest line is not toggled";
    EXPECT_TRUE(fit.Model.RefLines[2].FixedI);

    // The first call holds the line and the second releases it. A released line without an
    // intensity starts at a hundredth of the strongest one.
    ASSERT_TRUE(ToggleIntensityHold(fit.Model, 0, 1));
    EXPECT_TRUE(fit.Model.RefLines[1].FixedI);
    EXPECT_TRUE(ListedPhase::Row(fit.List(), 1)[i].startsWith("*"));
    ASSERT_TRUE(ToggleIntensityHold(fit.Model, 0, 1));
    EXPECT_FALSE(fit.Model.RefLines[1].FixedI);
    EXPECT_FLOAT_EQ(fit.Model.RefLines[1].RefinedI, phase.Model.MaxLineI / 100) << "released without an intensity";

    fit.Model.RefLines[3].RefinedI = 7;
    ToggleIntensityHold(fit.Model, 0, 3);
    ToggleIntensityHold(fit.Model, 0, 3);
    EXPECT_FLOAT_EQ(fit.Model.RefLines[3].RefinedI, 7) << "a refined intensity stays";

    fit.Model.Phases[0].Rec.LineIntensityOn = false;
    EXPECT_FALSE(ToggleIntensityHold(fit.Model, 0, 1));
    EXPECT_FALSE(fit.List().IntensityHolds);
    // Sets the flag directly, because the toggle refuses while individual intensities are off; the
    // marker must depend on the mode as well as on the flag.
    fit.Model.RefLines[1].FixedI = true;
    EXPECT_FALSE(ListedPhase::Row(fit.List(), 1)[i].startsWith("*")) << "no markers without individual intensities";
}

TEST(WholeFitLineListing, AVariableSlitListsTheReferenceIntensitiesOfItsOwnColumn)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 100}, {{1, 1, 0}, 50}});
    // The second column reverses the order of the first, 50 and 100 against 100 and 50, so reading
    // the wrong one shows in both rows.
    model.RefLines[1].RefI2 = 50;
    model.RefLines[2].RefI2 = 100;
    SetParam(model.Phases[0].Rec.PhaseParam[ScaleFactor], 10);
    WPFData data;
    data.Start = 20;
    data.Counts.assign(4001, 10);
    WPFOptions slit;
    slit.ThetaSlit = true;
    for (const WPFOptions& options : {WPFOptions{}, slit}) {
        const PhaseListing listing = ListPhaseReflections(model, data, options, 0);
        // The ESD stands directly after the intensity and I(r) after that; the caption is checked
        // so that a moved column is noticed.
        const int reference = listing.IntensityColumn + 2;
        ASSERT_EQ(listing.List.Columns.at(std::size_t(reference)).Caption, "I(r)");
        EXPECT_EQ(ListedPhase::Row(listing, 1)[reference], FormatCounts(options.ThetaSlit ? 50 : 100));
        EXPECT_EQ(ListedPhase::Row(listing, 2)[reference], FormatCounts(options.ThetaSlit ? 100 : 50));
    }
}

TEST(WholeFitLineListing, LinesOnOneAngleShareTheirWidthAndATypedWidthKeepsItsLimits)
{
    ListedPhase fit;
    fit.Model.Global.MaxFWHM = 2;
    const WPFPhaseRec& rec = fit.Model.Phases[0].Rec;
    // Five lines make four groups. Since rec refers into the model, it follows the edits made
    // below.
    ASSERT_EQ(rec.IFWCount, 4) << "(221) and (300) in one group";
    EXPECT_EQ(FindFWSlot(rec, 4), FindFWSlot(rec, 5));
    const int w = fit.List().WidthColumn;

    ASSERT_TRUE(ToggleWidthHold(fit.Model, 0, 4));
    // The state after the toggle is read rather than assumed, so the test holds whether the width
    // started free or held. Both lines must show the marker of their one slot.
    const bool held = rec.IFW[FindFWSlot(rec, 4)].Flag;
    PhaseListing listing = fit.List();
    EXPECT_EQ(ListedPhase::Row(listing, 4)[w].startsWith("*"), held);
    EXPECT_EQ(ListedPhase::Row(listing, 5)[w].startsWith("*"), held);
    ToggleWidthHold(fit.Model, 0, 4);
    EXPECT_NE(rec.IFW[FindFWSlot(rec, 4)].Flag, held);

    // Typed text and the width stored for it: 0.001 is raised to 0.1, 12 is cut to the MaxFWHM of
    // 2, and a trailing unit is ignored. "*0.3" follows the case that stores 2, so its 0.1 is not
    // a value left over. The last case leaves the 0.4 that is checked after the loop.
    const struct {
        const char* Typed;
        float Stored;
    } cases[] = {{"0.25", 0.25F}, {"0.001", 0.1F}, {"12", 2}, {"*0.3", 0.1F}, {"0.4 deg", 0.4F}};
    for (const auto& c : cases) {
        // A variance is planted before each case, so the zero found afterwards comes from the
        // typed width.
        fit.Model.Phases[0].Rec.IFW[FindFWSlot(rec, 5)].Variance = 0.01F;
        // An empty result becomes -1, which matches no case.
        EXPECT_FLOAT_EQ(StoreTypedWidth(fit.Model, 0, 5, c.Typed, 0.02).value_or(-1), c.Stored) << c.Typed;
        EXPECT_EQ(rec.IFW[FindFWSlot(rec, 5)].Variance, 0);
    }
    listing = fit.List();
    const QString shown = ListedPhase::Row(listing, 4)[w];
    EXPECT_EQ(shown, ListedPhase::Row(listing, 5)[w]) << "both lines of the group show the typed width";
    // The marker is cut off first, as this check concerns the number and not the hold.
    EXPECT_EQ(shown.mid(shown.startsWith("*") ? 1 : 0), FormatFWHM(0.4F));

    fit.Model.Phases[0].Rec.WidthMode = false;
    EXPECT_FALSE(ToggleWidthHold(fit.Model, 0, 4));
    EXPECT_FALSE(StoreTypedWidth(fit.Model, 0, 4, "0.3", 0.02));
    // With the column gone its index is -1, so callers must test it before they index a row.
    EXPECT_EQ(fit.List().WidthColumn, -1);
}

TEST(WholeFitLineListing, ThePhasesWidthsGoBackToTheirDefaults)
{
    ListedPhase fit;
    WPFPhaseRec& rec = fit.Model.Phases[0].Rec;
    SetParam(rec.FWHMParam[0], 0.3F);
    SetParam(rec.FWHMParam[2], 0.01F);
    rec.IFW[1].Value = 0.4F;
    fit.Model.RefLines[3].RefinedI = 7;
    fit.Model.RefLines[3].FixedI = true;
    // Without an instrument curve the terms keep whether and from which round they are refined.
    rec.FWHMParam[0].Flag = false;
    rec.FWHMParam[1].Flag = true;
    rec.FWHMParam[1].Round = 5;
    rec.NoKa2 = true;
    InitPhaseProfile(fit.Model, 0);
    EXPECT_FLOAT_EQ(rec.FWHMParam[0].Value, 0.1F);
    EXPECT_EQ(rec.FWHMParam[2].Value, 0);
    EXPECT_FALSE(rec.FWHMParam[0].Flag);
    EXPECT_TRUE(rec.FWHMParam[1].Flag);
    EXPECT_EQ(rec.FWHMParam[1].Round, 5);
    EXPECT_FALSE(rec.NoKa2);
    EXPECT_FLOAT_EQ(rec.IFW[1].Value, 0.1F);
    EXPECT_FALSE(rec.WidthMode || rec.LineIntensityOn);
    // The groups go with the individual widths; the synthesis in the fixture had counted four.
    EXPECT_EQ(rec.IFWCount, 0);
    EXPECT_EQ(fit.Model.RefLines[3].RefinedI, 0);
    EXPECT_FALSE(fit.Model.RefLines[3].FixedI);
}

} // namespace
} // namespace kelo
