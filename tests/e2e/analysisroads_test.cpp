// The analyses from end to end on measured patterns, by the keys and buttons that an analyst would press.

#include "e2e/roadsteps.h"
#include "e2e/startwith.h"
#include "engine/core/windows.h"
#include "engine/fitting/profiles.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/indexing.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/printlayout.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/structure.h"
#include "engine/patternio/patternfile.h"
#include "engine/quant/assay.h"
#include "engine/refdb/overlaystore.h"
#include "engine/searchmatch/searchmatch.h"
#include "engine/services/work/loadedscans.h"
#include "engine/structures/structurepattern.h"
#include "engine/surface/pdfprinter.h"
#include "engine/surface/printer.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/lists/tableview.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace kelo {
namespace {

using testing::HasSubstr;

class AnalysisRoad : public OnScreenTest {};

/// The lines of a standard's pattern of K-alpha-1, on their own.
void FindTheLinesOfTheStandard()
{
    // The background goes, and K-alpha-2 with it.
    PressInMainWindow("F4");
    Click("BGApply");
    if (!Find<QCheckBox>("BGNoka2").isChecked())
        Click("BGNoka2");
    Click("BGRemove");
    CloseWindow(WindowId::xBack);
    // Lines of one percent of the strongest and more: the scan's weaker bumps are noise.
    PressInMainWindow("F2");
    Type("PeakCutoff", "1");
    Click("SrchOK");
    CloseWindow(WindowId::xPeak);
}

/// The peaks indexed in the one crystal system that the analyst expects.
void IndexAs(const QString& crystalSystem)
{
    PressInMainWindow("Ctrl+Shift+F6");
    ASSERT_TRUE(FormOpen(WindowId::xSHKL));
    for (QCheckBox* system : FindWindow(WindowId::xSHKL)->findChildren<QCheckBox*>(QRegularExpression("^CellType")))
        if (system->isChecked() != (system->text() == crystalSystem))
            Click(system->objectName());
    Click("IndexOK");
    Settle();
}

TEST_F(AnalysisRoad, PeaksThenIndexingThenCellRefinementWithItsReport)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWith(Work::Nothing);
    ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"), PatternFormat::XYColumns));
    FindTheLinesOfTheStandard();
    ASSERT_GT(PeakList.Count(), 15);

    // The analyst knows the standard to be cubic.
    IndexAs("Cubic");
    ASSERT_FALSE(Indexing.Hits.Empty());
    const CellRec& first = Indexing.Hits[1];
    EXPECT_EQ(first.CrystalSystem, CrystalSystem::Cubic);
    EXPECT_NEAR(first.Lengths[0], 4.157, 0.005);
    Shoot("road-indexing");

    // Refinement of a hit is a dialog of its own, over the indexing window.
    ClickRow("pList", 1);
    InNextDialog([] {
        if (!Find<QCheckBox>("ZeroOff").isChecked())
            Click("ZeroOff");
        Click("Refine");
        Settle();
        // The summits that the search finds, and a zero offset for this specimen's displacement.
        EXPECT_NEAR(Cell.Lengths[0], 4.1569, 0.002);
        Shoot("road-cell");
        ChooseNextFile(Scratch("lab6.abc"));
        Click("DoSave");
        UsePrinter(std::make_unique<PdfPrinter>(Scratch("lab6.pdf")));
        Click("DoPrnt");
        Settle();
        Click("QuitOK");
    });
    Click("CellOK");
    for (const QByteArray& text : {BytesOf(Scratch("lab6.abc")), TextOfPdf(Scratch("lab6.pdf"))})
        EXPECT_THAT(text.toStdString(), HasSubstr("4.15"));
    ShootPdf(Scratch("lab6.pdf"), "road-cell-report");
}

