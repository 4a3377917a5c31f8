/*
 * Saves patterns as XML and reads them back, and reads small instrument files written out as
 * literals, to fix what survives, what is refused and what the user is told. A test of saving
 * fills the globals CurrentScan and OverlaidScans, sets Prefs where the form matters, queues
 * replies in User(), saves, and compares what ReadPatternFile returns with what was in memory.
 * Replies must be queued before the save that asks for them. ReadPatternFile reports through the
 * fault and fields of its result; tests of the wording go through ReadForUser, whose notes end up
 * in User().Messages.
 */
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/patternio/guidedread.h"
#include "engine/patternio/listing/listedfile.h"
#include "engine/patternio/patternfile.h"
#include "engine/patternio/readfault.h"
#include "engine/patternio/scanid.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/xmlnode.h"
#include "support/engine/scriptedfeedback.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>
#include <gmock/gmock.h>

#include <functional>
#include <numeric>

namespace kelo {
namespace {

// Gives the tests a scan whose counts differ at every point, so that a lost, doubled or shifted
// point shows when the lists are compared. Its 9001 points at a step of 0.0131303 run from 5 to
// about 5 + 9000 * 0.0131303 = 123.17.
Pattern Ramp(const QString& title, const QString& file)
{
    // The comment holds an ampersand and angle brackets, which XML must escape. The dwell time is
    // negative and Psi a fraction, so a reader that drops the sign or rounds the tilt is caught.
    // FileDate, TypeText and Anode stay at their defaults; tests that depend on them set them
    // afterwards.
    Pattern scan{{.FileName = file,
                  .Title = title,
                  .Comment = "Sample & <holder>",
                  .StartAngle = 5,
                  .StepSize = 0.0131303F,
                  .DwellTime = -2,
                  .TubeKV = 40,
                  .TubeMA = 30,
                  .Psi = 12.5F,
                  .Phi = 90}};
    scan.Counts.resize(9001);
    std::iota(scan.Counts.begin(), scan.Counts.end(), 100000);
    // Has to follow the filling of Counts: the extent of a scan depends on its number of points,
    // and the tests compare EndAngle, which is not set here.
    scan.UpdateExtent();
    return scan;
}

} // namespace

TEST(XmlPatterns, ComeBackFromEachFormOfData)
{
    CurrentScan = Ramp("Quartz <run 2>", "a.raw");
    // Binary data, text in one run, and text with seven points to a tag. Since 9001 = 7 * 1285 +
    // 6, the last form cannot end on a full row, so the reader also meets a short one.
    for (const auto& [asText, perRow] : {std::pair{false, 0}, {true, 0}, {true, 7}}) {
        Prefs.XmlAsciiData = asText;
        Prefs.XmlPointsPerTag = perRow;
        // Assigned, not appended: from the second pass on, the file exists and the save asks
        // before it replaces the data. A reply that the first pass had no use for is overwritten
        // here and cannot answer a later question.
        User().Answers = {Answer::Yes};
        ASSERT_TRUE(XmlSavePattern(Scratch("a.xml"), PatternKind::Measured, WorkCounts));

        const PatternFile file = ReadPatternFile(Scratch("a.xml"));
        ASSERT_EQ(file.Scans.size(), 1U);
        EXPECT_EQ(file.Scans[0].Scan.Counts, WorkCounts);
        EXPECT_EQ(file.Scans[0].Scan.Title, CurrentScan.Title);
        EXPECT_EQ(file.Scans[0].Scan.DwellTime, -2);
        const Pattern& read = file.Scans[0].Scan;
        EXPECT_EQ(std::tuple(read.Psi, read.Phi, read.TubeKV, read.TubeMA, read.Comment),
                  std::tuple(12.5F, 90, 40, 30, QString("Sample & <holder>")));
        // The end angle follows from start, step and number of points, so the rounding of the step
        // in the text is multiplied by 9000. A tolerance is therefore needed here, where the other
        // values are compared exactly.
        EXPECT_NEAR(file.Scans[0].Scan.EndAngle, CurrentScan.EndAngle, 1e-4);
    }
    // The file is there from the loop, so the save asks; with its only pattern declined it has
    // nothing to write and returns false.
    User().Answers = {Answer::No};
    EXPECT_FALSE(XmlSavePattern(Scratch("a.xml"), PatternKind::Measured, WorkCounts));

    // The weights that a file gave the points come back with them, whatever form the counts take otherwise.
    CurrentScan.Weights.resize(WorkCounts.size());
    // The weights are kept apart from plain 1/count, so a reader that worked them out from the
    // counts would fail. For the ramp's count of 100008 at i = 8, the weight is 1/(100008 + 1).
    for (std::size_t i = 0; i < CurrentScan.Weights.size(); ++i)
        CurrentScan.Weights[i] = 1.0F / float(WorkCounts[i] + i % 7);
    for (const bool asText : {false, true}) {
        Prefs.XmlAsciiData = asText;
        User().Answers = {Answer::Yes};
        ASSERT_TRUE(XmlSavePattern(Scratch("w.xml"), PatternKind::Measured, WorkCounts, CurrentScan.Weights));
        const PatternFile file = ReadPatternFile(Scratch("w.xml"));
        ASSERT_EQ(file.Scans.size(), 1U);
        EXPECT_EQ(file.Scans[0].Scan.Counts, WorkCounts);
        const List<float>& weights = file.Scans[0].Scan.Weights;
        ASSERT_EQ(weights.size(), CurrentScan.Weights.size());
        // A stride of 997 samples ten points, from 0 to 8973. As 997 leaves 3 when divided by 7,
        // these points pass through all seven values of i % 7, and so through each offset that was
        // added to the counts.
        for (std::size_t i = 0; i < weights.size(); i += 997)
            EXPECT_FLOAT_EQ(weights[i], CurrentScan.Weights[i]) << i;
    }
}

TEST(XmlPatterns, KeepTheTimeOfTheScanNotThatOfTheDocument)
{
    // The document is written now, long after the scan. Its stamp is in the short form of the locale it was written
    // under: one in the reader's own form reads as the reader writes it; of any other, a text that some locale writes
    // for another date gives the file's time.
    const QLocale us(QLocale::English, QLocale::UnitedStates), uk(QLocale::English, QLocale::UnitedKingdom),
        german(QLocale::German), swedish(QLocale::Swedish);
    // The 4th of March can be read as the 3rd of April when day and month change places, while 14
    // can only be a day. The first date thus tests the doubtful stamps, the second those that
    // settle themselves. The odd seconds matter too, as a stamp without them would not compare
    // equal.
    const QDateTime fourth(QDate(2026, 3, 4), QTime(17, 21, 5)), fourteenth(QDate(2026, 3, 14), QTime(8, 2, 0));
    // One document written under one locale and read under another. Kept tells whether the scan's
    // own time has to come back; where it is false, the time of the file is expected in its place,
    // together with a note in UnreadDate.
    struct Case {
        QLocale Written, Read;
        QDateTime Measured;
        bool Kept;
    };
    const std::vector<Case> cases{
        {us, us, fourteenth, true},     // 3/14/26
        {us, german, fourteenth, true}, // no month 14
        {us, us, fourth, true},         // 3/4/26 in the reader's own form
        {us, uk, fourth, false},        // 3/4/26, 3 April where the day comes first
        {uk, us, fourth, true},         // 04/03/2026: no locale puts the month first with four-digit years
        {german, us, fourth, true},     // 04.03.26: nor with dots
        {swedish, uk, fourth, true},    // 2026-03-04
        {german, swedish, fourteenth, true},
        {QLocale::c(), us, fourth, true}, // 4 Mar 2026
    };
    // QLocale::setDefault acts on the whole process. The locale found at the start is held here
    // and set again after the loop, so that tests run later do not write or read under the last
    // case's locale.
    const QLocale system;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 read as %2, %3")
                         .arg(c.Written.name(), c.Read.name(), c.Measured.toString(Qt::ISODate))
                         .toStdString());
        // Order matters: the default locale decides how the save writes the stamp and how the
        // reader takes it, so it is switched once before the save and again between the save and
        // the read.
        QLocale::setDefault(c.Written);
        CurrentScan = Ramp("Timed", "a.raw");
        CurrentScan.FileDate = c.Measured;
        ASSERT_TRUE(XmlSaveAllScans(Scratch("timed.xml")));
        QLocale::setDefault(c.Read);
        const PatternFile file = ReadPatternFile(Scratch("timed.xml"));
        ASSERT_EQ(file.Scans.size(), 1U);
        // Both sides are compared as ISO text, which stops at whole seconds. A file's modification
        // time may carry milliseconds that would otherwise enter the comparison.
        EXPECT_EQ(file.Scans[0].Scan.FileDate.toString(Qt::ISODate),
                  (c.Kept ? c.Measured : QFileInfo(Scratch("timed.xml")).lastModified()).toString(Qt::ISODate));
        // The file's time stands in for the scan's only with a word.
        EXPECT_EQ(file.UnreadDate.isEmpty(), c.Kept) << file.UnreadDate.toStdString();
        // Without this the next case would save into the document of this one and bring its
        // elements up to date, instead of writing a new document with a stamp of its own.
        QFile::remove(Scratch("timed.xml"));
    }
    QLocale::setDefault(system);

    // A document that holds no time for its scan gives that of its file.
    CurrentScan = Ramp("Untimed", "a.raw");
    // Ramp sets no FileDate, which is what leaves this document without a time for its scan.
    ASSERT_TRUE(XmlSaveAllScans(Scratch("untimed.xml")));
    EXPECT_EQ(ReadPatternFile(Scratch("untimed.xml")).Scans.at(0).Scan.FileDate,
              QFileInfo(Scratch("untimed.xml")).lastModified());
    // A missing time is not an unreadable one. UnreadDate reports only a stamp that was there and
    // could not be relied on, so the user gets no note here although the file's time is used in
    // both situations.
    EXPECT_TRUE(ReadPatternFile(Scratch("untimed.xml")).UnreadDate.isEmpty());
}

