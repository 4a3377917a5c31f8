/*
 * Writes the pattern in hand out through the export and clipboard code, then decodes the result
 * and compares it with what went in, so writer and reader are checked against each other. The
 * exports and FitTraces take their input from shared globals such as CurrentScan, WorkCounts,
 * BackgroundCurve, FitSetup, PlotState and Prefs. Tests that need a pattern therefore call
 * ShowSampleScan first and change single globals afterwards. User() stands in for the person at
 * the program: it hands out file names from a prepared list and records the messages and status
 * lines that the tests read back.
 */
#include "engine/core/clipboard.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/prefs.h"
#include "engine/services/files/datacolumns.h"
#include "engine/services/files/scanexport.h"
#include "engine/services/formats/asciiexport.h"
#include "numlib/signal/kalpha2.h"
#include "platform/error.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/textfile.h"
#include "support/engine/samplescan.h"
#include "support/engine/scriptedfeedback.h"

#include <gtest/gtest.h>

using namespace kelo;

namespace {

// The decoder gets the bytes alone, not the path, so the format has to be recognised from the
// content.
std::vector<StoredScan> ScansIn(const QString& path)
{
    return DecodeScanFile(BytesOf(path));
}

// Makes clipboard text of two columns, an angle to three decimals and a count of 1000 plus the row
// number. The count thus tells which row a point came from, even after a paste has reordered the
// rows.
QString Columns(int rows, const std::function<double(int)>& angleOf)
{
    QString text;
    for (int i = 0; i < rows; ++i)
        text += QString::number(angleOf(i), 'f', 3) + ", " + QString::number(1000 + i) + '\n';
    return text;
}

// A scan small enough to write its expected export out in full. It keeps the sample's step, so its
// points lie at 5, 5.01313 and 5.02626 degrees, and its counts have one, two and three digits to
// show how columns are aligned.
Pattern ShortScan()
{
    Pattern scan = SampleScan();
    scan.Title = "Quartz";
    scan.StartAngle = 5;
    scan.Counts = {1, 20, 300};
    return scan;
}

} // namespace

TEST(ScanExport, OwnFormatsGiveTheScanBackExactly)
{
    ShowSampleScan();
    // The background export writes this curve instead of the counts. Making the two equal lets one
    // set of expectations serve all three formats.
    BackgroundCurve = WorkCounts;
    CountsPerSecond = true;
    PlotState.AnodeIndex = UserAnode;
    // A wavelength set by hand in the user's anode entry can only come back if the file carries
    // the value itself.
    AnodeTable[UserAnode].KAlpha1 = 0.41379F;
    const std::pair<ScanExport, PatternFormat> cases[] = {{ScanExport::Dif, PatternFormat::KeloAscii},
                                                          {ScanExport::Bin, PatternFormat::KeloBinary},
                                                          {ScanExport::Background, PatternFormat::KeloBackground}};
    for (const auto& [kind, format] : cases) {
        ASSERT_TRUE(ExportScan(kind, Scratch("out")));
        const StoredScan back = ScansIn(Scratch("out")).at(0);
        EXPECT_EQ(back.Scan.FormatCode, format);
        EXPECT_EQ(back.Scan.Counts, WorkCounts);
        EXPECT_EQ(back.Scan.EndAngle, CurrentScan.EndAngle);
        EXPECT_EQ(back.Scan.Title, CurrentScan.Title);
        EXPECT_EQ(back.Scan.FileDate, CurrentScan.FileDate);
        EXPECT_EQ(back.Scan.DwellTime, 2.5F);
        EXPECT_EQ(back.Scan.Anode, UserAnode);
        EXPECT_EQ(back.Wavelength, 0.41379F);
        EXPECT_TRUE(back.CountsPerSecond);

        // Half a file must be refused with an Error, not decoded into a shorter scan.
        const QByteArray bytes = BytesOf(Scratch("out"));
        EXPECT_THROW(DecodeScanFile(bytes.left(bytes.size() / 2)), Error);
    }
}

