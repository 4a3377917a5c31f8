/*
 * Runs BuildCSDFromICSD over a small converted ICSD in its compact-set, reference-file and check
 * modes, and compares the questions asked, the files left behind and the log. The fixture points
 * the global database paths at the small conversion and loads the PDF index before a test starts.
 * Build queues scripted answers, so their order in a test has to match the order in which the run
 * asks. What a run did is then read back from the recorded messages, from folder snapshots and
 * from the sets on disk.
 */
#include "engine/core/messages.h"
#include "engine/core/settings/databasepaths.h"
#include "engine/model/macros.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/refdatabases.h"
#include "engine/model/structure.h"
#include "engine/refdb/databases.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/scattering.h"
#include "engine/workspace/structures/icsdbuild.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/heldgcsd.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"
#include "support/engine/smallicsd.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// The paths set here are globals that the build reads, so Build depends on SetUp having run.
// TearDown closes the ICSD even where a failed assertion or a thrown Error left a test early.
class IcsdBuilds : public testing::Test {
protected:
    void SetUp() override
    {
        // A true result is a failure here: the assertion ends SetUp, and the test body is then not
        // run.
        ASSERT_FALSE(LoadSGTables(true));
        const IcsdConversion small = SmallIcsdConversion();
        // Both paths have to be in place before LoadPDFIndex, so that the index is loaded against
        // the small database.
        RefDbPaths.IcsdPath = small.IcsdPath;
        RefDbPaths.CsdFolder = small.Folder;
        LoadPDFIndex();
    }
    void TearDown() override { CloseIcsd(); }

    // Runs one build and passes on its result. The messages are cleared first, so a test compares
    // the questions of this run alone. An Error thrown by the build skips the closing below and
    // leaves it to TearDown.
    static bool Build(IcsdBuild mode, std::deque<Answer> answers)
    {
        User().Answers = std::move(answers);
        User().Messages.clear();
        // The empty second argument passes no progress callback; the check run further down passes
        // one to look at the state during a run.
        const bool ran = BuildCSDFromICSD(mode, {});
        CloseIcsd();
        return ran;
    }

    // Reads the directory of the set's file anew, so the number is what lies on disk and not what
    // the run reported.
    static std::size_t Structures(const QString& set) { return ReadGcsdDirectory(CsdFile(set)).size(); }
};

// The questions are spelled out in full because the tests compare whole message lists: a changed
// word, an extra question or another order fails them.
const QString CreatingQuestion =
    "Creating GCSD files [ICSD-ALL] && [ICSD-MIN],\nto enable fast retrievals from ICSD in "
    "Kelo...\n\nThis process will take a while - proceed?";
const QString PatternsQuestion = "Do you also want to create their PDF d/I list files for S/M?\nNote: Current 'Calc' "
                                 "parameters will be used for PDF creation.";
// Asked before every long run; unanswered, they are declined.
const QStringList ShutdownQuestions{"Do you want to shut down the computer after this operation is finished?",
                                    "Do you want to log off the computer after this operation is finished?"};
const QString OxidationQuestion = "Do you want to assign default oxidation states to neutral atoms in a structure "
                                  "phase? (elemental compounds and alloy phases will be excluded)";

