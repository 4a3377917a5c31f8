/*
 * Checks the text report and the XML report of a whole pattern fit, the log lines of a calculated
 * pattern, and how deleting a scattering curve renumbers the atoms of the last fit. No refinement
 * runs here: a test fills a result by hand, through Refined() or from a silicon phase, alters a
 * few fields and compares the lines or nodes written from it with literal text. The space group
 * and atom tables have to be loaded before silicon is added as a phase. OverlaidScans,
 * LastWPFResult and the table of scattering curves are shared by the whole program, so the tests
 * that fill them empty them again.
 */
#include "engine/model/scans.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scatteringcurves.h"
#include "engine/structures/support/teststructures.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/correlations.h"
#include "engine/wholefit/indexcell.h"
#include "engine/wholefit/refineoptions.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "platform/xmlnode.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A refinement of two phases and an overlaid scan with the features that the report writes lines for.
WPFResult Refined()
{
    WPFResult result;
    WPFModel& model = result.Model;
    WPFGlobalRec& g = model.Global;
    g.From2T = 20;
    g.To2T = 80;
    // Slot 0 of the regions is printed with the number 01, both in the text and in the XML.
    g.ExclRegion[0] = {30, 31};
    g.OptFileWeights = true;
    g.BackPoly = true;
    g.BackOrder = 3;
    // The coefficient at index 1 is the one the report calls c1. Its flag marks it as refined,
    // which gives the [x] that the frame test looks for.
    g.BackCoef[1].Flag = true;
    g.Brindley = true;
    // The last value is a variance, and the report prints its square root. Writing it as the
    // square of 0.00021 makes the expected ESD exactly that figure, and the 2 before the value is
    // the round shown as [2].
    g.GlobalParam[ZeroOffset] = {true, 2, 0.01234F, 0, 0.00021F * 0.00021F};
    for (const auto& [name, fraction] : {std::pair{"Corundum", 0.6F}, std::pair{"Zincite", 0.4F}}) {
        WPFPhase phase = NewWPFPhase();
        phase.Model.Name = name;
        phase.Model.Header.Density = 4;
        // With density 4 in both phases the specimen also has density 4, and its linear absorption
        // is 4 x 30 = 120, the "120.0" expected in both reports.
        phase.Model.Header.MassAbsorption = 30;
        phase.Rec.WtFraction = fraction;
        // The square root of 0.0001 is 0.01, so the weight percentages carry an ESD of (1.0) once
        // scaled to percent.
        phase.Rec.WtVariance = 0.0001F;
        phase.Rec.RIR = 1;
        // Printed as [*PS=5.0] beside the weight because the Brindley correction is switched on
        // above.
        phase.Rec.ParticleSize = 5;
        model.Phases.push_back(phase);
    }
    OverlayPhaseRec scan;
    // A variance of 0 prints as an ESD of 0.0, unlike a negative one, which prints as a query.
    scan.PatternScale = {true, 1, 1.5F, 1, 0};
    model.OverlayPhases.push_back(scan);
    result.Options[0] = true; // K-alpha-2 lines
    // Option 22 is "Include Background in R%". Its index is not its place in the printed list,
    // where it stands at place 12.
    result.Options[22] = true;
    result.Iterations = 3;
    result.CurrentRound = 2;
    result.End = WPFEnd::Converged;
    result.Pattern.Agreement.R = 0.12;
    result.Pattern.Agreement.ExpectedR = 0.08;
    return result;
}

TEST(WholeFitReport, TheLinesOfTheFrame)
{
    const WPFResult result = Refined();
    // The entry stands for the one overlay phase of Refined() and supplies what the result does
    // not hold: the title, the file name and the zero offset of 0.05.
    const std::vector<WPFReportScan> scans{{"Quartz scan", "quartz.raw", 0.05}};
    // The parts are bit flags joined with |. The frame, such as the controls, the global
    // parameters and the closing line, is written even when no part is asked for.
    const int parts = WPFReportPart::Quantitative | WPFReportPart::Profile;
    // Each expected string must equal a whole line, leading blanks and padding included, because
    // contains() on a string list compares complete entries. Pieces of a line are looked for in
    // the joined text instead.
    const QStringList lines = WholeFitReportLines(result, "mix", parts, nullptr, scans);
    const QString text = lines.join('\n');
    for (const char* line : {
             "PROC: [mix]",
             "Whole Pattern Fitting Controls:",
             "    Two-Theta Range of Fit = 20.0 - 80.0(deg)",
             "    Excluded Region 01: 30.0_31.0(deg)",
             "    Powder Diffraction Geometry: Diffractometer LP",
             "    [x] Use External Weighting for Individual Data Points",
             "Global Refinement Parameters:",
             "    Background Curve: 3rd-Order Polynomial",
             "    Profile Shape Function for All Phases: pseudo-Voigt",
             "    [x] ZO = 0.01234 (0.00021 ) [2] Zero Offset of Goniometer - 2Theta",
             "    [ ] AC = 0 [Absorption Correction for Cylindrical Specimen]",
             "Phase 1 [R]: Corundum",
             "Scan Pattern #1: Quartz scan",
             "    Two-Theta Zero Offset = 0.05 (deg)",
             "    [x] PS = 1.5     (0.0     ) [1] Overall Intensity Scale Factor",
             "Quantitative Analysis:",
             "    Corundum .......................... Wt%=60.0 (1.0) [rir=1.00(0%)][*PS=5.0]",
             "    * Particle Size for Brindley Correction",
             "    Density of Specimen = 4.0 (g/cm^3), LAC of Specimen = 120.0 (1/cm)",
             "Fitting Converged at Iteration 3, Round 2: R=12.0% (E=8.0%, P=7, EPS=0.5)",
         })
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("    [x] K-alpha2 Peak Present")) << "the options, two a line";
    EXPECT_TRUE(text.contains("[x] Include Background in R%")) << "place 12 is the last but one of the list";
    // Options are printed two to a line, so the test counts the lines that hold this one rather
    // than matching a line in full. One hit shows that it is not printed twice.
    EXPECT_EQ(lines.filter(QRegularExpression("^    \\[.\\] ")).filter("Refine to Convergence").size(), 1);
    EXPECT_TRUE(lines.filter(QRegularExpression("^    \\[x\\] c1 =")).size() == 1) << "the refined coefficient";
    EXPECT_FALSE(text.contains("Goodness")) << "no line that the report does not have";

    // Ignored excluded regions, a fixed background and no control file.
    WPFResult plain = result;
    plain.IgnoredExcluded = true;
    // The coefficient keeps its refinement flag in this copy. With the polynomial off, the c1 line
    // must still vanish, so the flag alone does not bring it into the report.
    plain.Model.Global.BackPoly = false;
    // An empty preset name drops the PROC line altogether instead of printing empty brackets.
    const QStringList other = WholeFitReportLines(plain, {}, parts, nullptr, scans);
    EXPECT_FALSE(other.join('\n').contains("Excluded Region"));
    EXPECT_FALSE(other.join('\n').contains("PROC: "));
    EXPECT_TRUE(other.contains("    Background Curve: Fixed Background"));
    EXPECT_TRUE(other.filter(QRegularExpression("^    \\[x\\] c1 =")).isEmpty());
}