// Two scans share the title "Same" but come from different files, so a save that matched scans by
// title alone would write one over the other. The offset of 50 on the second one shows which of
// the two came back in that place.
TEST(XmlPatterns, ScansWithOneTitleStayApartAndTheUserMayPickOne)
{
    CurrentScan = Ramp("Same", "a.raw");
    OverlaidScans = {Ramp("Same", "b.raw"), Ramp("Other", "c.raw")};
    OverlaidScans[0].CountOffset = 50;
    ASSERT_TRUE(XmlSaveAllScans(Scratch("a.xml")));

    const PatternFile all = ReadPatternFile(Scratch("a.xml"));
    ASSERT_EQ(all.Scans.size(), 3U);
    EXPECT_EQ(all.Scans[1].Scan.CountOffset, 50);

    // Choices are counted from zero in the order of saving, the current pattern first and the
    // overlaid ones after it: 0 is "Same" from a.raw, 1 is "Same" from b.raw and 2 is "Other".
    // Only the chosen scan is returned.
    User().Choices = {2};
    const PatternFile one = ReadPatternFile(Scratch("a.xml"), PatternFormat::Xml, Choosing::AskUser);
    ASSERT_EQ(one.Scans.size(), 1U);
    EXPECT_EQ(one.Scans[0].Scan.Title, "Other");
}

TEST(XmlPatterns, MeasuredDataKeptAtTheQuestionLeaveTheOtherScansSaved)
{
    CurrentScan = Ramp("Kept", "a.raw");
    OverlaidScans = {Ramp("Saved", "b.raw")};
    ASSERT_TRUE(XmlSaveAllScans(Scratch("kept.xml")));
    // Memory and file must differ from here on, or a declined save could not be told from an
    // accepted one. The file holds 100000 as the first count of both scans.
    CurrentScan.Counts[0] = 7;
    OverlaidScans[0].Counts[0] = 9;

    // One question is asked for each scan that the file already holds, in the order of saving. No
    // leaves 100000 in the file although memory has 7; Yes replaces the other scan's 100000 by 9.
    // A single Yes is enough for the save to return true.
    User().Answers = {Answer::No, Answer::Yes};
    ASSERT_TRUE(XmlSaveAllScans(Scratch("kept.xml")));
    const PatternFile file = ReadPatternFile(Scratch("kept.xml"));
    ASSERT_EQ(file.Scans.size(), 2U);
    EXPECT_EQ(file.Scans[0].Scan.Counts[0], 100000) << "the data kept";
    EXPECT_EQ(file.Scans[1].Scan.Counts[0], 9) << "the other scan saved";

    // With each question declined, nothing is replaced and the save reports false, so a caller can
    // tell this from a partial save.
    User().Answers = {Answer::No, Answer::No};
    EXPECT_FALSE(XmlSaveAllScans(Scratch("kept.xml")));
}

TEST(XmlPatterns, EachScanKeepsTheWavelengthOfItsOwnAnode)
{
    // These are positions in AnodeTable, and Pattern.Anode holds such a position. A change in the
    // order of the table would make the names here untrue.
    constexpr int copper = 0;
    constexpr int cobalt = 3;
    // The plot's anode is set to copper so that the cobalt scan differs from it: a save or read
    // that took the plot's anode for each scan would give copper twice.
    PlotState.AnodeIndex = copper;
    CurrentScan = Ramp("Copper", "a.raw");
    CurrentScan.Anode = copper;
    OverlaidScans = {Ramp("Cobalt", "b.raw")};
    OverlaidScans[0].Anode = cobalt;
    ASSERT_TRUE(XmlSaveAllScans(Scratch("a.xml")));

    const PatternFile file = ReadPatternFile(Scratch("a.xml"));
    ASSERT_EQ(file.Scans.size(), 2U);
    EXPECT_EQ(file.Scans[0].Scan.Anode, copper);
    EXPECT_EQ(file.Scans[1].Scan.Anode, cobalt);
    EXPECT_FLOAT_EQ(file.Scans[1].Wavelength, AnodeTable[cobalt].Wavelength(Prefs.WaveLine));
    // Reading a file with a cobalt scan in it must leave the plot's own anode alone; the anode
    // belongs to the scan that was read.
    EXPECT_EQ(PlotState.AnodeIndex, copper);

    // Scans of one title share an element, and one measured otherwise keeps its own wavelength, comment and tube.
    CurrentScan.Title.clear();
    // With the titles empty, the three scans fall under one element, which takes its information
    // from the first. The second differs in anode, comment and voltage; the third differs from the
    // first only in the missing voltage.
    OverlaidScans = {Ramp("", "b.raw"), Ramp("", "c.raw")};
    OverlaidScans[0].Anode = cobalt;
    OverlaidScans[0].Comment = "Second";
    OverlaidScans[0].TubeKV = 45;
    OverlaidScans[1].Anode = copper; // measured as the first, with a tube that it does not give
    OverlaidScans[1].TubeKV = 0;
    for (int save = 0; save < 2; ++save) { // the second save brings the same elements up to date
        User().Answers = {Answer::Yes};
        ASSERT_TRUE(XmlSaveAllScans(Scratch("untitled.xml")));
    }
    const PatternFile untitled = ReadPatternFile(Scratch("untitled.xml"));
    ASSERT_EQ(untitled.Scans.size(), 3U);
    const Pattern& second = untitled.Scans[1].Scan;
    EXPECT_EQ(std::tuple(second.Anode, second.Comment, second.TubeKV), std::tuple(cobalt, QString("Second"), 45));
    EXPECT_FLOAT_EQ(untitled.Scans[1].Wavelength, AnodeTable[cobalt].Wavelength(Prefs.WaveLine));
    const Pattern& third = untitled.Scans[2].Scan;
    // The voltage has to come back as 0, not as the 40 of the element. Had the third trace said
    // nothing about its tube, the reader would have passed the element's 40 on to it, which is why
    // an InstrumentSettings element is expected in that trace even though it states no voltage.
    EXPECT_EQ(std::tuple(third.Anode, third.Comment, third.TubeKV), std::tuple(copper, CurrentScan.Comment, 0));
    EXPECT_FLOAT_EQ(untitled.Scans[2].Wavelength, AnodeTable[copper].Wavelength(Prefs.WaveLine));
    // What a trace shares with its element, it leaves to it; what it has of its own stands before its range, as in
    // the element.
    const XmlNode document = OpenXmlDocument(Scratch("untitled.xml")).value();
    const auto traces = document.Descendants("ScanTrace");
    ASSERT_EQ(traces.size(), 3U);
    // Lists the first four child elements of a trace in document order. Names that begin with '#'
    // do not stand for elements and are passed over, so that white space between the tags does not
    // count towards the four.
    const auto firstNames = [](const XmlNode* trace) {
        QStringList names;
        for (const XmlNode& child : trace->Children)
            if (!child.Name.startsWith('#'))
                names << child.Name;
        return names.mid(0, 4).join(' ');
    };
    // The second trace has all three pieces of information of its own. The third shares wavelength
    // and comment with the element and repeats neither, so its list goes from InstrumentSettings
    // straight on to the range.
    EXPECT_EQ(firstNames(traces[1]), QString("Wavelength Comment InstrumentSettings StartAngle"));
    EXPECT_EQ(firstNames(traces[2]), QString("InstrumentSettings StartAngle EndAngle AngleStep"));

    // Where the first scan now gives no comment, the element keeps that of the earlier save; a scan without one, whose
    // trace said "Second", now says that it has none.
    CurrentScan.Comment.clear();
    OverlaidScans[0].Comment.clear();
    User().Answers = {Answer::Yes};
    ASSERT_TRUE(XmlSaveAllScans(Scratch("untitled.xml")));
    // The expected value is an empty comment and neither "Second", left over from the earlier
    // save, nor the element's comment, which the scan would inherit if its trace were silent.
    EXPECT_EQ(ReadPatternFile(Scratch("untitled.xml")).Scans.at(1).Scan.Comment, QString());
}

