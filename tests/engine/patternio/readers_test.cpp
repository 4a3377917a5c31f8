/*
 * Writes small files of known content into a scratch folder, reads them back through the pattern
 * readers and compares scans, faults and messages with values worked out by hand. ReadPatternFile
 * gives a PatternFile that holds either scans or a Fault, while ReadForUser also leaves in
 * User().Messages what the user would be told, so that list is cleared before a read whose
 * messages are compared. The reads also depend on shared settings, namely OpenOptions, Prefs,
 * AnodeTable and AsciiDefs[AsciiImport], which a case sets before it reads. Later cases cover a
 * foreign ASCII layout steered by a definition, and the rewriting of a scan's identifier in place.
 */
#include "engine/core/errorhandler.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/model/anodes.h"
#include "engine/model/asciidefs.h"
#include "engine/model/globals.h"
#include "engine/model/openoptions.h"
#include "engine/model/prefs.h"
#include "engine/patternio/filenames.h"
#include "engine/patternio/guidedread.h"
#include "engine/patternio/importreport.h"
#include "engine/patternio/listing/filechanges.h"
#include "engine/patternio/listing/listedfile.h"
#include "engine/patternio/patternfile.h"
#include "engine/patternio/readers/packedordinates.h"
#include "engine/patternio/readers/textview.h"
#include "engine/patternio/scanid.h"
#include "engine/services/asciidefs/asciideffile.h"
#include "engine/services/files/idreportfile.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "engine/services/formats/dlistfile.h"
#include "engine/services/formats/scanfiles.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/binarylayout.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/fulldisk.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QtEndian>
#include <gmock/gmock.h>

#include <cmath>
#include <fcntl.h>
#include <numbers>
#include <random>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace kelo {
namespace {

using enum PatternFormat;
using testing::ElementsAre;
using testing::ElementsAreArray;

/// Each holds the counts 100, 400, 900 and 16 from 10 degrees by 0.5, for formats of which no real file is at hand.
struct Sample {
    PatternFormat Format;
    QString Title;
    // An index into the anode table as FindAnode gives it, so 0 is copper, 1 molybdenum and 3
    // cobalt. Samples that name neither a tube nor a wavelength expect UnknownAnode, and the two
    // Scintag ones reach 0 through their wavelength of 1.5406 alone.
    int Anode;
    // The whole file, byte for byte. For the binary formats the offsets in Samples() are the
    // layout that the reader expects, so a value moved by one byte is read as something else.
    QByteArray Content;
};

// The order of the list matters to one caller: the ScanId case takes Samples()[1] and counts on
// its being the PhilipsSd file with a title field of 20 bytes at offset 146. New samples belong
// after it.
std::vector<Sample> Samples()
{
    constexpr int cobalt = 3;
    // The stored numbers need not look like the counts. PhilipsSd holds 100, 200, 300 and 40,
    // which are squared and divided by 100: 200 * 200 / 100 = 400 and 40 * 40 / 100 = 16. Pdf3
    // holds 50, 200, 450 and 8 with a factor of 2, and its fifth value 7 falls away because the
    // header gives four points. The packed JCAMP lines give 100, then a difference of 300; the
    // second line repeats 400 as a check, then adds 500 and takes off 884, which leaves 16.
    return {
        {RintRaw, "sample", cobalt,
         Bytes(3074)
             .Text(0, "FI")
             .Text(22, "BU")
             .Put(984, {1.78897})
             .Put(3004, {10.F, 11.5F, 0.5F})
             .Put(3054, {4})
             .Put(3058, {100.F, 400.F, 900.F, 16.F})},
        {PhilipsSd, "Clay", 1,
         Bytes(818)
             .Text(0, "V5RD")
             .Put<quint8>(85, {1})
             .Text(146, "Clay")
             .Put(214, {0.5, 10.0, 11.5})
             .Put<quint16>(810, {100, 200, 300, 40})},
        {Shimadzu, "Steel", cobalt,
         Bytes(1040)
             .Text(0, "Shimadzu XRD")
             .Put(48, {968, 16})
             .Text(76, "Steel")
             .Text(220, "Co")
             .Put(300, {100000, 115000})
             .Put(1024, {100, 400, 900, 16})},
        {PhilipsAscii, "A, B", cobalt,
         "SampleIdent,A, B,/\r\nTitle1\r\nAnode,Co,/\r\nDataAngleRange, 10.0, "
         "11.5,/\r\nScanStepSize,0.500,/\r\nRawScan\r\n100, 400\r\n900, 16/"},
        {ScintagAscii, "Sand", 0,
         "File ID:\n  Sand\nStart Angle: 10 deg.\nStep Size: 0.5 deg.\nWavelength: 1.5406\nAxis[1]\n  Start Angle: "
         "0\nCounts Time\nRange 0\n"
         "100 500\n400 500\n900 500\n16 500\n"},
        {ScintagAscii, "Old", 0,
         "Old\n10 11.5 .5 1 0 1.5406\n9\n1 2 99\n3 4 5\n0\n0\n10 100 1\n10.5 400 1\n11 900 1\n11.5 16 1\n"},
        {Pdf3, "Halite", cobalt,
         "&SAMPLE IDENT=Halite\n&ANODE=CoKa\n&FIRSTX=10\n&STEP "
         "SIZE=.5\n&NPOINTS=4\n&YFACTOR=2\n&XYDATA=(X++(Y..Y))\n10.0 50 200\n11.0 450 8 7\n&END=\n"},
        {JcampDx, "Packed", UnknownAnode,
         "##TITLE=Packed $$ "
         "note\n##XUNITS=DEGREES\n##FIRSTX=10\n##LASTX=11.5\n##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n10A00L00\n10."
         "5D00N00q84\n##END=\n"},
        {JcampDx, "Pairs", UnknownAnode,
         "##TITLE=Pairs\n##XYPOINTS=(XY..XY)\n10,100; 10.5,400\n11,900; 11.5,16\n##END=\n"},
        {Sietronics, "Ore", cobalt,
         "SIETRONICS XRD SCAN\r10\r12\r0,5\rCo\r1,78897\r1-2-99\r1\rOre\rSCANDATA\r100\r\r400\r900\r16\r\r"},
        {XYColumns, "Falling", UnknownAnode, "# Falling\n11.5;16\n11;900\n10.5;400\n10;100\n\x1a"},
        {XYColumns, "", UnknownAnode, "10;100\n10,5;400,2\n11,0\t900\n 11,50 16\n"},
        {XYColumns, "", UnknownAnode, "10,100;\n10.5,400\n11, 900 30\n11.5,16,4\n"},
        {XYColumns, "", UnknownAnode, "10 100\n10.5 400\n11 900\n11.25 458\n11.5 16\n11.5 16\n11.5 16\n"},
    };
}

/// Reads a file written for the test, which must give the counts of the samples above: 100, 400, 900 and 16 from 10
/// degrees by 0.5.
PatternFile ReadsTheSampleCounts(const char* name, const QByteArray& content)
{
    const PatternFile file = ReadPatternFile(WriteScratch(name, content));
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns something. The test below keeps Scans.at(0) from being reached after a
    // fault, and callers that go on to use the result have to test it again.
    EXPECT_TRUE(file) << int(file.Fault);
    if (file) {
        const Pattern& scan = file.Scans.at(0).Scan;
        EXPECT_FLOAT_EQ(scan.StartAngle, 10);
        EXPECT_FLOAT_EQ(scan.StepSize, 0.5);
        EXPECT_THAT(scan.Counts, ElementsAre(100, 400, 900, 16));
    }
    return file;
}

} // namespace

// Reads each sample without naming its format, so that the readers are tried until one accepts the
// content. A reader that grows too lenient shows up here as a wrong Format on the sample of
// another one.
TEST(Readers, TheTrialFindsEachDescribedFormat)
{
    for (const auto& [format, title, anode, content] : Samples()) {
        SCOPED_TRACE(FileTypeDescription(format) + ' ' + title);
        // Every sample gets the same name, so the extension cannot tell one format from another
        // and the content has to decide.
        const QString path = WriteScratch("sample.dat", content);
        const PatternFile file = ReadPatternFile(path);
        // A fault ends the whole case here, and the samples after it are not tried. The trace
        // above names the format and title at which it stopped.
        ASSERT_TRUE(file) << int(file.Fault);
        const Pattern& scan = file.Scans.at(0).Scan;
        EXPECT_EQ(file.Format, format);
        EXPECT_EQ(scan.Title, title);
        EXPECT_EQ(scan.Anode, anode);
        EXPECT_FLOAT_EQ(scan.StartAngle, 10);
        EXPECT_FLOAT_EQ(scan.EndAngle, 11.5);
        EXPECT_THAT(scan.Counts, ElementsAre(100, 400, 900, 16));
        // The summary is read apart from the full scan and has to agree with it. The Sietronics
        // sample is the telling one: its header gives an end of 12, but four points from 10 by 0.5
        // end at 10 + 3 * 0.5 = 11.5, and that is what is expected.
        EXPECT_FLOAT_EQ(ReadScanSummary(path, format).value().Header.EndAngle, 11.5);
    }
}

TEST(Readers, RealFilesGiveTheirKnownValues)
{
    SKIP_WITHOUT_SHARED_DATA();
    // The first line of the table holds the column headings and is passed over. Of the columns, 0
    // is the file name, 4 the format, 5 to 7 the start, step and number of points, 8 the
    // wavelength and 9 the largest count.
    for (const QString& line : ReadLines(SharedData("formats/SOURCES.tsv")).mid(1)) {
        const QStringList known = line.split('\t');
        SCOPED_TRACE(known[0]);
        const PatternFile file = ReadPatternFile(SharedData("formats/" + known[0]));
        // The infrared spectra share a file format with diffraction scans but have no angles on
        // their axis. They must be refused for that reason and have no further values to compare.
        if (known[0].startsWith("infrared")) {
            EXPECT_EQ(file.Fault, ReadFault::NotAngles);
            continue;
        }
        ASSERT_TRUE(file) << int(file.Fault);
        // The table stores the format as the number of its enumerator, so reordering PatternFormat
        // or inserting a value in the middle breaks this comparison although the readers still
        // work.
        EXPECT_EQ(int(file.Format), known[4].toInt());
        EXPECT_EQ(file.UnreadWavelength, QString());
        for (int i = 0; i < known[5].split(';').size(); ++i) {
            // A file of several ranges lists their values in one column, separated by semicolons,
            // and section(';', i, i) picks the one of range i. With "10;20" the second range gives
            // 20. The wavelength is not split this way: one value serves all ranges of a file.
            const auto value = [&](int column) { return known[column].section(';', i, i).toDouble(); };
            const Pattern& scan = file.Scans.at(i).Scan;
            EXPECT_NEAR(scan.StartAngle, value(5), 1e-4);
            EXPECT_NEAR(file.Scans[i].Wavelength, known[8].toDouble(), 1e-4);
            // A scan of uneven steps is interpolated to an even one, so its step and number of
            // points are not those of the file. Only its start, end and wavelength can be
            // compared.
            if (known[6].startsWith("uneven")) {
                EXPECT_NEAR(scan.EndAngle, 150.908, 0.01);
                continue;
            }
            EXPECT_NEAR(scan.StepSize, value(6), 1e-6);
            EXPECT_EQ(scan.NumPoints(), value(7));
            EXPECT_EQ(scan.MaxCount, value(9));
        }
    }
}

TEST(Readers, PowderCifsOfEitherStyleOfNames)
{
    // The newer names with a dot, a title in quotes, a text field, a missing count and the wavelength of another block.
    const QByteArray cif = "data_global\n_diffrn_radiation.wavelength 1.78897\n_publ_section_title\n;\nA;B\n;\n"
                           "data_scan\n_pd_block_id 'Quartz  sample'\n_pd_meas.2theta_range_min 10\n"
                           "_pd_meas.2theta_range_inc 0.5\nloop_\n_pd_meas.intensity_total\n100(10) 400(20) ? 16(4)\n";
    const PatternFile file = ReadPatternFile(WriteScratch("quartz.cif", cif));
    ASSERT_TRUE(file) << int(file.Fault);
    EXPECT_EQ(file.Format, Cif);
    const Pattern& scan = file.Scans.at(0).Scan;
    // The two blanks inside the quotes come out as one, and the title is that of the block with
    // the data, not the text field of data_global.
    EXPECT_EQ(scan.Title, "Quartz sample");
    EXPECT_FLOAT_EQ(scan.StartAngle, 10);
    EXPECT_FLOAT_EQ(scan.EndAngle, 11.5);
    // The figures in brackets are uncertainties and are dropped. The "?" must still take up a
    // place, here with the count 400: if it were skipped, 16 would move from 11.5 to 11 degrees
    // and the scan would end a step early.
    EXPECT_THAT(scan.Counts, ElementsAre(100, 400, 400, 16));
    EXPECT_NEAR(file.Scans[0].Wavelength, 1.78897, 1e-6);

    // The cut falls inside the quoted title, so the quote is never closed and no data follow. The
    // read has to end in a fault rather than run on in search of the closing quote.
    EXPECT_FALSE(ReadPatternFile(WriteScratch("cut.cif", cif.left(cif.indexOf("sample'")))));
}

TEST(Readers, AnAnodeIsNamedByItsSymbolWithTheLineOrByItsElementNotByTheFirstLettersOfAnotherWord)
{
    // Symbol, symbol with a line, full name and atomic number all lead to the same index, and
    // "CuKal" shows that a letter l in the place of the 1 is accepted. "Coal", "Curium" and "Moly"
    // begin with the letters of Co, Cu and Mo and still have to give -1, as does the empty name.
    const std::vector<std::pair<QString, int>> names{
        {"Cu", 0},     {"CUKA1", 0},     {"Cu K-Alpha", 0}, {"Cu-Ka", 0},      {"Copper", 0},
        {"29", 0},     {"Mo Kb", 1},     {"CuKal", 0},      {"Molybdenum", 1}, {"Co", 3},
        {"Cobalt", 3}, {"CoK\u03b1", 3}, {"Iron", 4},       {"Chromium", 5},   {"Silver", 6},
        {"Coal", -1},  {"Curium", -1},   {"Moly", -1},      {"", -1}};
    for (const auto& [name, anode] : names)
        EXPECT_EQ(FindAnode(name), anode) << qPrintable(name);

    // A file that names its tube in full and gives no wavelength is read at that tube's wavelength.
    const QByteArray cif = "data_scan\n_diffrn_source_target Copper\n_pd_meas_2theta_range_min 10\n"
                           "_pd_meas_2theta_range_inc 0.5\nloop_\n_pd_meas_intensity_total\n100 400 900 16\n";
    const QByteArray pd3 = "&ANODE=Copper\n&FIRSTX=10\n&STEP SIZE=0.5\n&NPOINTS=4\n&XYDATA=(X++(Y..Y))\n10.0 100 400\n"
                           "11.0 900 16\n&END=\n";
    // Both files leave out the wavelength, so the anode can come only from the word Copper. The
    // two formats are read by different readers that have to agree on the name.
    for (const auto& [name, content] : {std::pair{"copper.cif", cif}, std::pair{"copper.pd3", pd3}}) {
        const PatternFile file = ReadPatternFile(WriteScratch(name, content));
        ASSERT_TRUE(file) << name << int(file.Fault);
        EXPECT_EQ(file.Scans.at(0).Scan.Anode, 0) << name;
    }
}

TEST(Readers, APowderCifStepPrintedWithTooFewDigitsIsTakenFromTheRangeThatThePointsFill)
{
    // The printed step of 0.0156 is rounded. The 2374 points fill 3 to 40.00029 degrees, and
    // 37.00029 / 2373 gives 0.0155922; with the printed step the last point would lie at 40.0188,
    // more than a whole step too far.
    const auto cif = [](int points) {
        QByteArray text = "data_r\n_pd_meas_2theta_range_min 3\n_pd_meas_2theta_range_max 40.00029\n"
                          "_pd_meas_2theta_range_inc 0.0156\nloop_\n_pd_meas_counts_total\n";
        for (int i = 0; i < points; ++i)
            text += QByteArray::number(100 + i % 7) + '\n';
        return text;
    };
    // The whole scan, and one that was aborted, whose points keep the printed step.
    for (const auto& [points, step] : {std::pair{2374, 0.0155922}, std::pair{2000, 0.0156}}) {
        // For the aborted scan the range must not be used: 2000 points spread from 3 to 40.00029
        // degrees would give a step of about 0.0185 and shift nearly every angle. Its points fall
        // far short of the range even at the printed step, so that step stands.
        const PatternFile file = ReadPatternFile(WriteScratch("a.cif", cif(points)));
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_NEAR(file.Scans.at(0).Scan.StepSize, step, 1e-7) << points;
    }
}

TEST(Readers, RintCountsWithADecimalCommaAreReadAsTheCountsThatTheScanStates)
{
    // The stated count of 4 decides how the commas are read. If each comma separated, "99,6,
    // 400,2, 899,9" and "16,0" would be eight numbers; with decimal commas they are four, which
    // round to 100, 400, 900 and 16.
    const QByteArray head = "*TYPE = Raw\n*BEGIN\n*START = 10,0\n*STEP = 0,5\n*COUNT = 4\n";
    // Written under a comma locale; the last line holds one count, and one count has no decimals.
    ReadsTheSampleCounts("a.asc", head + "99,6, 400,2, 899,9\n16,0\n*END\n*EOF\n");
    // The last number is a plain 16 while the others carry decimals, so one number without a
    // decimal comma must not turn the whole scan back into a list of separate whole numbers.
    ReadsTheSampleCounts("b.asc", head + "99,6, 400,2\n899,9, 16\n*END\n*EOF\n");
    // Commas that only separate stay separators, packed or not, whatever the scan states.
    ReadsTheSampleCounts("c.asc", head + "100,400,900,16\n*END\n*EOF\n");
    // Here a decimal comma would even fit the header: 100,4 and 2 would make the two counts that
    // it states. The commas have no blanks behind them and so remain separators, which gives three
    // counts, one more than stated.
    const PatternFile packed = ReadPatternFile(
        WriteScratch("d.asc", "*TYPE = Raw\n*BEGIN\n*START = 10\n*STEP = 0.5\n*COUNT = 2\n100,4,2\n*END\n*EOF\n"));
    ASSERT_TRUE(packed);
    EXPECT_THAT(packed.Scans.at(0).Scan.Counts, ElementsAre(100, 4, 2));
}

