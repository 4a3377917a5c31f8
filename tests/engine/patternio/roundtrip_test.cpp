// A pattern saved in any of the program's own formats, with the awkward content of a laboratory, reads back as it was.

#include "engine/model/anodes.h"
#include "engine/model/asciidefs.h"
#include "engine/model/background.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/patternio/patternfile.h"
#include "engine/services/files/scanexport.h"
#include "engine/services/formats/scanfiles.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// 80 characters, with commas, quotes, a semicolon and letters beyond ASCII.
const QString AwkwardTitle = QString("Quartz \"std\", 5 µm; Å-cut, é 'x' ").leftJustified(80, u'z');

struct ScanShape {
    int Points;
    float Start;
    float Step;
    int Anode;
};

/// A measured pattern made awkward: its title, counts of 0 and over a million, and the shape asked.
Pattern Awkward(const Pattern& measured, const ScanShape& shape)
{
    const int points = shape.Points;
    Pattern scan = measured;
    scan.Title = AwkwardTitle;
    scan.StartAngle = shape.Start;
    scan.StepSize = shape.Step;
    scan.Anode = shape.Anode;
    scan.DwellTime = 1.25F;
    scan.Counts.clear();
    for (int i = 0; i < points; ++i)
        scan.Counts.push_back(measured.Counts[i % measured.Counts.Count()] * 997 % 2000003);
    scan.Counts[0] = 0;
    scan.Counts[points - 1] = 1234567;
    scan.UpdateExtent();
    return scan;
}

/// A measured pattern of the shared data, as the program reads it; without counts where it cannot.
Pattern MeasuredPattern()
{
    const PatternFile file = ReadPatternFile(CopyOfSharedData("patterns/rruff/aragonite_R040078.xy"));
    return file ? file.Scans[0].Scan : Pattern{};
}

/// Three points of copper from 10 degrees.
Pattern ThreePoints(const QString& title)
{
    Pattern scan;
    scan.Title = title;
    scan.StartAngle = 10;
    scan.StepSize = 0.02F;
    scan.Anode = 0;
    scan.Counts = std::vector<int>{1, 2, 3};
    scan.UpdateExtent();
    return scan;
}

void ExpectSame(const StoredScan& read, const StoredScan& written, const QString& what)
{
    const Pattern& r = read.Scan;
    const Pattern& w = written.Scan;
    EXPECT_EQ(r.Title, w.Title) << what;
    EXPECT_TRUE(r.Counts == w.Counts) << what;
    EXPECT_EQ(r.StartAngle, w.StartAngle) << what;
    EXPECT_EQ(r.StepSize, w.StepSize) << what;
    EXPECT_EQ(r.Anode, w.Anode) << what;
    EXPECT_EQ(r.DwellTime, w.DwellTime) << what;
    EXPECT_EQ(read.Wavelength, written.Wavelength) << what;
}

} // namespace

TEST(SavedPatterns, ReadBackAsTheyWereWithAwkwardContent)
{
    SKIP_WITHOUT_SHARED_DATA();
    const Pattern measured = MeasuredPattern();
    ASSERT_FALSE(measured.Counts.empty());
    const std::pair<ScanShape, float> cases[] = {
        {{20000, 5.0F, 0.001F, 1}, 0.70932F},                 // molybdenum, a fine step
        {{3, -2.5F, 0.02F, 3}, 1.78901F},                     // cobalt, three points from below zero
        {{MaxScanPoints, -1.0F, 0.005F, UserAnode}, 0.4131F}, // the user's wavelength, every point allowed
    };
    const PatternFormat formats[] = {PatternFormat::QlvAscii, PatternFormat::KeloAscii, PatternFormat::KeloBackground,
                                     PatternFormat::KeloBinary};
    for (const auto& [shape, wavelength] : cases) {
        const StoredScan written{Awkward(measured, shape), wavelength, false};
        for (const PatternFormat format : formats) {
            const QString path = Scratch("awkward.pat");
            SaveBytes(path, EncodeScanFile(format, {&written, 1}));
            const PatternFile file = ReadPatternFile(path, format);
            const QString what = QString("%1 points, format %2").arg(shape.Points).arg(int(format));
            ASSERT_TRUE(bool(file)) << what.toStdString() << " fault " << int(file.Fault);
            ASSERT_EQ(file.Scans.size(), 1U);
            ExpectSame(file.Scans[0], written, what);
        }
    }
}

