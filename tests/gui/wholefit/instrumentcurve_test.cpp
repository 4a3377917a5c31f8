/*
 * Checks that phase widths in the fitting window can come from an instrument curve instead of the
 * pattern's peaks. Both tests load a pattern, add corundum and record its peak-seeded width at 60
 * degrees, then click the option oList(23) or the curve list. They compare PhaseFwhm of the
 * current model with ProfileWidthAt of the chosen curve. FwhmCurveIndex and CurrentWPFModel are
 * globals shared with the window, so the order of clicks matters.
 */
#include "engine/core/quantities/linewidth.h"
#include "engine/core/windows.h"
#include "engine/structures/files/cifreader.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/wholefit.h"
#include "gui/wholefit/phasehandover.h"
#include "gui/wholefit/wholefitcontrols.h"
#include "support/gui/driver.h"
#include "support/gui/mainwindow.h"
#include "support/printing.h"
#include "support/shareddata.h"

#include <QCheckBox>
#include <QComboBox>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(xWhole, TheInstrumentCurveOptionStartsTheWidthsFromTheChosenCurve)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    ShowWindow(WindowId::xWhole);
    FwhmCurveIndex = 1; // a curve in 2-theta
    const InstrumentProfile& curve = InstrumentProfiles[1];
    ASSERT_TRUE(AddFitPhase(SharedStructure("corundum")));
    ASSERT_TRUE(Find<QCheckBox>("Caglioti").isChecked()) << "a scan to 150 degrees";
    // Looks the phase up in the global model on each call, so the same lambda sees the widths
    // after every click and also serves the phase added later.
    const auto width = [](int phase, double t) {
        return PhaseFwhm(CurrentWPFModel.Global, CurrentWPFModel.Phases[phase].Rec, t);
    };
    const double seeded = width(0, 60);
    EXPECT_NE(seeded, DefaultFWHM) << "the first width from the pattern's peaks";

    Click("oList(23)");
    EXPECT_FALSE(Find<QCheckBox>("Caglioti").isChecked()) << "the function takes the curve's form";
    // Agreement at low, middle and high angles shows that the whole curve was taken; a constant
    // width could match at one angle.
    for (const double t : {20.0, 60.0, 110.0})
        EXPECT_NEAR(width(0, t), ProfileWidthAt(curve, float(t)), 1e-5) << t;
    EXPECT_TRUE(CurrentWPFModel.Phases[0].Rec.FWHMParam[2].Flag);

    // A phase that joins now starts from the curve as well.
    ASSERT_TRUE(AddFitPhase(SharedStructure("zincite")));
    EXPECT_NEAR(width(1, 40), ProfileWidthAt(curve, 40), 1e-5);
    EXPECT_EQ(CurrentWPFModel.Phases[1].Rec.FWHMParam[2].Round, 3);

    // The same click that turned the option on now turns it off.
    Click("oList(23)");
    EXPECT_NEAR(width(0, 60), seeded, 1e-6) << "back to the default FWHM, which the peaks then seed again";
}

TEST(xWhole, TheCurveListChoosesTheInstrumentCurveAndTheFollowingWidthsTakeIt)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWithFile(CopyOfSharedData("patterns/iucr/cpd-1e.xy"));
    // Set before the window opens, because the list must start on entry 0 and the test above
    // leaves the index at 1.
    FwhmCurveIndex = 0;
    ShowWindow(WindowId::xWhole);
    auto& list = Find<QComboBox>("wList");
    // Entries and profiles correspond by position, so a list position serves directly as
    // FwhmCurveIndex.
    ASSERT_EQ(list.count(), InstrumentProfiles.Count());
    EXPECT_EQ(list.itemText(1), InstrumentProfiles[1].ProfileName.trimmed());
    EXPECT_EQ(list.currentIndex(), 0);
    ASSERT_TRUE(AddFitPhase(SharedStructure("corundum")));
    const auto width = [](double t) { return PhaseFwhm(CurrentWPFModel.Global, CurrentWPFModel.Phases[0].Rec, t); };
    const double seeded = width(60);

    // Without the option the widths stay as they are.
    ClickEntry("wList", 2);
    EXPECT_EQ(FwhmCurveIndex, 2);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_NEAR(width(60), seeded, 1e-6);

    Click("oList(23)");
    for (const double t : {20.0, 80.0})
        EXPECT_NEAR(width(t), ProfileWidthAt(InstrumentProfiles[2], float(t)), 1e-5) << t;
    // The option is still on from the click above, so choosing an entry is enough to move the
    // widths from curve 2 to curve 4.
    ClickEntry("wList", 4);
    EXPECT_EQ(FwhmCurveIndex, 4);
    for (const double t : {20.0, 80.0})
        EXPECT_NEAR(width(t), ProfileWidthAt(InstrumentProfiles[4], float(t)), 1e-5) << "the widths follow " << t;

    // The constant FWHM leaves the curve: the phase starts again from the default FWHM.
    ClickEntry("wList", 0);
    EXPECT_EQ(FwhmCurveIndex, 0);
    EXPECT_NEAR(width(60), seeded, 1e-6);
}

} // namespace
} // namespace kelo