TEST(WholeFitReport, TheTextsOfTheParameters)
{
    WPFParamRec p{true, 2, 0.01234F, 0, -1};
    EXPECT_EQ(ParamLine(p, -1, "ZO", "Zero"), "[x] ZO = 0.01234 (?       ) [2] Zero") << "a negative variance";
    EXPECT_EQ(ParamLine(p, 5, "a", "x"), "[x] a  = 0.01234 (?       ) [2]") << "no description for decimals above 0";
    // The ESD is the square root of the variance, so 0.0004 prints as 0.02. The longer label takes
    // up the blanks that a two-letter label has around its equals sign.
    EXPECT_EQ(ParamLine({false, 1, -2.5F, 0, 0.0004F}, 3, "Alpha", {}), "[ ] Alpha=-2.5    (0.02   ) [1]");
    // The label is padded with dots, or cut, to 36 characters: up to 32 of text and at least " ..
    // " after it. That keeps the Wt% column aligned whatever the length of the name.
    EXPECT_EQ(DotLabel("Corundum").size(), 36);
    EXPECT_EQ(DotLabel(QString(50, 'x')).size(), 36);
    EXPECT_TRUE(DotLabel(QString(50, 'x')).endsWith(QString(32, QChar(0x78)) + " .. "))
        << "the text cut to 32 characters";
    // The number passed to RefineOptionText is a place in the printed list and not an index into
    // the states. Setting state 22 therefore ticks place 12, while places 11 and 13 stay blank.
    WPFOptionStates states{};
    states[22] = true;
    EXPECT_EQ(RefineOptionText(states, 12), "[x] Include Background in R%");
    EXPECT_EQ(RefineOptionText(states, 13), "[ ] Instrument FWHM Curve");
    EXPECT_EQ(RefineOptionText(states, 11), "[ ] Refine to Convergence");
    // The density keeps up to three decimals and the absorption one, so 3.98701 becomes 3.987 and
    // 125.34 becomes 125.3.
    EXPECT_EQ(SpecimenDensityText(3.98701, 125.34),
              "Density of Specimen = 3.987 (g/cm^3), LAC of Specimen = 125.3 (1/cm)");
    EXPECT_EQ(SpecimenDensityText(0, 0), "Density of Specimen = ? (g/cm^3), LAC of Specimen = ? (1/cm)")
        << "phases without a density, at a wavelength without absorption data";
    // An RIR that a phase or a scan lacks, which weighs nothing, is not one of 0.
    WPFResult unweighed = Refined();
    // Zero stands for "no RIR known", so the text and the XML both have to show a query. Printed
    // as a figure, it would read as a measured ratio of 0.
    unweighed.Model.Phases[1].Rec.RIR = 0;
    const QString text = WholeFitReportLines(unweighed, {}, WPFReportPart::Quantitative, nullptr, {}).join('\n');
    EXPECT_TRUE(text.contains("Wt%=40.0 (1.0) [rir=?][*PS=5.0]")) << text.toStdString();
    EXPECT_TRUE(text.contains("[rir=1.00(0%)]")) << "the other phase's";
    XmlNode root;
    const std::vector<WPFReportScan> scans{{"Quartz scan", "quartz.raw", 0.05}};
    XmlRefinementReport(root, unweighed, {}, WPFReportPart::Quantitative, scans, {});
    XmlNode* quant = root.Find("Pattern")->Find("WPF-Report")->Find("QuantitativeAnalysis");
    // Find returns null for a missing node, so an ASSERT must stop the test here before the
    // pointer is used. An EXPECT would go on and dereference it.
    ASSERT_NE(quant, nullptr);
    EXPECT_EQ(quant->Find("WeightPercent", {"id", "Zincite"})->Attr("RIR"), "?");
    EXPECT_EQ(RirText(0, 0), "?") << "an overlaid scan's";
    EXPECT_EQ(CorrelationPairText("SF", "TF", "0.812"), "SF     - TF     =  0.812 ");
}

