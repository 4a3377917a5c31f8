/*
 * Runs whole task macros through RunMacro, RunMacroInBatch and RunMacroOnSelection and checks what
 * they leave behind. A typical test writes silicon patterns into WorkFolder, hands the run a list
 * of step lines, and then reads the output files, the global model state and what the scripted
 * User() recorded: messages, statuses, questions, launches and waits. Where something must be seen
 * in the middle of a run, a test registers its own task handler or puts a ScopedHandler on
 * ShowWindow. Since scans, lists, options and handlers are global, the order of loads and runs
 * within a test matters, and several tests put state back before they go on.
 */
#include "engine/core/closing.h"
#include "engine/core/commandline.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/core/shutdown.h"
#include "engine/core/tasks.h"
#include "engine/fitting/macroresults.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/catalogue.h"
#include "engine/macros/macrofile.h"
#include "engine/macros/runner.h"
#include "engine/macros/steps.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/macros.h"
#include "engine/model/mainlayout.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/model/simsettings.h"
#include "engine/model/smoothing.h"
#include "engine/model/structure.h"
#include "engine/patternio/datafolder.h"
#include "engine/processing/calibration/standards.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/characterization.h"
#include "engine/structuredb/gcsdstore.h"
#include "engine/structures/atomdata.h"
#include "engine/structures/scattering.h"
#include "engine/structures/sitesteps.h"
#include "engine/structures/structuresettings.h"
#include "engine/structures/support/teststructures.h"
#include "engine/surface/pdfprinter.h"
#include "engine/workspace/files/filekinds.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/othercopy.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/taskmacros.h"
#include "support/printing.h"
#include "support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace std::chrono_literals;

// The brackets hold the macro's title, so these texts match only runs of a macro titled Test. A
// run can also end with neither status, as when its file step finds nothing.
const QString Ended = "End of Task Macro [Test]";
const QString Cancelled = "Cancel of Task Macro [Test]";

// Writes the pattern and makes it the current one by the path of a dropped file. The shift moves
// the lines in degrees two-theta: the first silicon line stands at 28.44, so a shift of 1.5 puts
// it at 29.94. ASSERT_TRUE in a helper leaves only the helper, so after a failed load the calling
// test still goes on.
void LoadFile(const QString& name = "si.dif", double shift = 0, SiliconLines lines = SiliconLines::Single)
{
    ASSERT_TRUE(ReadDropFile(WriteSilicon(name, shift, lines)));
}

// Takes several masks separated by semicolons and gives bare file names without the folder, which
// is why the tests compare with names such as "a.pid".
QStringList Written(const QString& masks)
{
    return ListFiles(WorkFolder, masks);
}

// The numbers in the step lines must reach the settings: 0.25 becomes the constant FWHM, 3 the
// smoothing width, and 40-50 a view that starts at 40.
TEST(MacroRunner, RunsItsStepsWithTheirOwnSettingsOnTheCurrentPattern)
{
    LoadFile("si.dif", 0, SiliconLines::Doublets); // whose K-alpha-2 the removal strips
    // Set to something other than None beforehand, so that the last check can tell that the run
    // itself reset it.
    ListMode = SideList::Peaks;

    RunMacro({"[FWHMC] 0, 0.25 (Constant FWHM)", "[10023] 0, 3, 1, 0, 2.5", "[10020] Current Settings", "[10022]",
              "[10040] Current Settings", "[10044] *.PID", "[11010] 40-50", "[10200] lp \"a b.pid\" ; rm <3>"});

    EXPECT_EQ(User().LastStatus(), Ended);
    EXPECT_EQ(User().Messages, QStringList());
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_LT(WorkCounts[10], 20);
    EXPECT_EQ(SmoothSet.SmoothWidth, 3);
    EXPECT_TRUE(SmoothSet.QuarticFilter);
    EXPECT_FLOAT_EQ(ConstantFWHM, 0.25F);
    EXPECT_FLOAT_EQ(PlotState.ViewFrom, 40);
    EXPECT_TRUE(BytesOf(WorkFolder + "si.pid").contains("28.4"));
    // The command line is split into arguments without a shell: the quotes keep "a b.pid"
    // together, the semicolon is an argument like the others, and the trailing <3> is not passed
    // on.
    EXPECT_EQ(User().Launched, QList<QStringList>({{"lp", "a b.pid", ";", "rm"}}));
    EXPECT_EQ(MacroRunning, 0);
    EXPECT_EQ(ListMode, SideList::None) << "the side list would show the peaks of before the run";
}

