// Every XML document that the program writes, made from a small fixture, opens in the browser of either program,
// whose tree shows all its elements and whose graph and list views show the data that they offer.

#include "engine/core/commands/idreport.h"
#include "engine/core/commands/later.h"
#include "engine/core/commands/xml.h"
#include "engine/core/windows.h"
#include "engine/fitting/macroresults.h"
#include "engine/graphics/page/export.h"
#include "engine/indexing/calclist.h"
#include "engine/indexing/celllines.h"
#include "engine/indexing/cellreport.h"
#include "engine/indexing/cellrun.h"
#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/indexing/reflectioncalc.h"
#include "engine/model/calibration.h"
#include "engine/model/cellgraph.h"
#include "engine/model/colortables.h"
#include "engine/model/indexing.h"
#include "engine/model/latticeset.h"
#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"
#include "engine/model/reflections.h"
#include "engine/overlays/rangestatistics.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/card/formattedcard.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/editors/editedlist.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/refdb/phaselists.h"
#include "engine/reports/calibrationreport.h"
#include "engine/reports/card/cardexport.h"
#include "engine/reports/characterization.h"
#include "engine/reports/comparisonreport.h"
#include "engine/reports/paintreport.h"
#include "engine/reports/peakidreports.h"
#include "engine/reports/peakreport.h"
#include "engine/reports/quantcalibration.h"
#include "engine/reports/quantreport.h"
#include "engine/reports/stress/cellgraphreport.h"
#include "engine/reports/stress/sizereport.h"
#include "engine/reports/stress/stressreport.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/loadedscans.h"
#include "engine/stress/lattice.h"
#include "engine/stress/latticefiles.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "engine/structures/spacegroups.h"
#include "engine/structures/structurepattern.h"
#include "engine/structures/support/teststructures.h"
#include "engine/structures/symmetry/operators.h"
#include "engine/wholefit/wholefit.h"
#include "engine/workspace/structures/structureexport.h"
#include "engine/xmlfiles/phasecontent.h"
#include "platform/safesave.h"
#include "platform/xmlmarkup.h"
#include "support/engine/freshstart.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"
#include "support/engine/tiltseries.h"
#include "support/gui/driver.h"
#include "support/sandbox.h"
#include "xmlbrowser/browserwindow.h"
#include "xmlbrowser/document.h"
#include "xmlbrowser/metafileplayer.h"
#include "xmlbrowser/scangraph.h"
#include "xmlbrowser/standalonehost.h"

#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

/// The host of the browser's own program, with its dialogs answered as the test's user answers the main program's.
class ScriptedStandaloneHost : public StandaloneHost {
public:
    // Each message goes into the one list of the test's user, which the main test expects to be
    // empty at the end, so an error, an information or a question raised while a document is
    // browsed fails that document.
    void ShowError(const QString& text) override { User().Messages << text; }
    void ShowInformation(const QString& text) override { User().Messages << text; }
    HostAnswer Ask(const QString& text, bool /*cancel*/) override
    {
        // The question is recorded before it is declined, so that an unexpected one cannot pass
        // unnoticed.
        User().Messages << text;
        return HostAnswer::No;
    }
    bool ConfirmDelete(const QString& /*label*/) override { return false; }
    // An empty optional stands for a dialog that the user cancelled; unlike the messages above, it
    // leaves no trace in the user's list.
    std::optional<QString> ChooseFile(const HostFileDialog& /*dialog*/) override { return std::nullopt; }
    std::optional<QString> AskText(const QString& /*prompt*/, const QString& /*proposal*/) override
    {
        return std::nullopt;
    }
};

// The cubic cell that the cell refinement and the calculated lines start from, with its
// reflections limited to 20 to 100 degrees.
CellRec SiliconCell()
{
    // The space group tables are read first, because the entry is then looked up by its full name,
    // origin choice included.
    ReadSGTable();
    CellRec cell{.Lengths = {5.43F, 5.43F, 5.43F}, .MergeLines = true};
    SetSpaceGroup(cell, EntryNamed("Fd-3m (227) <origin 2>"));
    cell.TwoThetaLo = 20;
    cell.TwoThetaHi = 100;
    return cell;
}