TEST(WholeFitReport, TheLogSaysWhatTookPartInACalculatedPattern)
{
    WPFResult result = Refined();
    result.Model.Phases[1].Rec.AtomCount = 3;
    Pattern scan;
    scan.FileName = "/data/b.xy";
    scan.ScanShift = 0.02F;
    // SynthesisStatusLines is not handed the scans: it takes the file name and the shift from this
    // global list, and the scale factor from the overlay phase in the model.
    OverlaidScans.push_back(scan);
    // The two numbers go with the phases by position, 43 for Corundum and 12 for Zincite, and
    // appear as [L=43] and [L=12].
    const QStringList lines = SynthesisStatusLines(result.Model, {43, 12});
    // Emptied before the first ASSERT, since a failed ASSERT leaves the test at once and the scan
    // would remain for the tests that run after it.
    OverlaidScans.clear();
    ASSERT_EQ(lines.size(), 3);
    // Only the name of the file is printed, without its directory. The scan's line comes before
    // those of the phases.
    EXPECT_TRUE(lines[0].startsWith("    [b.xy] [PS=1.5, 2T(0)=0.02] Wt%=")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "    Corundum [L=43] Wt%=" + ParamText(result.Model, 1, 0));
    EXPECT_EQ(lines[2], "    Zincite [L=12][A=3] Wt%=" + ParamText(result.Model, 1, 1)) << "a structure phase's atoms";
    result.Model.Phases[0].Rec.Use = PhaseUse::Excluded;
    result.Model.OverlayPhases[0].PatternScale.Flag = false;
    // Zincite's line is expected unchanged, so leaving out Corundum and the scan must not alter
    // its weight text.
    EXPECT_EQ(SynthesisStatusLines(result.Model, {0, 12}), QStringList{lines[2]}) << "only what takes part";
}

TEST(WholeFitReport, TheDoubtsOfAFitFollowItsEndLineInTheTextAndAmongTheNotesOfTheXml)
{
    WPFResult result = Refined();
    result.Doubts = {
        "[Zincite - Zn O] Temperature Factor (B) of Zn Refined Below Zero (-1.2) - No Crystal Has It: "
        "Check Absorption and Model!",
        "[Zincite - Zn O] Absorbs Strongly: With Particles of 5 Microns Its Weight Moves from 6.0% to 7.1% - "
        "Apply the Brindley Correction!"};
    // With parts 0 the report ends in its closing line and whatever follows it. That lets the
    // checks below count from the end: the summary is third from last, then come the two doubts.
    const QStringList lines = WholeFitReportLines(result, "mix", 0, nullptr, {});
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[lines.size() - 3].startsWith("Fitting Converged at Iteration 3, Round 2: R=12.0%"));
    EXPECT_EQ(lines.mid(lines.size() - 2), result.Doubts);
    XmlNode root;
    XmlRefinementReport(root, result, "mix", 0, {}, "");
    QStringList notes;
    // The controls hold other notes as well, such as the one on external weighting, so all are
    // collected in order and only the last two are compared.
    for (const XmlNode& child : root.Find("Pattern")->Find("WPF-Report")->Find("WholePatternFittingControls")->Children)
        if (child.Name == "Note")
            notes << child.Text;
    EXPECT_EQ(notes.mid(notes.size() - 2), result.Doubts);
    // The signs of an unsound model that the window warned of come first, with doubts or without.
    result.UnsoundSigns = {"Overall Scale Factor (SF) Vanishes In: Zincite - Zn O"};
    // The offset still comes from the shorter report. If that had n lines, its doubts stood at n-2
    // and n-1. The extra sign now takes n-2 and moves the doubts to n-1 and n, so the tail from
    // n-2 holds all three in order.
    EXPECT_EQ(WholeFitReportLines(result, "mix", 0, nullptr, {}).mid(lines.size() - 2),
              result.UnsoundSigns + result.Doubts);
    result.Doubts.clear();
    EXPECT_EQ(WholeFitReportLines(result, "mix", 0, nullptr, {}).back(), result.UnsoundSigns.front());
    result.UnsoundSigns.clear();
    // A fit halted at its minimum says so after its summary, which alone would read as any halt.
    result.Doubts.clear();
    result.End = WPFEnd::Halted;
    // This flag, and not the message alone, brings the extra line. Once it is cleared below, the
    // same message is still set, yet the report must end with the summary.
    result.HaltedAtMinimum = true;
    result.Message = "Fitting Halted at Iteration 3, at Its Minimum within the Noise of the Counts";
    const QStringList halted = WholeFitReportLines(result, "mix", 0, nullptr, {});
    EXPECT_TRUE(halted[halted.size() - 2].startsWith("Fitting Halted at Iteration 3, Round 2: R=12.0%"));
    EXPECT_EQ(halted.back(), result.Message);
    result.HaltedAtMinimum = false;
    EXPECT_TRUE(WholeFitReportLines(result, "mix", 0, nullptr, {})
                    .back()
                    .startsWith("Fitting Halted at Iteration 3, "
                                "Round 2: R="));
    // A fit that gave up says how, after the summary that reads as a halt; one stopped by the user says no more.
    for (const auto& [end, message] :
         {std::pair{WPFEnd::Diverged, "Unable to Refine [Check Refinement Model or Reinitialize]"},
          std::pair{WPFEnd::SingularMatrix, "Singular Final Matrix"},
          std::pair{WPFEnd::Failed, "Oops: out of memory"}}) {
        // Each of these ends shares the summary wording "Fitting Halted", so the message on the
        // last line is the only thing that tells them apart. It needs no flag, unlike the halt at
        // the minimum.
        result.End = end;
        result.Message = message;
        const QStringList failed = WholeFitReportLines(result, "mix", 0, nullptr, {});
        EXPECT_TRUE(failed[failed.size() - 2].startsWith("Fitting Halted at Iteration 3, Round 2: R="));
        EXPECT_EQ(failed.back(), message);
    }
    result.End = WPFEnd::Stopped;
    result.Message.clear();
    EXPECT_TRUE(WholeFitReportLines(result, "mix", 0, nullptr, {}).back().startsWith("Fitting Halted at Iteration 3"));
}