TEST(ScanExport, TheDefaultAsciiLayoutKeepsCountsAndAngles)
{
    ShowSampleScan();
    // The first name cannot be written, since its folder does not exist. The export must report
    // that once, ask again and succeed with the second name.
    User().Files = {"/no such folder/a.txt", Scratch("a.txt")};
    ASSERT_TRUE(ExportScanAs(ScanExport::Ascii));
    EXPECT_EQ(User().Messages.size(), 1);
    EXPECT_EQ(User().FileRequests[0].Title, "Primary Pattern as *.TXT");

    const QStringList lines = ReadLines(Scratch("a.txt"));
    CountArray counts;
    // The first line is a heading. After it the angle takes the first 8 characters, and the count
    // is read from the 8 that follow one separator.
    for (const QString& line : lines.mid(1))
        counts.push_back(ValInt(line.mid(9, 8)));
    EXPECT_EQ(counts, WorkCounts);
    EXPECT_NEAR(Val(lines.last().left(8)), CurrentScan.EndAngle, 0.001);
}

TEST(ScanExport, FollowsAnAsciiDefinition)
{
    AsciiDefRec def;
    def.Items[StepAngleItem] = {true, 2, 8, "STEP="};
    def.Items[DataCountItem] = {true, 5, 8, "3"};
    def.Items[AnodeItem] = {true, 1, 8, "\"Cu\""};
    def.DataBegin = "DATA";
    def.DataEnd = "^Z";
    def.Delimiter = AsciiDelimiter::Comma;
    def.PointsPerLine = 2;
    // The factor doubles the counts 1, 20 and 300 to 2, 40 and 600. With two points to a line,
    // only the first point of each line has its angle written, so the second line starts at 5 + 2
    // × 0.0131303 = 5.026260. The end mark ^Z is written as the single control character 0x1a.
    def.IntensityFactor = 2;
    EXPECT_EQ(EncodeAsciiExport(ShortScan(), def),
              (QStringList{"Quartz", "STEP= .0131303", "    3", "DATA", "5.000000,2,40", "5.026260,600", "\x1a"}));

    // Assigning a whole new definition drops the items, marks and factor set above. In fields of
    // four characters the counts line up on the right.
    def = {.RightJustify = true, .PointsPerLine = 3, .DataCol = 1, .DataWidth = 4, .AngleOn = false};
    EXPECT_EQ(EncodeAsciiExport(ShortScan(), def), (QStringList{"Quartz", "   1  20 300"}));
    // 300 needs three characters. A count too wide for its field must stop the export, because a
    // cut or overflowing number would be read back as another one.
    def.DataWidth = 2;
    EXPECT_THROW(EncodeAsciiExport(ShortScan(), def), Error);
}

TEST(ScanExport, EnergiesAreWrittenAtTheFixedAngleTheAxesDraw)
{
    const AsciiDefRec def{.XUnit = AsciiUnit::EnergyKeV};
    const QStringList atDefault = EncodeAsciiExport(ShortScan(), def);
    // Angles on either side of the accepted range must give the same text as the default. The
    // setting of 30 below shows that a valid angle does change the energies.
    for (const float outOfRange : {0.5F, 95.0F}) {
        Prefs.EdxAngle = outOfRange;
        EXPECT_EQ(EncodeAsciiExport(ShortScan(), def), atDefault);
    }
    Prefs.EdxAngle = 30;
    EXPECT_NE(EncodeAsciiExport(ShortScan(), def), atDefault);
}