TEST(MacroRunner, EveryOutputTaskWritesItsKindOfFile)
{
    ReadAtomData();
    LoadPDFIndex();
    // Pairs the steps that must run first with the output tasks that write their results. Each
    // output gets a run of its own after these steps, so it can't lean on what another output task
    // prepared.
    const std::vector<std::pair<QStringList, std::vector<int>>> cases{
        {{}, {11001, 11003, 11004, 11005, 11006, 11007}},
        {{"[10040]"}, {10041, 10042, 10043, 10044, 10067, 11000}},
        {{"[RANGE] 27/30", "[10008]"}, {10009, 10065}},
        {{"[10050]"}, {10052, 10053, 10058}},
        {{"[10011] 0, 0, 0.3, 2, 10, 0, 0 (Silicon (SRM 640f))"}, {10012, 10066}},
        {{"[10100]"}, {10101, 10102, 10108}},
        {{"[10130] 40, 12, 5, 5, 3, 40, 0"}, {10131, 10132, 10135}},
        {{"[10040]", "[10078] 99-0001"}, {10045, 10046, 10068, 10105, 10107}},
    };
    for (const auto& [analysis, outputs] : cases) {
        for (const int task : outputs) {
            SCOPED_TRACE(task);
            // A name for each task keeps the outputs apart: p10041 can't pass its check with a
            // file that p10042 left, and no output meets an existing file that would need leave to
            // be replaced.
            const QString name = "p" + QString::number(task);
            // Profiles fit the lines that copper gives.
            LoadFile(name + ".dif", 0, SiliconLines::Doublets);
            RunMacro(analysis + QStringList(QString("[%1] %2").arg(task).arg(TaskMask(task))));
            EXPECT_GT(SafeFileLen(WorkFolder + SetFileExt(name, TaskMask(task))), 0);
            // Checks both directions: a task whose mask is *.XML must write a real XML document,
            // and a task with another mask must not leave one beside its output.
            EXPECT_EQ(FileStartsWith(WorkFolder + name + ".xml", "<?xml"), TaskMask(task) == "*.XML");
            // The exchange empties the list while reading it, so a message is charged to the task
            // that caused it and not to the ones after it.
            EXPECT_EQ(std::exchange(User().Messages, {}), QStringList());
        }
    }
}

TEST(MacroRunner, EveryPrintingTaskPrints)
{
    ReadAtomData();
    LoadPDFIndex();
    const QList<QStringList> macros{{"[10001] Current Settings"},
                                    {"[10040]", "[10047]"},
                                    {"[10040]", "[10078] 99-0001", "[10048]"},
                                    {"[10040]", "[10078] 99-0001", "[10049]"},
                                    {"[10050]", "[10054]"},
                                    {"[10011] 0, 0 (Silicon (SRM 640f))", "[10013]"},
                                    {"[10100]", "[10103]"},
                                    {"[10130]", "[10133]"},
                                    {"[10100]", "[10104]", "[10106]"},
                                    {"[10130]", "[10134]", "[10106]"}};
    for (const QStringList& macro : macros) {
        SCOPED_TRACE(macro.join(' ').toStdString());
        // The page of the macro before would otherwise satisfy the check at the end of the loop,
        // even if this macro printed nothing.
        QFile::remove(Scratch("page.pdf"));
        UsePrinter(std::make_unique<PdfPrinter>(Scratch("page.pdf")));
        LoadFile();
        RunMacro(macro + QStringList("[10036]"));
        EXPECT_TRUE(FileStartsWith(Scratch("page.pdf"), "%PDF"));
    }
    // The printer is global and would go on writing to this test's scratch file in whatever prints
    // next.
    UsePrinter(nullptr);
}

// A run whose tasks may draw needs fonts and the print system; only one whose tasks draw nothing starts without them.
TEST(MacroCatalogue, NoTaskThatPrintsOrSavesAPictureOrAnXmlDocumentDrawsNothing)
{
    // The range of numbers may have gaps, so IsTask filters it. Whether a task draws is derived
    // from its caption: one that starts with "Print " or holds "(*.XML)" or "(*.WMF)" counts, so a
    // new task with such a caption is covered without a change here.
    for (int task = FirstTask; task <= LastTask; ++task) {
        const QString caption = TaskCaption(task);
        const bool draws =
            caption.startsWith("Print ") || caption.contains(QRegularExpression("\\(\\*\\.(WMF|XML)\\)"));
        if (IsTask(task) && draws) {
            EXPECT_FALSE(TaskDrawsNothing(task)) << caption;
        }
    }
    // The second macro differs from the first by one printing step at its end: a single task that
    // draws is enough to change the answer for the whole macro.
    SaveLines(Scratch("peaks.m01"), {"[MACRO] Peaks", "[10040]", "[10044] *.PID", "[END]"});
    SaveLines(Scratch("printed.m01"), {"[MACRO] Printed", "[10040]", "[10044] *.PID", "[10047]", "[END]"});
    SaveLines(Scratch("xml.m01"), {"[MACRO] Xml", "[10040]", "[10067] *.XML", "[END]"});
    EXPECT_TRUE(MacroDrawsNothing(Scratch("peaks.m01")));
    EXPECT_FALSE(MacroDrawsNothing(Scratch("printed.m01")));
    EXPECT_FALSE(MacroDrawsNothing(Scratch("xml.m01")));
    // A macro file that doesn't exist has no step that could draw, so the answer is true and not
    // an error.
    EXPECT_TRUE(MacroDrawsNothing(Scratch("absent.m01")));
}

TEST(MacroRunner, AnInternalStandardIsReportedAndThenApplied)
{
    LoadFile("si.dif", 0.1);

    // Only the middle report has something to write. The first comes before there is a
    // calibration, and by the last one the calibration has already been applied to the pattern, so
    // neither early.2th nor late.2th may appear.
    RunMacro({"[10012] early.2th", "[10011] 0, 0, 0.3, 2, 10, 0, 0 (Silicon (SRM 640f))", "[10012] *.2TH", "[10040]",
              "[10012] late.2th"});

    EXPECT_EQ(Written("*.2th"), QStringList{"si.2th"});
    // The shift of 0.1 put the top at about 28.54. The tolerance of 0.021 is well below that
    // shift, so a calibration that was worked out but not applied fails here.
    EXPECT_NEAR(AngleOfTop(), 28.44, 0.021);
}

