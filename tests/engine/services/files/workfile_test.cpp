#include "engine/core/commands/listreports.h"
#include "engine/core/folders.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/model/annotations.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/cardfilters.h"
#include "engine/model/fits.h"
#include "engine/model/notes.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/reflections.h"
#include "engine/model/searchmatch.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "engine/services/workfile/workfile.h"
#include "engine/services/workfile/workformat.h"
#include "platform/error.h"
#include "platform/files.h"
#include "support/engine/freshstart.h"
#include "support/engine/samplescan.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/workbytes.h"
#include "support/fulldisk.h"

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

using namespace kelo;

namespace {

const PeakRec Peak{26.64F, 0.002F, 0.12F, 0.001F, 90000, 700000, 120, 0, 0, 26.65F, 1, 10000, 1, 0, -1, 0};
const PaintRec Paint{.PaintMode = PaintKind::Auto, .LeftAngle = 26, .RightAngle = 27, .PaintArea = 5000};
const BackgroundPoint BackPoint{.TwoTheta = 20, .Counts = 110, .FitCounts = 108, .Slope = 0.5F};
const TextLabel Label{.X = 0.25F, .Y = 0.5F, .Bold = true, .FontName = "Sans", .Text = "2θ = 26.64°"};
const PatternNotesRec Notes{"line 1\r\nλ = 1.54", "printed"};
const std::vector<LineRec> Lines{{4.255F, 20.86F, 1600, 1, 0, 0, 1200}, {3.3435F, 26.64F, 10000, 1, 0, -1, 10000}};

FitProfileRec Profile()
{
    return {.ShapeKind = ProfileShape::PseudoVoigt,
            .TwoTheta = 26.64F,
            .TopCounts = 9000,
            .Fwhm = 0.11F,
            .Mixing = 0.4F,
            .Esd = {1, 2, 3, 4, 5},
            .Refine = {true, true, false, false, true},
            .InRange = false,
            .GroupNo = 2};
}

void DoSomeWork()
{
    ShowSampleScan();
    CurrentScan.Weights.assign(WorkCounts.size(), 0.5F);
    OverlaidScans = {SampleScan("A name well beyond the sixty-four characters that a fixed field would keep.xy", 700),
                     SampleScan("third.xy", 32001)};
    OverlaidScans[0].Comment = "Ground twice";
    OverlaidScans[0].Simulated = Simulation::FromLines;
    OverlaidScans[1].ScanShift = 0.25F;
    OverlaidScans[1].ScanFits.Profiles = {Profile()};
    UndoState = UndoStage::Pending;
    UndoCounts.assign(WorkCounts.size(), 3);
    BackgroundCurve.assign(WorkCounts.size(), 110);
    BackgroundPoints = {BackPoint};
    PeakList = {Peak};
    PaintList = {Paint};
    FitSetup.RValue = 0.04F;
    FitSetup.FitGroups[2] = {2, 26, 27, {100, 5}};
    FitProfile = {Profile()};
    RefOverlay = {OverlayRec{}, {.IsCard = true, .Id = {46, 1045}, .Name = "Quartz", .Lines = Lines, .WtPct = 0.3F}};
    OverlayIndex = 2;
    SMHits = {CardEntry{.Name = "Quartz", .Lines = Lines, .Fom = 12, .Checked = true}};
    PatternNotes = Notes;
    PageAnnotations.TextLabels = {Label};
    PlotState.ActiveScan = 3;
    PlotState.SticksHidden = true;
    PlotState.ZeroShift = 0.05F;
    PlotState.IntensityScale = ScaleMode::SquareRoot;
    PlotState.AnodeIndex = UserAnode;
    AnodeTable[UserAnode].KAlpha1 = 0.4959F;
}

/// With the digest that a program would give the changed content, so that the reader must find the fault itself.
QByteArray Resealed(QByteArray bytes, qsizetype at, const QByteArray& replacement)
{
    bytes.chop(32);
    bytes.replace(at, replacement.size(), replacement);
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

TEST(WorkFile, BringsAllBackAfterARestartWithoutThePatternFiles)
{
    DoSomeWork();
    const FitSetupRec setup = FitSetup;
    const ViewRange view = PlotState.View();
    const List<Pattern> overlaid = OverlaidScans;
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("w.sav")));