TEST_F(AnalysisRoad, TheCellRefinedFromAnIndexingHitOfAMeasuredPatternShowsItsDeviations)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWith(Work::Nothing);
    ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData("patterns/standards/si3n4_beta.xy"), PatternFormat::XYColumns));
    PressInMainWindow("F2");
    Click("SrchOK");
    CloseWindow(WindowId::xPeak);
    ASSERT_GT(PeakList.Count(), 50);

    IndexAs("Hexagonal");
    ASSERT_FALSE(Indexing.Hits.Empty());
    EXPECT_NEAR(Indexing.Hits[1].Lengths[0], 7.60, 0.02);

    ClickRow("pList", 1);
    InNextDialog([] {
        ASSERT_FALSE(CalibSet.UseAllPeaks);
        Click("Refine");
        Settle();
        EXPECT_NEAR(Cell.Lengths[0], 7.60, 0.02);
        EXPECT_NEAR(Cell.Lengths[2], 2.91, 0.01);
        // The outlier test of a measured pattern need not come to rest; the deviations are shown all the same.
        for (const char* box : {"ArrESD(0)", "ArrESD(2)"}) {
            EXPECT_NE(TextOf(box), "(esd)") << box;
            EXPECT_GT(TextOf(box).toDouble(), 0) << box;
            EXPECT_LT(TextOf(box).toDouble(), 0.01) << box;
        }
        Click("QuitOK");
    });
    Click("CellOK");
}

/// The three phases of a measured mixture found, their profiles fitted, and their weights worked out in the assay
/// window.
void WeighTheMixtureAfterASearch()
{
    StartWith(Work::Nothing);
    ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData("patterns/iucr/cpd-1e.xy"), PatternFormat::XYColumns));
    RemoveBackgroundAndFindPeaks();
    SearchAndAccept();
    ASSERT_EQ(RefOverlay.Count(), 3);
    FitTheProfiles();
    PressInMainWindow("Ctrl+Shift+F7");
    ASSERT_TRUE(FormOpen(WindowId::xQuant));
    Click("CalcWTP");
}

TEST_F(AnalysisRoad, IdentificationThenQuantificationWithItsReport)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_NO_FATAL_FAILURE(WeighTheMixtureAfterASearch());
    // Weighed: corundum 55.12, fluorite 29.62 and zincite 15.25 percent.
    std::map<QString, double> weights;
    for (const OverlayRec& phase : RefOverlay)
        weights[phase.Name] = 100 * phase.WtPct;
    EXPECT_NEAR(weights["Corundum"], 55.12, 5);
    EXPECT_NEAR(weights["Fluorite"], 29.62, 5);
    EXPECT_NEAR(weights["Zincite"], 15.25, 5);
    Shoot("road-quant");
    const std::vector<OverlayRec> shown(RefOverlay.begin(), RefOverlay.end());

    ChooseNextFile(Scratch("cpd-1e.rir"));
    Click("FileOK");
    EXPECT_THAT(BytesOf(Scratch("cpd-1e.rir")).toStdString(), AllOf(HasSubstr("Corundum"), HasSubstr("Zincite")));
    for (const char* option : {"PrintPlot", "PrintPeak", "PrintGrid"})
        if (!Find<QCheckBox>(option).isChecked())
            Click(option);
    EXPECT_THAT(PrintByButton("PrntOK", "road-quant-report").toStdString(),
                AllOf(HasSubstr("Corundum"), HasSubstr("Fluorite"), HasSubstr("Zincite")));

    // The assay with no display, as a macro and the benchmark run it on the pattern as read, gives the same weights.
    CloseWindow(WindowId::xQuant);
    RefOverlay.Clear();
    EraseFits();
    InstallPattern(ReadPatternFile(SharedData("patterns/iucr/cpd-1e.xy")).Scans.at(0).Scan);
    DoSearchMatch(SMMode::Databases, RefDbOptions.SMMainDb);
    RunSearchMatch(SMRun::Macro);
    OverlayTaggedHits();
    ASSERT_TRUE(RunRapidAssay());
    for (const OverlayRec& phase : shown) {
        const auto same = std::ranges::find(RefOverlay, phase.Name, &OverlayRec::Name);
        ASSERT_NE(same, RefOverlay.end()) << phase.Name.toStdString();
        EXPECT_NEAR(100 * same->WtPct, 100 * phase.WtPct, 1) << phase.Name.toStdString();
    }
}

/// The weight fractions of the phases, by name.
std::map<QString, float> Weights()
{
    std::map<QString, float> weights;
    for (const OverlayRec& phase : RefOverlay)
        weights[phase.Name] = phase.WtPct;
    return weights;
}