// A step names its standard by its number and its name: the name finds it in the user's own file of standards, whose
// order is not the shipped one; a name that the standards do not hold leaves the number, which the run says.
TEST(MacroRunner, AnInternalStandardIsTheOneThatTheStepNames)
{
    // LaB6 first, then silicon: silicon is the second standard.
    SaveLines(ProgFileName("srm"), {"LaB6 (SRM 660c): 3", "4.156826, 2.939320, 2.399945", "", "Silicon (SRM 640f): 4",
                                    "3.135672, 1.920199, 1.637552, 1.357786"});
    // The test rests on silicon being at index 1 of the user's file; if the file were not read,
    // the shipped order would make the checks below meaningless.
    ASSERT_EQ(ReadStandards()[1].Name, "Silicon (SRM 640f)");

    LoadFile("si.dif", 0.1);
    RunMacro({"[10011] 0, 0, 0.3, 2, 10, 0, 0 (Silicon (SRM 640f))", "[10012] *.2TH"});
    // The same numbers in the step lead to index 0 further down, where the name is unknown. In
    // this file index 0 is LaB6, so index 1 can only have come from the name.
    EXPECT_EQ(CalibSet.SRMIndex, 1);
    EXPECT_NEAR(AngleOfTop(), 28.44, 0.021);
    EXPECT_EQ(User().LastStatus(), Ended);

    // Without the user's file the shipped standards apply again, in which silicon is at index 0.
    // Removing it also keeps it from changing the standards of later tests.
    QFile::remove(ProgFileName("srm"));
    User().Messages.clear();
    LoadFile("si.dif", 0.1);
    RunMacro({"[10011] 0, 0, 0.3, 2, 10, 0, 0 (Si)", "[10012] *.2TH"});
    EXPECT_EQ(CalibSet.SRMIndex, 0);
    EXPECT_NEAR(AngleOfTop(), 28.44, 0.021);
    EXPECT_TRUE(User().Messages.join('\n').contains(
        "The Standards Hold No [Si] - Calibrated with [Silicon (SRM 640f)], the Standard of the Step's Number"))
        << User().Messages.join(" / ").toStdString();
}

TEST(MacroRunner, AFileOfAListThatCannotBeReadIsNamedAndPassedOver)
{
    SaveLines(WorkFolder + "bad.dif", {"no pattern"});
    SaveLines(UserFolder + "all.lst", {WriteSilicon("a.dif"), WorkFolder + "bad.dif", WriteSilicon("b.dif")});

    // The same task is used in two ways: the mask *.PID gives each pattern a report of its own,
    // while the plain name all.txt collects the reports of all patterns of the list in one file.
    RunMacro({"[10017] all.lst", "[10040]", "[10044] *.PID", "[10044] all.txt"});

    EXPECT_EQ(Written("*.pid"), QStringList({"a.pid", "b.pid"}));
    const QByteArray collected = BytesOf(WorkFolder + "all.txt");
    // The heading is written once for the collected file, although two patterns add their reports
    // to it.
    EXPECT_EQ(collected.count("USER: "), 1);
    EXPECT_TRUE(collected.contains("[a.dif]") && collected.contains("[b.dif]"));
    ASSERT_EQ(User().Asked.size(), 1U) << "only the summary waits for the user";
    EXPECT_TRUE(User().LastMessage().contains("Unable to Read [bad.dif]"));
    EXPECT_EQ(User().LastStatus(), Ended);
}

TEST(MacroRunner, CollectsTheCharacterizationOfTheFilesOfToday)
{
    WriteSilicon("a.dif");
    WriteSilicon("b.dif", 0.1);
    // The file must be open for its time to be set, and Append opens it for writing without
    // emptying it. A day's difference is what should keep this pattern out of the run.
    QFile old(WriteSilicon("old.dif"));
    ASSERT_TRUE(old.open(QIODevice::Append));
    old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    SelectFolderMask(PatternFormat::KeloAscii, WorkFolder + "*.dif");
    QString results;
    // The text is taken at the moment the run asks for a window, and the handler reports the
    // window as shown only if there is text by then.
    const ScopedHandler window(ShowWindow, [&](WindowId) { return !(results = CharacterizationText()).isEmpty(); });

    // The fifth number of the characterization step chooses between painting (0) and fitting (1)
    // the peaks; both must find the line of a.dif at 28.4 and that of b.dif at 28.5.
    for (const QString fitting : {"0", "1"}) {
        RunMacro({"[RANGE] 27.5/29.5", "[10015]", "[10006] 8, 0, 0, 0, " + fitting + ", 1", "[10007] kelo6.sum"});
        EXPECT_TRUE(results.contains("28.4") && results.contains("28.5")) << results;
        EXPECT_FALSE(results.contains("old.dif"));
    }
    // Two patterns in each of two runs make four entries, so the second run adds to the summary
    // file and doesn't replace it.
    EXPECT_EQ(BytesOf(ProgFileName("sum")).count("FILE: "), 4);
    // Proves that old.dif was within reach: the same folder and mask list three files since
    // yesterday, so only its date kept it out of the results.
    EXPECT_EQ(ListFilesByDate(FileAge::SinceYesterday).size(), 3U);
}