    FreshStart();
    ASSERT_EQ(ScanCount(), 0);
    ASSERT_TRUE(ReadWorkFile(Scratch("w.sav")));

    ASSERT_EQ(ScanCount(), 3);
    for (const auto& [scan, saved] :
         {std::pair(CurrentScan, SampleScan()), {PatternRecs(2), overlaid[0]}, {PatternRecs(3), overlaid[1]}}) {
        EXPECT_EQ(scan.Counts, saved.Counts);
        EXPECT_EQ(scan.Path(), saved.Path());
        EXPECT_EQ(scan.Title, saved.Title);
        EXPECT_EQ(scan.Comment, saved.Comment);
        EXPECT_EQ(scan.Simulated, saved.Simulated);
        EXPECT_EQ(scan.FileDate, saved.FileDate);
        EXPECT_EQ(scan.StepSize, saved.StepSize);
        EXPECT_EQ(scan.ScanShift, saved.ScanShift);
        EXPECT_EQ(scan.ScanFits.Profiles, saved.ScanFits.Profiles);
    }
    EXPECT_EQ(CurrentScan.Weights[4999], 0.5F);
    EXPECT_EQ(UndoState, UndoStage::Pending);
    EXPECT_EQ(UndoCounts[4999], 3);
    EXPECT_EQ(BackgroundCurve[4999], 110);
    EXPECT_EQ(BackgroundPoints[1], BackPoint);
    EXPECT_EQ(PeakList[1], Peak);
    EXPECT_EQ(PaintList[1], Paint);
    EXPECT_EQ(FitSetup, setup);
    EXPECT_EQ(FitProfile[1], Profile());
    EXPECT_EQ(RefOverlay[OverlayIndex].Lines, Lines);
    EXPECT_EQ(RefOverlay[2].Id.Key(), 461045);
    EXPECT_EQ(RefOverlay[2].WtPct, 0.3F);
    EXPECT_TRUE(SMHits[1].Checked);
    EXPECT_EQ(PatternNotes, Notes);
    EXPECT_EQ(PageAnnotations.TextLabels[1], Label);
    EXPECT_EQ(PlotState.View(), view);
    EXPECT_EQ(PlotState.ActiveScan, 3);
    EXPECT_TRUE(PlotState.SticksHidden);
    EXPECT_EQ(PlotState.IntensityScale, ScaleMode::SquareRoot);
    EXPECT_EQ(Lambda(), 0.4959F);
    EXPECT_TRUE(EncodeWork() == BytesOf(Scratch("w.sav")));
}

TEST(WorkFile, ItsFitsAreNotSaidToHaveHaltedShortAsAFitOfThisRunDid)
{
    DoSomeWork();
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("w.sav")));
    // A fit of this run, in the group of the file's profile, halted short of its minimum; the file says nothing of it.
    FitSetup.FitGroups[2].HaltedShort = {26.5F, 12};

    ASSERT_TRUE(ReadWorkFile(Scratch("w.sav")));
    EXPECT_EQ(FitSetup.FitGroups[2].HaltedShort, FitGroup::Halt());
    EXPECT_EQ(FitSetup.FitGroups[2], FitGroup({2, 26, 27, {100, 5}}));
}

TEST(WorkFile, ItsPeaksAreNamedByTheSettingsItGivesNotByThoseOfASearchOfThisRun)
{
    DoSomeWork();
    PeakHeader.Sigmas = 5;
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("w.sav")));
    // A search of this run found its peaks with other settings.
    PeakHeader.Sigmas = 7;
    PeakHeader.ListSearch = CurrentPeakSearch();

    ASSERT_TRUE(ReadWorkFile(Scratch("w.sav")));
    EXPECT_EQ(PeakHeader.Sigmas, 5);
    EXPECT_TRUE(PeakSearchLine().contains("Threshold=5.0")) << qPrintable(PeakSearchLine());
}

TEST(WorkFile, AFitHaltedShortOfItsMinimumStillSaysSoOnceReadAgain)
{
    DoSomeWork();
    FitSetup.FitGroups[2].HaltedShort = {26.5F, 12};
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("w.sav")));
    FitSetup.FitGroups[2].HaltedShort = {};

    ASSERT_TRUE(ReadWorkFile(Scratch("w.sav")));
    EXPECT_EQ(FitSetup.FitGroups[2].HaltedShort, FitGroup::Halt({26.5F, 12}));
    EXPECT_EQ(FitSetup.FitGroups[1].HaltedShort, FitGroup::Halt());
}