TEST_F(IcsdBuilds, TheCompactSetsAfterTheirQuestions)
{
    const auto before = FolderFiles(CsdFile({}));
    // Cancel at the first question ends the run before the second is asked, hence the single
    // message.
    EXPECT_FALSE(Build(IcsdBuild::CompactSets, {Answer::Cancel}));
    EXPECT_EQ(User().Messages, QStringList{CreatingQuestion});
    EXPECT_FALSE(Build(IcsdBuild::CompactSets, {Answer::Ok, Answer::Cancel}));
    EXPECT_EQ(User().Messages, (QStringList{CreatingQuestion, PatternsQuestion}));
    EXPECT_EQ(FolderFiles(CsdFile({})), before) << "a refusal changes nothing";

    // Without patterns: the sets alone, and a log of the run.
    EXPECT_TRUE(Build(IcsdBuild::CompactSets, {Answer::Ok, Answer::No}));
    // Answer::No to the patterns goes on without them, whereas Answer::Cancel at the same question
    // gave the run up.
    EXPECT_EQ(User().Messages, (QStringList{CreatingQuestion, PatternsQuestion} + ShutdownQuestions));
    EXPECT_EQ(Structures("ICSD-ALL.csd"), 2u);
    EXPECT_EQ(Structures("ICSD-MIN.csd"), 1u);
    // With the patterns declined no reference database of this name is found; the run that accepts
    // them below makes FindDB succeed.
    EXPECT_FALSE(FindDB("ICSD-ALL"));
    const QString log = ReadText(IcsdLogPath());
    EXPECT_TRUE(log.contains("Creating GCSD files [ICSD-ALL] && [ICSD-MIN],")) << log.toStdString();
    EXPECT_TRUE(log.contains("Total Number of Structures = 3")) << log.toStdString();
    // The dot does not match a line break, so the number 500 and the non-empty text in angle
    // brackets must stand on one line of the log.
    EXPECT_TRUE(log.contains(QRegularExpression(R"(FIZ=\s*500\s.*<.+>)"))) << "the entry without atoms, with why";

    // Sets that hold structures are replaced only when the user agrees; with patterns the charges are asked for.
    const auto built = FolderFiles(CsdFile({}));
    const QString overwrite = "Overwrite Existing File [" + CsdFile("ICSD-ALL.csd") + ']';
    EXPECT_FALSE(Build(IcsdBuild::CompactSets, {Answer::Ok, Answer::Cancel}));
    EXPECT_EQ(User().Messages, (QStringList{CreatingQuestion, overwrite}));
    // The run stopped at the overwrite question, so it is the last one asked. Its default is the
    // second button, Cancel, which keeps the existing file.
    EXPECT_EQ(User().Asked.back().Style, Msg::OkCancel | Msg::Question | Msg::SecondIsDefault);
    EXPECT_EQ(FolderFiles(CsdFile({})), built);
    // The answers in the order asked: proceed, overwrite, patterns, oxidation states. No to the
    // last declines only the charges, and the run still returns true.
    EXPECT_TRUE(Build(IcsdBuild::CompactSets, {Answer::Ok, Answer::Ok, Answer::Yes, Answer::No}));
    EXPECT_EQ(User().Messages,
              (QStringList{CreatingQuestion, overwrite, PatternsQuestion, OxidationQuestion} + ShutdownQuestions));
    EXPECT_EQ(Structures("ICSD-ALL.csd"), 2u);
    const std::optional<int> all = FindDB("ICSD-ALL");
    ASSERT_TRUE(all);
    EXPECT_EQ(RefDB[*all].Count, 2);
}

TEST_F(IcsdBuilds, TheCompactSetsWaitForACopyThatHoldsOneOfThemAndAreLeftAlone)
{
    {
        // Another copy of the program, changing the set of minerals.
        const GcsdHeldElsewhere other(CsdFile("ICSD-MIN.csd"));
        // Taken while the set is already held, so anything the holder itself puts in the folder is
        // on both sides of the comparison.
        const auto before = FolderFiles(CsdFile({}));
        QString refused;
        try {
            // The refusal comes as an Error, not as a false result. If nothing were thrown, the
            // text would stay empty and the checks below would fail.
            Build(IcsdBuild::CompactSets, {Answer::Ok, Answer::No});
        } catch (const Error& error) {
            refused = error.Description();
        }
        EXPECT_TRUE(refused.startsWith("Structure Database in Use by Another Copy of the Program"))
            << refused.toStdString();
        EXPECT_TRUE(refused.contains("[ICSD-MIN.csd]")) << refused.toStdString();
        EXPECT_EQ(FolderFiles(CsdFile({})), before);
    }
    // The holder went out of scope, so the same answers now succeed. They include none for an
    // overwrite question: the refused run left no set with structures in it.
    EXPECT_TRUE(Build(IcsdBuild::CompactSets, {Answer::Ok, Answer::No}));
    EXPECT_EQ(Structures("ICSD-MIN.csd"), 1u);
}