/// Silicon with its density and atoms, for a fit without phases yet.
Structure SiliconPhase(WPFResult& result)
{
    // Replaces the whole model, so this has to be called before any phase is added to the result.
    // The caller adds the returned structure itself.
    result.Model = NewWPFModel();
    Structure si = Silicon();
    si.Header.Density = 2.329F;
    si.Header.FormulaUnits = 8;
    si.Atoms[1].AtomicNumber = 14;
    return si;
}

TEST(WholeFitReport, TheXmlPhaseHoldsItsCellAtomsSymmetryAndBondsAsTheSectionsAsk)
{
    // The two loaders report in opposite ways: the test goes on when LoadSGTables returns false
    // and LoadAtomData returns true.
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    WPFResult result;
    Structure si = SiliconPhase(result);
    si.Name = "Silicon";
    // The reference leads into the model, so what is changed through it later shows up in the next
    // report that phaseOf builds.
    WPFPhase& phase = AddStructurePhase(result.Model, si, "01-999-0001");
    // Only the a axis is replaced, while the other two keep silicon's own 5.43088. The variance of
    // 1e-8 gives the ESD of 0.0001 expected below, and the 2 is the round.
    phase.Rec.CellLengths[0] = {true, 2, 5.4309F, 5.43F, 1e-8F};
    phase.Rec.PhaseParam[ScaleFactor].Round = 1;
    // Builds a new report on every call from the current state of the result, and returns the
    // phase node by value, because the tree it belongs to ends with the lambda.
    const auto phaseOf = [&result](int parts) {
        XmlNode root;
        XmlRefinementReport(root, result, {}, parts, {}, {});
        return *root.Find("Pattern")->Find("WPF-Report")->Find("Phase");
    };
    const XmlNode all = phaseOf(WPFReportPart::Lattice | WPFReportPart::Atoms | WPFReportPart::SymmetryOperators |
                                WPFReportPart::Distances);
    ASSERT_NE(all.Find("Source"), nullptr);
    EXPECT_EQ(all.Find("Source")->Text, "01-999-0001");
    EXPECT_EQ(all.Find("SF")->Attr("rd"), "1") << "the round of the parameter";
    const XmlNode* cell = all.Find("UnitCell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Attr("System"), "Cubic");
    EXPECT_EQ(cell->Find("a")->Text, "5.4309 (0.0001)");
    EXPECT_EQ(cell->Find("a")->Attr("rd"), "2");
    EXPECT_EQ(cell->Find("FormulaUnits")->Text, "8");
    EXPECT_EQ(cell->Find("SGCode")->Text, QString::number(si.Cell.SpaceGroup));
    // 5.4309 x 5.43088 x 5.43088 is about 160.18, so the volume is that of the refined lengths,
    // given to one decimal.
    EXPECT_EQ(cell->Find("Volume")->Text, "160.2");
    // The density of the refined cell, not the one the structure came with: it falls as the cell grows.
    const double before = cell->Find("Density")->Text.toDouble();
    EXPECT_NEAR(before, 2.329, 1e-3);
    for (int i = 0; i < 3; ++i)
        phase.Rec.CellLengths[i].Value = 5.5F;
    const QString after = phaseOf(WPFReportPart::Lattice).Find("UnitCell")->Find("Density")->Text;
    // With the contents unchanged, density goes inversely with volume. The cell grows from about
    // 160.18 to 5.5 cubed, or 166.375, a ratio of about 0.963, which takes 2.329 down to about
    // 2.242.
    EXPECT_NEAR(after.toDouble() / before, 5.4309 * 5.43088 * 5.43088 / (5.5 * 5.5 * 5.5), 1e-4);
    // The text line of the cell must carry the same figure as the XML, so both have to work from
    // the refined structure.
    EXPECT_TRUE(CellDensityText(RefinedPhaseStructure(result.Model, 0)).contains("Dx = " + after + " (g/cm^3)"));
    const XmlNode* atom = all.Find("AsymmetryAtoms")->Find("Atom");
    ASSERT_NE(atom, nullptr);
    EXPECT_EQ(atom->Find("AtomicNumber")->Text, "14");
    EXPECT_EQ(atom->Find("Multiplicity")->Text, "8");
    EXPECT_NE(atom->Find("B"), nullptr);
    const XmlNode* symmetry = all.Find("SymmetryOperators");
    ASSERT_NE(symmetry, nullptr);
    // The count includes the centring translations: 48 operations times the 4 lattice points of a
    // face-centred cubic cell make 192.
    EXPECT_EQ(symmetry->Attr("M"), "192");
    EXPECT_NE(symmetry->Find("Centering"), nullptr) << "face-centred";
    EXPECT_EQ(symmetry->Find("Operator")->Text, "x,  y,  z");
    EXPECT_NE(all.Find("BondDistances"), nullptr);
    // Without those sections, only the texts and the phase's parameters.
    const XmlNode bare = phaseOf(0);
    for (const char* part : {"UnitCell", "AsymmetryAtoms", "SymmetryOperators", "BondDistances", "f0"})
        EXPECT_EQ(bare.Find(part), nullptr) << part;
    EXPECT_NE(bare.Find("SF"), nullptr);
}

// Two phases lack different things, and the same gaps are then checked in the XML, the cell text,
// the printed summary and the specimen figures. Supplying the values one at a time shows when each
// query turns into a number.
TEST(WholeFitReport, ADensityAbsorptionOrZThatThePhaseLacksIsAQueryAndNotAFigure)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    WPFResult result;
    // Silicon with its density, at a wavelength without absorption data; an indexed cell, without contents or Z.
    Structure si = SiliconPhase(result);
    // The density stays known while the absorption does not, so the two have to be judged
    // separately for a phase.
    si.Header.MassAbsorption = 0;
    AddStructurePhase(result.Model, si);
    CellRec cell;
    cell.Lengths = {4.9F, 4.9F, 5.4F};
    cell.Angles = {90, 90, 120};
    cell.CrystalSystem = CrystalSystem::Hexagonal;
    // This phase has a cell and a reflection but no atoms, so no density or Z can be derived for
    // it.
    AddStructurelessPhase(result.Model, cell, {PhaseRefLineRec{}});
    XmlNode root;
    XmlRefinementReport(root, result, {}, WPFReportPart::Lattice | WPFReportPart::Quantitative, {}, {});
    const XmlNode* quant = root.Find("Pattern")->Find("WPF-Report")->Find("QuantitativeAnalysis");
    ASSERT_NE(quant, nullptr);
    EXPECT_EQ(quant->Find("Specimen-LAC")->Text, "?");
    EXPECT_EQ(quant->Find("Specimen-DXC")->Text, "?") << "not silicon's alone: the indexed cell weighs in too";
    // These point into the tree owned by root, which has to outlive them. They follow the order of
    // the phases in the model, so the index also picks the matching entry in the cases below.
    std::vector<const XmlNode*> cells;
    for (const XmlNode& phase : root.Find("Pattern")->Find("WPF-Report")->Children)
        if (phase.Name == "Phase")
            cells.push_back(phase.Find("UnitCell"));
    ASSERT_EQ(cells.size(), 2U);
    struct Case {
        const char* what;
        const char* density;
        const char* lac;
        const char* z;
    };
    const Case cases[] = {{"no absorption data", "2.329", "?", "8"}, {"no contents", "?", "?", "?"}};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(cases[p].what);
        const QString density = cases[p].density;
        ASSERT_NE(cells[p], nullptr);
        // Only as many characters as the expected text has are compared, so further decimals in
        // the XML do not matter. For the phase without contents, this checks for a leading query.
        EXPECT_EQ(cells[p]->Find("Density")->Text.left(density.size()), density);
        EXPECT_EQ(cells[p]->Find("LAC")->Text, cases[p].lac);
        const QString text = CellDensityText(RefinedPhaseStructure(result.Model, p));
        EXPECT_TRUE(text.contains(", Dx = " + density)) << text.toStdString();
        EXPECT_TRUE(text.endsWith("LAC = ? (1/cm)")) << text.toStdString();
        EXPECT_EQ(LACText(result.Model.Phases[p]), "?") << "the printed summary's column";
        EXPECT_EQ(cells[p]->Find("FormulaUnits")->Text, cases[p].z);
        const QString line = PhaseSpaceGroupLine(RefinedPhaseStructure(result.Model, p));
        EXPECT_TRUE(line.contains(QString(", Z=") + cases[p].z)) << line.toStdString();
    }
    result.Model.Phases[0].Model.Header.MassAbsorption = 60.5F;
    // The linear absorption is density times mass absorption: 2.329 x 60.5 = 140.9.
    EXPECT_EQ(LACText(result.Model.Phases[0]), "140.9");
    // Silicon now has both values, yet the specimen still has neither: one weighing phase without
    // a density is enough to leave both figures unknown.
    EXPECT_EQ(SpecimenDensityText(SpecimenDensityLac(result.Model)),
              "Density of Specimen = ? (g/cm^3), LAC of Specimen = ? (1/cm)");
    // A reference to the header inside the model, so each assignment through it changes what the
    // next call of SpecimenDensityLac sees.
    StructRec& cellHeader = result.Model.Phases[1].Model.Header;
    cellHeader.Density = 3;
    cellHeader.MassAbsorption = 40;
    const QString both = SpecimenDensityText(SpecimenDensityLac(result.Model));
    EXPECT_FALSE(both.contains('?')) << both.toStdString();
    // A phase that weighs nothing of the sample takes no part.
    cellHeader.Density = 0;
    // With silicon as the whole sample, the missing density of the other phase no longer matters,
    // and the specimen takes silicon's own 2.329 and 140.9.
    result.Model.Phases[0].Rec.WtFraction = 1;
    EXPECT_EQ(SpecimenDensityText(SpecimenDensityLac(result.Model)),
              "Density of Specimen = 2.329 (g/cm^3), LAC of Specimen = 140.9 (1/cm)");
}

