// Fits whose figures must be doubted and fits that must not be: mixtures calculated from structures with what no
// sound model explains, a round-robin pattern fitted with a wrong phase, and every open round-robin and oxide mixture.

#include "engine/patternio/patternfile.h"
#include "engine/structures/files/cifreader.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/fitdoubts.h"
#include "engine/wholefit/initialvalues.h"
#include "engine/wholefit/strings.h"
#include "engine/wholefit/wholefit.h"
#include "measureddata.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/shareddata.h"
#include "wpfmodels.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kelo {
namespace {

using test::Cif;
using test::Measured;

/// What a phase of a calculated mixture is made of, and what the specimen does to it.
struct Made {
    QString Cif;
    double Weight = 0;    // share of the mixture
    double Lost = 1;      // the share of its intensity that reaches the counter, as absorption in its particles leaves
    double OverallB = 0;  // square angstrom, on top of its structure's
    double Occupancy = 1; // of its first atom
    double March = 1;     // its plates' orientation factor r on (001), where it has one
    int Atom = 1;         // the atom whose occupancy is given
};

/// The structure of the CIF with its plates on (001), as the preferred orientation takes them.
Structure Plates(const QString& name)
{
    Structure structure = Cif(name);
    structure.Header.OrientVector1 = {0, 0, 1};
    return structure;
}

/// A pattern of Cu radiation from 10 to 110 degrees of the phases as made, its strongest peak at 20,000 counts over a
/// background of 300, with a noise of counting.
WPFData Calculated(const std::vector<Made>& phases)
{
    std::vector<Structure> structures;
    for (const Made& m : phases)
        structures.push_back(m.March != 1 ? Plates(m.Cif) : Cif(m.Cif));
    WPFData data;
    data.Start = 10;
    data.Counts.assign(5001, 1);
    WPFModel model = StandardRoundsModel(data, structures, {});
    SetParam(model.Global.BackCoef[0], 0);
    for (std::size_t i = 0; i < phases.size(); ++i) {
        WPFPhaseRec& r = model.Phases[i].Rec;
        SetParam(r.PhaseParam[ScaleFactor], static_cast<float>(phases[i].Weight * phases[i].Lost));
        SetParam(r.PhaseParam[OverallB], static_cast<float>(phases[i].OverallB));
        SetParam(r.FWHMParam[0], 0.08F);
        model.Atoms[r.FirstAtom + phases[i].Atom].Occupancy = static_cast<float>(phases[i].Occupancy);
        SetParam(r.PhaseParam[MarchR1], static_cast<float>(phases[i].March));
    }
    data = test::PatternOf(model, {}, 10, 110, 0.02);
    const double top = *std::ranges::max_element(data.Counts);
    for (std::size_t k = 0; k < data.Counts.size(); ++k) {
        const double y = 300 + 20000 * data.Counts[k] / top;
        data.Counts[k] = std::round(y + std::sqrt(y) * std::sin(k * 12.9898) * 1.2);
    }
    return data;
}

struct Case {
    const char* Name;
    std::function<WPFResult()> Fit;
    std::vector<QString> Doubts; // a part of each doubt that must be said; empty: none may be
    std::vector<QString> Unsaid = {};
};

WPFResult FitOf(const WPFData& data, const std::vector<Structure>& structures, StandardRounds how = {},
                const std::function<void(WPFModel&)>& change = {})
{
    WPFModel model = StandardRoundsModel(data, structures, how);
    if (change)
        change(model);
    return RefineWholePattern(model, data, {});
}

/// Brownmillerite fitted with the occupancy of its iron at the origin refined, its atoms set up as the window sets
/// them up when the phase joins it: those that share a site are found.
WPFResult IronRefined(const WPFData& data)
{
    return FitOf(data, {Cif("brownmillerite")}, {}, [](WPFModel& model) {
        InitPhaseAtoms(model, 0, ReadSymmetryOps(model.Phases[0].Model.Cell.SpaceGroup));
        WPFParamRec& occ = model.AtomRefine[model.Phases[0].Rec.FirstAtom + 2].AtomParam[4];
        occ.Flag = true;
        occ.Round = 4;
    });
}

class WholeFitDoubts : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_SHARED_DATA();
        ASSERT_FALSE(LoadSGTables(true));
    }
};