/// The silicon pattern, its peaks, and the silicon card of the starter database as an overlay.
void Silicon()
{
    LoadPDFIndex();
    LoadSilicon();
    ZoomFull();
    PeakFind(false);
    // The list is emptied before the search, so that entry 1 below is a hit of this search; the
    // list counts from 1, not from 0.
    PhaseIdList.Clear();
    // A failed ASSERT leaves only this function, not the writer that called it: the writer goes
    // on, and its own return value still decides whether the document counts as written.
    ASSERT_TRUE(FindMineralName("silicon"));
    ASSERT_TRUE(LoadOverlayCard(PhaseIdList[1]));
}

// Silicon with three fitted profiles put in by hand, so that the reports of fits depend on no
// fitting run. The profiles are added to whatever FitProfile holds, so it has to be empty
// beforehand.
void FittedSilicon()
{
    Silicon();
    for (const float angle : {28.44F, 47.30F, 56.12F})
        FitProfile.Add({.TwoTheta = angle, .TopCounts = 5000, .BackCounts = 100, .Fwhm = 0.2F});
}

// One kind of document: how to write it and what the browser must offer for it. Name also serves
// as the file name, the trace of a failure and the prefix of the saved pictures. Write sets up the
// global data that it needs, and returns false when the fixture or the saving fails.
struct Report {
    QString Name;
    std::function<bool(const QString& path)> Write;
    std::set<QString> Views; ///< The tool tips of data views that its elements offer at least; each shown is checked.
    /// The colours that its pictures show, asked for once the report is written.
    std::function<std::vector<QColor>()> Inks = [] { return std::vector<QColor>{}; };
};

// WalkViews tells the views apart by the tool tip of the browser's DataView button, so these texts
// must match the browser's word for word. A changed wording there makes the expected views go
// missing here.
const QString GraphView = "Select Data View (F4)";
const QString ListView = "Select List View (F4)";
const QString AtomView = "Select Atom View (F4)";