// Atoms refer to their scattering curve by its index in a shared table. Deleting an entry moves
// the later ones down, so the atoms of the last fit have to be renumbered or they would point at a
// different curve.
TEST(WholeFitReport, TheRefinedAtomsKeepTheirCurvesWhenAnAddedCurveIsDeleted)
{
    ASSERT_FALSE(LoadSGTables(true));
    ASSERT_TRUE(LoadAtomData());
    // Silicon on the later of two added curves of its species, refined.
    std::array<float, 29> values{};
    values.fill(10);
    const int earlier = AddScatteringCurve("Si", 0, values);
    // The two curves differ only in their first value, 10 against 12, which is how the test later
    // tells which one the atom refers to.
    values[0] = 12;
    const int later = AddScatteringCurve("Si", 0, values);
    // The global result is used because DeleteScatteringCurve renumbers the atoms held there. The
    // structure passed to it as current is empty here.
    LastWPFResult = WPFResult{};
    LastWPFResult.Model = NewWPFModel();
    Structure si = Silicon();
    si.Atoms[1].AtomicNumber = 14;
    si.Atoms[1].ScatIndex = later;
    const WPFPhase& phase = AddStructurePhase(LastWPFResult.Model, si, "01-999-0001");
    const int atom = phase.Rec.FirstAtom + 1;
    Structure current;
    ASSERT_TRUE(DeleteScatteringCurve(earlier, current));
    // The deleted curve stood before this one, so the atom's index has to go down by one along
    // with the entry it names.
    EXPECT_EQ(LastWPFResult.Model.Atoms[atom].ScatIndex, later - 1);
    EXPECT_EQ(ScatFactorTable[LastWPFResult.Model.Atoms[atom].ScatIndex].F[0], 12) << "its own curve";
    // The remaining curve is now found one place lower. Deleting it, and resetting the last
    // result, leaves neither added curve behind for other tests.
    ASSERT_TRUE(DeleteScatteringCurve(later - 1, current));
    LastWPFResult = WPFResult{};
}