TEST_F(IcsdBuilds, TheReferenceFilesAloneWithTheirOwnSettings)
{
    // These four values all differ from the ones expected after the run, so settings that were
    // merely left alone cannot pass.
    CurrentStructure.Header.TwoThetaTo = 60;
    CurrentStructure.Header.MinIntensity = 3;
    CurrentStructure.Header.AnomalousCorr = false;
    CurrentStructure.Header.SlitCorr = true;
    // Nothing may go on showing or searching cards of the files about to be replaced.
    OverlaySilicon();
    EXPECT_TRUE(Build(IcsdBuild::ReferenceFiles, {Answer::Yes}));
    EXPECT_EQ(OverlayCount(), 0);
    EXPECT_EQ(User().Messages, QStringList{OxidationQuestion} + ShutdownQuestions);
    EXPECT_FALSE(FileExists(CsdFile("ICSD-ALL.csd"))) << "no compact set is touched";
    // The run leaves its own parameters behind instead of bringing back the 60 and 3 set above.
    // The header of the written file states the same range and cutoff.
    EXPECT_EQ(CurrentStructure.Header.TwoThetaTo, 90);
    EXPECT_EQ(CurrentStructure.Header.TwoThetaFrom, 0);
    EXPECT_EQ(CurrentStructure.Header.MinIntensity, 0.05F);
    EXPECT_TRUE(CurrentStructure.Header.AnomalousCorr);
    EXPECT_FALSE(CurrentStructure.Header.SlitCorr);
    const std::optional<int> minerals = FindDB("ICSD-MIN");
    ASSERT_TRUE(minerals);
    EXPECT_EQ(RefDB[*minerals].Count, 1);
    EXPECT_TRUE(ReadText(DBFileName(*minerals, "xrd")).contains("2T=0-90(deg), I(cutoff)=0.05%"))
        << ReadText(DBFileName(*minerals, "xrd")).toStdString();
    EXPECT_TRUE(ReadText(IcsdLogPath()).contains("Create PDF Index Files from FIZ ICSD for Retrieval and S/M in Kelo"));

    // The check reads and compares, and writes only its log.
    // under the first anode, with no question waiting for the user meanwhile.
    const auto index = FolderFiles(IndexFolder());
    // Any value but 0 would do: it makes the change to the first anode visible afterwards.
    PlotState.AnodeIndex = 2;
    std::vector<bool> attended;
    User().Messages.clear();
    // Notes at each progress call whether the program counts as interactive, and answers true,
    // with which the run reaches its end.
    EXPECT_TRUE(BuildCSDFromICSD(IcsdBuild::Check, [&attended](double) {
        attended.push_back(IsInteractive());
        return true;
    }));
    CloseIcsd();
    EXPECT_EQ(PlotState.AnodeIndex, 0);
    // Without at least one call, the count of zero attended moments below would prove nothing.
    ASSERT_FALSE(attended.empty());
    EXPECT_EQ(std::ranges::count(attended, true), 0);
    EXPECT_EQ(MacroRunning, 0) << "and afterwards they do again";
    EXPECT_EQ(User().Messages, ShutdownQuestions);
    EXPECT_EQ(ReadText(IcsdLogPath()).count("<R%>"), 2);
    EXPECT_EQ(FolderFiles(IndexFolder()), index);
    EXPECT_FALSE(FileExists(CsdFile("ICSD-ALL.csd")));
    EXPECT_EQ(OverlayCount(), 0) << "what no one watches is not put on the plot";
}

TEST_F(IcsdBuilds, AnEntryFileShorterThanTheSmallestOrWithoutItsIndexEndsTheRun)
{
    WriteScratch("text/index/index.col", QByteArray::fromHex("0500000000000000")); // in the folder below
    // One byte apart, on either side of the limit. The file of 1048574 bytes is reported as
    // missing although it exists; the one of 1048575 gets as far as the patterns question, where
    // Cancel ends the run. Both hold only spaces, so the length alone decides.
    for (const qint64 length : {1048574, 1048575}) {
        const QString path = WriteScratch("text/icsd.dat", QByteArray(length, ' '));
        RefDbPaths.IcsdPath = path;
        WriteScratch("text/index/index.rel", QByteArray(4, 0));
        EXPECT_FALSE(Build(IcsdBuild::CompactSets, {Answer::Ok, Answer::Cancel}));
        const QString next = length < 1048575 ? "Missing File [" + path + ']' : PatternsQuestion;
        EXPECT_EQ(User().Messages, (QStringList{CreatingQuestion, next})) << length;

        // With index.rel gone, the short file is still reported for itself and the long one for
        // its index, so the entry file is checked first.
        QFile::remove(Scratch("text/index/index.rel"));
        EXPECT_FALSE(Build(IcsdBuild::ReferenceFiles, {Answer::Yes}));
        EXPECT_EQ(User().Messages, QStringList(length < 1048575 ? "Missing File [" + path + ']'
                                                                : QString("Missing Index File [index.rel]")))
            << "no question";
    }
    EXPECT_FALSE(FindDB("ICSD-ALL"));
}

} // namespace
} // namespace kelo