// The table of documents. Building it runs none of the writers: each lambda fills the global data
// at the moment the test calls it, so the entries do not depend on their order as long as the
// state is reset between them.
std::vector<Report> Reports()
{
    return {
        {"pattern",
         [](const QString& path) {
             LoadSilicon();
             return Command::SaveXmlFile(XmlContent::PrimaryPattern, path);
         },
         {GraphView}},
        {"patterns",
         [](const QString& path) {
             LoadSilicon();
             AddOverlaidScan(SiliconScan(0.1));
             return Command::SaveXmlFile(XmlContent::PatternOverlays, path);
         },
         {GraphView}},
        {"peaks",
         [](const QString& path) {
             Silicon();
             return Command::SaveXmlFile(XmlContent::MarkedPeaks, path);
         },
         {ListView}},
        {"di-list",
         [](const QString& path) {
             Silicon();
             return SavePeaksAs(PeakFileKind::XmlDList, path);
         },
         {ListView}},
        {"peak-id-extended",
         [](const QString& path) {
             Silicon();
             return SaveIDE(path);
         },
         {ListView}},
        {"peak-id-compact",
         [](const QString& path) {
             Silicon();
             return SaveIDC(path);
         },
         {ListView}},
        {"comparison",
         [](const QString& path) {
             Silicon();
             AddOverlaidScan(SiliconScan(0.05));
             OverlayPeaks();
             return SavePKC(path);
         },
         {ListView}},
        {"paints",
         [](const QString& path) {
             Silicon();
             // Each range encloses one silicon line, 28.44 in the first and 47.30 in the second,
             // and the chain saves the report only once both paints were made.
             return MakePaint({27.8F, 29.0F}) && MakePaint({46.7F, 47.9F}) && SaveSUM(path);
         },
         {ListView}},
        {"calibration",
         [](const QString& path) {
             LoadSilicon(0.10);
             AutoCalibrate();
             return SaveRSRM(path);
         },
         {ListView}},
        {"fits",
         [](const QString& path) {
             FittedSilicon();
             return Command::SaveXmlFile(XmlContent::FittedPeaks, path);
         },
         {ListView}},
        {"overlays",
         [](const QString& path) {
             Silicon();
             return Command::SaveXmlFile(XmlContent::ReferenceOverlays, path);
         },
         {}}, // the overlays are no table that the browser lists
        {"phase-id-report",
         [](const QString& path) {
             Silicon();
             return Command::XmlSaveIDReport(path);
         },
         {ListView}},
        {"phase-list",
         [](const QString& path) {
             Silicon();
             std::vector<CardEntry> cards;
             // The phase list counts from 1, so the loop runs up to and including Count().
             for (int i = 1; i <= PhaseIdList.Count(); ++i)
                 cards.push_back(PhaseIdList[i]);
             return XmlSavePhaseList(path, cards);
         },
         {ListView}},
        {"statistics",
         [](const QString& path) {
             Silicon();
             return SaveSTA(path);
         },
         {}},
        {"macro-results",
         [](const QString& path) {
             Silicon();
             // The results collected below come from a paint, so without one there is nothing to
             // report and the writer gives up.
             if (!MakePaint({27.8F, 29.0F}))
                 return false;
             OutputPaintResults(CollectResults::Yes);
             return SaveCharacterization(path, {});
         },
         {ListView}},
        {"fitted-trace",
         [](const QString& path) {
             FittedSilicon();
             return Command::SaveXmlFile(XmlContent::FittedProfiles, path);
         },
         {GraphView}},
        {"quant-calibration",
         [](const QString& path) {
             RefOverlay.Clear();
             RefOverlay.Add({.Name = "Corundum"});
             // The samples are a plain global vector, and the file names below are numbered by its
             // size, so it must start empty.
             QuantSamples.clear();
             // Three mixtures lie on one line through the origin, at 10000 counts per unit of
             // weight fraction: 0.1 gives 1000, 0.2 gives 2000 and 0.4 gives 4000. The sample
             // without the phase has 3000 counts and so lies off that line.
             for (const auto& [fraction, intensity] :
                  {std::pair{0.0F, 3000}, {0.1F, 1000}, {0.2F, 2000}, {0.4F, 4000}}) {
                 QuantSampleRec& sample = QuantSamples.emplace_back();
                 // The sample is already in the vector here, so its size numbers the files from 1:
                 // the first is mixture1.xy.
                 sample.PatternFile = QString("mixture%1.xy").arg(QuantSamples.size());
                 sample.Use.at(0) = true;
                 sample.WtFrac.at(0) = fraction;
                 sample.Meas[0].at(0) = float(intensity);
                 // The variance equals the counts, as counting statistics have it.
                 sample.MeasVar[0].at(0) = float(intensity);
             }
             QuantSetup.ExtZero = true;
             return SaveCalibrationReport(path, QuantSource::External, 1);
         },
         {GraphView}},
        {"stress",
         [](const QString& path) {
             LoadTiltSeries({0, 30, 45});
             return SaveStressReport(path, {}, 0);
         },
         {ListView, GraphView}},
        {"size-strain",
         [](const QString& path) {
             InstallPattern(GaussianScan({{30, 5000}}, 20, 90));
             // The widths are chosen to lie on a straight line when width times cos(theta) is
             // plotted against sin(theta): 0.239 at 0.259, 0.263 at 0.383 and 0.287 at 0.500.
             // Changing one of them alone takes its point off the line.
             for (const auto& [angle, fwhm] : {std::pair{30.0F, 0.247F}, {45.0F, 0.285F}, {60.0F, 0.331F}})
                 FitProfile.Add(
                     {.TwoTheta = angle, .TopCounts = 10100, .BackCounts = 100, .Fwhm = fwhm, .Esd = {0, 0, 1e-6F}});
             return SaveSizeReport(path, "Mill");
         },
         {ListView, GraphView}},
        {"cell-graph",
         [](const QString& path) {
             // Two cells at different x values are the least that can be joined to a curve; the
             // edge grows from 4 to 4.1 between them.
             CellData.Assign(std::vector<CellDataRec>{{.Shown = true, .XValue = 1, .Abc = {4, 4, 4}},
                                                      {.Shown = true, .XValue = 2, .Abc = {4.1F, 4.1F, 4.1F}}});
             return SaveCellGraphReport(path);
         },
         {ListView, GraphView}},
        {"lattice",
         [](const QString& path) {
             InstallPattern(GaussianScan({{30, 1000}}, 20, 70));
             LatticeSet.CellType = 2;
             auto at = [](float angle, int h, int k, int l) {
                 return FitProfileRec{
                     .TwoTheta = angle, .TopCounts = 5000, .BackCounts = 100, .Fwhm = 0.1F, .H = h, .K = k, .L = l};
             };
             // For a wavelength of 1.5406 angstroms the three lines fit one tetragonal cell with a
             // = 4.594 and c = 2.959: 110 gives a, 002 gives c, and 101 depends on both and so
             // checks them. The profiles must stand here before they are collected, and be
             // collected before the lattice is refined.
             FitProfile = {at(27.435F, 1, 1, 0), at(36.079F, 1, 0, 1), at(62.757F, 0, 0, 2)};
             CollectLatticePeaks();
             RefineLattice();
             return SaveLatticeReport(path, {});
         },
         {ListView}},
        {"indexing",
         [](const QString& path) {
             // The scan gets a range and a maximum but no measured points; the peaks are put into
             // the list by hand instead of being searched for.
             CurrentScan = {};
             CurrentScan.StartAngle = 20;
             CurrentScan.EndAngle = 90;
             CurrentScan.MaxCount = 1000;
             PeakList.Clear();
             // The squares of sin(theta) of these eight lines stand as 3, 4, 8, 11, 12, 16, 19 and
             // 20, the sequence of a face-centred cubic lattice, so a cubic cell explains each of
             // them.
             for (const float angle : {27.366F, 31.702F, 45.446F, 53.866F, 56.470F, 66.224F, 73.067F, 75.289F})
                 PeakList.Add({.TwoTheta = angle, .Height = 1000});
             Indexing = {};
             // The limit of 85 degrees lies above the last peak at 75.289, so no peak is cut off;
             // the report below is given the same limit.
             if (RunIndexing(Indexing, {.Cell = CellRec{}, .AngleLimit = 85}) != IndexingOutcome::NewHits)
                 return false;
             return SaveIndexingReport(path, Indexing, 85, true);
         },
         {ListView}},
        {"cell-refinement",
         [](const QString& path) {
             Silicon();
             Cell = SiliconCell();
             Cell.RefineZero = true;
             // The starting cell is copied after the zero correction is switched on, so that both
             // hold the same settings before the refinement changes Cell.
             InitialCell = Cell;
             CalibSet.ErrorWindow = 0.3F;
             CalibSet.LineSource = CellLineSource::AllReflections;
             // The order of the chain matters: the lines must be calculated and assigned before
             // the refinement can use them, and the report is saved only after a refinement that
             // succeeded. A cubic edge and a zero correction are two unknowns, so three lines
             // leave one to spare.
             return CalcLines(Reassign::All) >= 3 && RunCellRefinement(Cell, Refl, CalibSet).Refined &&
                    SaveCellReport(path);
         },
         {ListView}},
        {"calculated-lines",
         [](const QString& path) {
             Cell = SiliconCell();
             CalcList.Lines = GenerateReflections(CentringCode::Primitive, Cell);
             CalcList.FileId = CellLineText(Cell);
             return SaveCalcDIList(path);
         },
         {ListView}},
        {"edited-list",
         [](const QString& path) {
             EditedList list;
             // The two spacings are the 111 and 220 lines of one cubic cell: 3.1356 times the root
             // of 3 and 1.9201 times the root of 8 both give 5.431.
             list.Load("Edited", 1.5F, {{.D = 3.1356F, .Intensity = 100}, {.D = 1.9201F, .Intensity = 55}});
             return list.DI2XML(path);
         },
         {ListView}},
        {"structure",
         [](const QString& path) {
             // The expected answers differ: LoadSGTables is to return false here, but LoadAtomData
             // true. Both are EXPECTs, so a wrong answer is reported and the writer still goes on.
             EXPECT_FALSE(LoadSGTables(true));
             EXPECT_TRUE(LoadAtomData());
             CurrentStructure = Halite();
             CurrentStructure.Formula = "Na Cl";
             // Each step builds on the one before: the symmetry operators of the structure, then
             // its pattern, then the page. The first that fails ends the chain and makes the
             // writer return false.
             return LoadSymOps(CurrentStructure) &&
                    CalcStructurePattern(CalcPurpose::Quiet) == CalcOutcome::Calculated &&
                    SaveStructurePage(path, StructurePage::Phase, 1, {});
         },
         {ListView}},
        {"structure-lines",
         [](const QString& path) {
             EXPECT_FALSE(LoadSGTables(true));
             EXPECT_TRUE(LoadAtomData());
             CurrentStructure = Halite();
             if (!LoadSymOps(CurrentStructure) || CalcStructurePattern(CalcPurpose::Quiet) != CalcOutcome::Calculated)
                 return false;
             // The bonds are worked out from the global SymOps, so this has to follow the loading
             // of the symmetry operators above.
             const BondTables bonds = ListBonds(CurrentStructure, CalcBonds(CurrentStructure, SymOps, 0, {}), true);
             // Three pages are saved to the same path in turn, and the test opens the file only
             // after the last, so it checks what the path holds by then.
             return SaveStructurePage(path, StructurePage::Lines, 1, bonds) &&
                    SaveStructurePage(path, StructurePage::Reflections, 1, bonds) &&
                    SaveStructurePage(path, StructurePage::Bonds, 1, bonds);
         },
         {ListView}},
        {"whole-fit",
         [](const QString& path) {
             LoadSilicon();
             WPFResult result;
             for (const auto& [name, fraction] : {std::pair{"Corundum", 0.6F}, std::pair{"Zincite", 0.4F}}) {
                 WPFPhase phase = NewWPFPhase();
                 phase.Model.Name = name;
                 phase.Rec.WtFraction = fraction;
                 // The colour is picked before the phase is added, while LastPhase still stands
                 // for the phases before it, so the two phases take different entries. ExpectInks
                 // demands distinct colours.
                 phase.Rec.Pen = int(DisplayColors.Overlays[result.Model.LastPhase() + 2]); // as a new phase has
                 result.Model.Phases.push_back(phase);
             }
             result.RHistory = {{1, 0.3}, {2, 0.12}};
             result.End = WPFEnd::Converged;
             result.Message = "Fitting Converged at Iteration 2";
             // The result has to be stored globally before the report is saved: the writer is
             // given only a path, and the colours below are read from the same place.
             LastWPFResult = result;
             return SaveWholeFitReport(path);
         },
         {GraphView},
         [] {
             std::vector<QColor> pens;
             for (const WPFPhase& phase : LastWPFResult.Model.Phases)
                 pens.push_back(ToQColor(ColorRef(phase.Rec.Pen)));
             return pens;
         }},
        {"graph",
         [](const QString& path) {
             Silicon();
             QString title;
             // The answer for a text prompt is laid ready before SaveGraph runs, since nobody is
             // there to type one.
             User().Texts = {"As received"};
             return SaveGraph(path, HardCopyPicture(), title);
         },
         {GraphView}},
        {"card",
         [](const QString& path) {
             Silicon();
             // A card that cannot be formatted gives an empty optional, which the next line turns
             // into a failed writer instead of reading it.
             const std::optional<FormattedCard> card = FormatCard(PhaseIdList[1], 0);
             return card && SaveCard(path, *card);
         },
         {ListView}},
        {"quantification",
         [](const QString& path) {
             // A chart needs two phases, with their results.
             FittedSilicon();
             // Overlay 1 is the silicon card that the fixture loaded. Its fraction of 0.7 and the
             // 0.3 of the phase added below make up the whole.
             RefOverlay[1].WtPct = 0.7F;
             RefOverlay.Add(
                 {.Name = "Corundum", .Formula = "Al2 O3", .Color = Colors::Red, .WtPct = 0.3F, .Density = 4});
             return SaveQuantReport(path);
         },
         {ListView, GraphView},
         [] {
             // The colour of the silicon card is read back rather than assumed; it must differ
             // from the red of the second phase, or ExpectInks fails.
             return std::vector{ToQColor(RefOverlay[1].Color), ToQColor(Colors::Red)};
         }},
    };
}