// The anode that a document names decides the scan's wavelength; a wavelength beside it that the anode does not emit,
// as one written by another program or edited, is said, where the scan took the anode's without a word.
TEST(XmlPatterns, AWavelengthThatTheNamedAnodeDoesNotEmitIsSaid)
{
    constexpr int copper = 0;
    CurrentScan = Ramp("Copper", "a.raw");
    CurrentScan.Anode = copper;
    PlotState.AnodeIndex = copper;
    ASSERT_TRUE(XmlSavePattern(Scratch("cu.xml"), PatternKind::Measured, WorkCounts));
    const QString saved = QString::fromUtf8(ReadBytes(Scratch("cu.xml")));
    // Group 1 keeps the opening tag with its attributes, so the named anode stays as saved and
    // only the number changes. The match also takes in the '<' of the closing tag, which the
    // replacement has to put back.
    const QRegularExpression wavelength("(<Wavelength[^>]*>)[^<]*<");
    ASSERT_TRUE(wavelength.match(saved).hasMatch());
    const AnodeRec& cu = AnodeTable[copper];
    // The anode's own lines are accepted, and so is the mean of its two alpha lines. The alpha
    // line of another anode is reported, and so is a tenth of copper's, which is the same length
    // given in nanometres.
    for (const auto& [stated, said] : {std::pair(cu.KAlpha1, false),
                                       {(cu.KAlpha1 + cu.KAlpha2) / 2, false},
                                       {cu.KBeta, false},
                                       {AnodeTable[3].KAlpha1, true},
                                       {cu.KAlpha1 / 10, true}}) {
        SCOPED_TRACE(stated);
        // Each case starts from the document as saved, so that the replacements do not build on
        // each other.
        QString text = saved;
        // The number follows "\\1" directly, as in "\\11.54". Qt reads a second digit as part of
        // the reference only if the pattern has that many groups; with one group this remains
        // group 1 followed by 1.54. The seven digits match those in the expected note below.
        text.replace(wavelength, "\\1" + QString::number(stated, 'g', 7) + '<');
        WriteScratch("w.xml", text.toUtf8());
        // A note from an earlier pass would otherwise be found again and hide that this pass gave
        // none.
        User().Messages.clear();
        const PatternFile file = ReadForUser(Scratch("w.xml"), PatternFormat::All, ReadPurpose::Loading);
        ASSERT_TRUE(file) << int(file.Fault);
        // The named anode is kept in every case, also where the number beside it is cobalt's: the
        // disagreement leads to a note and changes nothing in the scan.
        EXPECT_EQ(file.Scans.at(0).Scan.Anode, copper);
        const QString note = "It Names the Anode [Cu], but Its Wavelength of " + QString::number(stated, 'g', 7) +
                             " Å is Not That Anode's: the Pattern Takes the Anode's Wavelength";
        EXPECT_EQ(User().Messages.join('\n').contains(note), said) << User().Messages.join('\n').toStdString();
    }
    User().Messages.clear();
}