TEST_F(WholeFitDoubts, FitsWhoseFiguresNoCrystalOrCountingExplainsSaySoAndNameTheirPhase)
{
    const std::vector<Case> cases{
        // Magnetite absorbs Cu radiation ten times as strongly as corundum: half of its intensity is lost in its
        // particles, and the rough surface of the absorbing grains weakens its low-angle lines as a negative B does.
        {"an absorbing phase",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196, 0.5, -2.5}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {.OverallB = true});
         },
         {"[Magnetite", "Below Zero", "Apply the Brindley Correction"}},
        // Most of its intensity lost: its weight comes out at a fifth of what was weighed, and the correction moves
        // it by fewer wt% of the whole than above, but by as large a share of itself.
        {"an absorbing phase at a fifth of its weight",
         [] {
             const WPFData data =
                 Calculated({{"corundum", 0.505}, {"magnetite", 0.196, 0.18, -2.3}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {.OverallB = true});
         },
         {"[Magnetite", "Below Zero", "Its Weight Moves from 4.2% to 5.8% - Apply the Brindley Correction"}},
        // The same with temperature factors held at zero: the bound hides what the counts say of the phase, and
        // its weight stays as low.
        {"an absorbing phase whose B is held at zero",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196, 0.5, -2.5}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {.OverallB = true},
                          [](WPFModel& model) { model.Global.OptNegB = false; });
         },
         {"[Magnetite", "Held at Zero", "Apply the Brindley Correction"},
         {"[Corundum", "[Zircon"}},
        // Brindley's correction asked for with particles of 50 microns: the (mu_i - mu) R of magnetite, which absorbs
        // three times as strongly as the specimen, and of corundum, a third as strongly, lie beyond the table, whose
        // ends correct them less than they need; zircon's lies within, and with 5 microns all do.
        {"a correction beyond Brindley's table",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196, 0.5}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {}, [](WPFModel& model) {
                 model.Global.Brindley = true;
                 model.Global.GlobalParticleSize = 50;
             });
         },
         {"[Magnetite - Fe3 O4] Absorbs Beyond Brindley's Table: (µi-µ)R = 1.76", "Particles of 50 Microns",
          "[Corundum - Al2 O3] Absorbs Beyond Brindley's Table: (µi-µ)R = -0.8"},
         {"[Zircon"}},
        {"a correction within Brindley's table",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {}, [](WPFModel& model) {
                 model.Global.Brindley = true;
                 model.Global.GlobalParticleSize = 5;
             });
         },
         {}},
        // Magnetite without a mass absorption coefficient, as the user's own wavelength leaves it: the correction
        // takes it as absorbing nothing.
        {"a correction without a phase's absorption",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {}, [](WPFModel& model) {
                 model.Global.Brindley = true;
                 model.Global.GlobalParticleSize = 5;
                 model.Phases[1].Model.Header.MassAbsorption = 0;
             });
         },
         {"[Magnetite - Fe3 O4] Has No Mass Absorption Coefficient or Density"},
         {"[Corundum", "[Zircon"}},
        // A phase without a particle size and none for all: the correction is not made.
        {"a correction without a phase's particle size",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196, 0.5}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {}, [](WPFModel& model) {
                 model.Global.Brindley = true;
                 model.Global.GlobalParticleSize = 0;
                 model.Phases[1].Rec.ParticleSize = 0;
             });
         },
         {"Brindley's Correction Cannot Be Applied: [Magnetite - Fe3 O4] Has No Particle Size"},
         {"[Corundum", "[Zircon"}},
        // The others' particles so large that they would lie beyond the table: the correction is not made, so that
        // it reaches beyond nothing.
        {"a correction left undone for a particle size beside sizes beyond the table",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196, 0.5}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {}, [](WPFModel& model) {
                 model.Global.Brindley = true;
                 model.Global.GlobalParticleSize = 0;
                 for (WPFPhase& phase : model.Phases)
                     phase.Rec.ParticleSize = 50;
                 model.Phases[1].Rec.ParticleSize = 0;
             });
         },
         {"Brindley's Correction Cannot Be Applied: [Magnetite - Fe3 O4] Has No Particle Size"},
         {"Absorbs Beyond", "[Corundum", "[Zircon"}},
        {"a B forced below zero",
         [] {
             const WPFData data = Calculated({{"corundum", 1, 1, -1.5}});
             return FitOf(data, {Cif("corundum")}, {.OverallB = true});
         },
         {"[Corundum", "Below Zero"}},
        // An overall B counts half on the atoms' scale: 10 on top of fluorite's 0.5 makes its atoms' 5.5. Half as much
        // makes them 3, a crystal's.
        {"a B of a melting crystal",
         [] {
             const WPFData data = Calculated({{"fluorite", 1, 1, 10}});
             return FitOf(data, {Cif("fluorite")}, {.OverallB = true});
         },
         {"Too High for a Crystal (5."}},
        {"an overall B of a crystal",
         [] {
             const WPFData data = Calculated({{"fluorite", 1, 1, 5}});
             return FitOf(data, {Cif("fluorite")}, {.OverallB = true});
         },
         {}},
        {"an occupancy above 1",
         [] {
             const WPFData data = Calculated({{"fluorite", 1, 1, 0, 1.5}});
             return FitOf(data, {Cif("fluorite")}, {}, [](WPFModel& model) {
                 WPFParamRec& occ = model.AtomRefine[model.Phases[0].Rec.FirstAtom + 1].AtomParam[4];
                 occ.Flag = true;
                 occ.Round = 4;
             });
         },
         {"Occupancy", "Outside 0-1"}},
        // Plates laid across the vector more than the orientation factor may take them (at most 5): the bound holds
        // it, and the lines, and with them the weight, stay where it leaves them (62 wt% for 50). Within the bound, a
        // sound fit.
        {"plates beyond the orientation factor's bound",
         [] {
             const WPFData data = Calculated({{"corundum", 0.5}, {"brucite", 0.5, 1, 0, 1, 7}});
             return FitOf(data, {Cif("corundum"), Plates("brucite")});
         },
         {"[Brucite", "Preferred Orientation (O1) Held at Its Bound, Where the Counts Would Take It to 5.9"},
         {"[Corundum"}},
        {"plates within the orientation factor's bound",
         [] {
             const WPFData data = Calculated({{"corundum", 0.5}, {"brucite", 0.5, 1, 0, 1, 0.3}});
             return FitOf(data, {Cif("corundum"), Plates("brucite")});
         },
         {}},
        // Brownmillerite's iron shares its site at the origin with 0.24 of aluminium. Calculated with 0.95 of iron
        // there, the iron refines within 0 to 1, but the site holds 1.19 of an atom.
        {"atoms that hold more than their site",
         [] {
             const WPFData data = Calculated({{.Cif = "brownmillerite", .Weight = 1, .Occupancy = 0.95, .Atom = 2}});
             return IronRefined(data);
         },
         {"[Brownmillerite", "Fe1 + Al1", "1.19"},
         {"Outside 0-1 (0."}},
        {"atoms that hold their site",
         [] {
             const WPFData data = Calculated({{"brownmillerite", 1}});
             return IronRefined(data);
         },
         {}},
        // Lines of fluorite taken out of a corundum pattern, as a background drawn too high takes them: with negative
        // scales allowed, the fit gives fluorite one, and a weight below zero.
        {"a phase whose lines dip below the background",
         [] {
             const WPFData data = Calculated({{"corundum", 1}, {"fluorite", -0.002}});
             return FitOf(data, {Cif("corundum"), Cif("fluorite")}, {},
                          [](WPFModel& model) { model.Global.OptNegScale = true; });
         },
         {"[Fluorite", "Scale Factor (SF) Refined Below Zero"}},
        // Hematite in place of zincite: the zincite lines stay unexplained. Hematite absorbs strongly, but a pattern
        // that the model misses is no sign of absorption in the particles.
        {"a round robin with a wrong phase",
         [] {
             const WPFData data = Measured("iucr/cpd-1e.xy", 1.54056);
             return FitOf(data, {Cif("corundum"), Cif("hematite"), Cif("fluorite")});
         },
         {"Misses"},
         {"Brindley"}},
        // The round robin's third mixture holds 29 % of matter besides the three phases weighed in it.
        {"a round robin with a phase left out",
         [] {
             const WPFData data = Measured("iucr/cpd-3.xy", 1.54056);
             return FitOf(data, {Cif("corundum"), Cif("zincite"), Cif("fluorite")}, {.OverallB = true});
         },
         {"Misses"}},
        // The same mixture without the absorption: a sound fit, whether or not the temperature factors may go below
        // zero.
        {"the mixture as weighed",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {.OverallB = true});
         },
         {}},
        {"the mixture as weighed, its temperature factors held at zero",
         [] {
             const WPFData data = Calculated({{"corundum", 0.505}, {"magnetite", 0.196}, {"zircon", 0.299}});
             return FitOf(data, {Cif("corundum"), Cif("magnetite"), Cif("zircon")}, {.OverallB = true},
                          [](WPFModel& model) { model.Global.OptNegB = false; });
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const WPFResult result = c.Fit();
        ASSERT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << qPrintable(result.Message);
        const QString said = result.Doubts.join('\n');
        if (c.Doubts.empty()) {
            EXPECT_TRUE(result.Doubts.isEmpty()) << qPrintable(said);
        }
        for (const QString& part : c.Doubts)
            EXPECT_TRUE(said.contains(part)) << qPrintable(part) << " not in: " << qPrintable(said);
        for (const QString& part : c.Unsaid)
            EXPECT_FALSE(said.contains(part)) << qPrintable(part) << " in: " << qPrintable(said);
        // The end line says that its figures are doubtful, and the log carries them after it.
        EXPECT_EQ(result.Message.endsWith(", but Its Figures Are Doubtful"), !c.Doubts.empty())
            << qPrintable(result.Message);
        for (const QString& doubt : result.Doubts)
            EXPECT_TRUE(result.Log.contains(doubt));
        EXPECT_TRUE(result.Log.contains(result.Message));
    }
}