/// Selects each node in turn, and shows the data view of each that offers one: a list with lines, or a graph with a
/// curve or a picture. Pictures of the first view of each kind go to KELO_SHOTS. Returns the kinds shown, so that a
/// writer that adds to its document breaks no expectation, while whatever it adds is shown.
std::set<QString> WalkViews(XmlBrowserWindow& browser, const QString& shot)
{
    auto& tree = *browser.findChild<QTreeWidget*>("NodeBox");
    const auto& indicator = *browser.findChild<QToolButton*>("DataView");
    // The nodes are gathered before the first is selected, so that no iterator is in use while the
    // views switch. The pointers hold as long as the browser does not rebuild its tree.
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        items.push_back(*it);
    std::set<QString> shown;
    const QString folder = qEnvironmentVariable("KELO_SHOTS");
    auto picture = [&](const QString& view) {
        if (!folder.isEmpty())
            browser.window()->grab().save(QDir(folder).filePath(shot + '-' + view + ".png"));
    };
    picture("tree");
    for (QTreeWidgetItem* item : items) {
        tree.setCurrentItem(item);
        // The button shows whether the selected node has a data view. isHidden asks about the
        // button itself, whereas isVisible would also be false because of a hidden parent.
        if (indicator.isHidden())
            continue;
        // The kind is read while the tree is still shown, before the switch to the data view can
        // change the button.
        const QString kind = indicator.toolTip();
        const QString label = item->text(0);
        browser.ShowView(XmlBrowserWindow::View::Data);
        if (kind == ListView) {
            const auto& list = *browser.findChild<QTreeWidget*>("ListBox");
            const XmlNode* node = browser.SelectedNode();
            // A node without child elements may rightly give an empty list, so lines are demanded
            // only where there is something to list.
            const bool hasRows = node && std::ranges::any_of(node->Children, IsElement);
            EXPECT_TRUE(list.isVisible()) << label.toStdString();
            if (hasRows) {
                EXPECT_GT(list.topLevelItemCount(), 0) << shot.toStdString() << ' ' << label.toStdString();
            }
        } else if (kind == GraphView) {
            auto& graph = *browser.findChild<ScanGraph*>("ScanBox");
            EXPECT_TRUE(graph.isVisible()) << label.toStdString();
            EXPECT_TRUE(graph.HasCurve() || graph.HasPicture()) << shot.toStdString() << ' ' << label.toStdString();
        }
        // The check must come before the insertion below, or no kind would count as new and no
        // picture would be taken.
        if (!shown.contains(kind))
            picture(kind == ListView ? "list" : kind == GraphView ? "graph" : kind == AtomView ? "atoms" : "text");
        shown.insert(kind);
        // Back to the tree, so that the next node is selected from the same state as the first.
        browser.ShowView(XmlBrowserWindow::View::Tree);
    }
    return shown;
}