TEST(Readers, PackedNumbersAreDecoded)
{
    // The leading 0 is the abscissa and yields no value. A0 is 10, K adds 2 to make 12, % adds 0,
    // T says that the last value stands twice in all, and l takes off 3 to make 9. Nine values are
    // allowed but five come back: the result is not padded up to the number asked for.
    EXPECT_THAT(UnpackOrdinates("0 A0K%Tl", 9), ElementsAre(10, 12, 12, 12, 9));
    // The same letter has two meanings. In 1.5E+1 the E belongs to the number and makes 15, while
    // after a blank E4 is a packed 54, its letter standing for the sign and the digit 5. Signs
    // also separate, so -2 and +3 need no blank before them.
    EXPECT_THAT(UnpackOrdinates("0 1.5E+1-2+3 E4", 9), ElementsAre(15, -2, 3, 54));

    SKIP_WITHOUT_SHARED_DATA();
    const QByteArray file = BytesOf(SharedData("formats/infrared_difdup.jdx"));
    // The 11 is the length of "(X++(Y..Y))", so the table starts just behind that form. It is then
    // cut at the next "##", where the following record begins, since the letters of a record's
    // label would otherwise be unpacked as values.
    const QByteArray table = file.mid(file.indexOf("(X++(Y..Y))") + 11);
    const auto values = UnpackOrdinates(table.left(table.indexOf("##")).toStdString(), 3735);
    ASSERT_EQ(values.size(), 3735U);
    EXPECT_EQ(values.front(), 7460);
    EXPECT_EQ(std::ranges::max(values), 7850);
}

TEST(Readers, HeaderNumbersWithADecimalCommaAreReadWhole)
{
    // Each file gives its start as 10,0 and its step as 0,5, or the end as 11,5 where the format
    // states that. If the reading stopped at the comma, the step would be 0 or the range 10 to 11,
    // and the sample's angles would not come out.
    const std::pair<const char*, QByteArray> files[] = {
        {"a.asc", "*TYPE = Raw\n*WAVE_LENGTH1 = 1,5406\n*BEGIN\n*START = 10,0\n*STEP = 0,5\n*COUNT = 4\n"
                  "100, 400, 900, 16\n*END\n*EOF\n"},
        {"a.pd3", "&SAMPLE IDENT=H\n&FIRSTX=10,0\n&STEP SIZE=0,5\n&NPOINTS=4\n&XYDATA=(X++(Y..Y))\n10.0 100 400\n"
                  "11.0 900 16\n&END=\n"},
        {"a.jdx", "##TITLE=P\n##XUNITS=DEGREES\n##FIRSTX=10,0\n##LASTX=11,5\n##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n"
                  "10 100 400 900 16\n##END=\n"},
        {"a.dat", "File ID:\n  Sand\nStart Angle: 10,0 deg.\nStep Size: 0,5 deg.\nWavelength: 1,5406\nAxis[1]\n"
                  "  Start Angle: 0\nCounts Time\nRange 0\n100 500\n400 500\n900 500\n16 500\n"},
        {"a.cif", "data_x\n_diffrn_radiation_wavelength 1,5406\n_pd_meas_2theta_range_min 10,0\n"
                  "_pd_meas_2theta_range_inc 0,5\nloop_\n_pd_meas_counts_total\n100 400 900 16\n"},
    };
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        const PatternFile file = ReadsTheSampleCounts(name, content);
        // Two of the files state no wavelength, so the comparison is made only where the text
        // holds one. The file itself is tested first because the helper reports a fault but still
        // returns.
        if (file && content.contains("1,5406")) {
            EXPECT_NEAR(file.Scans[0].Wavelength, 1.5406, 1e-6);
        }
    }
    // A value of several numbers stays a list. A UDF range of more than two numbers, which commas separate, and a CIF
    // block with neither step nor end of its range are refused.
    EXPECT_EQ(NumberIn("10,20,30"), 10);
    // A comma with no digit behind it ends the number. In "1,000.5" a comma and a point occur
    // together, so the comma is not taken as a decimal sign, and neither is it dropped as a
    // thousands separator: the number ends at 1.
    EXPECT_EQ(NumberIn("0.020,/"), 0.02);
    EXPECT_EQ(NumberIn("1,000.5"), 1);
    EXPECT_EQ(NumberIn(" -11,25 deg."), -11.25);
    // The range "10,0, 11,5" falls into four numbers where two are expected, and there is no
    // telling which are the start and the end. Refusing it beats reading a scan from 10 to 0.
    EXPECT_EQ(ReadPatternFile(WriteScratch("b.udf", "SampleIdent,A,/\nDataAngleRange, 10,0, 11,5,/\n"
                                                    "ScanStepSize,0,500,/\nRawScan\n100, 400, 900, 16/"))
                  .Fault,
              ReadFault::StartAngle);
    EXPECT_EQ(ReadPatternFile(WriteScratch("b.cif", "data_x\n_pd_meas_2theta_range_min 10\nloop_\n"
                                                    "_pd_meas_counts_total\n100 400 900 16\n"))
                  .Fault,
              ReadFault::StepAngle);
}

// Reads 150 damaged variants of each file and asks only for a consistent answer: either a fault
// without scans, or scans whose size and step lie within bounds. What a damaged file contains is
// not judged.
TEST(Readers, DamagedFilesGiveAPatternOrAFault)
{
    QList<QByteArray> originals;
    for (const Sample& sample : Samples())
        originals << sample.Content;
    // There is no skip here when the shared files are absent: a folder that does not exist lists
    // no entries, and the samples are still damaged. Only the first 20000 bytes of a real file are
    // kept, enough for headers and some data without long reads.
    for (const QFileInfo& real : QDir(SharedData("formats")).entryInfoList(QDir::Files))
        originals << BytesOf(real.filePath()).left(20000);

    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a
    // failure comes back at the same file and round on the next run, provided that the list of
    // files is unchanged.
    std::mt19937 random(1);
    for (const QByteArray& original : originals) {
        for (int round = 0; round < 150; ++round) {
            // The rounds fall into three kinds by round % 3: 0 only cuts the file, 1 overwrites
            // four bytes and 2 overwrites eight. The length of a cut runs from 0 to one byte less
            // than the whole, so empty files occur too. An original must not be empty, as its size
            // is the divisor.
            QByteArray damaged = round % 3 == 0 ? original.left(qsizetype(random() % original.size())) : original;
            // The positions stay within the first 3200 bytes, where headers lie; that covers all
            // 3074 bytes of the longest sample. A cut file that came out empty is not changed
            // further, as its rounds make no changes, so the division by its size is not reached.
            for (int change = 0; change < round % 3 * 4; ++change)
                damaged[qsizetype(random() % std::min(damaged.size(), qsizetype(3200)))] = char(random());
            const PatternFile file = ReadPatternFile(WriteScratch("damaged", damaged));
            // The two ways of asking whether a read succeeded have to agree, as callers test the
            // file and then take Scans.at(0) without looking whether there is one.
            ASSERT_EQ(bool(file), !file.Scans.empty());
            for (const StoredScan& stored : file.Scans)
                ASSERT_TRUE(stored.Scan.NumPoints() <= MaxScanPoints && stored.Scan.StepSize > 0);
        }
    }
}

TEST(ImportReport, OneThatCannotBeWrittenLeavesNoneOfAnEarlierFile)
{
    const QString odd = Scratch("odd.dat");
    // A fault is reported like a success, so the report of earlier.dat exists before the disk
    // fills up. Without this step the later check that no report is left would hold even if
    // nothing were ever removed.
    WriteImportReport(Scratch("earlier.dat"), PatternFile{.Fault = ReadFault::NoData});
    ASSERT_TRUE(ReadText(ImportReportFile()).contains("earlier.dat"));
    {
        // The full disk lasts as long as this object, and the braces around it end it before the
        // checks. The report that cannot be written must take the earlier one away with it, or the
        // user would read the findings on earlier.dat as those on odd.dat.
        const FullDisk full(0);
        WriteImportReport(odd, PatternFile{.Fault = ReadFault::NoData});
    }
    EXPECT_FALSE(QFile::exists(ImportReportFile()));
    WriteImportReport(odd, PatternFile{.Fault = ReadFault::NoData});
    EXPECT_TRUE(ReadText(ImportReportFile()).contains("odd.dat"));
}

TEST(ImportReport, AFileThatNamesTheUsersAnodeGivesItsOwnWavelength)
{
    // The table is shared by the whole program, so its entry is put back when the case ends, even
    // when an ASSERT leaves it early.
    const QScopedValueRollback user(AnodeTable[UserAnode]);
    SetUserWavelength(1.54059F);
    Pattern scan = GaussianScan({{8.0, 1000, 0.05}}, 5, 15);
    scan.Anode = UserAnode;
    // The scan carries its own wavelength of 0.413909 beside the user's anode, whose table entry
    // says 1.54059. The two differ on purpose, so that the report shows which of them it took.
    const StoredScan stored{scan, 0.413909F, false};
    const QString path =
        WriteScratch("synchrotron.qlv", EncodeScanFile(PatternFormat::QlvAscii, std::span(&stored, 1)));
    const PatternFile file = ReadPatternFile(path);
    ASSERT_TRUE(file);

    WriteImportReport(path, file);
    const QString report = ReadText(ImportReportFile());
    EXPECT_TRUE(report.contains("US(0.4139")) << report.toStdString();
    EXPECT_FALSE(report.contains("1.54059")) << report.toStdString();
    // Reading and reporting use the file's wavelength without writing it into the table. Were it
    // stored there, other patterns of the user's anode would change their d-spacings with it.
    EXPECT_EQ(AnodeTable[UserAnode].KAlpha1, 1.54059F);

    // A file of another anode, or one that gives no wavelength, keeps the anode's own.
    EXPECT_TRUE(FileScanLine(scan, 0, {}).contains("US(1.54059")) << FileScanLine(scan, 0, {}).toStdString();
    // Anode 0 is copper, which has a wavelength of its own: the line names Cu and leaves out the
    // 0.4139 that is passed along with it.
    scan.Anode = 0;
    EXPECT_THAT(FileScanLine(scan, 0.413909F, {}).toStdString(), testing::HasSubstr(", Cu"));
    EXPECT_THAT(FileScanLine(scan, 0.413909F, {}).toStdString(), testing::Not(testing::HasSubstr("0.4139")));
}

// Distinguishes the reasons for a refusal, since each leads to another message: a file that is not
// there, a format that has no reader, content of another format, and an angle outside the possible
// range.
TEST(Readers, FaultsAreExplained)
{
    const QString columns = WriteScratch("a.xy", "10 1\n11 2\n");
    EXPECT_EQ(ReadPatternFile(Scratch("none.xy")).Fault, ReadFault::Missing);
    EXPECT_EQ(ReadPatternFile(columns, ScintagVax).Fault, ReadFault::Undescribed);
    // Naming a format binds the read to it. The columns would be accepted by the trial, yet they
    // must not be tried as something else once the user has chosen DiffracPlus.
    EXPECT_EQ(ReadPatternFile(columns, DiffracPlus).Fault, ReadFault::NotThisFormat);
    // Two tidy columns, but a scan cannot start at 400 degrees. The format is named here, so the
    // fault is the reader's own and not the general one that no format fits.
    EXPECT_EQ(ReadPatternFile(WriteScratch("b.xy", "400 1\n401 2\n"), XYColumns).Fault, ReadFault::StartAngle);
    EXPECT_EQ(ReadPatternFile(WriteScratch("letter.txt", "Dear Sir,\n1 2\n")).Fault, ReadFault::NotThisFormat);
}

TEST(Readers, ColumnsStateNoCountTime)
{
    // Their 1 s is taken, not read: a merge says so where it scales by it.
    const PatternFile columns = ReadPatternFile(WriteScratch("c.xy", "10 1\n11 2\n"));
    ASSERT_TRUE(columns);
    // The flag is what tells an assumed second from a measured one, because DwellTime holds 1 in
    // both cases. Code that scales by the time has to look at the flag as well.
    EXPECT_TRUE(columns.Scans.at(0).Scan.DwellTimeUnstated);
    EXPECT_EQ(columns.Scans.at(0).Scan.DwellTime, 1);
}

TEST(Readers, NamesWhoseBytesAreNoUtf8AreListedAndRead)
{
    // Written by a system of another character set: Latin-1 and cut or stray UTF-8 bytes, beside a name in UTF-8.
    const QByteArray folder = QFile::encodeName(Scratch("names"));
    MakeFolder(Scratch("names"));
    // Three of the names are broken in different ways: a lone Latin-1 byte, a lead byte without
    // its continuation, and continuation bytes without a lead. The fourth is proper UTF-8 and
    // shows that the handling of the others leaves ordinary names as they are.
    const QList<QByteArray> names = {"lat\xe9.xy", "cut\xc3.xy", "stray\x80\xbf.xy", "caf\xc3\xa9.xy"};
    for (const QByteArray& name : names) {
        // The files are made with the system call because it takes the bytes of the name as they
        // stand. O_EXCL makes it fail if a name is already there, so two names that came out the
        // same would be noticed here.
        const int handle = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(handle, 0) << name.toStdString();
        // The name in the last line makes the contents differ. Coming after the three points it is
        // no data, so the scan keeps three points, and the file's length is 3 * 5 bytes for the
        // points plus the name and one line end.
        const QByteArray text = "10 1\n11 2\n12 3\n" + name + '\n';
        ASSERT_EQ(::write(handle, text.constData(), std::size_t(text.size())), text.size());
        ::close(handle);
    }
    const QStringList listed = ListFiles(Scratch("names"), "*.xy");
    ASSERT_EQ(listed.size(), names.size());
    for (const QString& name : listed) {
        SCOPED_TRACE(name.toStdString());
        const QString path = Scratch("names/" + name);
        // A name that is no UTF-8 has to survive the way into a QString and back. If the odd bytes
        // were replaced, the listed name would lead to no file, and the pattern could be seen in
        // the dialog but not opened.
        EXPECT_EQ(FindFile(path), path);
        EXPECT_TRUE(names.contains(NativeName(name)));
        // The 16 are the 15 bytes of the three points and the final line end. For "lat\xe9.xy",
        // which has 7 bytes, the length is 23; it is counted in bytes of the native name, not in
        // characters of the listed one.
        EXPECT_EQ(SafeFileLen(path), 16 + NativeName(name).size());
        EXPECT_TRUE(FileDateTime(path).isValid());
        ListedFile listedFile{.FileFolder = AddSlash(Scratch("names")),
                              .FileName = name}; // as the open dialog lists it
        ReadSizeAndDate(listedFile);
        EXPECT_EQ(listedFile.FileSize, SafeFileLen(path));
        EXPECT_TRUE(listedFile.FileDate.isValid());
        const PatternFile read = ReadPatternFile(path);
        ASSERT_TRUE(read) << ReadErrorMessage(read.Fault, path, read.Format).toStdString();
        EXPECT_EQ(read.Scans.front().Scan.NumPoints(), 3);
    }
    // The proper UTF-8 name must appear with its real letter, so that the user can type and search
    // for it, and not in the form used for bytes that cannot be decoded.
    EXPECT_EQ(listed.filter("café.xy").size(), 1);
    // The scratch folder's own removal passes over names that are no UTF-8.
    for (const QByteArray& name : names)
        EXPECT_EQ(::unlink((folder + '/' + name).constData()), 0);
}

TEST(Readers, AFolderAPipeOrADeviceChosenAsAPatternSaysWhatItIs)
{
    MakeFolder(Scratch("folder.xy"));
    // Nobody writes to this pipe, so a plain open for reading would wait without end. The type of
    // the file has to be found before it is opened.
    ASSERT_EQ(mkfifo(Scratch("pipe.xy").toUtf8().constData(), 0600), 0);
    // The link is followed, so the message is about what it leads to, while the name in the
    // brackets stays that of the link the user chose.
    ASSERT_TRUE(QFile::link(Scratch("pipe.xy"), Scratch("linked.xy")));
    const std::pair<QString, std::string> cases[] = {
        {Scratch("folder.xy"), "[folder.xy] is a folder, not a pattern file"},
        {Scratch("pipe.xy"), "[pipe.xy] is a pipe, not a pattern file"},
        {Scratch("linked.xy"), "[linked.xy] is a pipe, not a pattern file"},
        {"/dev/zero", "[zero] is a device, not a pattern file"},
        {Scratch("none.xy"), "Can't Find [none.xy]"},
    };
    // Each path is read both by trial and with a named format, as the two ways into the reader
    // have to look at the kind of file first. /dev/zero would supply bytes for as long as it is
    // read.
    for (const auto& [path, message] : cases)
        for (const PatternFormat format : {PatternFormat::All, XYColumns}) {
            const PatternFile file = ReadPatternFile(path, format); // a pipe without a writer would never end
            EXPECT_EQ(ReadErrorMessage(file.Fault, path, file.Format).toStdString(), message);
        }
}