// Whether the counts were freed of K-alpha-2 comes back, scan by scan; files of counts that hold it are written, and
// read, in the first version of their layout.
TEST(SavedPatterns, SayWhetherTheirCountsWereFreedOfKAlpha2)
{
    const Pattern scan = ThreePoints("12.5 Cu Ka1 2"); // words that the scan's line also holds
    Pattern other = scan;
    other.Title = "Ka1 Ka2";
    const struct {
        PatternFormat Format;
        QByteArray First, Second;
    } formats[] = {{PatternFormat::KeloAscii, "KELO-1 ", "KELO-2 "},
                   {PatternFormat::KeloBackground, "KELO-BKG-1 ", "KELO-BKG-2 "},
                   {PatternFormat::KeloBinary, "KELOBIN\x01", "KELOBIN\x02"}};
    for (const auto& [format, first, second] : formats) {
        for (const bool freed : {false, true}) {
            const std::vector<StoredScan> written{{scan, 1.5406F, true, freed}, {other, 1.5406F, false, false}};
            const QByteArray bytes = EncodeScanFile(format, written);
            EXPECT_TRUE(bytes.startsWith(freed ? second : first)) << bytes.left(12).toStdString();
            const std::vector<StoredScan> read = DecodeScanFile(bytes);
            ASSERT_EQ(read.size(), 2U);
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(read[i].Ka2Stripped, written[i].Ka2Stripped) << int(format) << ' ' << i;
                EXPECT_EQ(read[i].CountsPerSecond, written[i].CountsPerSecond) << int(format) << ' ' << i;
                EXPECT_EQ(read[i].Scan.Title, written[i].Scan.Title) << int(format) << ' ' << i;
                EXPECT_TRUE(read[i].Scan.Counts == written[i].Scan.Counts) << int(format) << ' ' << i;
            }
        }
    }
    // A scan line of the first version, as files written before hold it, whose title begins with a word of the second.
    const std::vector<StoredScan> old = DecodeScanFile("KELO-1 03/07/02 @16:05 DIF Quartz\n"
                                                       "10 0.02 Cu 1.5406 1 3 0 0 0 0 Counts Ka1 run\n 1 2 3\n");
    ASSERT_EQ(old.size(), 1U);
    EXPECT_FALSE(old[0].Ka2Stripped);
    EXPECT_EQ(old[0].Scan.Title, "Ka1 run");
}

// The weights that a file gave the points come back from a binary file, which is written in its second version only
// where a scan has them; a text file has no place for them, and its save says so. The scan's comment, which most
// instruments' files give, is kept by no pattern file: a scan of counts as measured with one is written byte for byte
// as without it, in the version that every copy of the program reads, and its saves say nothing of it.
TEST(SavedPatterns, BinaryFilesKeepTheWeightsAndNoFileTheComment)
{
    const QString weightsUnsaid =
        "Saved without the Weights of the Points, Which the File Cannot Hold - a *.BIN File Keeps Them";
    Ka2Present = true;
    const struct {
        std::vector<float> Weights;
        QString Comment;
    } cases[] = {{{0.5F, 0.25F, 0.125F}, ""}, {{}, "Ground twice; 5 µm"}, {{0.5F, 0.25F, 0.125F}, "Ground"}, {{}, ""}};
    for (const auto& [weights, comment] : cases) {
        const QString what = QString("%1 weights, comment [%2]").arg(weights.size()).arg(comment);
        CurrentScan = ThreePoints("Weighed");
        CurrentScan.Weights = weights;
        WorkCounts = CurrentScan.Counts;
        ASSERT_TRUE(ExportScan(ScanExport::Bin, Scratch("plain.bin")));
        CurrentScan.Comment = comment;
        for (const auto& [kind, name] : {std::pair{ScanExport::Bin, "w.bin"}, {ScanExport::Dif, "w.dif"}}) {
            User().Statuses.clear();
            ASSERT_TRUE(ExportScan(kind, Scratch(name)));
            const bool text = kind == ScanExport::Dif;
            EXPECT_EQ(User().LastStatus().contains(weightsUnsaid), text && !weights.empty()) << what.toStdString();
            EXPECT_EQ(User().LastStatus().contains("Comment"), false) << what.toStdString();
            const PatternFile file = ReadPatternFile(Scratch(name));
            ASSERT_TRUE(bool(file));
            const Pattern& read = file.Scans[0].Scan;
            EXPECT_TRUE(read.Counts == CurrentScan.Counts) << name;
            EXPECT_TRUE(read.Weights == (text ? List<float>() : CurrentScan.Weights)) << what.toStdString();
            EXPECT_EQ(read.Comment, QString()) << what.toStdString();
        }
        EXPECT_EQ(BytesOf(Scratch("w.bin")), BytesOf(Scratch("plain.bin"))) << what.toStdString();
        EXPECT_EQ(BytesOf(Scratch("w.bin")).at(7), weights.empty() ? 1 : 2) << what.toStdString();
    }
}