TEST(ScanExport, AFitIsWrittenAsItsTraces)
{
    ShowSampleScan();
    BackgroundCurve.assign(WorkCounts.size(), 100);
    // With K-alpha-2 absent, the profile is a single line that reaches exactly TopCounts at its
    // own angle.
    Ka2Present = false;
    const auto profileAt = [](float angle) {
        return FitProfileRec{.TwoTheta = angle, .TopCounts = 1100, .BackCounts = 100, .Fwhm = 0.2F, .Exponent = 2};
    };
    FitProfile = {profileAt(CurrentScan.AngleAt(1000)), profileAt(60)};
    PlotState.ViewFrom = 22;
    PlotState.ViewTo = 24;
    ASSERT_TRUE(ExportScan(ScanExport::FittedProfiles, Scratch("fit.dif")));

    const auto traces = ScansIn(Scratch("fit.dif"));
    ASSERT_EQ(traces.size(), 4U); // the second profile is out of view
    // The index is looked up in the trace, whose points need not begin where the pattern's do, so
    // 1000 is valid only for WorkCounts.
    const int top = traces[0].Scan.PointAt(FitProfile[1].TwoTheta);
    // The traces come in a fixed order: measured counts, background, fitted total, then one for
    // each profile in view. TopCounts includes the background, so the total is 1100 and not 1200.
    EXPECT_EQ(traces[0].Scan.Counts[top], WorkCounts[1000]);
    EXPECT_EQ(traces[1].Scan.Counts[top], 100);
    EXPECT_EQ(traces[2].Scan.Counts[top], 1100);
    EXPECT_EQ(traces[3].Scan.Title, "Profile at 23.137");

    // A view of 0.1 degrees spans only about seven steps, too few to export.
    PlotState.ViewTo = 22.1F;
    EXPECT_FALSE(ExportScanAs(ScanExport::FittedProfiles));
    EXPECT_EQ(User().LastStatus(), "Please select a wider range in zoom window!");
}

TEST(ScanExport, TheTracesHoldKAlpha2AsTheCountsDo)
{
    // The fit's own flag says how it was last fitted; a strip, or a swap, since then changed what the counts hold.
    ShowSampleScan();
    BackgroundCurve.assign(WorkCounts.size(), 100);
    const float top = CurrentScan.AngleAt(1000);
    FitProfile = {FitProfileRec{.TwoTheta = top, .TopCounts = 1100, .BackCounts = 100, .Fwhm = 0.2F, .Exponent = 2}};
    PlotState.ViewFrom = 22;
    PlotState.ViewTo = 24;
    const Doublet doublet = DoubletOf(CurrentAnode());
    const float ka2 = float(CompanionAngle(top, doublet.KAlpha1, doublet.KAlpha2));
    // The comparison below needs the two lines to lie clearly apart. Otherwise the offset could
    // shrink to nothing and the rise would say nothing.
    ASSERT_GT(ka2 - top, 0.05);
    for (const bool holdsKa2 : {false, true}) {
        Ka2Present = holdsKa2;
        // The flag is set opposite to what the counts hold, so traces that followed it would fail
        // in both rounds.
        FitSetup.FitKa2 = !holdsKa2;
        const std::vector<Pattern> traces = FitTraces();
        ASSERT_EQ(traces.size(), 4U);
        const Pattern& profile = traces[3];
        const int atTop = profile.PointAt(top);
        // A single line is as high on either side of its top; K-alpha-2 rises on the far side.
        const int offset = profile.PointAt(ka2) - atTop;
        const int rise = profile.Counts[atTop + offset] - profile.Counts[atTop - offset];
        if (holdsKa2) {
            EXPECT_GT(rise, 100);
        } else {
            EXPECT_EQ(profile.Counts[atTop], 1100);
            // Rounding to whole counts may leave a difference of one.
            EXPECT_LE(std::abs(rise), 1);
        }
    }
}