/// Each colour fills a part of a picture of the document, not a line's width.
void ExpectInks(const QString& path, const std::vector<QColor>& inks)
{
    // Most reports name no colours; for them the document is not even loaded.
    if (inks.empty())
        return;
    std::set<QString> distinct;
    for (const QColor& ink : inks)
        distinct.insert(ink.name());
    // With two equal colours one filled area would satisfy both, and a missing one would go
    // unnoticed.
    EXPECT_EQ(distinct.size(), inks.size()); // each has its own
    const XmlNode root = LoadXmlDocument(path);
    const std::vector<const XmlNode*> graphs = root.Descendants("Graph");
    ASSERT_FALSE(graphs.empty());
    for (const QColor& ink : inks) {
        int most = 0;
        for (const XmlNode* graph : graphs) {
            // The fixed 32-bit format makes the pixels comparable whatever the player returned.
            // The comparison is exact, so blended pixels at an edge do not count, and a null
            // picture has no rows and counts as 0.
            const QImage image = PlayMetafile(EmbeddedBytes(*graph)).convertToFormat(QImage::Format_RGB32);
            int count = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    count += QColor(image.pixel(x, y)) == ink ? 1 : 0;
            // The best single picture counts, not the sum, so thin traces in several graphs cannot
            // add up to an area. The limit of 400 pixels equals a square of 20 by 20.
            most = std::max(most, count);
        }
        EXPECT_GT(most, 400) << ink.name().toStdString();
    }
}