TEST(MacroRunner, CollectsOneKindOfCharacterizationAndSaysWhichStepsItLeftOut)
{
    WriteSilicon("a.dif");
    WriteSilicon("b.dif", 0.1);
    SelectFolderMask(PatternFormat::KeloAscii, WorkFolder + "*.dif");
    QString results;
    const ScopedHandler window(ShowWindow, [&](WindowId) { return !(results = CharacterizationText()).isEmpty(); });

    // Fitted first, then painted: the list holds the fits, read as fits.
    RunMacro({"[RANGE] 27.5/29.5", "[10015]", "[10006] 8, 0, 0, 0, 1, 1", "[10006] 8, 0, 0, 0, 0, 1"});
    EXPECT_TRUE(results.contains("28.4") && results.contains("28.5")) << results;
    EXPECT_TRUE(results.contains("[a.dif]") && results.contains("[b.dif]")) << results;
    // Still the two fits of the first step. The painted results have another form, and mixed into
    // the same file they would make it unreadable as either kind; hence one message for each
    // pattern that was left out.
    EXPECT_EQ(ReadFitResults().size(), 2U);
    const QString messages = User().Messages.join('\n');
    EXPECT_FALSE(messages.contains("Oops")) << messages;
    EXPECT_TRUE(messages.contains("Characterization of [a.dif] Not Collected")) << messages;
    EXPECT_TRUE(messages.contains("Characterization of [b.dif] Not Collected")) << messages;
}

TEST(MacroRunner, ACharacterizedPatternWithoutPeaksKeepsItsLineInTheResults)
{
    WriteSilicon("a.dif");
    // With a shift of 4 the first line stands at 32.44, while the range ends at 29.5.
    WriteSilicon("far.dif", 4); // its first line is beyond the range
    SelectFolderMask(PatternFormat::KeloAscii, WorkFolder + "*.dif");
    QString results;
    const ScopedHandler window(ShowWindow, [&](WindowId) { return !(results = CharacterizationText()).isEmpty(); });

    RunMacro({"[RANGE] 27.5/29.5", "[10015]", "[10006] 8, 0, 0, 0, 1, 1"});
    const QStringList lines = results.split('\n');
    // Gives the first line that holds the name, or an empty string if none does, so the caller
    // must check for empty before it judges the contents.
    const auto lineOf = [&](const QString& name) {
        const auto line = std::ranges::find_if(lines, [&](const QString& one) { return one.contains(name); });
        return line == lines.end() ? QString() : *line;
    };
    EXPECT_TRUE(lineOf("[a.dif]").contains("28.4")) << results;
    ASSERT_FALSE(lineOf("[far.dif]").isEmpty()) << results;
    // The line ends right after the name's colon. Figures here could only be those of a.dif, the
    // pattern characterized just before.
    EXPECT_TRUE(lineOf("[far.dif]").trimmed().endsWith(':')) << "no figures of another pattern: " << results;
}

TEST(MacroRunner, TheResultsOfAMacroOfAnotherRunningCopyAreLeftToIt)
{
    WriteSilicon("a.dif");
    WriteSilicon("b.dif", 0.1);
    SelectFolderMask(PatternFormat::KeloAscii, WorkFolder + "*.dif");
    // The step after the characterization is the one whose handler is replaced below, so it runs
    // once for each pattern, after that pattern's results have been written.
    const QStringList collecting{"[RANGE] 27.5/29.5", "[10015]", "[10006] 8, 0, 0, 0, 0, 1", "[10141] wait"};
    WriteMacro(collecting);
    MacroIndex = 1;
    // The other copy stops after the results of its first pattern until it is told to go on.
    OtherCopy other([](OtherCopy& self) {
        bool paused = false;
        // The exchange gives false on the first call only, so the copy pauses after its first
        // pattern and passes straight through on the second. The flag also shows at the end that
        // the pause was reached at all.
        RegisterTask(Task::WholePatternFit.Id, [&](const QString&) {
            if (!std::exchange(paused, true))
                self.Pause();
            return true;
        });
        RunTaskMacro();
        try {
            // Reading the results may throw, for instance if the other macro had damaged the file;
            // the catch turns that into a plain failure of this copy.
            return paused && ReadPaintResults().size() == 2;
        } catch (const Error&) {
            return false;
        }
    });
    ASSERT_TRUE(other.Paused());
    // A snapshot taken while the other copy stands still. Comparing the bytes after the refused
    // run shows that the file was neither cleared nor added to.
    const QByteArray running = BytesOf(MacroResultsFile());
    EXPECT_FALSE(running.isEmpty()) << "the other copy's first results";

    int ran = 0;
    const TaskHandler own = FindTask(Task::WholePatternFit.Id);
    // The count is above zero after its increment, so the handler always reports success, and the
    // number of calls tells whether a step of this copy's macro ran.
    RegisterTask(Task::WholePatternFit.Id, [&ran](const QString&) { return ++ran > 0; });
    RunMacro({"[10141] mine"});
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(User().LastMessage(), "In Use by Another Copy of the Program - Please Try Again! [kelo6.mcr]");
    EXPECT_EQ(BytesOf(MacroResultsFile()), running);

    EXPECT_TRUE(other.Finish()) << "the other copy kept the results of both patterns";
    // Once it has ended, this copy's macro runs and clears them.
    RunMacro({"[10141] mine"});
    // The counting handler holds a reference to the local variable, so it must be taken out of the
    // global table before the test returns.
    RegisterTask(Task::WholePatternFit.Id, own);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(FileExists(MacroResultsFile()));
}

TEST(MacroRunner, SimulatesEachCardOfAList)
{
    ReadAtomData();
    LoadPDFIndex();
    // The heading has no card number and is passed over, and 98-9999 is reported as not found.
    // That leaves two cards and so two simulated patterns.
    SaveLines(UserFolder + "cards.who", {"heading", "99-0001 first", "98-9999 in no database", "99-0002 second"});

    RunMacro({"[10079] cards.who", "[10071] Current Settings = 1", "[11002] *.DIF"});

    EXPECT_EQ(Written("*.dif").size(), 2);
    EXPECT_TRUE(User().LastMessage().contains("Can't Find [98-9999]")) << User().LastMessage();
}

