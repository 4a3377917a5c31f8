#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/core/resultlists.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/macroresults.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/calibcurves.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/calibrationreport.h"
#include "engine/reports/characterization.h"
#include "engine/reports/comparisonreport.h"
#include "engine/reports/fitreport.h"
#include "engine/reports/overlayreport.h"
#include "engine/reports/paintreport.h"
#include "engine/reports/peakactions.h"
#include "engine/reports/peakidreports.h"
#include "engine/reports/peakreport.h"
#include "engine/reports/scatterplot.h"
#include "engine/reports/xml/peakcontent.h"
#include "engine/searchmatch/peakassignment.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/work/loadedscans.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/linecontent.h"
#include "engine/xmlfiles/patterncontent.h"
#include "numlib/maths/scalar.h"
#include "platform/textfile.h"
#include "support/engine/densitysource.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/reportsheets.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"
#include "support/engine/syntheticscan.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

QString Captions(const Table& table)
{
    QStringList captions;
    for (const TableColumn& column : table.Columns)
        captions << column.Caption.trimmed();
    return captions.join('|');
}

QString Cells(const Table& table, int row)
{
    return table.Row(row).Cells.mid(1).join('|');
}

FitProfileRec& AddProfile(float twoTheta, int area)
{
    FitProfileRec& profile = FitProfile.Add(InitFitProfile(ShapeChoice::Chosen, FitCount() + 1, twoTheta, 1100));
    profile.TopCounts = 1100;
    profile.BackCounts = 100;
    profile.AreaCounts = area;
    profile.Fwhm = 0.4F;
    return profile;
}

} // namespace

TEST(PeakTable, FollowsTheOptions)
{
    LoadSilicon();
    PeakList = {{.TwoTheta = 30, .FWHM = 0.2F, .Height = 1000, .Area = 5000, .Background = 100, .H = 1, .K = -1},
                {.TwoTheta = 40, .Height = 550, .Area = 2500, .Background = 100}};
    PeakHeader.OptionBits = 0;
    EXPECT_EQ(Captions(PeakTable()), "#|2-Theta|d(Å)|( h k l )|BG|Height|I%|Area|I%|P/N");
    EXPECT_EQ(Cells(PeakTable(), 1), "30.000|2.9761|( 1-1 0)|100|900|100.0|5000|100.0|14.2");
    EXPECT_EQ(Cells(PeakTable(), 2), "40.000|2.2521| |100|450|50.0|2500|50.0|9.6");
    EXPECT_TRUE(PeakTable().Row(1).Bold && !PeakTable().Row(2).Bold);

    Prefs.HklParentheses = false;
    PlotState.ZeroShift = 0.005F;
    PeakHeader.OptionBits = PeakOption::HeightWithBackground | PeakOption::NormalizeAreas | PeakOption::HideBackground |
                            PeakOption::HidePeakToNoise | PeakOption::EstimateSize;
    EXPECT_EQ(Cells(PeakTable(), 1), "30.005|2.9756|1|-1|0|1000|100.0|100.0|100.0");
}

TEST(PeakTable, PrintsThePeaksOfAnOverlaidScanAsTheWindowListsThem)
{
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    PatternRecs(2).ScanShift = 0.1F;
    PeakList = {{.TwoTheta = 30, .Height = 1000, .Background = 100},
                {.TwoTheta = 30.2F, .Height = 550, .Background = 100, .Tag = 1}};
    PeakHeader.OptionBits = PeakOption::HidePeakToNoise;
    const Table page = PeakTable(TableUse::Page);
    EXPECT_EQ(Cells(page, 2), "30.300|2.9473| |100|450|50.0|0|0.0|1");
    EXPECT_EQ(Cells(page, 2), Cells(PeakTable(TableUse::List), 2));
    EXPECT_EQ(page.Columns.back().Caption, "#");
}

TEST(PeakTable, APeakOfAnOverlaidScanHasTheDSpacingAndSizeOfThatScansWavelengthWhereverItIsListed)
{
    using namespace PeakOption;
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    PatternRecs(2).Anode = 1; // Mo, over the Cu pattern
    PatternRecs(2).ScanShift = 0.5F;
    PlotState.AnodeIndex = 0;
    Prefs.WaveLine = AnodeLine::KAlpha1;
    PlotState.ZeroShift = 0.25F;
    PeakList = {{.TwoTheta = 20, .FWHM = 0.2F, .Height = 1000, .Background = 100, .Tag = 1},
                {.TwoTheta = 25, .FWHM = 0.2F, .Height = 1000, .Background = 100}};
    PeakHeader.OptionBits =
        HideHkl | HideBackground | HidePeak | HideArea | HidePeakToNoise | EstimateFwhm | EstimateSize;
    const auto sizeAt = [](int anode, float twoTheta) {
        const PatternAnodeInUse in(anode);
        return FormatSize(CrystalliteSize(0.2F, twoTheta));
    };
    ASSERT_NE(sizeAt(1, 20.75F), sizeAt(0, 20.75F));

    // 20.75 degrees at 0.70930 A, where the Cu wavelength would give 4.2772; the pattern's own peak keeps Cu.
    const Table table = PeakTable();
    EXPECT_EQ(Cells(table, 1), "20.750|1.9693|" + FormatFWHM(0.2F) + '|' + sizeAt(1, 20.75F) + "|1");
    EXPECT_EQ(Cells(table, 2), "25.250|3.5242|" + FormatFWHM(0.2F) + '|' + sizeAt(0, 25.25F) + "|0");
    EXPECT_EQ(Cells(PeakTable(TableUse::Page), 1), Cells(table, 1));
    EXPECT_FLOAT_EQ(Lambda(), 1.54056F);

    ASSERT_TRUE(XmlSavePeaks(Scratch("search.xml"), PeakContent::Search));
    const XmlNode search = OpenXmlDocument(Scratch("search.xml")).value();
    const auto peaks = search.Descendants("Peak");
    ASSERT_EQ(peaks.size(), 2U);
    EXPECT_EQ(peaks[0]->Attr("d").value(), "1.9693");
    EXPECT_EQ(peaks[0]->TextOf("Crystallite"), sizeAt(1, 20.75F));
    EXPECT_EQ(peaks[1]->Attr("d").value(), "3.5242");

    // The d-I lists made of the peaks, in a document and in a file, stand where the report lists them.
    ASSERT_TRUE(XmlSavePeaksAsDIList(Scratch("lines.xml")));
    const XmlNode lines = OpenXmlDocument(Scratch("lines.xml")).value();
    const auto listed = lines.Descendants("Peak");
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0]->Attr("d").value(), "1.9693");
    EXPECT_EQ(listed[1]->Attr("d").value(), "3.5242");
    const std::optional<OverlayRec> list = PeakDList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Lines.size(), 2U);
    // By falling d, and each at the angle of its d at Cu.
    EXPECT_EQ(FormatDSpacing(list->Lines[0].D), "3.5242");
    EXPECT_EQ(FormatDSpacing(list->Lines[1].D), "1.9693");
    EXPECT_FLOAT_EQ(list->Lines[0].TwoTheta, 25.25F);
    EXPECT_NEAR(list->Lines[1].TwoTheta, 46.05, 0.01);
}

