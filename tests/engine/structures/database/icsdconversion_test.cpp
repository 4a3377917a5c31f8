/*
 * Builds the compact structure sets from a small ICSD database and checks what they hold, which
 * patterns are handed on and what is logged. In the first three tests SmallIcsdConversion supplies
 * the settings, BuildCompactDatabases writes ICSD-ALL and ICSD-MIN while it calls back through
 * Converted and Proceed, and the sets are then read back from the conversion's folder. The last
 * two tests call the helpers for single entries directly. Tests that build or calculate load the
 * space group tables first.
 */
#include "engine/core/commands/refdb.h"
#include "engine/core/folders.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/database/gcsd.h"
#include "engine/structures/database/icsdconversion.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/scattering.h"
#include "engine/structures/support/teststructures.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/smallicsd.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(IcsdConversion, BuildsBothSetsAndHandsOnTheirPatterns)
{
    ASSERT_FALSE(LoadSGTables(true));
    IcsdConversion c = SmallIcsdConversion();
    std::vector<int> handed;
    // The pointer is tested before its lines are counted, so an entry handed over without a
    // pattern fails the check instead of crashing the test.
    c.Converted = [&handed](const ConvertedEntry& e) {
        EXPECT_TRUE(e.Pattern && e.Pattern->Lines.Count() > 3) << e.Code;
        handed.push_back(e.Code);
        return true;
    };
    const IcsdConversionResult r = BuildCompactDatabases(c);
    CloseIcsd();
    EXPECT_EQ(r.Entries, 3);
    EXPECT_EQ(r.Read, 2);
    EXPECT_EQ(r.Minerals, 1);
    EXPECT_EQ(handed, (std::vector<int>{99, 60000})); // by rising collection code

    const std::vector<GcsdEntry> all = ReadGcsdDirectory(c.Folder + "ICSD-ALL.csd");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].Number, 60000);
    EXPECT_EQ(all[1].ThermalCode, 19950);
    EXPECT_EQ(GcsdSourceOf(c.Folder + "ICSD-ALL.csd"), GcsdSource::IcsdDatabase);
    const std::vector<GcsdEntry> minerals = ReadGcsdDirectory(c.Folder + "ICSD-MIN.csd");
    ASSERT_EQ(minerals.size(), 1u);
    const GcsdRecord periclase = ReadGcsdStructure(c.Folder + "ICSD-MIN.csd", minerals[0]);
    EXPECT_EQ(periclase.Phase.Header.IcsdCode, 60000);
    EXPECT_EQ(periclase.Texts.Formula, "Mg O");
    EXPECT_EQ(periclase.Phase.AtomCount(), 2);

    // A run that is stopped at once still replaces the sets, with what it did.
    c.Proceed = [](double) { return false; };
    EXPECT_TRUE(BuildCompactDatabases(c).Stopped);
    CloseIcsd();
    // Two entries stood here after the first run, so an empty directory shows that the stopped run
    // wrote over them.
    EXPECT_TRUE(ReadGcsdDirectory(c.Folder + "ICSD-ALL.csd").empty());
}

TEST(IcsdConversion, AnEntryWhoseGroupWasReadAsTheNearestGetsNoPattern)
{
    ASSERT_FALSE(LoadSGTables(true));
    IcsdConversion c = SmallIcsdConversion();
    {
        // Rock salt once more, in a special setting of its group that the table does not hold.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "special");
        db.setDatabaseName(c.IcsdPath);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char* statement :
             {"INSERT INTO ICSD SELECT 10, 700, MIN_NAME, MIN_ORIGIN, CHEM_NAME, STRUCT_FORM, 'F M -3 M S1', A_TEXT,"
              " B_TEXT, C_TEXT, ALPHA_TEXT, BETA_TEXT, GAMMA_TEXT, R_VAL, YEAR, Z, AU_TITLE, AUTHORS_TEXT FROM ICSD"
              " WHERE IDNUM = 8",
              "INSERT INTO SPACE_GROUP VALUES ('F M -3 M S1', 'Fm-3ms1', 225)",
              "INSERT INTO P_RECORD SELECT 10, ATOM_SYMBOL, ATOM_NUM, OX_STATE, X_TEXT, Y_TEXT, Z_TEXT, ATF_CODE,"
              " SOF_TEXT, ITF_CODE, ITF_TEXT FROM P_RECORD WHERE IDNUM = 8"})
            ASSERT_TRUE(q.exec(statement)) << statement;
        db.close();
    }
    // Qt wants no database object or query of a connection alive when it is removed, which is why
    // both live in the inner block that has just ended.
    QSqlDatabase::removeDatabase("special");
    std::vector<int> handed;
    c.Converted = [&handed](const ConvertedEntry& e) {
        handed.push_back(e.Code);
        return true;
    };
    const IcsdConversionResult r = BuildCompactDatabases(c);
    CloseIcsd();
    EXPECT_EQ(r.Read, 3);
    EXPECT_EQ(ReadGcsdDirectory(c.Folder + "ICSD-ALL.csd").size(), 3u);
    // The added entry has code 700 and would come between these two. It is stored, as the counts
    // of three show, but not handed on.
    EXPECT_EQ(handed, (std::vector<int>{99, 60000}));
}

