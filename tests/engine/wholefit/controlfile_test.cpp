#include "engine/core/folders.h"
#include "engine/model/background.h"
#include "engine/model/cellcodec.h"
#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/scattering.h"
#include "engine/structures/strings.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/initialvalues.h"
#include "engine/wholefit/setup.h"
#include "platform/codec.h"
#include "platform/restext.h"
#include "platform/safesave.h"
#include "support/engine/samplescan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"
#include "wpfmodels.h"

#include <QDir>
#include <gtest/gtest.h>

#include <cstring>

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
    model.Global.SizeMode = SizeStrainMode::StrainOnly;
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
    EXPECT_FALSE(back->EarlierLayout);
    EXPECT_EQ(back->Model.Global.LPKind, LPGeometry::None);
    EXPECT_EQ(back->Model, file.Model);

    WPFModel first = file.Model, second = back->Model;
    const WPFData data = test::PatternOf(first, {});
    const double r1 = SynthesizeWholePattern(first, data, {}).Agreement.R;
    const double r2 = SynthesizeWholePattern(second, data, {}).Agreement.R;
    EXPECT_EQ(r1, r2);
}

TEST_F(WholeFitControlFile, AnAtomOnACurveThatADeletionMovedReadsBackOnItsSpecies)
{
    // The file keeps each atom's entry by its index: once an added curve before the sodium's is deleted, that index
    // names the chlorine's curve, which the sodium must not take.
    const int shipped = CountOf(ScatFactorTable);
    const AddedCurves added = AddCopperSodiumChlorineCurves();
    const int sodium = added.Sodium;
    ControlFile file = RockSaltSetup();
    file.Model.Atoms[1].Charge = 1;
    file.Model.Atoms[1].ScatIndex = sodium;
    const QByteArray bytes = WriteControlFile(file);
    QString fault;
    std::optional<ControlFile> back = ReadControlFile(bytes, "salt.wpf", fault);
    ASSERT_TRUE(back) << fault.toStdString();
    EXPECT_EQ(back->Model.Atoms[1].ScatIndex, sodium);
    Structure other;
    ASSERT_TRUE(DeleteScatteringCurve(added.Copper, other));
    back = ReadControlFile(bytes, "salt.wpf", fault);
    ASSERT_TRUE(back) << fault.toStdString();
    EXPECT_EQ(ScatFactorTable[back->Model.Atoms[1].ScatIndex].Species, "Na+1");
    EXPECT_EQ(back->Model.Atoms[2].ScatIndex, file.Model.Atoms[2].ScatIndex) << "a shipped entry stays";
    ScatFactorTable.resize(std::size_t(shipped));
}

TEST_F(WholeFitControlFile, AnAtomsBRefinedBelowZeroReadsBackAsRefined)
{
    // Stored atoms mark a B that was not given by its sign, and so store a negative B so: the B parameter beside it
    // keeps the refined value. An atom whose B was not given, with its default, stays such.
    ControlFile file = RockSaltSetup();
    AtomRec& refined = file.Model.Atoms[1];
    refined.Biso = -0.7F;
    refined.BisoGiven = true;
    SetParam(file.Model.AtomRefine[1].AtomParam[3], -0.7F);
    file.Model.AtomRefine[1].AtomParam[3].Flag = true;
    AtomRec& notGiven = file.Model.Atoms[2];
    notGiven.Biso = 0.5F;
    notGiven.BisoGiven = false;
    SetParam(file.Model.AtomRefine[2].AtomParam[3], 0.5F);
    file.Model.AtomRefine[2].StartBDefault = true;
    QString fault;
    const std::optional<ControlFile> back = ReadControlFile(WriteControlFile(file), "salt.wpf", fault);
    ASSERT_TRUE(back) << fault.toStdString();
    EXPECT_EQ(back->Model.Atoms[1].Biso, -0.7F);
    EXPECT_TRUE(back->Model.Atoms[1].BisoGiven);
    EXPECT_EQ(back->Model.Atoms[2].Biso, 0.5F);
    EXPECT_FALSE(back->Model.Atoms[2].BisoGiven);
    EXPECT_EQ(back->Model, file.Model);
}