// Peaks kept hidden through the loading of this pattern are saved under its name: the documents say whose they are,
// as the printed and listed reports do, and their lines read back as before.
TEST(PeakTable, AListKeptFromAnotherPatternSaysSoInItsDocuments)
{
    LoadSilicon();
    PeakList = {{.TwoTheta = 28.44F, .Height = 1100, .Background = 100}, {.TwoTheta = 47.3F, .Height = 600}};
    const auto notes = [](const XmlNode& list) {
        QStringList texts;
        for (const XmlNode* note : list.All("Note"))
            texts << note->Text;
        return texts;
    };
    for (const bool kept : {false, true}) {
        PeakListKeptFrom = kept ? "/lab/dolomite.xy" : "";
        const QString said = "The Listed Peaks Were Found on [dolomite.xy], Not on [" + CurrentScan.FileName +
                             "]: Find the Peaks of [" + CurrentScan.FileName + "] First!";
        for (const PeakContent content : {PeakContent::Search, PeakContent::IdCompact, PeakContent::Comparison}) {
            const QString path = Scratch(QString("peaks%1%2.xml").arg(int(content)).arg(kept));
            ASSERT_TRUE(XmlSavePeaks(path, content));
            const XmlNode root = OpenXmlDocument(path).value();
            const auto saved = root.Descendants(
                QStringList{"PeakSearch", "Peak-ID-Extended", "Peak-ID-Compact", "PeakComparison"}[int(content)]);
            ASSERT_EQ(saved.size(), 1U);
            EXPECT_EQ(notes(*saved[0]).contains(said), kept) << notes(*saved[0]).join('|').toStdString();
            EXPECT_EQ(saved[0]->All("Peak").size(), 2U);
        }
        // Read again, the peaks are the other pattern's.
        const XmlNode search = OpenXmlDocument(Scratch(QString("peaks0%1.xml").arg(kept))).value();
        const QString before = std::exchange(PeakListKeptFrom, "/lab/earlier.xy");
        ASSERT_TRUE(ReadXmlPeakResults(*search.Descendants("PeakSearch").at(0)));
        EXPECT_EQ(PeakList.Count(), 2);
        EXPECT_EQ(PeakListKeptFrom, before);
        const QString path = Scratch(QString("lines%1.xml").arg(kept));
        ASSERT_TRUE(XmlSavePeaksAsDIList(path));
        const XmlNode root = OpenXmlDocument(path).value();
        const std::optional<OverlayRec> lines = XmlDIOverlay(*XmlFindPatternNode(root), path);
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->Lines.size(), 2U);
        const auto saved = root.Descendants("d-I-List");
        ASSERT_EQ(saved.size(), 1U);
        EXPECT_EQ(notes(*saved[0]), kept ? QStringList{said} : QStringList());

        // The peaks as a d-I list, in the editor and in its files, are named after the pattern that they were found on.
        const QString named = kept ? "dolomite.xy" : PatternTitle();
        ASSERT_TRUE(PeakDList());
        EXPECT_EQ(PeakDList()->Name, named);
        for (const DListLayout layout : {DListLayout::Own, DListLayout::Duzo}) {
            const QString file = Scratch(QString("lines%1%2.dsp").arg(int(layout)).arg(kept));
            ASSERT_TRUE(WritePeakDList(file, layout));
            EXPECT_EQ(ReadLines(file).value(0), named);
        }
    }
}

TEST(PeakIdTables, ShowTheLinesOfThePeaks)
{
    LoadSilicon();
    OverlaySilicon();
    PeakList = {{.TwoTheta = 28.42F, .Height = 1100, .Background = 100},
                {.TwoTheta = 33, .Height = 600, .Background = 100}};
    EXPECT_EQ(Cells(CompactIdTable(), 1), "28.420|3.1379|100.0| 0.020 (100.0%)");
    EXPECT_EQ(PeakList[1].LinePhase, 0);

    const TableReport compact = PeakIdPages();
    ASSERT_EQ(compact.Body.RowCount(), 4);
    EXPECT_EQ(compact.Body.Row(3).Cells.last(), "47.300 (55.0%)");
    EXPECT_EQ(compact.RowLabels.value(4), "Unmatched Line");

    GraftIndices();
    EXPECT_EQ(Cells(ExtendedIdTable(), 1), "28.420|3.1379|1000|100.0|Silicon|3.1357|100.0|( 1 1 1)|28.440|0.020");
    EXPECT_EQ(Cells(ExtendedIdTable(), 2), "33.000|2.7121|500|50.0| | | | | | ");

    RefOverlay[1].Shift2T = 0.1F; // the page does not show the old match
    EXPECT_EQ(LineShiftPages().Body.Row(1).Cells.last(), "0.120");
    // The shifts of an overlay kept from the pattern before are those that it was given there.
    RefOverlay[1].KeptFrom = "/data/dolomite.raw";
    EXPECT_TRUE(LineShiftPages().Remarks.at(1).Text.contains(" - Silicon (kept from dolomite.raw"));
    EXPECT_TRUE(PeakIdPages().Remarks.at(0).Text.contains(" - Silicon (kept from dolomite.raw"));
    EXPECT_TRUE(OverlayListPages().Body.Row(1).Cells.at(1).startsWith("Silicon (kept from dolomite.raw"));
    RefOverlay.Clear();
    EXPECT_EQ(ExtendedIdTable().Row(1).Cells.last(), " ");
}

TEST(PeakIdTables, TheCompactReportSaysWhichShownPhasesItHasNoColumnFor)
{
    LoadSilicon();
    PeakList = {{.TwoTheta = 28.44F, .Height = 1100, .Background = 100}, {.TwoTheta = 47.3F, .Height = 600}};
    const auto noted = [](const std::vector<Remark>& remarks) {
        QStringList texts;
        for (const Remark& remark : remarks)
            texts << remark.Text;
        return texts.filter("Shown Phases Are Listed");
    };
    const auto xmlNotes = [](const QString& path) {
        const XmlNode root = OpenXmlDocument(path).value();
        QStringList texts;
        for (const XmlNode* note : root.Descendants("Peak-ID-Compact").at(0)->All("Note"))
            texts << note->Text;
        return texts.filter("Shown Phases Are Listed");
    };
    for (int phase = 1; phase <= 16; ++phase)
        OverlaySilicon(0, QString("Phase %1").arg(phase));
    const auto hidden = [] { RefOverlay[OverlayCount()].Shown = OverlayShown::Hidden; };
    OverlaySilicon(0, "Hidden");
    hidden();
    const TableReport full = PeakIdPages();
    ASSERT_TRUE(full.ColumnRemarks);
    EXPECT_TRUE(noted(full.ColumnRemarks(full.Body.ColumnCount())).isEmpty());
    ASSERT_TRUE(XmlSavePeaks(Scratch("sixteen.xml"), PeakContent::IdCompact));
    EXPECT_TRUE(xmlNotes(Scratch("sixteen.xml")).isEmpty());

    // The printout and the document have a column for each of the first 16 shown phases; the list and its file, 32.
    OverlaySilicon(0, "Phase 17");
    const QString beyond16 =
        "Only the First 16 Shown Phases Are Listed: 1 from [Phase 17] On Are Left Out, and No Peak Shows Their Lines";
    const TableReport printed = PeakIdPages();
    EXPECT_EQ(noted(printed.ColumnRemarks(printed.Body.ColumnCount())), QStringList{beyond16});
    // Columns that the page has no room for are left out as well.
    EXPECT_EQ(noted(printed.ColumnRemarks(4 + 10)),
              QStringList{"Only the First 10 Shown Phases Are Listed: 7 from [Phase 11] On Are Left Out, and No Peak "
                          "Shows Their Lines"});
    // On a page, the note names the first phase whose column is not printed, whether the report or the page lacks it.
    QStringList onPage;
    for (const RecordingSurface& sheet : RecordTable(printed))
        onPage << sheet.Texts();
    const QStringList pageNotes = onPage.filter("Shown Phases Are Listed");
    ASSERT_EQ(pageNotes.size(), 1) << qPrintable(onPage.join('|'));
    const int listed = pageNotes[0].section(' ', 3, 3).toInt();
    for (int phase = 1; phase <= 17; ++phase)
        EXPECT_EQ(onPage.contains(QString("Phase %1").arg(phase)), phase <= listed) << phase;
    ASSERT_TRUE(XmlSavePeaks(Scratch("seventeen.xml"), PeakContent::IdCompact));
    EXPECT_EQ(xmlNotes(Scratch("seventeen.xml")), QStringList{beyond16});
    EXPECT_TRUE(CompactIdNotes().isEmpty());
    EXPECT_EQ(CompactIdTable().ColumnCount(), 4 + 17);

    for (int phase = 18; phase <= 34; ++phase)
        OverlaySilicon(0, QString("Phase %1").arg(phase));
    const QString beyond32 =
        "Only the First 32 Shown Phases Are Listed: 2 from [Phase 33] On Are Left Out, and No Peak Shows Their Lines";
    EXPECT_EQ(CompactIdNotes(), QStringList{beyond32});
    EXPECT_EQ(CompactIdTable().ColumnCount(), 4 + 32);
    ASSERT_TRUE(SaveIDC(Scratch("many.idc")));
    EXPECT_TRUE(ReadLines(Scratch("many.idc")).contains(beyond32));
}