// A text file or a document has no place to say that its counts are net of a background that was removed: read again,
// they are taken as measured, and a peak search takes their noise from what is left. A save of them says so; one of
// the background curve itself, of counts that hold their background, or as a binary file, which keeps the curve, does
// not.
TEST(SavedPatterns, SayWhereTheyCannotKeepARemovalOfTheBackground)
{
    const QString fileUnsaid =
        "The File Cannot Say That the Background Was Removed - Read Again, the Counts Are Taken as Measured; a *.BIN "
        "File Keeps It";
    const QString xmlUnsaid =
        "XML Document Cannot Say That the Background Was Removed - Read Again, the Counts Are Taken as Measured!";
    CurrentScan = ThreePoints("Net");
    WorkCounts = CurrentScan.Counts;
    BackgroundCurve = std::vector<int>{1, 1, 1};
    Ka2Present = true;
    for (const bool removed : {true, false}) {
        BackSet.PurgeState = removed ? Purge::Done : Purge::None;
        RemovedCurve = RemovedCurveRec::Of(std::vector<int>{5, 5, 5}, CurrentScan);
        const auto said = [](const QString& text) { return User().Statuses.join('\n').contains(text); };
        for (const auto& [kind, name] :
             {std::pair{ScanExport::Dif, "n.dif"}, {ScanExport::Bin, "n.bin"}, {ScanExport::Background, "n.bkg"}}) {
            User().Statuses.clear();
            ASSERT_TRUE(ExportScan(kind, Scratch(name)));
            EXPECT_EQ(said(fileUnsaid), removed && kind == ScanExport::Dif) << name << ' ' << removed;
        }
        User().Statuses.clear();
        ASSERT_TRUE(XmlSavePattern(Scratch(QString("n%1.xml").arg(removed)), PatternKind::Measured, WorkCounts));
        EXPECT_EQ(said(xmlUnsaid), removed);
        User().Statuses.clear();
        ASSERT_TRUE(XmlSavePattern(Scratch(QString("b%1.xml").arg(removed)), PatternKind::Background, BackgroundCurve));
        EXPECT_FALSE(said(xmlUnsaid));
    }
    BackSet.PurgeState = Purge::None;
}

TEST(SavedPatterns, ScansOfOneFileKeepTheirOwnTitles)
{
    const Pattern first = ThreePoints(AwkwardTitle);
    Pattern second = first;
    Pattern third = first;
    second.Title = "Run 2;  \"after\" 3 h";
    third.Title = "12.5 Cu 1 2";
    const std::vector<StoredScan> written{{first, 1.5406F, false}, {second, 1.5406F, false}, {third, 1.5406F, false}};
    for (const PatternFormat format : {PatternFormat::KeloAscii, PatternFormat::KeloBinary}) {
        const std::vector<StoredScan> read = DecodeScanFile(EncodeScanFile(format, written));
        ASSERT_EQ(read.size(), 3U);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read[i].Scan.Title, written[i].Scan.Title) << int(format) << ' ' << i;
    }
}

TEST(SavedPatterns, XmlDocumentsReadBackAsTheyWere)
{
    SKIP_WITHOUT_SHARED_DATA();
    const Pattern measured = MeasuredPattern();
    ASSERT_FALSE(measured.Counts.empty());
    // Base64 and text, with the anodes of molybdenum, cobalt, silver and the user.
    const std::pair<ScanShape, bool> cases[] = {{{20000, 5.0F, 0.001F, 1}, false},
                                                {{3, -2.5F, 0.02F, 3}, true},
                                                {{20000, -1.0F, 0.005F, 6}, true},
                                                {{300, 1.0F, 0.01F, UserAnode}, false}};
    AnodeTable[UserAnode].KAlpha = AnodeTable[UserAnode].KAlpha1 = 0.41314F;
    for (int number = 0; const auto& [shape, asText] : cases) {
        PlotState.AnodeIndex = shape.Anode;
        CurrentScan = Awkward(measured, shape);
        CurrentScan.Comment = AwkwardTitle + " <&>";
        WorkCounts = CurrentScan.Counts;
        Prefs.XmlAsciiData = asText;
        const QString path = Scratch(QString("awkward%1.xml").arg(++number));
        ASSERT_TRUE(XmlSavePattern(path, PatternKind::Measured, WorkCounts));
        const PatternFile file = ReadPatternFile(path);
        ASSERT_TRUE(bool(file)) << int(file.Fault);
        // A document names its patterns with apostrophes for double quotes.
        StoredScan expected{CurrentScan, Lambda(), false};
        expected.Scan.Title.replace('"', '\'');
        ExpectSame(file.Scans[0], expected, QString("%1 points").arg(shape.Points));
        EXPECT_EQ(file.Scans[0].Scan.Comment, CurrentScan.Comment);
    }
}