TEST(Readers, SettingsOutOfTheirRangesLeaveASoundFileSound)
{
    SKIP_WITHOUT_SHARED_DATA();
    LoadDefaults();
    // The lines are taken right after the defaults are loaded, so that each round below starts
    // from the same text and one extreme value does not build on another.
    const QStringList defaults = SettingsLines();
    QStringList files;
    for (const QString& name : QDir(SharedData("formats")).entryList(QDir::Files))
        if (ReadPatternFile(SharedData("formats/" + name)))
            files << SharedData("formats/" + name);
    // Guards against a hollow pass: if no file could be read under the defaults, the loops below
    // would have nothing to compare and would succeed.
    ASSERT_FALSE(files.isEmpty());
    // Matches a number only where a blank or an equals sign stands before it and a blank or the
    // line's end after it. Digits inside a word stay, so in "A=3 B4" the 3 is replaced and the 4
    // is not. The object is static to be compiled once.
    static const QRegularExpression number(R"((?<=[= ])-?[0-9.]+(?:E[-+]?[0-9]+)?(?= |$))");
    for (const QString extreme : {"2147483647", "-2147483648", "-1", "-32768", "1E+30", "-1E+30", "0"}) {
        SCOPED_TRACE(extreme.toStdString());
        QStringList lines = defaults;
        // Starts at 1 and so leaves the first line as it is. Each number of the other lines
        // becomes the extreme value.
        for (qsizetype i = 1; i < lines.size(); ++i)
            lines[i].replace(number, extreme);
        // Settings that refuse an extreme value keep what they had, so the defaults are loaded
        // anew in each round. The log is removed as well, or the message of an earlier round would
        // satisfy the check of this one.
        LoadDefaults();
        QFile::remove(ErrLogPath());
        ApplySettings(lines);
        // The multipliers of angles and counts stay as they were, and the log says so.
        EXPECT_EQ(OpenOptions.AngleMultiplier, 1);
        EXPECT_EQ(OpenOptions.IntensityMultiplier, 1);
        // For 0 no log entry is asked for; the two multipliers must still be 1 after it. A
        // multiplier of 0 would turn the angles or the counts of a sound file into zeros.
        if (extreme != "0") {
            EXPECT_THAT(ReadLines(ErrLogPath()).join('\n').toStdString(),
                        testing::ContainsRegex("Settings Line READ: Value\\(s\\) [0-9, ]*\\b9, 10\\b.* Out of Range"));
        }
        for (const QString& file : files) {
            const PatternFile read = ReadPatternFile(file);
            EXPECT_TRUE(read) << file.toStdString() << ": "
                              << ReadErrorMessage(read.Fault, file, read.Format).toStdString();
        }
    }
    // Puts the defaults back for the cases that run afterwards in the same process.
    LoadDefaults();
}

TEST(Readers, TheProgramsOwnReportsAndListsAreNoPatterns)
{
    const std::vector<LineRec> lines{{4.255F, 20.86F, 2000, 1, 0, 0, 0}, {3.3435F, 26.64F, 10000, 1, 0, 0, 0}};
    // These two rows look just like columns of angle and count, which is why the reports need
    // recognising at all: without it a peak list would load as a scan of two points.
    const QStringList table{"  20.860    2000", "  26.640   10000"};
    const QList<QStringList> texts{ReportHead("Peak Search Report") + table,
                                   EncodeDList({.Name = "Quartz", .ScaleBase = 10000}, lines),
                                   EncodeAidList("Quartz", lines, 100)};
    for (const QStringList& text : texts) {
        const QString path = WriteScratch("own.txt", JoinLines(text).toUtf8());
        EXPECT_EQ(ReadPatternFile(path).Fault, ReadFault::OwnReport) << text.join('|').toStdString();
        // Naming the column format does not get round the recognition. It has to come before the
        // chosen reader, which would find acceptable numbers in the table.
        EXPECT_EQ(ReadPatternFile(path, XYColumns).Fault, ReadFault::OwnReport);
        EXPECT_THAT(ReadErrorMessage(ReadFault::OwnReport, path, XYColumns).toStdString(),
                    testing::HasSubstr("[own.txt]"));
    }
    // The phase-ID report file as the report dialog saves it, whatever its name.
    for (const QString name : {"rock.rpt", "rock.dat"}) {
        const QString path = WriteScratch(name, {});
        ASSERT_TRUE(SaveReportFile(path));
        // The report is known by its content, so the extension .dat makes no difference to the
        // result.
        EXPECT_EQ(ReadPatternFile(path).Fault, ReadFault::OwnReport) << name.toStdString();
        // A file that only begins as one is no such file.
        QByteArray cut = BytesOf(path);
        // One byte less at the end is enough: a report that is not whole is not treated as one.
        // Whatever the readers make of the remainder, the answer must not be OwnReport.
        cut.chop(1);
        EXPECT_NE(ReadPatternFile(WriteScratch("cut-" + name, cut)).Fault, ReadFault::OwnReport);
    }
    // A first line that resembles part of a report does not condemn a file whose following lines
    // are points.
    EXPECT_TRUE(ReadPatternFile(WriteScratch("a.xy", "USER: 10 1\n10 1\n11 2\n")));
}

// The angles are printed to three decimals, so neighbours differ by 0.015 or 0.016 while the true
// step is 0.0155922. Taking the common difference of 0.016 would put the last of the 2374 points
// at 40.968 instead of 40.0003, and points would be merged or lost on the way.
TEST(Readers, AnglesPrintedRoundedKeepEveryPointAtTheirTrueStep)
{
    QByteArray text;
    for (int i = 0; i < 2374; ++i)
        text += QByteArray::number(3 + i * 0.0155922, 'f', 3) + ' ' + QByteArray::number(1000 + i % 7) + '\n';
    const PatternFile file = ReadPatternFile(WriteScratch("rounded.xy", text));
    ASSERT_TRUE(file);
    const Pattern& scan = file.Scans.at(0).Scan;
    EXPECT_EQ(scan.NumPoints(), 2374);
    EXPECT_NEAR(scan.StepSize, 0.0155922, 1e-6);
    // The last count proves that no point was dropped or doubled: 2373 is 7 * 339, so it is
    // exactly 1000, and a shift by one place would give 1006 or 1001.
    EXPECT_EQ(scan.Counts[2373], 1000 + 2373 % 7);
}

TEST(Readers, ADecimalCommaInColumnsHoldsForTheLinesWhoseAngleIsWhole)
{
    for (const char* separator : {";", "\t", " "}) {
        // The lines with a whole angle carry a comma only in the count: "20;30,75" is 20 degrees
        // and 30.75, which rounds to 31. Read on its own such a line could be three numbers; the
        // neighbours with 20,5 show that the comma is decimal, and it must hold for all lines
        // alike.
        const QByteArray text =
            QByteArray("20|30,75\n20,5|40,25\n21|50,75\n21,5|60,75\n22|70,75\n").replace("|", separator);
        const PatternFile file = ReadPatternFile(WriteScratch("a.xy", text));
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_THAT(file.Scans.at(0).Scan.Counts, ElementsAre(31, 40, 51, 61, 71)) << separator;
    }
    // Where the comma separates the columns, whole angles stay whole.
    const PatternFile file = ReadPatternFile(WriteScratch("b.xy", "20,30\n21,50\n22,70\n"));
    ASSERT_TRUE(file) << int(file.Fault);
    EXPECT_THAT(file.Scans.at(0).Scan.Counts, ElementsAre(30, 50, 70));
}

TEST(Readers, NoOtherReaderTakesWhatTheColumnReaderRefused)
{
    QByteArray large;
    QByteArray negative;
    QByteArray header = "; converted\n_FILEVERSION=1\n_RUNTIME=260020\n_START=10.000\n_STEPSIZE=0.020\n_COUNTS\n";
    for (int i = 0; i < 300; ++i) {
        const QByteArray angle = QByteArray::number(10 + i * 0.02, 'f', 3);
        // 2883368317 is beyond the 2147483647 that a signed 32-bit count can hold. It must be
        // refused with a fault of its own instead of wrapping round to a negative or smaller
        // number.
        large += angle + "  " + QByteArray::number(2883368317LL + i) + '\n';
        negative += angle + "  " + QByteArray::number(-100 - i) + '\n';
        // Eight counts to a line under a header that looks like a known format. They are a list of
        // counts without angles, so a reader that took the first two numbers of a line for angle
        // and count would make a false scan of them.
        header += "  " + QByteArray::number(100 + i % 9 * 7) + (i % 8 == 7 ? "\n" : "");
    }
    const struct {
        const char* Name;
        QByteArray Text;
        ReadFault Fault;
    } cases[] = {{"large.xy", large, ReadFault::CountRange},
                 {"negative.xy", negative, ReadFault::NoData},
                 {"header.uxd", header, ReadFault::NotThisFormat}};
    for (const auto& [name, text, fault] : cases) {
        const QString path = WriteScratch(name, text);
        EXPECT_EQ(ReadPatternFile(path).Fault, fault) << name;
        // Tries the formats other than columns on the same file. A refusal by the right reader is
        // worth nothing if a more lenient one then accepts the text and shows a wrong pattern
        // without a word.
        const PatternFile other = TryOtherFormats(path, {XYColumns});
        EXPECT_FALSE(other) << name << " read as " << int(other.Format);
    }
}

// Below 10 degrees the angle is a character shorter, so "5.000   123456" has its count starting at
// column 9 and "10.000   123456" at column 10. A reader of fixed columns set by the later lines
// would cut the first 250 counts and read 123456 as 23456.
TEST(Readers, CountsThatFixedColumnsWouldCutAreReadWholeOrNotAtAll)
{
    // The counts line up from 10 degrees on; below, each begins a column earlier, where fixed columns would cut its
    // first digit off.
    QByteArray text;
    std::vector<int> counts;
    for (int i = 0; i < 400; ++i) {
        counts.push_back(123456 + i * 37);
        text += QByteArray::number(5 + i * 0.02, 'f', 3) + "   " + QByteArray::number(counts.back()) + '\n';
    }
    const QString path = WriteScratch("shifted.xy", text);
    const PatternFile file = ReadPatternFile(path);
    ASSERT_TRUE(file) << int(file.Fault);
    EXPECT_THAT(file.Scans.at(0).Scan.Counts, ElementsAreArray(counts));
    const PatternFile other = TryOtherFormats(path, {XYColumns});
    // Another reader may accept the file or refuse it; both are allowed. What is not allowed is to
    // accept it with counts that lack a digit.
    if (other) {
        EXPECT_THAT(other.Scans.at(0).Scan.Counts, ElementsAreArray(counts)) << "read as " << int(other.Format);
    }
}

TEST(Readers, ALongScanKeepsItsFirstPointsAtTheirTrueAngles)
{
    QByteArray text;
    for (int i = 0; i < 40000; ++i)
        text += QByteArray::number(5 + i * 0.002, 'f', 3) + " 7\n";
    // ReadForUser and not ReadPatternFile, since the message about the points left out is part of
    // what is expected.
    const PatternFile file = ReadForUser(WriteScratch("long.xy", text), XYColumns, ReadPurpose::Loading);
    // The limit is 32001 points, and the scan is cut there instead of being thinned or squeezed.
    // The kept part ends at 5 + 32000 * 0.002 = 69 degrees, and 40000 - 32001 = 7999 points are
    // left out.
    EXPECT_EQ(file.Scans.at(0).Scan.NumPoints(), 32001);
    EXPECT_NEAR(file.Scans.at(0).Scan.EndAngle, 69, 1e-4);
    EXPECT_EQ(User().LastMessage(), "Reading [long.xy]\nToo Many Data Points (Max 32001 Allowed)!\n"
                                    "The Last 7999 of the 40000 Points Are Left Out: the Pattern Ends at 69.0°");
}

/// 100,000 points from 5 to 150 degrees, in each reader that can be given more than the limit.
TEST(Readers, EachReaderSaysWhatItLeftOutOfAScanBeyondTheLimit)
{
    constexpr int points = 100000;
    // There are 99999 steps between 100000 points, so this is 0.0014500145 and a little more.
    // Printed to five decimals the angles do not fall on an even step of 0.00145, which sends them
    // through the interpolation.
    const double step = 145.0 / (points - 1);
    QByteArray columns; // at angles that lie off any even step, so that they are interpolated
    QByteArray even;    // at angles of an even step
    QByteArray packed;  // one count to a line, behind its angle
    QByteArray falling; // from 150 down to 5 degrees
    for (int i = 0; i < points; ++i) {
        columns += QByteArray::number(5 + i * step, 'f', 5) + ' ' + QByteArray::number(100 + i % 50) + '\n';
        even += QByteArray::number(5 + i * 0.00145, 'f', 5) + " 7\n";
        packed += QByteArray::number(5 + i * 0.00145, 'f', 5) + ' ' + QByteArray::number(100 + i % 50) + '\n';
        falling += QByteArray::number(150 - i * 0.00145, 'f', 5) + " 7\n";
    }
    // The counts begin at byte 3058, behind the number of points at 3054, and take four bytes
    // each. The size has to be right from the start, as the loop below writes into the buffer
    // directly.
    QByteArray raw = Bytes(3054 + 4 + 4 * points)
                         .Text(0, "FI")
                         .Text(22, "BU")
                         .Put(984, {1.54056})
                         .Put(3004, {5.F, float(5 + 0.00145 * (points - 1)), 0.00145F})
                         .Put(3054, {points});
    // Written in little-endian order whatever the machine, since that is the order in the file.
    for (int i = 0; i < points; ++i)
        qToLittleEndian<float>(float(100 + i % 50), raw.data() + 3058 + 4 * i);
    const struct {
        const char* Name;
        PatternFormat Format;
        QByteArray Content;
        double EndsAt;
    } cases[] = {
        {"interpolated.xy", XYColumns, columns, 5 + 32000 * step},
        {"even.xy", XYColumns, even, 51.4},
        {"falling.xy", XYColumns, falling, 103.6},
        {"scan.raw", RintRaw, raw, 51.4},
        {"scan.pd3", Pdf3,
         "&SAMPLE IDENT=Long\n&FIRSTX=5\n&STEP SIZE=0.00145\n&NPOINTS=100000\n&XYDATA=(X++(Y..Y))\n" + packed +
             "&END=\n",
         51.4},
        {"scan.jdx", JcampDx,
         "##TITLE=Long\n##XUNITS=DEGREES\n##FIRSTX=5\n##LASTX=" + QByteArray::number(5 + 0.00145 * (points - 1)) +
             "\n##NPOINTS=100000\n##XYDATA=(X++(Y..Y))\n" + packed + "##END=\n",
         51.4},
    };
    // Each kept part ends 32000 steps from where its file begins: 5 + 32000 * 0.00145 = 51.4
    // degrees, or 150 - 46.4 = 103.6 for the falling one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        User().Messages.clear();
        const PatternFile file = ReadForUser(WriteScratch(c.Name, c.Content), c.Format, ReadPurpose::Loading);
        ASSERT_TRUE(file) << int(file.Fault);
        const Pattern& scan = file.Scans.at(0).Scan;
        EXPECT_EQ(scan.NumPoints(), MaxScanPoints);
        // PointsInFile has to be the number that the file holds and not the number kept, because
        // the message works out from it how many points were left out.
        ASSERT_TRUE(file.Cut);
        EXPECT_EQ(file.Cut->PointsInFile, points);
        EXPECT_NEAR(file.Cut->LastAngle, c.EndsAt, 0.01);
        // A falling scan is turned round after the read. What was cut off at the end of the file
        // then lies below its StartAngle, so that is where the cut shows, while its EndAngle stays
        // at 150.
        EXPECT_NEAR(c.Format == XYColumns && QByteArray(c.Name) == "falling.xy" ? scan.StartAngle : scan.EndAngle,
                    c.EndsAt, 0.01);
        ASSERT_EQ(User().Messages.size(), 1);
        // The first two lines give the file name and the limit, and section('\n', 2) takes the
        // third. In each format 100000 - 32001 = 67999 points are missing.
        EXPECT_EQ(User().LastMessage().section('\n', 2),
                  "The Last 67999 of the 100000 Points Are Left Out: the Pattern Ends at " +
                      FormatNum(file.Cut->LastAngle, 3) + "°");
    }

    // The limit itself is no cut.
    QByteArray full;
    // Exactly as many points as allowed must load without a cut and without a message; a
    // comparison that is off by one would warn about a whole file here.
    for (int i = 0; i < MaxScanPoints; ++i)
        full += QByteArray::number(5 + i * 0.002, 'f', 3) + " 7\n";
    User().Messages.clear();
    const PatternFile whole = ReadForUser(WriteScratch("full.xy", full), XYColumns, ReadPurpose::Loading);
    EXPECT_FALSE(whole.Cut);
    EXPECT_EQ(whole.Scans.at(0).Scan.NumPoints(), MaxScanPoints);
    EXPECT_TRUE(User().Messages.isEmpty());
}