TEST(ScanExport, TheFitBackgroundIsThatOfEachFittedRange)
{
    ShowSampleScan();
    BackgroundCurve.assign(WorkCounts.size(), 100);
    // Without profiles only three traces remain: counts, background and total.
    FitProfile = {};
    FitSetup.FitGroups[1] = {1, 22, 23, {150}}; // a level of its own
    FitSetup.FitGroups[2] = {0, 23, 24, {}};    // over the background curve
    PlotState.ViewFrom = 21;
    PlotState.ViewTo = 25;
    for (const int terms : {0, 1}) {
        FitSetup.BackTerms = terms;
        FitSetup.BackCoef = {50};
        // The setup's own range and level lie far outside the view. The level of 50 must not show
        // up in any trace, whether its terms are in use or not.
        FitSetup.RangeFrom = 60;
        FitSetup.RangeTo = 62;
        const std::vector<Pattern> traces = FitTraces();
        ASSERT_EQ(traces.size(), 3U);
        const Pattern& background = traces[1];
        // One angle before, one inside each of the two groups and one after. Only 22.5 lies in the
        // group with its own level of 150; the others fall back on the curve's 100.
        for (const auto& [angle, counts] : {std::pair{21.5F, 100}, {22.5F, 150}, {23.5F, 100}, {24.5F, 100}})
            EXPECT_EQ(background.Counts[background.PointAt(angle)], counts) << angle << "°, " << terms << " terms";
    }
}

TEST(DataColumns, CopyAndPasteKeepTheAxis)
{
    ShowSampleScan();
    OverlaidScans = {SampleScan("same points.xy"), SampleScan("others.xy", 100)};
    // Titles that are numbers, or start with them, must still be read as headings and not as a row
    // of data.
    for (const QString title : {"Quartz", "1234", "50 50 mixture"}) {
        CurrentScan.Title = title;
        CopyPatternData();
        const auto scans = ScansIn(PastePatternData().value());
        // Three scans are shown, but only the pattern and the first overlay come back.
        ASSERT_EQ(scans.size(), 2U);
        EXPECT_EQ(scans[0].Scan.Title, title);
        EXPECT_EQ(scans[0].Scan.Counts, WorkCounts);
        EXPECT_EQ(scans[1].Scan.Counts, OverlaidScans[0].Counts);
        EXPECT_NEAR(scans[0].Scan.EndAngle, CurrentScan.EndAngle, 0.001);
    }

    // Columns do not say how they were counted: they come back as the pattern they were copied from is counted.
    for (const bool perSecond : {true, false}) {
        CountsPerSecond = perSecond;
        CopyPatternData();
        for (const StoredScan& scan : ScansIn(PastePatternData().value()))
            EXPECT_EQ(scan.CountsPerSecond, perSecond);
    }
}

TEST(DataColumns, CopiedAnglesAreThoseOfThePointsWhateverTheDecimalsOfLists)
{
    ShowSampleScan();
    for (const int decimals : {1, 2, 3}) {
        Prefs.DecimalPlaces.TwoTheta = decimals;
        CopyPatternData();
        const QStringList lines = ClipboardText().split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), CurrentScan.NumPoints() + 1);
        for (const int point : {0, 1, 2, 1234}) {
            const double angle = Val(lines[point + 1].section('\t', 0, 0));
            // Half a step is the limit within which an angle still belongs to its own point. With
            // a step near 0.013, angles rounded to one decimal would miss it.
            EXPECT_NEAR(angle, CurrentScan.AngleAt(point), CurrentScan.StepSize / 2) << decimals << " " << point;
        }
    }

    // A step of a few decimals gets those, and those of the lists where they are more.
    const std::tuple<float, int, int> rounds[] = {{0.01F, 2, 2}, {0.02F, 1, 2}, {0.001F, 2, 3}, {0.05F, 3, 3}};
    for (const auto& [step, decimals, written] : rounds) {
        Prefs.DecimalPlaces.TwoTheta = decimals;
        CurrentScan.StartAngle = PlotState.ViewFrom = 10;
        CurrentScan.StepSize = step;
        // The end angle has to be worked out again from the new start and step before the view is
        // set to it.
        CurrentScan.UpdateExtent();
        PlotState.ViewTo = CurrentScan.EndAngle;
        CopyPatternData();
        const QStringList lines = ClipboardText().split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), CurrentScan.NumPoints() + 1) << step;
        EXPECT_EQ(lines[2].section('\t', 0, 0), FormatFixed(10 + step, written)) << step << " " << decimals;
    }
}