TEST(MacroRunner, ANewScanWithThePatternsBackgroundHasThePatternsPoints)
{
    LoadSilicon();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    // Points and start angle are noted before the run, since the simulation replaces the current
    // scan. The step size of 0.05 and the automatic range are set so that the simulation has
    // settings of its own from which it could depart from the pattern.
    const int points = CurrentScan.NumPoints();
    const float start = CurrentScan.StartAngle;
    AddOverlay(
        {.FileName = "line.dsp", .Name = "Line", .Lines = {{.D = 3.1355F, .Intensity = 100, .AltIntensity = 100}}});
    SimSettings.AddBackground = true;
    SimSettings.AutoRange = true;
    SimSettings.StepSize = 0.05F;

    RunMacro({"[10071] Current Settings = 1"});

    // The lines would give another range, and then the background would be left out.
    EXPECT_EQ(CurrentScan.NumPoints(), points);
    EXPECT_EQ(CurrentScan.StartAngle, start);
    EXPECT_GT(WorkCounts.front(), 0);
}

TEST(MacroRunner, AListOfStructureNumbersMakesEachTheCurrentStructureInTurn)
{
    ASSERT_FALSE(LoadSGTables(true));
    ReadAtomData();
    CreateGcsd(CsdFile("own.csd"), 1);
    RefDbPaths.GcsdFile = "own.csd";
    // The numbers follow the order of adding: first is 1, second is 2 and third is 3. The list
    // below leaves out 2, so the database can't simply have been walked from start to end.
    for (const char* name : {"first", "second", "third"})
        AddCSDPhase(CsdFile("own.csd"), RockSalt(), {name, "Na Cl"});
    // The number is found by the heading GCSD#, and its digits may start left of it: 158257 begins
    // one column before the heading, and cut at the heading's edge it would read as 58257. The
    // blank line is passed over, and the numbers 42 and 158257 are not in the database.
    SaveLines(UserFolder + "structures.txt",
              {"A listing", "Phase ID     GCSD#  Formula", "first            1  Na Cl", "missing         42  ?", "",
               "third            3  Na Cl", "wide        158257  ?"});

    // The structure shown before came from a file with a symbol of its own and another cell.
    StructureFilePath = WorkFolder + "before.cif";
    StructureFileSymbol = "P 63/m m c";
    StepResetCell = {};
    // A cell unlike that of any phase in the database, so that a value left over from the earlier
    // structure shows up in the comparison inside the handler.
    StepResetCell.Lengths = {3, 3, 5};

    // A step after the list sees the structure of each line that the database has, and nothing of the one before.
    QStringList seen;
    const TaskHandler own = FindTask(Task::WholePatternFit.Id);
    // The checks must stand in the handler, because by the end of the run only the state of the
    // last structure is left. The names gathered in seen show that the step ran once for each
    // structure found.
    RegisterTask(Task::WholePatternFit.Id, [&seen](const QString&) {
        seen << CurrentStructure.Name;
        EXPECT_TRUE(StructureFilePath.isEmpty()) << StructureFilePath.toStdString();
        EXPECT_TRUE(StructureFileSymbol.isEmpty()) << StructureFileSymbol.toStdString();
        EXPECT_EQ(StepResetCell.Lengths, CurrentStructure.Cell.Lengths);
        return true;
    });
    RunMacro({"[10140] structures.txt", "[10141] any"});
    RegisterTask(Task::WholePatternFit.Id, own);

    EXPECT_EQ(seen, (QStringList{"first", "third"}));
    const QString messages = User().Messages.join('\n');
    EXPECT_TRUE(messages.contains("Can't Find [42]")) << messages;
    EXPECT_TRUE(messages.contains("Can't Find [158257]")) << messages;

    SaveLines(UserFolder + "structures.txt", {"no heading", "first 1"});
    seen.clear();
    RunMacro({"[10140] structures.txt", "[10141] any"});
    EXPECT_TRUE(seen.isEmpty());
}

TEST(MacroRunner, APromptGoesOnUntilItIsCancelledAndASelectionOverridesIt)
{
    // Two answers are given for three prompts. The third finds no text left, which counts as a
    // cancelled prompt and ends the repetition, but the run as a whole still ends normally.
    User().Texts = {WriteSilicon("a.dif"), WriteSilicon("b.dif")};
    RunMacro({"[10018]", "[10040]", "[10041] *.PKS"});
    EXPECT_EQ(User().LastStatus(), Ended);

    // Runs the macro that the call above left in place. The selection takes the place of its
    // prompt step, so the number of text requests stays at three.
    RunMacroOnSelection({{WriteSilicon("c.dif"), PatternFormat::KeloAscii}});

    EXPECT_EQ(Written("*.pks"), QStringList({"a.pks", "b.pks", "c.pks"}));
    EXPECT_EQ(User().TextRequests.size(), 3U);
}

// A peak list kept hidden survives the loading of another pattern, whose analyses and reports take none of its peaks.
TEST(MacroRunner, APatternAfterOneWithHiddenPeaksIsAnalysedWithItsOwn)
{
    LoadFile("a.dif");
    PeakFind();
    PlotState.ShowLayers.Peaks = false;
    // The order of the steps matters: the first report comes before b.dif has peaks of its own and
    // must be refused. The indexing step then searches them, and the last report can be written.
    WriteMacro({"[10041] *.PKS", "[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.3, 0", "[10042] *.DSP"});
    MacroIndex = 1;
    Arguments = {.Silent = true, .RunMacro = true};
    RunMacroOnSelection({{WriteSilicon("b.dif", 1.5), PatternFormat::KeloAscii}});
    const QString messages = User().Messages.join('\n');
    EXPECT_TRUE(
        messages.contains("The Listed Peaks Were Found on [a.dif], Not on [b.dif]: Find the Peaks of [b.dif] First!"))
        << messages;
    EXPECT_EQ(Written("*.pks"), QStringList());
    // The indexing searched the peaks of b.dif, which the listing then holds.
    ASSERT_GT(PeakList.Count(), 0);
    // The list counts from 1, so this is the first peak: 28.44 plus the shift of 1.5. A peak left
    // from a.dif would be at 28.44.
    EXPECT_NEAR(PeakList[1].TwoTheta, 29.94, 0.05);
    EXPECT_EQ(Written("*.dsp"), QStringList({"b.dsp"}));
    User().Messages.clear();
    User().Asked.clear();
}