TEST(XmlPatterns, ScansThatShareAnElementEachComeBackWithTheirOwnMeasurement)
{
    constexpr int copper = 0;
    constexpr int cobalt = 3;
    PlotState.AnodeIndex = copper;
    // What a scan must bring back as its own, although it may share an element with others. Zero
    // for voltage and current stands for a scan without tube settings, which must not pick up
    // those of its neighbour.
    struct Measured {
        QString Title;
        QString File;
        int Anode;
        QString Comment;
        int TubeKV;
        int TubeMA;
    };
    struct Case {
        const char* Name;
        std::vector<Measured> Scans; // the first is the current pattern
        int Elements;                // the "Pattern" elements that hold them
    };
    // Scans share an element when their titles are equal, both empty, or alike up to a "<range n>"
    // ending. The three ranges of "Quartz" therefore need one element, while "Quartz" and
    // "Calcite" need two. In each case a later scan differs from the first in anode, comment and
    // tube, which the shared element cannot hold for both.
    const std::vector<Case> cases{
        {"one title from two files",
         {{"Quartz", "a.raw", copper, "First", 40, 30}, {"Quartz", "b.raw", cobalt, "Second", 45, 35}},
         1},
        {"two untitled patterns", {{"", "a.raw", cobalt, "One", 40, 30}, {"", "b.raw", copper, "Two", 0, 0}}, 1},
        {"one file with three ranges",
         {{"Quartz <range 1>", "a.raw", copper, "Wide", 40, 30},
          {"Quartz <range 2>", "a.raw", copper, "Wide", 45, 40},
          {"Quartz <range 3>", "a.raw", cobalt, "Narrow", 0, 0}},
         1},
        {"other titles", {{"Quartz", "a.raw", copper, "", 40, 30}, {"Calcite", "b.raw", cobalt, "Other", 30, 20}}, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        std::vector<Pattern> scans;
        for (const Measured& measured : test.Scans) {
            Pattern& scan = scans.emplace_back(Ramp(measured.Title, measured.File));
            scan.Anode = measured.Anode;
            scan.Comment = measured.Comment;
            scan.TubeKV = measured.TubeKV;
            scan.TubeMA = measured.TubeMA;
        }
        CurrentScan = scans.front();
        OverlaidScans.assign(scans.begin() + 1, scans.end());
        // The file is named after the position of the case in the list. The end of this test opens
        // shared2.xml again and relies on it being the case with three ranges, so cases have to be
        // added after that one.
        const QString path = Scratch(QString("shared%1.xml").arg(&test - cases.data()));
        for (int save = 0; save < 2; ++save) { // a second save brings the same elements up to date
            User().Answers = {Answer::Yes};
            ASSERT_TRUE(XmlSaveAllScans(path));
        }

        // Counted after the second save: had that save added elements instead of finding the
        // earlier ones, there would be more than expected.
        EXPECT_EQ(OpenXmlDocument(path).value().All("Pattern").size(), std::size_t(test.Elements));
        const PatternFile file = ReadPatternFile(path);
        ASSERT_EQ(file.Scans.size(), test.Scans.size());
        for (std::size_t i = 0; i < test.Scans.size(); ++i) {
            const Measured& measured = test.Scans[i];
            const Pattern& read = file.Scans[i].Scan;
            // The title is compared too, so the "<range n>" ending has to be restored for each
            // trace although the ranges share one element.
            EXPECT_EQ(std::tuple(read.Title, read.Anode, read.Comment, read.TubeKV, read.TubeMA),
                      std::tuple(measured.Title, measured.Anode, measured.Comment, measured.TubeKV, measured.TubeMA))
                << "scan " << i + 1;
            EXPECT_FLOAT_EQ(file.Scans[i].Wavelength, AnodeTable[measured.Anode].Wavelength(Prefs.WaveLine));
        }
    }
    EXPECT_EQ(PlotState.AnodeIndex, copper);

    // The ranges of an earlier save that are no longer loaded leave the document with it.
    CurrentScan = Ramp("Quartz <range 1>", "a.raw");
    // Only the first of the three ranges is still loaded. Saving it again must bring the document
    // from three traces down to one, so the save also removes what is no longer there and does not
    // just update what it finds.
    OverlaidScans.clear();
    User().Answers = {Answer::Yes};
    ASSERT_TRUE(XmlSaveAllScans(Scratch("shared2.xml")));
    EXPECT_EQ(OpenXmlDocument(Scratch("shared2.xml")).value().Descendants("ScanTrace").size(), 1U);
}

TEST(XmlPatterns, DocumentsOfScansThatShareAnElementReadAsTheyWereWritten)
{
    // Two untitled scans under one element: the second trace without information of its own, with it after its data,
    // and with it before its range, where an empty element says that it gave no tube settings.
    const auto info = [](XmlNode& parent, const QString& source, double wavelength, const QString& comment, int kv) {
        // Writes the same three elements either under the pattern, where they hold for its traces,
        // or under one trace, where they take precedence. With kv at 0 the InstrumentSettings
        // element is still added but stays empty, which the reader must take as "no settings" and
        // not as "see the element above".
        parent.Add("Wavelength", NumText(wavelength)).SetAttr("Source", source);
        parent.Add("Comment", comment);
        XmlNode& settings = parent.Add("InstrumentSettings");
        if (kv != 0) {
            settings.Add("Generator-kV", NumText(kv));
            settings.Add("Generator-mA", "30");
        }
    };
    const auto trace = [](XmlNode& pattern, int n, int first) {
        // Each trace has three points from 10 to 10.04 in steps of 0.02, with counts that go up
        // from its first argument. Starting them at 100 and 200 lets the front count alone show
        // which trace was read.
        XmlNode& scan = pattern.Add("ScanTrace").SetAttr("n", NumText(n));
        XmlSetAngle(scan, "StartAngle", "10.000000");
        XmlSetAngle(scan, "EndAngle", "10.040000");
        XmlSetAngle(scan, "AngleStep", "0.020000");
        scan.Add("DataPointCount", "3");
        XmlWriteData(scan, std::vector{first, first + 1, first + 2}, 10, 0.02F);
        // The address is handed out so that a layout can add to the trace once its range and data
        // are in place.
        return &scan;
    };
    struct Layout {
        const char* Name;
        // Run on the second trace after its range and data were written, so whatever it simply
        // adds comes last. Only the second trace is altered; the first relies on the element's
        // information in each layout.
        std::function<void(XmlNode& second)> Own;
        QString Source; // what the second scan reads back
        QString Comment;
        int TubeKV;
    };
    // The first layout expects the element's copper, "First" and 40. The second expects the
    // trace's own cobalt, "Second" and 45, although they follow the data. The third has an empty
    // settings element and expects 0, where falling back on the element would give 40.
    const std::vector<Layout> layouts{
        {"the element's information alone", [](XmlNode&) {}, "Cu", "First", 40},
        {"its own after its data", [&](XmlNode& second) { info(second, "Co", 1.78897, "Second", 45); }, "Co", "Second",
         45},
        {"its own before its range",
         [&](XmlNode& second) {
             // Add puts a node at the end of its parent, so the information is built under a
             // separate node first. The splice then moves its children in front of the range
             // without copying them.
             XmlNode own;
             info(own, "Co", 1.78897, "Second", 0);
             second.Children.splice(second.Children.begin(), own.Children);
         },
         "Co", "Second", 0},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.Name);
        const QString path = Scratch(QString("layout%1.xml").arg(&layout - layouts.data()));
        ASSERT_TRUE(WriteIntoXml(path, [&](XmlNode& root) {
            XmlNode& pattern = root.Add("Pattern").SetAttr("id", "").SetAttr("type", "Measured");
            info(pattern, "Cu", 1.54056, "First", 40);
            trace(pattern, 1, 100);
            layout.Own(*trace(pattern, 2, 200));
        }));
        const PatternFile file = ReadPatternFile(path);
        ASSERT_EQ(file.Scans.size(), 2U);
        const Pattern& first = file.Scans[0].Scan;
        // Checked in each layout, since what the second trace states for itself must not find its
        // way back to the first.
        EXPECT_EQ(std::tuple(first.Anode, first.Comment, first.TubeKV, first.Counts.front()),
                  std::tuple(FindAnode("Cu"), QString("First"), 40, 100));
        const Pattern& second = file.Scans[1].Scan;
        EXPECT_EQ(std::tuple(second.Anode, second.Comment, second.TubeKV, second.Counts.front()),
                  std::tuple(FindAnode(layout.Source), layout.Comment, layout.TubeKV, 200));
    }
}

TEST(XmlPatterns, EachScanKeepsItsOwnKind)
{
    // Three kinds go into one file. "Raw" is given no TypeText and has to come back as "Measured",
    // also when it stands between a derived and a simulated scan.
    CurrentScan = Ramp("Smoothed", "a.xml");
    CurrentScan.TypeText = "Derived";
    OverlaidScans = {Ramp("Raw", "b.raw"), Ramp("Model", "c.xml")};
    OverlaidScans[1].TypeText = "Simulated";
    ASSERT_TRUE(XmlSaveAllScans(Scratch("kinds.xml")));

    const PatternFile file = ReadPatternFile(Scratch("kinds.xml"));
    ASSERT_EQ(file.Scans.size(), 3U);
    EXPECT_EQ(file.Scans[0].Scan.TypeText, "Derived");
    EXPECT_EQ(file.Scans[1].Scan.TypeText, "Measured");
    EXPECT_EQ(file.Scans[2].Scan.TypeText, "Simulated");

    // A smoothed pattern is derived; another scan of its file, overlaid as it was measured, is not.
    CurrentScan = Ramp("Smoothed", "a.xrdml");
    OverlaidScans = {Ramp("Next scan", "a.xrdml")};
    // The undo state marks the pattern on screen as altered, without any TypeText being set. It
    // concerns the current pattern only, so the overlaid scan must still be written as measured.
    UndoState = UndoStage::Applied;
    ASSERT_TRUE(XmlSaveAllScans(Scratch("siblings.xml")));
    // The undo state is global and is put back directly after the save, before the checks, so that
    // a failing check cannot leave it set for other tests.
    UndoState = UndoStage::None;
    const PatternFile siblings = ReadPatternFile(Scratch("siblings.xml"));
    ASSERT_EQ(siblings.Scans.size(), 2U);
    EXPECT_EQ(siblings.Scans[0].Scan.TypeText, "Derived");
    EXPECT_EQ(siblings.Scans[1].Scan.TypeText, "Measured");
}