TEST_F(WholeFitDoubts, ASiteThatItsAtomsFillIsNotDoubtedForTheRoundingOfTheirOccupancies)
{
    // Brownmillerite's iron and aluminium at the origin given as 0.6 and 0.4, which add up to 1 + 3e-8 in single
    // precision; the iron is to be refined in round 4, and a refinement of the first round alone gives it no ESD.
    // Aluminium of 0.5 beside it is a site that holds 1.1 of an atom, but the iron of a later round was not refined
    // to it; refined in the first round, it is.
    const WPFData data = Calculated({{"brownmillerite", 1}});
    struct Case {
        float Aluminium;
        int IronRound;
        const char* Doubt;
    };
    for (const auto& [aluminium, ironRound, doubt] :
         {Case{0.4F, 4, ""}, Case{0.5F, 4, ""}, Case{0.5F, 1, "Fe1 + Al1 on One Site Refined to 1.1"}}) {
        WPFModel model = StandardRoundsModel(data, {Cif("brownmillerite")}, {});
        InitPhaseAtoms(model, 0, ReadSymmetryOps(model.Phases[0].Model.Cell.SpaceGroup));
        const int first = model.Phases[0].Rec.FirstAtom;
        ASSERT_EQ(model.Atoms[first + 4].Label.trimmed(), "Al1");
        ASSERT_EQ(model.AtomRefine[first + 4].SameSiteOf, 2);
        for (const auto& [atom, occupancy] : {std::pair{2, 0.6F}, std::pair{4, aluminium}}) {
            model.Atoms[first + atom].Occupancy = occupancy;
            model.AtomRefine[first + atom].AtomParam[4].Value = occupancy;
        }
        WPFParamRec& iron = model.AtomRefine[first + 2].AtomParam[4];
        iron.Flag = true;
        iron.Round = ironRound;
        WPFOptions oneRound;
        oneRound.OneRound = true;
        const WPFResult fit = RefineWholePattern(model, data, oneRound);
        ASSERT_TRUE(EndedWithFinalPass(fit.End)) << qPrintable(fit.Message);
        const QString said = fit.Doubts.join('\n');
        EXPECT_EQ(said.contains("Fe1 + Al1 on One Site"), *doubt != 0) << qPrintable(said);
        EXPECT_TRUE(said.contains(doubt)) << qPrintable(said);
    }
}

TEST_F(WholeFitDoubts, ATemperatureFactorTheFitDidNotRefineIsNotDoubtedAsRefined)
{
    // Fluorite's atoms given a B of -1 and flagged: to be refined in round 4, a refinement of the first round alone
    // leaves them as they were given; of a phase included but not refined, no round moves them. Neither fit refined
    // them below zero.
    const WPFData data = Calculated({{"fluorite", 1}});
    struct Case {
        const char* Name;
        int Round;
        PhaseUse Use;
        bool OneRound;
    };
    for (const Case& c :
         {Case{"a later round", 4, PhaseUse::Refined, true}, Case{"a phase not refined", 1, PhaseUse::Fixed, false}}) {
        SCOPED_TRACE(c.Name);
        WPFModel model = StandardRoundsModel(data, {Cif("fluorite")}, {});
        model.Global.OptNegB = true;
        model.Phases[0].Rec.Use = c.Use;
        const WPFPhaseRec& r = model.Phases[0].Rec;
        for (int j = 1; j <= r.AtomCount; ++j) {
            model.Atoms[r.FirstAtom + j].Biso = -1;
            WPFParamRec& b = model.AtomRefine[r.FirstAtom + j].AtomParam[3];
            b.Value = -1;
            b.Flag = true;
            b.Round = c.Round;
        }
        WPFOptions options;
        options.OneRound = c.OneRound;
        const WPFResult fit = RefineWholePattern(model, data, options);
        ASSERT_TRUE(EndedWithFinalPass(fit.End)) << qPrintable(fit.Message);
        EXPECT_EQ(fit.Model.Atoms[r.FirstAtom + 1].Biso, -1);
        // Not refined, it is said as it stands: the phase's lines were calculated with it.
        const QString said = fit.Doubts.join('\n');
        EXPECT_FALSE(said.contains("Refined Below Zero")) << qPrintable(said);
        EXPECT_EQ(fit.Doubts.filter("Temperature Factor (B)").size(), 1) << qPrintable(said);
        EXPECT_TRUE(said.contains("of Ca1 Below Zero (-1.0), Not Refined")) << qPrintable(said);
    }
}

TEST(WholeFitDoubt, AnOccupancyBelowZeroOrABBelowZeroThatTheFitDidNotRefineIsDoubted)
{
    // One atom of a phase of its own; the fit refined none of its values. An occupancy above 1 is the structure's,
    // as the structure window takes it; below 0 no site holds it, and below zero no crystal has a B.
    // Left by an earlier fit, a value keeps the variance that it gave: within 3 of its ESDs of 0, it may be 0.
    const auto doubts = [](float occupancy, float b, float variance = 0) {
        WPFModel model = NewWPFModel();
        test::AddTestStructure(model, 4.05F, 0.13F, b);
        model.Phases[0].Model.Name = "One";
        model.AtomRefine[1].AtomParam[4].Value = model.Atoms[1].Occupancy = occupancy;
        model.AtomRefine[1].AtomParam[3].Variance = model.AtomRefine[1].AtomParam[4].Variance = variance;
        model.Atoms[1].Label = "Si1";
        return FitDoubts(model, {}, 0);
    };
    EXPECT_EQ(doubts(1, 0.5F), QStringList{});
    EXPECT_EQ(doubts(1.5F, 0.5F), QStringList{});
    EXPECT_EQ(doubts(-0.25F, 0.5F), QStringList{ResTextSub(Str::DoubtOccupancyNotRefined, "One", "Si1", "-0.25")});
    EXPECT_EQ(doubts(1, -0.5F), QStringList{ResTextSub(Str::DoubtNegativeBNotRefined, "One", "Si1", "-0.5")});
    EXPECT_EQ(doubts(1, -0.25F, 0.01F), QStringList{});
    EXPECT_EQ(doubts(-0.25F, 0.5F, 0.01F), QStringList{});
    EXPECT_EQ(doubts(1, -0.5F, 0.01F).size(), 1);
}

TEST(WholeFitDoubt, AnOccupancyThatAnEquationGivesFromARefinedOneIsJudgedAsThatOne)
{
    // A site that two atoms share, the second's occupancy 1 - n1. The first refined to 1.02(3), within its ESDs of
    // 1, leaves the second at -0.02, which moved with it and is within as many of 0: neither is doubted. The first
    // refined to 1.2(3) is doubted, and the second's -0.2 with it, as the first's. Not refined, the first typed in
    // at 1.2 gives the second -0.2 that nothing refined: that is doubted.
    const auto doubts = [](float first, float variance, bool refined) {
        WPFModel model = NewWPFModel();
        test::AddTestStructure(model, 4.05F, 0.13F, 0.5F);
        model.Phases[0].Model.Name = "One";
        model.Phases[0].Rec.AtomCount = 2;
        AtomRec second = model.Atoms[1];
        second.Label = "Al1";
        model.Atoms[1].Label = "Si1";
        model.Atoms.Add(second);
        model.AtomRefine.Add(model.AtomRefine[1]);
        WPFParamRec& occ = model.AtomRefine[1].AtomParam[AtomOcc];
        occ.Value = model.Atoms[1].Occupancy = first;
        occ.Variance = variance;
        occ.Flag = refined;
        occ.Round = 1;
        EXPECT_TRUE(SetAtomEquation(model, 0, 2, AtomOcc, "n2=1-n1"));
        EXPECT_NEAR(model.Atoms[2].Occupancy, 1 - first, 1e-6);
        return FitDoubts(model, {}, 1);
    };
    EXPECT_EQ(doubts(1.02F, 0.0009F, true), QStringList{});
    const QStringList far = doubts(1.2F, 0.0009F, true);
    EXPECT_EQ(far, QStringList{ResTextSub(Str::DoubtOccupancy, "One", "Si1", "1.2")}) << qPrintable(far.join('\n'));
    EXPECT_EQ(doubts(1.2F, 0, false), QStringList{ResTextSub(Str::DoubtOccupancyNotRefined, "One", "Al1", "-0.2")});
}