/// A little-endian number of the file at a byte offset.
template <typename T>
T At(const QByteArray& bytes, qsizetype offset)
{
    T value{};
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

TEST_F(WholeFitControlFile, EachFieldLiesWhereTheLayoutPutsIt)
{
    ControlFile file = RockSaltSetup();
    WPFModel& model = file.Model;
    model.Global.StdOfMixture = true;
    SetParam(model.Global.GlobalParam[ZeroOffset], 0.25F);
    SetParam(model.Global.MixParam[0], 0.75F);
    SetParam(model.Global.SpareParam[2], 9.5F);
    WPFModelRec& phase = model.Phases[0].Model;
    phase.Header.OrientVector1 = {1, 2, 3};
    phase.Header.OrientVector2 = {-4, 5, 6};
    phase.StrongLine = 7;
    phase.IScale = 100;
    phase.MaxRef2T = 88.5F;
    phase.MaxLineI = 1000;
    phase.MaxLine2T = 31.75F;
    const QByteArray bytes = WriteControlFile(file);

    // The global record after the tag: its words, its long and the first, last and middle parameters.
    constexpr int G = 2;
    EXPECT_EQ(At<std::int16_t>(bytes, G + 42), 0) << "LastPhase";
    EXPECT_EQ(At<std::int16_t>(bytes, G + 44), 2) << "LastAtom";
    EXPECT_EQ(At<std::int16_t>(bytes, G + 68), -1) << "StdBasis";
    EXPECT_EQ(At<std::int32_t>(bytes, G + 82), 0) << "RefLineCount";
    EXPECT_EQ(At<float>(bytes, G + 246 + 4), 50) << "BackCoef(0)";
    EXPECT_EQ(At<float>(bytes, G + 406 + 4), 0.25F) << "GlobalParam(0)";
    EXPECT_EQ(At<float>(bytes, G + 1366 + 4), 0.75F) << "MixParam(0)";
    EXPECT_EQ(At<float>(bytes, G + 1462 + 2 * 16 + 4), 9.5F) << "SpareParam(2), the last field";

    // The phase block: its record of 856 bytes, the cell of 200, the header of 174 without its alignment gap, then
    // the five scalars. These are two Integers and three Singles, 16 bytes where the table of the layout sums them
    // to 14: the fields hold, so that the counted strings begin 1246 bytes into the block.
    constexpr int P = G + 1510;
    constexpr int Header = P + 856 + 200;
    constexpr int OrientVectors = 23 * 2; // after 23 Integers of the header
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(At<std::int16_t>(bytes, Header + OrientVectors + 2 * k), k + 1);
        EXPECT_EQ(At<std::int16_t>(bytes, Header + OrientVectors + 6 + 2 * k), k == 0 ? -4 : k + 4);
    }
    EXPECT_EQ(At<float>(bytes, Header + 174 - 4), phase.Header.TwoThetaFrom) << "the header's last Single";
    constexpr int Scalars = Header + 174;
    EXPECT_EQ(At<std::int16_t>(bytes, Scalars), 7);
    EXPECT_EQ(At<std::int16_t>(bytes, Scalars + 2), 100);
    EXPECT_EQ(At<float>(bytes, Scalars + 4), 88.5F);
    EXPECT_EQ(At<float>(bytes, Scalars + 8), 1000);
    EXPECT_EQ(At<float>(bytes, Scalars + 12), 31.75F);
    constexpr int Strings = Scalars + 16;
    ASSERT_EQ(Strings - P, 1246);
    EXPECT_EQ(At<std::int16_t>(bytes, Strings), 6);
    EXPECT_EQ(bytes.mid(Strings + 2, 6), "Halite");
    EXPECT_EQ(At<std::int16_t>(bytes, Strings + 8), 5);
    EXPECT_EQ(bytes.mid(Strings + 10, 5), "Na Cl");

    // The atoms, elements 0 to LastAtom of 108 bytes with the ID last, then their refinement records of 128 bytes
    // with the two tie texts after 16 bytes of numbers, then the one line record, the title and the notes.
    constexpr int Atoms = Strings + 5 * 2 + 6 + 5 + 6;
    for (int k = 1; k <= 2; ++k) {
        EXPECT_EQ(At<std::int16_t>(bytes, Atoms + 108 * k), model.Atoms[k].AtomicNumber) << k;
        EXPECT_EQ(bytes.mid(Atoms + 108 * k + 104, 4).trimmed(), model.Atoms[k].Label.toLatin1()) << k;
    }
    constexpr int Refine = Atoms + 3 * 108;
    EXPECT_EQ(bytes.mid(Refine + 128 + 16, 2), "b1");
    EXPECT_EQ(At<float>(bytes, Refine + 128 + 48 + 4 * 16 + 4), model.AtomRefine[1].AtomParam[4].Value);
    constexpr int Title = Refine + 3 * 128 + 20;
    EXPECT_EQ(At<std::int16_t>(bytes, Title), 9);
    EXPECT_EQ(bytes.mid(Title + 2, 9), "Rock salt");
    EXPECT_EQ(bytes.size(), Title + 11 + 11 + 2 + 8 + 2);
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

TEST_F(WholeFitControlFile, TheSizeAnalysisIsAWordOfTheGlobalRecord)
{
    // After the tag, ten singles, nineteen words and three numbers of four bytes.
    constexpr int At = 2 + 10 * 4 + 19 * 2 + 3 * 4;
    QByteArray bytes = WriteControlFile(RockSaltSetup());
    EXPECT_EQ(bytes[At], 1);
    EXPECT_EQ(bytes[At + 1], 0);
    QString fault;
    bytes[At] = 2;
    EXPECT_EQ(ReadControlFile(bytes, "salt.wpf", fault)->Model.Global.SizeMode, SizeStrainMode::SizeAndStrain);
    for (const char stored : {'\x07', '\xff'}) {
        bytes[At] = stored;
        bytes[At + 1] = stored == '\xff' ? '\xff' : '\0';
        const std::optional<ControlFile> back = ReadControlFile(bytes, "salt.wpf", fault);
        ASSERT_TRUE(back) << fault.toStdString();
        EXPECT_EQ(back->Model.Global.SizeMode, SizeStrainMode::SizeOnly) << int(stored);
    }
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

/// A file of the earlier layout: a 1414-byte global record, phase blocks without the five scalars of the model.
QByteArray EarlierFile(const ControlFile& file)
{
    WPFModel model = file.Model;
    WPFGlobalRec& g = model.Global;
    Codec c;
    c.Tag("N6");
    c.F32(g.From2T, g.To2T, g.RangeStep, g.RFactor, g.ExpectedR, g.AmorphFraction, g.AmorphVariance).Pad(12);
    int lastPhase = model.LastPhase(), lastAtom = model.LastAtom(), refLines = model.RefLineCount();
    c.I16(g.OptAnomalous, lastPhase, lastAtom, g.OptIsoBOnly, g.BackOrder, g.BackPoly, g.OptToConvergence);
    c.I16(g.OptWeightSqrt, g.OptNegScale, g.OptNegB, g.OptDampShifts, g.OptCentroid, g.ShapeChoice, g.OptNegOcc);
    c.I16(g.StdOfMixture).Pad(12).I32(refLines).F32(g.GlobalParticleSize);
    c.I16(g.SizeMode, g.Brindley, g.SampleShape).F32(g.SampleRadius);
    for (ExclRegionRec& region : g.ExclRegion)
        c.F32(region.From, region.To);
    c.I16(g.AmorphShape).F32(g.AmorphSum);
    for (int i = 0; i < 6; ++i)
        XferWPFParam(c, g.BackCoef[i]);
    for (int i = 0; i < 8; ++i)
        XferWPFParam(c, g.GlobalParam[i]);
    for (WPFParamRec& p : g.AmorphParam)
        XferWPFParam(c, p);
    for (auto* group : {&g.MixParam, &g.SkewParam, &g.SpareParam})
        for (WPFParamRec& p : *group)
            XferWPFParam(c, p);
    EXPECT_EQ(c.Bytes().size(), 2 + 1414);
    for (WPFPhase& phase : model.Phases) {
        XferWPFPhaseRec(c, phase.Rec);
        XferCellRec(c, phase.Model.Cell);
        int atoms = phase.Rec.AtomCount;
        XferStructHeader(c, phase.Model.Header, atoms, true);
        for (QString* text : {&phase.Model.Name, &phase.Model.Formula, &phase.Model.Reference, &phase.Model.Note,
                              &phase.Model.CardNumber})
            c.Text16(*text);
    }
    for (AtomRec& atom : model.Atoms.All())
        XferAtom(c, atom, true);
    for (WPFAtomRec& atom : model.AtomRefine.All())
        XferWPFAtomRec(c, atom);
    for (PhaseRefLineRec& line : model.RefLines.All())
        XferPhaseRefLine(c, line);
    c.Text16(model.Title).Text16(model.Notes);
    return c.Bytes();
}

TEST_F(WholeFitControlFile, AFileOfTheEarlierLayoutIsConvertedFieldByField)
{
    ControlFile file = RockSaltSetup();
    WPFGlobalRec& g = file.Model.Global;
    SetParam(g.BackCoef[3], 7);
    SetParam(g.BackCoef[8], 9); // not in the earlier layout
    SetParam(g.GlobalParam[ZeroOffset], 0.04F);
    SetParam(g.GlobalParam[Ka2Broadening], 0.6F); // taken as 0 on reading
    g.MaxFWHM = 3;                                // nor this
    file.Model.Phases[0].Model.IScale = 1000;
    QString fault;
    const std::optional<ControlFile> back = ReadControlFile(EarlierFile(file), "old.wpf", fault);
    ASSERT_TRUE(back) << fault.toStdString();
    const WPFGlobalRec& r = back->Model.Global;
    EXPECT_EQ(r.BackCoef[3].Value, 7);
    EXPECT_EQ(r.BackCoef[8].Value, 0);
    EXPECT_EQ(r.GlobalParam[ZeroOffset].Value, 0.04F);
    EXPECT_EQ(r.GlobalParam[Ka2Broadening].Value, 0);
    EXPECT_EQ(r.MaxFWHM, 0);
    EXPECT_EQ(r.To2T, g.To2T);
    EXPECT_EQ(back->Model.Phases[0].Model.IScale, 100);
    EXPECT_EQ(back->Model.Phases[0].Model.MaxRef2T, g.To2T);
    EXPECT_EQ(back->Model.Phases[0].Model.Name, "Halite");
    EXPECT_EQ(back->Model.Atoms, file.Model.Atoms);
    EXPECT_EQ(back->Model.Notes, "two atoms");
    EXPECT_TRUE(back->Overlays.empty());
    EXPECT_TRUE(back->EarlierLayout);
}

TEST_F(WholeFitControlFile, APatternsBackgroundSavedWithAnotherMeasurementOfItsNameIsNotTaken)
{
    // The pattern lies from 10 to 75.7 degrees; the file's background points from `first` on, `apart` degrees apart:
    // all above it or below it, some within it, and on both sides of it, as those of a longer scan that was cut.
    const struct {
        float first, apart;
        bool beyond;
    } cases[] = {{80, 20, true}, {-80, 20, true}, {10, 20, false}, {5, 80, false}};
    for (const auto [first, apart, beyond] : cases) {
        SCOPED_TRACE(first);
        CurrentScan = SampleScan();
        BackgroundPoints.Clear();
        ControlFile file = RockSaltSetup();
        file.Model.Global.BackPoly = false;
        PatternBackground back;
        back.Settings.BackFunction = BackgroundFunction::Parabolic;
        for (int i = 0; i < 5; ++i)
            back.Points.Add({.TwoTheta = first + apart * i, .Counts = 100 - 10 * i});
        file.Background = back;
        const int said = int(User().Messages.size());
        TakeControlFile(file, "/data/Sample.wpf", false, true);
        const bool taken = std::ranges::any_of(
            BackgroundPoints, [=](const BackgroundPoint& point) { return point.TwoTheta == first + apart; });
        EXPECT_EQ(taken, !beyond);
        ASSERT_EQ(User().Messages.size(), said + (beyond ? 1 : 0));
        if (beyond) {
            EXPECT_EQ(User().LastMessage(), "The Background Points Kept in [Sample.wpf] All Lie Beyond the Range of "
                                            "This Pattern - Saved with Another Measurement, They Are Not Taken!");
        }
    }
    CurrentScan = {};
    BackgroundPoints.Clear();
}

// The scan components of a set-up are those of the scans overlaid on the pattern that it was saved with: each file of a
// macro, which overlays none, refines no component of another's scan that it lacks, with that scan's RIR and weight;
// a pattern with as many overlaid scans takes the set-up's components for its own.
TEST_F(WholeFitControlFile, ScanComponentsSavedWithOtherScansStartAgainForThePatternsOwn)
{
    ControlFile file = RockSaltSetup();
    OverlayPhaseRec included;
    included.RIR = 3;
    included.WtFraction = 0.25F;
    included.PatternScale.Value = 0.5F;
    included.PatternScale.Flag = true;
    file.Model.OverlayPhases = {included};
    for (const int overlaid : {0, 1, 2}) {
        SCOPED_TRACE(overlaid);
        InstallPattern(SampleScan());
        for (int k = 0; k < overlaid; ++k)
            AddOverlaidScan(SampleScan());
        TakeControlFile(file, "/data/Sample.wpf", false, false);
        ASSERT_EQ(CurrentWPFModel.OverlayPhases.Count(), overlaid);
        if (overlaid == 1) {
            EXPECT_EQ(CurrentWPFModel.OverlayPhases[0], included) << "the set-up's own";
        } else {
            for (const OverlayPhaseRec& scan : CurrentWPFModel.OverlayPhases) {
                EXPECT_FALSE(scan.PatternScale.Flag);
                EXPECT_EQ(scan.RIR, 0);
            }
        }
        DropOverlaidScans();
    }
    CurrentScan = {};
    BackgroundPoints.Clear();
}

TEST_F(WholeFitControlFile, ThePatternsBackgroundPointsComeBackOnlyWhenAskedFor)
{
    ControlFile file = RockSaltSetup();
    PatternBackground back;
    back.Settings.SamplingWidth = 2;
    back.Settings.BackFunction = BackgroundFunction::Parabolic;
    back.Settings.DownShift = 0.5F;
    back.Settings.PolyCoef = {120, -1.5F, 0.01F};
    back.Settings.NetArea = 123456;
    for (int i = 0; i < 5; ++i)
        back.Points.Add({.TwoTheta = 10.0F + 20 * i,
                         .Counts = 100 - 10 * i,
                         .FitCounts = i == 2 ? -1 : 90,
                         .MarkerX = 7,
                         .MarkerY = 8,
                         .Curvature = 0.5F,
                         .CurvatureStep = -0.25F,
                         .Slope = 3});
    const QByteArray without = WriteControlFile(file);
    file.Background = back;
    const QByteArray bytes = WriteControlFile(file);
    // A flag, the 56-byte settings and the points 0 to 5 of 32 bytes each.
    EXPECT_EQ(bytes.size(), without.size() + 56 + 6 * 32);
    EXPECT_EQ(bytes.mid(without.size() - 2, 2), QByteArray("\x01\x00", 2));

    QString fault;
    const std::optional<ControlFile> read = ReadControlFile(bytes, "salt.wpf", fault, true);
    ASSERT_TRUE(read) << fault.toStdString();
    ASSERT_TRUE(read->Background);
    EXPECT_EQ(read->Background->Points, back.Points);
    const BackSetRec& settings = read->Background->Settings;
    EXPECT_EQ(settings.SamplingWidth, 2);
    EXPECT_EQ(settings.BackFunction, BackgroundFunction::Parabolic);
    EXPECT_EQ(settings.DownShift, 0.5F);
    EXPECT_EQ(settings.PolyCoef, back.Settings.PolyCoef);
    EXPECT_EQ(settings.NetArea, 123456);
    EXPECT_EQ(read->Model, file.Model);
    // Read for another pattern, or without one, the file gives its set-up alone.
    const std::optional<ControlFile> other = ReadControlFile(bytes, "salt.wpf", fault);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->Background);
    EXPECT_EQ(other->Model, file.Model);
    const std::optional<ControlFile> none = ReadControlFile(without, "salt.wpf", fault, true);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->Background);

    // A section cut short, with more points than a pattern has or out of order, makes the file invalid.
    EXPECT_FALSE(ReadControlFile(bytes.left(bytes.size() - 10), "salt.wpf", fault, true));
    EXPECT_EQ(fault, "Invalid Control File [salt.wpf]");
    QByteArray many = bytes;
    const qsizetype count = without.size() + 10; // the point count in the settings
    many[count] = char(181);
    EXPECT_FALSE(ReadControlFile(many, "salt.wpf", fault, true));
    ControlFile disordered = file;
    disordered.Background->Points[4].TwoTheta = 5;
    EXPECT_FALSE(ReadControlFile(WriteControlFile(disordered), "salt.wpf", fault, true));
}