TEST(IcsdConversion, BothSetsAreTheOldOrTheNewOnesAfterAKillAtAnyStep)
{
    ASSERT_FALSE(LoadSGTables(true));
    const IcsdConversion c = SmallIcsdConversion();
    IcsdConversion first = c;
    // The counter lives in the lambda: the first call sees 0 and goes on, the second sees 1 and
    // stops.
    first.Proceed = [entries = 0](double) mutable { return entries++ < 1; }; // sodium chloride only, no mineral
    BuildCompactDatabases(first);
    CloseIcsd();
    const auto before = FolderFiles(c.Folder);
    const auto build = [&c] { BuildCompactDatabases(c); };
    // Step 0 kills nothing, so the build runs to its end and leaves the folder that counts as the
    // new state. Later runs are compared with it, so a build has to give the same files each time.
    ASSERT_TRUE(RunKilledAtSwapStep(0, build));
    const auto after = FolderFiles(c.Folder);
    // Were both states alike, the comparison in the loop would pass whatever a kill left behind.
    ASSERT_NE(after, before);

    bool finished = false;
    int steps = 0;
    // Each pass kills the build one step later, starting from the old files. The loop ends with
    // the first pass that the build survives, and that pass is checked like the others.
    for (int step = 1; !finished; ++step) {
        RestoreFolder(c.Folder, before);
        finished = RunKilledAtSwapStep(step, build);
        steps = step;
        // A kill can leave a swap half done, so the saves are settled before anything is read. The
        // patterns cover all four parts of both sets.
        FinishSavesIn(c.Folder, {"*.csd", "*.csa", "*.csc", "*.csb"});
        const auto now = FolderFiles(c.Folder);
        EXPECT_TRUE(now == before || now == after) << "killed at step " << step;
        // The old state has one structure in ICSD-ALL and none in ICSD-MIN, the new one two and
        // one. The mineral set therefore always holds one fewer, and the subtraction cannot go
        // below zero.
        const std::size_t structures = now == after ? 2 : 1;
        EXPECT_EQ(ReadGcsdDirectory(c.Folder + "ICSD-ALL.csd").size(), structures) << step;
        EXPECT_EQ(ReadGcsdDirectory(c.Folder + "ICSD-MIN.csd").size(), structures - 1) << step;
        EXPECT_EQ(ReadGcsdStructure(c.Folder + "ICSD-ALL.csd", ReadGcsdDirectory(c.Folder + "ICSD-ALL.csd")[0])
                      .Phase.Header.IcsdCode,
                  99)
            << step;
    }
    EXPECT_GT(steps, 16); // two for each of the eight parts at least
}