TEST(Xrdml, FixedAxesLabelTheScansOfAFileAndAnyWhiteSpaceSeparates)
{
    // The counts are parted by a line break and a tab, and each must separate numbers as a space
    // does. Omega moves as well, from 5 to 6, but the range has to come from 2Theta. Phi has one
    // common position, which makes it a fixed axis fit for a label.
    const QString scan = R"(<scan><dataPoints>
        <positions axis="Omega"><startPosition>5</startPosition><endPosition>6</endPosition></positions>
        <positions axis="2Theta"><startPosition>10</startPosition><endPosition>12</endPosition></positions>
        <positions axis="Phi"><commonPosition>%1</commonPosition></positions>
        <intensities>1
2	3</intensities></dataPoints></scan>)";
    const auto file = [&](const QString& sample, const QString& scans) {
        return WriteScratch("a.xrdml", ("<xrdMeasurements><sample>" + sample + "</sample><xrdMeasurement>" + scans +
                                        "</xrdMeasurement></xrdMeasurements>")
                                           .toUtf8());
    };
    const PatternFile two = ReadPatternFile(file("<id>Foil</id>", scan.arg("45.6") + scan.arg("90")));
    ASSERT_EQ(two.Scans.size(), 2U);
    const Pattern& first = two.Scans[0].Scan;
    EXPECT_EQ(first.Title, "Foil @Phi=45.6");
    EXPECT_EQ(two.Scans[1].Scan.Title, "Foil @Phi=90");
    // The label keeps the angle as written, while the Phi field holds whole degrees: 45.6 becomes
    // 46, so the field could not serve to build the title.
    EXPECT_EQ(first.Phi, 46);
    EXPECT_EQ(first.EndAngle, 12);
    EXPECT_THAT(first.Counts, testing::ElementsAre(1, 2, 3));

    // A single scan is labelled too, and an empty ID gives way to the name.
    EXPECT_EQ(ReadPatternFile(file("<id></id><name>Quartz</name>", scan.arg("260.6"))).Scans.at(0).Scan.Title,
              "Quartz @Phi=260.6");
}

TEST(Xrdml, AnAxisMayListItsPositions)
{
    // Omega is listed too, with values of its own from 5 to 6.5; a reader that took the last list
    // it met would start at 5 instead of 10.
    const QString scan = R"(<scan><dataPoints>
        <positions axis="2Theta"><listPositions>%1</listPositions></positions>
        <positions axis="Omega"><listPositions>5 5.5 6 6.5</listPositions></positions>
        <intensities>1 2 3 4</intensities></dataPoints></scan>)";
    QString scans;
    // Even scans have equal steps of 0.5, odd ones steps of 0.51, 0.49 and 0.49, as a measured
    // axis may give. Both have to read as a pattern of four points.
    for (int i = 0; i < 101; ++i)
        scans += scan.arg(i % 2 == 0 ? "10 10.5 11 11.5" : "10.00 10.51 11.00 11.49");
    const PatternFile file =
        ReadPatternFile(WriteScratch("list.xrdml", ("<xrdMeasurements><sample><id>S</id></sample><xrdMeasurement>" +
                                                    scans + "</xrdMeasurement></xrdMeasurements>")
                                                       .toUtf8()),
                        PatternFormat::All, Choosing::All);
    ASSERT_EQ(file.Scans.size(), 101U);
    for (const StoredScan& stored : file.Scans) {
        EXPECT_FLOAT_EQ(stored.Scan.StartAngle, 10);
        // The list of an odd scan ends at 11.49 and that of an even one at 11.5. The tolerance of
        // 0.011 covers this difference of 0.01 and hardly more.
        EXPECT_NEAR(stored.Scan.EndAngle, 11.5, 0.011);
        EXPECT_EQ(stored.Scan.NumPoints(), 4);
    }
}

TEST(Xrdml, AFileCutShortIsRefusedForThatAndOneNotWellFormedIsNot)
{
    const QByteArray whole = R"(<?xml version="1.0"?><xrdMeasurements><xrdMeasurement><scan><dataPoints>
        <positions axis="2Theta"><startPosition>10</startPosition><endPosition>12</endPosition></positions>
        <intensities>1 2 3</intensities></dataPoints></scan></xrdMeasurement></xrdMeasurements>)";
    // Shows first that the uncut text reads, so that the faults below can only come from the cuts.
    ASSERT_EQ(ReadPatternFile(WriteScratch("whole.xrdml", whole)).Scans.size(), 1U);

    // The cuts fall at three different places: before the last '>', after "1 2" within the counts
    // (the tag takes 13 of the 16 characters), and, at 200, inside the opening intensities tag.
    // None of them may yield a scan, not even the first, in which the data are complete.
    for (const qsizetype kept : {whole.size() - 1, whole.indexOf("<intensities>") + 16, qsizetype(200)}) {
        const QString path = WriteScratch("cut.xrdml", whole.left(kept));
        const PatternFile file = ReadPatternFile(path);
        EXPECT_TRUE(file.Scans.empty());
        EXPECT_EQ(file.Fault, ReadFault::Truncated) << kept;
        EXPECT_THAT(ReadErrorMessage(file.Fault, path, file.Format).toStdString(), testing::HasSubstr("cut.xrdml"));
    }
    // This text has its full length, but one end tag does not match its start. Calling it cut
    // short would send the user looking for a missing rest, so another fault is expected.
    QByteArray crossed = whole;
    crossed.replace("</scan>", "</scam>");
    EXPECT_NE(ReadPatternFile(WriteScratch("crossed.xrdml", crossed)).Fault, ReadFault::Truncated);
}

TEST(Xrdml, AFileReadsTheSameWhateverPrefixItBindsToItsNamespace)
{
    SKIP_WITHOUT_SHARED_DATA();
    // Each file with its elements under a prefix of its own: the same measurement, which reads as before.
    for (const char* name : {"powder.xrdml", "attenuated.xrdml", "short.xrdml"}) {
        const QByteArray plain = BytesOf(SharedData(QString("formats/") + name));
        // The plain file goes through the same scratch copy as the prefixed ones, so that the two
        // reads differ in nothing but the prefix.
        const PatternFile expected = ReadPatternFile(WriteScratch("plain.xrdml", plain));
        ASSERT_TRUE(expected) << name;
        for (const QString prefix : {"x", "xrd", "data"}) {
            QString text = QString::fromUtf8(plain);
            // Only a letter after '<' or '</' gets the prefix, so the XML declaration and
            // comments, which go on with '?' or '!', stay as they are. Attributes are not touched
            // either, since they do not follow a '<'.
            text.replace(QRegularExpression("<(/?)([A-Za-z])"), "<\\1" + prefix + ":\\2");
            // Turns the default namespace into one bound to the prefix. Declarations that have a
            // prefix already, with a colon after xmlns, do not match.
            text.replace("xmlns=", "xmlns:" + prefix + "=");
            // Makes sure that the rewriting took hold; otherwise the comparison below would pass
            // by reading the plain file twice.
            ASSERT_TRUE(text.contains("<" + prefix + ":xrdMeasurements ")) << name;
            const PatternFile file = ReadPatternFile(WriteScratch("prefixed.xrdml", text.toUtf8()));
            ASSERT_TRUE(file) << name << ' ' << prefix.toStdString() << ' ' << int(file.Fault);
            ASSERT_EQ(file.Scans.size(), expected.Scans.size()) << name;
            EXPECT_EQ(file.Scans[0].Scan.Title, expected.Scans[0].Scan.Title) << name;
            EXPECT_EQ(file.Scans[0].Scan.Counts, expected.Scans[0].Scan.Counts) << name;
            EXPECT_EQ(file.Scans[0].Scan.EndAngle, expected.Scans[0].Scan.EndAngle) << name;
        }
    }
}