// Peaks kept hidden through the loading of this pattern are its own once the user edits them here: an analysis of it
// takes them as they stand, where it would search the pattern in their place.
TEST(PeakIdTables, AKeptListWhoseIndicesAreMovedOrWhoseUngraftedPeaksAreTrimmedIsThePatternsOwn)
{
    LoadSilicon();
    OverlaySilicon();
    const auto keep = [] {
        PeakList = {{.TwoTheta = 28.42F, .Height = 1100, .Background = 100, .H = 1},
                    {.TwoTheta = 33, .Height = 600, .Background = 100}};
        PeakListKeptFrom = "/lab/other.dif";
    };
    keep();
    GraftIndices(); // the lines are matched to the peaks, which stay as they were found
    EXPECT_EQ(PeakListKeptFrom, "/lab/other.dif");
    TrimUngraftedPeaks();
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    EXPECT_EQ(EnsurePeakList(PeakListNeed::KeepLines), 1);
    EXPECT_EQ(PeakList[1].TwoTheta, 28.42F);

    keep();
    ASSERT_TRUE(MoveIndicesToNeighbour(1, 1));
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    EXPECT_EQ(EnsurePeakList(PeakListNeed::KeepLines), 2);
    EXPECT_EQ(PeakList[2].H, 1);
}

TEST(PeakIdTables, APeakKeepsItsPhaseWhenAnOverlayBeforeItIsRemoved)
{
    LoadSilicon();
    OverlaySilicon(5, "Shifted");
    OverlaySilicon();
    PeakList = {{.TwoTheta = 28.42F, .Height = 1100, .Background = 100}};
    GraftIndices();
    ASSERT_EQ(PeakList[1].LinePhase, 2);
    RemoveRefOverlay(1);
    EXPECT_EQ(Cells(ExtendedIdTable(), 1), "28.420|3.1379|1000|100.0|Silicon|3.1357|100.0|( 1 1 1)|28.440|0.020");
    RemoveRefOverlay(1);
    EXPECT_EQ(PeakList[1].LinePhase, 0);
    EXPECT_EQ(Cells(ExtendedIdTable(), 1), "28.420|3.1379|1000|100.0| | | | | | ");
}

TEST(PeakIdTables, APeakLosesItsPhaseWhenTheOverlaysAreCleared)
{
    LoadSilicon();
    OverlaySilicon();
    PeakList = {{.TwoTheta = 28.42F, .Height = 1100, .Background = 100}};
    GraftIndices();
    ASSERT_EQ(PeakList[1].LinePhase, 1);
    ClearOverlays();
    OverlaySilicon(5, "Shifted");
    EXPECT_EQ(PeakList[1].LinePhase, 0);
    EXPECT_EQ(Cells(ExtendedIdTable(), 1), "28.420|3.1379|1000|100.0| | | | | | ");
}

TEST(PeakIdTables, IdentifyOnlyThePeaksOfTheCurrentPattern)
{
    LoadSilicon();
    OverlaySilicon();
    AddOverlaidScan(SiliconScan());
    PatternRecs(2).ScanShift = 0.1F;
    // The other sample's peak lies nearer the line at 28.44 than the pattern's own, and stands between its peaks.
    PeakList = {{.TwoTheta = 28.4F, .Height = 1100, .Background = 100},
                {.TwoTheta = 28.43F, .Height = 2100, .Background = 100, .Tag = 1},
                {.TwoTheta = 47.28F, .Height = 600, .Background = 100}};
    GraftIndices();
    EXPECT_EQ(PeakList[1].LinePhase, 1);
    EXPECT_EQ(PeakList[2].LinePhase, 0);
    // It has no row: listed, it would read as a peak of this pattern that no phase explains, on this pattern's scale.
    const Table extended = ExtendedIdTable();
    ASSERT_EQ(extended.RowCount(), 2);
    EXPECT_EQ(Cells(extended, 1), "28.400|3.1401|1000|100.0|Silicon|3.1357|100.0|( 1 1 1)|28.440|0.040");
    EXPECT_EQ(extended.Row(2).Cells.at(1), Format2Theta(47.28F));
    EXPECT_EQ(extended.Row(2).Cells.at(5), "Silicon");
    const Table compact = CompactIdTable();
    ASSERT_EQ(compact.RowCount(), 2);
    EXPECT_EQ(Cells(compact, 1), "28.400|3.1401|100.0| 0.040 (100.0%)");
    EXPECT_EQ(compact.Row(2).Cells.at(1), Format2Theta(47.28F));
    EXPECT_TRUE(compact.Row(2).Cells.at(4).startsWith(" 0.020")) << qPrintable(compact.Row(2).Cells.at(4));
    EXPECT_EQ(Cells(PeakIdPages().Body, 2), Cells(compact, 2));
    EXPECT_EQ(LineShiftPages().Body.RowCount(), 2);
    // The rows lead to the peaks behind them, and back.
    EXPECT_EQ(compact.Row(2).Key, 3);
    EXPECT_EQ(extended.Row(2).Key, 3);
    for (const auto& [row, peak] : {std::pair{1, 1}, {2, 3}, {3, 0}})
        EXPECT_EQ(IdentifiedPeak(row), peak) << row;
    for (const auto& [peak, row] : {std::pair{1, 1}, {2, 0}, {3, 2}, {4, 0}})
        EXPECT_EQ(IdentifiedRow(peak), row) << peak;

    TrimUngraftedPeaks();
    EXPECT_EQ(PeakList.Count(), 3);
}

TEST(PeakIdTables, KeepALineChosenByHandInXml)
{
    LoadSilicon();
    OverlaySilicon();
    OverlaySilicon(0.1, "Shifted");
    PeakList = {{.TwoTheta = 28.45F, .Height = 1000}};
    GraftIndices();
    AssignPeakLine(PeakList[1], PeakLineChoices(PeakList[1]).at(1));

    const auto phaseIn = [](const QString& path) {
        return OpenXmlDocument(path).value().Descendants("Peak").at(0)->Attr("id").value();
    };
    ASSERT_TRUE(XmlSavePeaks(Scratch("chosen.xml"), PeakContent::IdExtended));
    EXPECT_EQ(phaseIn(Scratch("chosen.xml")), "Shifted");
    ASSERT_TRUE(SaveIDE(Scratch("matched.xml"))); // no window shows the choice
    EXPECT_EQ(phaseIn(Scratch("matched.xml")), "Silicon");
}

TEST(OverlayListPages, CountTheLinesInUse)
{
    LoadSilicon();
    OverlaySilicon();
    const auto linesInUse = [] { return OverlayListPages().Body.Row(1).Cells.last(); };
    AddProfile(28.44F, 3000);
    AddProfile(47.3F, 1000);
    EXPECT_EQ(linesInUse(), "3");
    CollectOverlayLines();
    EXPECT_EQ(linesInUse(), "2");
    EraseFit(2);
    EXPECT_EQ(linesInUse(), "1");
}

TEST(ComparisonTable, HasARowForEachPeakOfTheCurrentPattern)
{
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    PeakList = {{.TwoTheta = 29.988F, .FWHM = 0.25F, .Height = 300, .Tag = 1},
                {.TwoTheta = 30, .Height = 100},
                {.TwoTheta = 40, .Height = 50}};
    const Table table = ComparisonTable();
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Row(1).Key, 2);
    EXPECT_EQ(table.Row(1).Cells.last(), "-0.012 (100.0%, 0.250)");
    EXPECT_EQ(table.Row(2).Cells.last(), " ");

    // A scan measured over a shorter range has no peak where it was not measured, which a blank would say it has not.
    PatternRecs(2).EndAngle = 35;
    EXPECT_EQ(ComparisonTable().Row(1).Cells.last(), "-0.012 (100.0%, 0.250)");
    EXPECT_EQ(ComparisonTable().Row(2).Cells.last(), "---");
    PatternRecs(2).EndAngle = 29.995F; // its peak lies within the window of a row beyond its end
    EXPECT_EQ(ComparisonTable().Row(1).Cells.last(), "-0.012 (100.0%, 0.250)");
    PatternRecs(2).EndAngle = 35;
    PatternRecs(2).ScanShift = 5.5F; // it was measured up to what reads as 40.5 degrees
    EXPECT_EQ(ComparisonTable().Row(2).Cells.last(), " ");
}