TEST(IcsdConversion, WhatTheCalculationOfAnEntryFindsIsLogged)
{
    ASSERT_FALSE(LoadSGTables(true));
    RefDbPaths.CsdFolder = Scratch("csd");
    MakeFolder(RefDbPaths.CsdFolder);
    // The checks below compare all the lines logged for a code, so lines left from an earlier run
    // would make them fail.
    QFile::remove(IcsdLogPath());
    StructureReadState state;
    state.OriginalSGText = "P -1";
    state.SGNumberIn = 2;
    Structure s = MakeStructure("P-1 (2)", {4, 5, 6, 90, 90, 90}, {{"Si", {0.1F, 0.2F, 0.3F}, 0.5F}});
    s.Notes = "Read from the ICSD";
    // The sound structure comes first and must log nothing. CalcEntryPattern can add to the Notes
    // of the structure it is given, so each later case works on its own copy.
    EXPECT_TRUE(CalcEntryPattern(s, {}, 101, state).HasIntensity());

    // Cross terms of b(i,j) that carry the factor 2 pass the test only when they are taken as halved.
    Structure halved = s;
    halved.Header.ThermalKind = ThermalKind::Beta;
    // With 0.01 on the diagonal, a cross term of 0.015 gives 0.0001 - 0.000225, which is negative,
    // so the tensor is invalid. Halved to 0.0075 it gives 0.0001 - 0.000056, which is positive.
    halved.Atoms[1].Aniso = {0.01F, 0.01F, 0.01F, 0.015F, 0, 0};
    EXPECT_TRUE(CalcEntryPattern(halved, {}, 102, state).HalvedCrossTerms);
    Structure invalid = s;
    invalid.Header.ThermalKind = ThermalKind::UAniso;
    // A zero on the diagonal cannot be mended by halving, as all the cross terms are zero already.
    invalid.Atoms[1].Aniso = {0.01F, 0, 0.01F, 0, 0, 0};
    EXPECT_TRUE(CalcEntryPattern(invalid, {}, 103, state).InvalidTemperature);
    EXPECT_EQ(invalid.Notes, "Read from the ICSD. Invalid Temperature Factor [Si]") << "names the atom";
    Structure negativeB = s;
    negativeB.Atoms[1].Biso = -0.4F;
    // Atoms are named by their 1-based number. The note is the same as for a bad tensor; only the
    // log tells the two apart.
    EXPECT_EQ(CalcEntryPattern(negativeB, {}, 106, state).NegativeBAtoms, std::vector<int>{1});
    EXPECT_EQ(negativeB.Notes, "Read from the ICSD. Invalid Temperature Factor [Si]");
    Structure outOfRange = s;
    outOfRange.Header.TwoThetaFrom = 80;
    outOfRange.Header.TwoThetaTo = 20;
    EXPECT_TRUE(CalcEntryPattern(outOfRange, {}, 104, state).NoReflections);
    Structure empty = s;
    // Here reflections lie in the range but the only atom scatters nothing, which is logged
    // differently from an empty range.
    empty.Atoms[1].Occupancy = 0;
    EXPECT_FALSE(CalcEntryPattern(empty, {}, 105, state).HasIntensity());

    const QStringList log = ReadLines(IcsdLogPath());
    // The blank after the code keeps a short code from matching a longer one, such as 10 in 101.
    // Only the message from the first '<' on is kept.
    const auto logged = [&log](int code) {
        QStringList found;
        for (const QString& line : log)
            if (line.startsWith("FIZ=" + QString::number(code) + " "))
                found << line.mid(line.indexOf('<'));
        return found;
    };
    EXPECT_TRUE(logged(101).isEmpty());
    EXPECT_EQ(logged(102), QStringList{"<b(1,2)|b(1,3)|b(2,3)/2>"});
    EXPECT_EQ(logged(103), QStringList{"<Invalid TF - U(i,j)>"});
    EXPECT_EQ(logged(104), QStringList{"<No Reflection in the Two-Theta Range!>"});
    EXPECT_EQ(logged(105), QStringList{"<Zero Reflection Intensity - Check Atom List!>"});
    EXPECT_EQ(logged(106), QStringList{"<Invalid TF - Biso>"});
}

TEST(IcsdConversion, UsualChargesAndMissingFormulaAtoms)
{
    EXPECT_EQ(DefaultOxidationState(29), 1); // copper is listed with +1 before the range of +3
    EXPECT_EQ(DefaultOxidationState(16), 0);
    EXPECT_EQ(DefaultOxidationState(8), -2);
    EXPECT_EQ(DefaultOxidationState(72), 4);

    Structure s;
    AtomRec& si = s.Atoms.Add();
    si.AtomicNumber = 14;
    // The result is the missing share in whole percent: 14 electrons of Si are there, 2 * 8 of O
    // are not, and 16 / 30 gives 53.
    EXPECT_EQ(FormulaAtomsMissing("Si O2", s), 53); // 16 of 30 electrons
    AtomRec& o = s.Atoms.Add();
    o.AtomicNumber = 8;
    // One O atom is enough for the O2 of the formula, since elements are looked for and not their
    // amounts.
    EXPECT_FALSE(FormulaAtomsMissing("Si O2 H2", s)); // hydrogen is not looked for
}

} // namespace
} // namespace kelo