TEST(WorkFile, KeepsTheBackgroundRemovedFromThePatternAndReadsTheFilesWrittenWithoutIt)
{
    // Counts from which the background was removed are judged against the counting noise of the counts before: the
    // curve that was removed comes back with them, and is appended to the scans so that older files read as before.
    DoSomeWork();
    BackSet.PurgeState = Purge::Done;
    const QByteArray withoutCurve = EncodeWork();
    CountArray curve(WorkCounts.size());
    for (int i = 0; i < curve.Count(); ++i)
        curve[i] = 100 + i % 7;
    RemovedCurve = RemovedCurveRec::Of(curve, CurrentScan);
    const QByteArray withCurve = EncodeWork();
    // The scans end with the curve, an i16 that says that it is not known what the undo copy is net of, an i16 of
    // what the copy is to the pattern, no doubt of the fits of the pattern and of its two overlaid scans, three empty
    // texts, an i16 for each overlaid scan that says that it was not corrected for dead time, one that says so of the
    // pattern, two i16 for each of the three scans that say that they took no other correction, and an i16 for each
    // overlaid scan that says that its file did not free it of K-alpha-2.
    constexpr qint32 CopyUnknown = 4 + 3 * 4 + 2 * 2 + 2 + 3 * 2 * 2 + 2 * 2;
    const QByteArray old = WithoutChunkEnd(withoutCurve, "SCAN", 4 + CopyUnknown); // not even an empty curve
    EXPECT_TRUE(WithoutChunkEnd(withCurve, "SCAN", 4 + 4 * curve.Count() + CopyUnknown) == old);

    FreshStart();
    ASSERT_TRUE(ReadWorkFile(WriteScratch("removed.sav", withCurve)));
    EXPECT_EQ(BackSet.PurgeState, Purge::Done);
    EXPECT_EQ(RemovedCurve.Curve, curve);
    EXPECT_TRUE(RemovedCurve.TakenFrom(CurrentScan));
    EXPECT_TRUE(EncodeWork() == withCurve);

    for (const QByteArray& bytes : {old, withoutCurve}) {
        FreshStart();
        RemovedCurve = RemovedCurveRec::Of(curve, SampleScan()); // as the work before left it, of the same pattern
        ASSERT_TRUE(ReadWorkFile(WriteScratch("old.sav", bytes)));
        EXPECT_TRUE(RemovedCurve.Curve.empty());
        EXPECT_TRUE(EncodeWork() == withoutCurve);
    }

    // Nor is a curve kept from other points written, which would be indexed wrongly.
    RemovedCurve.Curve.resize(3);
    BackSet.PurgeState = Purge::Done;
    EXPECT_TRUE(WithoutChunkEnd(EncodeWork(), "SCAN", 4 + CopyUnknown) == old);
}

TEST(WorkFile, SwitchesOnOnlyTheCardFiltersWhoseCriteriaThisRunHolds)
{
    ShowSampleScan();
    SMParams.UseCellFilter = SMParams.UseColorFilter = SMParams.UseChemFilter = true;
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("w.sav")));

    FreshStart();
    ColorMask = 1;
    ASSERT_TRUE(ReadWorkFile(Scratch("w.sav")));
    EXPECT_FALSE(SMParams.UseCellFilter) << "no cell was asked for this run";
    EXPECT_TRUE(SMParams.UseColorFilter && SMParams.UseChemFilter);
}

TEST(WorkFile, SaysWhetherItsCellWasRefinedAgainstThePattern)
{
    // The cell refined against the pattern is read back as refined; one typed since, saved, is not, and saving it
    // does not unmake the refinement of the cell in hand.
    ShowSampleScan();
    Cell.CrystalSystem = CrystalSystem::Cubic;
    Cell.Lengths = {5.4309F, 5.4309F, 5.4309F};
    SetCellRefined(Cell, true);
    const CellRec refined = Cell;
    for (const bool typed : {false, true}) {
        if (typed)
            Cell.Lengths = {5.435F, 5.435F, 5.435F};
        ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("cell.sav")));
        if (typed) {
            Cell = refined;
            EXPECT_TRUE(IsRefinedCell(Cell)) << "the save changed the work";
        }
        FreshStart();
        ASSERT_FALSE(IsRefinedCell(Cell));
        ASSERT_TRUE(ReadWorkFile(Scratch("cell.sav")));
        EXPECT_EQ(Cell.Lengths[0], typed ? 5.435F : 5.4309F);
        EXPECT_EQ(IsRefinedCell(Cell), !typed) << typed;
        Cell = refined;
        SetCellRefined(Cell, true);
    }
}

