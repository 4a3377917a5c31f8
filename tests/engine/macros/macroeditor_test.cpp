/*
 * Drives the macro editor with scripted replies and checks the steps it holds, the bytes it saves
 * and what its macros do when run. A row of the task catalogue becomes a step, the steps are saved
 * as bracketed text lines under a macro number, and those lines are parsed back to be edited or
 * run on the installed pattern. Replies are queued in User() and have to be there before the call
 * that asks for them. Cell, MacroIndex, FitProfile and the other settings are shared globals,
 * which several tests change between saving and running to show which values a step carries
 * itself. Steps and the selection count from 1, catalogue rows from 0.
 */
#include "engine/core/commands/opendialog.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/tasks.h"
#include "engine/macros/captions/strings.h"
#include "engine/macros/macroeditor.h"
#include "engine/macros/macrofile.h"
#include "engine/macros/runner.h"
#include "engine/macros/stepoptions.h"
#include "engine/macros/steps.h"
#include "engine/macros/tasks/parameters.h"
#include "engine/model/calibration.h"
#include "engine/model/filetypes.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/openoptions.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/model/reflections.h"
#include "engine/model/smoothing.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/quant/quantfile.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/presets.h"
#include "engine/stress/latticefiles.h"
#include "engine/stress/stressfiles.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/controlfile.h"
#include "engine/wholefit/wpfmodels.h"
#include "platform/codec.h"
#include "platform/convert.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/gaussianscan.h"
#include "support/engine/rutilelattice.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/taskmacros.h"
#include "support/printing.h"
#include "support/sandbox.h"

#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>

namespace kelo {
namespace {

using Place = MacroEditor::Place;

class MacroEditing : public testing::Test {
protected:
    // Number 0 is the new macro that has not been given a number by a save under a name.
    MacroEditing() { Editor.LoadMacro(0); }

    // Finds the row by its task and the start of its label, so an empty label takes the first row
    // of the task. The catalogue is listed afresh on each call because its rows change with the
    // preset files and settings that a test has just made. A task that is not listed gives the
    // index one past the last row.
    bool Add(int task, const QString& label = {}, Place place = Place::AfterSelected)
    {
        const Catalogue rows = ListMacroTasks();
        const auto row = std::ranges::find_if(
            rows, [&](const CatalogueRow& each) { return each.Task == task && each.Label.startsWith(label); });
        return Editor.AddTask(rows, int(row - rows.begin()), place);
    }

    // The task numbers in step order, so that one comparison checks both which steps are there and
    // how main tasks and sub-tasks are arranged.
    std::vector<int> Tasks() const
    {
        std::vector<int> tasks;
        for (const MacroTaskRec& step : Editor.Macro().Steps)
            tasks.push_back(step.TaskID);
        return tasks;
    }

    // Reads the step that was added last, as adding moves the selection to it. The trimming keeps
    // the indentation of a step's text out of the comparisons.
    QString SelectedText() const { return StepText(Editor.Macro().Steps[Editor.Selected()]).trimmed(); }

    QByteArray SaveAs(const QString& name)
    {
        // Save asks for the name, so the reply is queued first; the number is read only after the
        // save, which may have changed it. Bytes are returned rather than lines so that the line
        // ends are compared too.
        User().Texts = {name};
        EXPECT_TRUE(Editor.Save());
        return BytesOf(MacroFileName(Editor.Number()));
    }