TEST(DataColumns, PastedCellsKeepTheirColumnAndAngle)
{
    // A sheet of two scans, the second measured from 10.2 degrees: its first rows hold an empty cell.
    const auto sheet = [](int hole) {
        QString text = "2-theta\tA\tB\n";
        for (int i = 0; i < 50; ++i) {
            const QString a = i == hole ? QString() : QString::number(1000 + i);
            const QString b = i < 10 ? QString() : QString::number(500 + i);
            text += QString::number(10 + i * 0.02, 'f', 2) + '\t' + a + '\t' + b + '\n';
        }
        return text;
    };
    // No row has the number -1, so this sheet has no hole in column A.
    ClipText(sheet(-1));
    const auto scans = ScansIn(PastePatternData().value());
    ASSERT_EQ(scans.size(), 2U);
    EXPECT_EQ(scans[0].Scan.StartAngle, 10.0F);
    EXPECT_EQ(scans[0].Scan.NumPoints(), 50);
    EXPECT_NEAR(scans[1].Scan.StartAngle, 10.2, 1e-4);
    // Column B starts at row 10, which is 10 + 10 × 0.02 = 10.2 degrees, and holds the remaining
    // 40 rows from 510 on.
    EXPECT_EQ(scans[1].Scan.NumPoints(), 40);
    EXPECT_EQ(scans[1].Scan.Counts.front(), 510);

    // A few numbers beside the counts, as a note of the sample's mass or count time, make no scan.
    for (const QString note : {"0.25", "250"}) {
        QString text = sheet(-1);
        // Row 5 gains a fourth column with a single number. Both a fraction and a whole number
        // that could pass for a count are tried.
        text.replace("\n10.10\t1005\t\n", "\n10.10\t1005\t\t" + note + "\n");
        ClipText(text);
        EXPECT_EQ(ScansIn(PastePatternData().value()).size(), 2U) << note.toStdString();
    }

    // A hole inside a column leaves the counts after it with no place of their own.
    ClipText(sheet(20));
    EXPECT_FALSE(PastePatternData());
    EXPECT_EQ(User().LastStatus(), "Invalid Clipboard Content!");
}

TEST(DataColumns, PasteTakesFallingAnglesAndOwnFilesButNoUnevenStepsNorFractionsOfCounts)
{
    ClipText(Columns(50, [](int i) { return 30 - i * 0.02; }));
    const QString path = PastePatternData().value();
    // The last row, 30 − 49 × 0.02 = 29.02, becomes the start, and its count of 1049 moves to the
    // front with it.
    EXPECT_EQ(ScansIn(path)[0].Scan.StartAngle, 29.02F);
    EXPECT_EQ(ScansIn(path)[0].Scan.Counts[0], 1049);

    // The file that the paste wrote is itself put on the clipboard as text, and must be taken as a
    // scan file.
    ClipText(ReadText(path));
    EXPECT_EQ(ScansIn(PastePatternData().value())[0].Scan.NumPoints(), 50);

    QString fractions; // intensities scaled to a largest of 5, which whole counts would make six levels
    for (int i = 0; i < 50; ++i)
        fractions += QString("%1\t%2\n").arg(10 + i * 0.02).arg(0.1 * i);
    // Refused in turn are steps that grow, a mere five rows, an angle that stands still, text
    // without numbers, and the fractions.
    for (const QString& text :
         {Columns(50, [](int i) { return 10 + i * i * 0.01; }), Columns(5, [](int i) { return i; }),
          Columns(50, [](int) { return 10; }), QString(300, 'x'), fractions}) {
        ClipText(text);
        EXPECT_FALSE(PastePatternData());
        EXPECT_EQ(User().LastStatus(), "Invalid Clipboard Content!");
    }
}