/// The tree has a node for each element of the document, in its order.
void ExpectWholeTree(const XmlBrowserWindow& browser, const QString& path)
{
    // The file is read again, independently of the browser, to have something to compare with. The
    // rows refer to nodes of this document, so it must live as long as they are used.
    XmlNode root = LoadXmlDocument(path);
    const TreeRows rows = ListTree(root);
    auto& tree = *browser.findChild<QTreeWidget*>("NodeBox");
    QStringList labels;
    // The iterator visits a parent before its children and the children in order, which is the
    // order of elements in the file, so the two label lists can be compared as they are.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        labels << (*it)->text(0);
    QStringList expected;
    for (const TreeRow& row : rows.Rows)
        expected << NodeLabel(*row.Node);
    EXPECT_EQ(labels, expected);
    // value(0) gives an empty string for an empty tree, so that case fails the expectation instead
    // of reading past the end.
    EXPECT_TRUE(labels.value(0).startsWith("<QLV"));
    EXPECT_EQ(DocumentCrcState(root), CrcState::Passed);
}

// Takes each document through the same course: write it, check its colours, open it in the main
// program's browser, then in the standalone one, and compare tree and views in both.
TEST(XmlBrowserReports, EveryDocumentOfTheProgramShowsInBothPrograms)
{
    for (const Report& report : Reports()) {
        SCOPED_TRACE(report.Name.toStdString());
        const QString path = Scratch(report.Name + ".xml");
        // An ASSERT ends the whole test, so the documents after a failed one are not tried; the
        // EXPECTs further down let the rest go on.
        ASSERT_TRUE(report.Write(path));
        ExpectInks(path, report.Inks());
        // An empty folder is needed for fresh copies, since QFile::copy does not replace a file
        // that is already there.
        if (const QString shots = qEnvironmentVariable("KELO_SHOTS"); !shots.isEmpty()) // to be opened by hand
            QFile::copy(path, QDir(shots).filePath(report.Name + ".xml"));

        Command::BrowseXmlFile(path);
        // Pending events are worked off before the window is looked up and its contents are read.
        Settle();
        XmlBrowserWindow& kelo = Find<XmlBrowserWindow>("xBrowse");
        ASSERT_EQ(kelo.Path(), QFileInfo(path).absoluteFilePath());
        ExpectWholeTree(kelo, path);
        // The main program shows the atoms of a structure in its structure view as well.
        std::set<QString> views = report.Views;
        if (LoadXmlDocument(path).Descendants("CrystalStructure").size() > 0)
            views.insert(AtomView);
        // std::ranges::includes needs both ranges sorted, which a std::set is. It asks only that
        // the expected views are among those shown, so further ones do no harm.
        EXPECT_TRUE(std::ranges::includes(WalkViews(kelo, "kelo-" + report.Name), views));
        CloseWindow(WindowId::xBrowse);

        // The host is declared before the window that refers to it, so it is destroyed after it.
        ScriptedStandaloneHost host;
        XmlBrowserWindow own(host);
        own.show();
        ASSERT_TRUE(own.OpenDocument(path));
        ExpectWholeTree(own, path);
        EXPECT_TRUE(std::ranges::includes(WalkViews(own, "qlv-xml-" + report.Name), report.Views));
        EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('|').toStdString();
        // The writers leave their data in globals, and some, such as FittedSilicon, add to what is
        // there; the reset keeps one document's data out of the next.
        FreshStart();
    }
}