    MacroEditor Editor;
};

TEST(TaskCatalogue, ListsPresetsAndKeepsSubTasksWithTheirTasksWhenSorted)
{
    CalibCurves = {{"Curve"}};
    CalibSet.CurveSel = 0;
    // With the shipped search preset.
    EXPECT_EQ(CountOf(ListMacroTasks()), 117 + 1);

    for (const char* name : {"kelo6.prn", "wide.prn", "kelo6.bgs", "a.wt%", "b.wt%", "c.p6c", "steel.sip"})
        SaveLines(UserFolder + name, {});
    const Catalogue rows = ListMacroTasks();
    // 135 rows, 17 more than before the seven files were written, so a file can bring more than
    // one row: each of the two wt% presets counts for five.
    EXPECT_EQ(CountOf(rows), 118 + 1 + 1 + 2 * 5 + 4 + 1);
    EXPECT_EQ(rows[1].Text(), "Print Plot [wide]");
    // The stress task, as the other tasks of presets: the current settings, each preset, then its outputs.
    const auto stress = std::ranges::find(rows, 10110, &CatalogueRow::Task);
    ASSERT_NE(stress, rows.end());
    QStringList texts;
    // Six rows cover the two ways to run the task and its four outputs; the test on the end keeps
    // a short catalogue from being read past its last row.
    for (auto row = stress; row != rows.end() && texts.size() < 6; ++row)
        texts << row->Text().trimmed();
    EXPECT_EQ(texts, QStringList({"Residual Stress [Current Settings]", "Residual Stress [steel]",
                                  "File Stress Report (*.KSI)", "File Stress Report (*.XML)",
                                  "Save Stress-Fit Plot (*.WMF)", "Print Residual Stress Report"}));

    const Catalogue sorted = SortMacroTasks(rows);
    // Sorting may move rows but neither drop nor repeat one.
    EXPECT_TRUE(std::ranges::is_permutation(rows, sorted));
    EXPECT_EQ(sorted[0].Text(), "Add Peaks to d-I Userfile");
    // A parent of 0 marks a main task. Each sub-task must name the last main task met above it,
    // and one at the very top would fail because its parent is not 0.
    int mainTask = 0;
    for (const CatalogueRow& row : sorted) {
        if (ParentTask(row.Task) == 0)
            mainTask = row.Task;
        else
            EXPECT_EQ(ParentTask(row.Task), mainTask) << row.Text();
    }
}

TEST_F(MacroEditing, TheReportOfAnAssayIsFiledUnderTheMaskOfTheMethodOfItsPreset)
{
    // The mask of the report follows from the result source stored in the preset, so a real set-up
    // is written here, while its neighbour holds text that is none.
    QuantSetupRec setup;
    setup.ResultSource = QuantSource::Internal;
    Codec out;
    int mixtures = 0;
    XferQuantSetup(out.Tag("R5"), setup, mixtures);
    SaveBytes(UserFolder + "internal.wt%", out.Bytes());
    SaveLines(UserFolder + "unreadable.wt%", {"no set-up"});

    // Keeps the order of the rows, so the same expected list also shows that sorting leaves each
    // report in its place.
    const auto reports = [](const Catalogue& rows) {
        QStringList texts;
        for (const CatalogueRow& row : rows)
            if (row.Task == 10121)
                texts << row.Text().trimmed();
        return texts;
    };
    const QStringList expected{"File Rapid-Assay Report (*.INT)", "File Rapid-Assay Report (*.RIR)"};
    EXPECT_EQ(reports(ListMacroTasks()), expected);
    EXPECT_EQ(reports(SortMacroTasks(ListMacroTasks())), expected);

    // Only the report is asked for, yet two steps result: its parent 10120 comes first and carries
    // the name of the preset under which the row was listed.
    ASSERT_TRUE(Add(10121, "*.INT"));
    EXPECT_EQ(Editor.Macro().Steps, NumberedList<MacroTaskRec>({{10120, "internal"}, {10121, "*.INT"}}));
    EXPECT_EQ(SelectedText(), "File Rapid-Assay Report (*.INT)");
}

TEST(MacroFile, ReadsWhatWasWrittenByHand)
{
    // Comma, blank and bar all separate the options. A line without a bracketed number and the
    // unknown task 09999 are passed over, and nothing after [END] is read, so 10040 is missing
    // from the steps.
    const TaskMacroRec macro =
        ParseTaskMacro({"[macro] Tom's clays", "[DELAY] 1,0 1|0", "remark", "[09999] x", "[10017] a.lst 'comment",
                        "[10044] Tom's.pid\t'comment", "[10022] \t'comment", "[10015]", "[END]", "[10040]"});

    EXPECT_EQ(macro.Options.Title, "Tom's clays");
    EXPECT_TRUE(macro.Options.Pause && !macro.Options.Overwrite && macro.Options.ShutDown && !macro.Options.QuitAfter);
    // The apostrophe inside Tom's.pid belongs to the name, while one after a blank or a tab opens
    // a comment. A step with nothing but a comment has empty parameters.
    EXPECT_EQ(macro.Steps, NumberedList<MacroTaskRec>({{10017, "a.lst"}, {10044, "Tom's.pid"}, {10022}, {10015}}));
    // Four steps were kept, although ten lines were given.
    EXPECT_EQ(macro.Options.ReadStep, 4);
}

TEST(MacroFile, GivesBackTheParametersOfEachStepAsTheyWereWritten)
{
    TaskMacroRec written;
    written.Options.Title = "Tom's \"dry\" clays; 5 µm, Å-cut, é";
    // Quotes, separators, a leading apostrophe and letters beyond ASCII are the characters that
    // could be mistaken for syntax or lost in encoding.
    written.Steps = NumberedList<MacroTaskRec>(
        {{10040, "Current Settings"}, {10044, "'Run 3' of Tom's.pid"}, {10044, "a; b, \"c\" é.pid"}, {10022}});
    const TaskMacroRec read = ParseTaskMacro(TaskMacroLines(written));
    EXPECT_EQ(read.Options.Title, written.Options.Title);
    EXPECT_EQ(read.Steps, written.Steps);

    // As an editor may leave them: a tab before the parameters, and a step of none without its comment.
    EXPECT_EQ(ParseTaskMacro({"[10040]\tCurrent Settings\t'Find All Peaks", "[10022] \t", "[10044] 'a.pid\t"}).Steps,
              NumberedList<MacroTaskRec>({{10040, "Current Settings"}, {10022}, {10044, "'a.pid"}}));
}

// An unknown but well-formed number is skipped in silence, whereas a number that cannot be read
// refuses the whole macro. The parser throws; ReadTaskMacro turns that into false and a message
// that quotes the line.
TEST(MacroFile, ADamagedStepRefusesTheMacroAndIsNamed)
{
    for (const QString damaged : {"[10 40] a.pid", "[NaN]", "[1x022]"}) {
        EXPECT_THROW(ParseTaskMacro({"[MACRO] Clays", damaged, "[10022]"}), Error) << damaged.toStdString();
        SaveLines(MacroFileName(3), {"[MACRO] Clays", damaged, "[10022]", "[END]"});
        // Without this the message of the previous damaged line could still be the last one.
        User().Messages.clear();
        EXPECT_FALSE(ReadTaskMacro(3));
        EXPECT_THAT(User().LastMessage().toStdString(), testing::HasSubstr(damaged.toStdString()));
    }
}

TEST_F(MacroEditing, WritesTheFileFormat)
{
    Add(10040);
    Add(10041);

    // The part after the tab is the task's text for a human reader, which the parser drops again.
    // The lines end in CR LF.
    EXPECT_EQ(SaveAs("Peaks"), "[MACRO] Peaks\r\n[DELAY] 0, 1, 0, 0\r\n[FWHMC] 0, 0.1 (Constant FWHM)\r\n"
                               "[10040] Current Settings\t'Find All Peaks\r\n"
                               "[10041] *.PKS\t'Save Peak Listing (*.PKS)\r\n[END]\r\n");
}

// Saves a step of every available row, changes what the steps were made from, then loads and saves
// again. Equal bytes show that the values come from the file and not from the settings of the
// moment.
TEST_F(MacroEditing, AMacroOfEveryTaskIsSavedAgainAsItWasWhateverHasChanged)
{
    // Peaks, a painted range and a selected calibration curve make tasks available that would
    // otherwise be refused.
    LoadSilicon();
    PeakFind();
    MakePaint({27, 30});
    CalibCurves = {{"Curve (old)"}};
    CalibSet.CurveSel = 0;
    WritePeakPreset(UserFolder + "2 passes.pkp");
    const Catalogue rows = ListMacroTasks();
    for (int index = 0; index < CountOf(rows); ++index) {
        // Queued anew for each row, since a task that asks uses up its reply and the next one may
        // ask as well.
        User().Texts = {"99-0001"};
        User().Files = {"/data/Tom's.lst"};
        EXPECT_EQ(Editor.AddTask(rows, index), IsTaskAvailable(rows[size_t(index)].Task)) << rows[size_t(index)].Text();
    }
    // Shorter than the twelve values the editor itself writes for this task; such a line must be
    // saved as it stands, not filled up.
    Editor.Edit().Steps.Add({10080, "0, 0, 1, 1"});
    const QByteArray first = SaveAs("Tom's 'all'");
    // The painted range 27 to 30 is written with the angles, so it survives the clearing of the
    // paints below.
    EXPECT_TRUE(first.contains("[RANGE] 27.0/30.0, 28.44, 47.3, 56.12\r\n")) << first.toStdString();

    QFile::remove(UserFolder + "2 passes.pkp");
    CalibCurves.clear();
    ClearPaints();
    SmoothSet.SmoothWidth = 9;
    Prefs.DeadTime = 7;
    ConstantFWHM = 0.3F;
    // The first macro saved under a name has number 1.
    Editor.LoadMacro(1);

    EXPECT_EQ(SaveAs(Editor.Macro().Options.Title), first);
}

TEST_F(MacroEditing, SubTasksStayWithTheirTask)
{
    EXPECT_FALSE(Add(10009)) << "nothing is painted, so neither it nor its parent is added";
    // Adding a sub-task whose main task is absent brings the main task 10100 in first.
    Add(10101);
    Add(10104);
    EXPECT_EQ(Tasks(), (std::vector{10100, 10101, 10104}));

    // With 10101 selected, 10102 goes right behind it and ahead of 10104. The main task 10040,
    // added while 10102 is selected, must not split the group and lands behind 10104.
    Editor.Select(2);
    Add(10102);
    Add(10040);
    EXPECT_EQ(Tasks(), (std::vector{10100, 10101, 10102, 10104, 10040}));

    // Before the first step, 10023 moves the group down by one, so step 2 is now 10100. Removing
    // it takes its three sub-tasks along, and the selection stays at 2, which is then 10040.
    Editor.Select(1);
    Add(10023, {}, Place::BeforeSelected);
    Editor.Select(2);
    Editor.RemoveTask();
    EXPECT_EQ(Tasks(), (std::vector{10023, 10040}));
    EXPECT_EQ(Editor.Selected(), 2);
}

TEST_F(MacroEditing, AsksForTheOptionsOfATask)
{
    User().Held = Qt::ControlModifier;
    // One queue serves the steps below in turn. For the report, .txt gives way to the task's own
    // .pid, while .xml is kept as another format it can write.
    User().Texts = {"result.txt", "result.xml", "notepad", "quartz", "99-0001"};
    Add(10044);
    EXPECT_EQ(SelectedText(), "File Peak Report (*.PID) = result.pid");
    Add(10044);
    EXPECT_EQ(SelectedText(), "File Peak Report (*.PID) = result.xml");
    Add(10200);
    // Changes the step already in the macro, which is why it goes through Edit.
    ChooseForStep(Editor.Edit().Steps.Last(), 3);
    EXPECT_EQ(SelectedText(), "Run Other Program (Shell) = notepad <3>");
    Add(10078);
    EXPECT_EQ(SelectedText(), "Overlay PDF Card = 99-0001");
    Add(10071);
    ChooseForStep(Editor.Edit().Steps.Last(), 1);
    EXPECT_EQ(SelectedText(), "Simulate Pattern [Current Settings] = 1");

    // The folder and base name of the queued file are kept, and its ending becomes the .gsm of the
    // hit listing.
    User().Files = {"/lists/run.who"};
    Add(10079);
    Add(10101);
    EXPECT_EQ(SelectedText(), "File S/M Hit Listing (*.GSM) = /lists/run.gsm");
}

TEST_F(MacroEditing, TheSearchForSimilarFilesShowsWhereItLooks)
{
    LoadSilicon();
    // With nothing specified the step falls back on the pattern folder and all files.
    FindSpec = {};
    Add(10150);
    EXPECT_EQ(Editor.Macro().Steps.Last().TaskLine, PatternFolder() + "*.*");

    FindSpec.Folder = "/data/clays/";
    OpenOptions.FindFileType = int(PatternFormat::XYColumns);
    Add(10150);
    EXPECT_EQ(SelectedText(), "Find Similar Pattern Files = /data/clays/*.xy(30076)");

    // A mask of its own replaces the one made from the file type, and the text to find is trimmed
    // and put in angle brackets.
    FindSpec.Mask = "kaolin.sff";
    FindSpec.Text = " halloysite ";
    Add(10150);
    EXPECT_EQ(Editor.Macro().Steps.Last().TaskLine, "/data/clays/kaolin.sff <halloysite>");
}

TEST_F(MacroEditing, TheQuestionsOfTheLatticeStressAndCellStepsGiveTheValuesThatTheirRunsRead)
{
    SaveLines(UserFolder + "rutile.p6c", {});
    Cell.CrystalSystem = CrystalSystem::Tetragonal;
    Cell.Lengths = {4.59F, 4.59F, 2.96F};
    // One row per question and reply: what is answered and typed, the text shown for the step, and
    // the start of the parameters that its run will read.
    struct Case {
        int Task;
        Answer Reply;
        QString Typed;
        QString Shown;
        QString Line; // how the step's text begins
    };
    const Case cases[] = {
        {10082, Answer::Yes, {}, "Calculate Lattice [rutile] = &Refine", "rutile = &Refine"},
        {10082, Answer::No, {}, "Calculate Lattice [rutile]", "rutile"},
        {10090, Answer::Yes, {}, "Refine Lattice Constants = Tetragonal (Lock)", "1, 3, 0, "},
        {10090, Answer::No, {}, "Refine Lattice Constants = Tetragonal", "0, 3, 0, 4.59, 4.59, 2.96, 90, 90, 90, "},
        {10092, Answer::Yes, "cells", "Save Cell Data for Graphing = cells.ucd", "cells.ucd"},
        {10092, Answer::Yes, "cells.xml", "Save Cell Data for Graphing = cells.xml", "cells.xml"},
        {10080,
         Answer::Yes,
         {},
         "Index Pattern for Unit Cell = All Space Groups",
         "0, 0, 1, 1, 1, 0, 0, 0, 25, 60, 0.3, 0"},
    };
    for (const Case& each : cases) {
        // The reply is queued twice, so a task that asks a second question gets the same answer.
        User().Answers = {each.Reply, each.Reply};
        User().Texts = {each.Typed};
        ASSERT_TRUE(Add(each.Task)) << each.Task;
        const MacroTaskRec& step = Editor.Macro().Steps[Editor.Selected()];
        EXPECT_EQ(SelectedText(), each.Shown) << each.Task;
        EXPECT_TRUE(step.TaskLine.startsWith(each.Line)) << step.TaskLine.toStdString();
    }
    // The stress step is not offered here, but a macro that holds one asks the same as elsewhere.
    TaskMacroRec macro;
    // Taken one by one: the first call gets Yes and adds LPA, the second gets No and leaves the
    // bare preset.
    User().Answers = {Answer::Yes, Answer::No};
    EXPECT_EQ(SetTaskOptions({10110, "steel"}, macro)->TaskLine, "steel = LPA");
    EXPECT_EQ(SetTaskOptions({10110, "steel"}, macro)->TaskLine, "steel");

    // A locked cell keeps its system and the constants of the pattern; one not locked brings its own.
    const MacroTaskRec locked = Editor.Macro().Steps[3];
    // The first number of the line is the lock: 1 for the third step and 0 for the fourth, which
    // carries 4.59, 4.59 and 2.96 itself.
    const MacroTaskRec unlocked = Editor.Macro().Steps[4];
    // Differs from both steps in system and lengths, so each check below shows whether a value
    // came from the step or was left alone.
    Cell.CrystalSystem = CrystalSystem::Cubic;
    Cell.Lengths = {5, 5, 5};
    SetTaskRefine(locked.TaskLine);
    EXPECT_EQ(Cell.CrystalSystem, CrystalSystem::Tetragonal);
    EXPECT_EQ(Cell.Lengths[0], 5);
    SetTaskRefine(unlocked.TaskLine);
    EXPECT_FLOAT_EQ(Cell.Lengths[2], 2.96F);
}

TEST_F(MacroEditing, ACellRefinementMadeInTheEditorRefinesTheCellItNamesAndFilesItsPoint)
{
    InstallPattern(GaussianScan({{28.44, 10000}, {47.30, 5500}, {56.12, 3000}, {69.13, 800}}, 20, 90));
    PeakFind();
    Cell.CrystalSystem = CrystalSystem::Cubic;
    Cell.Lengths = {5.42F, 5.42F, 5.42F};
    User().Answers = {Answer::Yes};
    User().Texts = {"cells"};
    ASSERT_TRUE(Add(10092));
    // Only 10092 was added; the refinement it files a point of came with it as its main task.
    EXPECT_EQ(Tasks(), (std::vector{10090, 10092}));
    SaveAs("Cells");
    // Changed after the save, so that the cubic system found after the run can only come from the
    // step.
    Cell.CrystalSystem = CrystalSystem::Triclinic;

    // RunTaskMacro takes the macro to run from this global.
    MacroIndex = Editor.Number();
    RunTaskMacro();
    EXPECT_EQ(User().LastStatus(), "End of Task Macro [Cells]");
    EXPECT_EQ(Cell.CrystalSystem, CrystalSystem::Cubic);
    // The starting length of 5.42 lies 0.011 away, so an unrefined cell would not pass.
    EXPECT_NEAR(Cell.Lengths[0], 5.431, 0.005);
    EXPECT_TRUE(QFileInfo::exists(UserFolder + "cells.ucd"));
}

TEST_F(MacroEditing, ALatticeStepMadeInTheEditorFitsThePeaksFirstOnlyWhenTheAnalystSaidSo)
{
    struct Case {
        Answer Reply;
        bool Fitted;
    };
    for (const Case each : {Case{Answer::Yes, true}, Case{Answer::No, false}}) {
        SCOPED_TRACE(each.Fitted ? "yes" : "no");
        // Profiles fitted in the first pass would otherwise be counted in the second.
        FitProfile.Clear();
        ASSERT_TRUE(InstallRutileLattice());
        PeakFind();
        ASSERT_FALSE(PeakList.Empty());

        Editor.LoadMacro(0);
        User().Answers = {each.Reply};
        ASSERT_TRUE(Add(10082, "rutile"));
        SaveAs(each.Fitted ? "Fitted" : "Found");
        // No profile exists before the run, so those found after it were made by the lattice step.
        ASSERT_EQ(FitCount(), 0);

        MacroIndex = Editor.Number();
        RunTaskMacro();
        EXPECT_EQ(User().LastStatus(), QString("End of Task Macro [%1]").arg(each.Fitted ? "Fitted" : "Found"));
        EXPECT_EQ(FitCount() > 0, each.Fitted) << "the peaks' profiles are fitted before the lattice is refined";
        EXPECT_EQ(Cell.CrystalSystem, CrystalSystem::Tetragonal);
        EXPECT_NEAR(Cell.Lengths[0], 4.59, 0.01);
    }
}

TEST_F(MacroEditing, TheNewMacroTakesThePlaceOfOneThatIsGone)
{
    Add(10040);
    SaveAs("Peaks");
    ASSERT_TRUE(QFile::remove(MacroFileName(1)));

    Editor.LoadMacro(1);
    // The file of macro 1 is gone, so the editor falls back to the new macro and moves the shared
    // index with it.
    EXPECT_EQ(Editor.Number(), 0);
    EXPECT_EQ(MacroIndex, 0);
    Add(10040);
    // Running writes the macro under number 0 and does not bring back the file of number 1.
    Editor.Run();
    EXPECT_FALSE(FileExists(MacroFileName(1)));
    EXPECT_TRUE(FileStartsWith(MacroFileName(0), "[MACRO] New Macro"));
}

TEST_F(MacroEditing, ANameKeepsItsNumberAndANewOneTakesTheFirstFree)
{
    Add(10040);
    // Saving under a new name leaves the earlier macro in place and takes another number, so the
    // loop fills all 99.
    for (int number = 1; number <= LastMacro; ++number)
        SaveAs("Macro " + QString::number(number));
    // Names are compared without regard to case, so this overwrites Macro 7 and needs no free
    // number.
    SaveAs("MACRO 7");
    EXPECT_EQ(MacroIndex, 7);

    User().Texts = {"One more"};
    EXPECT_FALSE(Editor.Save());
    EXPECT_EQ(User().LastMessage(), "Unable to Save - Max 99 Macros Allowed!");

    User().Answers = {Answer::Yes};
    // Deletes number 7, the only one then free; the new name takes it and appears at index 6 of a
    // list that counts from 0.
    Editor.Delete();
    Add(10040);
    SaveAs("One more");
    EXPECT_EQ(ListSavedMacros().at(6).Title, "One more");
}

// Each task of the window, saved with the options that the window proposes after a peak search and a profile fit,
// with presets saved from the settings that the program starts with, runs over three patterns with no window without a
// word of values out of their ranges or of a preset, a range or a width that gave way: what the window writes as sound
// its runs take as sound.
TEST(MacroDefaults, AStepSavedAsTheWindowProposesRunsWithoutADoubtOfItsValues)
{
    ASSERT_FALSE(LoadSGTables(true));
    ControlFile control;
    control.Model = test::SiliconSetup(5.433F, 0, 0);
    SaveControlFile(DataFileName("own", "wpf"), control);
    LoadSilicon();
    PeakFind();
    MakePaint({27, 30});
    using Writer = bool (*)(const QString&);
    // The writers share one signature, so a single loop can save a preset named own of each kind.
    for (const auto& [write, extension] : {std::pair<Writer, const char*>{WritePeakPreset, "pkp"},
                                           {WriteBackPreset, "bgs"},
                                           {WriteSimPreset, "sps"},
                                           {WriteStressPreset, "sip"},
                                           {WriteLatticePreset, "p6c"},
                                           {WriteFitPreset, "pfp"}})
        ASSERT_TRUE(write(DataFileName("own", extension))) << extension;
    ASSERT_TRUE(SaveSMPreset("own", {}));
    const PatternSources patterns{{WriteSilicon("a.dif"), PatternFormat::KeloAscii},
                                  {WriteSilicon("b.dif", 0.3, SiliconLines::Doublets), PatternFormat::KeloAscii},
                                  {WriteSilicon("c.dif", -0.2), PatternFormat::KeloAscii}};
    // Parts of messages, matched by their wording: when a message is reworded, its part here has
    // to follow, or the check no longer sees it.
    const QStringList doubts{"Brought within",   "Out of Range", "Lies Beyond the Pattern", "Standards Hold No",
                             "Corrects Nothing", "No Angles",    "Constant FWHM",           "Ticked Crystal Systems",
                             "can't be Read",    "Preset [",     "Unable to Read"};
    const Catalogue rows = ListMacroTasks();
    const auto rowOf = [&rows](int task) {
        return int(std::ranges::find(rows, task, &CatalogueRow::Task) - rows.begin());
    };
    int run = 0;
    for (int index = 0; index < CountOf(rows); ++index) {
        User().TakesProposals = true;
        MacroEditor editor;
        editor.LoadMacro(0);
        // Each row gets a fresh editor with a peak search and a profile fit in front, so that
        // tasks which need peaks or profiles have them.
        editor.AddTask(rows, rowOf(Task::FindPeaks.Id));
        editor.AddTask(rows, rowOf(Task::FitPeaks.Id));
        // A row that cannot be added is passed over; the count at the end makes sure that not too
        // many are.
        if (!editor.AddTask(rows, index))
            continue;
        // The same name each time reuses one number, so more than 100 saves do not run into the
        // limit of 99 macros.
        User().Texts = {"Defaults"};
        ASSERT_TRUE(editor.Save()) << rows[size_t(index)].Text();
        MacroIndex = editor.Number();
        // Set only around the run, as adding and saving the next step need the scripted replies of
        // the window.
        Arguments = {.Silent = true, .RunMacro = true};
        // Drops what was said while the step was added and saved, leaving only the messages of the
        // run.
        User().Messages.clear();
        RunMacroOnSelection(patterns);
        Arguments = {};
        ++run;
        for (const QString& message : User().Messages)
            for (const QString& doubt : doubts)
                EXPECT_FALSE(message.contains(doubt))
                    << rows[size_t(index)].Text() << ": " << StepText(editor.Macro().Steps.Last()) << "\n"
                    << message;
        User().Messages.clear();
        User().Asked.clear();
    }
    EXPECT_GT(run, 100) << "the macros saved";
}

} // namespace
} // namespace kelo