TEST(ComparisonTable, AScanOfWhichTheListHoldsNoPeakIsNotComparedAsOneWithoutThem)
{
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    PeakList = {{.TwoTheta = 29.988F, .FWHM = 0.25F, .Height = 300, .Tag = 1},
                {.TwoTheta = 30, .Height = 100},
                {.TwoTheta = 40, .Height = 50}};
    // Overlaid after the peaks of the overlays were searched: a blank would say that it has no peak at 30 or 40.
    Pattern later = SiliconScan();
    later.EndAngle = 35;
    AddOverlaidScan(later);
    const auto cells = [](int row) {
        return ComparisonTable().Row(row).Cells.mid(ComparisonTable().ColumnCount() - 2);
    };
    EXPECT_EQ(cells(1), (QStringList{"-0.012 (100.0%, 0.250)", "?"}));
    EXPECT_EQ(cells(2), (QStringList{" ", "---"})) << "not measured there";
    const QString note =
        "No Peaks of [" + PatternRecs(3).FileName +
        "] Are Listed: Find Peaks in All Overlays (Overlay in Analyze > Find Peaks, F2) to Compare Them!";
    EXPECT_EQ(ComparisonNotes(), QStringList{note});
    ASSERT_TRUE(SavePKC(Scratch("later.pkc")));
    EXPECT_TRUE(ReadLines(Scratch("later.pkc")).contains(note));
    ASSERT_TRUE(SavePKC(Scratch("later.xml")));
    const auto notes = OpenXmlDocument(Scratch("later.xml")).value().Descendants("Note");
    EXPECT_TRUE(std::ranges::any_of(notes, [&](const XmlNode* one) { return one->Text == note; }));

    // A new search of the pattern alone has erased the overlays' peaks.
    PeakList.RemoveIf([](const PeakRec& peak) { return peak.Tag != 0; });
    EXPECT_EQ(cells(1), (QStringList{"?", "?"}));
    EXPECT_EQ(cells(2), (QStringList{"?", "---"}));
}

TEST(ComparisonTable, AScanWhoseSearchFoundNoPeakHasNoneWhereOneNeverSearchedIsUnknown)
{
    LoadSilicon();
    PeakFind();
    AddOverlaidScan(CountingNoiseScan(20, 60)); // searched below, and it has no peak
    OverlayPeaks();
    ASSERT_FALSE(HasPeaksOf(1));
    Pattern later = SiliconScan();
    later.FileName = "later.xy";
    AddOverlaidScan(later); // overlaid after the search
    const auto column = [](int scan) {
        QStringList cells;
        const Table table = ComparisonTable();
        for (int row = 1; row <= table.RowCount(); ++row)
            cells << table.Row(row).Cells[table.ColumnCount() - ScanCount() + scan - 1];
        return cells;
    };
    const QStringList blanks(3, " ");
    const QStringList unknown(3, "?");
    const auto notedAsNotListed = [](const QString& name) {
        return std::ranges::any_of(ComparisonNotes(), [&](const QString& note) { return note.contains(name); });
    };
    ASSERT_EQ(ComparisonTable().RowCount(), 3);
    EXPECT_EQ(column(2), blanks);
    EXPECT_EQ(column(3), unknown);
    EXPECT_FALSE(notedAsNotListed("noise.xy"));
    EXPECT_TRUE(notedAsNotListed("later.xy"));

    // The marks follow their scans when the scans are moved, and come back with the peaks from a peak file.
    PlotState.ActiveScan = 3;
    ASSERT_TRUE(MoveActiveScan(2));
    EXPECT_EQ(column(2), unknown);
    EXPECT_EQ(column(3), blanks);
    ASSERT_TRUE(SavePeakFile(Scratch("searched.pks")));
    ClearPeakList();
    EXPECT_TRUE(notedAsNotListed("noise.xy")) << "the list emptied";
    ASSERT_TRUE(ReadPeakFile(Scratch("searched.pks")));
    EXPECT_EQ(column(3), blanks);
    EXPECT_FALSE(notedAsNotListed("noise.xy"));

    // A new search of the pattern alone erases what the overlays' search found.
    PeakHeader.EraseExisting = true;
    PeakFind();
    EXPECT_EQ(column(2), unknown);
    EXPECT_TRUE(notedAsNotListed("noise.xy"));
}

TEST(ComparisonTable, AScanSearchedWithNoPeakStaysSoWhenThePatternsPeaksAllGo)
{
    LoadSilicon();
    PeakFind();
    AddOverlaidScan(CountingNoiseScan(20, 60));
    OverlayPeaks();
    ASSERT_FALSE(HasPeaksOf(1));
    ASSERT_TRUE(ScanPeaksKnown(1));
    // As a removed background or an undo sets the pattern's peaks aside: the list is then empty.
    ReplaceCurrentPatternPeaks({});
    ASSERT_TRUE(PeakList.Empty());
    EXPECT_TRUE(ScanPeaksKnown(1));
    PeakHeader.EraseExisting = false;
    PeakFind();
    ASSERT_GT(ComparisonTable().RowCount(), 0);
    EXPECT_TRUE(ComparisonNotes().filter("noise.xy").isEmpty()) << qPrintable(ComparisonNotes().join(" | "));
    ClearPeakList();
    EXPECT_FALSE(ScanPeaksKnown(1)) << "the list erased";
}

TEST(ComparisonTable, AScanOverlaidAfterAPeakFileWasReadIsNotOneThatTheFileSaysWasSearched)
{
    LoadSilicon();
    PeakFind();
    AddOverlaidScan(CountingNoiseScan(20, 60));
    // The header's last ten bytes, after the file's tag, hold a bit for each searched scan by its tag; a file of no
    // searched scan has them 0, as every file written before.
    const auto spareBytes = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().mid(2 + 90, 10) : QByteArray();
    };
    ASSERT_TRUE(SavePeakFile(Scratch("pattern.pks")));
    EXPECT_EQ(spareBytes(Scratch("pattern.pks")), QByteArray(10, '\0'));
    OverlayPeaks();
    ASSERT_TRUE(SavePeakFile(Scratch("searched.pks")));
    EXPECT_EQ(spareBytes(Scratch("searched.pks")), QByteArray(1, '\2') + QByteArray(9, '\0'));
    DropOverlaidScans();
    ASSERT_TRUE(ReadPeakFile(Scratch("searched.pks")));
    Pattern later = SiliconScan();
    later.FileName = "later.xy";
    AddOverlaidScan(later);
    EXPECT_FALSE(ScanPeaksKnown(1));
    EXPECT_FALSE(ComparisonNotes().filter("later.xy").isEmpty()) << qPrintable(ComparisonNotes().join(" | "));
}