TEST(WholeFitControlFileList, ListsThePatternsFilesBesideItsOwnThenTheUsersFiles)
{
    const QString output = Scratch("out") + "/";
    const QString user = Scratch("user") + "/";
    ASSERT_TRUE(QDir().mkpath(output) && QDir().mkpath(user));
    const auto touch = [](const QString& path) { SaveBytes(path, "x"); };
    const auto texts = [](const std::vector<ControlFileEntry>& entries) {
        QStringList list;
        for (const ControlFileEntry& e : entries)
            list << (e.InOutput ? "1:" : "0:") + e.Text;
        return list;
    };
    touch(output + "quartz.wpf");
    touch(output + "other.wpf");
    touch(user + "General Setup.wpf");
    touch(user + "notes.txt");
    // The pattern's own file alone is not listed.
    EXPECT_EQ(texts(ListControlFiles("quartz", output, user)), QStringList{"0:General Setup"});
    touch(output + "quartz-b.wpf");
    touch(output + "Quartz-a.wpf");
    const std::vector<ControlFileEntry> entries = ListControlFiles("quartz", output, user);
    EXPECT_EQ(texts(entries), (QStringList{"1:quartz.wpf", "1:Quartz-a.wpf", "1:quartz-b.wpf", "0:General Setup"}));
    EXPECT_EQ(ControlFilePath(entries[1], output, user), output + "Quartz-a.wpf");
    EXPECT_EQ(ControlFilePath(entries[3], output, user), user + "General Setup.wpf");
    EXPECT_TRUE(ListControlFiles("none", Scratch("missing/"), Scratch("missing/")).empty());
}

