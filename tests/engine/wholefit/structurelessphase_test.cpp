#include "engine/structures/scattering.h"
#include "engine/wholefit/structurelessphase.h"
#include "engine/wholefit/wholefit.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kelo {
namespace {

/// The correlation of two series of equal length.
double Correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const double n = double(a.size());
    const double ma = std::accumulate(a.begin(), a.end(), 0.0) / n;
    const double mb = std::accumulate(b.begin(), b.end(), 0.0) / n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        ab += (a[k] - ma) * (b[k] - mb);
        aa += (a[k] - ma) * (a[k] - ma);
        bb += (b[k] - mb) * (b[k] - mb);
    }
    return ab / std::sqrt(aa * bb);
}

TEST(WholeFitStructureless, AStructurePhaseBecomesAPhaseOfItsOwnReflectionsThatGivesTheSamePattern)
{
    ASSERT_FALSE(LoadSGTables(true));
    WPFModel model = test::SiliconSetup(5.431F, 0, 3e6F);
    model.Global.LPKind = LPGeometry::Diffractometer;
    SetParam(model.Phases[0].Rec.PhaseParam[OverallB], 0.8F);
    // A structureless phase after it, whose lines stay as they are.
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 50}, {{1, 1, 0}, 100}});
    WPFData data = test::PatternOf(model, {});
    WPFModel silicon = model;
    silicon.Phases[1].Rec.Use = PhaseUse::Excluded;
    const std::vector<double> before = SynthesizeWholePattern(silicon, data, {}).Calc;

    // The I/Ic that the structure's lines gave, of a structure whose header has none.
    model.Phases[0].Model.Header.RIR = 0;
    model.Phases[0].Rec.RIR = 4.5F;
    const WPFPhaseRec structure = model.Phases[0].Rec;
    const WPFPhase* converted = ConvertToStructureless(model, data, {}, 0);
    ASSERT_NE(converted, nullptr);
    ASSERT_EQ(model.LastPhase(), 1);
    EXPECT_EQ(converted, &model.Phases[1]) << "the converted phase comes last";
    EXPECT_EQ(model.Atoms.Count(), 0);
    EXPECT_EQ(model.AtomRefine.Count(), 0);
    const WPFPhase& cell = model.Phases[0];
    EXPECT_EQ(cell.Rec.FirstAtom, 0);
    EXPECT_EQ(model.RefLines[1].Hkl, (std::array<int, 3>{1, 0, 0}));

    const WPFPhase& si = model.Phases[1];
    EXPECT_EQ(si.Model.Name, "Silicon");
    EXPECT_EQ(si.Model.IScale, ConvertedLineScale);
    EXPECT_FLOAT_EQ(si.Model.MaxRef2T, float(data.End()));
    EXPECT_EQ(si.Rec.FirstAtom, 2);
    EXPECT_FLOAT_EQ(si.Rec.RIR, 4.5F) << "weighed as the structure was";
    ASSERT_LT(si.Rec.AtomCount, -5);
    // Silicon's strongest line is (111), its first.
    const PhaseRefLineRec& first = model.RefLines[si.Rec.FirstAtom + 1];
    EXPECT_EQ(first.Hkl, (std::array<int, 3>{1, 1, 1}));
    int strongest = 0;
    for (int j = 1; j <= -si.Rec.AtomCount; ++j)
        strongest = std::max(strongest, model.RefLines[si.Rec.FirstAtom + j].RefI);
    EXPECT_EQ(strongest, ConvertedLineScale);
    EXPECT_EQ(first.RefI, ConvertedLineScale);

    // Its lines carry the Lorentz-polarisation and temperature factors of the structure: with the widths of the
    // structure phase it gives the pattern that the structure gave, on a scale of its own.
    WPFModel alone = model;
    alone.Phases[0].Rec.Use = PhaseUse::Excluded;
    WPFPhaseRec& rec = alone.Phases[1].Rec;
    rec.FWHMParam = structure.FWHMParam;
    SetParam(rec.PhaseParam[ScaleFactor], 1);
    std::vector<double> after = SynthesizeWholePattern(alone, data, {}).Calc;
    EXPECT_GT(Correlation(before, after), 0.999);
}

TEST(WholeFitStructureless, OnlyAStructurePhaseIsConverted)
{
    WPFModel model = NewWPFModel();
    test::AddCellPhase(model, CrystalSystem::Cubic, 4, 4, {{{1, 0, 0}, 50}});
    WPFData data;
    data.Start = 20;
    data.Counts.assign(4001, 10);
    const WPFModel before = model;
    EXPECT_EQ(ConvertToStructureless(model, data, {}, 0), nullptr);
    EXPECT_EQ(ConvertToStructureless(model, data, {}, 1), nullptr);
    EXPECT_EQ(model, before);
}

} // namespace
} // namespace kelo