// A document has no place to say that the counts were freed of K-alpha-2: a pattern saved so is said to come back as
// holding it, whether saved alone or with the overlaid scans; counts as measured, and those of the user's anode, which
// emits no second line, are saved without a word.
TEST(SavedPatterns, XmlDocumentsSayThatTheyCannotKeepAStripOfKAlpha2)
{
    const QString unsaid =
        "XML Document Cannot Say That K-alpha2 Was Stripped - Read Again, the Pattern Is Taken to Hold It!";
    CurrentScan = ThreePoints("Quartz");
    WorkCounts = CurrentScan.Counts;
    for (const auto& [anode, ka2, said] : {std::tuple{0, false, true}, {0, true, false}, {UserAnode, false, false}}) {
        PlotState.AnodeIndex = anode;
        Ka2Present = ka2;
        for (const bool all : {false, true}) {
            const QString what = QString("anode %1, K-alpha-2 %2, all %3").arg(anode).arg(ka2).arg(all);
            User().Statuses.clear();
            const QString path = Scratch(QString("stripped%1%2%3.xml").arg(anode).arg(ka2).arg(all));
            ASSERT_TRUE(all ? XmlSaveAllScans(path) : XmlSavePattern(path, PatternKind::Measured, WorkCounts));
            EXPECT_EQ(User().Statuses.contains(unsaid), said) << what.toStdString();
            const PatternFile file = ReadPatternFile(path);
            ASSERT_TRUE(bool(file));
            EXPECT_TRUE(file.Scans[0].Scan.Counts == WorkCounts) << what.toStdString();
        }
    }
}

// Nor has it a place for the count time of counts per second, which it gives as 1 s: a save says so, and read again the
// rates are taken as counted in 1 s.
TEST(SavedPatterns, XmlDocumentsSayThatTheyGiveCountsPerSecondACountTimeOf1s)
{
    const QString unsaid =
        "XML Document Gives Counts per Second a Count Time of 1 s - Read Again, They Are Taken as Counted in 1 s!";
    CurrentScan = ThreePoints("Quartz");
    WorkCounts = CurrentScan.Counts;
    Ka2Present = true;
    for (const auto& [perSecond, time, said] :
         {std::tuple{true, 2.5F, true}, {false, 2.5F, false}, {true, 1.0F, false}}) {
        CountsPerSecond = perSecond;
        CurrentScan.DwellTime = time;
        const QString path = Scratch(QString("rates%1%2.xml").arg(perSecond).arg(time));
        User().Statuses.clear();
        ASSERT_TRUE(XmlSavePattern(path, PatternKind::Measured, WorkCounts));
        EXPECT_EQ(User().Statuses.contains(unsaid), said) << perSecond << ' ' << time;
        const PatternFile file = ReadPatternFile(path);
        ASSERT_TRUE(bool(file));
        EXPECT_EQ(file.Scans[0].Scan.DwellTime, perSecond ? 1.0F : time);
        EXPECT_FALSE(file.Scans[0].CountsPerSecond);
    }
    CountsPerSecond = false;
}

TEST(SavedPatterns, AsciiExportsReadBackThroughTheirDefinition)
{
    SKIP_WITHOUT_SHARED_DATA();
    const Pattern measured = MeasuredPattern();
    ASSERT_FALSE(measured.Counts.empty());
    const AsciiDefRec definitions[] = {{}, {.Delimiter = AsciiDelimiter::Comma}, {.Delimiter = AsciiDelimiter::Tab}};
    for (const auto& [points, start, step] : {std::tuple{20000, -2.5F, 0.001F}, {3, 5.0F, 0.02F}}) {
        CurrentScan = Awkward(measured, {points, start, step, 1});
        WorkCounts = CurrentScan.Counts;
        for (const AsciiDefRec& def : definitions) {
            AsciiDefs = {def, def};
            const QString path = Scratch("awkward.txt");
            ASSERT_TRUE(ExportScan(ScanExport::Ascii, path));
            const PatternFile file = ReadPatternFile(path, PatternFormat::ForeignAscii);
            const QString what = QString("%1 points, delimiter %2").arg(points).arg(int(def.Delimiter));
            ASSERT_TRUE(bool(file)) << what.toStdString() << " fault " << int(file.Fault);
            const Pattern& read = file.Scans[0].Scan;
            EXPECT_TRUE(read.Counts == CurrentScan.Counts) << what;
            EXPECT_NEAR(read.StartAngle, start, 1e-5) << what;
            EXPECT_NEAR(read.StepSize, step, 1e-6) << what;
        }
    }
}

} // namespace kelo
