// What each task does to the work. The files and pages of the output tasks are in runner_test.cpp.

#include "engine/core/commandline.h"
#include "engine/macros/runner.h"
#include "engine/model/background.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/macros.h"
#include "engine/model/openoptions.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/similar/similarsearch.h"
#include "engine/services/files/printfiles.h"
#include "engine/structures/atomdata.h"
#include "engine/surface/pdfprinter.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "numlib/maths/scalar.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/syntheticscan.h"
#include "support/engine/taskmacros.h"
#include "support/printing.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// The tops of the first and the last line of SiliconScan.
constexpr float FirstLine = 28.44F;
constexpr float LastLine = 56.12F;
// Counts at the tops, the background of about 100 under the lines included.
constexpr int FirstTop = 10100;
constexpr int LastTop = 3100;

// One text for the tests that calibrate, so that they run the same settings: the step's code in
// brackets, then its parameters.
const QString CalibrateWithSilicon = "[10011] 0, 0, 0.3, 2, 10, 0, 0 (Silicon (SRM 640f))";

// Reads WorkCounts, the counts that the tasks change, at the point that CurrentScan gives for the
// angle. The index is not checked, so the angle must lie within the current pattern as it stands
// after the steps.
int CountsAt(float angle)
{
    return WorkCounts[size_t(CurrentScan.PointAt(angle))];
}

/// By how much the last line has grown against the first.
double GainOfLastLine()
{
    // 1 when both lines have changed by the same factor. If the first top fell from 10100 to 5050
    // and the last stayed at 3100, the gain would be 2. LastTop is cast because 3100 / 10100 in
    // integers is 0.
    return double(CountsAt(LastLine)) / CountsAt(FirstLine) / (double(LastTop) / FirstTop);
}

// What a change of slit does to the last line against the first: sin 28.06° over sin 14.22°, about
// 1.92. ToVariableSlit expects this gain and ToFixedSlit its inverse, about 0.52.
double RatioOfSines()
{
    return std::sin(Scalar::Theta(LastLine)) / std::sin(Scalar::Theta(FirstLine));
}

/// Runs the steps, which must end without a message.
void RunCleanly(const QStringList& steps)
{
    // Messages pile up from run to run within a test, so one left by an earlier run fails the
    // check below as well.
    RunMacro(steps);
    EXPECT_EQ(User().Messages, QStringList());
    // A macro that is broken off ends with "Cancel of Task Macro" instead, so this also catches a
    // run that stopped without a message.
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
}

/// Profiles fit the lines that copper gives.
void LoadDoublets()
{
    // Written under the name that the fixture has already loaded, so it takes the place of that
    // pattern and checks on names made from "si", such as the one in WidthCurve, still hold.
    ReadDropFile(WriteSilicon("si.dif", 0, SiliconLines::Doublets));
}

/// Opens `scan` from a pattern file of that name in the work folder, as a macro's pattern is read.
bool OpenScanFile(const Pattern& scan, const QString& name)
{
    {
        // The scan stands in as the current pattern for the export alone. The block has to close
        // before the file is read: a rollback after the read would put the old pattern back over
        // the one just loaded.
        const QScopedValueRollback shown(CurrentScan, scan);
        ExportScan(ScanExport::Dif, WorkFolder + name);
    }
    return ReadDropFile(WorkFolder + name);
}

// Replaces the current pattern by one whose lines all lie 0.1 degree too high, which puts the
// first at 28.54.
void LoadShiftedScan()
{
    ReadDropFile(WriteSilicon("shifted.dif", 0.1));
}

// Leaves "si.dif" as the current pattern and lays the shifted one over it, where the checks find
// it as PatternRecs(2).
void OverlayShiftedScan()
{
    AddScanOverlay(SiliconScan(0.1));
}

// One row of the tables below. Prepare and Check are plain function pointers, so their lambdas can
// capture nothing and work on the engine's global state.
struct TaskCase {
    const char* Name;
    QStringList Steps;
    void (*Check)();
    void (*Prepare)() = [] {}; ///< After "si.dif" is loaded.
};

// GoogleTest finds this overload by the argument's type, and PrintToStringParamName builds the
// test's name from what it prints. Name must therefore be letters, digits or underscores and
// differ from the others in its table.
void PrintTo(const TaskCase& task, std::ostream* out)
{
    *out << task.Name;
}

class MacroTasks : public testing::TestWithParam<TaskCase> {};