TEST(WorkFile, ADamagedOneIsNamedAndLeavesTheWorkUntouched)
{
    DoSomeWork();
    const QByteArray good = EncodeWork();
    QByteArray flipped = good;
    flipped[good.size() / 2] ^= 1;
    const QByteArray huge = QByteArray::fromHex("ffffff7f");
    const qsizetype overlays = good.indexOf("OVER");
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", {}},
        {"truncated", good.left(good.size() * 2 / 3)},
        {"one bit changed", flipped},
        {"wrong tag", Resealed(good, 0, "U6")},
        {"later version", Resealed(good, 6, "\x02")},
        {"huge chunk", Resealed(good, overlays + 4, huge)},
        {"huge count", Resealed(good, overlays + 8, huge)},
        {"no scans", Resealed(good, good.indexOf("SCAN"), "XXXX")},
        {"no such anode, in the last chunk", Resealed(good, good.indexOf("VIEW") + 28, "\x63")},
    };

    PeakList.Add();
    WorkCounts[0] = 1;
    const QByteArray unsaved = EncodeWork();
    for (const auto& [fault, bytes] : cases) {
        User() = {};
        EXPECT_FALSE(ReadWorkFile(WriteScratch("bad.sav", bytes), [] { ADD_FAILURE() << "the work was cleared"; }))
            << fault;
        EXPECT_EQ(User().Messages, QStringList{"[bad.sav] is invalid or obsolete!"}) << fault;
        EXPECT_TRUE(EncodeWork() == unsaved) << fault;
    }
    EXPECT_TRUE(RecentWork.isEmpty());
}