TEST_F(AnalysisRoad, EveryValueThatTheAnalystEntersForTheAssayMovesItsWeights)
{
    SKIP_WITHOUT_SHARED_DATA();
    ASSERT_NO_FATAL_FAILURE(WeighTheMixtureAfterASearch());
    const int corundum =
        int(std::ranges::find(RefOverlay, QString("Corundum"), &OverlayRec::Name) - RefOverlay.begin()) + 1;
    ASSERT_LE(corundum, RefOverlay.Count());
    ClickRow("pList", corundum);

    // Each step, taken in turn on the result of those before, gives other weights when they are calculated again.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"the reference intensity of a peak",
         [] {
             ClickRow("sList", 1);
             Type("txtInt", "20");
         }},
        {"a peak released from its phase", [] { TickRow("rList", 1); }},
        {"a phase's RIR", [] { Type("txtRIR", "1.5"); }},
        {"a preferred orientation",
         [] {
             Type("Vector(0)", "0");
             Type("Vector(1)", "0");
             Type("Vector(2)", "6");
             Type("txtPOC", "0.7");
         }},
        {"the peak heights", [] { Click("optPeak(1)"); }},
        {"Brindley's correction",
         [] {
             Type("Particle", "20");
             Click("Brindley");
         }},
        {"an internal standard",
         [] {
             Type("txtWTP", "40");
             Click("Internal");
         }},
    };
    for (const auto& [step, take] : steps) {
        SCOPED_TRACE(step);
        const std::map<QString, float> before = Weights();
        take();
        Click("CalcWTP");
        const std::map<QString, float> after = Weights();
        EXPECT_GT(std::abs(after.at("Corundum") - before.at("Corundum")), 0.002F)
            << before.at("Corundum") << " -> " << after.at("Corundum");
    }
    // Corundum, selected, is corrected for its orientation: its deviations are from the corrected intensities.
    EXPECT_EQ(Find<TableView>("pList").Shown().Columns.at(10).Caption, "I%-I(p)");
    EXPECT_EQ(Find<TableView>("sList").Shown().Columns.at(8).Caption, "I%-I(p)");
}

TEST_F(AnalysisRoad, WholePatternFittingFromThreeCifsToWeightFractionsAndTheirSummary)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWith(Work::Nothing);
    ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData("patterns/iucr/cpd-1e.xy"), PatternFormat::XYColumns));
    PressInMainWindow("Ctrl+Shift+F11");
    ASSERT_TRUE(FormOpen(WindowId::xWhole));
    const QString cifs = SharedData("structures") + "/";
    ASSERT_NO_FATAL_FAILURE(
        DropFiles(WindowId::xWhole, {cifs + "corundum.cif", cifs + "zincite.cif", cifs + "fluorite.cif"}));
    Find<QTabWidget>("Tabs").setCurrentIndex(2);
    auto& phases = Find<TableView>("pList");
    ASSERT_EQ(phases.Shown().RowCount(), 3);

    Click("DoWPF(8)");
    Settle();
    EXPECT_THAT(TextOf("CycleLine").toStdString(), HasSubstr("Fitting"));
    // The weight percentages of the list, as the analyst reads them. Weighed: 55.12, 15.25 and 29.62.
    std::map<QString, double> weights;
    for (int row = 1; row <= phases.Shown().RowCount(); ++row) {
        const TableRow& phase = phases.Shown().Row(row);
        weights[phase.Cells[0].section(QRegularExpression("[ ,]"), 0, 0)] = phase.Cells[1].toDouble();
    }
    EXPECT_NEAR(weights["Corundum"], 55.12, 2);
    EXPECT_NEAR(weights["Zincite"], 15.25, 2);
    EXPECT_NEAR(weights["Fluorite"], 29.62, 2);
    Shoot("road-wholefit");

    const QString summary = Scratch("cpd-1e-weights.pdf");
    UsePrinter(std::make_unique<PdfPrinter>(summary));
    Click("DoWPF(11)");
    Choose("optPrnt(1)");
    Settle();
    const QString printed = TextOfPdf(summary);
    const std::string text = printed.toStdString();
    // The page gives the weights with one decimal and their deviations: "15.5 (0.1)".
    std::vector<double> printedWeights;
    for (const QRegularExpressionMatch& match : QRegularExpression(R"((\d+\.\d) \()").globalMatch(printed))
        printedWeights.push_back(match.captured(1).toDouble());
    for (const auto& [name, percent] : weights) {
        EXPECT_THAT(text, HasSubstr(name.toStdString()));
        EXPECT_TRUE(std::ranges::any_of(printedWeights, [&](double w) { return std::abs(w - percent) <= 0.051; }))
            << name.toStdString() << " " << percent;
    }
    ShootPdf(summary, "road-wholefit-summary");
}