TEST(Xrdml, ElementsOfAnotherNamespaceAreNotTheMeasurementsWhateverTheirNames)
{
    // The root belongs to the default namespace, but all that is inside it is bound to another
    // one. A reader that looked at the names after the colon alone would find a complete scan from
    // 10 to 12 here; NoData is expected instead.
    const QByteArray foreign = R"(<?xml version="1.0"?><xrdMeasurements xmlns="urn:m" xmlns:o="urn:other">
        <o:xrdMeasurement><o:scan><o:dataPoints><o:positions axis="2Theta"><o:startPosition>10</o:startPosition>
        <o:endPosition>12</o:endPosition></o:positions><o:intensities>1 2 3</o:intensities></o:dataPoints></o:scan>
        </o:xrdMeasurement></xrdMeasurements>)";
    EXPECT_EQ(ReadPatternFile(WriteScratch("foreign.xrdml", foreign)).Fault, ReadFault::NoData);
}

TEST(Xrdml, AFileInUtf16ReadsAsInUtf8)
{
    // The micro sign is not ASCII and takes two bytes in UTF-8, so a wrong decoding shows in the
    // title even where the digits happen to come through.
    const QString text =
        R"(<?xml version="1.0" encoding="UTF-16"?><xrdMeasurements><xrdMeasurement><sample><id>Kaolin µ</id>
        </sample><scan><dataPoints><positions axis="2Theta"><startPosition>10</startPosition>
        <endPosition>12</endPosition></positions><intensities>1 2 3</intensities></dataPoints></scan></xrdMeasurement>
        </xrdMeasurements>)";
    // The declaration is changed along with the encoding, as it has to agree with the bytes. This
    // read serves as the standard for the two that follow.
    const PatternFile utf8 =
        ReadPatternFile(WriteScratch("utf8.xrdml", QString(text).replace("UTF-16", "UTF-8").toUtf8()));
    ASSERT_TRUE(utf8) << int(utf8.Fault);
    EXPECT_EQ(utf8.Scans.at(0).Scan.Title, "Kaolin µ");
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // The declaration says UTF-16 without a byte order, so the mark at the start has to tell
        // it. An encoder writes the mark only at the beginning of its output, hence a new one for
        // each pass.
        QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
        const PatternFile file = ReadPatternFile(WriteScratch("wide.xrdml", encode(text)));
        ASSERT_TRUE(file) << int(file.Fault);
        EXPECT_EQ(file.Scans.at(0).Scan.Title, utf8.Scans.at(0).Scan.Title);
        EXPECT_EQ(file.Scans[0].Scan.Counts, utf8.Scans[0].Scan.Counts);
        EXPECT_FLOAT_EQ(file.Scans[0].Scan.EndAngle, 12);
    }
}

} // namespace kelo