TEST(ComparisonTable, SaysWhichOverlaidScansItHasNoRoomFor)
{
    LoadSilicon();
    PeakFind();
    for (int scan = 2; scan <= 33; ++scan) {
        Pattern overlaid = SiliconScan();
        overlaid.FileName = QString("s%1.xy").arg(scan);
        AddOverlaidScan(overlaid);
    }
    OverlayPeaks();
    EXPECT_TRUE(ComparisonNotes().filter("Overlaid Scans Are Compared").isEmpty());
    for (const int scan : {34, 35}) {
        Pattern overlaid = SiliconScan();
        overlaid.FileName = QString("s%1.xy").arg(scan);
        AddOverlaidScan(overlaid);
    }
    const QString note = "Only the First 32 Overlaid Scans Are Compared: 2 from [s34.xy] On Are Left Out";
    EXPECT_EQ(ComparisonNotes().filter("Overlaid Scans Are Compared"), QStringList{note});
    EXPECT_TRUE(
        std::ranges::any_of(ComparisonPages().Remarks, [&](const auto& remark) { return remark.Text == note; }));
    ASSERT_TRUE(SavePKC(Scratch("many.pkc")));
    EXPECT_TRUE(ReadLines(Scratch("many.pkc")).contains(note));

    // The page has room for the columns of only a few of the 32 compared scans, names those with their offsets and
    // says from which on it prints none; a page that holds them all says nothing of it.
    const auto printed = [] {
        QStringList texts;
        for (const RecordingSurface& sheet : RecordTable(ComparisonPages()))
            texts << sheet.Texts();
        QStringList heads = texts.filter(QRegularExpression(R"(^s\d+\.xy$)"));
        heads.removeDuplicates();
        const QStringList named = texts.filter(QRegularExpression(R"(^\[s\d+\.xy\] .*<)"));
        EXPECT_EQ(named.size(), heads.size()) << named.join('|').toStdString();
        return std::pair(int(heads.size()), texts.join(' '));
    };
    const auto [columns, text] = printed();
    ASSERT_GT(columns, 0);
    ASSERT_LT(columns, 32);
    EXPECT_TRUE(text.contains(QString("The Page Has Room for the First %1 Overlaid Scans: %2 from [s%3.xy] On Are Not "
                                      "Printed - Print in Landscape or Save the Report for All")
                                  .arg(columns)
                                  .arg(32 - columns)
                                  .arg(columns + 2)))
        << text.toStdString();
    // A page in landscape has room for more, and does not ask for itself; the saved report holds every column.
    {
        const QScopedValueRollback across(Prefs.ReportOrientation, PageOrientation::Landscape);
        const auto [wide, turned] = printed();
        EXPECT_GT(wide, columns);
        ASSERT_LT(wide, 32);
        EXPECT_TRUE(
            turned.contains(QString("The Page Has Room for the First %1 Overlaid Scans: %2 from [s%3.xy] On Are "
                                    "Not Printed - Save the Report for All")
                                .arg(wide)
                                .arg(32 - wide)
                                .arg(wide + 2)))
            << turned.toStdString();
        EXPECT_FALSE(turned.contains("Landscape")) << turned.toStdString();
    }
    const QString saved = ReadLines(Scratch("many.pkc")).join('\n');
    for (int scan = 2; scan <= 33; ++scan)
        EXPECT_TRUE(saved.contains(QString(" s%1.xy").arg(scan))) << scan;
    while (ScanCount() > 2)
        RemoveOverlaidScan(ScanCount());
    const auto [one, alone] = printed();
    EXPECT_EQ(one, 1);
    EXPECT_FALSE(alone.contains("Not Printed")) << alone.toStdString();
}

TEST(ComparisonTable, SaysWhichPatternItsKeptPeaksWereFoundOn)
{
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    PeakList = {{.TwoTheta = 29.988F, .Height = 300, .Tag = 1}, {.TwoTheta = 30, .Height = 100}};
    const QScopedValueRollback kept(PeakListKeptFrom, QString("/lab/other.dif"));
    const QString note = KeptPeaksNote();
    ASSERT_FALSE(note.isEmpty());
    EXPECT_EQ(ComparisonNotes(), QStringList{note});
    ASSERT_TRUE(SavePKC(Scratch("kept.pkc")));
    EXPECT_TRUE(ReadLines(Scratch("kept.pkc")).contains(note));
    EXPECT_EQ(ComparisonPages().Caution, note);
}

TEST(ComparisonTable, SaysThatAScanOfAnotherAnodeIsComparedAsItStands)
{
    LoadSilicon();
    AddOverlaidScan(SiliconScan());
    PeakList = {{.TwoTheta = 29.988F, .Height = 300, .Tag = 1}, {.TwoTheta = 30, .Height = 100}};
    EXPECT_TRUE(ComparisonNotes().isEmpty());

    // Its peaks of the planes of the pattern's lie at other angles: the offsets are of counts taken as they stand.
    constexpr int Molybdenum = 1;
    ASSERT_EQ(CurrentScan.Anode, 0);
    PatternRecs(2).FileName = "mo.raw";
    PatternRecs(2).Anode = Molybdenum;
    const QString warning =
        "Warning: [mo.raw] Was Scanned in Anode Mo, the Pattern in Cu - Its Angles Are Taken as They Stand!";
    EXPECT_EQ(ComparisonNotes(), QStringList{warning});
    ASSERT_TRUE(SavePKC(Scratch("mo.pkc")));
    EXPECT_TRUE(ReadLines(Scratch("mo.pkc")).contains(warning));
    EXPECT_EQ(ComparisonPages().Remarks.back().Text, warning);
    ASSERT_TRUE(SavePKC(Scratch("mo.xml")));
    const XmlNode root = OpenXmlDocument(Scratch("mo.xml")).value();
    const auto notes = root.Descendants("Note");
    EXPECT_TRUE(std::ranges::any_of(notes, [&](const XmlNode* note) { return note->Text == warning; }));
}

TEST(PeakActions, RescaleAndMoveIndices)
{
    LoadSilicon();
    const int top = CurrentScan.MaxCount;
    PeakList = {{.TwoTheta = 30, .Height = top - 50, .Area = 800, .Background = 40, .H = 1},
                {.TwoTheta = 40},
                {.TwoTheta = 50, .L = 2}};
    RescalePeaks();
    EXPECT_EQ(PeakList[1].Height, top - 50); // within half the noise
    PeakList[1].Height = top / 2;
    RescalePeaks();
    EXPECT_EQ(std::tuple(PeakList[1].Height, PeakList[1].Area, PeakList[1].Background), std::tuple(top, 1600, 80));

    // The peaks of an overlaid scan, however high, neither set the factor nor take it.
    AddOverlaidScan(SiliconScan());
    PeakList.Add({.TwoTheta = 45, .Height = 4 * top, .Area = 900, .Background = 30, .Tag = 1});
    PeakList[1].Height = top / 2;
    RescalePeaks();
    EXPECT_EQ(std::tuple(PeakList[1].Height, PeakList[1].Area, PeakList[1].Background), std::tuple(top, 3200, 160));
    EXPECT_EQ(std::tuple(PeakList[4].Height, PeakList[4].Area, PeakList[4].Background), std::tuple(4 * top, 900, 30));
    PeakList.Remove(4);

    // A list kept hidden from another pattern is rescaled to this one at the user's word, as its button says, and
    // stays that pattern's.
    PeakList[1].Height = top / 2;
    PeakListKeptFrom = "/lab/other.dif";
    RescalePeaks();
    EXPECT_EQ(PeakList[1].Height, top);
    EXPECT_EQ(PeakListKeptFrom, "/lab/other.dif");
    PeakListKeptFrom.clear();

    EXPECT_FALSE(MoveIndicesToNeighbour(1, -1));
    EXPECT_TRUE(MoveIndicesToNeighbour(1, +1));
    EXPECT_FALSE(MoveIndicesToNeighbour(2, +1));
    EXPECT_EQ(std::pair(PeakList[1].H, PeakList[2].H), std::pair(0, 1));
}

TEST(PeakFiles, TheChosenKindOfDListGivesItsLayoutWhateverTheNameSays)
{
    LoadSilicon();
    PeakFind();
    ASSERT_TRUE(SavePeaksAs(PeakFileKind::Aid, Scratch("peaks.txt")));
    EXPECT_TRUE(ReadLines(Scratch("peaks.txt")).value(1).startsWith("DUZO 3 Cu"));
    ASSERT_TRUE(SavePeaksAs(PeakFileKind::DList, Scratch("peaks.aid")));
    EXPECT_TRUE(ReadLines(Scratch("peaks.aid")).value(1).contains(" 3 DSPACE "));
}