/// The lines of LaB6 for Cu K-alpha-1 as its card gives them: 2-theta and the indices, for a = 4.1569.
std::vector<std::pair<double, std::array<int, 3>>> LanthanumHexaborideLines()
{
    std::vector<std::pair<double, std::array<int, 3>>> lines;
    for (const std::array<int, 3>& hkl : std::initializer_list<std::array<int, 3>>{
             {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}, {2, 1, 1}, {2, 2, 0}, {3, 0, 0}, {3, 1, 0}}) {
        const double d = 4.1569 / std::sqrt(hkl[0] * hkl[0] + hkl[1] * hkl[1] + hkl[2] * hkl[2]);
        lines.emplace_back(2 * std::asin(1.54056 / (2 * d)) * 180 / std::numbers::pi, hkl);
    }
    return lines;
}

TEST_F(AnalysisRoad, LatticeConstantsFromFittedProfiles)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWith(Work::Nothing);
    ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData("patterns/standards/lab6_nist660_lab.xy"), PatternFormat::XYColumns));
    FindTheLinesOfTheStandard();
    FitTheProfiles();
    ASSERT_GT(FitProfile.Count(), 5);

    // The analyst reads the angle of each row and types the indices of the line of the card that lies there.
    PressInMainWindow("Ctrl+Shift+F2");
    ASSERT_TRUE(FormOpen(WindowId::xLattice));
    Pick("cList", "Cubic");
    int indexed = 0;
    for (int row = 0; row < 6; ++row) {
        const double twoTheta = TextOf(Indexed("txtFit", row)).toDouble();
        for (const auto& [line, hkl] : LanthanumHexaborideLines()) {
            if (std::abs(twoTheta - line) > 0.1)
                continue;
            Type(Indexed("txtHHH", row), QString::number(hkl[0]));
            Type(Indexed("txtKKK", row), QString::number(hkl[1]));
            Type(Indexed("txtLLL", row), QString::number(hkl[2]));
            ++indexed;
        }
    }
    Shoot("road-lattice");
    ASSERT_GE(indexed, 4);
    // No zero correction: this specimen's displacement moves its first lines by some 0.08 degree, so the mean of
    // the lines below 50 degrees lies some 0.2 percent above the certified 4.1569.
    EXPECT_NEAR(TextOf("txtABC(0)").section('(', 0, 0).toDouble(), 4.1569, 0.01) << TextOf("txtABC(0)").toStdString();
    EXPECT_THAT(PrintByButton("PrntOK", "road-lattice-report").toStdString(), HasSubstr("4.1"));
}

TEST_F(AnalysisRoad, SizeAndStrainFromFittedProfiles)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWith(Work::Nothing);
    ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData("patterns/dara/TiO2-40_ZnO-60_8min.xy"), PatternFormat::XYColumns));
    RemoveBackgroundAndFindPeaks();
    FitTheProfiles();
    ClickMenuItem("DoItem(4)");
    ASSERT_TRUE(FormOpen(WindowId::xSizeFit));
    Shoot("road-sizestrain");
    const QRegularExpression size(R"(^XS\(Å\) = (\d+) \((\d+)\))");
    const QRegularExpressionMatch crystallites = size.match(TextOf("HelloBar(1)"));
    ASSERT_TRUE(crystallites.hasMatch()) << TextOf("HelloBar(1)").toStdString();
    // Crystallites of tens of nanometres, as the breadth of the lines of these synthesized oxides shows, known to
    // some percent.
    const int angstrom = crystallites.captured(1).toInt();
    EXPECT_GT(angstrom, 100);
    EXPECT_LT(angstrom, 1000);
    EXPECT_LT(crystallites.captured(2).toInt(), angstrom / 10);
    EXPECT_TRUE(QRegularExpression(R"(^Strain\(%\) = -?\d\.\d+ \()").match(TextOf("HelloBar(2)")).hasMatch())
        << TextOf("HelloBar(2)").toStdString();
    EXPECT_THAT(PrintByButton("PrntOK", "road-sizestrain-report").toStdString(),
                HasSubstr(crystallites.captured(1).toStdString()));
}