// The same file loaded again, or the pattern that the peaks were found on loaded back, keeps them as its own.
TEST(MacroRunner, HiddenPeaksStayThoseOfTheirOwnPatternLoadedAgain)
{
    LoadFile("a.dif");
    PeakFind();
    const int found = PeakList.Count();
    PlotState.ShowLayers.Peaks = false;
    LoadFile("a.dif");
    EXPECT_EQ(PeakList.Count(), found);
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    Refl.Add({.TwoThetaCalc = 28.44F, .PeakIndex = 1}); // a line matched to a peak of a.dif
    // Hidden again before each load, as the rule tested here is about peaks that are out of sight
    // when another pattern arrives.
    PlotState.ShowLayers.Peaks = false;
    LoadFile("b.dif", 1.5);
    EXPECT_EQ(FilePart(PeakListKeptFrom), "a.dif");
    EXPECT_TRUE(Refl.Empty()) << "the lines matched to the peaks of a.dif are none of b.dif's";
    PlotState.ShowLayers.Peaks = false;
    // The peaks have stayed in the list while b.dif was loaded, marked with the file they came
    // from. Loading that file again clears the mark and makes them usable without a new search.
    LoadFile("a.dif");
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    EXPECT_EQ(EnsurePeakList(PeakListNeed::Search), found);
    EXPECT_NEAR(PeakList[1].TwoTheta, 28.44, 0.05);
}

TEST(MacroRunner, WhatIsMissingCancelsTheRunAndSaysWhy)
{
    // The launch step after the failing one is a tripwire: if a run went on in spite of the
    // failure, its command would be recorded, which the check at the end of the test looks for.
    const auto expectCancel = [](const QString& step, const QString& reason) {
        RunMacro({step, "[10200] never"});
        EXPECT_TRUE(User().LastMessage().contains(reason)) << step << ": " << User().LastMessage();
        EXPECT_EQ(User().LastStatus(), Cancelled) << step;
    };
    expectCancel("[10040]", "No Pattern is Loaded for Task [Find All Peaks]");
    expectCancel("[10002]", "No Pattern Files");
    // Must not come earlier: the two cases above depend on no pattern being loaded.
    LoadFile();
    expectCancel("[10010] 0 (Erased)", "Can't Find [Erased]");
    // A curve of no name, since erased: not the one that happens to be selected.
    CalibCurves.push_back({.CurveName = "kept", .Coef = {0.1F, 0, 0}});
    CalibSet.CurveSel = 0;
    expectCancel("[10010] 3 ()", "Can't Find [3]");
    expectCancel("[10010] 3", "Can't Find [3]");
    // The curves and the selection are global; they go back to none so that the case below and
    // later tests don't calibrate with them.
    CalibCurves.clear();
    CalibSet.CurveSel = -1;
    RefDB.resize(1);
    expectCancel("[10100]", "Ind");
    EXPECT_TRUE(User().Launched.isEmpty());
}

TEST(MacroRunner, AFileStepThatFindsNothingRunsNothingAndOpensTheEditor)
{
    std::vector<WindowId> shown;
    // The main window is reported as open, and it is in this state that a failed file step is
    // expected to bring up the macro editor.
    const ScopedHandler mainWindow(FormOpen, [](WindowId id) { return id == WindowId::xMain; });
    const ScopedHandler window(ShowWindow, [&](WindowId id) {
        shown.push_back(id);
        return true;
    });
    SaveLines(UserFolder + "nameless.lst", {"no pattern file"});
    SaveLines(UserFolder + "headless.txt", {"Phase ID     Number", "first            1"});
    // Covers lists that don't exist as well as lists that exist but hold nothing usable:
    // nameless.lst names no pattern file, and headless.txt has a column headed Number where GCSD#
    // is needed.
    for (const auto& [step, reason] :
         {std::pair{"[10017] none.lst", "Can't Find [none.lst]"},
          {"[10017] nameless.lst", "nameless.lst"},
          {"[10079] none.who", "Can't Find [none.who]"},
          {"[10140] none.lst", "Can't Find [none.lst]"},
          {"[10140] headless.txt", "Headed GCSD# in the First Five Lines of [headless.txt]"}}) {
        shown.clear();
        RunMacro({step, "[10200] never"});
        EXPECT_TRUE(User().LastMessage().contains(reason)) << step << ": " << User().LastMessage();
        // The run neither reached its end nor was cancelled: without a file to work on, it never
        // got to the steps that follow.
        EXPECT_NE(User().LastStatus(), Cancelled) << step;
        EXPECT_NE(User().LastStatus(), Ended) << step;
        // Exactly one window, the editor. The vector is cleared for each case, so a window opened
        // by the case before can't stand in for it.
        EXPECT_EQ(shown, std::vector{WindowId::xMacro}) << step;
        EXPECT_EQ(MacroRunning, 0) << step;
    }
    EXPECT_TRUE(User().Launched.isEmpty());
}