TEST(Readers, AFileThatEndsBeforeThePointsOfItsHeaderIsReadAndSaysSo)
{
    SKIP_WITHOUT_SHARED_DATA();
    // Clears the messages before each read, so that the counts of messages below refer to one file
    // only.
    const auto read = [](const QString& name, const QByteArray& content) {
        User().Messages.clear();
        return ReadForUser(WriteScratch(name, content), All, ReadPurpose::Loading);
    };
    for (const QString& line : ReadLines(SharedData("formats/SOURCES.tsv")).mid(1)) {
        const QStringList known = line.split('\t');
        const QString name = known[0];
        SCOPED_TRACE(name);
        if (name.startsWith("infrared"))
            continue;
        const QByteArray whole = BytesOf(SharedData("formats/" + name));
        const PatternFile complete = read(name, whole);
        ASSERT_TRUE(complete);
        // Some headers count the end of the range as one more point than the data hold. A
        // difference of one is therefore no sign of a cut file.
        EXPECT_FALSE(complete.Short) << "a header whose count takes in the end of the range is no shortfall";
        // Uneven steps are told, made even.
        EXPECT_EQ(User().Messages.size(), complete.Even ? 1 : 0);
        EXPECT_EQ(bool(complete.Even), name.startsWith("uneven"));

        // Half of a file and nine tenths of it: the cut may fall in an early range or late in the
        // last one, and for files of several ranges the two give different outcomes below.
        for (const double part : {0.5, 0.9}) {
            const PatternFile cut = read(name, whole.left(qsizetype(double(whole.size()) * part)));
            // An XML document that stops in the middle has no closing tags and cannot be parsed,
            // so nothing is taken from it, unlike the other formats, which give the points up to
            // the cut.
            if (name.endsWith(".xrdml")) {
                EXPECT_EQ(cut.Fault, ReadFault::Truncated);
                continue;
            }
            ASSERT_TRUE(cut) << int(cut.Fault);
            // Without a header there is no number to hold the points against, so a shorter file is
            // simply a shorter scan and nothing can be said.
            if (name.endsWith(".xy")) { // columns without a header
                EXPECT_FALSE(cut.Short);
                continue;
            }
            ASSERT_TRUE(cut.Short) << part;
            const Pattern& last = cut.Scans.back().Scan;
            // PointsStated is 0 when whole ranges are missing rather than points within one. The
            // last scan that was read is then complete, and LastAngle is its end.
            if (cut.Short->PointsStated == 0) { // the ranges before are whole: the file ends within the next one
                EXPECT_LT(cut.Scans.size(), complete.Scans.size());
                EXPECT_FLOAT_EQ(cut.Short->LastAngle, last.EndAngle);
                EXPECT_EQ(User().LastMessage().section('\n', 1),
                          "[" + name + "] ends before its data do: the file was cut short");
                continue;
            }
            const QStringList stored = known[7].split(';'); // a count from the range may take in its end too
            // Accepts the stated number with the end of the range counted in or not: where the
            // table has 3501, a header that gives 3502 is still right.
            EXPECT_TRUE(stored.contains(QString::number(cut.Short->PointsStated)) ||
                        stored.contains(QString::number(cut.Short->PointsStated - 1)));
            if (!name.startsWith("uneven")) { // whose uneven steps are interpolated to more points
                EXPECT_LT(last.NumPoints(), cut.Short->PointsStated);
            }
            // Compares with the same range of the whole file, which is not its last one if the cut
            // came earlier. The margin of 1 degree makes sure that the scan really ends early and
            // was not stretched to the full range.
            EXPECT_LT(last.EndAngle, complete.Scans.at(cut.Scans.size() - 1).Scan.EndAngle - 1);
            EXPECT_FLOAT_EQ(cut.Short->LastAngle, last.EndAngle);
            // A file that is both short and unevenly stepped gives two messages. The one about the
            // shortfall comes first, and the check below relies on that order.
            ASSERT_EQ(User().Messages.size(), cut.Even ? 2 : 1);
            EXPECT_EQ(User().Messages.front().section('\n', 1),
                      "The File Ends Before the " + QString::number(cut.Short->PointsStated) +
                          " Points That Its Header Gives: the Pattern Ends at " + FormatNum(last.EndAngle, 3) + "°");
        }
    }

    // The counts of the text formats that state one.
    const QByteArray pdf3 = "&SAMPLE IDENT=Halite\n&FIRSTX=10\n&STEP SIZE=.5\n&NPOINTS=6\n&XYDATA=(X++(Y..Y))\n"
                            "10.0 50 200\n11.0 450 8\n&END=\n";
    const QByteArray jcamp = "##TITLE=Packed\n##XUNITS=DEGREES\n##FIRSTX=10\n##LASTX=12.5\n##NPOINTS=6\n"
                             "##XYDATA=(X++(Y..Y))\n10A00L00\n10.5D00N00q84\n##END=\n";
    const QByteArray cif = "data_x\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_max 12.5\n"
                           "_pd_meas_number_of_points 6\nloop_\n_pd_meas_counts_total\n100 400 900 16\n";
    const QByteArray scintag =
        "File ID:\n  Sand\nStart Angle: 10 deg.\nStep Size: 0.5 deg.\nNum Points: 6\nCounts Time\n"
        "Range 0\n100 500\n400 500\n900 500\n16 500\n";
    for (const auto& [name, content] :
         {std::pair{"a.pd3", pdf3}, std::pair{"a.jdx", jcamp}, std::pair{"a.cif", cif}, std::pair{"a.txt", scintag}}) {
        SCOPED_TRACE(name);
        const PatternFile file = read(name, content);
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_EQ(file.Scans.at(0).Scan.NumPoints(), 4);
        // Four points spread over 10 to 12.5 degrees would have a step of 2.5 / 3 = 0.833. The
        // step given must hold, so that the points keep their angles and the scan ends at 11.5.
        EXPECT_FLOAT_EQ(file.Scans[0].Scan.StepSize, 0.5) << "the points were spread over the whole range";
        ASSERT_TRUE(file.Short);
        EXPECT_EQ(file.Short->PointsStated, 6);
        EXPECT_FLOAT_EQ(file.Short->LastAngle, 11.5);
    }
}

TEST(Readers, TextInUnevenStepsOrUtf16WithoutAMarkIsReadAndWhatWasDoneIsTold)
{
    // Angles that step by 0.01 and 0.02 in turn, after a header that gives the wavelength: even at the median step.
    QByteArray uneven = "Mixed steps\n_WL1=1.540600\n_WL2=1.544390\n";
    double angle = 20;
    const int points = 2374;
    // The counter is raised before the angle, so the first step is 0.02 and the next 0.01. Of the
    // 2373 steps 1187 are 0.02 and 1186 are 0.01, together 35.6 degrees; the median is 0.02, and
    // 35.6 / 0.02 + 1 gives the 1781 points expected below.
    for (int i = 0; i < points; ++i, angle += i % 2 == 0 ? 0.01 : 0.02)
        uneven += QByteArray::number(angle, 'f', 2) + ' ' + QByteArray::number(100 + i % 7) + '\n';
    const QByteArray even = "20.00 100\n20.02 400\n20.04 900\n20.06 16\n";
    // Puts a zero byte before or after each character. That is correct UTF-16 for characters up to
    // 0xFF, which covers the degree sign 0xB0 used in one heading.
    const auto utf16 = [](const QByteArray& text, bool big) {
        QByteArray out;
        for (const char c : text)
            out += big ? QByteArray(1, 0) + c : c + QByteArray(1, 0);
        return out;
    };
    // The files without a byte-order mark have to be recognised by their zero bytes, in either
    // order. In the last file the angles go back from 20.02 to 20.01, so no even step could be
    // laid through them and it is refused; "_WL1=none" holds no digits and passes without a
    // remark.
    const struct {
        const char* Name;
        QByteArray Content;
        ReadFault Fault;
        int Points;
        double Wavelength;
        QString Note; // of the read, after its first line
    } cases[] = {
        {"uneven.xy", uneven, ReadFault::None, 1781, 1.5406,
         "The Angles of the File Step Unevenly: Its 2374 Points Are Read as 1781 Points of an Even Step of 0.02°"},
        {"even.xy", even, ReadFault::None, 4, 0, {}},
        {"utf16le.xy", utf16(even, false), ReadFault::None, 4, 0, {}},
        {"utf16be.xy", utf16(even, true), ReadFault::None, 4, 0, {}},
        {"utf16mark.xy", "\xFF\xFE" + utf16(even, false), ReadFault::None, 4, 0, {}},
        {"utf16degree.xy", utf16("2Theta (\xB0) Counts\r\n" + even, false), ReadFault::None, 4, 0, {}},
        {"utf16uneven.xy", utf16(uneven, false), ReadFault::None, 1781, 1.5406,
         "The Angles of the File Step Unevenly: Its 2374 Points Are Read as 1781 Points of an Even Step of 0.02°"},
        {"nowavelength.xy", "_WL1=none\n" + even, ReadFault::None, 4, 0, {}},
        {"backwards.xy", "20 1\n20.02 2\n20.01 3\n20.03 4\n", ReadFault::NotThisFormat, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        User().Messages.clear();
        const PatternFile file = ReadForUser(WriteScratch(c.Name, c.Content), All, ReadPurpose::Loading);
        EXPECT_EQ(file.Fault, c.Fault);
        if (c.Fault != ReadFault::None)
            continue;
        ASSERT_EQ(file.Scans.size(), 1U);
        EXPECT_EQ(file.Scans[0].Scan.NumPoints(), c.Points);
        EXPECT_NEAR(file.Scans[0].Wavelength, c.Wavelength, 1e-6);
        // Compares the whole list, so that an even file that draws a needless message fails as
        // well as an uneven one that draws none.
        EXPECT_EQ(User().Messages,
                  c.Note.isEmpty() ? QStringList{} : QStringList{"Reading [" + QString(c.Name) + "]\n" + c.Note});
        if (c.Points == 4) {
            EXPECT_THAT(file.Scans[0].Scan.Counts, ElementsAre(100, 400, 900, 16));
        }
    }
}

TEST(Readers, AFileLargerThanAnyPatternIsRefusedUnread)
{
    const QString path = WriteScratch("huge.xy", "5.0 100\n5.1 200\n");
    QFile file(path);
    // 300 << 20 is 300 MB in units of 1024 * 1024, above the 256 MB allowed. The size has to be
    // checked before the content is loaded, or the mere choice of such a file would claim that
    // much memory.
    ASSERT_TRUE(file.resize(300 << 20)); // sparse: nothing is written, and nothing must be read
    const PatternFile read = ReadPatternFile(path);
    EXPECT_EQ(read.Fault, ReadFault::TooLarge);
    EXPECT_EQ(ReadErrorMessage(read.Fault, path, read.Format), "File Too Large: 300.0MB (Max 256.0MB Allowed)!");
    EXPECT_EQ(ReadPatternFile(path, XYColumns).Fault, ReadFault::TooLarge);
}

TEST(Readers, AUdfScanIsSpreadOverItsRangeUnlessItWasAborted)
{
    // In the third case 65.007 degrees over 3890 steps give 0.0167113, while the printed 0.017
    // would carry the scan past 71 degrees. In the second, 70 / 0.02 + 1 makes 3501 points where
    // the file has 3450: spreading those would stretch the step, so the printed one stands and the
    // shortfall is stated.
    const struct {
        const char* Range;
        const char* PrintedStep;
        int Points;
        double Step;
        qint64 Stated; // where the scan was aborted
    } cases[] = {{"10, 80", "0.020", 3501, 0.02, 0},
                 {"10, 80", "0.020", 3450, 0.02, 3501},
                 {"5.0084, 70.0154", "0.017", 3891, 0.0167113, 0},
                 {"5.0084, 70.0154", "0.0167113", 3850, 0.0167113, 3891}};
    for (const auto& [range, printedStep, points, step, stated] : cases) {
        const QByteArray text = QByteArray("SampleIdent,A,/\nDataAngleRange,") + range + ",/\nScanStepSize," +
                                printedStep + ",/\nRawScan\n" + QByteArray("7,").repeated(points);
        const PatternFile file = ReadPatternFile(WriteScratch("a.udf", text));
        EXPECT_NEAR(file.Scans.at(0).Scan.StepSize, step, 1e-6) << points;
        // Short is set only when points are missing, so its absence counts as 0 here.
        EXPECT_EQ(file.Short ? file.Short->PointsStated : 0, stated) << points;
    }
}

TEST(Readers, AnEmptyOrCutRangeLeavesTheOthers)
{
    const QByteArray empty = Bytes(304).Put(0, {304});
    // Each range carries its own header length of 304 and its number of points, 0 in the empty
    // range and 2 in this one. The reader has to step over the empty range by that length to
    // arrive here.
    const QByteArray measured = Bytes(312).Put(0, {304, 2}).Put(176, {0.5}).Put(252, {4}).Put(304, {1.F, 2.F});
    const QByteArray first = QByteArray(Bytes(712).Text(0, "RAW1.01").Put(12, {2})) + empty + measured;

    const QByteArray whole = Bytes(168).Put(80, {0.5}).Put(88, {2}).Put(136, {4}).Put(160, {1.F, 2.F});
    // This range states two counts but ends at byte 162, before they can follow. The whole range
    // before it must still be read.
    const QByteArray cut = Bytes(162).Put(88, {2}).Put(136, {4, 92});
    const QByteArray fourth = QByteArray(Bytes(61).Text(0, "RAW4.00")) + whole + cut;

    for (const QByteArray& content : {first, fourth}) {
        const PatternFile file = ReadPatternFile(WriteScratch("a.raw", content));
        ASSERT_EQ(file.Scans.size(), 1U) << content.left(7).data();
        EXPECT_THAT(file.Scans[0].Scan.Counts, ElementsAre(1, 2));
        // ScansLeftOut is for ranges that are present but cannot be used. An empty or a cut range
        // is not counted there.
        EXPECT_EQ(file.ScansLeftOut, 0);
    }
    // A RAW1.01 range without points is skipped: it is no scan that could not be read, nor one that the file lacks.
    const PatternFile file = ReadPatternFile(WriteScratch("b.raw", first));
    EXPECT_FALSE(file.Short);
}

namespace {

/// A RINT-2000 file of one scan, from its start to its end by its step, that gives `stated` points and holds `counts`.
QByteArray Rint2000File(float start, float end, float step, std::initializer_list<float> counts, int stated = -1)
{
    const int points = int(counts.size());
    // The file is a chain of four blocks, each with a two-letter mark and, at its byte 8, the
    // length of what follows its first 12 bytes: 24 - 12 = 12, 1228 - 12 = 1216, 842 - 12 = 830
    // and 20 + 4 * points - 12 = 8 + 4 * points. Whoever changes the size of a block has to change
    // its length too, or the reader misses the next mark.
    return QByteArray(Bytes(24).Text(0, "FI").Put(8, {12})) +
           Bytes(1228).Text(0, "BU").Put(8, {1216}).Put(1188, {1.5406}).Text(1214, "Cu") +
           Bytes(842).Text(0, "PI").Put(8, {830}).Put(826, {start, end, step, 1.F}) +
           Bytes(20 + 4 * points)
               .Text(0, "DA")
               .Put(8, {8 + 4 * points})
               .Put(16, {stated < 0 ? points : stated})
               .Put(20, counts);
}

} // namespace

TEST(Readers, ADescendingScanWhoseFileGivesItsStepWithoutASignIsReversed)
{
    // From 11.5 down by 0.5 four points end at 10, just where the header says, so the scan falls
    // and is turned round. In c.asc the points would reach 8.5 and not the stated 0, so that end
    // is not taken as a direction and the scan stays a rising one.
    const std::pair<const char*, QByteArray> files[] = {
        {"a.asc", "*TYPE = Raw\n*BEGIN\n*START = 11.5\n*STOP = 10\n*STEP = 0.5\n*COUNT = 4\n16, 900, 400, 100\n"
                  "*END\n*EOF\n"},
        {"b.asc", "*TYPE = Raw\n*BEGIN\n*START = 11.5\n*STOP = 10\n*STEP = -0.5\n*COUNT = 4\n16, 900, 400, 100\n"
                  "*END\n*EOF\n"},
        // An end that the points do not reach is no direction.
        {"c.asc", "*TYPE = Raw\n*BEGIN\n*START = 10\n*STOP = 0\n*STEP = 0.5\n100, 400, 900, 16\n*END\n*EOF\n"},
        {"a.pd3", "&SAMPLE IDENT=H\n&FIRSTX=11.5\n&LASTX=10\n&STEP SIZE=.5\n&NPOINTS=4\n&XYDATA=(X++(Y..Y))\n"
                  "11.5 16 900\n10.5 400 100\n&END=\n"},
        {"a.txt", "File ID:\n  Sand\nStart Angle: 11.5 deg.\nStop Angle: 10 deg.\nStep Size: 0.5 deg.\nCounts Time\n"
                  "Range 0\n16 500\n900 500\n400 500\n100 500\n"},
        {"a.raw", Rint2000File(11.5F, 10, 0.5F, {16, 900, 400, 100})},
        {"b.raw", Rint2000File(10, 11.5F, 0.5F, {100, 400, 900, 16})},
    };
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        ReadsTheSampleCounts(name, content);
    }
}

TEST(Readers, AScanWhoseFileDoesNotSayWhereItStartsOrEndsIsRefusedNotPlacedAt0)
{
    // Each file lacks one figure: the start, or for b.jdx the end from which the step follows. In
    // a.pd3 the data lines do begin with angles, but the missing &FIRSTX still leads to a refusal.
    const std::pair<const char*, QByteArray> files[] = {
        {"a.asc", "*TYPE = Raw\n*BEGIN\n*STEP = 0.5\n100, 400, 900, 16\n*END\n*EOF\n"},
        {"a.pd3",
         "&SAMPLE IDENT=H\n&STEP SIZE=.5\n&NPOINTS=4\n&XYDATA=(X++(Y..Y))\n10.0 100 400\n11.0 900 16\n&END=\n"},
        {"a.jdx", "##TITLE=P\n##LASTX=11.5\n##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n10 100 400 900 16\n##END=\n"},
        {"b.jdx", "##TITLE=P\n##FIRSTX=10\n##NPOINTS=4\n##XYDATA=(X++(Y..Y))\n10 100 400 900 16\n##END=\n"},
        {"a.cpi", "SIETRONICS XRD SCAN\n\n11.5\n0.5\nCu\n1.5406\n1-2-99\n1\nOre\nSCANDATA\n100\n400\n900\n16\n"},
    };
    for (const auto& [name, content] : files) {
        const PatternFile file = ReadPatternFile(WriteScratch(name, content));
        EXPECT_FALSE(file) << name;
        // Either fault will do, since what is missing differs from file to file. What matters is
        // that no scan comes back, as one placed at 0 degrees would look sound.
        EXPECT_TRUE(file.Fault == ReadFault::StartAngle || file.Fault == ReadFault::StepAngle) << int(file.Fault);
    }
    // A start in the header of a RINT export serves every scan.
    ReadsTheSampleCounts("b.asc", "*TYPE = Raw\n*START = 10\n*BEGIN\n*STEP = 0.5\n100, 400, 900, 16\n*END\n*EOF\n");
}