// The correlation table of the reports is the window's: the pairs that it lists, with its two decimals, then each
// parameter whose last shift was more than EPS times its ESD, with that ratio: in the text after a row of dashes, in
// the XML as EPS elements.
TEST(WholeFitReport, TheCorrelationTableListsTheWindowsPairsAndThenTheParametersThatDidNotConverge)
{
    WPFResult result = Refined();
    result.End = WPFEnd::Halted;
    result.Numbering = NumberParams(result.Model);
    const int npt = result.Numbering.NPT();
    ASSERT_GE(npt, 3);
    // Parameters are numbered from 1, so the matrix has npt + 1 rows and columns, with row and
    // column 0 unused. The pair (i, j) lies at i * side + j, and the rounds and ESDs take one slot
    // more than npt for the same reason.
    const std::size_t side = static_cast<std::size_t>(npt) + 1;
    result.Correlation.assign(side * side, 0);
    result.Rounds.assign(side, 1);
    result.CurrentRound = 1;
    result.Esd.assign(side, 0.01);
    // A background term, which the window lists only with the profile correlations, and two others.
    ASSERT_TRUE(IsProfileParam(result.Numbering.Desc[1]));
    // Finds the first parameter that is not a profile one. Stopping short of npt guarantees that
    // plain + 1 is a valid number too, which the pair below needs.
    int plain = 2;
    while (plain < npt && IsProfileParam(result.Numbering.Desc[plain]))
        ++plain;
    ASSERT_LT(plain, npt);
    const QString background = ParamLabel(result.Model, result.Numbering.Desc[1], 2);
    const QString first = ParamLabel(result.Model, result.Numbering.Desc[plain], 2);
    const QString second = ParamLabel(result.Model, result.Numbering.Desc[plain + 1], 2);
    ASSERT_NE(first, second);
    // Listed against the order of numbering on purpose: the table must keep the order given here.
    // A ratio of 2.345 prints as 2.35, and a missing one as ***.
    result.Unconverged = {{result.Numbering.Desc[plain + 1], 2.345}, {result.Numbering.Desc[plain], std::nullopt}};
    const auto table = [&result] {
        const QStringList lines = WholeFitReportLines(result, "mix", WPFReportPart::Correlations);
        // The heading, a blank line, then the rows two to a line.
        QStringList rows;
        // If the heading is absent, indexOf gives -1 and the loop would start at 1, which the test
        // at > 1 rejects, so a report without a table yields no rows.
        for (qsizetype at = lines.indexOf("Correlation Matrix:") + 2; at > 1 && at < lines.size(); ++at) {
            if (!lines[at].startsWith("    "))
                break;
            rows << lines[at];
        }
        return rows;
    };
    // Flattens each element into its name, text and labels. A pair carries A and B while an EPS
    // entry carries id, and the attributes an element lacks add nothing to the string.
    const auto xml = [&result] {
        XmlNode root;
        XmlRefinementReport(root, result, "mix", WPFReportPart::Correlations, {}, "");
        QStringList elements;
        if (const XmlNode* cc = root.Find("Pattern")->Find("WPF-Report")->Find("CorrelationCoefficients"))
            for (const XmlNode& child : cc->Children)
                elements << child.Name + " " + child.Text + " " + child.Attr("id").value_or(QString()) +
                                child.Attr("A").value_or(QString()) + child.Attr("B").value_or(QString());
        return elements;
    };
    const QString eps =
        "    " + CorrelationPairText("EPS", second, "2.35") + "|" + CorrelationPairText("EPS", first, "***");
    // No pair above the cutoff: the parameters alone, without dashes.
    EXPECT_EQ(table(), QStringList({eps}));
    EXPECT_EQ(xml(), QStringList({"EPS 2.35 " + second, "EPS *** " + first}));

    // A pair of a background term is left out as the window leaves it out, and so is one at the cutoff.
    result.Correlation[1 * side + plain] = -0.95;
    result.Correlation[plain * side + plain + 1] = 0.7;
    EXPECT_EQ(table(), QStringList({eps}));
    result.Correlation[plain * side + plain + 1] = 0.904;
    // A single pair leaves half a row free. The dashes fill that half, so the EPS entries begin on
    // a row of their own.
    const QStringList both = {"    " + CorrelationPairText(first, second, "0.90") + "|" +
                                  CorrelationPairText("------", "------", "------"),
                              eps};
    EXPECT_EQ(table(), both);
    EXPECT_EQ(xml(), QStringList({"CC 0.90 " + first + second, "EPS 2.35 " + second, "EPS *** " + first}));

    // With the profile correlations shown, the background term's pair comes first.
    result.Options[ProfileCorrelationsOption] = true;
    // value(0) gives an empty string when the list is empty, so a missing table shows up as a
    // failed comparison and not as an access out of range.
    EXPECT_EQ(table().value(0), "    " + CorrelationPairText(background, first, "-0.95") + "|" +
                                    CorrelationPairText(first, second, "0.90"));
    EXPECT_EQ(xml().value(0), "CC -0.95 " + background + first);
    result.Options[ProfileCorrelationsOption] = false;

    // A fit whose shifts all lie within EPS lists its pairs alone; one that lists nothing has no table.
    result.Unconverged.clear();
    // With nothing left to separate, the dashes go too, and a lone pair ends its row without the
    // bar.
    EXPECT_EQ(table(), QStringList({"    " + CorrelationPairText(first, second, "0.90")}));
    EXPECT_EQ(xml(), QStringList({"CC 0.90 " + first + second}));
    result.Correlation.assign(side * side, 0);
    EXPECT_TRUE(table().isEmpty());
    EXPECT_TRUE(WholeFitReportLines(result, "mix", WPFReportPart::Correlations).filter("Correlation").isEmpty());
    XmlNode root;
    XmlRefinementReport(root, result, "mix", WPFReportPart::Correlations, {}, "");
    EXPECT_EQ(root.Find("Pattern")->Find("WPF-Report")->Find("CorrelationCoefficients"), nullptr);
}