TEST(XmlBrowserReports, ADoubleClickOnAReportsEmbeddedGraphShowsItsPicture)
{
    Silicon();
    XmlNode root{"QLV"};
    root.SetAttr("xmlns:dt", "urn:schemas-microsoft-com:datatypes");
    GraphToXml(root.Add("WPF-Report"), HardCopyPicture(), QStringLiteral("R%-Plot"));
    const QString path = Scratch("graph.xml");
    SaveBytes(path, XmlFileBytes(root));

    ScriptedStandaloneHost host;
    XmlBrowserWindow own(host);
    own.show();
    ASSERT_TRUE(own.OpenDocument(path));
    auto& tree = *own.findChild<QTreeWidget*>("NodeBox");
    // An item below a collapsed parent has no rectangle, and the click further down needs one.
    tree.expandAll();
    QTreeWidgetItem* graphItem = nullptr;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0).startsWith("<Graph"))
            graphItem = *it;
    ASSERT_NE(graphItem, nullptr);
    // The dots stand in the label for the embedded picture data, which the tree does not spell
    // out.
    EXPECT_EQ(graphItem->text(0), "<Graph type=wmf id=\"R%-Plot\"> ......");
    const QPoint place = tree.visualItemRect(graphItem).center();
    // A single click comes first, as it does from a real mouse, and goes to the viewport, since
    // visualItemRect counts in its coordinates.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, place);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, place);
    Settle();
    const auto& graph = *own.findChild<ScanGraph*>("ScanBox");
    EXPECT_TRUE(graph.isVisible());
    EXPECT_TRUE(graph.HasPicture());
}