TEST(WholeFitDoubt, AnOccupancyOfEquationsOnSeveralOrChainedOccupanciesIsJudgedByTheRefinedOnes)
{
    // Three atoms on a site. With "n3=1-n1-n2", n1 and n2 refined to 0.60(2) each are sound, but they leave n3 at -0.2,
    // beyond three of the 0.028 that their ESDs give it: that is doubted as refined, where neither of the two says
    // anything. At 0.50(2) each, n3 is 0 and nothing is doubted. With "n2=n1" and "n3=1-n2", n3 follows the refined n1
    // through n2: n1 at 1.02(3) leaves n3 at -0.02 as sound as n1, and n1 at 1.2(3) is doubted alone; there n2 and n3
    // share a site of their own.
    const auto doubts = [](float first, float second, float variance, const QString& two, const QString& three) {
        WPFModel model = NewWPFModel();
        test::AddTestStructure(model, 4.05F, 0.13F, 0.5F);
        model.Phases[0].Model.Name = "One";
        model.Phases[0].Rec.AtomCount = 3;
        model.Atoms[1].Label = "Si1";
        for (const char* label : {"Al1", "Fe1"}) {
            AtomRec other = model.Atoms[1];
            other.Label = label;
            model.Atoms.Add(other);
            model.AtomRefine.Add(model.AtomRefine[1]);
        }
        for (int at = 1; at <= 2; ++at) {
            WPFParamRec& occ = model.AtomRefine[at].AtomParam[AtomOcc];
            occ.Value = model.Atoms[at].Occupancy = at == 1 ? first : second;
            occ.Variance = variance;
            occ.Flag = two.isEmpty() || at == 1;
            occ.Round = 1;
        }
        if (!two.isEmpty()) {
            for (int at = 2; at <= 3; ++at)
                for (int c = 0; c < 3; ++c)
                    model.Atoms[at].Xyz[c] = model.AtomRefine[at].AtomParam[c].Value = 0.25F;
            EXPECT_TRUE(SetAtomEquation(model, 0, 2, AtomOcc, two));
        }
        EXPECT_TRUE(SetAtomEquation(model, 0, 3, AtomOcc, three));
        return FitDoubts(model, {}, 1);
    };
    const QString sum = "n3=1-n1-n2";
    EXPECT_EQ(doubts(0.6F, 0.6F, 0.0004F, {}, sum), QStringList{ResTextSub(Str::DoubtOccupancy, "One", "Fe1", "-0.2")});
    EXPECT_EQ(doubts(0.5F, 0.5F, 0.0004F, {}, sum), QStringList{});
    EXPECT_EQ(doubts(1.02F, 0, 0.0009F, "n2=n1", "n3=1-n2"), QStringList{});
    EXPECT_EQ(doubts(1.2F, 0, 0.0009F, "n2=n1", "n3=1-n2"),
              QStringList{ResTextSub(Str::DoubtOccupancy, "One", "Si1", "1.2")});
}

TEST_F(WholeFitDoubts, EveryAtomOnASiteCountsInWhatItHolds)
{
    // Brownmillerite's calcium moved to the origin, where its iron and aluminium share a site: the set-up ties the
    // iron to the calcium and leaves the aluminium, a third atom there, free, but it too fills the site. Calcium of
    // 0.1 beside iron of 0.76 and aluminium of 0.24 is 1.1 of an atom; of 0 the site holds what its structure gives.
    const WPFResult sound = FitOf(Calculated({{"corundum", 1}}), {Cif("corundum")});
    ASSERT_TRUE(EndedWithFinalPass(sound.End)) << qPrintable(sound.Message);
    for (const auto& [calcium, doubt] : {std::pair{0.1F, true}, std::pair{0.0F, false}}) {
        WPFModel model = StandardRoundsModel(Calculated({{"brownmillerite", 1}}), {Cif("brownmillerite")}, {});
        const int first = model.Phases[0].Rec.FirstAtom;
        ASSERT_EQ(model.Atoms[first + 1].Label.trimmed(), "Ca1");
        model.Atoms[first + 1].Xyz = model.Atoms[first + 2].Xyz;
        InitPhaseAtoms(model, 0, ReadSymmetryOps(model.Phases[0].Model.Cell.SpaceGroup));
        ASSERT_EQ(model.AtomRefine[first + 2].SameSiteOf, 1);
        ASSERT_EQ(model.AtomRefine[first + 4].SameSiteOf, 0) << "a third atom at a site stays free";
        model.AtomRefine[first + 1].AtomParam[4].Value = calcium;
        model.AtomRefine[first + 2].AtomParam[4].Flag = true;
        const QString said = FitDoubts(model, sound.Pattern.Agreement, 0).join('\n');
        EXPECT_EQ(said.contains("Ca1 + Fe1 + Al1 on One Site Refined to 1.1 in All"), doubt) << qPrintable(said);
        EXPECT_FALSE(said.contains("Ca1 + Fe1 on One Site")) << qPrintable(said);
    }
}

TEST_F(WholeFitDoubts, AFitWithoutPointsAboveItsBackgroundJudgesNothing)
{
    // A pattern scaled to a largest value of 1, as some exports give it, is read as whole counts of 0 and 1, each
    // raised to one count: no point stands above the background. The fit of cpd-2 so read had read "Converged" at
    // R = 100 % and E = 0 %, missing nothing beyond counting, every phase at 25 wt%.
    const WPFResult sound = FitOf(Calculated({{"corundum", 1}}), {Cif("corundum")});
    ASSERT_TRUE(EndedWithFinalPass(sound.End)) << qPrintable(sound.Message);
    const WPFAgreement& measured = sound.Pattern.Agreement;
    EXPECT_GT(measured.Standing, 1000);
    EXPECT_EQ(measured.Refined, CountRefinedParams(sound.Model, 0));
    EXPECT_TRUE(sound.Doubts.isEmpty()) << qPrintable(sound.Doubts.join('\n'));
    for (const int standing : {0, measured.Refined}) {
        WPFAgreement flat = measured;
        flat.Standing = standing;
        flat.ExpectedR = flat.Excess = 0;
        flat.R = 1;
        const QString said = FitDoubts(sound.Model, flat, 0).join('\n');
        EXPECT_TRUE(said.contains(QString("Only %1 Points Stand above the Background, No More Than the %2 Parameters")
                                      .arg(standing)
                                      .arg(measured.Refined)))
            << qPrintable(said);
    }
    WPFAgreement one = measured;
    one.Standing = measured.Refined + 1;
    EXPECT_TRUE(FitDoubts(sound.Model, one, 0).isEmpty());
}

TEST_F(WholeFitDoubts, AnAtomsTemperatureFactorRefinesBelowZeroAsTheFitCalculatesIt)
{
    // Fluorite, whose CIF gives its atoms no B (0.5 each), with an overall B of -3 on top. The overall B weakens the
    // intensities by exp(-B s^2) where an atom's weakens its scattering so, and its intensities by the square: each
    // atom's B is 0.5 - 3 / 2 = -1.
    const WPFData data = Calculated({{"fluorite", 1, 1, -3}});
    const WPFResult result = FitOf(data, {Cif("fluorite")}, {}, [](WPFModel& model) {
        model.Global.OptNegB = true;
        for (int j = 1; j <= model.Phases[0].Rec.AtomCount; ++j) {
            WPFParamRec& b = model.AtomRefine[model.Phases[0].Rec.FirstAtom + j].AtomParam[3];
            b.Flag = true;
            b.Round = 3;
        }
    });
    ASSERT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << qPrintable(result.Message);
    for (int j = 1; j <= result.Model.Phases[0].Rec.AtomCount; ++j) {
        const int at = result.Model.Phases[0].Rec.FirstAtom + j;
        EXPECT_NEAR(result.Model.Atoms[at].Biso, -1, 0.1) << qPrintable(result.Model.Atoms[at].Label);
    }
    EXPECT_LT(result.Pattern.Agreement.Excess, 0.05) << "the pattern is that of the refined values";
    EXPECT_TRUE(result.Doubts.join('\n').contains("Below Zero")) << qPrintable(result.Doubts.join('\n'));
    // Handed to the structure window, whose atoms without a B of their own follow its default B, the refined B's
    // stay as refined: they are the atoms' own now.
    Structure handed = RefinedPhaseStructure(result.Model, 0);
    handed.Header.DefaultB = 0.5F;
    EXPECT_FALSE(FollowDefaultB(handed));
    for (const AtomRec& atom : handed.Atoms.Items()) {
        EXPECT_TRUE(atom.BisoGiven) << qPrintable(atom.Label);
        EXPECT_NEAR(atom.Biso, -1, 0.1) << qPrintable(atom.Label);
    }
}