TEST(WholeFitControlFileQuestions, TheTitleTheDialogAndTheQuestionsOfTheWindow)
{
    EXPECT_EQ(WPFTitle({}), "Whole Pattern Fitting and Rietveld Refinement");
    EXPECT_EQ(WPFTitle("/data/mix/quartz.wpf"), "Whole Pattern Fitting and Rietveld Refinement [quartz.wpf]");
    EXPECT_EQ(ControlFileDialogTitle(), "Existing Refinement Control Files");

    User().Answers = {Answer::Yes};
    EXPECT_FALSE(AskSaveOverlays(0)) << "no overlay: no question";
    EXPECT_FALSE(AskSaveOverlays(17));
    EXPECT_TRUE(User().Messages.isEmpty());
    EXPECT_TRUE(AskSaveOverlays(3));
    EXPECT_EQ(User().Messages.back(), "Do you want to save the PDF overlays in the control file?");
}

TEST_F(WholeFitControlFile, AResetAfterTheFileIsReadBackGivesTheEsdsOfTheValuesTheFitLeftAtTheirStarts)
{
    // The structure gave the sodium ESDs of x and the occupancy; a fit moved the occupancy with an ESD of its own.
    // Read back, a reset gives x its ESD, which came with its start, and the occupancy none: the file does not keep
    // the one that its start had, and the fit's is not the start's.
    ControlFile file = RockSaltSetup();
    WPFModel& model = file.Model;
    model.Atoms[1].XyzEsd[0] = 0.002F;
    model.Atoms[1].OccEsd = 0.01F;
    ResetAtomParams(model, 0);
    model.Atoms[1].Occupancy = model.AtomRefine[1].AtomParam[AtomOcc].Value = 0.95F;
    model.Atoms[1].OccEsd = 0.02F;
    model.AtomRefine[1].AtomParam[AtomOcc].Variance = 0.0004F;
    QString fault;
    std::optional<ControlFile> back = ReadControlFile(WriteControlFile(file), "salt.wpf", fault);
    ASSERT_TRUE(back) << fault.toStdString();
    ResetPhase(back->Model, 0);
    const AtomRec& sodium = back->Model.Atoms[1];
    EXPECT_EQ(sodium.Occupancy, model.AtomRefine[1].AtomParam[AtomOcc].Start);
    EXPECT_EQ(sodium.OccEsd, 0);
    EXPECT_EQ(sodium.XyzEsd[0], 0.002F);
}