// Loads "si.dif", lets the case change the work, runs its steps as one macro and then looks at the
// state they left. RunCleanly has already failed the case if a step gave a message.
TEST_P(MacroTasks, DoTheirWorkUnattended)
{
    ReadAtomData();
    LoadPDFIndex();
    UsePrinter(std::make_unique<PdfPrinter>(Scratch("page.pdf")));
    // The printer is global and outlives the test body unless it is removed. The guard does so on
    // an early return from an ASSERT too.
    const auto removePrinter = qScopeGuard([] { UsePrinter(nullptr); });
    // Comes before Prepare, which may replace this pattern, lay another over it or change its
    // counts.
    ASSERT_TRUE(ReadDropFile(WriteSilicon("si.dif")));
    GetParam().Prepare();
    Arguments = {.Silent = true, .RunMacro = true};

    RunCleanly(GetParam().Steps);

    GetParam().Check();
}

// Steps that load patterns, join them, cut them or bring them back. RawData fits a background,
// removes it and then asks for the raw counts, which must equal the generated ones exactly.
const TaskCase Reading[] = {
    {"LatestFile",
     {"[10002]"},
     [] { EXPECT_EQ(CurrentScan.FileName, "new.dif"); },
     [] {
         // Opened to append because setFileTime needs an open file and the pattern's text must
         // stay as it is.
         QFile file(WriteSilicon("new.dif"));
         ASSERT_TRUE(file.open(QIODevice::Append));
         // Both files are written within moments of each other. A minute in the future makes
         // "new.dif" clearly the latest, whatever the resolution of the file system's times.
         file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
     }},
    {"RawData",
     {"[10020]", "[10022]", "[10005]"},
     [] { EXPECT_EQ(WorkCounts, SiliconDoubletScan().Counts); },
     LoadDoublets},
    {"Segments",
     {"[10003] 3"},
     [] {
         // The overlay has become part of the one pattern instead of staying a second scan.
         EXPECT_EQ(ScanCount(), 1);
         // The added segment's line of 800 counts on a background of 100.
         EXPECT_NEAR(CountsAt(69.12F), 900, 1);
     },
     [] {
         // The segment runs from 60.02 to 80 degrees and holds a single line, by which the check
         // recognises it after the join.
         AddScanOverlay(GaussianScan({{69.12, 800}}, 60.02F, 80));
     }},
    {"FullRange", {"[11010] 40 50", "[11011]"}, [] { EXPECT_FLOAT_EQ(PlotState.ViewFrom, 20); }},
    {"Trim",
     {"[11010] 40 50", "[11012]"},
     [] {
         EXPECT_NEAR(CurrentScan.StartAngle, 40, 0.021);
         EXPECT_NEAR(CurrentScan.EndAngle, 50, 0.021);
         // With the lines at 28.44 and 56.12 cut off, silicon's second line is the highest point
         // left.
         EXPECT_NEAR(AngleOfTop(), 47.30, 0.01);
     }},
    {"PrintPreset",
     {"[10001] wide 1.5"},
     [] { EXPECT_TRUE(FileStartsWith(Scratch("page.pdf"), "%PDF")); },
     [] { SavePrintPreset(UserFolder + "wide 1.5.prn", RangeLock::Free); }},
};

// Steps that correct counts or angles. DeadTime turns its parameter of 5 into 5e-6 per count:
// 10100 / (1 - 10100 * 5e-6) = 10100 / 0.9495, about 10637.
const TaskCase Correcting[] = {
    {"DeadTime", {"[10004] 5"}, [] { EXPECT_NEAR(CountsAt(FirstLine), FirstTop / (1 - FirstTop * 5e-6), 2); }},
    {"Ka2Only",
     {"[10020]", "[10021]"},
     [] {
         EXPECT_FALSE(Ka2Present);
         // The last line's K-alpha-2 partner lies about 0.14 degree above it, twice as far as at
         // the first line because the split grows with the angle. Counts must have gone from
         // there.
         EXPECT_LT(CountsAt(LastLine + 0.14F),
                   SiliconDoubletScan().Counts[size_t(CurrentScan.PointAt(LastLine + 0.14F))]);
         // Between the lines the strip has nothing to take, so the background of 100 has to
         // remain.
         EXPECT_NEAR(CountsAt(40), 100, 20);
     },
     LoadDoublets},
    {"Spikes",
     {"[10024] 3"},
     [] {
         // The spike of 2000 set by Prepare is back at the level of its neighbours.
         EXPECT_NEAR(CountsAt(40), 100, 5);
         // A real line is many times higher than the spike but has width, and its top must not
         // lose a single count.
         EXPECT_EQ(CountsAt(FirstLine), FirstTop);
     },
     [] { WorkCounts[size_t(CurrentScan.PointAt(40))] = 2000; }},
    {"ToFixedSlit", {"[10025]"}, [] { EXPECT_NEAR(GainOfLastLine(), 1 / RatioOfSines(), 0.005); }},
    {"ToVariableSlit", {"[10026]"}, [] { EXPECT_NEAR(GainOfLastLine(), RatioOfSines(), 0.005); }},
    {"LorentzPolarisation", {"[10027]"}, [] { EXPECT_GT(GainOfLastLine(), 3); }},
    {"ThetaCurveSavedAndUsed",
     {CalibrateWithSilicon, "[10014]", "[10005]", "[10010] 7 (shifted)"},
     [] {
         // The calibration is saved as a curve, the raw pattern is taken back, and the curve is
         // then applied by the name in parentheses, which is that of the file it came from.
         EXPECT_EQ(CalibCurves.Count(), 1);
         // Without the curve the top would stay at 28.54, 0.1 degree off and well outside the
         // tolerance.
         EXPECT_NEAR(AngleOfTop(), FirstLine, 0.021);
     },
     LoadShiftedScan},
};

