#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/controlfile.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

ControlFile RockSaltSetup()
{
    ControlFile file;
    WPFModel& model = file.Model;
    model = NewWPFModel();
    model.Global.From2T = 20;
    model.Global.To2T = 100;
    model.Global.LPKind = LPGeometry::None; // "Omit LP Correction" must come back as it was saved
    SetParam(model.Global.BackCoef[0], 50);
    const Structure salt = RockSalt();
    WPFPhase phase = NewWPFPhase();
    phase.Model.Cell = salt.Cell;
    phase.Model.Header = salt.Header;
    phase.Model.Name = "Halite";
    phase.Model.Formula = "Na Cl";
    phase.Model.CardNumber = "GCS 12";
    for (int i = 0; i < 3; ++i) {
        SetParam(phase.Rec.CellLengths[i], salt.Cell.Lengths[i]);
        SetParam(phase.Rec.CellAngles[i], 90);
    }
    phase.Rec.AtomCount = salt.AtomCount();
    SetParam(phase.Rec.PhaseParam[ScaleFactor], 1e5F);
    SetParam(phase.Rec.FWHMParam[0], 0.1F);
    for (const AtomRec& atom : salt.Atoms) {
        model.Atoms.Add(atom);
        WPFAtomRec refine;
        SetParam(refine.AtomParam[4], atom.Occupancy);
        refine.BTieText = "b1";
        model.AtomRefine.Add(refine);
    }
    model.Phases.push_back(phase);
    model.Title = "Rock salt";
    model.Notes = "two atoms";
    file.Overlays = {{1, 17}, {2, 3}};
    return file;
}

class WholeFitControlFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(LoadSGTables(true)); }
};

TEST_F(WholeFitControlFile, ASetupReadsBackAsWrittenAndGivesTheSameR)
{
    const ControlFile file = RockSaltSetup();
    const QByteArray bytes = WriteControlFile(file);
    // Tag, global record, one phase block of 1246 bytes and its five strings, 3 atoms of 108 + 128 bytes, 1 line.
    const int strings = 5 * 2 + 6 + 5 + 0 + 0 + 6;
    EXPECT_EQ(bytes.size(), 2 + 1510 + 1246 + strings + 3 * (108 + 128) + 20 + 2 + 9 + 2 + 9 + 2 + 8 + 2);
    QString fault;
    const std::optional<ControlFile> back = ReadControlFile(bytes, "salt.wpf", fault);
    ASSERT_TRUE(back) << fault.toStdString();
    EXPECT_EQ(back->Overlays, file.Overlays);
    EXPECT_EQ(back->Model.Global.LPKind, LPGeometry::None);
    EXPECT_EQ(back->Model, file.Model);

    WPFModel first = file.Model, second = back->Model;
    const WPFData data = test::PatternOf(first, {});
    const double r1 = SynthesizeWholePattern(first, data, {}).Agreement.R;
    const double r2 = SynthesizeWholePattern(second, data, {}).Agreement.R;
    EXPECT_EQ(r1, r2);
}

TEST_F(WholeFitControlFile, AFileOfAnotherKindOrCutShortIsRefused)
{
    const QByteArray bytes = WriteControlFile(RockSaltSetup());
    QString fault;
    QByteArray wrong = bytes;
    wrong[0] = 'X';
    EXPECT_FALSE(ReadControlFile(wrong, "salt.wpf", fault));
    EXPECT_EQ(fault, "[salt.wpf] is invalid or obsolete!");
    EXPECT_FALSE(ReadControlFile({}, "empty.wpf", fault));
    EXPECT_EQ(fault, "[empty.wpf] is invalid or obsolete!");
    for (int cut : {100, 1600, 2700, 3100})
        EXPECT_FALSE(ReadControlFile(bytes.left(cut), "salt.wpf", fault)) << cut;
    EXPECT_EQ(fault, "Invalid Control File [salt.wpf]");
    // The file may end after the notes: overlays and background then count as none.
    const QByteArray noOverlays = bytes.left(bytes.size() - 2 - 8 - 2);
    EXPECT_TRUE(ReadControlFile(noOverlays, "salt.wpf", fault)) << fault.toStdString();
}

TEST_F(WholeFitControlFile, LinesWithoutIndicesOrWithAFractionalStrongestIntensityAreImplausible)
{
    ControlFile file;
    file.Model = NewWPFModel();
    test::AddCellPhase(file.Model, CrystalSystem::Cubic, 4, 0, {{{1, 1, 1}, 100}, {{2, 0, 0}, 50}});
    QString fault;
    EXPECT_TRUE(ReadControlFile(WriteControlFile(file), "a.wpf", fault));
    struct Case {
        std::array<int, 3> Hkl;
        float RefinedI;
        bool Valid;
    };
    for (const Case& c : {Case{{0, 0, 0}, 0, false}, Case{{100, 0, 0}, 0, false}, Case{{99, 0, 0}, 0, true},
                          Case{{2, 0, 0}, 0.5F, false}, Case{{2, 0, 0}, 1, true}}) {
        ControlFile changed = file;
        changed.Model.RefLines[2].Hkl = c.Hkl;
        changed.Model.RefLines[2].RefinedI = c.RefinedI;
        EXPECT_EQ(ReadControlFile(WriteControlFile(changed), "a.wpf", fault).has_value(), c.Valid) << c.Hkl[0];
    }
    // A phase whose lines would lie beyond the stored list.
    ControlFile broken = file;
    broken.Model.Phases[0].Rec.AtomCount = -5;
    EXPECT_FALSE(ReadControlFile(WriteControlFile(broken), "a.wpf", fault));
}

} // namespace
} // namespace kelo