TEST(Readers, AWordAmongTheCountsIsNoEndOfThemNorACountOf0)
{
    // Each with %1 between its counts 100, 400 and 900, 16, and %2 after them.
    const std::pair<const char*, const char*> files[] = {
        {"a.asc", "*TYPE = Raw\n*BEGIN\n*START = 10\n*STEP = 0.5\n100, 400, %1\n900, 16\n*END\n%2\n*EOF\n"},
        {"a.cpi",
         "SIETRONICS XRD SCAN\n10\n11.5\n0.5\nCu\n1.5406\n1-2-99\n1\nOre\nSCANDATA\n100\n400\n%1\n900\n16\n%2\n"},
        {"a.txt",
         "File ID:\n  Sand\nStart Angle: 10 deg.\nStep Size: 0.5 deg.\nCounts Time\nRange 0\n100 500\n400 500\n"
         "%1\n900 500\n16 500\n%2\n"},
    };
    for (const auto& [name, layout] : files) {
        // If such a word ended the data, the scan would stop after 400; if it counted as 0, a
        // false point would push 900 and 16 one step on. "1.#INF" begins with a digit, so a reader
        // that takes the leading number would make a 1 of it.
        for (const char* word : {"-", "NaN", "*****", "1.#INF"}) {
            // The word replaces %1 and nothing replaces %2, so it is the only thing wrong with the
            // file.
            EXPECT_FALSE(ReadPatternFile(WriteScratch(name, QString(layout).arg(word, "").toLatin1())))
                << name << ' ' << word;
        }
        // Blank lines among the counts, and text after them, are no words among them.
        SCOPED_TRACE(name);
        ReadsTheSampleCounts(name, QString(layout).arg("", "End").toLatin1());
    }
}

TEST(Readers, ARangeThatScansAnotherAxisThanTwoThetaIsLeftOut)
{
    // Drive segments: 2-theta at 20 degrees and theta at 10.
    const QByteArray drives = QByteArray(Bytes(92).Put(0, {50, 92}).Text(12, "2Theta").Put(56, {20.0})) +
                              Bytes(92).Put(0, {50, 92}).Text(12, "Theta").Put(56, {10.0});
    const auto range = [&](double start) {
        return QByteArray(Bytes(160).Put(72, {start, 0.5}).Put(88, {2}).Put(136, {4, 184})) + drives +
               Bytes(8).Put(0, {1.F, 2.F});
    };
    const QByteArray preamble = Bytes(61).Text(0, "RAW4.00");

    // A rocking curve beside a scan of 2-theta, and one that starts where no drive stands, as an integrated frame does.
    const PatternFile both = ReadPatternFile(WriteScratch("a.raw", preamble + range(10) + range(20) + range(7.5)));
    ASSERT_TRUE(both) << int(both.Fault);
    ASSERT_EQ(both.Scans.size(), 2U);
    EXPECT_FLOAT_EQ(both.Scans[0].Scan.StartAngle, 20);
    EXPECT_FLOAT_EQ(both.Scans[1].Scan.StartAngle, 7.5);
    EXPECT_EQ(both.ScansLeftOut, 1);

    // With the rocking curve alone nothing is left to show, and the fault has to say that the axis
    // is the trouble and not that the file is unreadable.
    EXPECT_EQ(ReadPatternFile(WriteScratch("b.raw", preamble + range(10))).Fault, ReadFault::NotAngles);
}

TEST(Readers, ARaw4FileWithoutADateOfItsOwnIsDatedByTheFileSystem)
{
    const QByteArray range = Bytes(168).Put(72, {20.0, 0.5}).Put(88, {2}).Put(136, {4}).Put(160, {1.F, 2.F});
    // The header carries the date 01/01/0001, which stands for none. Taken at its word it would
    // date the measurement to the year 1 in lists and reports.
    const QString path =
        WriteScratch("a.raw", Bytes(61).Text(0, "RAW4.00").Text(12, "01/01/0001").Text(24, "00:00:00") + range);
    const PatternFile file = ReadPatternFile(path);
    ASSERT_TRUE(file) << int(file.Fault);
    EXPECT_EQ(file.Scans.at(0).Scan.FileDate, QFileInfo(path).lastModified());
}

TEST(Readers, AFileThatHoldsFewerRangesOrPointsThanItsHeaderGivesSaysSo)
{
    // The file header announces two ranges and the file ends after one. PointsStated stays 0, the
    // sign for missing ranges, since the one that is there has both of its points.
    const QByteArray second = QByteArray(Bytes(256).Text(0, "RAW2").Put<quint16>(4, {2})) +
                              Bytes(56).Put<quint16>(0, {48, 2}).Put(12, {0.5F, 10.F}).Put(48, {1.F, 2.F});
    // A Diffrac-AT range of the first version that says that another follows, which the file lacks.
    const QByteArray first = "RAW " + QByteArray(Bytes(160)
                                                     .Put<quint32>(0, {2})
                                                     .Put(4, {1.F, 0.5F})
                                                     .Put(20, {10.F})
                                                     .Put<quint32>(148, {1})
                                                     .Put(152, {1.F, 2.F}));
    for (const QByteArray& content : {second, first}) {
        const PatternFile ranges = ReadPatternFile(WriteScratch("a.raw", content));
        ASSERT_TRUE(ranges) << int(ranges.Fault);
        EXPECT_EQ(ranges.Scans.at(0).Scan.Counts, (List<int>{1, 2}));
        ASSERT_TRUE(ranges.Short) << content.left(4).data();
        EXPECT_EQ(ranges.Short->PointsStated, 0);
    }

    // Here the range is present and its data are short: three counts where the block states six.
    // PointsStated then gives the six.
    const PatternFile points = ReadPatternFile(WriteScratch("b.raw", Rint2000File(10, 12.5F, 0.5F, {1, 2, 3}, 6)));
    ASSERT_TRUE(points) << int(points.Fault);
    EXPECT_EQ(points.Scans.at(0).Scan.NumPoints(), 3);
    ASSERT_TRUE(points.Short);
    EXPECT_EQ(points.Short->PointsStated, 6);
}

TEST(Readers, AJcampRecordStartsALineAndATableWithoutACountOfPointsGivesItsOwn)
{
    const QByteArray jcamp = "##TITLE=Quartz ##2\n##XUNITS=DEGREES\n##FIRSTX=10\n##LASTX=11.5\n##XYDATA=(X++(Y..Y))\n"
                             "10 100 400\n11 900 16\n##END=\n";
    const PatternFile file = ReadsTheSampleCounts("a.jdx", jcamp);
    ASSERT_TRUE(file);
    // The "##2" stands in the middle of a line and so belongs to the title. Taken for a new record
    // it would cut the title to "Quartz".
    EXPECT_EQ(file.Scans[0].Scan.Title, "Quartz ##2");
    EXPECT_FALSE(file.Short);
}

TEST(Readers, AJcampScanAgainstSpacingsEnergiesOrTimesIsNoPatternOfAngles)
{
    const auto jcamp = [](const QByteArray& unit) {
        return "##TITLE=Q\n##XUNITS=" + unit +
               "\n##FIRSTX=10\n##LASTX=11.5\n##XYDATA=(X++(Y..Y))\n10 100 400\n"
               "11 900 16\n##END=\n";
    };
    // An empty unit is accepted along with the two that mean degrees, since a file may leave it
    // blank. The numbers run from 10 to 11.5 in each file, so only the unit can tell angles from
    // spacings, energies or times.
    for (const QByteArray unit : {"DEGREES", "2THETA", ""})
        EXPECT_TRUE(ReadPatternFile(WriteScratch("a.jdx", jcamp(unit)))) << unit.data();
    for (const QByteArray unit : {"ANGSTROMS", "Angstrom", "1/ANGSTROMS", "KEV", "eV", "SECONDS", "MICROSECONDS"})
        EXPECT_EQ(ReadPatternFile(WriteScratch("a.jdx", jcamp(unit))).Fault, ReadFault::NotAngles) << unit.data();
}

TEST(Readers, IntensitiesScaledBelowAFewCountsAreRefusedWithTheirRemedy)
{
    // A pattern scaled to its largest value, or to a fraction of it, would round to a few whole counts.
    QByteArray scaled;
    QByteArray small;
    for (int i = 0; i < 200; ++i) {
        // A peak of height 1 at i = 100 on a background that falls to nothing. The first text adds
        // 0.01 and so reaches 1.01; the second is scaled to 0.4, which would round to 0
        // throughout.
        const double top = std::exp(-std::pow((i - 100) / 5.0, 2));
        scaled += QByteArray::number(10 + i * 0.02, 'f', 2) + ' ' + QByteArray::number(0.01 + top, 'f', 6) + '\n';
        small += QByteArray::number(10 + i * 0.02, 'f', 2) + ' ' + QByteArray::number(0.4 * top, 'f', 6) + '\n';
    }
    for (const QByteArray& text : {scaled, small}) {
        const QString path = WriteScratch("scaled.xy", text);
        const PatternFile file = ReadPatternFile(path);
        EXPECT_EQ(file.Fault, ReadFault::FractionsOfCounts);
        EXPECT_THAT(ReadErrorMessage(file.Fault, path, XYColumns).toStdString(),
                    testing::HasSubstr("Intensity Multiplier"));
    }
    OpenOptions.IntensityMultiplier = 10000;
    const PatternFile multiplied = ReadPatternFile(WriteScratch("scaled.xy", scaled));
    // Set back before the ASSERT, which would otherwise leave the case with the multiplier still
    // in force and disturb the reads of later ones.
    OpenOptions.IntensityMultiplier = 1;
    ASSERT_TRUE(multiplied);
    // The peak of 1.01 times 10000 is 10100, which shows that the factor is applied before the
    // rounding and not after it.
    EXPECT_EQ(multiplied.Scans.at(0).Scan.Counts[100], 10100);
    // Whole counts, however few, and larger intensities with decimals are read as they are.
    EXPECT_THAT(ReadPatternFile(WriteScratch("few.xy", "10 1\n10.02 3\n10.04 0\n")).Scans.at(0).Scan.Counts,
                ElementsAre(1, 3, 0));
    // Decimals alone are no reason to refuse: 12.4 and 30.6 lose little when rounded to 12 and 31,
    // while fractions of one count lose their shape.
    EXPECT_THAT(ReadPatternFile(WriteScratch("cps.xy", "10 12.4\n10.02 30.6\n")).Scans.at(0).Scan.Counts,
                ElementsAre(12, 31));
}

TEST(Readers, ImportOptionsApply)
{
    // Counts from 1, so the first line "77 77" is passed over although it would read as a point.
    OpenOptions.XYStartLine = 2;
    OpenOptions.AngleMultiplier = 2;
    OpenOptions.IntensityMultiplier = 100;
    OpenOptions.HalfStepMode = HalfStep::Subtract;
    const Pattern scan = ReadPatternFile(WriteScratch("a.xy", "77 77\n5 0.25\n5.5 1\n")).Scans.at(0).Scan;
    // The angles 5 and 5.5 are doubled to 10 and 11, which makes the step 1. Half of that is then
    // taken off the start: 10 - 0.5 = 9.5. Taking the half step off before the doubling would also
    // have to use the undoubled step to come out the same.
    EXPECT_FLOAT_EQ(scan.StartAngle, 9.5);
    EXPECT_THAT(scan.Counts, ElementsAre(25, 100));
}

TEST(ForeignAscii, FollowsTheDefinition)
{
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    // The last field says where the item is sought. A word is a keyword, and the column counts
    // from behind it, so column 2 skips the "=" in "Start=20.5"; a number as "3" is a line; text
    // in quotes is the value itself.
    def.Items[StartAngleItem] = {true, 2, 6, "Start"};
    def.Items[StepAngleItem] = {true, 1, 8, "3"};
    def.Items[AnodeItem] = {true, 1, 8, "\"Mo\""};
    def.Delimiter = AsciiDelimiter::Comma;
    def.AngleOn = false;
    def.DataCol = 1;
    def.PointsPerLine = 2;
    def.IntensityFactor = 2.5;
    def.DataBegin = "DATA";
    // "^i" is the tab in caret notation, so the data end at the line of a tab and END. What
    // follows, here "7,7", is no longer read.
    def.DataEnd = "^iEND";
    const QString path = WriteScratch("a.txt", "Mine\nThe Start=20.5\n0.25\nDATA\n4,8,99\n\nnote,1\n12\n\tEND\n7,7\n");

    const Pattern scan = ReadPatternFile(path, ForeignAscii).Scans.at(0).Scan;
    EXPECT_EQ(scan.Title, "Mine");
    EXPECT_EQ(scan.Anode, 1);
    EXPECT_FLOAT_EQ(scan.EndAngle, 21);
    // Two numbers count in each line, so the 99 is dropped; the empty line and the note are passed
    // over. The three that remain are multiplied by 2.5: 4, 8 and 12 become 10, 20 and 30. With a
    // start of 20.5 and a step of 0.25 they end at 21.
    EXPECT_THAT(scan.Counts, ElementsAre(10, 20, 30));

    AsciiDefRec back;
    ASSERT_TRUE(WriteAsciiDef("mine.aff", def) && ReadAsciiDef(false, "mine.aff", back));
    // Writes the definition and reads it into an empty one, so a field that the file format
    // forgets to carry shows up as a difference, as do the quotes and the "^i".
    EXPECT_EQ(back, def);
}

/// A definition file in its text form, as a user's editor would leave it: the nine items, then the numbers of
/// "MISC=", then the start, the end and the mask of the data.
QByteArray HandWrittenDefinition(const QStringList& items, const QString& misc, const QString& begin,
                                 const QString& end)
{
    QByteArray text = "G5: Import & Export of Foreign Ascii Pattern Files\r\n";
    // Items that the caller does not give are written as unused, with a leading 0. All of them
    // have to be present because the file lists them by number.
    for (int i = 0; i < AsciiItemCount; ++i)
        text += "ITEM= " + QByteArray::number(i) + " " + items.value(i, "0  1  8  2").toLatin1() + "\r\n";
    text += "MISC= " + misc.toLatin1() + "\r\nDATA=" + begin.toLatin1() + "\r\nDONE=" + end.toLatin1() +
            "\r\nFILE=*.txt\r\n";
    return text;
}