TEST_F(WholeFitDoubts, ATemperatureFactorRefinedFromTheDefaultIsTheAtomsOwn)
{
    // Fluorite's atoms start from the default B of 0.5 and refine to 1 under an overall B of 1: handed over, the
    // structure window's default B does not take them back.
    const WPFData data = Calculated({{"fluorite", 1, 1, 1}});
    const WPFResult result = FitOf(data, {Cif("fluorite")}, {}, [](WPFModel& model) {
        for (int j = 1; j <= model.Phases[0].Rec.AtomCount; ++j) {
            ASSERT_FALSE(model.Atoms[model.Phases[0].Rec.FirstAtom + j].BisoGiven);
            WPFParamRec& b = model.AtomRefine[model.Phases[0].Rec.FirstAtom + j].AtomParam[3];
            b.Flag = true;
            b.Round = 3;
        }
    });
    ASSERT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << qPrintable(result.Message);
    Structure handed = RefinedPhaseStructure(result.Model, 0);
    EXPECT_FALSE(FollowDefaultB(handed));
    for (const AtomRec& atom : handed.Atoms.Items()) {
        EXPECT_TRUE(atom.BisoGiven) << qPrintable(atom.Label);
        EXPECT_NEAR(atom.Biso, 1, 0.1) << qPrintable(atom.Label);
    }
    // Reset to their starting values, they are at the default B again, and follow it as they did before the fit;
    // read back from a control file written before the fit, too.
    const auto atDefault = [](WPFModel model, const char* where) {
        ResetPhase(model, 0);
        Structure reset = RefinedPhaseStructure(model, 0);
        for (const AtomRec& atom : reset.Atoms.Items()) {
            EXPECT_FALSE(atom.BisoGiven) << where << ' ' << qPrintable(atom.Label);
            EXPECT_EQ(atom.Biso, 0.5F) << where << ' ' << qPrintable(atom.Label);
        }
        reset.Header.DefaultB = 0.8F;
        EXPECT_TRUE(FollowDefaultB(reset)) << where;
    };
    atDefault(result.Model, "fitted");
    WPFModel unfitted = result.Model;
    ResetPhase(unfitted, 0);
    QString fault;
    const std::optional<ControlFile> read = ReadControlFile(WriteControlFile({.Model = unfitted}), "f", fault);
    ASSERT_TRUE(read) << qPrintable(fault);
    WPFModel refitted = read->Model;
    for (int j = 1; j <= refitted.Phases[0].Rec.AtomCount; ++j) {
        const int slot = refitted.Phases[0].Rec.FirstAtom + j;
        refitted.Atoms[slot] = result.Model.Atoms[slot];
        refitted.AtomRefine[slot].AtomParam[3] = result.Model.AtomRefine[slot].AtomParam[3];
    }
    atDefault(refitted, "read back");
}

TEST_F(WholeFitDoubts, OnlyBoundsCountAsHoldingAValueAtTheEnd)
{
    // Magnetite, which the pattern lacks: its scale is held at its bound, and the values beside it are held with it,
    // their equations being those of noise; where those would take them is nothing the counts say. Corundum's
    // temperature factor, held at zero, is held by its bound.
    const WPFData data = Calculated({{"corundum", 1, 1, -1}});
    const WPFResult result = FitOf(data, {Cif("corundum"), Cif("magnetite")}, {.OverallB = true},
                                   [](WPFModel& model) { model.Global.OptNegB = false; });
    ASSERT_TRUE(EndedWithFinalPass(result.End)) << qPrintable(result.Message);
    ASSERT_LT(result.Model.Phases[1].Rec.PhaseParam[ScaleFactor].Value, 0.01);
    std::vector<std::pair<int, int>> held; // phase, code
    for (const WPFHeldValue& h : result.HeldAtBound)
        held.emplace_back(h.Desc.Phase, h.Desc.Code);
    EXPECT_EQ(held, (std::vector<std::pair<int, int>>{{0, OverallB}, {1, ScaleFactor}}));
    EXPECT_TRUE(result.Doubts.join('\n').contains("[Corundum - Al2 O3] Temperature Factor (B) Held at Zero"))
        << qPrintable(result.Doubts.join('\n'));
    EXPECT_FALSE(result.Doubts.join('\n').contains("[Magnetite")) << qPrintable(result.Doubts.join('\n'));
}

TEST_F(WholeFitDoubts, AZeroOffsetHeldAtItsBoundSaysSo)
{
    // The pattern's angles 1.02 degrees off those of its lines, beyond the degree that the zero offset may take up:
    // its bound holds it there, and the fit would read as sound. Within the bound nothing is said.
    for (const double off : {1.02, 0.9}) {
        SCOPED_TRACE(off);
        WPFData data = Calculated({{"corundum", 1}});
        data.Start += off;
        const WPFResult result = FitOf(data, {Cif("corundum")}, {},
                                       [](WPFModel& model) { SetParam(model.Global.GlobalParam[ZeroOffset], 0.85F); });
        ASSERT_TRUE(EndedWithFinalPass(result.End)) << qPrintable(result.Message);
        if (off < 1) {
            EXPECT_NEAR(result.Model.Global.GlobalParam[ZeroOffset].Value, off, 0.005);
            EXPECT_TRUE(result.Doubts.isEmpty()) << qPrintable(result.Doubts.join('\n'));
            continue;
        }
        EXPECT_EQ(result.Model.Global.GlobalParam[ZeroOffset].Value, 1);
        ASSERT_EQ(result.Doubts.size(), 1) << qPrintable(result.Doubts.join('\n'));
        EXPECT_TRUE(result.Doubts[0].startsWith("ZO Held at Its Bound of 1.0, Where the Counts Would Take It to 1.0"))
            << qPrintable(result.Doubts[0]);
        EXPECT_TRUE(result.Message.endsWith(", but Its Figures Are Doubtful")) << qPrintable(result.Message);
    }
}

TEST_F(WholeFitDoubts, AZeroTheCountsWouldTakePastItsBoundNamesTheBound)
{
    // A round-robin pattern 1.2 degrees off its lines: the fit ends with its zero at 0.7 degree where the counts would
    // take it to 1.7, past the degree that it may take up. The doubt names that bound, not the value where it stands.
    WPFData data = Measured("iucr/cpd-1b.xy", 1.54056);
    data.Start += 1.2;
    const WPFResult result = RefineWholePattern(
        StandardRoundsModel(data, {Cif("corundum"), Cif("zincite"), Cif("fluorite")}, {.OverallB = true}), data, {});
    ASSERT_TRUE(EndedWithFinalPass(result.End)) << qPrintable(result.Message);
    const double zero = result.Model.Global.GlobalParam[ZeroOffset].Value;
    ASSERT_LT(zero, 0.9);
    const QStringList said = result.Doubts.filter("ZO Held at Its Bound of ");
    ASSERT_EQ(said.size(), 1) << qPrintable(result.Doubts.join('\n'));
    EXPECT_TRUE(said[0].startsWith("ZO Held at Its Bound of 1.0, Where the Counts Would Take It to "))
        << qPrintable(said[0]);
}