TEST(WholeFitReport, TheElementsOfTheXmlReport)
{
    WPFResult result = Refined();
    result.RHistory = {{1, 0.3}, {2, 0.12}};
    // Two refined parameters correlated by 0.9, the first a background term, listed with the profile correlations.
    result.Numbering = NumberParams(result.Model);
    const int npt = result.Numbering.NPT();
    const std::size_t side = static_cast<std::size_t>(npt) + 1;
    result.Correlation.assign(side * side, 0);
    // The pair of parameters 1 and 2. With no unconverged parameters in this result, it is the
    // only child expected under the correlation element.
    result.Correlation[1 * side + 2] = 0.9;
    result.Rounds.assign(side, 1);
    result.Esd.assign(side, 0.01);
    result.Options[ProfileCorrelationsOption] = true;
    const std::vector<WPFReportScan> scans{{"Quartz scan", "quartz.raw", 0.05}};
    XmlNode root;
    const int parts = WPFReportPart::Quantitative | WPFReportPart::Correlations;
    XmlRefinementReport(root, result, "mix", parts, scans, "Quartz scan");
    XmlNode* pattern = root.Find("Pattern");
    ASSERT_NE(pattern, nullptr);
    XmlNode* report = pattern->Find("WPF-Report");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Find("Preset")->Text, "mix");
    EXPECT_EQ(report->Find("Title")->Text, "Whole Pattern Fitting and Rietveld Refinement") << "not the pattern's";
    EXPECT_EQ(report->Find("Graph", {"id", "R%-Plot"})->Attr("type"), "wmf");
    EXPECT_EQ(report->Find("Graph", {"id", "FittedTrace"}), nullptr) << "only with the data points";

    XmlNode* controls = report->Find("WholePatternFittingControls");
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->Find("Geometry")->Text, "Diffractometer LP");
    EXPECT_EQ(controls->Find("StartAngle")->Attr("unit"), "Two-Theta");
    EXPECT_EQ(controls->Find("ExcludedRegion")->Text, "01: 30.0_31.0");
    QStringList options;
    // Name and state are joined so that one comparison checks both the order of the options and
    // whether each is on.
    for (const XmlNode& child : controls->Children)
        if (child.Name == "Option")
            options << child.Attr("id").value_or(QString()) + "=" + child.Text;
    ASSERT_EQ(options.size(), 15) << "options 0 to 12 and the last two";
    EXPECT_EQ(options.front(), "K-alpha2 Peak Present=Yes");
    // Position 12 of the XML list is this option, whereas RefineOptionText gives the background
    // option at place 12. The two numberings must not be used for each other.
    EXPECT_EQ(options[12], "Damp Parameter Shifts=No");
    EXPECT_EQ(options[13], "Include Background in R%=Yes");
    EXPECT_EQ(options[14], "Instrument FWHM Curve=No");
    QStringList notes;
    for (const XmlNode& child : controls->Children)
        if (child.Name == "Note")
            notes << child.Text;
    // The closing note stops after the round. The figures that follow it on the text report's
    // line, R, E, P and EPS, have elements of their own here.
    EXPECT_EQ(notes, QStringList({"Use External Weighting for Individual Data Points",
                                  "Fitting Converged at Iteration 3, Round 2"}));
    EXPECT_EQ(controls->Find("R")->Text, "12.0%");
    EXPECT_EQ(controls->Find("R")->Attr("id"), "Weighted Residual Error of Refinement");
    EXPECT_EQ(controls->Find("E")->Attr("id"), "Expected Residual Error of Refinement");
    EXPECT_EQ(controls->Find("P")->Attr("id"), "Total Number of Refined Parameters");
    EXPECT_EQ(controls->Find("EPS")->Attr("id"), "EPS Value for Refinement Convergence");
    EXPECT_EQ(controls->Find("rd")->Text, "Round Assignment of Parameter in Refinement");
    EXPECT_EQ(controls->Find("Rwp"), nullptr);
    EXPECT_EQ(controls->Find("GoodnessOfFit"), nullptr);

    XmlNode* global = report->Find("GlobalRefinementParameters");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->Find("BackgroundCurve")->Attr("type"), "3rd-Order Polynomial");
    // The profile part was not asked for, so the curve is named by its type but its coefficients
    // are left out.
    EXPECT_EQ(global->Find("BackgroundCurve")->Children.size(), 0U) << "coefficients with the profile parameters";
    EXPECT_EQ(global->Find("ProfileParameters")->Attr("id"), "Profile Shape Function for All Phases");
    XmlNode* scan = report->Find("ScanPattern", {"id", "Quartz scan"});
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->Find("FileName")->Text, "quartz.raw");
    EXPECT_EQ(scan->Find("x-Offset")->Text, "0.05");
    EXPECT_EQ(scan->Find("PS")->Attr("id"), "Overall Intensity Scale Factor");

    XmlNode* cc = report->Find("CorrelationCoefficients");
    ASSERT_NE(cc, nullptr);
    ASSERT_EQ(cc->Children.size(), 1U);
    EXPECT_EQ(cc->Children.front().Text, "0.90");

    XmlNode* quant = report->Find("QuantitativeAnalysis");
    ASSERT_NE(quant, nullptr);
    EXPECT_EQ(quant->Find("Specimen-LAC")->Text, "120.0");
    EXPECT_EQ(quant->Find("Specimen-DXC")->Attr("unit"), "g/cm^3");
    EXPECT_EQ(quant->Find("PS")->Text, "Particle Size for Brindley Correction");
    XmlNode* corundum = quant->Find("WeightPercent", {"id", "Corundum"});
    ASSERT_NE(corundum, nullptr);
    EXPECT_EQ(corundum->Text, "60.0 (1.0)");
    EXPECT_EQ(corundum->Attr("RIR"), "1.00(0%)");
    EXPECT_EQ(corundum->Attr("PS"), "5.0");
    EXPECT_NE(quant->Find("Graph"), nullptr) << "the weight fractions' chart";

    // The scattering values of the atoms' types, each once, and the sizes and strains of the phases.
    AtomRec atom;
    atom.Label = "Si1";
    atom.ScatIndex = -1;
    atom.FPrime = 0.25F;
    result.Model.Atoms.Add(atom);
    // The same atom is added twice, so the single child expected under ASF shows that atoms of one
    // type are merged.
    result.Model.Atoms.Add(atom);
    WPFData data;
    data.Start = 20;
    data.Counts.assign(3001, 10);
    XmlNode other;
    // The data points are handed over by pointer, so they have to outlive the call. The result
    // goes into a separate tree, which leaves the first report as it was for the checks that
    // follow.
    XmlRefinementReport(other, result, {}, WPFReportPart::ScatteringFactors | WPFReportPart::SizeStrain, scans, {},
                        &data);
    XmlNode* second = other.Find("Pattern")->Find("WPF-Report");
    ASSERT_NE(second, nullptr);
    XmlNode* asf = second->Find("ASF");
    ASSERT_NE(asf, nullptr);
    EXPECT_EQ(asf->Attr("id"), "Atomic Scattering Values at 0.05 Intervals of Sin(Theta)/Lambda:");
    ASSERT_EQ(asf->Children.size(), 1U) << "one type";
    EXPECT_EQ(asf->Children.front().Attr("f1"), "0.25");
    XmlNode* sizes = second->Find("SizeStrain");
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->Find("Deconvolution")->Attr("x"), "x in FW(S)^x = FWHM^x - FW(I)^x");
    EXPECT_NE(sizes->Find("Graph"), nullptr) << "the FWHM graph";
    XmlNode* zincite = sizes->Find("Phase", {"id", "Zincite"});
    ASSERT_NE(zincite, nullptr);
    // The analysis is the one the model holds: the size alone, until it asks for the strain alone.
    EXPECT_EQ(sizes->Attr("type"), "Fit Size Only");
    EXPECT_NE(zincite->Find("Crystallite"), nullptr);
    EXPECT_EQ(zincite->Find("Strain"), nullptr);
    result.Model.Global.SizeMode = SizeStrainMode::StrainOnly;
    XmlNode strains;
    XmlRefinementReport(strains, result, {}, WPFReportPart::SizeStrain, scans, {}, &data);
    XmlNode* strainOnly = strains.Find("Pattern")->Find("WPF-Report")->Find("SizeStrain");
    EXPECT_EQ(strainOnly->Attr("type"), "Fit Strain Only");
    EXPECT_EQ(strainOnly->Find("Phase", {"id", "Zincite"})->Find("Crystallite"), nullptr);
    EXPECT_NE(strainOnly->Find("Phase", {"id", "Zincite"})->Find("Strain"), nullptr);
    result.Model.Global.SizeMode = SizeStrainMode::SizeOnly;
    // This looks at the first report, which was written without these parts, and not at the two
    // later trees.
    EXPECT_EQ(report->Find("ASF"), nullptr) << "only when asked for";
    EXPECT_EQ(report->Find("SizeStrain"), nullptr);

    // A second report of the pattern replaces the first.
    XmlRefinementReport(root, result, {}, 0, scans, {});
    int reports = 0;
    for (const XmlNode& child : root.Find("Pattern")->Children)
        reports += child.Name == "WPF-Report" ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

} // namespace
} // namespace kelo