// Steps that find peaks, fit profiles or search. Most load the doublets, since the profiles look
// for both K-alpha lines.
const TaskCase Analysing[] = {
    {"ProfilesAsPeaks",
     {"[10050]", "[10051]"},
     [] {
         // Silicon has three lines in this range, so three profiles and three peaks. ASSERT,
         // because the next line reads the first of them.
         ASSERT_EQ(PeakList.Count(), 3);
         EXPECT_FLOAT_EQ(PeakList.Items()[0].TwoTheta, FitProfile.Items()[0].TwoTheta);
     },
     LoadDoublets},
    {"WidthCurve",
     {"[10050]", "[10055]"},
     [] {
         // Indices start at 0, so this is the first place after the built-in profiles: the new
         // curve was added there and also selected.
         EXPECT_EQ(FwhmCurveIndex, BuiltInProfileCount);
         EXPECT_EQ(InstrumentProfiles[FwhmCurveIndex].ProfileName, "si");
     },
     LoadDoublets},
    {"FittedKa2",
     {"[10050]", "[10056]"},
     [] {
         EXPECT_FALSE(Ka2Present);
         // The top of the first line without its K-alpha-2 line, which lies 0.07 degree above it.
         const Pattern doublets = SiliconDoubletScan();
         // Checked from both sides: the top must lose over a fifth of what the doublet had there,
         // and must also come within 3% (303 counts) of the 10100 of a line without its partner.
         EXPECT_LT(CountsAt(FirstLine), 0.8 * doublets.Counts[size_t(doublets.PointAt(FirstLine))]);
         EXPECT_NEAR(CountsAt(FirstLine), FirstTop, 0.03 * FirstTop);
     },
     LoadDoublets},
    {"ProfilesOfAllScans",
     {"[11010] 27 30", "[10057]"},
     [] {
         // The range from 27 to 30 degrees holds the first line alone, hence one profile in the
         // overlay's own fits.
         ASSERT_EQ(PatternRecs(2).ScanFits.Profiles.size(), 1U);
         // The overlay's line keeps its shift of 0.1 degree against the current pattern's, so each
         // scan was fitted to its own counts.
         EXPECT_NEAR(PatternRecs(2).ScanFits.Profiles[0].TwoTheta - FitProfile.Items()[0].TwoTheta, 0.1, 0.01);
     },
     OverlayShiftedScan},
    {"PeaksOfAllScans",
     {"[10160]", "[10161] *.PKC", "[10163] *.XML", "[10162]"},
     [] {
         // Three peaks from each of the two scans.
         EXPECT_EQ(PeakList.Count(), 6);
         // The shift between the two scans, as the saved list writes it.
         EXPECT_TRUE(BytesOf(WorkFolder + "si.pkc").contains("0.100"));
         EXPECT_TRUE(FileStartsWith(WorkFolder + "si.xml", "<?xml"));
         EXPECT_TRUE(FileStartsWith(Scratch("page.pdf"), "%PDF"));
     },
     OverlayShiftedScan},
    {"Userfile", {"[10059]"}, [] { EXPECT_EQ(RefDB[0].Count, 1); }},
    {"ListOfLines",
     {"[10040]", "[10042] *.DSP", "[10070] si.dsp"},
     [] {
         // The peaks are saved under the pattern's own name, "*.DSP" becoming "si.dsp", and read
         // back as a reference with one line for each peak.
         ASSERT_EQ(OverlayCount(), 1);
         EXPECT_EQ(RefOverlay.Items()[0].Lines.size(), 3U);
     }},
    {"SearchPreset", {"[10100] unknown specimen"}, [] { EXPECT_FALSE(SMHits.Empty()); }, LoadDoublets},
};