TEST_F(WholeFitDoubts, TheEndLineTellsAFitHaltedAtItsMinimum)
{
    const WPFData data = Calculated({{"corundum", 0.6}, {"fluorite", 0.4}});
    const WPFModel model = StandardRoundsModel(data, {Cif("corundum"), Cif("fluorite")}, {});
    // Shifts held to a millionth of their ESDs: the last round ends where its shifts no longer lower the residual,
    // and the fit halts there.
    WPFOptions strict;
    strict.Eps = 1e-6;
    const WPFResult halted = RefineWholePattern(model, data, strict);
    ASSERT_EQ(halted.End, WPFEnd::Halted) << qPrintable(halted.Message);
    EXPECT_TRUE(halted.HaltedAtMinimum);
    EXPECT_TRUE(halted.Message.endsWith(", at Its Minimum within the Noise of the Counts"))
        << qPrintable(halted.Message);
    // Its parameters whose last shifts went beyond those millionths are named with the multiple of their ESDs.
    ASSERT_FALSE(halted.Unconverged.empty());
    for (const WPFUnconverged& param : halted.Unconverged)
        EXPECT_TRUE(!param.Ratio || *param.Ratio > strict.Eps) << param.Desc.Owner << ' ' << param.Desc.Code;
    // The log names them too, under the heading of the correlation matrix.
    ASSERT_TRUE(halted.Log.contains("Correlation Matrix:"));
    EXPECT_EQ(halted.Log.filter(QRegularExpression("^    EPS +- ")).size(), qsizetype(halted.Unconverged.size()));
    // At the usual Eps the same fit converges, and its end line says no more.
    const WPFResult plain = RefineWholePattern(model, data, {});
    EXPECT_EQ(plain.End, WPFEnd::Converged) << qPrintable(plain.Message);
    EXPECT_TRUE(plain.Unconverged.empty());
    EXPECT_FALSE(plain.HaltedAtMinimum);
    EXPECT_TRUE(plain.Message.endsWith(QString::number(plain.Iterations))) << qPrintable(plain.Message);
}

TEST_F(WholeFitDoubts, AFitThatHaltsShortOfItsMinimumSaysSo)
{
    // A broad hump twice the height of the background, which no phase or background of the model holds: the fit
    // creeps, its vanadium pentoxide taking up the hump, and halts with 70 wt% of it where 20 were weighed, far from
    // the minimum that its equations foretell.
    WPFData data = Measured("dara/V2O5-20_LaOH3-50_MnCO3-30_2min.xy", 1.540598);
    std::vector<double> sorted = data.Counts;
    std::ranges::nth_element(sorted, sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 5));
    const double level = sorted[sorted.size() / 5];
    for (int k = 0; k < data.Points(); ++k)
        data.Counts[k] += std::round(2 * level * std::exp(-0.5 * std::pow((data.TwoTheta(k) - 25) / (10 / 2.3548), 2)));
    WPFModel model =
        StandardRoundsModel(data, {Cif("shcherbinaite", {0, 0, 1}), Cif("laoh3"), Cif("rhodochrosite", {1, 0, 4})}, {});
    const WPFResult halted = RefineWholePattern(model, data, {});
    ASSERT_EQ(halted.End, WPFEnd::Halted) << qPrintable(halted.Message);
    ASSERT_GT(halted.FallLeft, 10);
    const QString said = halted.Doubts.join('\n');
    EXPECT_TRUE(said.contains("Fitting Halted Short of Its Minimum: Its Last Shifts Would Lower the Weighted Sum of "
                              "Squares by " +
                              Format(halted.FallLeft, u"#0") + " Times Its Noise"))
        << qPrintable(said);
    EXPECT_TRUE(halted.Message.endsWith(", but Its Figures Are Doubtful")) << qPrintable(halted.Message);
    // Without "Refine to Convergence" the last round was only to come near its minimum: that is no doubt.
    model.Global.OptToConvergence = false;
    const WPFResult near = RefineWholePattern(model, data, {});
    EXPECT_FALSE(near.Doubts.join('\n').contains("Short of Its Minimum")) << qPrintable(near.Doubts.join('\n'));
}

TEST_F(WholeFitDoubts, AFitStoppedOnItsWayToItsMinimumSaysSo)
{
    // Stopped in the pass at the trial values of its fourth step, the fit ends with the final pass of the values it
    // took, far from their minimum; run to its end it converges, and nothing is doubted.
    WPFData data = Calculated({{"corundum", 0.6}, {"fluorite", 0.4}});
    data.Start += 0.1;
    const WPFModel model = StandardRoundsModel(data, {Cif("corundum"), Cif("fluorite")}, {});
    // On one thread every batch of points of a pass asks whether to go on.
    WPFOptions options;
    options.Threads = 1;
    bool seen = false, stopped = false;
    const WPFResult halted = RefineWholePattern(model, data, options, [&](const QString& line, double share) {
        seen = seen || line.startsWith("Iteration 3 <");
        stopped = stopped || (seen && line.isEmpty() && share > 0);
        return !stopped;
    });
    ASSERT_TRUE(stopped);
    ASSERT_EQ(halted.End, WPFEnd::Halted) << qPrintable(halted.Message);
    ASSERT_GT(halted.FallLeft, 100);
    EXPECT_TRUE(halted.Doubts.join('\n').contains("Fitting Halted Short of Its Minimum")) << qPrintable(halted.Message);
    const WPFResult whole = RefineWholePattern(model, data, options);
    ASSERT_EQ(whole.End, WPFEnd::Converged) << qPrintable(whole.Message);
    EXPECT_TRUE(whole.Doubts.isEmpty()) << qPrintable(whole.Doubts.join('\n'));
}

TEST_F(WholeFitDoubts, SoundFitsThatHaltNearTheirMinimaAreNotShortOfThem)
{
    // Both weighed in 1 / sqrt(I). The mixture's last round ends as its steps, however damped, stop lowering the
    // weighted sum of squares, where its equations would still lower it by some two hundred times its noise: the sum
    // does not make the fall that they foretell. Its weights lie within 2.2 wt% of those weighed, and its 8-minute
    // scan converges to the same. Gibbsite, with its overall B, still creeps along its skewness at the most
    // iterations of its last round, little more than an ESD short of its minimum.
    struct Sound {
        const char* Pattern;
        double Lambda;
        std::vector<Structure> Structures;
        std::vector<double> Weighed;
        StandardRounds How;
    };
    const std::vector<Sound> fits{
        {"dara/V2O5-10_In2O3-20_TiO2-70_2min.xy",
         1.540598,
         {Cif("shcherbinaite", {0, 0, 1}), Cif("in2o3"), Cif("anatase")},
         {0.101, 0.2004, 0.6986},
         {}},
        {"rockjock/gibbsite.xy", 1.54056, {Cif("gibbsite")}, {1}, {.OverallB = true}},
    };
    for (const Sound& fit : fits) {
        SCOPED_TRACE(fit.Pattern);
        const WPFData data = Measured(fit.Pattern, fit.Lambda);
        WPFModel model = StandardRoundsModel(data, fit.Structures, fit.How);
        model.Global.OptWeightSqrt = true;
        const WPFResult result = RefineWholePattern(model, data, {});
        ASSERT_EQ(result.End, WPFEnd::Halted) << qPrintable(result.Message);
        ASSERT_GT(result.FallLeft, 1);
        for (std::size_t i = 0; i < fit.Weighed.size(); ++i)
            EXPECT_NEAR(result.Model.Phases[i].Rec.WtFraction, fit.Weighed[i], 0.025) << i;
        const QString said = result.Doubts.join('\n');
        EXPECT_FALSE(said.contains("Short of Its Minimum")) << qPrintable(said);
        EXPECT_FALSE(result.Message.contains("Doubtful")) << qPrintable(result.Message);
    }
}