TEST(MacroRunner, AMissingPresetSkipsItsStepAndIsReportedAtTheEnd)
{
    LoadFile();

    // The preset belongs to the first step alone. Without its peaks the *.PID report has nothing
    // to write, but the run goes on and the later statistics file still appears.
    RunMacro({"[10040] ../2 clays", "[10044] *.PID", "[10031]", "[11005] *.STA"});

    EXPECT_EQ(Written("*.pid;*.sta"), QStringList{"si.sta"});
    // The name "../2 clays" is turned into the plain file name "_2 clays.pkp", so a preset's name
    // can't lead out of UserFolder.
    EXPECT_TRUE(User().LastMessage().contains(UserFolder + "_2 clays.pkp")) << User().LastMessage();
}

TEST(MacroRunner, AnExistingOutputStaysUnlessTheMacroOrTheUserAllowsIt)
{
    LoadFile();
    const QString report = WorkFolder + "si.pid";
    // Puts a known old report in place and tells by its first word whether the run replaced it.
    // The second number of [DELAY] is the macro's own leave to overwrite.
    const auto replaces = [&](const QString& options) {
        SaveLines(report, {"old"});
        RunMacro({"[DELAY] " + options, "[10040]", "[10044] *.PID"});
        return !FileStartsWith(report, "old");
    };
    User().Answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(replaces("0, 0"));
    EXPECT_TRUE(replaces("0, 0"));
    EXPECT_TRUE(replaces("0, 1"));
    // The two answers served the first two runs; the third had the macro's leave and asked
    // nothing.
    EXPECT_EQ(User().Asked.size(), 2U);

    // A silent run has nobody to ask, so without the macro's leave the old file stays and the
    // count of questions doesn't rise.
    Arguments = {.Silent = true, .RunMacro = true};
    EXPECT_FALSE(replaces("0, 0"));
    EXPECT_EQ(User().Asked.size(), 2U);
}

TEST(MacroRunner, NeverOverwritesThePatternThatItWorksOn)
{
    LoadFile();
    const QByteArray measured = BytesOf(WorkFolder + "si.dif");

    // Tries both ways to the same file: the mask *.DIF, which for this pattern gives si.dif, and
    // the name ./si.dif, which is spelled differently. The smoothing comes first so that the
    // written data would differ from the measured ones.
    RunMacro({"[10023] 0, 9", "[11002] *.DIF", "[10040]", "[10044] ./si.dif"});

    EXPECT_EQ(BytesOf(WorkFolder + "si.dif"), measured);
    EXPECT_TRUE(User().LastMessage().contains("Output Would Replace the Pattern File"));
}

TEST(MacroRunner, AMaskAfterAFolderNamesThePatternsOwnFileInThatFolder)
{
    LoadFile();
    const QString other = WorkFolder + "other/";
    ASSERT_TRUE(QDir().mkpath(other));

    // One folder is given relative to WorkFolder and the other as a full path; both must lead to
    // the same place, with the pattern's name put in for the star.
    RunMacro({"[10040]", "[10044] other/*.PID", "[10041] " + other + "*.PKS"});

    EXPECT_EQ(ListFiles(other, "*"), QStringList({"si.pid", "si.pks"}));
    EXPECT_TRUE(Written("*.pid;*.pks").isEmpty());
    EXPECT_EQ(User().LastStatus(), Ended);
}

TEST(MacroRunner, WaitsOnlyWhereSomebodyCanSee)
{
    LoadFile();

    RunMacro({"[10050]"});
    EXPECT_EQ(User().LastStatus(), Ended);
    EXPECT_EQ(User().Waited, 0ms) << "each window of the fit was shown to nobody";

    RunMacro({"[DELAY] 1, 1, 0, 0", "[10031]"});
    EXPECT_GT(User().Waited, 0ms) << "the macro asks for a pause between its steps";
}

TEST(MacroRunner, OnlyARunThatWentToItsEndQuits)
{
    LoadFile();
    int quits = 0;
    const ScopedHandler quit(Command::QuitProgram, [&] { ++quits; });
    // The last number of [DELAY] asks to quit after the run. The launch at the end shows whether
    // the run got through all its steps.
    const QStringList macro{"[DELAY] 1, 1, 0, 1", "[10031]", "[10200] last"};

    // The escape is noticed only after one poll, so the first step has already been announced when
    // the run stops, and the launch is never reached.
    User().EscapeAfterPolls = 1;
    RunMacro(macro);
    EXPECT_TRUE(User().Statuses.contains("Task Macro [Erase Listed Peaks]"));
    EXPECT_EQ(User().LastStatus(), Cancelled);
    EXPECT_TRUE(User().Launched.isEmpty());
    EXPECT_EQ(quits, 0);

    RunMacro(macro);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(ShutdownMode, Shutdown::None);

    const MacroOptionsRec both{.ShutDown = true, .QuitAfter = true};
    // Shutting down goes before quitting but needs a run of more than 120 s. At exactly 120 s the
    // program stays open and doesn't fall back to quitting; half a second more is enough, so the
    // time must not be cut to whole seconds.
    EXPECT_EQ(WhatFollowsMacro(both, 120s), AfterMacro::Stay);
    EXPECT_EQ(WhatFollowsMacro(both, 120s + 500ms), AfterMacro::ShutDown) << "a run of more than 120 s";
    EXPECT_EQ(WhatFollowsMacro(both, 121s), AfterMacro::ShutDown);
}

} // namespace
} // namespace kelo

