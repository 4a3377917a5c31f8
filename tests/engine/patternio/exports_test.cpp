// What the program exports or pastes, its readers must give back.

#include "engine/model/asciidefs.h"
#include "engine/model/background.h"
#include "engine/patternio/patternfile.h"
#include "engine/services/files/datacolumns.h"
#include "engine/services/files/scanexport.h"
#include "support/engine/samplescan.h"

#include <gtest/gtest.h>

using namespace kelo;

namespace {

// Reads the file back through the ordinary reader and compares it with the scan in memory. The
// counts must be identical, while the last angle may differ by 0.001, as it passes through written
// digits.
void ExpectCurrentScanIn(const QString& path, PatternFormat format)
{
    const PatternFile file = ReadPatternFile(path, format);
    ASSERT_TRUE(bool(file)) << path;
    EXPECT_TRUE(file.Scans[0].Scan.Counts == WorkCounts) << path;
    EXPECT_NEAR(file.Scans[0].Scan.EndAngle, CurrentScan.EndAngle, 0.001) << path;
}

} // namespace

TEST(Exports, ComeBackWithTheirCountsAndLastAngle)
{
    ShowSampleScan();
    // Gives the background export the same numbers as the scan, so that one comparison serves
    // every kind of export.
    BackgroundCurve = WorkCounts;
    const std::tuple<ScanExport, QString, PatternFormat> cases[] = {
        {ScanExport::Dif, "a.dif", PatternFormat::KeloAscii},
        {ScanExport::Bin, "a.bin", PatternFormat::KeloBinary},
        {ScanExport::Background, "a.bkg", PatternFormat::KeloBackground},
        {ScanExport::FittedProfiles, "fit.dif", PatternFormat::KeloAscii},
        {ScanExport::Ascii, "a.txt", PatternFormat::ForeignAscii},
    };
    for (const auto& [kind, name, format] : cases) {
        ASSERT_TRUE(ExportScan(kind, Scratch(name)));
        ExpectCurrentScanIn(Scratch(name), format);
    }
    // The copy goes out as text, and pasting gives the path of a file to read; value() makes the
    // test fail if nothing could be pasted.
    CopyPatternData();
    ExpectCurrentScanIn(PastePatternData().value(), PatternFormat::QlvAscii);
}

TEST(Exports, ComeBackThroughTheAsciiDefinitionThatWroteThem)
{
    ShowSampleScan();
    // With AngleOn false no point carries its angle, so the reader depends on the start and step
    // that the header items place above the DATA line.
    AsciiDefRec headed{.RightJustify = true, .PointsPerLine = 10, .DataCol = 1, .AngleOn = false, .DataBegin = "DATA"};
    headed.Items[StartAngleItem] = {true, 2, 10, "START="};
    headed.Items[StepAngleItem] = {true, 1, 10, "3"};
    const AsciiDefRec definitions[] = {headed,
                                       {.Delimiter = AsciiDelimiter::Comma, .PointsPerLine = 4},
                                       {.Delimiter = AsciiDelimiter::Space, .DataEnd = "END"},
                                       {.Delimiter = AsciiDelimiter::Tab, .DataEnd = "^Z"}};
    int number = 0;
    for (const AsciiDefRec& def : definitions) {
        // Writer and reader share AsciiDefs. It is set before the export and left alone until the
        // file is read, so both go by the same definition.
        AsciiDefs = {def, def};
        const QString path = Scratch(QString("%1.txt").arg(++number));
        ASSERT_TRUE(ExportScan(ScanExport::Ascii, path));
        ExpectCurrentScanIn(path, PatternFormat::ForeignAscii);
    }
}

TEST(Exports, AnglesWrittenInAnotherUnitComeBackAsTheyWere)
{
    ShowSampleScan();
    // 1/d and Q follow the sine of half the angle, so each angle is converted on the way out and
    // back again. That leaves small rounding, hence the tolerances.
    for (const AsciiUnit unit : {AsciiUnit::EnergyKeV, AsciiUnit::InverseD, AsciiUnit::Q}) {
        // The wider column keeps enough digits for the converted values to give the start angle
        // back within 0.0001.
        AsciiDefs.fill({.XUnit = unit, .Delimiter = AsciiDelimiter::Comma, .AngleWidth = 12});
        const QString path = Scratch("unit.txt");
        ASSERT_TRUE(ExportScan(ScanExport::Ascii, path));
        const PatternFile file = ReadPatternFile(path, PatternFormat::ForeignAscii);
        ASSERT_TRUE(bool(file)) << int(unit);
        EXPECT_NEAR(file.Scans[0].Scan.StartAngle, CurrentScan.StartAngle, 1e-4) << int(unit);
        EXPECT_NEAR(file.Scans[0].Scan.EndAngle, CurrentScan.EndAngle, 1e-3) << int(unit);
    }
}