TEST_F(WholeFitDoubts, WhatTheModelMissesBeyondCountingDoesNotHangOnTheWeighting)
{
    // Fluorite left out of a mixture of two, counted briefly: the share that the model misses is nearly the same,
    // weighed in sin(theta), in 1 / sqrt(I) or not, where the noise of counting is as large as the miss.
    WPFData data = Calculated({{"corundum", 0.9}, {"fluorite", 0.1}});
    for (double& y : data.Counts)
        y = std::round(y / 100);
    const auto fit = [&data](bool sine, bool root) {
        return FitOf(data, {Cif("corundum")}, {}, [sine, root](WPFModel& model) {
            model.Global.OptWeightSin = sine;
            model.Global.OptWeightSqrt = root;
        });
    };
    const double plain = fit(false, false).Pattern.Agreement.Excess;
    EXPECT_GT(plain, MostExcess);
    // The weighting moves the share a little, as it weighs the missed lines by their angle: a tenth or so. Taking the
    // noise as one per point, as without it, takes a third off.
    EXPECT_NEAR(fit(true, false).Pattern.Agreement.Excess, plain, 0.15 * plain);
    // Weighed in 1 / sqrt(I), the counts' noise is still the counts: the fit misses the fluorite as much, and says so.
    const WPFResult root = fit(false, true);
    EXPECT_NEAR(root.Pattern.Agreement.Excess, plain, 0.15 * plain);
    EXPECT_TRUE(root.Doubts.join('\n').contains("Misses")) << qPrintable(root.Doubts.join('\n'));
    // The background counted in R% makes R smaller, but not what the model misses of the diffracted counts.
    WPFOptions withBackground;
    withBackground.BackgroundInR = true;
    const WPFResult counted =
        RefineWholePattern(StandardRoundsModel(data, {Cif("corundum")}, {}), data, withBackground);
    EXPECT_LT(counted.Pattern.Agreement.R, fit(false, false).Pattern.Agreement.R);
    EXPECT_DOUBLE_EQ(counted.Pattern.Agreement.Excess, plain);
    EXPECT_TRUE(counted.Doubts.join('\n').contains("Misses")) << qPrintable(counted.Doubts.join('\n'));
}

TEST_F(WholeFitDoubts, NoOpenRoundRobinOrOxideMixtureIsDoubted)
{
    const QStringList lines = ReadLines(SharedData("patterns/cases.tsv"));
    ASSERT_GT(lines.size(), 1);
    const QStringList head = lines[0].split('\t');
    int fitted = 0;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QStringList f = lines[l].split('\t');
        const auto field = [&](const char* name) { return f.value(head.indexOf(name)); };
        const QString set = field("set");
        double weighed = 0;
        for (const QString& share : field("wt_pct").split(';'))
            weighed += share.toDouble();
        // Mixtures whose weighed phases make the whole, and those of the oxides whose amounts were not weighed: the
        // model has all their phases.
        if ((set != "roundrobin" && set != "oxides") || (std::abs(weighed - 100) > 1 && set != "oxides"))
            continue;
        std::vector<Structure> structures;
        bool all = true;
        for (QString phase : field("phases").split(';')) {
            phase = phase.toLower().remove('(').remove(')');
            const std::array<int, 3> plates = phase == "brucite" || phase == "shcherbinaite" || phase == "zabuyelite"
                                                  ? std::array{0, 0, 1}
                                              : phase == "rhodochrosite" ? std::array{1, 0, 4}
                                                                         : std::array{0, 0, 0};
            structures.push_back(Cif(phase, plates));
            all = all && structures.back().AtomCount() > 0;
        }
        if (!all)
            continue;
        const QString file = field("file");
        WPFData data = Measured(file, field("wavelength").toDouble());
        data.Ka2Lines = field("doublet") == "1";
        const WPFResult result = FitOf(data, structures, {.OverallB = set == "roundrobin"});
        EXPECT_TRUE(result.Doubts.isEmpty()) << qPrintable(file) << ": " << qPrintable(result.Doubts.join('\n'));
        ++fitted;
    }
    EXPECT_EQ(fitted, 7 + 22 + 2);
}

TEST(WholeFitDoubt, ACellOutsideTheBoundsOfItsFieldsIsDoubted)
{
    WPFModel model = NewWPFModel();
    test::AddCellPhase(model, CrystalSystem::Tetragonal, 0.9F, 12, {{{1, 0, 0}, 100}});
    model.Phases[0].Model.Name = "Tiny";
    model.Phases[0].Model.HasLattice = true;
    const QStringList doubts = FitDoubts(model, {}, 0);
    ASSERT_EQ(doubts.size(), 1);
    EXPECT_TRUE(doubts[0].startsWith("[Tiny] Lattice Constants Outside Their Bounds (0.9 0.9 12.0 90.0"))
        << qPrintable(doubts[0]);
    model.Phases[0].Rec.CellLengths[0].Value = model.Phases[0].Rec.CellLengths[1].Value = 1;
    EXPECT_TRUE(FitDoubts(model, {}, 0).isEmpty());
}

