/*
 * Makes a cubic phase whose refined cell differs from the one it was given, turns it into a user
 * entry with PhaseUserEntry, and checks the lines, texts and summary of that entry. The range is
 * cut so that one of the three reflections falls outside.
 */
#include "engine/wholefit/phaseentry.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(WholeFitPhaseEntry, ThePhasesLinesWithinTheRangeStrongestAtAThousand)
{
    WPFModel model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 40; // (200) at 45 degrees lies beyond
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 50}, {{1, 1, 0}, 100}, {{2, 0, 0}, 30}});
    WPFPhase& phase = model.Phases[0];
    // The phase was made with a cell of 4; lengths of 4.01 tell whether the entry takes the
    // refined cell. For (100) d equals the edge, so 4.01 is expected below.
    SetParam(phase.Rec.CellLengths[0], 4.01F);
    SetParam(phase.Rec.CellLengths[1], 4.01F);
    SetParam(phase.Rec.CellLengths[2], 4.01F);
    phase.Rec.RIR = 2.5F;
    phase.Model.Name = " Cubic ";
    phase.Model.Formula = "X Y";
    phase.Model.Note = "refined";
    WPFData data;
    data.Start = 10;
    data.Counts.assign(4001, 10);

    const ReferencePattern entry = PhaseUserEntry(model, data, {}, 0, "  my notes ");
    ASSERT_EQ(entry.Lines.size(), 2U);
    EXPECT_GT(entry.Lines[0].D, entry.Lines[1].D) << "by falling d";
    EXPECT_EQ((std::array{entry.Lines[0].H, entry.Lines[0].K, entry.Lines[0].L}), (std::array{1, 0, 0}));
    // The stronger line, (110), is scaled to 1000, and (100) must fall below it.
    EXPECT_EQ(entry.Lines[1].Intensity, 1000);
    EXPECT_GT(entry.Lines[0].Intensity, 0);
    EXPECT_LT(entry.Lines[0].Intensity, 1000);
    EXPECT_NEAR(entry.Lines[0].D, 4.01, 1e-4) << "of the refined cell";
    EXPECT_EQ(entry.Name, "Cubic");
    EXPECT_EQ(entry.Formula, "X Y");
    // The caller's notes are trimmed and joined to the phase's own with a comma.
    EXPECT_EQ(entry.Note, "refined,my notes");
    EXPECT_FLOAT_EQ(entry.Summary.RIR, 2.5F);
    EXPECT_FLOAT_EQ(entry.Summary.Edge[0], 4.01F);
    EXPECT_NEAR(entry.Summary.Volume, 4.01 * 4.01 * 4.01, 0.01);
    EXPECT_EQ(entry.Summary.Source, DataSource::Calculated);

    // The model has one phase, so index 1 lies past the end and gives an entry without lines.
    EXPECT_TRUE(PhaseUserEntry(model, data, {}, 1, {}).Lines.empty());
}

} // namespace
} // namespace kelo