/// An atom that took the default B, as its structure's read says in the note that it keeps, has that B refined by a fit
/// and stored as the atom's own; read back, a reset takes it back to the default, as it does before the file is saved.
/// An atom of its own B, the same value, which the note does not name, keeps its B as its own.
TEST_F(WholeFitControlFile, AResetAfterTheFileIsReadBackTakesAnAtomThatStartedFromTheDefaultBBackToIt)
{
    ControlFile file = RockSaltSetup();
    WPFModel& model = file.Model;
    const float defaultB = model.Phases[0].Model.Header.DefaultB;
    ASSERT_GT(defaultB, 0);
    model.Phases[0].Model.Note = ResTextSub(Str::DefaultBReplaced, model.Atoms[1].Label.trimmed());
    for (const int i : {1, 2}) {
        model.Atoms[i].Biso = defaultB;
        model.Atoms[i].BisoGiven = i == 2;
        SetParam(model.AtomRefine[i].AtomParam[AtomB], defaultB);
        model.AtomRefine[i].StartBDefault = i == 1;
    }
    // The fit refined both: each B is now the atom's own.
    for (const int i : {1, 2}) {
        model.Atoms[i].Biso = model.AtomRefine[i].AtomParam[AtomB].Value = 0.8F + 0.1F * float(i);
        model.Atoms[i].BisoGiven = true;
    }
    WPFModel before = model;
    ResetPhase(before, 0);
    ASSERT_FALSE(before.Atoms[1].BisoGiven) << "the reset in the window";
    QString fault;
    std::optional<ControlFile> back = ReadControlFile(WriteControlFile(file), "salt.wpf", fault);
    ASSERT_TRUE(back) << fault.toStdString();
    EXPECT_TRUE(back->Model.Atoms[1].BisoGiven) << "refined, the atom's own";
    ResetPhase(back->Model, 0);
    EXPECT_EQ(back->Model.Atoms[1].Biso, defaultB);
    EXPECT_FALSE(back->Model.Atoms[1].BisoGiven);
    EXPECT_EQ(back->Model.Atoms[2].Biso, defaultB);
    EXPECT_TRUE(back->Model.Atoms[2].BisoGiven);
}

} // namespace
} // namespace kelo