TEST(WorkFile, NoChangedByteDoesWorseThanBeRefused)
{
    DoSomeWork();
    WorkCounts.resize(3);
    CurrentScan.Weights.resize(3);
    UndoCounts = BackgroundCurve = OverlaidScans[0].Counts = OverlaidScans[1].Counts = WorkCounts;
    const QByteArray good = EncodeWork();
    int refused = 0;
    for (qsizetype at = 0; at < good.size() - 32; at += 3) {
        try {
            DecodedWork{Resealed(good, at, at % 2 ? "\xff" : "\x7f")};
        } catch (const Error&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(EncodeWork() == good);
}

TEST(WorkFile, PassesOverAChunkThatALaterVersionAdded)
{
    DoSomeWork();
    const QByteArray bytes = EncodeWork();
    FreshStart();
    EXPECT_TRUE(ReadWorkFile(WriteScratch("w.sav", Resealed(bytes, bytes.indexOf("NOTE"), "LATE"))));
    EXPECT_EQ(PeakList.Count(), 1);
}

TEST(WorkFile, KeepsTheMarksOfOverlaysHitsAndPeaksKeptFromAnotherPattern)
{
    // Dolomite's overlay, hits and peaks, kept once ilmenite's pattern was loaded, are not ilmenite's.
    DoSomeWork();
    RefOverlay.Add({.IsCard = true, .Id = {36, 426}, .Name = "Dolomite", .Lines = Lines, .KeptFrom = "/lab/dol.xy"});
    SMHits.Add(CardEntry{.Name = "Dolomite", .Lines = Lines, .Fom = 31, .KeptFrom = "/lab/dol.xy"});
    HiddenHits = {CardEntry{.Name = "Ankerite", .Lines = Lines, .Fom = 52, .KeptFrom = "/lab/dol.xy"}};
    PhaseIdList = {CardEntry{.Name = "Calcite", .Lines = Lines, .Fom = 40, .KeptFrom = "/lab/dol.xy"}};
    PeakListKeptFrom = "/lab/dol.xy";
    const QByteArray bytes = EncodeWork();
    FreshStart();
    ASSERT_TRUE(ReadWorkFile(WriteScratch("kept.sav", bytes)));
    ASSERT_EQ(RefOverlay.Count(), 3);
    EXPECT_FALSE(RefOverlay[2].IsKept()) << "quartz is the pattern's own";
    EXPECT_EQ(RefOverlay[3].KeptFrom, "/lab/dol.xy");
    ASSERT_EQ(SMHits.Count(), 2);
    EXPECT_FALSE(SMHits[1].IsKept());
    EXPECT_EQ(SMHits[2].KeptFrom, "/lab/dol.xy");
    EXPECT_EQ(HiddenHits[1].KeptFrom, "/lab/dol.xy");
    EXPECT_EQ(PhaseIdList[1].KeptFrom, "/lab/dol.xy");
    EXPECT_EQ(PeakList[1], Peak);
    EXPECT_EQ(PeakListKeptFrom, "/lab/dol.xy");

    // A file written before the marks were kept ends its chunks of overlays and hits without them: all are the
    // pattern's own.
    FreshStart();
    DoSomeWork();
    QByteArray old = EncodeWork();
    old.chop(32);
    for (const auto& [tag, entries] : {std::pair("OVER", RefOverlay.Count()),
                                       {"HITS", SMHits.Count() + HiddenHits.Count() + PhaseIdList.Count()},
                                       {"PEAK", 1}}) {
        const qsizetype at = old.indexOf(tag) + 4;
        qint32 length = 0;
        std::memcpy(&length, old.constData() + at, 4);
        // An empty text each, and after those of the overlays whether their weights were worked out.
        const qint32 marks = (tag == std::string_view("OVER") ? 4 + 2 : 4) * entries;
        old.remove(at + 4 + length - marks, marks);
        length -= marks;
        old.replace(at, 4, QByteArray(reinterpret_cast<const char*>(&length), 4));
    }
    old += QCryptographicHash::hash(old, QCryptographicHash::Sha256);
    FreshStart();
    PeakListKeptFrom = "/lab/dol.xy";
    ASSERT_TRUE(ReadWorkFile(WriteScratch("old.sav", old)));
    EXPECT_EQ(PeakList[1], Peak);
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    EXPECT_EQ(RefOverlay[2].Name, "Quartz");
    EXPECT_EQ(SMHits[1].Name, "Quartz");
    EXPECT_FALSE(RefOverlay[2].IsKept() || SMHits[1].IsKept());
}

TEST(WorkFile, AWeightWorkedOutReadsBackAsOneWorkedOutAndATypedOneAsTyped)
{
    // A phase weighed alone is 100 % with no deviation, one that could not be weighed has no weight: neither has a
    // variance, as a typed weight has none.
    struct Case {
        float Weight;
        float Variance;
        bool WorkedOut;
    };
    const std::vector<Case> cases{{1, 0, true}, {0, 0, true}, {0.4F, 1e-4F, true}, {0.3F, 0, false}};
    DoSomeWork();
    RefOverlay.Clear();
    for (const auto& [weight, variance, workedOut] : cases)
        RefOverlay.Add({.Name = "Phase", .Lines = Lines, .WtPct = weight, .WtVar = variance, .WtComputed = workedOut});
    const QByteArray bytes = EncodeWork();
    FreshStart();
    ASSERT_TRUE(ReadWorkFile(WriteScratch("weighed.sav", bytes)));
    ASSERT_EQ(RefOverlay.Count(), std::ssize(cases));
    for (int p = 1; p <= RefOverlay.Count(); ++p) {
        EXPECT_EQ(RefOverlay[p].WtComputed, cases[std::size_t(p - 1)].WorkedOut) << p;
        EXPECT_EQ(RefOverlay[p].WtPct, cases[std::size_t(p - 1)].Weight) << p;
    }
    // A file written before says it by the variance alone.
    FreshStart();
    ASSERT_TRUE(ReadWorkFile(WriteScratch("older.sav", WithoutChunkEnd(bytes, "OVER", 2 * std::ssize(cases)))));
    for (int p = 1; p <= RefOverlay.Count(); ++p)
        EXPECT_EQ(RefOverlay[p].WtComputed, cases[std::size_t(p - 1)].Variance > 0) << p;
}

TEST(WorkFile, TellsItsVersionOrSaysWhyNot)
{
    EXPECT_EQ(WorkFileVersion(WriteScratch("a.sav", "Z4..")), WorkVersion::Z4);
    EXPECT_EQ(WorkFileVersion(WriteScratch("a.sav", "R5..")), WorkVersion::None);
    EXPECT_EQ(User().LastMessage(), "[a.sav] is invalid or obsolete!");
    EXPECT_EQ(WorkFileVersion("/none.sav"), WorkVersion::None);
    EXPECT_EQ(User().LastStatus(), "Can't Find [/none.sav]");
}

TEST(WorkFile, ASaveThatFailsMidwayLeavesTheOldFile)
{
    DoSomeWork();
    const QString path = WriteScratch("w.sav", "yesterday's work");
    {
        const FullDisk full(20000);
        EXPECT_FALSE(SaveWorkFile(WorkKind::Whole, path));
    }
    EXPECT_EQ(BytesOf(path), "yesterday's work");
    EXPECT_TRUE(User().LastMessage().startsWith("Unable to Save - ")) << User().LastMessage();
    EXPECT_EQ(ListFiles(Scratch()), QStringList{"w.sav"});
}

TEST(WorkFile, WorkThatCouldNotBeReadBackLeavesTheOldFile)
{
    DoSomeWork();
    FitProfile[1].Fwhm = std::numeric_limits<float>::quiet_NaN();
    const QString path = WriteScratch("w.sav", "yesterday's work");
    EXPECT_FALSE(SaveWorkFile(WorkKind::Whole, path));
    EXPECT_EQ(BytesOf(path), "yesterday's work");
}

TEST(WorkFile, ItsCompanionsNeverReplaceADocument)
{
    if (!Command::SaveDIL.Handled())
        Command::SaveDIL.Handle([](const QString& path) { return SaveReport(path, "PDF Overlay List", {}); });
    DoSomeWork();
    WriteScratch("paper.pdf", "%PDF-1.4 about KELO: PDF Overlay List");
    WriteScratch("old.pdf", "KELO: PDF Overlay List\r\n");

    User().Files = {Scratch("paper.sav"), Scratch("old.sav")};
    EXPECT_TRUE(SaveWorkAs(WorkKind::Whole));
    EXPECT_TRUE(SaveWorkAs(WorkKind::Whole));

    EXPECT_EQ(User().FileRequests[0].FileName, "Sample.sav");
    EXPECT_TRUE(BytesOf(Scratch("paper.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(BytesOf(Scratch("old.pdf")).contains("FILE: [Sample.raw]"));
    EXPECT_TRUE(FileExists(Scratch("paper.pks")) && FileExists(Scratch("paper.pft")));
}

TEST(WorkFile, OutputsFollowItWhenItIsMovedButNotTheWorkOfTheExit)
{
    Prefs.OutputToDataFolder = true;
    ShowSampleScan();
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("Sample.sav")));
    ASSERT_EQ(CompanionOutput("pid"), Scratch("Sample.pid"));
    ASSERT_TRUE(SaveExitWork());
    MakeFolder(Scratch("moved"));
    ASSERT_TRUE(QFile::copy(Scratch("Sample.sav"), Scratch("moved/Sample.sav")));

    FreshStart();
    Prefs.OutputToDataFolder = true;
    ASSERT_TRUE(ReadWorkFile(Scratch("moved/Sample.sav")));
    EXPECT_EQ(CompanionOutput("pid"), Scratch("moved/Sample.pid"));
    EXPECT_EQ(CurrentScan.Path(), Scratch("Sample.raw")); // the scan still names the file it was read from

    ASSERT_TRUE(ReadWorkFile(ProgFileName("sav")));
    EXPECT_EQ(CompanionOutput("pid"), Scratch("Sample.pid"));
}

TEST(WorkFile, TheRecentListIsOnTheDiskAsSoonAsItChanges)
{
    AddWorkSet(WriteScratch("first.sav", "N6"));
    AddWorkSet(WriteScratch("second.sav", "N6"));
    RecentWork.clear();
    ReadDisplayFiles(); // as the next start does, after a run that never closed
    EXPECT_EQ(RecentWork, (QStringList{Scratch("first.sav"), Scratch("second.sav")}));
}

TEST(WorkFile, TheRecentListKeepsTheNewestFifteenOnceEach)
{
    for (int i = 0; i < 20; ++i)
        AddWorkSet(QString("/w/%1.sav").arg(i));
    AddWorkSet(RecentWork[2]);
    EXPECT_EQ(RecentWork.size(), 15);
    EXPECT_EQ(RecentWork.first(), "/w/5.sav");
    EXPECT_EQ(RecentWork.last(), "/w/7.sav");
}