TEST(WholeFitDoubt, APhaseWithoutAStructureOrAnRirThatWeighsNothingIsDoubted)
{
    // A structure phase beside a phase of lines alone at the same scale: without an RIR the latter weighs nothing, and
    // the structure phase is given all of the sample.
    const auto pair = [](float rir, bool noQuant = false) {
        WPFModel model = NewWPFModel();
        for (const auto& [name, atoms] : {std::pair{"Crystal", 1}, std::pair{"Lines", -1}}) {
            WPFPhase phase = NewWPFPhase();
            phase.Model.Name = name;
            phase.Model.MaxLineI = 1000;
            phase.Rec.AtomCount = atoms;
            phase.Rec.RIR = atoms > 0 ? 1 : rir;
            phase.Model.Header.Density = 3;
            SetParam(phase.Rec.PhaseParam[ScaleFactor], 1);
            model.Phases.push_back(phase);
        }
        model.Phases[1].Rec.NoQuant = noQuant;
        CalcWeightPercent(model, 0, 1);
        return model;
    };
    const WPFModel without = pair(0);
    EXPECT_FLOAT_EQ(without.Phases[0].Rec.WtFraction, 1);
    EXPECT_EQ(FitDoubts(without, {}, 0), QStringList{ResTextSub(Str::DoubtNoRir, "Lines")});
    const WPFModel with = pair(1);
    EXPECT_NEAR(with.Phases[0].Rec.WtFraction, 0.5, 1e-6);
    EXPECT_TRUE(FitDoubts(with, {}, 0).isEmpty()) << qPrintable(FitDoubts(with, {}, 0).join('\n'));
    EXPECT_TRUE(FitDoubts(pair(0, true), {}, 0).isEmpty()) << "one left out of the quantification is no part of it";
    WPFModel alone = pair(0);
    alone.Phases.erase(alone.Phases.begin());
    CalcWeightPercent(alone, 0, 1);
    EXPECT_TRUE(FitDoubts(alone, {}, 0).isEmpty()) << "a cell refined alone is weighed against nothing";

    // Beside an internal standard it weighs nothing as well, its part taken for the amorphous one.
    WPFModel standard = pair(0);
    standard.Phases[0].Rec.IsStandard = true;
    standard.Phases[0].Rec.WtFraction = 0.2F;
    standard.Global.StdOfMixture = true;
    CalcWeightPercent(standard, 0, 1);
    EXPECT_NEAR(standard.Global.AmorphFraction, 0.8, 1e-6);
    EXPECT_EQ(FitDoubts(standard, {}, 0), QStringList{ResTextSub(Str::DoubtNoRir, "Lines")});

    // Where the RIRs are computed from known weights, one without a weight has no RIR; the others' RIRs stand.
    WPFModel known = pair(0);
    known.Phases[0].Rec.WtFraction = 0.5F;
    known.Phases[1].Rec.WtFraction = 0;
    CalcWeightPercent(known, 0, 1, true);
    EXPECT_FLOAT_EQ(known.Phases[0].Rec.RIR, 1);
    EXPECT_FLOAT_EQ(known.Phases[1].Rec.RIR, 0);
    EXPECT_EQ(FitDoubts(known, {}, 0), QStringList{ResTextSub(Str::DoubtNoRir, "Lines")}) << "read as weights";
    EXPECT_TRUE(FitDoubts(known, {}, 0, true).isEmpty()) << qPrintable(FitDoubts(known, {}, 0, true).join('\n'));

    // A structure phase without a density has the intensities of its cell where the others have those of a gram.
    WPFModel undense = pair(1);
    undense.Phases[1].Rec.AtomCount = 1;
    EXPECT_TRUE(FitDoubts(undense, {}, 0).isEmpty()) << qPrintable(FitDoubts(undense, {}, 0).join('\n'));
    undense.Phases[1].Model.Header.Density = 0;
    EXPECT_EQ(FitDoubts(undense, {}, 0), QStringList{ResTextSub(Str::DoubtNoDensity, "Lines")});
    undense.Phases.erase(undense.Phases.begin());
    EXPECT_TRUE(FitDoubts(undense, {}, 0).isEmpty()) << "alone it is the whole sample";

    // An overlaid scan that takes part without an RIR weighs nothing as well, and the phases share out the sample.
    for (const float rir : {0.0F, 1.0F}) {
        WPFModel scanned = pair(1);
        OverlayPhaseRec scan;
        SetParam(scan.PatternScale, 0.5F);
        scan.PatternScale.Flag = true;
        scan.RIR = rir;
        scanned.OverlayPhases.push_back(scan);
        CalcWeightPercent(scanned, 0, 1);
        const QStringList doubts = FitDoubts(scanned, {}, 0);
        if (rir > 0) {
            EXPECT_GT(scanned.OverlayPhases[0].WtFraction, 0);
            EXPECT_TRUE(doubts.isEmpty()) << qPrintable(doubts.join('\n'));
        } else {
            EXPECT_EQ(scanned.OverlayPhases[0].WtFraction, 0);
            EXPECT_EQ(doubts, QStringList{ResTextSub(Str::DoubtScanNoRir, "1")});
        }
    }
}

TEST(WholeFitDoubt, AScaleOrAnAmorphousPartBelowZeroBeyondThreeEsdsIsDoubted)
{
    // Two structure phases of one atom each, the first the internal standard at half of the mixture.
    const auto mixture = [](float standardScale, float otherScale) {
        WPFModel model = NewWPFModel();
        for (const auto& [name, scale] : {std::pair{"Standard", standardScale}, std::pair{"Other", otherScale}}) {
            WPFPhase phase = NewWPFPhase();
            phase.Model.Name = name;
            phase.Model.MaxLineI = 1000;
            phase.Rec.AtomCount = 1;
            phase.Rec.RIR = 1;
            phase.Model.Header.Density = 3;
            SetParam(phase.Rec.PhaseParam[ScaleFactor], scale);
            phase.Rec.PhaseParam[ScaleFactor].Flag = true;
            phase.Rec.PhaseParam[ScaleFactor].Variance = 1e-4F;
            model.Phases.push_back(phase);
        }
        model.Phases[0].Rec.IsStandard = true;
        model.Phases[0].Rec.WtFraction = 0.5F;
        model.Global.StdOfMixture = true;
        CalcWeightPercent(model, 0, 1);
        return model;
    };
    // The other phase at half the standard's scale is a quarter of the mixture, and a quarter is left besides.
    const WPFModel sound = mixture(1, 0.5F);
    EXPECT_NEAR(sound.Global.AmorphFraction, 0.25, 1e-6);
    EXPECT_TRUE(FitDoubts(sound, {}, 0).isEmpty()) << qPrintable(FitDoubts(sound, {}, 0).join('\n'));
    // At three times it the phases weigh twice the sample.
    const QStringList heavy = FitDoubts(mixture(1, 3), {}, 0);
    ASSERT_EQ(heavy.size(), 1);
    EXPECT_TRUE(heavy[0].startsWith("Amorphous Part Refined Below Zero (-100.0%)")) << qPrintable(heavy[0]);
    // A scale below zero by more than three of its ESDs of 0.01, and one within them.
    const QStringList negative = FitDoubts(mixture(1, -0.05F), {}, 0);
    ASSERT_EQ(negative.size(), 1);
    EXPECT_TRUE(negative[0].startsWith("[Other] Scale Factor (SF) Refined Below Zero (-0.05)"))
        << qPrintable(negative[0]);
    EXPECT_TRUE(FitDoubts(mixture(1, -0.02F), {}, 0).isEmpty());
    // The scale of a phase included but not refined, or of a later round than the fit refined, is the one given.
    WPFModel fixed = mixture(1, -0.05F);
    fixed.Phases[1].Rec.Use = PhaseUse::Fixed;
    EXPECT_TRUE(FitDoubts(fixed, {}, 0).isEmpty()) << qPrintable(FitDoubts(fixed, {}, 0).join('\n'));
    WPFModel later = mixture(1, -0.05F);
    later.Phases[1].Rec.PhaseParam[ScaleFactor].Round = 2;
    EXPECT_TRUE(FitDoubts(later, {}, 0, false, {}, 1).isEmpty());
    EXPECT_EQ(FitDoubts(later, {}, 0, false, {}, 2).size(), 1);
    // An overlaid scan's scale likewise, beyond three of its ESDs of 0.01 in a round that the fit refined; within
    // them, above zero or of a later round, none.
    struct ScanCase {
        float Value;
        int Round;
        bool Doubted;
    };
    for (const auto& [value, round, doubted] :
         {ScanCase{-0.05F, 1, true}, {-0.05F, 2, false}, {-0.02F, 1, false}, {0.3F, 1, false}}) {
        WPFModel scanned = mixture(1, 0.5F);
        OverlayPhaseRec scan;
        SetParam(scan.PatternScale, value);
        scan.PatternScale.Flag = true;
        scan.PatternScale.Round = round;
        scan.PatternScale.Variance = 1e-4F;
        scan.RIR = 1;
        scanned.OverlayPhases.push_back(OverlayPhaseRec{});
        scanned.OverlayPhases.push_back(scan);
        const QStringList doubts = FitDoubts(scanned, {}, 0, false, {}, 1);
        ASSERT_EQ(doubts.size(), doubted ? 1 : 0) << value << qPrintable(doubts.join('\n'));
        if (doubted) {
            EXPECT_TRUE(doubts[0].startsWith("[Scan Pattern #2] Scale Factor (PS) Refined Below Zero (-0.05)"))
                << qPrintable(doubts[0]);
        }
    }
}

} // namespace
} // namespace kelo