/// A tilt scan of the line at `twoTheta`: the region of the measured pattern around it, with its axis moved as a
/// strain of `strain` moves the line, in the scratch folder.
QString WriteStrainedCopy(const QString& original, const QString& name, double twoTheta, double strain)
{
    constexpr double Region = 2; // degrees on either side of the line
    const double theta = twoTheta / 2 * std::numbers::pi / 180;
    const double shift = 2 * (std::asin(std::sin(theta) / (1 + strain)) - theta) * 180 / std::numbers::pi;
    QByteArray lines;
    for (const QByteArray& line : BytesOf(original).split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() == 2 && std::abs(columns[0].toDouble() - twoTheta) <= Region)
            lines += QByteArray::number(columns[0].toDouble() + shift, 'f', 5) + ' ' + columns[1] + '\n';
    }
    return WriteScratch("specimens/" + name, lines);
}

TEST_F(AnalysisRoad, ResidualStressFromTheFittedProfilesOfTiltScans)
{
    SKIP_WITHOUT_SHARED_DATA();
    // Four tilts of a specimen under a compressive stress, as the strain of its first line shows: the measured
    // profile of that line of LaB6, moved as a strain of -0.2 percent times sin²(psi) moves it.
    const std::array<double, 4> psis{0, 20, 35, 45};
    constexpr double Slope = -0.002;
    constexpr double Line = 21.29; // where this specimen's displacement puts the line
    StartWith(Work::Nothing);
    QStringList tilts;
    for (std::size_t k = 0; k < psis.size(); ++k) {
        const double sine = std::sin(psis[k] * std::numbers::pi / 180);
        tilts << WriteStrainedCopy(SharedData("patterns/standards/lab6_nist660_lab.xy"),
                                   QString("tilt-%1.xy").arg(k + 1), Line, Slope * sine * sine);
    }
    VisitFolderOf({tilts[0], PatternFormat::XYColumns});
    InNextDialog([] {
        Press("OpenList", "Ctrl+A");
        Click("OpenNew");
    });
    PressInMainWindow("Ctrl+O");
    ASSERT_EQ(ScanCount(), 4);
    // The scans stay as measured, K-alpha-2 and all, so that the profiles of every tilt are fitted alike.
    PressInMainWindow("F2");
    Click("SrchOK");
    CloseWindow(WindowId::xPeak);
    // On a scan as narrow as this the fitting window starts the profiles of its peaks when it opens.
    PressInMainWindow("F3");
    Click("PFitOK");
    CloseWindow(WindowId::xPFit);
    // The search may also take a bump of the background for a peak: the stress is that of the line's profile.
    int peak = 0;
    for (int number = 1; number <= FitCount(); ++number)
        peak = std::abs(FitProfile[number].TwoTheta - Line) < 0.05 ? number : peak;
    ASSERT_GT(peak, 0);

    PressInMainWindow("Ctrl+Shift+F3");
    ASSERT_TRUE(FormOpen(WindowId::xStress));
    Type("txtNum", QString::number(peak));
    for (int row = 1; row <= ScanCount(); ++row) {
        ClickRow("pList", row);
        const int tilt = PatternRecs(row).FileName.section('-', 1).section('.', 0, 0).toInt();
        Type("txtAngle", QString::number(psis.at(tilt - 1)));
    }
    Click("FitAll");
    Settle();
    Shoot("road-stress");
    // The elastic constants of the window: E = 30,000 ksi and Poisson's ratio 0.3. Every tilt is the same measurement,
    // moved: the fits of the line follow the moves to within a ten-thousandth of a degree.
    const double stress = -Slope * 30000 / 1.3;
    const QRegularExpressionMatch shown =
        QRegularExpression(R"(^Compressive Stress = (\d+\.\d+))").match(TextOf("HelloBar(4)"));
    ASSERT_TRUE(shown.hasMatch()) << TextOf("HelloBar(4)").toStdString();
    EXPECT_NEAR(shown.captured(1).toDouble(), stress, 0.01 * stress) << TextOf("HelloBar(4)").toStdString();
    EXPECT_THAT(PrintByButton("PrntOK", "road-stress-report").toStdString(),
                HasSubstr(shown.captured(1).toStdString()));
}

