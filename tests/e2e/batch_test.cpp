/*
 * Runs the program as a batch process and judges it from outside, by its exit status, its standard
 * error and the files it leaves. A test first writes a macro and its patterns, then calls RunKelo
 * with /m=1 to run that macro. Status 0 stands for a run that did all its work, 1 for one that
 * left something undone or altered, even if its other outputs were written. Where a test runs the
 * program more than once, the later run starts from the settings and files that the earlier one
 * left, so the order of the runs is part of the test.
 */
#include "e2e/runkelo.h"
#include "engine/macros/catalogue.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "support/engine/taskmacros.h"
#include "support/printing.h"
#include "support/sandbox.h"
#include "support/shareddata.h"

#include <QPrinterInfo>
#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

// Writes the file of macro 1 directly, header and all, where the other tests hand bare steps to
// WriteMacro. The name on the [MACRO] line matters: messages of the run quote it, as in "Cancel of
// Task Macro [Identify]".
void WriteIdentifyMacro()
{
    SaveLines(MacroFileName(1), {"[MACRO] Identify", "[DELAY] 0, 1, 0, 0", "[FWHMC] 0, 0.1 (Constant FWHM)",
                                 "[10020] Current Settings", "[10022]", "[10040] Current Settings", "[10044] *.PID",
                                 "[10100] Current Settings", "[10101] *.GSM", "[END]"});
}

TEST(BatchMode, IdentifiesAMixtureOnANewProfile)
{
    SKIP_WITHOUT_SHARED_DATA();
    WriteIdentifyMacro();
    const QString pattern = WriteScratch("cpd-1e.xy", BytesOf(SharedData("patterns/iucr/cpd-1e.xy")));

    const Ending ending = RunKelo({pattern, "/s", "/m=1", "/yes"});

    EXPECT_EQ(ending.Status, 0);
    EXPECT_EQ(ending.Errors, "");
    EXPECT_TRUE(BytesOf(WorkFolder + "cpd-1e.pid").contains("36.2"));
    // Lower case on both sides, so that the capitals of the phase names in the hit list do not
    // matter.
    const QByteArray hits = BytesOf(WorkFolder + "cpd-1e.gsm").toLower();
    for (const char* phase : {"corundum", "zincite", "fluorite"})
        EXPECT_TRUE(hits.contains(phase)) << phase;
}

TEST(BatchMode, AMissingPatternFailsThoughAnEarlierRunHadOne)
{
    WriteIdentifyMacro();
    // The first run must succeed, or there would be no earlier pattern that the second could
    // wrongly fall back on.
    ASSERT_EQ(RunKelo({WriteSilicon("si.dif"), "/s", "/m=1"}).Status, 0);

    const Ending ending = RunKelo({"absent.xy", "/s", "/m=1"});

    EXPECT_EQ(ending.Status, 1);
    EXPECT_TRUE(ending.Errors.contains("absent.xy")) << ending.Errors;
    // The cancel line has to be the last thing said, so the run stops there and adds nothing after
    // it.
    EXPECT_TRUE(ending.Errors.endsWith("Cancel of Task Macro [Identify]\n")) << ending.Errors;
}