INSTANTIATE_TEST_SUITE_P(Reading, MacroTasks, testing::ValuesIn(Reading), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Correcting, MacroTasks, testing::ValuesIn(Correcting), testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Analysing, MacroTasks, testing::ValuesIn(Analysing), testing::PrintToStringParamName());

// Each case shows that the thing exists, erases it and shows that it is gone. The cases share one
// state and run in order, so a case may find what earlier ones left.
TEST(MacroErasingTasks, EraseWhatTheyName)
{
    struct Case {
        // Steps that create what is to be erased. Empty for the reflections and the overlaid scan,
        // which are set up before the loop.
        QStringList Making;
        QString Erasing;
        bool (*Exists)();
    };
    const Case cases[] = {
        {{}, "[10035]", [] { return !Refl.Empty(); }},
        {{}, "[10037]", HasOverlaidScans},
        {{"[10040]"}, "[10031]", [] { return !PeakList.Empty(); }},
        {{"[10008]"}, "[10032]", [] { return !PaintList.Empty(); }},
        {{"[10020]"}, "[10033]", [] { return !BackgroundPoints.Empty(); }},
        {{"[10023] 0, 5"}, "[10034]", [] { return UndoState != UndoStage::None; }},
        {{"[10040]", "[10050]"}, "[10030]", [] { return PeakList.Count() + FitCount() > 0; }},
        {{"[10050]"}, "[10038]", [] { return FitCount() > 0; }},
        {{"[10078] 99-0001"}, "[10036]", [] { return OverlayCount() > 0; }},
    };
    ReadAtomData();
    LoadPDFIndex();
    InstallPattern(SiliconDoubletScan());
    OverlayShiftedScan();
    Refl.Add({});
    for (const auto& [making, erasing, exists] : cases) {
        SCOPED_TRACE(erasing.toStdString());
        if (!making.isEmpty())
            RunCleanly(making);
        // Keeps a case from passing because there was nothing to erase. On failure it ends the
        // whole test, later cases included.
        ASSERT_TRUE(exists());
        RunCleanly({erasing});
        EXPECT_FALSE(exists());
    }
}

// Runs each macro over a list of two patterns that differ in name alone. Whatever the first leaves
// behind in the engine's global state and the second picks up shows as a difference between their
// exports.
TEST(MacroTasksOnAList, TreatEveryPatternLikeTheFirst)
{
    SaveLines(UserFolder + "all.lst",
              {WriteSilicon("a.dif", 0.1, SiliconLines::Doublets), WriteSilicon("b.dif", 0.1, SiliconLines::Doublets)});
    const QList<QStringList> macros{{"[10025]"},
                                    {"[10026]"},
                                    {"[10027]"},
                                    {"[10020]", "[10021]"},
                                    {"[10020]", "[10022]"},
                                    {"[10050]", "[10056]"},
                                    {"[11010] 40 50", "[11012]"},
                                    {CalibrateWithSilicon}};
    for (const QStringList& steps : macros) {
        SCOPED_TRACE(steps.last().toStdString());
        // The list is opened first and the export comes last, so the steps between are repeated
        // for each pattern and each result is saved under its pattern's name.
        RunCleanly(QStringList("[10017] all.lst") + steps + QStringList("[11004] *.TXT"));
        const QStringList first = ReadLines(WorkFolder + "a.txt");
        // Two missing or empty files would compare equal below.
        EXPECT_GT(first.size(), 100);
        // Leaves out the head of the export, where the two may differ: of 2000 lines, the first
        // 200. Both are cut at the same place, so a difference in length still fails.
        EXPECT_TRUE(first.mid(first.size() / 10) == ReadLines(WorkFolder + "b.txt").mid(first.size() / 10));
    }
}