TEST_F(AnalysisRoad, AStructureFromACifBecomesAUserReferenceThatTheSearchFinds)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWith(Work::Nothing);
    ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData("patterns/iucr/zircon.xy"), PatternFormat::XYColumns));
    RemoveBackgroundAndFindPeaks();

    PressInMainWindow("Ctrl+Shift+F8");
    ASSERT_TRUE(FormOpen(WindowId::xTrace));
    ChooseNextFile(SharedData("structures/zircon.cif"));
    Click("ReadOK(0)");
    ASSERT_EQ(CurrentStructure.Name, "Zircon");
    Click("CalcOK");
    ASSERT_FALSE(StructurePattern.Lines.Empty());
    Click("OverOK");
    Shoot("road-structure-lines");
    // The structure report with its atoms, then the list of the calculated lines.
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(1);
    EXPECT_THAT(PrintByButton("PrntOK", "road-structure-report").toStdString(),
                AllOf(HasSubstr("Zircon"), HasSubstr("I41/amd")));
    tabs.setCurrentIndex(3);
    EXPECT_THAT(PrintByButton("PrntOK", "road-structure-lines-report").toStdString(), HasSubstr("Zircon"));
    tabs.setCurrentIndex(4);
    Click("BondOK");
    Settle();
    EXPECT_THAT(PrintByButton("PrntOK", "road-structure-bonds-report").toStdString(),
                AllOf(HasSubstr("Zr"), HasSubstr("Abnormal Distance")));
    tabs.setCurrentIndex(0);
    // The calculated lines lie on the measured peaks.
    int matched = 0;
    for (const PeakRec& peak : PeakList)
        for (const auto& line : StructurePattern.Lines)
            matched += std::abs(line.TwoTheta - peak.TwoTheta) < 0.1F ? 1 : 0;
    EXPECT_GT(matched, PeakList.Count() / 2);

    const int db = RefDB.Has(CurrentUserDB) ? CurrentUserDB : 0;
    const int cards = RefDB[db].Count;
    Click("AddUser");
    ASSERT_EQ(RefDB[db].Count, cards + 1);
    CloseWindow(WindowId::xTrace);

    // The search covers the user file and the starter database.
    InNextDialog([] {
        const Table databases = Find<TableView>("smList").Shown();
        ASSERT_EQ(databases.RowCount(), 2);
        for (int row = 1; row <= databases.RowCount(); ++row)
            if (!databases.Row(row).Checked.value_or(true))
                TickRow("smList", row);
        Shoot("road-structure-search");
        InNextDialog([] {
            Shoot("road-structure-hits");
            Press("pList", "Esc");
        });
        Click("SrchOK");
    });
    PressInMainWindow("F7");
    // The user's entry is among the first hits, beside the starter's cards of zircon.
    ASSERT_GE(SMHits.Count(), 2);
    const auto own = std::ranges::find_if(SMHits, [](const CardEntry& hit) { return hit.Db == "USERFILE"; });
    ASSERT_NE(own, SMHits.end());
    EXPECT_EQ(own->Name, "Zircon");
    EXPECT_LT(own - SMHits.begin(), 3);
    EXPECT_EQ(SMHits[1].Name, "Zircon");
}

/// Reads a structure file in the structure window, as its Read button does.
void ReadStructureFile(const QString& path)
{
    if (!FormOpen(WindowId::xTrace))
        PressInMainWindow("Ctrl+Shift+F8");
    ChooseNextFile(path);
    Click("ReadOK(0)");
}