// The settings of the run hold a value that their line leaves as it was: the run goes on with the one before and says
// so on standard error; a file of an earlier version may hold such values where the run uses none, and fails nothing.
TEST(BatchMode, SettingsLeftAsTheyWereAreSaid)
{
    WriteMacro({"[10040] Current Settings", "[10044] *.PID"});
    // This run leaves the settings file that the next one reads and that is edited further down.
    ASSERT_EQ(RunKelo({WriteSilicon("si.dif"), "/s", "/m=1"}).Status, 0);
    // The settings as the program wrote them are sound.
    const Ending sound = RunKelo({WriteSilicon("si.dif"), "/s", "/m=1"});
    EXPECT_EQ(sound.Status, 0);
    EXPECT_FALSE(sound.Errors.contains("Out of Range")) << sound.Errors;
    QStringList lines = ReadLines(ProgFileName("ini"));
    for (QString& line : lines)
        if (line.startsWith("PEAK=")) {
            // The five characters of "PEAK=" are cut off before the split. Empty parts are skipped
            // so that repeated spaces do not shift the positions: index 2 is the third value,
            // which the message, counting from one, calls 3.
            QStringList values = line.mid(5).split(u' ', Qt::SkipEmptyParts);
            values[2] = "abc";
            line = "PEAK= " + values.join(u' ');
        }
    SaveLines(ProgFileName("ini"), lines);

    const Ending ending = RunKelo({WriteSilicon("si.dif"), "/s", "/m=1"});
    EXPECT_EQ(ending.Status, 0);
    EXPECT_TRUE(ending.Errors.contains("Settings Line PEAK: Value(s) 3 Out of Range, Left as They Were"))
        << ending.Errors;
    // The peak file shows that the run went on after the complaint.
    EXPECT_TRUE(FileExists(WorkFolder + "si.pid"));
}

// A step's value out of its range is brought within it: the step and those after it run, the message names both values,
// and the status is 1.
TEST(BatchMode, AValueBroughtWithinItsRangeIsSaidAndFailsTheRun)
{
    WriteMacro({"[10004] -3", "[10040] Current Settings", "[10044] *.PID"});
    const Ending ending = RunKelo({WriteSilicon("si.dif"), "/s", "/m=1"});
    EXPECT_EQ(ending.Status, 1);
    EXPECT_TRUE(ending.Errors.contains("with Values Brought within Their Ranges: -3 as 0")) << ending.Errors;
    EXPECT_TRUE(FileExists(WorkFolder + "si.pid"));
}

TEST(BatchMode, DoesWithoutADisplayThatCannotBeReached)
{
    WriteMacro({"[10040] Current Settings", "[10044] *.PID"});

    // The last argument is the display that the program is told to use, one at which no server is
    // expected to answer.
    const Ending ending = RunKelo({WriteSilicon("si.dif"), "/s", "/m=1"}, {}, ":65000");

    EXPECT_EQ(ending.Status, 0) << ending.Errors;
    EXPECT_TRUE(FileExists(WorkFolder + "si.pid"));
}

TEST(BatchMode, OneDamagedFileAmongAHundredIsNamedAndTheOthersAreReported)
{
    QStringList list;
    for (int number = 1; number <= 100; ++number)
        list << WriteSilicon(QString("si%1.dif").arg(number));
    // The numbers start at 1 and the indices at 0, so list[41] is si42.dif, the file named in the
    // message below. It is overwritten after the list is built, which leaves 99 good patterns and
    // so 99 peak files.
    SaveLines(list[41], {"damaged"});
    SaveLines(UserFolder + "all.lst", list);
    WriteMacro({"[10017] all.lst", "[10040] Current Settings", "[10044] *.PID"});

    const Ending ending = RunKelo({"/s", "/m=1"});

    EXPECT_EQ(ListFiles(WorkFolder, "*.pid").size(), 99);
    EXPECT_TRUE(ending.Errors.startsWith("Unable to Read [si42.dif]")) << ending.Errors;
    EXPECT_EQ(ending.Status, 1);
}