TEST(CalibrationTable, FollowsErasedPeaksAndLines)
{
    LoadSilicon(0.1);
    AutoCalibrate();
    EraseListedPeak(1); // renumbers the peaks that the lines refer to
    Table table = CalibrationTable();
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Row(1).Cells[2], "---");
    EXPECT_NEAR(table.Row(2).Cells[2].toDouble(), 47.40, 0.01);

    TrimUnmatchedLines();
    EraseCalibrationLine(2);
    EXPECT_EQ(CalibrationTable().RowCount(), 1);
    EXPECT_EQ(CalibSet.MatchCount, 1);
    EXPECT_TRUE(SaveRSRM(Scratch("a.2th")));
    EXPECT_TRUE(BytesOf(Scratch("a.2th")).contains("Reference Lines = Silicon"));
}

// The stored curve keeps no range; its report lists the lines that it was fitted to. A parabola through lines from 20
// to 45 degrees, applied to a later scan to 140, is not known there; one through lines to 135, or a straight line to
// 80, is, and so is the first within the lines' range.
TEST(CalibrationTable, AStoredCurveSaysWhereItsReportsLinesLeaveItUnknown)
{
    const std::array<float, 4> scatter{0.005F, -0.005F, -0.004F, 0.004F};
    struct Case {
        int Order;
        float To;
        float ScanTo;
        bool Doubted;
    };
    for (const Case c :
         {Case{2, 45, 140, true}, Case{2, 45, 45, false}, Case{2, 135, 140, false}, Case{1, 80, 140, false}}) {
        SCOPED_TRACE(std::to_string(c.Order) + " " + std::to_string(c.To));
        InstallPattern(GaussianScan({{30, 1000}}, 20, c.To));
        Refl.Clear();
        PeakList.Clear();
        for (float angle = 20; angle <= c.To; angle += 5) {
            Refl.Add({.TwoThetaCalc = angle});
            const float deviation = 0.05F - 1e-5F * angle * angle + scatter[std::size_t(PeakList.Count()) % 4];
            PeakList.Add({.TwoTheta = angle - deviation});
        }
        // One line beyond the range of the fit, left out, and one that found no peak: neither counts.
        Refl.Add({.TwoThetaCalc = c.To + 2});
        PeakList.Add({.TwoTheta = c.To + 2});
        Refl.Add({.TwoThetaCalc = c.To + 4});
        CalibSet = {
            .PolyOrder = c.Order, .OutlierFactor = 6, .ErrorWindow = 0.3F, .RangeFrom = 10, .RangeTo = c.To + 1};
        CalibSet.ReflKind = ReflContent::Calibration;
        ASSERT_TRUE(CalibrationCurve(CalibSet, Refl, PeakList));
        CalibCurves.clear();
        SaveCalibCurve("Narrow");
        ASSERT_TRUE(SaveRSRM(CurveReportFile()));
        const ReflList listed = ReportedCurveLines(ReadLines(CurveReportFile()));
        EXPECT_EQ(listed.Count(), CountUsed(Refl));
        EXPECT_EQ(listed.Count(), Refl.Count() - 2);

        InstallPattern(GaussianScan({{30, 1000}}, 10, c.ScanTo));
        ASSERT_TRUE(CheckCalibCurve("Narrow"));
        const QString doubt = StoredCurveBeyondLines(CalibSet, CurrentScan);
        EXPECT_EQ(doubt.startsWith("Calibration Curve Is Uncertain by"), c.Doubted) << doubt.toStdString();
        if (c.Doubted) {
            EXPECT_TRUE(doubt.contains("Beyond Its Lines of 20.0-45.0°")) << doubt.toStdString();
            User().Statuses.clear();
            Calibrate(CurveUse::Accept);
            EXPECT_TRUE(User().Statuses.join('\n').contains(doubt)) << User().Statuses.join('\n').toStdString();
            // Stored again under its name, as another fit, where its report could not be written: the report left
            // beside it lists the lines of the curve before, which say nothing of this one.
            CalibCurves.front().Coef[0] += 0.02F;
            ASSERT_TRUE(CheckCalibCurve("Narrow"));
            EXPECT_EQ(StoredCurveBeyondLines(CalibSet, CurrentScan), QString());
        }
    }
    // A curve whose report is gone says nothing of its lines.
    QFile::remove(CurveReportFile());
    EXPECT_EQ(StoredCurveBeyondLines(CalibSet, CurrentScan), QString());
}

// A zero offset taken from one line leaves no scatter to tell the fit's ESD by: it is unknown, not nought.
TEST(CalibrationTable, AFitOfOneLineHasNoEsdOfFit)
{
    LoadSilicon(0.1);
    AutoCalibrate();
    ASSERT_EQ(CalibSet.MatchCount, 3);
    EXPECT_NE(FitEsdLine(), "ESD of Fit = ?");
    EXPECT_TRUE(FitEsdLine().endsWith("(deg)")) << FitEsdLine().toStdString();

    TrimUnmatchedLines();
    EraseCalibrationLine(2);
    EraseCalibrationLine(1);
    ASSERT_EQ(CalibSet.MatchCount, 1);
    EXPECT_EQ(FitEsdLine(), "ESD of Fit = ?");
    ASSERT_TRUE(SaveRSRM(Scratch("one.2th")));
    const QByteArray report = BytesOf(Scratch("one.2th"));
    EXPECT_TRUE(report.contains("ESD of Fit = ?,")) << report.constData();
    EXPECT_FALSE(report.contains("ESD of Fit = 0")) << report.constData();
    ASSERT_TRUE(SaveRSRM(Scratch("one.xml")));
    EXPECT_TRUE(BytesOf(Scratch("one.xml")).contains("<Fit-ESD unit=\"Two-Theta\">?</Fit-ESD>"))
        << BytesOf(Scratch("one.xml")).constData();
}

TEST(CalibrationTable, AStandardMeasuredInAnOverlaidScanCalibratesThePattern)
{
    LoadSilicon(0.1);
    // The standard's scan, whose peaks lie right at the lines: finding them calibrates again, as any new peaks do.
    AddOverlaidScan(SiliconScan());
    OverlayPeaks();
    ASSERT_TRUE(PeaksFlagged());
    AutoCalibrate();
    ASSERT_EQ(CalibSet.MatchCount, 3);
    for (int line = 1; line <= Refl.Count(); ++line) {
        EXPECT_EQ(PeakList[Refl[line].PeakIndex].Tag, 1);
        EXPECT_NEAR(Refl[line].DeltaTwoTheta, 0, 0.01);
    }
}

TEST(CalibrationTable, ItsReportsSayWhatTheCurveSaysAgainstItself)
{
    LoadSilicon(0.1);
    AutoCalibrate();
    ASSERT_GT(CalibSet.MatchCount, 0);
    const QString doubt = "Calibration Curve Corrects ";
    ASSERT_TRUE(SaveRSRM(Scratch("a.2th")));
    EXPECT_FALSE(BytesOf(Scratch("a.2th")).contains(doubt.toUtf8()));

    // A curve beyond the error window of 0.3 degree, in the text, the XML document and the printed page.
    CalibSet.PolyOrder = 0;
    CalibSet.Coef = {0.5F, 0, 0};
    ASSERT_TRUE(SaveRSRM(Scratch("a.2th")));
    EXPECT_TRUE(BytesOf(Scratch("a.2th")).contains((doubt + "0.5").toUtf8()));
    ASSERT_TRUE(SaveRSRM(Scratch("a.xml")));
    const XmlNode root = OpenXmlDocument(Scratch("a.xml")).value();
    const QString note = root.Descendants("ThetaCalibration").at(0)->TextOf("Note");
    EXPECT_TRUE(note.startsWith(doubt)) << note.toStdString();
    const Sheets sheets = RecordTable(CalibrationPages());
    ASSERT_FALSE(sheets.empty());
    EXPECT_TRUE(std::ranges::any_of(sheets[0].Texts(), [&](const QString& text) { return text.startsWith(doubt); }));
}

TEST(CalibrationTable, AgreesWithItsDeltaUnderAZeroShift)
{
    LoadSilicon(0.1);
    AutoCalibrate();
    PlotState.ZeroShift = -0.06F;
    CalibrateFromPeaks();
    const QStringList cells = CalibrationTable().Row(1).Cells;
    const double observed = PeakList[Refl[1].PeakIndex].TwoTheta - 0.06;
    EXPECT_NEAR(cells[2].toDouble(), observed, 0.001);
    EXPECT_NEAR(cells[3].toDouble(), cells[1].toDouble() - observed, 0.002);

    ASSERT_TRUE(SaveRSRM(Scratch("a.xml")));
    const XmlNode root = OpenXmlDocument(Scratch("a.xml")).value();
    EXPECT_NEAR(root.Descendants("Reflection").at(0)->ValueOf("Obsv-2T"), observed, 0.001);
}