TEST_F(AnalysisRoad, TheStructureDatabaseFromAddingStructuresToFindingOneAgain)
{
    SKIP_WITHOUT_SHARED_DATA();
    StartWith(Work::Nothing);
    // The structure windows work beside a pattern: one of a phase of zincite.
    ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData("patterns/iucr/cpd-1e.xy"), PatternFormat::XYColumns));
    ReadStructureFile(SharedData("structures/zincite.cif"));
    ASSERT_EQ(CurrentStructure.Name, "Zincite");
    PressInMainWindow("Ctrl+Shift+F9");
    ASSERT_TRUE(FormOpen(WindowId::xCData));
    Click("AddOne");
    auto& list = Find<TableView>("pList");
    ASSERT_EQ(list.Shown().RowCount(), 1);
    CloseWindow(WindowId::xTrace);
    CurrentStructure = {};

    // A folder of CIFs dropped on the list: the zincite is there already, each of the others is added.
    QStringList cifs;
    for (const QFileInfo& file : QDir(SharedData("structures")).entryInfoList({"*.cif"}, QDir::Files))
        cifs << file.absoluteFilePath();
    ASSERT_GT(cifs.size(), 20);
    ASSERT_NO_FATAL_FAILURE(DropFiles(WindowId::xCData, cifs));
    ASSERT_EQ(list.Shown().RowCount(), cifs.size());
    Shoot("road-structuredb");
    EXPECT_THAT(PrintByButton("PrntOK", "road-structuredb-list").toStdString(), HasSubstr("Zincite"));
    Prefs.ReportOrientation = PageOrientation::Landscape;
    EXPECT_THAT(PrintByButton("PrntOK", "road-structuredb-list-landscape").toStdString(), HasSubstr("Zincite"));
    Prefs.ReportOrientation = PageOrientation::Portrait;

    // The list is emptied, the zincite recalled by its name and made the current structure once more.
    RightClick("KillOK");
    ASSERT_EQ(list.Shown().RowCount(), 0);
    InNextDialog([] {
        Type("txtInput", "Zincite");
        Click("InputOK");
    });
    Click("FindOK");
    Choose("optFind(0)");
    ASSERT_EQ(list.Shown().RowCount(), 1);
    EXPECT_EQ(list.Shown().Row(1).Cells[0], "Zincite");
    ClickRow("pList", 1);
    Press("pList", "Return");
    EXPECT_EQ(CurrentStructure.Name, "Zincite");
    EXPECT_NEAR(CurrentStructure.Cell.Lengths[2], 5.2, 0.01);
    EXPECT_EQ(CurrentStructure.AtomCount(), 2);

    // A structure refined with its uncertainties prints a row of them under each atom.
    ReadStructureFile(SharedData("structures/brownmillerite.cif"));
    auto& tabs = Find<QTabWidget>("Tabs");
    tabs.setCurrentIndex(5);
    if (!Find<QCheckBox>("SDCheck").isChecked())
        Click("SDCheck");
    tabs.setCurrentIndex(1);
    EXPECT_THAT(PrintByButton("PrntOK", "road-structure-esd-report").toStdString(), HasSubstr("(esd)"));
}

/// Whether one of the first three hits has these edges, in any order, within 0.03 angstrom.
bool AmongTheFirstThree(std::array<double, 3> edges)
{
    std::ranges::sort(edges);
    for (int i = 1; i <= std::min(3, Indexing.Hits.Count()); ++i) {
        std::array<double, 3> hit{};
        std::ranges::copy(Indexing.Hits[i].Lengths, hit.begin());
        std::ranges::sort(hit);
        if (std::ranges::equal(hit, edges, [](double x, double y) { return std::abs(x - y) < 0.03; }))
            return true;
    }
    return false;
}

TEST_F(AnalysisRoad, MeasuredPatternsIndexAfterTheDefaultPeakSearch)
{
    SKIP_WITHOUT_SHARED_DATA();
    // The default search also finds faint bumps of the background below the first line of the phase.
    struct Road {
        const char* File;
        int System; // the one to tick beside the default ones, or -1
        int Depth;
        std::array<double, 3> Edges;
    };
    for (const Road& road : {Road{"patterns/standards/lab6_nist660_lab.xy", -1, 0, {4.157, 4.157, 4.157}},
                             Road{"patterns/rockjock/barite.xy", 3, 2, {8.88, 5.45, 7.15}}}) {
        SCOPED_TRACE(road.File);
        StartWith(Work::Nothing);
        ASSERT_NO_FATAL_FAILURE(Open(CopyOfSharedData(road.File), PatternFormat::XYColumns));
        PressInMainWindow("F2");
        Click("SrchOK");
        CloseWindow(WindowId::xPeak);
        ASSERT_GT(PeakList.Count(), 40);

        PressInMainWindow("Ctrl+Shift+F6");
        ASSERT_TRUE(FormOpen(WindowId::xSHKL));
        if (road.System >= 0)
            Click(Indexed("CellType", road.System));
        Click(Indexed("HKLSwap", road.Depth));
        Click("IndexOK");
        Settle();
        EXPECT_TRUE(AmongTheFirstThree(road.Edges));
        Shoot(QString("road-indexing-%1").arg(QFileInfo(road.File).baseName()));
        CloseWindow(WindowId::xSHKL);
    }
}

} // namespace
} // namespace kelo