TEST(ForeignAscii, AMeasuredPatternReadsPointByPointThroughHandWrittenDefinitions)
{
    SKIP_WITHOUT_SHARED_DATA();
    std::vector<std::pair<double, int>> points;
    for (const QString& line : ReadLines(SharedData("patterns/iucr/cpd-1a.xy"))) {
        const QStringList two = line.split(' ', Qt::SkipEmptyParts);
        if (two.size() == 2)
            points.emplace_back(two[0].toDouble(), two[1].toInt());
    }
    // Makes sure that the shared file was really parsed. With no points the layouts below would
    // compare empty scans.
    ASSERT_GT(points.size(), 7000u);
    // One point a line: its angle, what stands between, and its count times `scale`.
    const auto lines = [&](const char* between, int scale) {
        QByteArray text;
        for (const auto& [angle, count] : points)
            text += QByteArray::number(angle, 'f', 2) + between + QByteArray::number(count * scale) + "\r\n";
        return text;
    };
    // Writes the counts alone, each right-aligned in eight characters and `perLine` of them to a
    // line. The angles are not in the text, so such a layout has to take start and step from the
    // header.
    const auto fixed = [&](int perLine) {
        QByteArray text;
        for (size_t i = 0; i < points.size(); ++i)
            text += QByteArray::number(points[i].second).rightJustified(8) + ((i + 1) % perLine ? "" : "\r\n");
        return text + "\r\n";
    };
    const QString angleItems = "1  2  8  START";
    // The layouts hold the same points in five ways. Where the counts are written tenfold or
    // divided by 100, the scale in Misc undoes it, .1 for "tabs" and 100 for "decimals", so the
    // same whole counts are expected from each.
    struct Case {
        const char* Name;
        QStringList Items;
        QString Misc; // unit, justify, own angles, delimiter, per line, angle on, scale, data col, angle col,
                      // angle scale, data width, angle width, step
        QString Begin, End;
        QByteArray Text;
    } cases[] = {
        {"blanks",
         {"1  1  80 1"},
         "0  0  1  1  1  1  1  2  1  1  8  8  0",
         "3",
         "",
         "cpd-1a\r\nangle counts\r\n" + lines("   ", 1)},
        {"commas",
         {"1  1  80 1"},
         "0  0  1  3  1  1  1  2  1  1  8  8  0",
         "DATA",
         "END",
         "cpd-1a\r\nDATA\r\n" + lines(",", 1) + "END\r\n9,9\r\n"},
        {"tabs", {"1  1  80 1"}, "0  0  1  2  1  1  .1  2  1  1  8  8  0", "2", "", "cpd-1a\r\n" + lines("\t", 10)},
        {"columns",
         {"1  1  80 1", angleItems, "0  1  8  2", "1  2  8  STEP"},
         "0  0  0  0  8  0  1  1  1  1  8  8  0",
         "4",
         "",
         "cpd-1a\r\nSTART= 5.00\r\nSTEP= 0.02\r\n" + fixed(8)},
        {"decimals",
         {"1  1  80 1", angleItems, "0  1  8  2", "1  2  8  STEP"},
         "0  0  0  0  5  0  100  1  1  1  10  8  0",
         "4",
         "",
         "cpd-1a\r\nSTART= 5.00\r\nSTEP= 0.02\r\n" +
             [&] {
                 QByteArray text;
                 for (size_t i = 0; i < points.size(); ++i)
                     text += QByteArray::number(points[i].second / 100.0, 'f', 2).rightJustified(10) +
                             ((i + 1) % 5 ? "" : "\r\n");
                 return text;
             }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteScratch("hand.aff", HandWrittenDefinition(c.Items, c.Misc, c.Begin, c.End));
        // Emptied before each definition is read, so that no item of the layout before can help
        // this one along.
        AsciiDefs[AsciiImport] = {};
        ASSERT_TRUE(ReadAsciiDef(false, Scratch("hand.aff"), AsciiDefs[AsciiImport]));
        const Pattern scan = ReadPatternFile(WriteScratch("p.txt", c.Text), ForeignAscii).Scans.at(0).Scan;
        EXPECT_EQ(scan.Title, "cpd-1a");
        ASSERT_EQ(scan.NumPoints(), int(points.size()));
        // Wrong points are counted and judged once, since a layout read one column off would
        // otherwise print thousands of failures.
        int wrong = 0;
        for (int i = 0; i < scan.NumPoints(); ++i)
            wrong += std::abs(scan.AngleAt(i) - points[size_t(i)].first) > 1e-3 ||
                     scan.Counts[i] != points[size_t(i)].second;
        EXPECT_EQ(wrong, 0);
    }
    AsciiDefs[AsciiImport] = {};
}

TEST(ForeignAscii, AHeadingBeforeTheNumbersLeavesTheirDelimiterInUse)
{
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    def.Items[StartAngleItem] = {true, 1, 8, "\"10\""};
    def.Items[StepAngleItem] = {true, 1, 8, "\"0.5\""};
    def.Delimiter = AsciiDelimiter::Comma;
    def.AngleOn = false;
    def.DataCol = 1;
    def.PointsPerLine = 2;
    def.DataBegin = "[Data]";
    // The second heading contains a comma, the very delimiter of the data, yet holds no numbers.
    // Neither heading may be used to decide how the columns are separated, or the reader would
    // fall back to fixed widths and lose numbers.
    for (const char* heading : {"Counts of the detector", "Counts, per step"}) {
        const QString path = WriteScratch("a.txt", QByteArray("Mine\n[Data]\n") + heading + "\n4, 8\n12,16\n");
        const Pattern scan = ReadPatternFile(path, ForeignAscii).Scans.at(0).Scan;
        EXPECT_THAT(scan.Counts, ElementsAre(4, 8, 12, 16)) << heading;
        EXPECT_FLOAT_EQ(scan.EndAngle, 11.5) << heading;
    }

    // Numbers without the delimiter on the first line still have the fixed widths decide.
    def.DataWidth = 3;
    const QString fixed = WriteScratch("b.txt", "Mine\n[Data]\nCounts\n  4  8\n1,16\n");
    // The first line of numbers has no comma, so columns of three characters apply to all lines.
    // "1,16" is then cut into "1,1" and "6", which give 1 and 6. The odd result is intended: the
    // way of reading is settled once and not line by line.
    EXPECT_THAT(ReadPatternFile(fixed, ForeignAscii).Scans.at(0).Scan.Counts, ElementsAre(4, 8, 1, 6));
}

TEST(ForeignAscii, RoundedAnglesDoNotMakeTheAxisDrift)
{
    QByteArray text = "Title\n";
    for (int i = 0; i <= 1000; ++i)
        text += QByteArray::number(10 + i * 0.0131303, 'f', 2).leftJustified(9) + "5\n";
    // With two decimals the printed steps are 0.01 or 0.02 and never the true 0.0131303. Adding up
    // a rounded step over 1000 points would miss the end by degrees, so the axis has to follow
    // from the whole range, which ends at 10 + 13.1303.
    EXPECT_NEAR(ReadPatternFile(WriteScratch("a.txt", text), ForeignAscii).Scans.at(0).Scan.EndAngle, 23.13, 0.001);
}

/// An import definition of a header of the items' keywords, each followed by its value, and of one count a line after
/// the line "DATA".
void DefineKeyedHeader(std::initializer_list<std::pair<int, const char*>> items)
{
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    // The value is taken from the six characters right behind the keyword. Items that are not
    // named keep what they had, as this changes the definition in place and does not clear it.
    for (const auto& [item, keyword] : items)
        def.Items[item] = {true, 1, 6, keyword};
    def.AngleOn = false;
    def.DataCol = 1;
    def.PointsPerLine = 1;
    def.DataBegin = "DATA";
}

TEST(ForeignAscii, AHeaderCountOfMorePointsThanTheDataHoldSaysThatTheFileEndsEarly)
{
    DefineKeyedHeader({{StartAngleItem, "Start="}, {StepAngleItem, "Step="}, {DataCountItem, "Points="}});
    // The header is the same each time but for the stated number, and the data hold four counts.
    // What is said about the file can therefore depend only on that number.
    const auto read = [](int stated) {
        User().Messages.clear();
        const QByteArray text =
            "Start=10\nStep=0.5\nPoints=" + QByteArray::number(stated) + "\nDATA\n100\n400\n900\n16\n";
        return ReadForUser(WriteScratch("a.txt", text), ForeignAscii, ReadPurpose::Loading);
    };
    for (const int whole : {4, 5}) { // a count that takes in the end of the range is one more than the points
        const PatternFile file = read(whole);
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_FALSE(file.Short) << whole;
        EXPECT_TRUE(User().Messages.isEmpty());
    }
    const PatternFile cut = read(400);
    ASSERT_TRUE(cut) << int(cut.Fault);
    EXPECT_THAT(cut.Scans.at(0).Scan.Counts, ElementsAre(100, 400, 900, 16));
    ASSERT_TRUE(cut.Short);
    EXPECT_EQ(cut.Short->PointsStated, 400);
    EXPECT_FLOAT_EQ(cut.Short->LastAngle, 11.5);
    EXPECT_EQ(User().LastMessage().section('\n', 1),
              "The File Ends Before the 400 Points That Its Header Gives: the Pattern Ends at 11.5°");
}

// A final angle that the header gives beside the step is weighed against where the points at that step end, as the
// other formats' headers are; one within a step, one from which the step is taken and one of another unit say nothing.
TEST(ForeignAscii, AFinalAngleOtherThanWhereThePointsEndIsSaid)
{
    // Needed because the case changes the unit and the factor of the shared definition further
    // down; the rollback restores the whole of it at the end.
    const QScopedValueRollback definition(AsciiDefs[AsciiImport]);
    DefineKeyedHeader({{StartAngleItem, "Start="}, {FinalAngleItem, "Final="}, {StepAngleItem, "Step="}});
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    const auto read = [](const QByteArray& header) {
        User().Messages.clear();
        const PatternFile file = ReadForUser(WriteScratch("a.txt", header + "DATA\n100\n400\n900\n16\n"), ForeignAscii,
                                             ReadPurpose::Loading);
        EXPECT_TRUE(file) << int(file.Fault);
        // Keeps only the messages about the end of the scan, so that a remark of another kind does
        // not disturb the comparison.
        return User().Messages.filter("Its Header Gives the Scan an End");
    };
    const QString said =
        "Reading [a.txt]\nIts Header Gives the Scan an End of %1°, but Its Points at a Step of %2° End "
        "at %3°";
    // Four points from 10 by 0.5 end at 11.5, three steps short of the 13 in the header. In the
    // next two lines the difference is none and one step, and both pass without a word.
    EXPECT_EQ(read("Start=10\nFinal=13\nStep=0.5\n"), QStringList{said.arg("13.0", "0.5", "11.5")});
    EXPECT_EQ(read("Start=10\nFinal=11.5\nStep=0.5\n"), QStringList());
    EXPECT_EQ(read("Start=10\nFinal=12\nStep=0.5\n"), QStringList()); // the end of the last step's interval
    EXPECT_EQ(read("Start=10\nFinal=13\nStep=\n"), QStringList());    // the step is taken from it
    def.AngleFactor = 2;                                              // in other units of angle
    // The factor applies to start, end and step alike: 5, 6.5 and 0.25 become 10, 13 and 0.5. The
    // message has to give the converted values, the ones that the user sees on the axis.
    EXPECT_EQ(read("Start=5\nFinal=6.5\nStep=0.25\n"), QStringList{said.arg("13.0", "0.5", "11.5")});
    def.AngleFactor = 1;
    // 1/d and angles are not proportional, so the header's end cannot be held against an even step
    // in degrees and no remark is made.
    def.XUnit = AsciiUnit::InverseD;
    EXPECT_EQ(read("Start=0.1\nFinal=0.9\nStep=0.01\n"), QStringList());
    User().Messages.clear();
}

// A stated wavelength whose digits give no number is said as the file is read: the pattern takes another anode's, and
// its d-spacings would be wrong without a word. A wavelength that reads, or a word that states none, says nothing.
TEST(Readers, AStatedWavelengthThatCannotBeReadIsSaid)
{
    // Each entry gives the file, the wavelength as it could not be read, and the one expected,
    // where 0 stands for none. "1.54O6" has a letter O in place of the zero: reading its leading
    // 1.54 would give a believable but wrong wavelength. The bracket in "1.5406(1)" is an
    // uncertainty and does no harm.
    const std::tuple<const char*, QByteArray, QString, double> files[] = {
        {"a.xy", "_WL1=1.54O6\n10 100\n10.5 400\n11 900\n11.5 16\n", "1.54O6", 0},
        {"a.asc",
         "*TYPE = Raw\n*WAVE_LENGTH1 = ~1.5406\n*BEGIN\n*START = 10\n*STEP = 0.5\n*COUNT = 4\n"
         "100, 400, 900, 16\n*END\n*EOF\n",
         "~1.5406", 0},
        {"a.dat",
         "File ID:\n  Sand\nStart Angle: 10 deg.\nStep Size: 0.5 deg.\nWavelength: ~1.5406\nAxis[1]\n"
         "  Start Angle: 0\nCounts Time\nRange 0\n100 500\n400 500\n900 500\n16 500\n",
         "~1.5406", 0},
        {"a.udf",
         "SampleIdent,A,/\r\nLabdaAlpha1,~1.78897,/\r\nDataAngleRange, 10.0, "
         "11.5,/\r\nScanStepSize,0.500,/\r\nRawScan\r\n"
         "100, 400\r\n900, 16/",
         "~1.78897", 0},
        {"a.sie", "SIETRONICS XRD SCAN\r10\r12\r0,5\rCo\r~1,78897\r1-2-99\r1\rOre\rSCANDATA\r100\r\r400\r900\r16\r\r",
         "~1,78897", 0},
        {"b.sie", "SIETRONICS XRD SCAN\r10\r12\r0,5\rCo\r1,78897\r1-2-99\r1\rOre\rSCANDATA\r100\r\r400\r900\r16\r\r",
         "", 1.78897},
        // Two wavelengths, each with a decimal comma: the first is the wavelength.
        {"c.sie",
         "SIETRONICS XRD SCAN\r10\r12\r0,5\rCu\r1,5406;1,5444\r1-2-99\r1\rOre\rSCANDATA\r100\r\r400\r900\r16\r\r", "",
         1.5406},
        {"b.xy", "_WL1=1.5406\n10 100\n10.5 400\n11 900\n11.5 16\n", "", 1.5406},
        {"a.cif",
         "data_x\n_diffrn_radiation_wavelength ~1.5406\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_inc 0.5\n"
         "loop_\n_pd_meas_counts_total\n100 400 900 16\n",
         "~1.5406", 0},
        {"b.cif",
         "data_x\n_diffrn_radiation_wavelength 1.5406(1)\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_inc "
         "0.5\nloop_\n_pd_meas_counts_total\n100 400 900 16\n",
         "", 1.5406},
        {"c.xy", "_WL1=none\n10 100\n10.5 400\n11 900\n11.5 16\n", "", 0},
    };
    for (const auto& [name, content, unread, wavelength] : files) {
        SCOPED_TRACE(name);
        User().Messages.clear();
        const PatternFile file = ReadForUser(WriteScratch(name, content), PatternFormat::All, ReadPurpose::Loading);
        ASSERT_TRUE(file) << int(file.Fault);
        // The unreadable wavelength must not cost the scan: the counts come in as usual, and the
        // only consequence is the message.
        EXPECT_THAT(file.Scans.at(0).Scan.Counts, ElementsAre(100, 400, 900, 16));
        EXPECT_EQ(file.UnreadWavelength, unread);
        EXPECT_NEAR(file.Scans.at(0).Wavelength, wavelength, 1e-6);
        const QString said = "Its Wavelength [" + unread + "] can't be Read";
        // Tested in both directions. With an empty `unread` the sentence would have empty
        // brackets, and it must not occur.
        EXPECT_EQ(User().Messages.join('\n').contains(said), !unread.isEmpty())
            << User().Messages.join(" / ").toStdString();
    }
    User().Messages.clear();
}

// A line of columns among the points whose angle has no count that is a number, as "nan", is left out: the pattern
// would lose the point without a word, its neighbours interpolated over it. Such lines after the last point end the
// file.
TEST(Readers, ColumnsLeaveOutLinesWithoutACountAndSaySo)
{
    // In "two.xy" both "inf" and "-" lie between points, so two lines are counted and the first is
    // quoted. In "end.xy" the "nan" comes after the last point and ends the data, which counts as
    // 0, and the title line of "sound.xy" comes before the first.
    const std::tuple<const char*, QByteArray, qint64, QString> files[] = {
        {"mid.xy", "10 100\n10.5 nan\n11 900\n11.5 16\n12 25\n", 1, "10.5 nan"},
        {"two.xy", "10 100\n10.5 inf\n11 900\n11.5 -\n12 16\n", 2, "10.5 inf"},
        {"end.xy", "10 100\n10.5 400\n11 900\n11.5 16\n12 nan\n", 0, ""},
        {"sound.xy", "Sand\n10 100\n10.5 400\n11 900\n11.5 16\n", 0, ""},
    };
    for (const auto& [name, content, lines, first] : files) {
        SCOPED_TRACE(name);
        User().Messages.clear();
        const PatternFile file = ReadForUser(WriteScratch(name, content), PatternFormat::All, ReadPurpose::Loading);
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_EQ(file.LinesWithoutCount, lines);
        const QStringList expected{"Reading [" + QString(name) +
                                   "]\nLines among Its Points That Give No Count That Is a "
                                   "Number Are Left Out: " +
                                   QString::number(lines) + ", the First [" + first + "]"};
        EXPECT_EQ(User().Messages.filter("No Count That Is a Number"), lines > 0 ? expected : QStringList());
    }
    User().Messages.clear();
}

// A wavelength that no radiation of a powder pattern has, an anode that none of the table is, the user's anode without
// a wavelength, a wavelength that the anode named does not emit and a K-alpha-2 that is no line of the K-alpha-1's
// doublet leave the pattern's d-spacings resting on what the read took in their place: it says so. A tube's K-beta
// line, a wavelength of the anode named, in the unit that the file names, an anode named by its number, a doublet of
// the tube's and one wavelength given for both lines say nothing.
TEST(Readers, AnAnodeOrWavelengthThatThePatternCannotTakeAsStatedIsSaid)
{
    const QScopedValueRollback user(AnodeTable[UserAnode]);
    // Set to a value that no file below states, so the 1.79 in the expected message can come only
    // from the table. The rollback above puts the old one back.
    AnodeTable[UserAnode].KAlpha1 = 1.79F; // the user's wavelength in use
    const auto rint = [](const QByteArray& header) {
        return "*TYPE = Raw\n" + header +
               "*BEGIN\n*START = 10\n*STEP = 0.5\n*COUNT = 4\n100, 400, 900, 16\n*END\n*EOF\n";
    };
    const auto xrdml = [](const QByteArray& kAlpha1) {
        return "<xrdMeasurements><sample><id>S</id></sample><xrdMeasurement><usedWavelength intended=\"K-Alpha 1\">" +
               kAlpha1 +
               "</usedWavelength><incidentBeamPath><xRayTube><anodeMaterial>Cu</anodeMaterial></xRayTube>"
               "</incidentBeamPath><scan><dataPoints><positions axis=\"2Theta\"><startPosition>10</startPosition>"
               "<endPosition>11.5</endPosition></positions><intensities>100 400 900 16</intensities></dataPoints>"
               "</scan></xrdMeasurement></xrdMeasurements>";
    };
    const auto document = [](const QByteArray& wavelength) {
        return "<QLV><Pattern id=\"S\">" + wavelength +
               "<ScanTrace><StartAngle>10</StartAngle><AngleStep>0.5</AngleStep><Data>100 400 900 16</Data>"
               "</ScanTrace></Pattern></QLV>";
    };
    // "far.xml" gives 154.06 and still gets this text: a value outside 0.05 to 10 Å counts as no
    // wavelength at all for the user's anode.
    const QString userWithout = "Its Anode [US] is the User's, and It Gives No Wavelength of 0.05 to 10 Å: the Pattern "
                                "Takes the User's Wavelength in Use [1.79 Å]";
    // The second wavelength stands first in the sentence, but arg() fills by number, so callers
    // pass K-alpha-1 before K-alpha-2.
    const QString apart = "Its K-alpha-2 Wavelength of %2 Å Does Not Go with Its K-alpha-1 Wavelength of %1 Å: the "
                          "Pattern Takes the K-alpha-1";
    // The third field is the anode that the scan ends up with. A readable wavelength outweighs the
    // name: "cobalt.asc" names 29, copper, but 1.78897 is cobalt's and gives 3. A unit in the file
    // is applied first, so 0.1540598 nm is copper's 1.540598 Å, whereas the bare 0.154059 of
    // "nm.asc" is within the limits as ångströms and leads to the user's anode.
    const std::tuple<const char*, QByteArray, int, QString> files[] = {
        {"user.xml", document("<Wavelength Source=\"US\"/>"), UserAnode, userWithout},
        {"far.xml", document("<Wavelength Source=\"US\">154.06</Wavelength>"), UserAnode, userWithout},
        {"user.asc", rint("*TARGET = US\n"), UserAnode, userWithout},
        {"below.asc", rint("*TARGET = Cu\n*WAVE_LENGTH1 = 1.54059\n*WAVE_LENGTH2 = 1.39222\n"), 0,
         apart.arg("1.54059", "1.39222")},
        {"apart.asc", rint("*WAVE_LENGTH1 = 1.54059\n*WAVE_LENGTH2 = 1.79285\n"), 0, apart.arg("1.54059", "1.79285")},
        {"apart.xrdml", xrdml("<kAlpha1>1.5405980</kAlpha1><kAlpha2 unit=\"nm\">0.179285</kAlpha2>"), 0,
         apart.arg("1.540598", "1.79285")},
        {"userlambda.xml", document("<Wavelength Source=\"US\">1.2</Wavelength>"), UserAnode, ""},
        {"doublet.asc", rint("*TARGET = 29\n*WAVE_LENGTH1 = 1.54059\n*WAVE_LENGTH2 = 1.54441\n"), 0, ""},
        {"single.asc", rint("*WAVE_LENGTH1 = 0.7\n*WAVE_LENGTH2 = 0.7\n"), UserAnode, ""},
        {"doublet.xrdml",
         xrdml(
             "<kAlpha1>1.5405980</kAlpha1><kAlpha2>1.5444260</kAlpha2><ratioKAlpha2KAlpha1>0.5</ratioKAlpha2KAlpha1>"),
         0, ""},
        {"pm.asc", rint("*TARGET = Cu\n*WAVE_LENGTH1 = 154.06\n"), 0,
         "Its Wavelength [154.06 Å] Lies Outside 0.05 to 10 Å: the Pattern Takes That of Its Anode [Cu]"},
        {"negative.asc", rint("*WAVE_LENGTH1 = -1.5406\n"), UnknownAnode,
         "Its Wavelength [-1.5406 Å] Lies Outside 0.05 to 10 Å: the Pattern Takes That of the Anode in Use"},
        {"tungsten.asc", rint("*TARGET = W\n"), UnknownAnode,
         "Its Anode [W] is None That Kelo Knows, and It Gives No Wavelength: the Pattern Takes the Anode in Use"},
        {"cobalt.asc", rint("*TARGET = 29\n*WAVE_LENGTH1 = 1.78897\n"), 3,
         "It Names the Anode [Cu], but Its Wavelength of 1.78897 Å is Not That Anode's: the Pattern Takes the "
         "Wavelength"},
        {"nm.asc", rint("*TARGET = Cu\n*WAVE_LENGTH1 = 0.154059\n"), UserAnode,
         "It Names the Anode [Cu], but Its Wavelength of 0.154059 Å is Not That Anode's: the Pattern Takes the "
         "Wavelength"},
        {"a.xrdml", xrdml("<kAlpha1>1.78897</kAlpha1>"), 3,
         "It Names the Anode [Cu], but Its Wavelength of 1.78897 Å is Not That Anode's: the Pattern Takes the "
         "Wavelength"},
        {"kbeta.asc", rint("*TARGET = Cu\n*WAVE_LENGTH1 = 1.39222\n"), UserAnode, ""},
        // A wavelength in the unit that the file names.
        {"nm.xrdml", xrdml("<kAlpha1 unit=\"nm\">0.1540598</kAlpha1>"), 0, ""},
        {"pm.xrdml", xrdml("<kAlpha1 unit=\"pm\">154.0598</kAlpha1>"), 0, ""},
        {"copper.asc", rint("*TARGET = 29\n*WAVE_LENGTH1 = 1.54059\n"), 0, ""},
        {"tungstenline.asc", rint("*TARGET = W\n*WAVE_LENGTH1 = 0.20901\n"), UserAnode, ""},
        {"none.asc", rint("*TARGET = \n*WAVE_LENGTH1 = 0\n"), UnknownAnode, ""},
    };
    // Runs the list twice. With ForceAnode the scan and the finding in file.Anode are the same as
    // without it, and only the message is withheld, since the wavelength in use does not come from
    // the file then.
    for (const bool forced : {false, true}) {
        Prefs.ForceAnode = forced;
        for (const auto& [name, content, anode, said] : files) {
            SCOPED_TRACE(std::string(name) + (forced ? " forced" : ""));
            User().Messages.clear();
            const PatternFile file = ReadForUser(WriteScratch(name, content), PatternFormat::All, ReadPurpose::Loading);
            ASSERT_TRUE(file) << int(file.Fault);
            EXPECT_EQ(file.Scans.at(0).Scan.Anode, anode);
            EXPECT_EQ(file.Anode.has_value(), !said.isEmpty());
            // Every scan takes the anode in use where the user wants it so: the file's word is then no doubt.
            const QStringList expected =
                said.isEmpty() || forced ? QStringList() : QStringList{"Reading [" + QString(name) + "]\n" + said};
            EXPECT_EQ(User().Messages, expected) << User().Messages.join(" / ").toStdString();
        }
    }
    // Back to the value that the rest of the cases expect, as the loop ends with the option
    // switched on.
    Prefs.ForceAnode = false;
    User().Messages.clear();
}

// A header whose end of the scan is not where the points at its step end, as a step mistyped, leaves every angle of the
// pattern in doubt: it is said. An end within a step, as of the last step's interval, a descending scan that gives its
// step without its sign, and a file that says of its own that it holds fewer points say nothing of it.
TEST(Readers, AHeaderWhoseEndIsNotWhereThePointsEndIsSaid)
{
    const auto rint = [](const QByteArray& range) {
        return "*TYPE = Raw\n*BEGIN\n" + range + "100, 400, 900, 16\n*END\n*EOF\n";
    };
    const QByteArray document = "<QLV><Pattern id=\"S\"><ScanTrace><StartAngle>10</StartAngle><EndAngle>11.5"
                                "</EndAngle><AngleStep>0.25</AngleStep><Data>100 400 900 16</Data></ScanTrace>"
                                "</Pattern></QLV>";
    // The last point is worked out from the step: 10 + 3 * 0.25 = 10.75 against a stated 11.5. The
    // UDF file has eight points and overshoots, 10 + 7 * 0.25 = 11.75 against 11, which is said
    // just the same. "short.asc" states eight points, and its end of 13.5 fits those, so the
    // shortfall is reported elsewhere and not as a wrong end.
    const std::tuple<const char*, QByteArray, QString> files[] = {
        {"step.asc", rint("*START = 10\n*STOP = 11.5\n*STEP = 0.25\n*COUNT = 4\n"),
         "Its Header Gives the Scan an End of 11.5°, but Its Points at a Step of 0.25° End at 10.75°"},
        {"below.asc", rint("*START = 10\n*STOP = 2\n*STEP = 0.5\n"),
         "Its Header Gives the Scan an End of 2.0°, but Its Points at a Step of 0.5° End at 11.5°"},
        {"a.xml", document,
         "Its Header Gives the Scan an End of 11.5°, but Its Points at a Step of 0.25° End at 10.75°"},
        {"a.udf",
         "SampleIdent,A,/\r\nDataAngleRange, 10.0, 11.0,/\r\nScanStepSize,0.250,/\r\nRawScan\r\n"
         "100, 400, 900, 16, 100, 400, 900, 16/",
         "Its Header Gives the Scan an End of 11.0°, but Its Points at a Step of 0.25° End at 11.75°"},
        {"a.cif",
         "data_x\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_max 2\n_pd_meas_2theta_range_inc 0.5\n"
         "loop_\n_pd_meas_counts_total\n100 400 900 16\n",
         "Its Header Gives the Scan an End of 2.0°, but Its Points at a Step of 0.5° End at 11.5°"},
        {"b.cif",
         "data_x\n_pd_meas_2theta_range_min 10\n_pd_meas_2theta_range_max 11.5\n_pd_meas_2theta_range_inc 0.5\n"
         "loop_\n_pd_meas_counts_total\n100 400 900 16\n",
         ""},
        {"sound.asc", rint("*START = 10\n*STOP = 11.5\n*STEP = 0.5\n*COUNT = 4\n"), ""},
        {"interval.asc", rint("*START = 10\n*STOP = 12\n*STEP = 0.5\n"), ""},
        {"down.asc", rint("*START = 11.5\n*STOP = 10\n*STEP = 0.5\n*COUNT = 4\n"), ""},
        {"short.asc", rint("*START = 10\n*STOP = 13.5\n*STEP = 0.5\n*COUNT = 8\n"), ""},
    };
    for (const auto& [name, content, said] : files) {
        SCOPED_TRACE(name);
        User().Messages.clear();
        const PatternFile file = ReadForUser(WriteScratch(name, content), PatternFormat::All, ReadPurpose::Loading);
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_EQ(file.Scans.at(0).Scan.MaxCount, 900);
        // The finding is stored in the file as well as told, and the two have to agree.
        EXPECT_EQ(file.Range.has_value(), !said.isEmpty());
        EXPECT_EQ(User().Messages.filter("Its Header Gives the Scan an End"),
                  said.isEmpty() ? QStringList() : QStringList{"Reading [" + QString(name) + "]\n" + said})
            << User().Messages.join(" / ").toStdString();
    }
    User().Messages.clear();
}

// The options to multiply the counts by the stepping time, or to read them per second, cannot act on a file that gives
// no count time, which is taken as 1 s: its counts come in as they stand, and the read says so, where the user took
// them for what was asked.
TEST(Readers, OptionsOfCountingThatAFileWithoutACountTimeCannotTakeAreSaid)
{
    const auto rint = [](const QByteArray& header) {
        return "*TYPE = Raw\n" + header +
               "*BEGIN\n*START = 10\n*STEP = 0.5\n*COUNT = 4\n100, 400, 900, 16\n*END\n*EOF\n";
    };
    const QString times = "It Gives No Count Time: Its Counts Are Not Multiplied by the Stepping Time";
    const QString perSecond = "It Gives No Count Time: Its Counts Are Not Read as Counts Per Second";
    // Both options act on every later read, so they are tied to the life of these objects rather
    // than reset by hand at the end.
    const QScopedValueRollback scale(OpenOptions.StepTimeScale);
    const QScopedValueRollback cps(OpenOptions.ReadAsCps);
    // The flags say which option is on, the multiplying first. "given.asc" states a time and
    // "cps.asc" says that its counts are already per second, so the options have nothing to
    // complain of in either.
    const std::tuple<const char*, QByteArray, bool, bool, QStringList> files[] = {
        {"times.asc", rint(""), true, false, {times}},
        {"persecond.asc", rint(""), false, true, {perSecond}},
        {"both.asc", rint(""), true, true, {times, perSecond}},
        {"given.asc", rint("*SPEED = 2\n"), true, true, {}},
        {"cps.asc", rint("*YUNIT = cps\n"), false, true, {}},
        {"off.asc", rint(""), false, false, {}},
        {"columns.xy", "10 100\n10.5 400\n11 900\n11.5 16\n", true, false, {times}},
    };
    for (const auto& [name, content, timesStep, readAsCps, said] : files) {
        SCOPED_TRACE(name);
        OpenOptions.StepTimeScale = timesStep;
        OpenOptions.ReadAsCps = readAsCps;
        User().Messages.clear();
        const PatternFile file = ReadForUser(WriteScratch(name, content), PatternFormat::All, ReadPurpose::Loading);
        ASSERT_TRUE(file) << int(file.Fault);
        // With both options on, the two sentences share one message under one heading, so the user
        // has a single notice to close.
        const QStringList expected =
            said.isEmpty() ? QStringList()
                           : QStringList{(QStringList{"Reading [" + QString(name) + "]"} + said).join('\n')};
        EXPECT_EQ(User().Messages.filter("No Count Time"), expected);
        // The file that gives its time is the one on which the options do act, so its counts may
        // change. In the others they have to come through unaltered.
        if (QString(name) != "given.asc") {
            EXPECT_THAT(file.Scans.at(0).Scan.Counts, ElementsAre(100, 400, 900, 16));
        }
    }
    User().Messages.clear();
}

/// A definition of the start, step and wavelength after their keywords, and of one count to a line from "DATA" on.
AsciiDefRec& KeywordDefinition()
{
    // Returns the shared definition itself, not a copy, so a caller can add items such as a date
    // to it. A change to the result is at once in force for the next foreign ASCII read.
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    def.DataBegin = "DATA";
    def.Items[StartAngleItem] = {true, 1, 8, "Start:"};
    def.Items[StepAngleItem] = {true, 1, 8, "Step:"};
    def.Items[WavelengthItem] = {true, 1, 8, "Lambda:"};
    def.AngleOn = false;
    def.DataCol = 1;
    return def;
}

// The wavelength item of a definition, as a wavelength of any other format: digits that give no number are said, where
// the pattern took the anode's wavelength without a word.
TEST(ForeignAscii, AWavelengthItemWhoseDigitsGiveNoNumberIsSaid)
{
    KeywordDefinition();
    // The third value is the wavelength expected, 0 for none. "1,5406" is read with its decimal
    // comma and "none" has no digits, so the message is due only for "~1.5406".
    for (const auto& [stated, unread, wavelength] :
         {std::tuple("~1.5406", "~1.5406", 0.0), {"1,5406", "", 1.5406}, {"none", "", 0.0}}) {
        SCOPED_TRACE(stated);
        User().Messages.clear();
        const PatternFile file =
            ReadForUser(WriteScratch("w.txt", "Start: 10\nStep: 0.5\nLambda: " + QByteArray(stated) +
                                                  "\nDATA\n100\n400\n900\n16\n"),
                        ForeignAscii, ReadPurpose::Loading);
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_EQ(file.UnreadWavelength, unread);
        EXPECT_NEAR(file.Scans.at(0).Wavelength, wavelength, 1e-6);
        EXPECT_EQ(User().Messages.join('\n').contains(QString("Its Wavelength [") + unread + "] can't be Read"),
                  *unread != 0);
    }
    User().Messages.clear();
}

// A date item that gives no one date is said as the file is read: the pattern takes the file's date, which lists and
// reports show as that of the measurement.
TEST(ForeignAscii, ADateItemThatGivesNoDateIsSaid)
{
    AsciiDefRec& def = KeywordDefinition();
    def.Items[DateTimeItem] = {true, 1, 24, "Date:"};
    // The last text has the form of a date, but its month 13 and day 45 do not exist. An empty
    // item is no attempt at a date and is passed over without a word.
    for (const auto& [stated, said] : {std::pair("2024-03-05 10:11:12", false),
                                       {"", false},
                                       {"5th of March", true},
                                       {"2024-13-45 10:11:12", true}}) {
        SCOPED_TRACE(stated);
        User().Messages.clear();
        const PatternFile file = ReadForUser(
            WriteScratch("d.txt", "Start: 10\nStep: 0.5\nDate: " + QByteArray(stated) + "\nDATA\n100\n400\n900\n16\n"),
            ForeignAscii, ReadPurpose::Loading);
        ASSERT_TRUE(file) << int(file.Fault);
        // Only the first text is both filled in and readable, so only there may the scan carry 5
        // March 2024. In the others the date has to come from elsewhere.
        EXPECT_EQ(file.Scans.at(0).Scan.FileDate == QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)), !said && *stated);
        EXPECT_EQ(User().Messages.join('\n').contains(QString("Its Date [") + stated +
                                                      "] can't be Read: the Pattern Takes the Date of the File"),
                  said)
            << User().Messages.join('\n').toStdString();
    }
    User().Messages.clear();
}