namespace kelo {
namespace {

// Puts the given elements into the smallest document that can hold a scan, so that a test states
// only what it is about. The result is returned as read, faults included, since many callers'
// texts are meant to fail.
PatternFile ReadXrdmlPoints(const QString& points)
{
    return ReadPatternFile(
        WriteScratch("points.xrdml", ("<xrdMeasurements><xrdMeasurement><scan><dataPoints>" + points +
                                      "</dataPoints></scan></xrdMeasurement>"
                                      "</xrdMeasurements>")
                                         .toUtf8()));
}

} // namespace

TEST(Xrdml, FactorsAndTimesApplyOnlyWhereThereIsOneForEachCount)
{
    const QString range =
        R"(<positions axis="2Theta"><startPosition>10</startPosition><endPosition>12</endPosition></positions>)";
    // Values goes in after the range; the rest is what must come out. Dwell is 0 where no single
    // time holds for the whole scan. The loop below unpacks the fields by position, so their order
    // matters there.
    const struct {
        QString Values;
        std::vector<int> Counts;
        float Dwell;
        bool PerSecond;
    } cases[] = {
        {"<counts>10 20 30</counts><beamAttenuationFactors>1 2 1</beamAttenuationFactors>", {10, 40, 30}, 0, false},
        {"<counts>10 20 30</counts>", {10, 20, 30}, 0, false},
        {R"(<intensities unit="cps">10 20 30</intensities><commonCountingTime>2</commonCountingTime>)",
         {10, 20, 30},
         2,
         true},
        {"<countingTimes>2 2 2</countingTimes><intensities>10 20 30</intensities>", {10, 20, 30}, 2, false},
        {"<countingTimes>1 2 4</countingTimes><intensities>100 100 100</intensities>", {100, 50, 25}, 0, true},
    };
    for (const auto& [values, counts, dwell, perSecond] : cases) {
        const PatternFile file = ReadXrdmlPoints(range + values);
        ASSERT_TRUE(file) << values.toStdString();
        EXPECT_EQ(file.Scans.at(0).Scan.Counts, counts) << values.toStdString();
        EXPECT_EQ(file.Scans[0].Scan.DwellTime, dwell) << values.toStdString();
        EXPECT_EQ(file.Scans[0].CountsPerSecond, perSecond) << values.toStdString();
    }

    // A measurement with the K-beta line is one of that wavelength. One written with a decimal comma is not one of 1 Å.
    const auto readUsing = [&](const QString& intended, const QString& alpha1) {
        // Both lines are given in each document, and the attribute alone decides which is the
        // scan's: 1.5406 for the alpha line, 1.3922 for the beta line.
        const QString used = QString(R"(<usedWavelength intended="%1"><kAlpha1>%2</kAlpha1><kBeta>1.3922</kBeta>
            </usedWavelength>)")
                                 .arg(intended, alpha1);
        return ReadPatternFile(WriteScratch(
            "beta.xrdml", ("<xrdMeasurements><xrdMeasurement>" + used + "<scan><dataPoints>" + range +
                           "<intensities>1 2 3</intensities></dataPoints></scan></xrdMeasurement></xrdMeasurements>")
                              .toUtf8()));
    };
    for (const auto& [intended, wavelength] : {std::pair{"K-Alpha 1", 1.5406F}, {"K-Beta", 1.3922F}}) {
        const PatternFile file = readUsing(intended, "1.5406");
        ASSERT_TRUE(file);
        EXPECT_EQ(file.Scans.at(0).Wavelength, wavelength) << intended;
    }
    EXPECT_FALSE(readUsing("K-Alpha 1", "1,5406"));

    // Counts with a factor or a time missing, a range with a position missing and positions with a decimal comma are no
    // pattern to guess at.
    for (const QString& points : {
             // Each text has a tempting misreading: "12#4" as 12, "1,234" as 1 or 1234, "10,20,30
             // 40 50" as five counts, a time of 0 as a divisor. The comma in the Omega position
             // spoils the file although that axis does not give the range. Where 2Theta lacks its
             // start, the complete Omega range must not step in for it.
             range + "<counts>10 20 30</counts><beamAttenuationFactors>1 2</beamAttenuationFactors>",
             range + "<countingTimes>1 2</countingTimes><intensities>10 20 30</intensities>",
             range + "<countingTimes>1 0 2</countingTimes><intensities>10 20 30</intensities>",
             range + "<intensities>10 NaN 30</intensities>",
             range + "<intensities>10 - 30</intensities>",
             range + "<intensities>1000 12#4 1000</intensities>",
             range + "<intensities>1,234 2,345 3,456</intensities>",
             range + "<intensities>10,20,30 40 50</intensities>",
             range + "<commonCountingTime>0,44</commonCountingTime><intensities>10 20 30</intensities>",
             QString(R"(<positions axis="2Theta"><startPosition>10,025</startPosition><endPosition>12,025</endPosition>
                        </positions><intensities>10 20 30</intensities>)"),
             QString(R"(<positions axis="2Theta"><startPosition>10</startPosition><endPosition>12</endPosition>
                        </positions><positions axis="Omega"><commonPosition>5,5</commonPosition></positions>
                        <intensities>10 20 30</intensities>)"),
             QString(R"(<positions axis="2Theta"><endPosition>12</endPosition></positions>
                        <positions axis="Omega"><startPosition>5</startPosition><endPosition>6</endPosition></positions>
                        <intensities>10 20 30</intensities>)"),
             QString(R"(<positions axis="2Theta"><listPositions>10 11</listPositions></positions>
                        <intensities>10 20 30</intensities>)"),
         }) {
        const PatternFile file = ReadXrdmlPoints(points);
        EXPECT_FALSE(file) << points.toStdString();
        // A refused file also hands over no scans, so a caller that looks at the list alone does
        // not get half a pattern.
        EXPECT_TRUE(file.Scans.empty());
    }
}

TEST(XmlPatterns, ATraceThatLostItsStartOrSomeOfItsCountsIsReadWithTheRestOrSaysWhy)
{
    // The traces passed in state the range in various ways, but the data are always the four
    // counts 10, 20, 30 and 40. The expected angles and orders below follow from these.
    const auto read = [](const QString& trace) {
        return ReadPatternFile(WriteScratch("t.xml", ("<QLV><Pattern id=\"Q\"><ScanTrace n=\"1\">" + trace +
                                                      "<Data>10 20 30 40</Data></ScanTrace></Pattern></QLV>")
                                                         .toUtf8()));
    };
    const PatternFile noStart = read("<EndAngle>16</EndAngle><AngleStep>2</AngleStep>");
    ASSERT_TRUE(noStart);
    // The start is worked out from the end: four points are three steps, so 16 - 3 * 2 = 10.
    // Without the end there is nothing to count back from, and the missing start is the fault
    // reported.
    EXPECT_EQ(noStart.Scans.at(0).Scan.StartAngle, 10);
    EXPECT_FALSE(noStart.Short);
    EXPECT_EQ(read("<AngleStep>2</AngleStep>").Fault, ReadFault::StartAngle);
    // A trace from 16 down to 10, whatever the sign of its step.
    for (const char* step : {"2", "-2"}) {
        const PatternFile down = read(QString("<StartAngle>16</StartAngle><EndAngle>10</EndAngle><AngleStep>%1"
                                              "</AngleStep>")
                                          .arg(step));
        ASSERT_TRUE(down) << step;
        const Pattern& scan = down.Scans.at(0).Scan;
        // A pattern is held with rising angles, so the range is turned round and the counts with
        // it: 40, measured last at 10, comes first. Turning only one of the two would mirror the
        // pattern.
        EXPECT_EQ(std::pair(scan.StartAngle, scan.EndAngle), std::pair(10.0F, 16.0F)) << step;
        EXPECT_THAT(scan.Counts, testing::ElementsAre(40, 30, 20, 10)) << step;
    }
    // Also one that stopped before its end: it ran down from 16 to 10 of the 6 that it was to reach.
    const PatternFile stopped = read("<StartAngle>16</StartAngle><EndAngle>6</EndAngle><AngleStep>2</AngleStep>"
                                     "<DataPointCount>6</DataPointCount>");
    ASSERT_TRUE(stopped);
    // Four of the six points from 16 down to 6 are there, at 16, 14, 12 and 10. The range must end
    // at the 10 that was reached; laying the four counts out from 6 would put each at a wrong
    // angle.
    EXPECT_EQ(std::pair(stopped.Scans.at(0).Scan.StartAngle, stopped.Scans.at(0).Scan.EndAngle),
              std::pair(10.0F, 16.0F));
    EXPECT_THAT(stopped.Scans.at(0).Scan.Counts, testing::ElementsAre(40, 30, 20, 10));
    ASSERT_TRUE(stopped.Short);
    // LastAngle is where the measurement stopped, in the order it was run. For this falling scan
    // that is 10, the start of the pattern as it is now held.
    EXPECT_EQ(std::pair(stopped.Short->PointsStated, stopped.Short->LastAngle), std::pair(qint64(6), 10.0));
    // An angle, time or wavelength that is not one number is not the number that it begins with.
    for (const char* trace :
         {"<StartAngle>10,5</StartAngle><AngleStep>2</AngleStep>",
          "<StartAngle>10</StartAngle><AngleStep>0,02</AngleStep>",
          "<StartAngle>10</StartAngle><AngleStep>2</AngleStep><StepCountTime>1,5</StepCountTime>"}) {
        EXPECT_FALSE(read(trace)) << trace;
    }
    const QString wavelength = "<QLV><Pattern id=\"Q\"><Wavelength Source=\"US\">%1</Wavelength><ScanTrace n=\"1\">"
                               "<StartAngle>10</StartAngle><AngleStep>2</AngleStep><Data>10 20 30 40</Data></ScanTrace>"
                               "</Pattern></QLV>";
    // Here the number in the document itself becomes the scan's wavelength. That makes the comma
    // in the second file matter: 0,7093 read up to the comma would give a wavelength of 0.
    const PatternFile own = ReadPatternFile(WriteScratch("wl.xml", wavelength.arg("0.7093").toUtf8()));
    ASSERT_TRUE(own);
    EXPECT_FLOAT_EQ(own.Scans.at(0).Wavelength, 0.7093F);
    EXPECT_FALSE(ReadPatternFile(WriteScratch("wl.xml", wavelength.arg("0,7093").toUtf8())));

    // Leaving out the "x" would move the 40 from 16 to 14 degrees, and reading "2#0" as 2 would
    // lower a count tenfold without any sign of it.
    for (const char* counts : {"10 20 x 40", "10 2#0 30 40"}) {
        const PatternFile word = ReadPatternFile(WriteScratch(
            "w.xml", QString("<QLV><Pattern><ScanTrace><StartAngle>10</StartAngle><AngleStep>2</AngleStep><Data>%1"
                             "</Data></ScanTrace></Pattern></QLV>")
                         .arg(counts)
                         .toUtf8()));
        EXPECT_FALSE(word) << counts << ": an item that is no number, or only begins with one, is no count";
    }

    const PatternFile few =
        read("<StartAngle>10</StartAngle><AngleStep>2</AngleStep><DataPointCount>9</DataPointCount>");
    ASSERT_TRUE(few);
    // A shortfall is not a fault: the four counts present are kept, and Short tells the nine
    // stated and the angle reached, 10 + 3 * 2 = 16.
    EXPECT_THAT(few.Scans.at(0).Scan.Counts, testing::ElementsAre(10, 20, 30, 40));
    ASSERT_TRUE(few.Short);
    EXPECT_EQ(few.Short->PointsStated, 9);
    EXPECT_EQ(few.Short->LastAngle, 16);
}

// A trace that gives its start, step, counts or wavelength twice, with two values, as a document merged by hand may, is
// refused: the first was taken for the scan's without a word. The same element twice over says one thing.
TEST(XmlPatterns, AnElementGivenTwiceWithTwoValuesIsRefused)
{
    const auto read = [](const QString& wavelengths, const QString& trace) {
        return ReadPatternFile(WriteScratch("twice.xml", ("<QLV><Pattern id=\"Q\">" + wavelengths + "<ScanTrace>" +
                                                          trace + "</ScanTrace></Pattern></QLV>")
                                                             .toUtf8()));
    };
    const QString cu = "<Wavelength Source=\"Cu\">1.540562</Wavelength>";
    const QString range = "<StartAngle>10</StartAngle><AngleStep>2</AngleStep>";
    const QString counts = "<Data>10 20 30 40</Data>";
    ASSERT_TRUE(read(cu, range + counts));
    // Repeating an element with the same content leaves no doubt about its value, so the check has
    // to compare values and not just count elements.
    EXPECT_TRUE(read(cu + cu, range + counts + counts));
    // The second case repeats the wavelength but names another anode, which is a contradiction too
    // because the anode decides the wavelength. In the last case both data elements carry the
    // number 1, so they are rival versions of one row and not two rows to be joined.
    for (const auto& [wavelengths, trace] :
         {std::pair(cu + "<Wavelength Source=\"Co\">1.78897</Wavelength>", range + counts),
          {cu + "<Wavelength Source=\"Co\">1.540562</Wavelength>", range + counts},
          {cu, range + "<StartAngle>20</StartAngle>" + counts},
          {cu, range + "<AngleStep>0.5</AngleStep>" + counts},
          {cu, range + counts + "<Data>1 2 3 4</Data>"},
          {cu, range + "<Data n=\"1\"><y>10</y><y>20</y></Data><Data n=\"1\"><y>10</y><y>30</y></Data>"}}) {
        const PatternFile refused = read(wavelengths, trace);
        EXPECT_FALSE(refused) << qPrintable(wavelengths + trace);
        EXPECT_EQ(refused.Fault, ReadFault::GivenTwice) << qPrintable(wavelengths + trace);
    }
    // The user learns what is wrong with the file.
    EXPECT_EQ(ReadErrorMessage(ReadFault::GivenTwice, "twice.xml", PatternFormat::Xml),
              "It Gives a Start, End, Step, Point Count, Counting Time, Counts or Wavelength of Its Scan Twice, with "
              "Two Values");
}

TEST(XmlPatterns, CountsInBase64ReadAsWrittenOrNotAtAll)
{
    CurrentScan = Ramp("Quartz", "a.raw");
    Prefs.XmlAsciiData = false;
    User().Answers = {Answer::Yes};
    ASSERT_TRUE(XmlSavePattern(Scratch("b.xml"), PatternKind::Measured, WorkCounts));
    const QString saved = QString::fromUtf8(BytesOf(Scratch("b.xml")));
    // Group 2 holds the encoded counts alone. Their place in the text lets each variant replace
    // just them, so the rest of the document stays as the save wrote it.
    static const QRegularExpression base64(R"((dt:dt="bin.base64">)([^<]+)<)");
    const QRegularExpressionMatch data = base64.match(saved);
    ASSERT_TRUE(data.hasMatch());
    const auto readWith = [&](const QString& content) {
        return ReadPatternFile(WriteScratch(
            "c.xml", QString(saved).replace(data.capturedStart(2), data.capturedLength(2), content).toUtf8()));
    };

    // Laid out over lines, as an editor may leave it, the content gives the same counts.
    QString wrapped = data.captured(2);
    // Lines of 76 characters: every break adds two, so the next one is due 78 further on, at 76,
    // 154, 232 and so forth. The size is read anew on each turn because the text grows.
    for (qsizetype at = 76; at < wrapped.size(); at += 78)
        wrapped.insert(at, "\r\n");
    const PatternFile lines = readWith(wrapped);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines.Scans.at(0).Scan.Counts, WorkCounts);