TEST(BatchMode, APatternCutShortIsNamedAndWorkedOnButTheRunFails)
{
    QByteArray text;
    // The points run from 5 degrees in steps of 0.002, with a peak wherever the angle is 5 more
    // than a multiple of ten: 5, 15, up to 65. With 32001 points kept, the last has i = 32000 and
    // lies at 5 + 64 = 69 degrees; 33000 - 32001 = 999 are left out. The message checked below
    // holds these numbers, so a change here must be carried over there.
    for (int i = 0; i < 33000; ++i) {
        const double angle = 5 + i * 0.002;
        const double peak = std::exp(-std::pow((std::fmod(angle, 10) - 5) / 0.05, 2));
        text += QByteArray::number(angle, 'f', 3) + ' ' + QByteArray::number(std::round(100 + 5000 * peak)) + '\n';
    }
    const QString cut = WriteScratch("long.xy", text);
    SaveLines(UserFolder + "both.lst", {cut, WriteSilicon("si.dif")});
    WriteMacro({"[10017] both.lst", "[10040] Current Settings", "[10044] *.PID"});
    const Ending fromMacro = RunKelo({"/s", "/m=1"});
    EXPECT_TRUE(FileExists(WorkFolder + "long.pid"));
    EXPECT_TRUE(FileExists(WorkFolder + "si.pid"));
    // Removed so that the check at the end can be met only by the run from the command line, not
    // by what the macro's list left behind.
    QFile::remove(WorkFolder + "long.pid");
    WriteMacro({"[10040] Current Settings", "[10044] *.PID"});
    const Ending fromCommandLine = RunKelo({cut, "/s", "/m=1"});

    for (const Ending& ending : {fromCommandLine, fromMacro}) {
        EXPECT_EQ(ending.Status, 1);
        // A count of exactly one: the warning must neither be missing nor be repeated, whether the
        // pattern came from a list or from the command line.
        EXPECT_EQ(ending.Errors.count("Reading [long.xy] Too Many Data Points (Max 32001 Allowed)! The Last 999 of the "
                                      "33000 Points Are Left Out: the Pattern Ends at 69.0°"),
                  1)
            << ending.Errors;
    }
    EXPECT_TRUE(FileExists(WorkFolder + "long.pid"));
}

TEST(BatchMode, ASearchThatFindsNothingFailsAndNamesThePattern)
{
    // A constant 100 counts from 10 to 39.98 degrees gives a search no peak to work with.
    QByteArray text;
    for (int i = 0; i < 1500; ++i)
        text += QByteArray::number(10 + i * 0.02, 'f', 2) + " 100\n";
    const QString flat = WriteScratch("flat.xy", text);
    WriteMacro({"[10100] Current Settings", "[10101] *.GSM"});

    const Ending ending = RunKelo({flat, "/s", "/m=1"});

    EXPECT_EQ(ending.Status, 1);
    EXPECT_TRUE(ending.Errors.contains("No Match Found in the Search of [flat.xy]")) << ending.Errors;
    EXPECT_FALSE(FileExists(WorkFolder + "flat.gsm"));
}

// A hit list is written of the search that the step follows; without that search a run writes nothing, and fails.
TEST(BatchMode, HitListOutputsApartFromTheirSearchFailAndNameTheStepSkipped)
{
    // Skipped is the caption by which the message names the step, and Output the file that the
    // step's mask would have given for si.dif. Neither case holds step 10100, the search; the
    // second puts a peak search first, which does not stand in for it.
    const struct {
        QStringList Steps;
        QString Skipped;
        QString Output;
    } cases[] = {
        {{"[10102] *.PLF", "[10102] hits.plf"}, "Save S/M Hit Listing (*.PLF)", "si.plf"},
        {{"[10040] Current Settings", "[10105] *.RPT", "[10101] *.GSM"}, "File S/M Hit Listing (*.GSM)", "si.gsm"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.Steps.join(' ').toStdString());
        WriteMacro(each.Steps);

        const Ending ending = RunKelo({WriteSilicon("si.dif"), "/s", "/m=1", "/yes"});

        EXPECT_EQ(ending.Status, 1);
        EXPECT_TRUE(ending.Errors.contains("Task Macro [Test] has Left Work Undone:")) << ending.Errors;
        EXPECT_TRUE(ending.Errors.contains("Task [" + each.Skipped + "] was Skipped on [si.dif]")) << ending.Errors;
        EXPECT_FALSE(FileExists(WorkFolder + each.Output));
        // Only the first case names hits.plf, an output with a fixed name instead of a mask; for
        // the second the check holds trivially.
        EXPECT_FALSE(FileExists(WorkFolder + "hits.plf"));
    }
}