TEST(MacroSimilarSearch, LooksWhereItsStepSaysAndNotWhereTheFindWindowLookedLast)
{
    ASSERT_TRUE(ReadDropFile(WriteSilicon("si.dif")));
    const QString copies = Scratch("copies") + "/";
    QDir().mkpath(copies);
    ASSERT_TRUE(QFile::copy(WorkFolder + "si.dif", copies + "copy.dif"));
    // Stands for what the find window was last used for. The folder exists but holds no pattern,
    // so a search that went there would have no hits.
    FindSpec = {.Folder = Scratch("elsewhere") + "/"};
    QDir().mkpath(FindSpec.Folder);
    Arguments = {.Silent = true, .RunMacro = true};

    // As the macro editor writes them: a file type with its code, and a listing file with its keyword.
    const QString type = QString("(%1)").arg(int(CurrentScan.FormatCode));
    RunCleanly({"[10150] " + copies + "*.dif" + type});
    ASSERT_TRUE(SimilarFiles.HasHits());
    EXPECT_EQ(SimilarFiles.Result.Hits[0].FileName, "copy.dif");
    // The step's folder has replaced the one that was set before the run.
    EXPECT_EQ(FindSpec.Folder, copies);

    ASSERT_TRUE(QFile::copy(WorkFolder + "si.dif", copies + "other.dif"));
    // A listing has one file on each line, with an optional keyword after a tab; "other.dif" has
    // none.
    SaveLines(copies + "list.sff", {"copy.dif\tquartz", "other.dif"});
    // Set away again, so that the second search cannot lean on the folder that the first one left.
    FindSpec = {.Folder = Scratch("elsewhere") + "/"};
    RunCleanly({"[10150] " + copies + "list.sff <quartz>"});
    EXPECT_TRUE(SimilarFiles.HasHits());
    // A listing file goes into the mask, and the word in angle brackets into the text to look for.
    EXPECT_EQ(FindSpec.Mask, "list.sff");
    EXPECT_EQ(FindSpec.Text, "quartz");

    // A search without a folder of its own looks in the folder of each pattern.
    RunCleanly({"[10150] " + WorkFolder + "*.*"});
    // The pattern's own folder with "*.*" counts as no choice at all, so folder and mask both come
    // back empty.
    EXPECT_EQ(FindSpec.Folder, "");
    EXPECT_EQ(FindSpec.Mask, "");

    // The hits are the pattern's: another loaded, with no find window open, does not take them over.
    RunCleanly({"[10150] " + copies + "*.dif" + type});
    // The check after the next load means something only if there are hits to lose.
    ASSERT_TRUE(SimilarFiles.HasHits());
    ASSERT_TRUE(ReadDropFile(WriteSilicon("other.dif", 0.1)));
    EXPECT_FALSE(SimilarFiles.HasHits());
    // The selection goes with the hits, so callers get a null pointer and not a hit of the
    // previous pattern.
    EXPECT_EQ(SimilarFiles.SelectedHit(), nullptr);
}

TEST(MacroSimilarSearch, NotesWhatItCouldNotCompareAndThatWithoutThePatternsPeaksItSearchedNothing)
{
    ASSERT_TRUE(ReadDropFile(WriteSilicon("si.dif")));
    const QString folder = Scratch("mixed") + "/";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(WorkFolder + "si.dif", folder + "copy.dif"));
    // Matches the mask of the search but cannot be read as a pattern, which makes it the one not
    // compared.
    SaveLines(folder + "broken.dif", {"no pattern here"});
    Arguments = {.Silent = true, .RunMacro = true};
    const QString step = "[10150] " + folder + "*.dif" + QString("(%1)").arg(int(CurrentScan.FormatCode));
    RunMacro({step});
    ASSERT_TRUE(SimilarFiles.HasHits());
    EXPECT_TRUE(User().Messages.join('\n').contains("1 of Them Not Compared")) << User().Messages.join('\n');

    User().Messages.clear();
    // No lines, just background, so there are no peaks to compare with.
    ASSERT_TRUE(OpenScanFile(GaussianScan({}), "flat.dif"));
    RunMacro({step});
    EXPECT_FALSE(SimilarFiles.HasHits());
    // The whole list is compared: this is the one message of the run, with the pattern's path on
    // its second line.
    EXPECT_EQ(User().Messages, QStringList{"Invalid Thumbnail!\n" + CurrentScan.Path()});
}

struct EmptySearchCase {
    const char* Name;
    std::vector<Gaussian> Peaks;
    QString Why; // how the list of work left undone begins the reason
};

void PrintTo(const EmptySearchCase& c, std::ostream* os)
{
    *os << c.Name;
}

class MacroSearch : public ::testing::TestWithParam<EmptySearchCase> {};

// The search is followed by two steps that save its hits. With none found, no listing may be
// written, and the note says why.
TEST_P(MacroSearch, ThatFindsNothingSaysSoNamesThePatternAndGivesTheReason)
{
    LoadPDFIndex();
    Arguments = {.Silent = true, .RunMacro = true};
    ASSERT_TRUE(OpenScanFile(GaussianScan(GetParam().Peaks), "empty.dif"));
    RunMacro({"[10100]", "[10101] *.GSM", "[10102] *.PLF"});
    EXPECT_TRUE(SMHits.Empty());
    EXPECT_FALSE(FileExists(WorkFolder + "empty.gsm"));
    const QString said = User().Messages.join('\n');
    // Matched up to the start of the reason, so further text may follow it in the message.
    EXPECT_TRUE(said.contains("No Match Found in the Search of [empty.dif], its hit listings are not written: " +
                              GetParam().Why))
        << said;
}