TEST(FitPages, EndWithTheCrystallinity)
{
    LoadSilicon();
    FitSetup.HideEsd = true;
    AddProfile(30, 3000);
    AddProfile(40, 1000);
    EXPECT_EQ(FitPages().Remarks.at(0).Text, "Total Area = 4000");
    FitProfile[2].Amorphous = true;
    FitSetup.AmorphousWidth = 3;
    EXPECT_EQ(FitPages().Remarks.at(0).Text,
              "Amorphous Peak, Total Area = 4000, Crystallinity = 75.00%, FWHM-Threshold = 3.0");
    EXPECT_EQ(FitPages().Body.Row(2).Checked, true);

    // A hump edited since the fit has no area yet: the sample still has its amorphous part, of unknown share.
    FitProfile[2].AreaCounts = 0;
    const Remark totals = FitPages().Remarks.at(0);
    EXPECT_EQ(totals.Text, "Amorphous Peak, Total Area = ?, Crystallinity = ?, FWHM-Threshold = 3.0");
    EXPECT_TRUE(totals.Ticked);
}

TEST(FitPages, SayWhereTheProfilesMissALine)
{
    InstallPattern(DoubletScan(60, 76, {{68.15, 12000}, {68.62, 5000}}));
    Ka2Present = true;
    SetZoomFitRange(66.5F, 70.5F);
    AddFitProfileAt(68.14F);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    const std::vector<Remark> remarks = FitPages().Remarks;
    ASSERT_EQ(remarks.size(), 2U);
    EXPECT_EQ(remarks[1].Text, ProfileFitDoubts().value(0));
    EXPECT_TRUE(remarks[1].Text.startsWith("Profiles of 66.")) << remarks[1].Text.toStdString();

    // On the page the note goes on in the lines below, where it is too long for one: cut short, it lost what to check.
    const QString doubt = remarks[1].Text;
    const QStringList texts = RecordTable(FitPages()).at(0).Texts();
    EXPECT_TRUE(texts.join(' ').contains(doubt)) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.filter(doubt.left(30)).value(0).endsWith("...")) << doubt.toStdString();

    AddFitProfileAt(68.6F);
    ASSERT_EQ(FitProfiles(), FitStatus::Done);
    EXPECT_EQ(FitPages().Remarks.size(), 1U);
}

TEST(Characterization, OfProfilesIsNeitherCutNorNetTwice)
{
    LoadSilicon();
    PeakCharOptions = {.CharItems = CharItem::Height | CharItem::Location | CharItem::CrystalSize,
                       .CharProfileFit = true};
    AddProfile(30, 20000);
    AddProfile(40, 20000);
    for (int pattern = 0; pattern < 400; ++pattern)
        OutputFitResults(CollectResults::Yes);

    const QString text = CharacterizationText();
    const QStringList lines = text.split('\n');
    EXPECT_GT(text.size(), 32000);
    EXPECT_EQ(text.count("Fitted Profile 02>"), 400);
    EXPECT_EQ(lines[0], "  Profile Item       Height 2-Theta XS(Å)");
    const int size = CrystalliteSize(20000 * 0.02F / 1000, 30);
    ASSERT_GT(size, 100);
    EXPECT_EQ(lines[3], "  Fitted Profile 01>   1000  30.000   " + FormatSize(size));

    ASSERT_TRUE(SaveCharacterization(Scratch("a.xml"), text));
    const XmlNode root = OpenXmlDocument(Scratch("a.xml")).value();
    ASSERT_EQ(root.Descendants("PeakFit").size(), 400U);
    EXPECT_EQ(root.Descendants("Peak")[0]->ValueOf("Height"), 1000);
    EXPECT_EQ(WorkCounts, SiliconScan().Counts);

    const Sheets sheets = RecordReport([&](ReportPage& page) { DrawCharacterization(page, text); });
    EXPECT_TRUE(std::ranges::all_of(sheets, [&](const RecordingSurface& sheet) { return sheet.FindText(lines[0]); }));
}

TEST(Characterization, PrintedLeavesTheRowsTheirSizeUnderALongCaption)
{
    LoadSilicon();
    CurrentScan.FileName = "2026-12-31 Si 640f standard, long count, sample changer position 17.xy";
    CurrentScan.Title = "NIST SRM 640f silicon powder, front-loaded, spun, Cu K-alpha, 40 kV 40 mA, 0.6 s";
    PeakCharOptions = {.CharItems = CharItem::Height | CharItem::Location, .CharProfileFit = true};
    AddProfile(30, 20000);
    AddProfile(40, 20000);
    OutputFitResults(CollectResults::Yes);
    const QStringList lines = CharacterizationText().split('\n');
    ASSERT_GE(lines.size(), 4);
    ASSERT_TRUE(lines[2].endsWith(':')) << lines[2].toStdString(); // the pattern's caption over its rows

    const Sheets sheets = RecordReport([&](ReportPage& page) { DrawCharacterization(page, lines.join('\n')); });
    const DrawnFigure* caption = sheets.at(0).FindText(lines[2]);
    const DrawnFigure* row = sheets[0].FindText(lines[3]);
    ASSERT_TRUE(caption && row);
    EXPECT_EQ(row->Lettering.Face.Points, Prefs.CurrentPageLayout().FontSize);
    EXPECT_LT(caption->Lettering.Face.Points, row->Lettering.Face.Points);
    EXPECT_LE(caption->Bounds.right(), sheets[0].Bounds().right()); // whole, though smaller
}

TEST(Characterization, OfOneRangeHasALineForEachPattern)
{
    LoadSilicon();
    MacroOptions.RangeSpec = "28/29";
    PeakCharOptions.CharItems = CharItem::Background | CharItem::Location;
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}));
    OutputPaintResults(CollectResults::Yes);
    EXPECT_EQ(CharacterizationText(), "File Name & Scan ID    BG 2-Theta\n\n"
                                      "[sample.xy]        :  100  28.440\n\n"
                                      "Two-Theta Range to Characterize <  28.000-  29.000>");

    // A caption longer than the least width gets the colon right after it, and the header the same width.
    CurrentScan.Title = "Silicon powder, long count";
    OutputPaintResults(CollectResults::Yes);
    const QStringList lines = CharacterizationText().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "File Name & Scan ID" + QString(23, ' ') + "BG 2-Theta");
    EXPECT_EQ(lines[3], "[sample.xy] Silicon powder, long count:  100  28.440");

    // Saved as text, the table is headed by the title of the current pattern, the last that a run measured.
    ASSERT_TRUE(SaveCharacterization(Scratch("ranges.mac"), lines.join('\n')));
    EXPECT_EQ(ReadLines(Scratch("ranges.mac")), QStringList{"Silicon powder, long count"} + lines);
}

TEST(Characterization, CaptionsStandApartAtEveryCountOfDecimals)
{
    // At two decimals the 2-theta column was as wide as its caption: "Height2-Theta".
    LoadSilicon();
    MacroOptions.RangeSpec = "28/29";
    PeakCharOptions.CharItems = CharItem::Height | CharItem::Location | CharItem::Fwhm;
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}));
    OutputPaintResults(CollectResults::Yes);
    for (const int decimals : {0, 2, 3}) {
        Prefs.DecimalPlaces.TwoTheta = decimals;
        Prefs.DecimalPlaces.Fwhm = decimals;
        const QString head = CharacterizationText().split('\n').value(0);
        EXPECT_TRUE(head.simplified().endsWith(" Height 2-Theta FWHM")) << decimals << ": " << head.toStdString();
    }
}