TEST(BatchMode, LatticeStepsOnTooFewPeaksFailWithTheirReasonAndWriteNoCellData)
{
    // Without peaks there is nothing to refine or to index, so both lattice steps must give their
    // own reason.
    QByteArray text;
    for (int i = 0; i < 1500; ++i)
        text += QByteArray::number(10 + i * 0.02, 'f', 2) + " 100\n";
    const QString flat = WriteScratch("flat.xy", text);
    WriteMacro({"[10082] Current Settings", "[10083] *.LCC", "[10090] 1, 0, 0, 0, 0, 0, 0.3, 2, 0, 0, 0, 0, 1",
                "[10092] lattice"});

    const Ending ending = RunKelo({flat, "/s", "/m=1"});

    EXPECT_EQ(ending.Status, 1);
    EXPECT_TRUE(ending.Errors.contains("Task Macro [Test] has Left Work Undone:")) << ending.Errors;
    EXPECT_TRUE(ending.Errors.contains("Insufficient Number of Peaks to Refine!")) << ending.Errors;
    EXPECT_TRUE(ending.Errors.contains("No Peak of [flat.xy] Has Miller Indices")) << ending.Errors;
    // The two outputs are looked for in different folders: the one named outright in UserFolder,
    // the one named by a mask in WorkFolder.
    EXPECT_FALSE(FileExists(UserFolder + "lattice.ucd"));
    EXPECT_FALSE(FileExists(WorkFolder + "flat.lcc"));
}

// Without a screen, a run whose macro draws nothing goes without windows and fonts; its outputs are those of any run.
TEST(BatchMode, WithoutAScreenEveryOutputThatDrawsNothingIsWritten)
{
    // The order is that of the run: a step that writes results follows the one that makes them, as
    // 10044 follows 10040 and 10101 follows 10100.
    const std::vector<int> tasks{11003, 11004, 11005, 10040, 10041, 10042, 10043, 10044,
                                 11000, 10050, 10052, 10053, 10100, 10101, 10102};
    QStringList steps;
    // A task without a mask leaves a space after its number, which trimmed() removes: "[10040] "
    // becomes "[10040]".
    for (const int task : tasks)
        steps << QString("[%1] %2").arg(task).arg(TaskMask(task)).trimmed();
    WriteMacro(steps);

    // Profiles fit the lines that copper gives.
    const Ending ending = RunKelo({WriteSilicon("si.dif", 0, SiliconLines::Doublets), "/s", "/m=1"});

    EXPECT_EQ(ending.Status, 0) << ending.Errors;
    EXPECT_EQ(ending.Errors, "");
    for (const int task : tasks) {
        // Tasks with an empty mask write no file of their own to look for. For the rest the length
        // must be above zero, so an empty file fails too.
        if (!TaskMask(task).isEmpty()) {
            EXPECT_GT(SafeFileLen(WorkFolder + SetFileExt("si", TaskMask(task))), 0) << TaskCaption(task);
        }
    }
}

TEST(BatchMode, AMacroThatPrintsFindsThePrinterWhenItPrints)
{
    // With a default printer the report would go to paper and no PDF would appear, so the test can
    // only run where there is none.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed, which the report would go to";
    WriteMacro({"[10040] Current Settings", "[10047] Current Settings"});

    const Ending ending = RunKelo({WriteSilicon("si.dif"), "/s", "/m=1"});

    EXPECT_EQ(ending.Status, 0) << ending.Errors;
    EXPECT_TRUE(BytesOf(WorkFolder + "si - Peak Search Report.pdf").startsWith("%PDF"));
}

TEST(BatchMode, AMacroThatCannotRunFailsWithoutWaiting)
{
    // An empty macro and two single steps, run with no pattern on the command line.
    for (const QStringList& steps : {QStringList(), QStringList("[10018]"), QStringList("[10140] list.txt")}) {
        WriteMacro(steps);
        const Ending ending = RunKelo({"/s", "/m=1"});
        // value(0) gives an empty string for the macro without steps, where indexing would go out
        // of range.
        EXPECT_EQ(ending.Status, 1) << steps.value(0);
        EXPECT_NE(ending.Errors, "");
    }
}

} // namespace
} // namespace kelo
