/*
 * Checks how two peak lists are judged alike, and how a search through folders finds the pattern
 * files that resemble a reference. The first tests hand peak lists straight to the comparison. The
 * others write synthetic scans as text files into a scratch folder, run the search on them and
 * check its hits, its counts and the outcome texts. The search compares thumbnails, which hold the
 * peaks, so much here turns on whether a thumbnail exists, is no older than its pattern and was
 * made from that very file. Files are therefore written pattern first and thumbnail second, and
 * some are dated back on purpose. The RunSimilarSearch tests work through the shared CurrentScan,
 * FindSpec and SimilarFiles instead of arguments and return values.
 */
#include "engine/model/filetypes.h"
#include "engine/model/openoptions.h"
#include "engine/model/scans.h"
#include "engine/refdb/similar/peaksimilarity.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/services/files/thumbnails.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "support/engine/syntheticscan.h"
#include "support/sandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>

namespace kelo {
namespace {

// Angles become whole hundredths of a degree, so 20.1 is stored as 2010. Rounding matters: a
// product that comes out a hair below a whole number would lose a hundredth if it were merely cut
// off, and the window tests below depend on single hundredths.
std::vector<PeakPair> Peaks(std::initializer_list<std::pair<double, int>> peaks)
{
    std::vector<PeakPair> list;
    for (const auto& [angle, pct] : peaks)
        list.push_back({static_cast<int>(std::lround(angle * 100)), pct});
    return list;
}

// The 0 is the candidate's peak-to-noise, which plays no part here because the criteria set no
// range for it.
PeakComparison Compare(const std::vector<PeakPair>& reference, const std::vector<PeakPair>& candidate,
                       FindLevel level = FindLevel::Close)
{
    return ComparePeakLists(reference, candidate, 0, {.Level = level});
}

TEST(ComparePeakLists, FiguresOfMeritAndMismatches)
{
    // The first four peaks lie 0.1 degree from their partners and match. The last ones, at 40 and
    // 41, are a whole degree apart, so each list keeps one peak without a partner: N1 counts the
    // reference's and N2 the candidate's.
    const auto reference = Peaks({{20, 100}, {25, 50}, {30, 40}, {35, 30}, {40, 20}});
    const auto candidate = Peaks({{20.1, 100}, {25.1, 40}, {30.1, 40}, {35.1, 30}, {41, 10}});
    const PeakComparison close = Compare(reference, candidate);
    ASSERT_TRUE(close.Similar);
    EXPECT_NEAR(close.Fm, 2.27, 0.01);
    EXPECT_EQ(close.N0, 4);
    EXPECT_EQ(close.N1, 1);
    EXPECT_EQ(close.N2, 1);
    EXPECT_EQ(close.UnmatchedReference, Peaks({{40, 20}}));
    EXPECT_EQ(close.UnmatchedCandidate, Peaks({{41, 10}}));
    // The same two lists that pass at Close are turned down one level up.
    EXPECT_FALSE(Compare(reference, candidate, FindLevel::Closer).Similar);

    // A list compared with itself has a figure of merit of 0, so lower is better. It must pass
    // even the strictest level.
    const PeakComparison same = Compare(reference, reference, FindLevel::Closest);
    EXPECT_TRUE(same.Similar);
    EXPECT_EQ(same.Fm, 0);
    EXPECT_EQ(same.N1 + same.N2, 0);

    // A distance equal to the window does not match; one just inside it does. Without that match too few peaks
    // match, and a rejected candidate has no counts.
    const auto twenty = Peaks({{20, 100}, {30, 100}});
    // The second peak is 3040 against 3000, a distance of 40 hundredths, which is the window here.
    // At 30.39 the distance is 39 and the pair counts.
    const PeakComparison outside = Compare(twenty, Peaks({{20, 100}, {30.4, 100}}));
    EXPECT_FALSE(outside.Similar);
    EXPECT_EQ(outside.N0 + outside.N1 + outside.N2, 0);
    EXPECT_EQ(Compare(twenty, Peaks({{20, 100}, {30.39, 100}})).N0, 2);
    // Ten peaks against one: rejected before any matching.
    std::vector<PeakPair> ten;
    // Ten peaks from 20 to 47 degrees, 3 degrees apart. The first sits exactly on the single
    // candidate peak, so the rejection comes from the numbers of peaks and not from a lack of any
    // match.
    for (int i = 0; i < 10; ++i)
        ten.push_back({2000 + 300 * i, 50});
    EXPECT_FALSE(Compare(ten, Peaks({{20, 50}})).Similar);
    // One candidate peak serves two reference peaks.
    EXPECT_EQ(Compare(Peaks({{30, 100}, {30.1, 80}}), Peaks({{30.05, 90}})).N0, 2);
    // A candidate peak 3 degrees beyond the reference's last is no mismatch.
    EXPECT_EQ(Compare(Peaks({{30, 100}}), Peaks({{30, 100}, {33, 50}})).N2, 0);
    // At the closest level intensities that differ too much reject the candidate after counting; its unmatched peaks
    // are those its counts name, as a file listed for its keyword alone shows them.
    const auto six = Peaks({{20, 100}, {25, 50}, {30, 40}, {35, 30}, {40, 20}, {45, 60}});
    // Five of the six angles agree exactly, so only the intensities, such as 100 against 60 and 60
    // against 20, can cause the rejection. The counts and the unmatched peak at 40 must survive
    // it.
    const PeakComparison apart =
        Compare(six, Peaks({{20, 60}, {25, 90}, {30, 80}, {35, 70}, {45, 20}}), FindLevel::Closest);
    EXPECT_FALSE(apart.Similar);
    EXPECT_EQ(apart.N0, 5);
    EXPECT_EQ(apart.UnmatchedReference, Peaks({{40, 20}}));
}

TEST(ComparePeakLists, PeakLocationsAndPeakToNoise)
{
    // With targets given, the candidate is judged by them and the reference list may be empty.
    // Tolerance is in hundredths of a degree: 2002 and 2505 lie 2 and 5 from their targets, well
    // within 10. Pct is a bound that the peak has to exceed.
    FindCriteria criteria{.Tolerance = 10, .Targets = {{2000, 50}, {2500, 50}}};
    const auto candidate = Peaks({{20.02, 80}, {25.05, 50}});
    EXPECT_FALSE(ComparePeakLists({}, candidate, 0, criteria).Similar); // 50 is not above 50
    criteria.Targets[1].Pct = 49;
    EXPECT_TRUE(ComparePeakLists({}, candidate, 0, criteria).Similar);
    // From here on the targets are met, so the peak-to-noise range alone decides. The third
    // argument is the candidate's value: 0 falls outside 5 to 50, and 10 lies inside.
    criteria.PeakToNoise = std::array<float, 2>{5, 50};
    EXPECT_FALSE(ComparePeakLists({}, candidate, 0, criteria).Similar);
    EXPECT_TRUE(ComparePeakLists({}, candidate, 10, criteria).Similar);
    // A thumbnail that keeps no P/N is not taken for one of 0 within a range from 0.
    criteria.PeakToNoise = std::array<float, 2>{0, 50};
    EXPECT_TRUE(ComparePeakLists({}, candidate, 10, criteria).Similar);
    EXPECT_FALSE(ComparePeakLists({}, candidate, 0, criteria).Similar);
}

// One line per point, angle and counts. Each angle is worked out from its index and not by adding
// up steps, so rounding errors do not pile up along the scan.
QByteArray XyText(const Pattern& scan)
{
    QByteArray text;
    for (int i = 0; i < scan.NumPoints(); ++i)
        text += QByteArray::number(scan.StartAngle + i * scan.StepSize, 'f', 3) + ' ' +
                QByteArray::number(scan.Counts[i]) + '\n';
    return text;
}

// Angles and heights of the peaks of two phases. The closest pair between the lists, 20.86 and
// 22.1, is 1.24 degrees apart, so a scan of one is not taken for a scan of the other.
const std::vector<KnownPeak> Quartz{{20.86, 2000}, {26.64, 9000}, {36.54, 800}, {39.47, 700}, {50.14, 1200}};
const std::vector<KnownPeak> Other{{22.1, 5000}, {31.7, 9000}, {45.4, 4000}};

/// A quartz pattern written as `name`, with its thumbnail, which a search takes for the loaded pattern's.
struct QuartzReference {
    // The text of the file, from which tests write further copies. Inside this struct the name
    // hides the peak list of the same name.
    QByteArray Quartz;
    QString Loaded;
};

// The pattern is written before its thumbnail, which is therefore no older than the pattern and
// counts as current. The check is an EXPECT because an ASSERT returns without a value and cannot
// stand in a function that returns one.
QuartzReference WriteQuartzReference(const QString& name)
{
    const Pattern scan = DoubletScan(15, 60, Quartz);
    QuartzReference reference{XyText(scan), WriteScratch(name, XyText(scan))};
    EXPECT_TRUE(WriteIconBmp(reference.Loaded, scan));
    return reference;
}

/// Makes a quartz pattern the current one, as read from sample.xy of `folder`, beside a copy of it; returns its path.
QString LoadQuartzBesideACopy(const QString& folder)
{
    // CurrentScan is shared by the whole program and stays set after the return; RunSimilarSearch
    // takes its reference from it. No thumbnail is written here, so each test decides what the
    // search finds beside the file.
    CurrentScan = DoubletScan(15, 60, Quartz);
    const QByteArray quartz = XyText(CurrentScan);
    WriteScratch(folder + "/copy.xy", quartz);
    // The closing slash belongs to the folder as CurrentScan keeps it, and a test below compares
    // it with the folder of the request.
    CurrentScan.Folder = Scratch(folder) + "/";
    CurrentScan.FileName = "sample.xy";
    return WriteScratch(folder + "/sample.xy", quartz);
}

/// Dates a file an hour before another, as one written before the other was.
void DateBefore(const QString& path, const QString& other)
{
    // The file has to be open for its time to be set, and ReadWrite leaves its contents alone. A
    // whole hour is far more than the coarseness of any file system's clock. A failed ASSERT
    // leaves only this function, and the calling test runs on.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QFileInfo(other).lastModified().addSecs(-3600), QFileDevice::FileModificationTime));
}

TEST(FindSimilarFiles, FindsACopyInASubfolderBuildsThumbnailsAndSkipsItself)
{
    const Pattern scan = DoubletScan(15, 60, Quartz);
    const QByteArray quartz = XyText(scan);
    // The reference lies in the top folder, a file with the same counts two levels down and a
    // different phase one level down. Only the reference has a thumbnail beforehand, so the search
    // must make the other two.
    const QString loaded = WriteScratch("tree/sample.xy", quartz);
    WriteScratch("tree/SubFolder/MiXeD/Copy.XY", quartz);
    WriteScratch("tree/SubFolder/other.xy", XyText(DoubletScan(15, 60, Other)));
    ASSERT_TRUE(WriteIconBmp(loaded, scan));

    FindRequest request{.Scope = FindScope::Volume, .Folder = Scratch("tree"), .FileType = PatternFormat::XYColumns};
    int reports = 0;
    // The callback is asked again and again whether to go on. It counts its calls and answers true
    // each time.
    const FindResult result = FindSimilarFiles(loaded, request, [&](const QString&) { return ++reports > 0; });
    ASSERT_TRUE(result.ReferenceUsable);
    ASSERT_EQ(result.Hits.size(), 1U);
    EXPECT_EQ(result.Hits[0].FileName, "Copy.XY");
    EXPECT_TRUE(result.Hits[0].Folder.endsWith("/SubFolder/MiXeD/"));
    EXPECT_EQ(result.Hits[0].Comparison.Fm, 0);
    // Two files, as the reference itself is not counted. The three folders are tree, SubFolder and
    // MiXeD.
    EXPECT_EQ(result.FilesChecked, 2);
    EXPECT_EQ(result.FoldersChecked, 3);
    // A file that is no hit gets its thumbnail as well, since it cannot be compared without one.
    EXPECT_TRUE(HasThumbnail(Scratch("tree/SubFolder/other.xy")));
    EXPECT_GT(reports, 0);

    // A valid thumbnail is never written again.
    const QDateTime written = QFileInfo(ThumbFile(Scratch("tree/SubFolder/other.xy"))).lastModified();
    // An empty callback is allowed and means that nobody reports or stops the search.
    FindSimilarFiles(loaded, request, {});
    EXPECT_EQ(QFileInfo(ThumbFile(Scratch("tree/SubFolder/other.xy"))).lastModified(), written);

    // Stopped at once: nothing is listed.
    EXPECT_TRUE(FindSimilarFiles(loaded, request, [](const QString&) { return false; }).Stopped);

    // A folder search stays in its folder.
    request.Scope = FindScope::Folder;
    // The top folder holds no pattern but the reference, so nothing is left to find.
    EXPECT_TRUE(FindSimilarFiles(loaded, request, {}).Hits.empty());
    EXPECT_FALSE(FindSimilarFiles(Scratch("tree/none.xy"), request, {}).ReferenceUsable);
}

/// The scan as a UDF file, which names its anode, or states its wavelength where `wavelength` is not empty.
QByteArray UdfText(const Pattern& scan, const char* anode, const char* wavelength = "")
{
    // A header of name and value lines, then all counts after RawScan. The wavelength line is
    // written only if the text is not empty.
    QByteArray text = QByteArray("SampleIdent,quartz,/\nAnode,") + anode + ",/\n" +
                      (*wavelength != 0 ? QByteArray("LabdaAlpha1,") + wavelength + ",/\n" : QByteArray()) +
                      "DataAngleRange," + QByteArray::number(scan.StartAngle) + "," +
                      QByteArray::number(scan.EndAngle) + ",/\nScanStepSize," + QByteArray::number(scan.StepSize) +
                      ",/\nRawScan\n";
    for (const int count : scan.Counts)
        text += QByteArray::number(count) + ",";
    // The comma after the last count makes way for the slash that ends the data. This needs at
    // least one count: without any, the line end after RawScan would be cut off instead.
    text.chop(1);
    return text + "/\n";
}

TEST(FindSimilarFiles, SaysHowManyHitsAreOfAnotherAnodeThanThePatternsFile)
{
    const Pattern scan = DoubletScan(15, 60, Quartz);
    const QString loaded = WriteScratch("anodes/sample.udf", UdfText(scan, "Cu"));
    WriteScratch("anodes/Sub/copper.udf", UdfText(scan, "Cu"));
    WriteScratch("anodes/Sub/cobalt.udf", UdfText(scan, "Co"));
    ASSERT_TRUE(WriteIconBmp(loaded, scan));

    // The folder searched lies below the reference's, so the reference is not among its files. All
    // patterns hold the same counts, hence both are hits and differ only in the anode.
    const FindRequest request{.Folder = Scratch("anodes/Sub"), .FileType = PatternFormat::All};
    const FindResult result = FindSimilarFiles(loaded, request, {});
    ASSERT_EQ(result.Hits.size(), 2U);
    // Its peaks of the same planes would lie elsewhere: those it is listed for are at the angles of the pattern's.
    for (const FindHit& hit : result.Hits)
        EXPECT_EQ(hit.OtherAnode, hit.FileName == "cobalt.udf") << hit.FileName.toStdString();
    EXPECT_EQ(FindDoubts(result),
              QStringList{"1 Hit(s) Scanned in Another Anode, Compared at the Angles of Their Peaks"});
}

TEST(FindSimilarFiles, CountsHitsAtAnotherWavelengthOfTheUserAnodeAsOfAnotherAnode)
{
    const Pattern scan = DoubletScan(15, 60, Quartz);
    // 0.70000 here and 0.7 in same.udf are one wavelength written in two ways, so the values must
    // be compared as numbers and not as texts. 1.0 is truly another.
    const QString loaded = WriteScratch("beamline/sample.udf", UdfText(scan, "", "0.70000"));
    WriteScratch("beamline/Sub/same.udf", UdfText(scan, "", "0.7"));
    WriteScratch("beamline/Sub/other.udf", UdfText(scan, "", "1.0"));
    WriteScratch("beamline/Sub/unstated.udf", UdfText(scan, "")); // read as the anode in use
    ASSERT_TRUE(WriteIconBmp(loaded, scan));

    const FindResult result =
        FindSimilarFiles(loaded, {.Folder = Scratch("beamline/Sub"), .FileType = PatternFormat::All}, {});
    ASSERT_EQ(result.Hits.size(), 3U);
    // Only other.udf is flagged. A file that states no wavelength is not taken to be at another
    // one.
    for (const FindHit& hit : result.Hits)
        EXPECT_EQ(hit.OtherAnode, hit.FileName == "other.udf") << hit.FileName.toStdString();
    EXPECT_EQ(FindDoubts(result),
              QStringList{"1 Hit(s) Scanned in Another Anode, Compared at the Angles of Their Peaks"});
}

TEST(RunSimilarSearch, APatternThatAWorkSetBroughtBackFromAnotherFolderIsItsOwnReferenceAndNoHit)
{
    const QString loaded = LoadQuartzBesideACopy("data");
    // The folder for outputs now differs from the folder of the pattern's file. Anything that
    // looked in SavedIn for the pattern or its thumbnail would find an empty folder.
    CurrentScan.SavedIn = Scratch("work") + "/"; // where the work set lies, and its outputs go
    QDir().mkpath(CurrentScan.SavedIn);

    ASSERT_TRUE(WriteThumbnail(ThumbRefresh::Always));
    EXPECT_TRUE(HasThumbnail(loaded)) << "the thumbnail lies beside the pattern's file";
    FindSpec.Folder.clear();
    FindRequest request = FindRequestFromSettings();
    EXPECT_EQ(request.Folder, CurrentScan.Folder) << "without a folder of its own it searches beside the pattern";
    request.FileType = PatternFormat::XYColumns;
    // The reference is not passed but comes from CurrentScan. If it were sought under the wrong
    // folder, sample.xy would turn up as a hit beside copy.xy, or the reference would not be
    // usable.
    RunSimilarSearch(request);
    ASSERT_TRUE(SimilarFiles.Result.ReferenceUsable);
    ASSERT_EQ(SimilarFiles.Result.Hits.size(), 1U);
    EXPECT_EQ(SimilarFiles.Result.Hits[0].FileName, "copy.xy");
}

TEST(RunSimilarSearch, TheReferenceThumbnailIsMadeAgainWhenItIsOlderThanThePatternsFile)
{
    const QString loaded = LoadQuartzBesideACopy("redone");
    // The thumbnail of what the file held before it was measured again.
    ASSERT_TRUE(WriteIconBmp(loaded, DoubletScan(15, 60, Other)));
    // The thumbnail shows the other phase and is now an hour older than the file. Used as it
    // stands, it would be compared with the quartz of copy.xy and give no hit, so the single hit
    // with a merit of 0 proves that it was made again.
    DateBefore(ThumbFile(loaded), loaded);

    FindSpec.Folder.clear();
    FindRequest request = FindRequestFromSettings();
    request.FileType = PatternFormat::XYColumns;
    RunSimilarSearch(request);
    ASSERT_EQ(SimilarFiles.Result.Hits.size(), 1U);
    EXPECT_EQ(SimilarFiles.Result.Hits[0].FileName, "copy.xy");
    EXPECT_EQ(SimilarFiles.Result.Hits[0].Comparison.Fm, 0);
}

TEST(FindSimilarFiles, HooksBuildTheThumbnailsAndSeeTheHitsGrowAndAFaultEndsOnlyItsFolder)
{
    const Pattern scan = DoubletScan(15, 60, Quartz);
    const QByteArray quartz = XyText(scan);
    const QString loaded = WriteScratch("walk/sample.xy", quartz);
    WriteScratch("walk/a/one.xy", quartz);
    WriteScratch("walk/b/bad.xy", quartz);
    WriteScratch("walk/c/two.xy", quartz);
    ASSERT_TRUE(WriteIconBmp(loaded, scan));

    int calls = 0;
    bool thrown = false;
    std::vector<int> counts;
    // Hits receives the list each time it grows. OnProgramThread is handed the work that the
    // search wants done on the program's thread and here simply runs it on the spot.
    FindHooks hooks{.Hits = [&](const std::vector<FindHit>& hits) { counts.push_back(int(hits.size())); },
                    .OnProgramThread =
                        [&](const std::function<void()>& work) {
                            ++calls;
                            work();
                            // The fault comes after the work, once bad.xy has its thumbnail, and
                            // thrown keeps it from being raised again. Tying it to the file and
                            // not to a number of calls puts it in folder b whatever order the
                            // folders are walked in.
                            if (!thrown && HasThumbnail(Scratch("walk/b/bad.xy"))) {
                                thrown = true;
                                throw Error(ErrorNumber::BadFileFormat, "damaged");
                            }
                        }};
    QStringList statuses;
    const FindRequest request{
        .Scope = FindScope::Volume, .Folder = Scratch("walk"), .FileType = PatternFormat::XYColumns};
    // The comma operator stores the status and then yields true, so the search goes on.
    const FindResult result = FindSimilarFiles(
        loaded, request, [&](const QString& status) { return statuses << status, true; }, hooks);
    EXPECT_GE(calls, 3 + 2); // the thumbnails, and the scan IDs of the hits
    EXPECT_TRUE(HasThumbnail(Scratch("walk/c/two.xy")));
    // Only one.xy and two.xy become hits. bad.xy has the same counts but is lost with its folder,
    // and the search still goes on to the others.
    EXPECT_EQ(counts, (std::vector<int>{1, 2}));
    ASSERT_EQ(result.Hits.size(), 2U);
    // walk itself, a, b and c. The folder that was broken off is counted here too, and each of the
    // four was announced by a status.
    EXPECT_EQ(result.FoldersChecked, 4);
    EXPECT_EQ(result.FoldersBrokenOff, 1);
    EXPECT_EQ(result.Fault, "damaged");
    EXPECT_EQ(statuses.filter("Oops: ").size(), 1) << statuses.join('\n').toStdString();
    EXPECT_EQ(statuses.filter("Searching [").size(), 4);
}

TEST(FindSimilarFiles, AFileWhosePeaksCouldNotBeReadIsCountedAndSaidNotToHaveBeenCompared)
{
    const auto [quartz, loaded] = WriteQuartzReference("unread/sample.xy");
    WriteScratch("unread/copy.xy", quartz);
    WriteScratch("unread/other.xy", XyText(DoubletScan(15, 60, Other)));
    // No peaks can be got from this text, so no thumbnail can be made of it.
    WriteScratch("unread/broken.xy", "no pattern here\n");

    const FindRequest request{.Folder = Scratch("unread"), .FileType = PatternFormat::XYColumns};
    // The session is built by hand, since the outcome text needs the folder as well as the result.
    FindSession session{.Folder = request.Folder, .Result = FindSimilarFiles(loaded, request, {})};
    ASSERT_EQ(session.Result.Hits.size(), 1U);
    // copy.xy, other.xy and broken.xy. A file that could not be compared still counts as checked,
    // and the text therefore speaks of 1 of them.
    EXPECT_EQ(session.Result.FilesChecked, 3);
    EXPECT_EQ(session.Result.FilesUncompared, 1);
    EXPECT_EQ(FindOutcomeText(session).toStdString(),
              "1 Similar Files among 3 Files in [" + request.Folder.toStdString() +
                  "] - 1 of Them Not Compared: No Thumbnail Could Be Read or Made");

    // Every file compared: the outcome is as it was.
    QFile::remove(Scratch("unread/broken.xy"));
    session.Result = FindSimilarFiles(loaded, request, {});
    EXPECT_EQ(session.Result.FilesUncompared, 0);
    EXPECT_EQ(FindOutcomeText(session), "1 Similar Files among 2 Files in [" + request.Folder + "]");
}

TEST(FindSimilarFiles, AThumbnailOlderThanItsPatternIsMadeAgain)
{
    const auto [quartz, loaded] = WriteQuartzReference("stale/sample.xy");
    // The file was measured again after its thumbnail was made: it holds another phase now.
    const QString remeasured = WriteScratch("stale/again.xy", XyText(DoubletScan(15, 60, Other)));
    // The reference's quartz thumbnail, put under the name of a file that now holds another phase.
    // Believed, it would make again.xy a hit.
    const QString thumb = WriteScratch("stale/again.gip", BytesOf(ThumbFile(loaded)));
    DateBefore(thumb, remeasured);
    // One no older than its file is taken as it stands.
    WriteScratch("stale/copy.xy", XyText(DoubletScan(15, 60, Other)));
    // Here too the thumbnail is quartz and the file is not, but it was written after the file.
    // That copy.xy is a hit shows that a current thumbnail is used without a look into the
    // pattern.
    WriteScratch("stale/copy.gip", BytesOf(ThumbFile(loaded)));

    const FindRequest request{.Folder = Scratch("stale"), .FileType = PatternFormat::XYColumns};
    const FindResult result = FindSimilarFiles(loaded, request, {});
    ASSERT_EQ(result.Hits.size(), 1U);
    EXPECT_EQ(result.Hits[0].FileName, "copy.xy");
    // Both the date and the bytes must have changed: the date shows that the thumbnail was written
    // anew, the bytes that it no longer shows quartz.
    EXPECT_GE(QFileInfo(thumb).lastModified(), QFileInfo(remeasured).lastModified());
    EXPECT_NE(BytesOf(thumb), BytesOf(ThumbFile(loaded)));
}

TEST(FindSimilarFiles, AThumbnailOlderThanItsPatternThatCannotBeMadeAgainIsNone)
{
    const auto [quartz, loaded] = WriteQuartzReference("kept/sample.xy");
    // Measured again after its quartz thumbnail was made, in a place where the thumbnail cannot be written.
    const QString remeasured = WriteScratch("kept/again.xy", XyText(DoubletScan(15, 60, Other)));
    const QString thumb = WriteScratch("kept/again.gip", BytesOf(ThumbFile(loaded)));
    DateBefore(thumb, remeasured);
    // The old thumbnail can now be read but not written over, so the search can neither trust it
    // nor replace it.
    ASSERT_TRUE(QFile::setPermissions(thumb, QFileDevice::ReadOwner));

    const FindRequest request{.Folder = Scratch("kept"), .FileType = PatternFormat::XYColumns};
    const FindResult result = FindSimilarFiles(loaded, request, {});
    EXPECT_TRUE(result.Hits.empty()) << "compared by the peaks of what the file held before";
    // Only again.xy is checked, and it is the one not compared. The old thumbnail must also be
    // left unchanged.
    EXPECT_EQ(result.FilesChecked, 1);
    EXPECT_EQ(result.FilesUncompared, 1);
    EXPECT_EQ(BytesOf(thumb), BytesOf(ThumbFile(loaded)));

    // The same of the reference: nothing is searched.
    DateBefore(ThumbFile(loaded), loaded);
    // This copy would be a hit if the search ran. Unlike RunSimilarSearch, which makes an outdated
    // reference thumbnail again first, this call gives up on the reference.
    WriteScratch("kept/copy.xy", quartz);
    EXPECT_FALSE(FindSimilarFiles(loaded, request, {}).ReferenceUsable);
}

TEST(FindSimilarFiles, AListingFileNamesFilesOfItsOwnFolderOnly)
{
    const auto [quartz, loaded] = WriteQuartzReference("outside.xy");
    WriteScratch("list/a.xy", quartz);
    WriteScratch("list/b.xy", quartz);
    // The same quartz pattern just outside the listed folder: it would be a hit if the listing
    // could lead there.
    WriteScratch("other.xy", quartz);
    // A file that is not there leaves its thumbnail behind, which is not its own.
    WriteScratch("list/gone.gip", BytesOf(ThumbFile(loaded)));
    // Six lines, of which three count. The blank one is dropped, as are the two that lead to
    // other.xy, once through the parent folder and once by its full path. The text after a tab is
    // the keyword, and blanks around a name are cut off.
    WriteScratch("list/set.sff",
                 "a.xy\tquartz\n\n  b.xy  \n../other.xy\n" + Scratch("other.xy").toUtf8() + "\ngone.xy\n");

    const std::vector<ListingLine> listed = ReadListingFile(Scratch("list/set.sff"));
    ASSERT_EQ(listed.size(), 3U);
    EXPECT_EQ(listed[0].Name, "a.xy");
    EXPECT_EQ(listed[0].Keyword, "quartz");
    EXPECT_EQ(listed[1].Name, "b.xy");
    // gone.xy is kept although no such file exists, for reading the listing does not look at the
    // files.
    EXPECT_EQ(listed[2].Name, "gone.xy");

    FindRequest request{
        .Folder = Scratch("list"), .ListingFile = "set.sff", .Keyword = "Quartz", .FileType = PatternFormat::XYColumns};
    const FindResult result = FindSimilarFiles(loaded, request, {});
    ASSERT_EQ(result.Hits.size(), 1U); // a.xy's keyword differs in case
    EXPECT_EQ(result.Hits[0].FileName, "b.xy");
    // A thumbnail beside other.xy would show that the search had touched it.
    EXPECT_FALSE(HasThumbnail(Scratch("other.xy")));
    EXPECT_EQ(result.FilesChecked, 2);
    EXPECT_EQ(result.FilesUncompared, 1);

    // A listing that is not there: no file is searched, and the outcome says why.
    request.ListingFile = "gone.sff";
    // The missing listing counts as a folder not searched whole, and does not throw out of the
    // search.
    FindSession session{.Folder = request.Folder, .Result = FindSimilarFiles(loaded, request, {})};
    EXPECT_TRUE(session.Result.Hits.empty());
    EXPECT_EQ(session.Result.FilesChecked, 0);
    EXPECT_EQ(session.Result.FoldersBrokenOff, 1);
    // Only the start and the file's name are checked, because the reason between them is not fixed
    // by this test.
    EXPECT_THAT(FindOutcomeText(session).toStdString(),
                testing::AllOf(testing::StartsWith("0 Similar Files among 0 Files in [" + request.Folder.toStdString() +
                                                   "] - 1 Folder(s) Not Searched Whole: "),
                               testing::HasSubstr("gone.sff")));
}

TEST(FindSimilarFiles, AListedFileIsNotComparedWithTheThumbnailOfAnotherFileOfItsNameBesideItNorMakesOneOverIt)
{
    // a.dif holds another phase; the thumbnail of its name was made for the quartz of a.xy beside it, and is older
    // than a.dif where a.dif was measured again since (the thumbnail stays current for a.xy).
    for (const bool measuredAgain : {false, true}) {
        SCOPED_TRACE(measuredAgain ? "a.dif measured again since" : "a.dif older than the thumbnail");
        // Each round has a folder of its own, so no file or thumbnail of the first is met in the
        // second.
        const QString folder = measuredAgain ? "older" : "pair";
        const auto [quartz, loaded] = WriteQuartzReference(folder + "/sample.xy");
        const QString dif = WriteScratch(folder + "/a.dif", XyText(DoubletScan(15, 60, Other)));
        const QString xy = WriteScratch(folder + "/a.xy", quartz);
        Pattern measured = DoubletScan(15, 60, Quartz);
        // The format is set so that the thumbnail can be told to come from a.xy. a.xy and a.dif
        // share one thumbnail name, as it leaves out the extension.
        measured.FormatCode = PatternFormat::XYColumns;
        ASSERT_TRUE(WriteIconBmp(xy, measured));
        if (measuredAgain) {
            // The order of these two steps matters. With a.dif written at 12:00, the thumbnail
            // goes to 11:00 and a.xy then to 10:00, so the thumbnail is outdated for a.dif and
            // current for a.xy. The other way round, a.xy would be dated by the thumbnail's old
            // time and end up about as old as it.
            DateBefore(ThumbFile(xy), dif);
            DateBefore(xy, ThumbFile(xy));
        }
        const QByteArray thumbnail = BytesOf(ThumbFile(xy));
        WriteScratch(folder + "/set.sff", "a.dif\na.xy\n");

        const FindRequest request{
            .Folder = Scratch(folder), .ListingFile = "set.sff", .FileType = PatternFormat::XYColumns};
        const FindResult result = FindSimilarFiles(loaded, request, {});
        ASSERT_EQ(result.Hits.size(), 1U);
        EXPECT_EQ(result.Hits[0].FileName, "a.xy");
        // a.dif is checked but not compared. Its thumbnail may neither be borrowed from a.xy nor
        // be written over the one that a.xy needs.
        EXPECT_EQ(result.FilesChecked, 2);
        EXPECT_EQ(result.FilesUncompared, 1);
        EXPECT_EQ(BytesOf(ThumbFile(dif)), thumbnail) << "left to the file that it was made for";
    }
}

TEST(FindSimilarFiles, TopHitsKeepTheBestAndTheSortKeysOrder)
{
    std::vector<FindHit> hits(5);
    for (int i = 0; i < 5; ++i) {
        // This gives the names f4 to f0, merits of 0, 0.5, 1, 1.5 and 2, and N0 of 3, 2, 3, 2 and
        // 3. All are exact as floats, so they can be compared for equality.
        hits[i].FileName = QString("f%1").arg(4 - i);
        hits[i].Comparison.Fm = float(i) / 2;
        hits[i].Comparison.N0 = 3 - i % 2;
    }
    SortFindHits(hits, FindSortKey::Fm, true);
    EXPECT_EQ(hits.front().Comparison.Fm, 2);
    // f3 and f1 share the least N0 of 2. f3 with its merit of 0.5 comes before f1 with 1.5,
    // although the sort before this one had left them the other way round.
    SortFindHits(hits, FindSortKey::N0, false);
    EXPECT_EQ(hits.front().Comparison.N0, 2);
    EXPECT_EQ(hits.front().Comparison.Fm, 0.5);
    SortFindHits(hits, FindSortKey::FileName, false);
    EXPECT_EQ(hits.front().FileName, "f0");
}

TEST(FindSimilarFiles, HitsEqualInTheKeyKeepTheirOrderWhicheverWayAColumnIsSorted)
{
    std::vector<FindHit> hits;
    for (const char* folder : {"/d/a/", "/d/b/", "/d/c/", "/d/d/"})
        hits.push_back({.Folder = folder, .FileName = "same.xy"});
    // The last hit alone gets a different merit, so sorting on Fm moves only that one.
    hits[3].Comparison.Fm = 1;
    const auto folders = [&] {
        QString order;
        // Split at the slashes, the path /d/a/ has an empty part 0, d as part 1 and the telling
        // letter as part 2.
        for (const FindHit& hit : hits)
            order += hit.Folder.section(u'/', 2, 2);
        return order;
    };
    SortFindHits(hits, FindSortKey::Fm, true);
    EXPECT_EQ(folders(), "dabc");
    for (const bool descending : {false, true, false, true})
        SortFindHits(hits, FindSortKey::FileName, descending);
    EXPECT_EQ(folders(), "dabc") << "equal file names";
    // d goes to the end, and a, b and c, all at 0, keep their order.
    SortFindHits(hits, FindSortKey::Fm, false);
    EXPECT_EQ(folders(), "abcd");
    SortFindHits(hits, FindSortKey::Fm, true);
    EXPECT_EQ(folders(), "dabc");
}

TEST(FindSimilarFiles, FoldersSortInTheAlphabetOfTheUsersLanguage)
{
    std::vector<FindHit> hits;
    // By character codes Étain would come after zinc. In French the accent hardly counts, so it
    // stands among the e's, before the longer etain2.
    for (const char16_t* folder : {u"/d/zinc/", u"/d/Étain/", u"/d/Cuivre/", u"/d/etain2/"})
        hits.push_back({.Folder = QString::fromUtf16(folder)});
    const QLocale before;
    // The default locale holds for the whole process, so it is put back right after the sort,
    // before any check.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    SortFindHits(hits, FindSortKey::Folder, false);
    QLocale::setDefault(before);
    QStringList folders;
    for (const FindHit& hit : hits)
        folders << hit.Folder.section(u'/', 2, 2);
    EXPECT_EQ(folders.join(u' '), QString::fromUtf16(u"Cuivre Étain etain2 zinc"));
}

TEST(FindSimilarFiles, ASearchThatStopsAtTheMostHitsSaysSoWhereFilesWereLeftUnchecked)
{
    const Pattern scan = DoubletScan(15, 60, Quartz);
    const QString loaded = WriteScratch("full/sample.xy", XyText(scan));
    ASSERT_TRUE(WriteIconBmp(loaded, scan));
    const QByteArray like = BytesOf(ThumbFile(loaded));
    // The pattern files are mere stubs, as the thumbnail written after each is what gets compared.
    // Copying one thumbnail spares making ten thousand. With first, files can be added later
    // without rewriting the earlier ones.
    const auto writeCopies = [&](const QString& folder, int count, int first = 0) {
        for (int i = first; i < first + count; ++i) {
            WriteScratch(QString("%1/p%2.xy").arg(folder).arg(i), "20 1\n");
            WriteScratch(QString("%1/p%2.gip").arg(folder).arg(i), like);
        }
    };
    // Exactly as many files as hits allowed: the limit is reached with the last file, and no note
    // may appear.
    writeCopies("full/Sub/a", MostFindHits);
    const FindRequest request{
        .Scope = FindScope::Volume, .Folder = Scratch("full/Sub"), .FileType = PatternFormat::XYColumns};
    const auto fullNote = [](const FindResult& result) {
        return FindDoubts(result).contains(
            "Stopped at 10000 Similar Files: the Files and Folders After Them Were Not Checked");
    };
    // The last file made the most: nothing was left.
    FindResult result = FindSimilarFiles(loaded, request, {});
    ASSERT_EQ(CountOf(result.Hits), MostFindHits);
    EXPECT_FALSE(fullNote(result));

    writeCopies("full/Sub/b", 1);
    result = FindSimilarFiles(loaded, request, {});
    EXPECT_EQ(CountOf(result.Hits), MostFindHits);
    // The extra file lies in another folder and is not even checked once the list is full.
    EXPECT_EQ(result.FilesChecked, MostFindHits);
    EXPECT_TRUE(fullNote(result)) << qPrintable(FindDoubts(result).join(" | "));

    // Numbering goes on from the last copy, so this is a new file in the same folder. Searching
    // that folder alone shows that a file left over counts as much as a folder left over.
    writeCopies("full/Sub/a", 1, MostFindHits);
    result = FindSimilarFiles(loaded, {.Folder = Scratch("full/Sub/a"), .FileType = PatternFormat::XYColumns}, {});
    EXPECT_TRUE(fullNote(result)) << "a file of the folder left";
}

TEST(FindSimilarFiles, FiveThousandPatternsWithThumbnailsInUnderTenSeconds)
{
    const Pattern scan = DoubletScan(15, 60, Quartz);
    const QString loaded = WriteScratch("many/sample.xy", XyText(scan));
    ASSERT_TRUE(WriteIconBmp(loaded, scan));
    const QByteArray like = BytesOf(ThumbFile(loaded));
    const Pattern other = DoubletScan(15, 60, Other);
    // Only the thumbnail is written and no other.xy, so this name adds nothing to the files
    // checked.
    ASSERT_TRUE(WriteIconBmp(Scratch("many/other.xy"), other));
    const QByteArray unlike = BytesOf(ThumbFile(Scratch("many/other.xy")));
    for (int i = 0; i < 5000; ++i) {
        // Five hundred patterns go to each of ten folders. Every hundredth gets the thumbnail like
        // the reference's, which makes 50 hits among 5000.
        const QString name = QString("many/%1/p%2").arg(i / 500).arg(i);
        WriteScratch(name + ".xy", "20 1\n");
        WriteScratch(name + ".gip", i % 100 == 0 ? like : unlike);
    }
    FindRequest request{.Scope = FindScope::Volume, .Folder = Scratch("many"), .FileType = PatternFormat::XYColumns};
    // Started only now, so that writing the ten thousand files is not timed.
    QElapsedTimer clock;
    clock.start();
    int reports = 0;
    const FindResult result = FindSimilarFiles(loaded, request, [&](const QString&) { return ++reports > 0; });
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(result.FilesChecked, 5000);
    EXPECT_EQ(result.Hits.size(), 50U);
    EXPECT_GE(reports, 11); // at least once a folder
}

} // namespace
} // namespace kelo