TEST(XmlBrowserReports, TheProgramStoresTheDocumentItShowsFirstInItsRecentList)
{
    const QString first = WriteScratch("first.xml", "<r><a>1</a></r>");
    const QString second = WriteScratch("second.xml", "<r><b>2</b></r>");
    {
        ScriptedStandaloneHost host;
        XmlBrowserWindow own(host);
        own.show();
        ASSERT_TRUE(own.OpenDocument(first));
        ASSERT_TRUE(own.OpenDocument(second));
        ASSERT_TRUE(own.OpenDocument(first)); // it keeps its place in the list, below the second
        // The second document stands at 0 and the first at 1, so opening a listed document again
        // selects it without moving it up.
        EXPECT_EQ(own.findChild<QComboBox*>("fList")->currentIndex(), 1);
        own.close();
        // Two files and the window's line make three lines; the break after the last leaves a
        // fourth, empty part. Splitting at the line feed keeps the carriage return at the end of
        // each line.
        const QList<QByteArray> lines = BytesOf(host.SettingsPath()).split('\n');
        ASSERT_EQ(lines.size(), 4) << BytesOf(host.SettingsPath()).toStdString();
        EXPECT_TRUE(lines[0].startsWith("form= 0 "));
        // The first document is written ahead of the second although it stands below it in the
        // list, because it is the one being shown.
        EXPECT_EQ(lines[1], "file= " + first.toUtf8() + '\r');
        EXPECT_EQ(lines[2], "file= " + second.toUtf8() + '\r');
        EXPECT_EQ(lines[3], "");
    }
    // A new host and window stand for the next start of the program. Nothing is opened here, so
    // the current entry can come only from the stored settings.
    ScriptedStandaloneHost again;
    XmlBrowserWindow next(again);
    EXPECT_EQ(next.findChild<QComboBox*>("fList")->currentText(), first);
    FreshStart();
}

TEST(XmlBrowserReports, TheProgramOpensWhereItWasClosed)
{
    QPoint closedAt;
    QSize closedSize;
    {
        ScriptedStandaloneHost host;
        XmlBrowserWindow own(host);
        own.resize(700, 500);
        own.move(300, 200);
        own.show();
        Settle();
        // The place is read back after the window has settled rather than taken from the numbers
        // above, because a window system may put a window elsewhere than asked. pos() includes the
        // frame and size() does not.
        closedAt = own.pos();
        closedSize = own.size();
        own.close();
    }
    for (int run = 0; run < 2; ++run) { // the place must not creep by the frame's width from one run to the next
        ScriptedStandaloneHost again;
        XmlBrowserWindow next(again);
        next.show();
        Settle();
        EXPECT_EQ(next.pos(), closedAt) << "run " << run;
        EXPECT_EQ(next.size(), closedSize) << "run " << run;
        // Closing stores the place again, so the second run starts from what the first one wrote,
        // and a shift that happens on each start would show.
        next.close();
    }
    FreshStart();
}

} // namespace
} // namespace kelo