TEST(ForeignAscii, NumbersWithADecimalCommaAreReadWhole)
{
    AsciiDefRec& def = KeywordDefinition();
    def.Items[DwellTimeItem] = {true, 1, 8, "Time:"};
    const PatternFile header = ReadPatternFile(
        WriteScratch("a.txt", "Start: 10,0\nStep: 0,5\nLambda: 1,5406\nTime: 2,5\nDATA\n1\n2\n3\n4\n"), ForeignAscii);
    ASSERT_TRUE(header) << int(header.Fault);
    const Pattern& scan = header.Scans.at(0).Scan;
    // Compared exactly, which works because 10, 0.5 and 2.5 have exact binary values. If the comma
    // ended the number, the step would be 0 and the time 2.
    EXPECT_EQ(std::tuple(scan.StartAngle, scan.StepSize, scan.DwellTime), std::tuple(10.F, 0.5F, 2.5F));
    EXPECT_NEAR(header.Scans[0].Wavelength, 1.5406, 1e-6);

    // Angles in their own column, which a tab or a blank separates from the counts.
    def.Items[StartAngleItem] = def.Items[StepAngleItem] = {};
    def.AngleOn = true;
    def.AngleWidth = 6;
    def.DataCol = 7;
    // The lines are built to fit the columns of the definition: an angle such as "10,00" fills
    // five characters, the separator is the sixth, and the count begins at column 7.
    for (const AsciiDelimiter delimiter : {AsciiDelimiter::Tab, AsciiDelimiter::Space}) {
        def.Delimiter = delimiter;
        const char separator = delimiter == AsciiDelimiter::Tab ? '\t' : ' ';
        QByteArray data = "DATA\n";
        for (int i = 0; i < 40; ++i)
            data += QByteArray::number(10 + 0.02 * i, 'f', 2).replace('.', ',').rightJustified(5) + separator +
                    QByteArray::number(100 + i) + '\n';
        const PatternFile columns = ReadPatternFile(WriteScratch("b.txt", data), ForeignAscii);
        ASSERT_TRUE(columns) << int(columns.Fault);
        EXPECT_FLOAT_EQ(columns.Scans.at(0).Scan.StartAngle, 10);
        EXPECT_NEAR(columns.Scans[0].Scan.StepSize, 0.02, 1e-6);
        EXPECT_EQ(columns.Scans[0].Scan.Counts.back(), 139);
    }
}

TEST(ForeignAscii, AHeaderAngleWhosePlaceHoldsNoNumberIsNotTakenAs0)
{
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    def.AngleOn = false;
    def.DataCol = 1;
    def.DataBegin = "DATA";
    def.Items[StepAngleItem] = {true, 1, 6, "Step:"};
    const QString path = WriteScratch("a.txt", "Start Angle: 10.0\nFinal Angle: 11.5\nStep: 0.5\nDATA\n1\n2\n3\n4\n");
    // Where the definition takes the number of the item, it is read; where it takes the item's name, the file is
    // refused for the want of that angle rather than read from 0.
    def.Items[StartAngleItem] = {true, 1, 6, "Start Angle:"};
    ASSERT_TRUE(ReadPatternFile(path, ForeignAscii));
    EXPECT_FLOAT_EQ(ReadPatternFile(path, ForeignAscii).Scans.at(0).Scan.StartAngle, 10);
    // Behind the shorter keyword the six characters are " Angle", which hold no number. Read as 0
    // they would give a scan from 0 degrees that looks sound, so the start has to count as
    // missing.
    def.Items[StartAngleItem] = {true, 1, 6, "Start"};
    EXPECT_EQ(ReadPatternFile(path, ForeignAscii).Fault, ReadFault::StartAngle);

    def.Items[StartAngleItem] = {true, 1, 6, "Start Angle:"};
    def.Items[StepAngleItem] = {};
    def.Items[FinalAngleItem] = {true, 1, 6, "Final Angle:"};
    // Without a step item the step follows from the range: 11.5 - 10 over the three steps of four
    // points is 0.5.
    EXPECT_FLOAT_EQ(ReadPatternFile(path, ForeignAscii).Scans.at(0).Scan.StepSize, 0.5);
    def.Items[FinalAngleItem] = {true, 1, 6, "Final"};
    // The shortened keyword again meets " Angle". With neither a step nor an end there is nothing
    // to place the points by, and that is the fault named.
    EXPECT_EQ(ReadPatternFile(path, ForeignAscii).Fault, ReadFault::StepAngle);
}