// Flat fails before a card is looked at, since it has no peaks. StrayPeaks has three clear ones
// and fails at the cards, as no card has lines there.
INSTANTIATE_TEST_SUITE_P(
    Reasons, MacroSearch,
    ::testing::Values(EmptySearchCase{"Flat", {}, "No Peak of the Pattern Stands Out of Its Noise!"},
                      EmptySearchCase{
                          "StrayPeaks", {{23.1, 8000}, {37.9, 5000}, {51.3, 3000}}, "No Card Explains the Peaks"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A search of a user file alone, which is what a first start searches once the user file holds a card, names the
// databases that it went through when it finds nothing: the user then sees that the references were never searched.
TEST(MacroSearch, ThatFindsNothingNamesTheDatabasesThatItSearched)
{
    LoadPDFIndex();
    Arguments = {.Silent = true, .RunMacro = true};
    ASSERT_TRUE(OpenScanFile(GaussianScan({{23.1, 8000}, {37.9, 5000}, {51.3, 3000}}), "standard.dif"));
    // Finds the peaks of this pattern and files them as a card, the user file's first.
    RunMacro({"[10040]", "[10059]"});
    LoadPDFIndex();
    // The card must still be there after the index has been loaded afresh, for the search below
    // has nothing else to go through.
    ASSERT_EQ(RefDB[0].Count, 1);
    const QScopedValueRollback userfileAlone(RefDbOptions.SMMainDb, 0);
    // Takes the other databases out of the search, leaving the user file at index 0 as the main
    // one.
    for (RefDBRec& db : RefDB)
        db.Search = false;
    // Lines at other angles than those of the card, so the search weighs its one card and rejects
    // it.
    ASSERT_TRUE(OpenScanFile(GaussianScan({{28.4, 8000}, {47.3, 5000}, {56.1, 3000}}), "sample.dif"));
    User().Messages.clear();
    RunMacro({"[10100]", "[10101] *.GSM"});
    EXPECT_TRUE(SMHits.Empty());
    const QString said = User().Messages.join('\n');
    EXPECT_TRUE(said.contains("No Match Found in the Search of [sample.dif], its hit listings are not written: "));
    EXPECT_TRUE(said.contains("Searched USERFILE with 1 Card(s)")) << said;
    EXPECT_FALSE(said.contains("Starter")) << said;
}

// A search that went on without the chemistry filter that it was asked to use says so with the pattern, whatever it
// found: its hits are not filtered.
TEST(MacroChemistry, ASearchThatCouldNotReadItsFilterSaysSoWithThePattern)
{
    LoadPDFIndex();
    Arguments = {.Silent = true, .RunMacro = true};
    ASSERT_TRUE(ReadDropFile(WriteSilicon("si.dif")));
    const QString note =
        "Chemistry Filter [absent.cff] Unreadable or Blank - Searched without It!\n" + CurrentScan.Path();
    RefDbPaths.ChemFilterFile = "absent.cff";
    for (const QString step : {"[10100]", "[10130]"}) {
        SCOPED_TRACE(step.toStdString());
        // Turned on anew for each step, whatever the step before left. Each search has its own
        // switch, as the end of the test shows for the line search.
        SMParams.UseChemFilter = SMView.UseChemistry = true;
        User().Messages.clear();
        RunMacro({step});
        // Compares whole messages, so the note has to stand as a message of its own. Others may
        // stand beside it.
        EXPECT_TRUE(User().Messages.contains(note)) << User().Messages.join('\n').toStdString();
    }
    SMView.UseChemistry = false;
    User().Messages.clear();
    // SMParams.UseChemFilter is left as the last round had it, and still nothing is said of the
    // filter: this step goes by SMView.UseChemistry.
    RunMacro({"[10130]"});
    EXPECT_FALSE(User().Messages.join('\n').contains("absent.cff"));
}

// A line search that had no card to weigh has not found the pattern to be no card's: the list of work left undone says
// what it lacked.
TEST(MacroLineSearch, ThatHadNoCardToWeighSaysSo)
{
    LoadPDFIndex();
    Arguments = {.Silent = true, .RunMacro = true};
    ASSERT_TRUE(OpenScanFile(GaussianScan({{23.1, 8000}, {37.9, 5000}, {51.3, 3000}}), "lines.dif"));
    // An index that selects no database, so the search has no card at all. The option is global
    // and is put back when the test ends.
    const QScopedValueRollback nowhere(RefDbOptions.SMMainDb, RefDB.Count());
    RunMacro({"[10130]"});
    EXPECT_TRUE(PhaseIdList.Empty());
    const QString said = User().Messages.join('\n');
    EXPECT_TRUE(said.contains("No Match Found in the Search of [lines.dif], its hit listings are not written: No Card "
                              "Was Searched - the Databases or Cards Chosen Hold None!"))
        << said;
}

// A search that an error ended has not found the pattern to be no card's: the list of work left undone says that it
// failed, and why, for the full search and the line search alike.
TEST(MacroSearch, ThatAnErrorEndedSaysSoAndNotThatItFoundNothing)
{
    LoadPDFIndex();
    Arguments = {.Silent = true, .RunMacro = true};
    ASSERT_TRUE(OpenScanFile(GaussianScan({{23.1, 8000}, {37.9, 5000}, {51.3, 3000}}), "failed.dif"));
    // A database listed with cards whose files are gone.
    const QScopedValueRollback databases(RefDB);
    // A copy of the last database keeps its count of cards, so the search takes it for a filled
    // one and fails on opening files under the new name.
    RefDBRec gone = RefDB[RefDBCount()];
    gone.Name = "gone";
    // Not marked for searching: it is reached as the main database instead.
    gone.Search = false;
    RefDB.push_back(gone);
    // Has to follow push_back, so that RefDBCount() is the index of the new entry. Being declared
    // later, it is also undone first, before the entry itself goes.
    const QScopedValueRollback only(RefDbOptions.SMMainDb, RefDBCount());
    for (const QString step : {"[10100]", "[10130]"}) {
        SCOPED_TRACE(step.toStdString());
        User().Messages.clear();
        RunMacro({step});
        EXPECT_TRUE(SMHits.Empty());
        const QString said = User().Messages.join('\n');
        EXPECT_TRUE(said.contains("The Search of [failed.dif] Ended by an Error, its hit listings are not written: "))
            << said;
        EXPECT_TRUE(said.contains("gone")) << said;
        // The two outcomes exclude each other: an error must not be reported as a search without a
        // match as well.
        EXPECT_FALSE(said.contains("No Match Found in the Search of")) << said;
    }
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

TEST(MacroCalibration, ThatDoubtsItsCurveNamesThePatternAndGoesOn)
{
    // Silicon's first three lines off by +0.25, -0.2 and +0.25 degree: a zero offset that they scatter about as lines
    // matched at random would.
    Arguments = {.Silent = true, .RunMacro = true};
    ASSERT_TRUE(OpenScanFile(GaussianScan({{28.69, 10000}, {47.10, 6000}, {56.37, 3000}}, 20, 60), "scattered.dif"));
    RunMacro({CalibrateWithSilicon});
    // Exactly one message, and ASSERT because the lines below read it.
    ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join('\n').toStdString();
    EXPECT_TRUE(User().Messages[0].contains("0.3")) << User().Messages[0].toStdString();
    EXPECT_TRUE(User().Messages[0].endsWith('\n' + WorkFolder + "scattered.dif")) << User().Messages[0].toStdString();
    // The doubt is noted but does not break off the macro.
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

TEST(MacroCharacterization, ByProfilesThatMissALineNamesThePatternAndGoesOn)
{
    Arguments = {.Silent = true, .RunMacro = true};
    // Two neighbouring lines, 0.47 degree apart.
    ASSERT_TRUE(OpenScanFile(DoubletScan(60, 76, {{68.15, 12000}, {68.62, 5000}}), "pair.dif"));
    // With both angles named, each line gets its profile and there is nothing to report.
    RunMacro({"[RANGE] 68.15, 68.62", "[10006] 1, 0, 0, 0, 1"});
    EXPECT_EQ(User().Messages, QStringList());
    EXPECT_EQ(FitCount(), 2);

    // With one angle named, the line at 68.62 has no profile, and the fit must say that it misses
    // it. The run before left no message, so the count below starts from none.
    RunMacro({"[RANGE] 68.15", "[10006] 1, 0, 0, 0, 1"});
    ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join('\n').toStdString();
    // Just the first digit of the fitted range is checked, as its exact limits are left to the
    // fit.
    EXPECT_TRUE(User().Messages[0].startsWith("Profiles of 6")) << User().Messages[0].toStdString();
    EXPECT_TRUE(User().Messages[0].endsWith('\n' + WorkFolder + "pair.dif")) << User().Messages[0].toStdString();
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

TEST(MacroProfileFit, ThatMissesALineNamesThePatternAndGoesOn)
{
    Arguments = {.Silent = true, .RunMacro = true};
    // The same steps serve both patterns, because "*" in the file names takes the name of the
    // pattern.
    const QStringList steps{"[10050]", "[10052] *.FIT", "[10058] *.XML"};
    // The reports of the fit, text and XML, as the macro saved them beside the pattern.
    const auto reports = [](const QString& name) {
        // Joins both reports, so a text that must be absent is absent from each, while one that
        // must be present may stand in either.
        return ReadText(WorkFolder + name + ".fit") + QString::fromUtf8(ReadBytes(WorkFolder + name + ".xml"));
    };
    ASSERT_TRUE(ReadDropFile(WriteSilicon("doublets.dif", 0, SiliconLines::Doublets)));
    RunMacro(steps);
    EXPECT_EQ(User().Messages, QStringList());
    EXPECT_EQ(FitCount(), 3);
    EXPECT_TRUE(reports("doublets").contains("Residual")) << qPrintable(reports("doublets"));
    EXPECT_FALSE(reports("doublets").contains("Miss")) << qPrintable(reports("doublets"));

    // Copper's lines without their K-alpha-2 lines, which the profiles look for.
    ASSERT_TRUE(ReadDropFile(WriteSilicon("single.dif")));
    RunMacro(steps);
    ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join('\n').toStdString();
    // The range around the last line at 56.12, where the missing partner would lie farthest from
    // its line and shows most.
    EXPECT_TRUE(User().Messages[0].startsWith("Profiles of 54.46-57.74° Miss ")) << User().Messages[0].toStdString();
    EXPECT_TRUE(User().Messages[0].endsWith('\n' + WorkFolder + "single.dif")) << User().Messages[0].toStdString();
    EXPECT_GT(SafeFileLen(WorkFolder + "single.fit"), 0);
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
    // The reports give the doubt with the fit.
    const QString doubt = User().Messages[0].section('\n', 0, 0);
    EXPECT_TRUE(ReadText(WorkFolder + "single.fit").contains(doubt)) << qPrintable(ReadText(WorkFolder + "single.fit"));
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(WorkFolder + "single.xml")).contains("<Note>" + doubt + "</Note>"))
        << qPrintable(reports("single"));
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

TEST(MacroBackground, WhatItsStepsSayAgainstTheirWorkNamesThePatternAndGoesOn)
{
    Arguments = {.Silent = true, .RunMacro = true};
    // Copper's doublets hold the K-alpha-2 that a strip takes; its lines without them do not.
    ASSERT_TRUE(ReadDropFile(WriteSilicon("doublets.dif", 0, SiliconLines::Doublets)));
    // The reference run: on a pattern that has K-alpha-2 lines the same two steps have nothing to
    // say.
    RunMacro({"[10020]", "[10021]"});
    EXPECT_EQ(User().Messages, QStringList());
    ASSERT_TRUE(ReadDropFile(WriteSilicon("single.dif")));
    RunMacro({"[10020]", "[10021]"});
    ASSERT_EQ(User().Messages.size(), 1) << User().Messages.join('\n').toStdString();
    EXPECT_TRUE(User().Messages[0].startsWith("K-alpha2 Strip Took ")) << User().Messages[0].toStdString();
    EXPECT_TRUE(User().Messages[0].endsWith('\n' + WorkFolder + "single.dif")) << User().Messages[0].toStdString();
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");

    // Points on the flanks of two peaks lift the spline over the valley between them: the fit says so, and the removal
    // of that curve, which takes the counts there to 0, is not said again; a removal of it alone says it.
    SKIP_WITHOUT_SHARED_DATA();
    // Copied to the scratch folder, so that the pattern is opened there and not among the shared
    // data.
    const QString pattern =
        WriteScratch("mixture.xy", ReadBytes(SharedData("patterns/dara/In2O3-30_LaOH3-50_TiO2-20_8min.xy")));
    ASSERT_TRUE(ReadDropFile(pattern));
    User().Messages.clear();
    RunMacro({"[10020]", "[10022]"});
    const QString above = "Background Curve Stands above the Counts Between 28.91° and 30.2° - Its Points There Lie "
                          "on Peaks: Please Move Them with the BG Editor!\n" +
                          pattern;
    // One message for two steps: the removal stays silent about what the fit has already said in
    // this macro.
    EXPECT_EQ(User().Messages, QStringList({above}));
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Test]");
    User().Messages.clear();
    // Brings back the raw counts and fits again, which gives the message once. The removal then
    // runs as a macro of its own and gives it a second time.
    RunMacro({"[10005]", "[10020]"});
    RunMacro({"[10022]"});
    EXPECT_EQ(User().Messages, QStringList({above, above}));
}

} // namespace
} // namespace kelo