namespace kelo {
namespace {

// One analysis with its outputs. The steps are put after the list step, so they run on both
// patterns.
struct SecondFailsCase {
    const char* Name;
    QStringList Steps;
    QStringList Written; // the extensions of the outputs that the first pattern's analysis gives it
};

// A list of two patterns, of which the second gives each analysis nothing to work on: what its outputs write, print or
// overlay is of the pattern at hand or nothing, never what the first pattern left behind.
TEST(MacroRunner, AnAnalysisThatFindsNothingInTheSecondFileGivesItNoneOfTheFirstFilesResults)
{
    ReadAtomData();
    LoadPDFIndex();
    // Holds a copy of a.dif in a folder of its own, so that the search for similar files has a
    // match for the first pattern and its report isn't empty.
    const QString copies = Scratch("alike") + "/";
    QDir().mkpath(copies);
    const QString silicon = WriteSilicon("a.dif", 0, SiliconLines::Doublets);
    ASSERT_TRUE(QFile::copy(silicon, copies + "copy.dif"));
    {
        // A scan from 20 to 90 without a single peak is current just long enough to be exported as
        // b.dif; the rollback puts the former scan back at the end of the block.
        const QScopedValueRollback flat(CurrentScan, GaussianScan({}, 20, 90));
        ExportScan(ScanExport::Dif, WorkFolder + "b.dif");
    }
    SaveLines(UserFolder + "two.lst", {silicon, WorkFolder + "b.dif"});
    const QString similar = QString("[10150] %1*.dif(%2)").arg(copies).arg(int(PatternFormat::KeloAscii));
    const SecondFailsCase cases[] = {
        {"peaks",
         {"[10040]", "[10067] *.XML", "[10041] *.PKS", "[10044] *.PID", "[11000] *.SAV"},
         {"xml", "pks", "pid", "sav"}},
        {"profiles", {"[10050]", "[10052] *.FIT", "[10053] *.PFT"}, {"fit", "pft"}},
        {"calibration", {"[10011] 0, 0, 0.3, 2, 10, 0, 0 (Silicon (SRM 640f))", "[10012] *.2TH"}, {"2th"}},
        {"indexing and cell",
         {"[10080] 0, 0, 1, 0, 0, 0, 0, 0, 25, 60, 0.3, 0", "[10081] *.HKL",
          "[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1, 0, 0 (8=Si)", "[10091] *.ABC"},
         {"hkl", "abc"}},
        {"search/match", {"[10100]", "[10101] *.GSM", "[10102] *.PLF", "[10104]"}, {"gsm", "plf"}},
        {"line search/match",
         {"[10130] 40, 12, 5, 5, 3, 40, 0", "[10131] *.GSM", "[10134]", "[10105] *.RPT"},
         {"gsm", "rpt"}},
        {"similar files", {similar, "[10152] *.SFS", "[10151]"}, {"sfs"}},
    };
    int leftUndone = 0;
    for (const SecondFailsCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const QString& extension : c.Written) {
            // Cases share extensions: both searches write *.gsm, so a file left by the earlier one
            // would count as the result of the later one.
            QFile::remove(WorkFolder + "a." + extension);
            QFile::remove(WorkFolder + "b." + extension);
        }
        RunMacroInBatch(QStringList("[10017] two.lst") + c.Steps);
        for (const QString& extension : c.Written) {
            EXPECT_GT(SafeFileLen(WorkFolder + "a." + extension), 0) << qPrintable(extension);
            EXPECT_FALSE(FileExists(WorkFolder + "b." + extension)) << qPrintable(extension);
        }
        // Shows that the run did reach the second pattern; otherwise its missing outputs would
        // prove nothing.
        EXPECT_EQ(CurrentScan.FileName, "b.dif");
        // The phases found on the first pattern are none of the second's: a search takes them off, where a phase ID
        // report would have named them.
        EXPECT_EQ(OverlayCount(), 0);
        EXPECT_EQ(ScanCount(), 1);
        // The second pattern's step gives its own reason, or ends the run, as its analysis does; the list of work
        // left undone names the pattern.
        EXPECT_FALSE(User().Messages.isEmpty());
        if (User().Messages.last().startsWith("Task Macro [Test] has Left Work Undone")) {
            ++leftUndone;
            // The first line is the heading of the summary. The lines after it must name b.dif, as
            // the first pattern had all its work done.
            for (const QString& line : User().Messages.last().split('\n').mid(1))
                EXPECT_TRUE(line.contains("[b.dif]")) << qPrintable(line);
        }
        User().Messages.clear();
    }
    // The check of the summary stands behind a condition, so this makes sure that at least one
    // case went through it.
    EXPECT_GT(leftUndone, 0) << "no analysis left work undone on the second pattern";
}

TEST(MacroRunner, ACardThatEachFileOfAListOverlaysIsAPhaseOfEach)
{
    LoadPDFIndex();
    SaveLines(UserFolder + "two.lst", {WriteSilicon("a.dif"), WriteSilicon("b.dif", 0.1)});
    RunMacroInBatch({"[10017] two.lst", "[10078] 99-0001"});
    EXPECT_EQ(CurrentScan.FileName, "b.dif");
    // One card after two patterns: it was neither added twice nor lost on the change of pattern.
    // The check below then tells a card that b.dif overlaid itself from one merely kept from
    // a.dif.
    ASSERT_EQ(OverlayCount(), 1);
    EXPECT_FALSE(RefOverlay[1].IsKept()) << qPrintable(RefOverlay[1].KeptFrom);
    EXPECT_EQ(User().Messages, QStringList());
}

} // namespace
} // namespace kelo