// An angle or a count whose place in a data line holds no number is none: not an angle of 0, a count of 0, or a point
// that the next one takes the place of.
TEST(ForeignAscii, AnAngleOrCountThatIsNoNumberIsNotTakenAs0)
{
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    // Cleared as a whole first, so that the columns below are the entire definition: the angle in
    // characters 1 to 6 and the count in 7 to 12.
    def = {};
    def.DataBegin = "DATA";
    def.AngleOn = true;
    def.AngleCol = 1;
    def.AngleWidth = 6;
    def.DataCol = 7;
    def.DataWidth = 6;
    def.PointsPerLine = 1;
    const auto read = [](const QByteArray& text) {
        User().Messages.clear();
        return ReadForUser(WriteScratch("a.txt", text), ForeignAscii, ReadPurpose::Loading);
    };

    // Each point at its own angle: lines without a count or an angle among the points are left out and said; after
    // the last point they end the file.
    def.VariableSteps = true;
    const PatternFile own = read("DATA\n10.0     100\n10.5     n/a\n  x      150\n11.0     200\n11.5     ---\n"
                                 "12.0     300\n12.5     ---\n");
    ASSERT_TRUE(own) << int(own.Fault);
    // "n/a" and the first "---" lie among the points and are counted; the final "12.5     ---"
    // follows the last point and is not. The line with "x" has a count but no angle and goes into
    // a message of its own.
    EXPECT_THAT(own.Scans.at(0).Scan.Counts, ElementsAre(100, 200, 300));
    EXPECT_EQ(
        User().Messages.filter("Are Left Out"),
        QStringList({"Reading [a.txt]\nLines among Its Points That Give No Count That Is a Number Are Left Out: 2, "
                     "the First [10.5     n/a]",
                     "Reading [a.txt]\nLines among Its Points That Give No Angle That Is a Number Are Left Out: 1, "
                     "the First [x      150]"}));

    // Evenly stepped: the angle column that the file lacks gives no start, and a point left out among the others would
    // move all those after it.
    def.VariableSteps = false;
    def.Items[StepAngleItem] = {true, 1, 8, "Step:"};
    def.AngleCol = 20;
    // The lines are 12 characters long, so an angle column at 20 finds nothing. The step is known,
    // but without a first angle the scan has no place on the axis.
    EXPECT_EQ(read("Step: 0.5\nDATA\n10.0     100\n10.5     200\n11.0     300\n").Fault, ReadFault::StartAngle);
    def.AngleCol = 1;
    for (const QByteArray missing : {"10.5     n/a", "10.5      --"}) {
        // At an even step the angle follows from the place in the sequence. Without the middle
        // point the 300 would be drawn at 10.5 instead of 11, so the file is refused, whereas with
        // own angles the line is merely left out.
        EXPECT_EQ(read("Step: 0.5\nDATA\n10.0     100\n" + missing + "\n11.0     300\n").Fault,
                  ReadFault::PointWithoutNumber)
            << missing.data();
        // The same line at the end shifts nothing, as no point comes after it. The scan keeps its
        // two points and nothing is said.
        const PatternFile atEnd = read("Step: 0.5\nDATA\n10.0     100\n10.5     200\n" + missing + "\n");
        ASSERT_TRUE(atEnd) << int(atEnd.Fault);
        EXPECT_THAT(atEnd.Scans.at(0).Scan.Counts, ElementsAre(100, 200));
        EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join('\n').toStdString();
    }
    // The user learns why such a file is refused.
    EXPECT_EQ(ReadErrorMessage(ReadFault::PointWithoutNumber, "a.txt", ForeignAscii),
              "A Line among Its Evenly Stepped Points Gives No Count That Is a Number: the Points after It Would Take "
              "the Angles of Others");
    User().Messages.clear();
}

TEST(ForeignAscii, InverseSpacingsArePutOnTheTwoThetaScaleOfTheRadiationThatThePatternTakes)
{
    // 1/d from 0.2 to 0.4 per angstrom; the current anode is copper.
    QByteArray text = "Title\n";
    for (int i = 0; i <= 200; ++i)
        text += QByteArray::number(0.2 + i * 0.001, 'f', 3).leftJustified(9) + "5\n";
    const QString path = WriteScratch("a.txt", text);
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    def.XUnit = AsciiUnit::InverseD;
    // Bragg's law with 1/d = 0.2: the sine of theta is wavelength / 2 * 0.2. For 0.7093 that is
    // 0.07093, so 2-theta starts at about 8.135 degrees.
    const auto startAt = [](double wavelength) { return 2 * std::asin(wavelength / 2 * 0.2) * 180 / std::numbers::pi; };
    const float cobalt = AnodeTable[3].Wavelength(Prefs.WaveLine);
    // A wavelength in the definition comes first, then that of the anode it names, then the
    // current one. With ForceAnode the current one wins even over a stated 0.7093. The last entry
    // has the option off and so leaves it off after the loop.
    for (const auto& [wavelength, anode, forced, expected] : {std::tuple("\"0.7093\"", "", false, 0.7093F),
                                                              {"", "\"Co\"", false, cobalt},
                                                              {"\"0.7093\"", "", true, Lambda()},
                                                              {"", "", false, Lambda()}}) {
        SCOPED_TRACE(std::string(wavelength) + anode + (forced ? " forced" : ""));
        // An item is switched on only when it has text, so the empty strings stand for a
        // definition that lacks the item.
        def.Items[WavelengthItem] = {*wavelength != 0, 1, 8, wavelength};
        def.Items[AnodeItem] = {*anode != 0, 1, 8, anode};
        Prefs.ForceAnode = forced;
        const PatternFile file = ReadPatternFile(path, ForeignAscii);
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_NEAR(file.Scans.at(0).Scan.StartAngle, startAt(expected), 1e-3);
    }
}

TEST(ForeignAscii, EnergiesArePutOnTheTwoThetaScaleAtTheFixedAngleThatTheAxesDraw)
{
    // 5 to 10 keV; a fixed angle outside what the axes take stands for the built-in one there, and so it does here.
    QByteArray text = "Title\n";
    for (int i = 0; i <= 100; ++i)
        text += QByteArray::number(5 + i * 0.05, 'f', 2).leftJustified(9) + "5\n";
    const QString path = WriteScratch("e.txt", text);
    AsciiDefRec& def = AsciiDefs[AsciiImport];
    def.XUnit = AsciiUnit::EnergyKeV;
    const float saved = Prefs.EdxAngle;
    // Sets the shared preference and reads the same file again, so each difference in the start
    // angle comes from the fixed angle alone. EXPECT is used because the function returns a value;
    // after a fault it gives 0.
    const auto startAngle = [&](float edxAngle) {
        Prefs.EdxAngle = edxAngle;
        const PatternFile file = ReadPatternFile(path, ForeignAscii);
        EXPECT_TRUE(file) << int(file.Fault);
        return file ? file.Scans.at(0).Scan.StartAngle : 0.0F;
    };
    const float builtIn = startAngle(PrefsRec().EdxAngle);
    // 0.5 and 95 lie outside what is accepted and must give the very same axis as the built-in
    // angle, while 30 is accepted and moves the start by more than a degree. This keeps the
    // imported angles in step with those that the axes draw.
    EXPECT_FLOAT_EQ(startAngle(0.5F), builtIn);
    EXPECT_FLOAT_EQ(startAngle(95), builtIn);
    EXPECT_GT(startAngle(30), builtIn + 1);
    // Later cases read the same preference, so it goes back to what it was.
    Prefs.EdxAngle = saved;
}

TEST(ForeignAscii, LayoutsThatOtherProgramsWriteReadToTheirAnglesAndCounts)
{
    const auto columns = [](AsciiDelimiter delimiter, const char* begin) {
        return AsciiDefRec{.Delimiter = delimiter, .DataBegin = begin};
    };
    AsciiDefRec blocks{.PointsPerLine = 2, .DataCol = 1, .DataWidth = 6, .AngleOn = false, .DataBegin = "3"};
    blocks.Items[StartAngleItem] = {true, 1, 7, "2"};
    blocks.Items[StepAngleItem] = {true, 8, 6, "2"};
    AsciiDefRec keywords{
        .Delimiter = AsciiDelimiter::Space, .PointsPerLine = 4, .DataCol = 1, .AngleOn = false, .DataBegin = "[Data]"};
    keywords.Items[ScanIdItem] = {true, 2, 40, "Sample:"};
    keywords.Items[StartAngleItem] = {true, 1, 10, "Start="};
    keywords.Items[StepAngleItem] = {true, 1, 10, "Step="};
    // One angle leads two counts, so neighbouring lines lie two steps apart: 10.04 - 10 over two
    // points gives 0.02. Using the difference between lines as the step would double it.
    const AsciiDefRec angled{.PointsPerLine = 2, .DataCol = 8, .DataWidth = 6, .AngleWidth = 7, .DataBegin = "2"};

    // Each holds 10 degrees by 0.02 and the counts 120, 135, 150 and 160.
    const std::vector<std::tuple<const char*, AsciiDefRec, QByteArray>> layouts{
        // The counts begin before the definition's column 10: they are found behind the angle's delimiter.
        {"blanks", columns(AsciiDelimiter::Space, "3"),
         "# exported\n# 2Theta  Counts\n10.00  120\n  10.02    135\n10.04 150\n10.06 1.6e2\n"},
        {"tabs", columns(AsciiDelimiter::Tab, "Angle"),
         "Angle\tCounts\n10.00\t120\n10.02\t135\n10.04\t150\n10.06\t160\n"},
        {"commas", columns(AsciiDelimiter::Comma, "2Theta"),
         "2Theta,Intensity\r\n10.00, 120\r\n10.02,135\r\n10.04,150\r\n10.06,160\r\n"},
        {"blocks", blocks, "Sample\n 10.000 0.020\n   120   135\n   150   160\n"},
        {"angle and blocks", angled, "Sample\n 10.000   120   135\n 10.040   150   160\n"},
        {"keywords", keywords, "Sample: quartz\nStart=10.0\nStep=0.02 deg\n[Data]\n120 135 150 160\n"},
    };
    for (const auto& [name, def, text] : layouts) {
        // Replaces the whole definition, so the items of "blocks" or "keywords" do not linger into
        // the next layout.
        AsciiDefs[AsciiImport] = def;
        const PatternFile file = ReadPatternFile(WriteScratch("layout.txt", text), ForeignAscii);
        ASSERT_TRUE(file) << name << ": " << int(file.Fault);
        const Pattern& scan = file.Scans.at(0).Scan;
        EXPECT_FLOAT_EQ(scan.StartAngle, 10) << name;
        EXPECT_NEAR(scan.StepSize, 0.02, 1e-6) << name;
        EXPECT_THAT(scan.Counts, ElementsAre(120, 135, 150, 160)) << name;
        // A string_view compares the characters; comparing the bare pointers would depend on how
        // the compiler places equal literals.
        if (std::string_view(name) == "keywords") {
            EXPECT_EQ(scan.Title, "quartz");
        }
    }
}

TEST(ScanId, OnlyItsOwnBytesAndTheLineEndsChange)
{
    // A text file keeps the line ends that it has, and a last line without one stays so.
    for (const auto& [old, written] :
         {std::pair<QByteArray, QByteArray>{"# Old\n10 1\n\n11 2\n", "# A new one\n10 1\n\n11 2\n"},
          {"# Old\r\n10 1\r\n\r\n11 2", "# A new one\r\n10 1\r\n\r\n11 2"},
          {"# Old\r10 1\r\r11 2\r", "# A new one\r10 1\r\r11 2\r"},
          {"# Old\r\n10 1\n11 2\r\n", "# A new one\r\n10 1\n11 2\r\n"}}) {
        const QString text = WriteScratch("a.xy", old);
        // The summary tells where the identifier lies in the file, and the write uses that place.
        // In a text file the new one may be longer than the old, so what follows has to move along
        // unaltered, whatever its line ends, even mixed ones.
        ASSERT_TRUE(WriteScanID(text, ReadScanSummary(text)->Id, "A new one"));
        EXPECT_EQ(BytesOf(text), written) << old.constData();
    }

    const QByteArray original = Samples()[1].Content;
    const QString binary = WriteScratch("a.sd", original);
    const IdField field = ReadScanSummary(binary)->Id;
    // In a binary file the field has 20 bytes and the data behind it cannot move, so 21 characters
    // are refused and nothing is written.
    EXPECT_FALSE(WriteScanID(binary, field, QString(21, 'x')));
    ASSERT_TRUE(WriteScanID(binary, field, "Mud"));
    // A shorter identifier is filled up with blanks, or the end of the old "Clay" would remain
    // behind "Mud". The rest of the file must be the same byte for byte.
    EXPECT_EQ(BytesOf(binary), QByteArray(original).replace(146, 20, QByteArray("Mud").leftJustified(20)));

    // A fixed field keeps only the characters of its code page, and the listing shows what it keeps.
    ListedFile listed{.FileFolder = AddSlash(Scratch()), .FileName = "a.sd"};
    // The Greek letter is not in the code page of the field and is stored as "?". The listing has
    // to take over what was stored and not what was typed, or it would differ from the file until
    // it is read again.
    ASSERT_TRUE(RewriteScanId(listed, QString("Mud ") + QChar(0x3b1)));
    EXPECT_EQ(ReadScanID(binary), "Mud ?");
    EXPECT_EQ(listed.ScanIdText, "Mud ?");
}

TEST(ScanId, AFileMarkedReadOnlyKeepsItsIdAndItsMark)
{
    const QString path = WriteScratch("kept.xy", "# Old\n10 1\n11 2\n");
    constexpr QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    EXPECT_FALSE(WriteScanID(path, ReadScanSummary(path)->Id, "A new one"));
    // A refused write must leave the file as it was, so it may not be emptied or replaced first.
    // The next check sees to it that the marking was not lifted on the way either.
    EXPECT_EQ(BytesOf(path), "# Old\n10 1\n11 2\n");
    EXPECT_EQ(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
    // Gives the owner the right to write again, so that the scratch file can be replaced or
    // cleared away afterwards.
    QFile::setPermissions(path, readOnly | QFile::WriteOwner);
}

TEST(ScanId, OfAForeignAsciiFileInUtf8KeepsTheTextBeforeItAndTheFilesEncoding)
{
    using namespace Qt::StringLiterals;
    // Columns count characters, not bytes. The word before the identifier has 11 letters, with the
    // colon and the blank 13, so the identifier starts at 14. In UTF-8 the first letter takes two
    // bytes, and counting bytes would start one place too early.
    AsciiDefs[AsciiImport].Items[ScanIdItem].ItemCol = 14;
    const QByteArray data = "\n10.0     5\n10.5     6\n11.0     7\n";
    // Once with the byte-order mark and once without. The mark is no character of the line: it
    // must not shift the column, and it has to be there after the write exactly when it was there
    // before.
    for (const QByteArray& start : {QByteArray("\xEF\xBB\xBF"), QByteArray()}) {
        const QString path = WriteScratch("a.txt", start + u"\u00c9chantillon: Old"_s.toUtf8() + data);
        ASSERT_EQ(ReadScanID(path, ForeignAscii), "Old");
        ASSERT_TRUE(WriteScanID(path, ReadScanSummary(path, ForeignAscii)->Id, u"Pr\u00e9 2"_s));
        EXPECT_EQ(BytesOf(path), start + u"\u00c9chantillon: Pr\u00e9 2"_s.toUtf8() + data);
        EXPECT_EQ(ReadScanID(path, ForeignAscii), u"Pr\u00e9 2"_s);
    }
    // Windows-1252 has a byte for each character; a first line short of the column is filled up to it.
    const QString ansi = WriteScratch("b.txt", "\xC9"
                                               "chant." +
                                                   data);
    ASSERT_TRUE(WriteScanID(ansi, ReadScanSummary(ansi, ForeignAscii)->Id, u"Pr\u00e9 2"_s));
    // The line has 7 characters, so 6 blanks bring it to 13 and the identifier starts at 14. The
    // new text is written in the single-byte encoding of the file. The literal is split behind
    // \xC9 because the c that follows is itself a hexadecimal digit and would be drawn into the
    // escape.
    EXPECT_EQ(BytesOf(ansi), "\xC9"
                             "chant.      Pr\xE9 2" +
                                 data);
    EXPECT_EQ(ReadScanID(ansi, ForeignAscii), u"Pr\u00e9 2"_s);
}

TEST(ScanId, IsNotOfferedInALineThatHoldsData)
{
    const QString path = WriteScratch("a.txt", "10.0     5\n10.5     6\n11.0     7\n");
    EXPECT_NE(ReadScanSummary(path, ForeignAscii)->Id.IdLen, 0);
    AsciiDefs[AsciiImport].DataBegin = "1";
    EXPECT_EQ(ReadScanSummary(path, ForeignAscii)->Id.IdLen, 0);
}

TEST(FileNames, ExtensionsAndRelatedFiles)
{
    // The extension is compared without regard to case. One that belongs to no format gives an
    // empty result, which a caller can tell from a real format.
    EXPECT_EQ(FileTypeFromExt("A.XRDML"), PhilipsXml);
    EXPECT_EQ(FileTypeFromExt("a.gip"), std::nullopt);
    OpenOptions.ReadMask = "??";
    EXPECT_EQ(CompanionMask("/data/run01.raw"), "run??.raw");
    OpenOptions.ReadMask = "+_*.xy";
    // A "+" stands for the whole name without its extension, and the rest of the mask is added as
    // it is, extension included: "run01" and "_*.xy" make "run01_*.xy".
    EXPECT_EQ(CompanionMask("run01.raw"), "run01_*.xy");
}

} // namespace kelo