    // A character that base64 lacks, or a cut in the middle, shifts every count after it: the trace is refused,
    // where it was read with other counts.
    const qsizetype middle = data.capturedLength(2) / 2;
    // Base64 packs three bytes into four characters, so one character fewer moves all later bytes
    // by six bits. Insert and remove change the string they are called on, hence the fresh copy of
    // the captured text for each.
    for (const QString& damaged :
         {QString(data.captured(2)).insert(middle, u'*'), QString(data.captured(2)).remove(middle, 1)}) {
        EXPECT_FALSE(readWith(damaged));
    }
}

TEST(XmlPatterns, AListingNamesADocumentByItsFirstPatternAlsoWhereItHoldsNoScanToRead)
{
    // Begins a trace that the cases complete with their data, so that number of points and step
    // decide alone whether it reads as a scan.
    const QString trace = "<ScanTrace id=\"1\"><StartAngle>10</StartAngle><AngleStep>2</AngleStep>";
    const struct {
        QString body;
        QString id;   // as the file lists show it
        QString scan; // the scan parameters shown beside it
        bool readsAsScan;
    } cases[] = {
        {"<Pattern id=\"Quartz\" type=\"Measured\"><PeakSearch><Peak>26.64</Peak></PeakSearch></Pattern>"
         "<Pattern id=\"Other\"/>",
         "Quartz", "", false},
        {"<Pattern id=\"One\">" + trace + "<Data>10</Data></ScanTrace></Pattern>", "One <1>", "", false},
        {"<Pattern id=\"Flat\">" + QString(trace).replace("2</AngleStep>", "0</AngleStep>") +
             "<Data>10 20</Data></ScanTrace></Pattern>",
         "Flat <1>", "", false},
        {"<Pattern id=\"Two\">" + trace + "<Data>10 20</Data></ScanTrace></Pattern>", "Two <1>", "10.0/12.0/2.0/0.0",
         true},
        {"<Pattern><Comment>no id</Comment></Pattern>", "(Unable to Read Scan ID)", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        const QString path = WriteScratch("r.xml", ("<QLV>" + c.body + "</QLV>").toUtf8());
        EXPECT_EQ(ReadScanID(path), c.id);
        // The folder needs its closing slash, which absolutePath leaves out. The name and the scan
        // parameters start empty, so what is checked below was filled in by ReadScanData.
        ListedFile listed{
            .TypeCode = PatternFormat::Xml, .FileFolder = QFileInfo(path).absolutePath() + '/', .FileName = "r.xml"};
        ReadScanData(listed);
        EXPECT_EQ(listed.ScanIdText, c.id);
        EXPECT_EQ(listed.ScanText, c.scan);
        // The listing is the more lenient of the two: it names files from which ReadPatternFile
        // gets no pattern, and only the "Two" document passes both.
        EXPECT_EQ(bool(ReadPatternFile(path)), c.readsAsScan) << "a full read still wants two points";
    }
}

TEST(Xrdml, ScansThatCannotBeReadAreLeftOutAndTheUserIsTold)
{
    // The end is fixed at 12, so a start of 10 gives a sound range for three counts, and a start
    // of 20 one that contradicts itself.
    const QString range = R"(<positions axis="2Theta"><startPosition>%1</startPosition><endPosition>12</endPosition>
        </positions>)";
    const auto scan = [&](double start, const QString& counts) {
        return "<scan><dataPoints>" + range.arg(start) + counts + "</dataPoints></scan>";
    };
    const auto file = [](const QString& scans) {
        return WriteScratch(
            "scans.xrdml",
            ("<xrdMeasurements><xrdMeasurement>" + scans + "</xrdMeasurement></xrdMeasurements>").toUtf8());
    };
    const QString good = scan(10, "<intensities>1 2 3</intensities>");
    // Three ways for a scan to hold no pattern: no counts, a single one, and a start of 20 beyond
    // the end at 12. Each stands between two good scans, so the reader has to go on after it and
    // not stop there.
    for (const QString& bad :
         {scan(10, ""), scan(10, "<intensities>5</intensities>"), scan(20, "<intensities>1 2 3</intensities>")}) {
        User().Messages.clear();
        const PatternFile read = ReadForUser(file(good + bad + good), PatternFormat::All, ReadPurpose::Loading);
        ASSERT_TRUE(read) << bad.toStdString();
        EXPECT_EQ(read.Scans.size(), 2U);
        EXPECT_EQ(read.ScansLeftOut, 1);
        // The first line of the message is cut off, and the comparison covers the rest. The note
        // counts against all three scans of the file, not against the two that were read.
        EXPECT_EQ(User().LastMessage().section('\n', 1),
                  "1 of the 3 Scans in the File Hold No Pattern That Can Be Read: They Are Left Out");
    }
    // A file whose first scan cannot be read says why.
    EXPECT_EQ(ReadPatternFile(file(scan(20, "<intensities>1 2 3</intensities>") + good)).Fault, ReadFault::StepAngle);
    // Cleared so that the silence checked next belongs to this read: with no scan left out, the
    // user must not be told anything.
    User().Messages.clear();
    EXPECT_EQ(ReadForUser(file(good + good), PatternFormat::All, ReadPurpose::Loading).ScansLeftOut, 0);
    EXPECT_TRUE(User().Messages.isEmpty());
}

} // namespace kelo