TEST(Characterization, GivesEachPatternTheFiguresOfItsOwnWavelength)
{
    // A run over a copper pattern and then a molybdenum one: the copper row keeps the d-spacing and the size of its
    // own wavelength, in the list and in its XML, while the molybdenum pattern is the one loaded.
    LoadSilicon();
    CurrentScan.Anode = PlotState.AnodeIndex = 0;
    PeakCharOptions = {
        .CharItems = CharItem::Location | CharItem::CrystalSize, .CharDSpacing = true, .CharProfileFit = true};
    AddProfile(30, 20000);
    OutputFitResults(CollectResults::Yes);
    const QString copper = CharacterizationText().split('\n').value(2);

    CurrentScan.FileName = "molybdenum.xy";
    CurrentScan.Anode = PlotState.AnodeIndex = 1;
    OutputFitResults(CollectResults::Yes);
    const QStringList lines = CharacterizationText().split('\n');
    ASSERT_GE(lines.size(), 4);
    const auto bragg = [](int anode) {
        return AnodeTable[anode].Wavelength(Prefs.WaveLine) / (2 * std::sin(Scalar::Theta(30)));
    };
    EXPECT_EQ(lines[2], copper);
    EXPECT_TRUE(copper.contains(" " + FormatDSpacing(bragg(0)) + " ")) << copper.toStdString();
    EXPECT_TRUE(lines[3].contains(" " + FormatDSpacing(bragg(1)) + " ")) << lines[3].toStdString();
    EXPECT_NE(lines[3].section(' ', -1), copper.section(' ', -1)); // a size in proportion to the wavelength

    ASSERT_TRUE(SaveCharacterization(Scratch("anodes.xml"), lines.join('\n')));
    const XmlNode root = OpenXmlDocument(Scratch("anodes.xml")).value();
    const auto peaks = root.Descendants("Peak");
    ASSERT_EQ(peaks.size(), 2U);
    EXPECT_NEAR(peaks[0]->ValueOf("d"), bragg(0), 1e-3);
    EXPECT_NEAR(peaks[1]->ValueOf("d"), bragg(1), 1e-3);
    EXPECT_EQ(PlotState.AnodeIndex, 1);
}

TEST(PaintTable, GivesTheSizesOfTheInstrumentWidthInUse)
{
    LoadSilicon();
    PeakHeader.OptionBits = PeakOption::EstimateFwhm | PeakOption::EstimateSize;
    FwhmCurveIndex = 0;
    ConstantFWHM = 0.01F;
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}));
    const PaintRec& paint = PaintList[1];
    const auto sizeCell = [] { return PaintTable().Row(1).Cells.last(); };
    const QString unbroadened = sizeCell();
    ASSERT_NE(unbroadened, FormatSize(0));

    // Chosen after the painting, a wider instrument width leaves less of the peak's width to the crystallites, as
    // it does for the peaks of the peak list.
    ConstantFWHM = paint.PaintFwhm * 0.8F;
    const int size = CrystalliteSize(paint.PaintFwhm, paint.CentroidAngle);
    ASSERT_NE(FormatSize(size), unbroadened);
    EXPECT_EQ(sizeCell(), FormatSize(size));
}

TEST(PaintTable, TotalsTheAreasAsItsRowsGiveThem)
{
    LoadSilicon();
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}) && MakePaint({46.7F, 47.9F}));
    for (const bool perStep : {false, true}) {
        PeakHeader.OptionBits = perStep ? PeakOption::NormalizeAreas : 0;
        const Table table = PaintTable();
        const QString caption = perStep ? "Area(I*Step)" : "Area(Counts)";
        const auto column = std::ranges::find(table.Columns, caption, &TableColumn::Caption);
        ASSERT_NE(column, table.Columns.end()) << caption;
        const auto area = column - table.Columns.begin();
        const double sum = table.Row(1).Cells[area].toDouble() + table.Row(2).Cells[area].toDouble();
        const QString total = table.Title.section('(', -1).chopped(1);
        ASSERT_TRUE(total.startsWith("Total Area = ")) << table.Title;
        EXPECT_NEAR(total.section(' ', -1).toDouble(), sum, 0.1) << "the rows' areas in one decimal";
        EXPECT_EQ(PaintPages().Remarks.at(0).Text, total);
    }
    // Counts are totalled whole where a float would round them.
    PeakHeader.OptionBits = 0;
    PaintList[1].PaintArea = 9000000;
    PaintList[2].PaintArea = 8000001;
    EXPECT_THAT(PaintTable().Title.toStdString(), testing::HasSubstr("(Total Area = 17000001)"));
    EXPECT_EQ(PaintPages().Remarks.at(0).Text, "Total Area = 17000001");
}

TEST(PaintTable, ShowsNoFiguresOfARangeWhoseCountsNoLongerRiseAboveItsBaseLine)
{
    LoadSilicon();
    PeakHeader.OptionBits = PeakOption::EstimateFwhm | PeakOption::EstimateSize;
    PeakCharOptions = {.CharItems = CharItem::Location | CharItem::Height | CharItem::Fwhm | CharItem::CrystalSize};
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}));
    EXPECT_FALSE(PaintTable().Row(1).Cells.contains("---"));

    // The line taken away under it, as a strip of the peaks does: the centroid, height, width and size of the
    // measurement before stood beside an area of 0.
    std::ranges::fill(WorkCounts, 100);
    UpdatePaintAreas();
    ASSERT_EQ(PaintList[1].PaintArea, 0);
    EXPECT_EQ(PaintTable().Row(1).Cells.count("---"), 5); // centroid, its d, height, FWHM and size
    OutputPaintResults(CollectResults::Yes);
    // In the macro's table a height of 0 and no centroid, where the measurement before stood.
    const QString text = CharacterizationText();
    const QStringList row =
        text.split('\n').filter("[sample.xy]").value(0).section(':', 1).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(row.size(), 4) << text.toStdString();
    EXPECT_EQ(row[0], "0") << "the height";
    EXPECT_EQ(row[1], QString(row[1].size(), '-')) << "the centroid";
    EXPECT_EQ(row.mid(2), QStringList({"---", "---"})) << "the FWHM and size";
}

TEST(Characterization, TakesNoNegativeAreaForTheLargest)
{
    LoadSilicon();
    PeakCharOptions = {.CharItems = CharItem::Area};
    PeakCharOptions.CharPercent = true;
    ASSERT_TRUE(MakePaint({27.8F, 29.1F}) && MakePaint({46.8F, 47.8F}));
    PaintList[2].PaintArea = -2 * PaintList[1].PaintArea;
    OutputPaintResults(CollectResults::Yes);
    EXPECT_TRUE(CharacterizationText().contains(" 100.0%"));
}

TEST(ScatterPlot, RangesZoomAndSelection)
{
    std::vector<float> values{5, 6, 8};
    int selected = 0;
    ScatterPlot plot(DensitySource(values, selected));
    plot.Resize({6000, 4000});
    const auto place = [&](double x, double y) {
        const auto [left, right] = plot.RangeOf(Qt::Horizontal);
        const auto [low, high] = plot.RangeOf(Qt::Vertical);
        return plot.Box().bottomLeft() + QPointF((x - left) / (right - left) * plot.Box().width(),
                                                 (low - y) / (high - low) * plot.Box().height());
    };
    EXPECT_EQ(plot.PointsInView(), 9);
    plot.SelectAt(place(8, 20), true); // the edge c of the second item
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(plot.PointsInView(), 6);

    plot.FromOrigin = false;
    plot.Choose(Qt::Vertical, 1);
    EXPECT_FLOAT_EQ(plot.RangeOf(Qt::Vertical).Low, 4);
    EXPECT_FLOAT_EQ(plot.RangeOf(Qt::Vertical).High, 8.4F);
    EXPECT_EQ(plot.Readout(Qt::Vertical, place(1, 5)), "Y=5.0");
    plot.ZoomTo({place(1.5, 7), place(2.5, 8.2)});
    EXPECT_EQ(plot.PointsInView(), 1);

    for (const auto& [code, symbol] :
         {std::pair{71008, "cP8.0"}, {23012, "mC12.0"}, {24012, "mP12.0"}, {75004, "cF4.0"}, {52003, "hR3.0"}})
        EXPECT_EQ(PearsonCodeText(code), symbol);
}

} // namespace kelo
