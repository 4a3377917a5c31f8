/*
 * Checks that the program's settings come back from their file as they went in, and that damaged,
 * foreign or out-of-range input costs no more than it must. The tests share the program's global
 * settings objects: they change a field, write it with WriteSettings or feed lines to
 * ApplySettings, then read the globals or the lines that SettingsLines builds from them. Because
 * those globals outlive a call, the order of LoadDefaults, writing and reading decides what a
 * check proves. Later tests cover several copies writing one file, named settings, the main layout
 * file and the defaults of single preference pages.
 */
#include "engine/core/commandline.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/settings/defaults.h"
#include "engine/core/settings/namedsettings.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/model/background.h"
#include "engine/model/cardfilters.h"
#include "engine/model/colortables.h"
#include "engine/model/globals.h"
#include "engine/model/indexing.h"
#include "engine/model/latticeset.h"
#include "engine/model/mainlayout.h"
#include "engine/model/openoptions.h"
#include "engine/model/peaks.h"
#include "engine/model/phasereport.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/model/recentfiles.h"
#include "engine/model/refdatabases.h"
#include "engine/model/reflections.h"
#include "engine/model/savedranges.h"
#include "engine/model/searchmatch.h"
#include "engine/model/simsettings.h"
#include "platform/files.h"
#include "platform/textfile.h"
#include "support/engine/scriptedfeedback.h"
#include "support/fulldisk.h"
#include "support/sandbox.h"

#include <QFile>
#include <QLocale>
#include <QSet>
#include <QSettings>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace kelo {
namespace {

// Gives the values of the first line that contains the key, taken from the settings in memory and
// not from the file. The key must have four characters, since mid(5) cuts off those and the equals
// sign. Runs of blanks shrink to one, so "PEAK= 3  0" gives "3 0", which callers split at single
// blanks and index from 0. A key without a line gives an empty string.
QString ValuesOf(const QString& key)
{
    return SettingsLines().filter(key + u'=').value(0).mid(5).simplified();
}

// Stands for a new start of the program. The defaults come first, so a value that the file lacks
// or that is refused shows up as its default and not as what the test had set before.
void Restart()
{
    LoadDefaults();
    ReadSettings();
}

TEST(SettingsFile, HasItsKeysInOrder)
{
    WriteSettings();
    // Compares raw bytes because the padding between the numbers is part of what is checked here;
    // ValuesOf would collapse it.
    EXPECT_TRUE(BytesOf(ProgFileName("ini")).startsWith("G6R1= 0  40  0 -1  1 "));
    QStringList keys;
    for (const QString& line : ReadLines(ProgFileName("ini")))
        keys << line.left(4);
    // A key that occurs several times, such as FONT or ABCE, counts once for each of its lines, so
    // a lost or added line of a list fails here too.
    EXPECT_EQ(
        keys.join(u' '),
        "G6R1 HOME PATH COPY READ XPLR IAFF OAFF DIFF MASK FILE FIND PEAK BGFD PDF# PDF0 CSDC PDF2 PDF3 PDF4 PDF5 "
        "PDF6 PDF7 GCSD ZOOM MARK GONI W2ND SM6R SMVW SMUS DOCK MISC SCAN CABC CSRM FITP NOTE FONT FONT MENU FROM "
        "HOST QRIR QPEN QXID QGID PSI2 PSI3 P6LC ABCD ABCE ABCE ABCE ABCE ABCE ABCE ABCX ABCG FADE CCLR");
}

// The places of the values are the file format.
TEST(SettingsFile, HasTheDefaultsInTheirPlaces)
{
    // The values are compared as text, so the way a number is written counts as well: one half
    // must appear as ".5", not "0.5". For ABCE, which has several lines, ValuesOf picks the first.
    const std::pair<const char*, const char*> lines[]{
        {"G6R1", "0 40 0 -1 1 0 0 -1 0 -1 1620 .5 1290 0 0 0 .5 3000 3000 0 1 0 10 1 -60 0 -1"},
        {"READ", "0 0 0 1 1 0 0 0 1 1 0 0 0 1 0 0 9 1 3 0 8 0 80 0 0 0 1 0 0 0 1 0 0 0 0 0 1 0 0 0 1 1 1"},
        {"PEAK", "3 0 3 .1 1 0 0 1 8 1 90 90 1 1090 0 1 0 0 2 3 1 0 0 0 0 0 -1 1"},
        {"BGFD", "3 1 3 .2 1 2 0 0 0 0 0 0"},
        {"PDF#", "0 0 8 0 0 1800 1800 0 8 0 0 1800 0 0 50 0 10 0 1 0 0 1 0 0 0 0 268435455 1 1425"},
        {"ZOOM", "0 0 0 0 0 2 0 0 0 0 0 0 .1 .8 .12 0 0 0 1 1 128 8388608 0 0 0 9360 5760 0 1 32 32 0 1"},
        {"SM6R", "0 0 0 0 1 0 0 1 0 25 0 25 0 50 10 20 0 1 5 5 40 2 0 0 1 3 0 0 0 0 0 0 1 1 1"},
        {"SMVW", "-1 -1 1 1 1 0 1 1 0 0 0 1 0 1 0 0 16711680 2550 1680 .76 .13 0 0 0 0 3000 .5 0 0"},
        {"SMUS", "5 5 3 40 40 12 0"},
        {"DOCK", "0 0 0 2 1 1 0 0 0 1 0 8388736 1 0 0 9 3 4 1 1 3 2 0 9 1200 900 900 900 9 1200 900 900 900 0 0 0 0 10 "
                 "0 0 0"},
        {"MISC", "1 0 1 0 0 1 1 0 0 0 0 0 0 0 20 2.013 2 1 0 0 .9 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0 0 2 0 9 1 1 12639424 "
                 "16711680 1 1 1 1 0 0 1 1"},
        {"SCAN", "1 0 1.5 .5 0 0 2 0 0 0 0 30 15 0 100000 .1 .02 0"},
        {"CABC", "0 0 0 0 5 90 5 90 5 90 1 0 0 0 0 1 1 1 0 0 0 25 0 .3 0 1 60 1 1 0"},
        {"CSRM", "0 0 0 -1 0 0 10 2 .3 3 .85"},
        {"FITP", "1 0 .1 1 1 1 1 0 0 7 0 8388608 0 0 0 1 2 2 0 0 1 1 3 0 1.5 .5 0 0 0 0 0"},
        {"MENU", "1 0 0 0 0 0 0 0 0"},
        {"QRIR",
         "0 0 1 1 1 0 0 5 1500 1200 1500 1 0 0 3600 900 1 0 0 1 3600 900 0 1 .7 .1 3600 900 15 1 1 1 5 1 1 1 0 0"},
        {"PSI2", "1 0 1500 30 .3 0 3 0 0 0 0 0 0 0 41 0 16777215"},
        {"P6LC", "0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1"},
        {"ABCD", "1 14 3 1 0 960 6000 1500 1500 16711680 0 16777215 0 0 0 0 0 0 0 0 0 0 0"},
        {"ABCE", "0 0 0 1 0 0 0 1 0 0"},
        {"FADE", "0 0 0 0 16711680 16711680 32768 0 15466495 0 0 0 8388863 16777215"},
    };
    for (const auto& [key, values] : lines)
        EXPECT_EQ(ValuesOf(key), values) << key;
}

// A variable that stood in two places would change two numbers; one that LoadDefaults forgot would stay changed.
TEST(SettingsFile, EachNumberIsKeptByItself)
{
    // Both forms are taken before anything changes: each later comparison with the joined text
    // shows whether LoadDefaults has undone every trial on a key.
    const QStringList defaults = SettingsLines();
    const QString original = defaults.join(u' ').simplified();
    for (const char* key :
         {"G6R1", "READ", "PEAK", "BGFD", "PDF#", "PDF0", "CSDC", "ZOOM", "SM6R", "SMVW", "SMUS", "DOCK",
          "MISC", "SCAN", "CABC", "CSRM", "FITP", "NOTE", "MENU", "QRIR", "PSI2", "P6LC", "ABCD", "FADE"}) {
        const QStringList values = ValuesOf(key).split(u' ');
        for (int place = 0; place < values.size(); ++place) {
            // The key is a plain character pointer, so it is turned into a QString to compare the
            // text and not the address. Places are counted from 1 here, as in the failure
            // messages.
            if (key == QString("DOCK") && (place + 1 == 34 || place + 1 == 41))
                continue; // always off with a Western interface font; the card box width of older files
            const double value = values[place].toDouble();
            // Puts one changed number into an otherwise unchanged line, applies it and tells
            // whether that number was kept. A refused number is no failure in itself, as the
            // caller then tries another one; a change in any neighbouring place is.
            const auto survives = [&](double other) {
                QStringList changed = values;
                // Ten digits are needed for the large values: 268435455 + 1 would become
                // 2.68435e+08 with the usual six digits and no longer be the number meant.
                changed[place] = QString::number(other, 'g', 10);
                ApplySettings({key + ("= " + changed.join(u' '))});
                const QStringList read = ValuesOf(key).split(u' ');
                const bool kept = std::abs(read[place].toDouble() - other) < 1e-5;
                // Takes over whatever was read in the tried place, so that the comparison below
                // judges the other places only.
                changed[place] = read[place];
                EXPECT_EQ(read, changed) << key << place + 1;
                LoadDefaults();
                return kept;
            };
            // One of three trials must be kept. A flag that is 1 may refuse 2 but takes 0, and a
            // fraction with a narrow range may refuse a whole step yet take 0.05. The first
            // success ends the row, and each trial has already restored the defaults for the next.
            EXPECT_TRUE(survives(value + 1) || survives(value - 1) || survives(value + 0.05)) << key << place + 1;
        }
        EXPECT_EQ(SettingsLines().join(u' ').simplified(), original) << key;
    }
}

TEST(SettingsFile, TheDateFilterRangeReadsAsWrittenWhereTheSystemsDateOrderHasChanged)
{
    // "01/02/25 01/14/25", written where dates begin with the month, was read where they begin with the year as
    // 25 February 2001 and no date; "25/01/02 25/01/14" the other way round as no dates at all.
    const QLocale before;
    const QLocale monthFirst(QLocale::English, QLocale::UnitedStates);
    const QLocale yearFirst(QLocale::Swedish, QLocale::Sweden);
    for (const auto& [writer, reader] : {std::pair{monthFirst, yearFirst}, std::pair{yearFirst, monthFirst}}) {
        QLocale::setDefault(writer);
        OpenOptions.DateRange = {QDate(2025, 1, 2), QDate(2025, 1, 14)};
        WriteSettings();
        QLocale::setDefault(reader);
        Restart();
        // The two dates are compared in ISO form, which does not depend on the default locale that
        // the loop keeps changing.
        const auto [from, to] = OpenOptions.DateRange;
        EXPECT_EQ(from.toString(Qt::ISODate) + u' ' + to.toString(Qt::ISODate), "2025-01-02 2025-01-14")
            << ValuesOf("XPLR");
    }
    // The default locale belongs to the whole process, so it is put back for whatever runs after
    // this test.
    QLocale::setDefault(before);
}

TEST(SettingsFile, TextsAndListsSurviveARestart)
{
    Prefs.SiteName = "Université 東京";
    ReportAnalyst = {.Voice = "555", .EMail = "a@b.example"};
    FindSpec = {"/data/", "*.raw", "a|b"};
    OpenOptions.DateRange = {QDate(2024, 2, 29), QDate(2025, 1, 2)};
    FontSet[PageFontUse::Report] = {.Bold = true, .Name = "Liberation Sans"};
    // Of these two ranges only the first is expected back: the second, from 30 to 30.05, is just
    // 0.05 wide and is dropped on the way.
    SavedRanges = {{10, 20.5f}, {30, 30.05f}};
    // The pattern is a real file in the scratch folder, so its path names something that exists
    // when the settings are read again.
    LastPattern = WriteScratch("Last.xy", "1 2");
    WriteSettings();
    Restart();

    EXPECT_EQ(Prefs.SiteName, "Université 東京");
    EXPECT_EQ(ReportAnalyst.Name + u'/' + ReportAnalyst.Voice + u'/' + ReportAnalyst.EMail, "/555/a@b.example");
    EXPECT_EQ(FindSpec.Text, "a|b");
    EXPECT_EQ(OpenOptions.DateRange[0], QDate(2024, 2, 29));
    EXPECT_TRUE(FontSet[PageFontUse::Report].Bold);
    EXPECT_EQ(FontSet[PageFontUse::Report].Name, "Liberation Sans");
    EXPECT_EQ(SavedRanges, (List<SavedRange>{{10, 20.5f}}));
    EXPECT_EQ(LastPattern, Scratch("Last.xy"));

    // The settings file has not been written again since the check above, so the empty pattern
    // path can only come from this switch.
    Arguments.NoReload = true;
    Restart();
    EXPECT_EQ(LastPattern, "");
}

// The search set-up accepts a two-theta window of 0 to 8 steps and colours the hits up to a figure of merit of 20.
TEST(SettingsFile, KeepsTheSearchLimitsThatTheSetUpAcceptsAndNoOthers)
{
    // A pointer to member lets one loop set and check different fields of the same record. Values
    // beyond a limit are not pulled back to it: a window of 9 reads as 2, not as 8, and a limit of
    // 21 as 10, not as 20.
    const struct {
        int SMParamsRec::*Field;
        int Stored, Read;
    } cases[]{{&SMParamsRec::TwoThetaWindow, 0, 0},  {&SMParamsRec::TwoThetaWindow, 8, 8},
              {&SMParamsRec::TwoThetaWindow, 9, 2},  {&SMParamsRec::ColorFOMLimit, 0, 0},
              {&SMParamsRec::ColorFOMLimit, 20, 20}, {&SMParamsRec::ColorFOMLimit, 21, 10}};
    for (const auto& [field, stored, read] : cases) {
        SMParams.*field = stored;
        WriteSettings();
        Restart();
        EXPECT_EQ(SMParams.*field, read) << stored;
    }
}

// The stick-label cut-off is kept within the range that its spinner and fields step in.
TEST(SettingsFile, KeepsTheStickLabelCutOffThatItsSpinnerTakes)
{
    // Both ends of the range, 0 and 50, are kept, while 51 falls back to 0 and not to the nearest
    // limit.
    for (const auto& [stored, read] : {std::pair{0, 0}, {50, 50}, {51, 0}, {100, 0}}) {
        RefDbOptions.StickLabelCut = stored;
        WriteSettings();
        Restart();
        EXPECT_EQ(RefDbOptions.StickLabelCut, read) << stored;
    }
}

// The particle size of Brindley's correction is kept within what its field takes.
TEST(SettingsFile, KeepsTheParticleSizeThatItsFieldTakes)
{
    // Here the fallback is 5 on either side: 80 does not become 50, nor does -5 become 0.
    for (const auto& [stored, read] : {std::pair{20.0F, 20.0F}, {50.0F, 50.0F}, {80.0F, 5.0F}, {-5.0F, 5.0F}}) {
        QuantSetup.ParticleSize = stored;
        WriteSettings();
        Restart();
        EXPECT_EQ(QuantSetup.ParticleSize, read) << stored;
    }
}

// The indexing window's range of similar cells and its hit colours are settings like any other.
TEST(SettingsFile, KeepsTheIndexingChoices)
{
    SimilarCellPercent = 25;
    HitColorOption = true;
    // Index 16 is the seventeenth value of the line. Looking at the lines before LoadDefaults
    // shows that the choices are written, and looking at the variables after it shows that they
    // are reset.
    EXPECT_EQ(ValuesOf("PDF#").split(u' ').value(16), "25");
    EXPECT_EQ(ValuesOf("CCLR").split(u' ').value(0), "1");
    LoadDefaults();
    EXPECT_EQ(SimilarCellPercent, 10);
    EXPECT_FALSE(HitColorOption);

    // The line stops at its seventeenth value, 33, so this also shows that a line shorter than the
    // written one is read as far as it goes.
    ApplySettings({"PDF#= 0 0 8 0 0 1800 1800 0 8 0 0 1800 0 0 50 0 33"});
    EXPECT_EQ(SimilarCellPercent, 33);
    LoadDefaults();
}

// The width of the main toolbar's card box ends the reference-database line. Older files kept it at the end of the
// preferences line, which is still read when it holds one.
TEST(SettingsFile, KeepsTheCardBoxWidthInTheReferenceDatabaseLine)
{
    EXPECT_EQ(MainLayout.CardBoxWidth, 1425);
    MainLayout.CardBoxWidth = 2000;
    // Taken while the width is 2000, so the 0 found at index 40 below shows that the preferences
    // line no longer carries the width even when it differs from the default.
    QStringList dock = ValuesOf("DOCK").split(u' ');
    EXPECT_EQ(ValuesOf("PDF#").split(u' ').value(28), "2000");
    EXPECT_EQ(dock.value(40), "0");
    LoadDefaults();
    EXPECT_EQ(MainLayout.CardBoxWidth, 1425);

    const QString references = "PDF#= 0 0 8 0 0 1800 1800 0 8 0 0 1800 0 0 50 0 10 0 1 0 0 1 0 0 0 0 268435455 1 ";
    const QString preferences = "DOCK= " + dock.join(u' ');
    // The preferences line ends in 0 here, which counts as no width, so the 1800 of the
    // reference-database line stands.
    ApplySettings({references + "1800", preferences});
    EXPECT_EQ(MainLayout.CardBoxWidth, 1800);

    // Now both lines hold a width, and the 2400 of the preferences line wins over 1425. Written
    // again, it moves to the reference-database line and leaves 0 behind, so the next reading
    // finds it in one place.
    dock[40] = "2400";
    ApplySettings({references + "1425", "DOCK= " + dock.join(u' ')});
    EXPECT_EQ(MainLayout.CardBoxWidth, 2400);
    EXPECT_EQ(ValuesOf("PDF#").split(u' ').value(28), "2400");
    EXPECT_EQ(ValuesOf("DOCK").split(u' ').value(40), "0");
    LoadDefaults();
}

TEST(SettingsFile, ADamagedLineCostsNoOther)
{
    // Neither value is a default. As Restart loads the defaults first, a reader that gave up at
    // the damaged line would lose these two and be noticed.
    Prefs.GonioName = "Bench 2";
    PeakHeader.Sigmas = 4.5f;
    const QStringList sound = SettingsLines();
    for (int i = 0; i < sound.size(); ++i) {
        const QString key = sound[i].left(5);
        // Four kinds of damage: a line cut in half, a line that occurs twice, characters that form
        // no key, and sixty numbers of which 1e40 exceeds a float and -40000 a 16-bit integer. The
        // doubled line is one list entry that holds a line break.
        for (const QString& damaged : {sound[i].left(sound[i].size() / 2), sound[i] + "\n" + sound[i],
                                       QString("\x01?!"), key + QString(" 1e40 -40000 99").repeated(20)}) {
            QStringList lines = sound;
            lines[i] = damaged;
            SaveLines(ProgFileName("ini"), lines);
            Restart();
            const auto otherKey = [&key](const QString& line) { return line.startsWith(key); };
            QStringList expected = sound, read = SettingsLines();
            // All lines with the damaged key are left out on both sides, including sound ones
            // where a key such as ABCE repeats; only lines with other keys have to match.
            expected.removeIf(otherKey);
            read.removeIf(otherKey);
            ASSERT_EQ(read, expected) << damaged.toStdString();
        }
    }
}

TEST(SettingsFile, ReplacesWhatCannotBe)
{
    ApplySettings({"G6R1= 40000", "ZOOM= 8 0 9 0 0 2", "FONT= 2 1 1 1 0 X", "ABCE= -1 1", "HOME= ", "PEAK= 40000 0 5"});
    EXPECT_EQ(ValuesOf("G6R1").section(u' ', 0, 12), "0 0 0 0 2 0 0 0 0 0 1620 .5 1290");
    EXPECT_EQ(PlotState.AnodeIndex, 0);
    EXPECT_EQ(PlotState.XAxisUnit, XUnit::TwoTheta);
    EXPECT_EQ(PrintPage.MetaWidth, 9360);
    EXPECT_TRUE(PrintPage.PrintGradient);
    EXPECT_EQ(PeakHeader.Filter, 3);
    EXPECT_EQ(PeakHeader.Sigmas, 5);
}

// A word where a number belongs had been read as 0, as had a background threshold of -5 sigmas or 1E+30 and a curve
// lowered by 12 times the root of the counts, a simulation step of -1 degree and error windows of 0 degrees for
// indexing and lattice constants, in which no peak matches a line; each leaves its value as it was and
// is noted with its place.
TEST(SettingsFile, AWordOrAValueOutsideTheFieldsRangeLeavesTheValue)
{
    const struct {
        QString Key;
        int Place;
        QString Value;
        float* Field;
        float Read; // 0 for the value before
    } cases[]{{"PEAK", 3, "abc", &PeakHeader.Sigmas, 0},
              {"PEAK", 3, "&H2", &PeakHeader.Sigmas, 2},
              {"BGFD", 3, "-5", &BackSet.ThresholdSigma, 0},
              {"BGFD", 3, "1E+30", &BackSet.ThresholdSigma, 0},
              {"BGFD", 3, "98.5", &BackSet.ThresholdSigma, 98.5},
              {"BGFD", 4, "12", &BackSet.DownShift, 0},
              {"SCAN", 17, "-1", &SimSettings.StepSize, 0},
              {"SCAN", 2, "5", &SimSettings.Skewness, 0},
              {"CABC", 24, "0", &Cell.ErrWindow, 0},
              {"CABC", 24, ".15", &Cell.ErrWindow, 0.15f},
              {"P6LC", 24, "0", &LatticeSet.ErrWindow, 0}};
    // A Read of 0 marks a value to be refused, which works because no accepted value in the table
    // is 0. "&H2" is accepted: it is read as a hexadecimal 2.
    for (const auto& [key, place, value, field, read] : cases) {
        LoadDefaults();
        // The log is removed for each row, so that a note found afterwards belongs to this row and
        // its absence means that nothing was noted.
        QFile::remove(ErrLogPath());
        QStringList values = ValuesOf(key).split(u' ');
        // Places count from 1, as in the logged note, while the list counts from 0.
        values[place - 1] = value;
        // Read after LoadDefaults and before the line is applied: this is the value that a refused
        // entry must leave in the field.
        const float before = *field;
        const QStringList refused = ApplySettings({key + "= " + values.join(u' ')});
        EXPECT_EQ(refused.size(), read == 0 ? 1 : 0) << key.toStdString() << ' ' << value.toStdString();
        const QString logged = FileExists(ErrLogPath()) ? QString::fromLatin1(BytesOf(ErrLogPath())) : QString();
        EXPECT_EQ(*field, read == 0 ? before : read) << key.toStdString() << ' ' << value.toStdString();
        if (read != 0)
            EXPECT_TRUE(logged.isEmpty()) << logged.toStdString();
        else
            EXPECT_TRUE(logged.contains(
                QString("Settings Line %1: Value(s) %2 Out of Range, Left as They Were").arg(key).arg(place)))
                << logged.toStdString();
    }
}

TEST(SettingsFile, StaysWhenItIsReadOnlyOrTheDiskIsFull)
{
    WriteSettings();
    const QString path = ProgFileName("ini");
    const QByteArray before = BytesOf(path);
    Prefs.SiteName = "Elsewhere";
    {
        // The braces end the life of the full disk before the next attempt, which then meets only
        // the read-only file.
        const FullDisk disk(1000);
        WriteSettings();
    }
    EXPECT_EQ(User().Messages.size(), 1);
    QFile::setPermissions(path, QFile::ReadOwner);
    WriteSettings();
    // The count is still the 1 from the full disk, so a file that may not be written is passed
    // over without a further message. The bytes compared next show that neither attempt touched
    // the contents.
    EXPECT_EQ(User().Messages.size(), 1);
    EXPECT_EQ(BytesOf(path), before);
}

TEST(SettingsFile, TwoCopiesWritingAtOnceLeaveTheWholeFileOfOneOfThem)
{
    Prefs.SiteName = "Before";
    WriteSettings();
    const QString path = ProgFileName("ini");
    std::vector<pid_t> copies;
    for (const char* site : {"First lab", "Second lab"}) {
        // Each child starts with a copy of this process's settings and writes the same file forty
        // times under its own site name.
        const pid_t copy = fork();
        if (copy == 0) {
            Prefs.SiteName = site;
            for (int i = 0; i < 40; ++i)
                WriteSettings();
            // _exit leaves without running the exit handlers or flushing the buffers inherited
            // from the parent, so a child cannot end the test run a second time. The status
            // carries back whether any message was shown, since the child's User() is not the
            // parent's.
            _exit(User().Messages.isEmpty() ? 0 : 1);
        }
        copies.push_back(copy);
    }
    // Read while they write, as a third copy that starts then would.
    QSet<QString> seen;
    for (int round = 0; round < 200; ++round) {
        // Emptied before each reading, so that a reading that fails or finds no name leaves an
        // empty string, which is not among the names allowed below.
        Prefs.SiteName.clear();
        ReadSettings();
        seen << Prefs.SiteName;
    }
    for (const pid_t copy : copies) {
        int status = 0;
        // Waiting for both children also makes sure that no writing is under way when the final
        // file is checked.
        waitpid(copy, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // "Before" is allowed as well, because the parent may read before either child has written.
    seen -= QSet<QString>{"Before", "First lab", "Second lab"};
    EXPECT_TRUE(seen.isEmpty()) << "a copy read a file that was being written";
    Prefs.SiteName.clear();
    ReadSettings();
    EXPECT_TRUE(Prefs.SiteName == "First lab" || Prefs.SiteName == "Second lab");
    EXPECT_TRUE(ReadLines(path).value(0).startsWith("G6R1"));
}

TEST(SettingsFile, WhatTheProgramWritesReadsBackWithoutANote)
{
    WriteSettings();
    Restart();
    EXPECT_FALSE(FileExists(ErrLogPath())) << BytesOf(ErrLogPath()).toStdString();
}

// Values at the edges of what the windows take, as a user may type them, come back as they were and without a note.
TEST(SettingsFile, ValuesAtTheEdgesOfTheirWindowsReadBackWithoutANote)
{
    const struct {
        float* Field;
        float Edge;
    } cases[]{{&PeakHeader.Sigmas, 99.99F},
              {&PeakHeader.Cutoff, 99.99F},
              {&PeakHeader.BGRange, 0.5F},
              {&BackSet.ThresholdSigma, 99},
              {&BackSet.DownShift, 9},
              {&Cell.ErrWindow, 0.1F},
              {&Cell.ErrWindow, 0.5F},
              {&LatticeSet.ErrWindow, 0.1F},
              {&LatticeSet.ErrWindow, 5},
              {&SimSettings.StepSize, 0.001F},
              {&SimSettings.Skewness, -0.9F},
              {&SimSettings.Skewness, 0.9F},
              // The simulation window takes the step of a pattern with the pattern's points, however fine.
              {&SimSettings.StepSize, 0.0005F},
              {&SimSettings.StepSize, 0.0001F},
              {&SimSettings.Exponent, 4},
              {&SimSettings.NoiseLevel, 9},
              {&SimSettings.AmorphousWidth, 1},
              {&SimSettings.AmorphousWidth, 50},
              {&SimSettings.AmorphousPeak, 180},
              {&SimSettings.Strain, 25}};
    for (const auto& [field, edge] : cases) {
        LoadDefaults();
        QFile::remove(ErrLogPath());
        *field = edge;
        WriteSettings();
        *field = 1234;
        ReadSettings();
        EXPECT_EQ(*field, edge);
        EXPECT_FALSE(FileExists(ErrLogPath())) << edge << BytesOf(ErrLogPath()).toStdString();
    }
    LoadDefaults();
    WriteSettings();
}

TEST(SettingsFile, TwoCopiesQuittingKeepWhatEachOfThemChanged)
{
    const QString path = ProgFileName("ini");
    // Takes the third value of the PEAK line, built from memory, so after Restart it shows what
    // the file held.
    const auto sigmas = [] { return ValuesOf("PEAK").split(u' ').value(2); };
    Prefs.SiteName = "Before";
    PeakHeader.Sigmas = 3;
    WriteSettings();
    // After writing and reading back, file and memory agree; later changes on either side count
    // against this common state.
    ReadSettings();

    // Another copy, started alike, changes the site's name and quits first.
    Prefs.SiteName = "Other lab";
    const QStringList theirs = SettingsLines();
    // Puts this copy's own value back, so that only the file carries the other name and this copy
    // counts as not having changed it.
    Prefs.SiteName = "Before";
    SaveLines(path, theirs);

    // This copy changed the peak search's threshold only: the file keeps both changes, and so does this copy.
    PeakHeader.Sigmas = 7;
    // Saving merges: the name differs only in the file and is taken from there, while the
    // threshold went from 3 to 7 only here and is written. The name is checked before Restart,
    // because the save must bring it into memory too.
    WriteSettings();
    EXPECT_EQ(Prefs.SiteName, "Other lab");
    Restart();
    EXPECT_EQ(Prefs.SiteName, "Other lab");
    EXPECT_EQ(sigmas(), "7");

    // Where both changed the same value, the copy that quits last keeps its own.
    Prefs.SiteName = "Third lab";
    const QStringList third = SettingsLines();
    Prefs.SiteName = "Mine";
    // The last common name is "Other lab", the file now says "Third lab" and memory "Mine": both
    // sides changed it, so the one in memory goes into the file.
    SaveLines(path, third);
    WriteSettings();
    Restart();
    EXPECT_EQ(Prefs.SiteName, "Mine");

    // A later save of this copy does not put back what the other copy had changed before it.
    PeakHeader.Sigmas = 4;
    const QStringList fourth = SettingsLines();
    PeakHeader.Sigmas = 7;
    SaveLines(path, fourth);
    // The first save takes the 4 from the file, as 7 was the common value and this copy has not
    // changed it. The second must find 4 in memory as well; a 7 left there would look like a new
    // change and be written back.
    WriteSettings();
    WriteSettings();
    Restart();
    EXPECT_EQ(sigmas(), "4");
}

TEST(SettingsFile, NoSavedFileSwitchesOnACardFilterWhoseCriterionThisRunLacks)
{
    const auto switchOn = [] {
        SMParams.UseStoichFilter = SMParams.UseCellFilter = SMParams.UseDataFilter = SMParams.UseColorFilter = true;
    };
    const auto anyOn = [] {
        return SMParams.UseStoichFilter || SMParams.UseCellFilter || SMParams.UseDataFilter || SMParams.UseColorFilter;
    };
    switchOn();
    ASSERT_TRUE(SaveSettingsTo(UserFolder + "filters.ini"));
    // Clears the switches, so that one found on after loading can only have come from the file.
    SMParams = {};
    ASSERT_TRUE(LoadSettingsFrom("filters"));
    EXPECT_FALSE(anyOn()) << "named settings";

    // Another copy, which holds criteria of its own, quits first; this copy then takes its search parameters.
    SMParams = {};
    WriteSettings();
    ReadSettings();
    switchOn();
    const QStringList theirs = SettingsLines();
    SMParams = {};
    SaveLines(ProgFileName("ini"), theirs);
    // Gives this copy a change of its own to save, besides the search parameters that it finds
    // changed in the file.
    Prefs.SiteName = "Mine";
    WriteSettings();
    EXPECT_FALSE(anyOn()) << "another copy's";
    EXPECT_EQ(ReadLines(ProgFileName("ini")).filter("SM6R="), theirs.filter("SM6R=")) << "the file keeps what it got";
    // With a colour criterion now in memory, the same file that was stripped of its switches above
    // may turn on the colour filter.
    ColorMask = 1;
    ASSERT_TRUE(LoadSettingsFrom("filters"));
    EXPECT_TRUE(SMParams.UseColorFilter) << "with its criterion held";
}

TEST(NamedSettings, BringTheirColours)
{
    Prefs.SiteName = "Clay lab";
    DisplayColors.Palette[PlotColor::Pattern] = Colors::Green;
    // The scripted answer to the question for a name, so the set is saved as "clays". No clays.dat
    // appears beside it, and the colour must still return after LoadDefaults.
    User().Texts = {"clays"};
    ASSERT_TRUE(SaveSettingsAs("x"));
    EXPECT_FALSE(FileExists(UserFolder + "clays.dat"));

    LoadDefaults();
    ASSERT_TRUE(LoadSettingsFrom("clays"));
    EXPECT_EQ(Prefs.SiteName, "Clay lab");
    EXPECT_EQ(DisplayColors.Palette[PlotColor::Pattern], Colors::Green);
}

// A set whose values its lines leave as they were goes on with those of the set before, which the dialog does not all
// show: the status line says which, as the error log does.
TEST(NamedSettings, ValuesLeftAsTheyWereAreSaid)
{
    User().Texts = {"peaks"};
    ASSERT_TRUE(SaveSettingsAs("x"));
    QStringList lines = ReadLines(UserFolder + "peaks.ini");
    for (QString& line : lines)
        if (line.startsWith("PEAK=")) {
            // The numbers are padded with blanks; without skipping the empty parts, index 2 might
            // be a gap and not the third value.
            QStringList values = line.mid(5).split(u' ', Qt::SkipEmptyParts);
            values[2] = "abc";
            line = "PEAK= " + values.join(u' ');
        }
    SaveLines(UserFolder + "peaks.ini", lines);
    ASSERT_TRUE(LoadSettingsFrom("peaks"));
    EXPECT_EQ(User().LastStatus(), "Settings Line PEAK: Value(s) 3 Out of Range, Left as They Were");

    // The earlier status is cleared, so the check after loading the sound set cannot meet the note
    // about the damaged one.
    User().Statuses.clear();
    User().Texts = {"sound"};
    ASSERT_TRUE(SaveSettingsAs("x"));
    ASSERT_TRUE(LoadSettingsFrom("sound"));
    EXPECT_FALSE(User().LastStatus().contains("Out of Range")) << User().LastStatus().toStdString();
}

TEST(NamedSettings, AForeignFileIsRefused)
{
    // The first key is G5R1 where the program writes G6R1, and the whole file is refused for it:
    // its HOME line is not taken either, as the empty site name below shows.
    SaveLines(UserFolder + "other.ini", {"G5R1= 1 2 3 4 5 6 7 8", "HOME= Elsewhere"});
    EXPECT_FALSE(LoadSettingsFrom("other"));
    EXPECT_TRUE(User().LastMessage().startsWith("Unable to Read Program Settings!"));
    EXPECT_FALSE(LoadSettingsFrom("missing"));
    EXPECT_EQ(Prefs.SiteName, "");
}

TEST(MainLayoutFile, IsRestoredWholeOrNotAtAll)
{
    UseMainLayout(BuiltInLayout::Kelo5);
    MainLayout.FullPaneFraction = 0.3f;
    SaveMainLayout();
    // Switches to another layout in between, so that the side bar place and the fraction of 0.3
    // can only come back from the saved file.
    UseMainLayout(BuiltInLayout::Kelo6);
    RestoreMainLayout();
    EXPECT_EQ(MainLayout.SideBarSide, SideBarPlace::Hidden);
    EXPECT_EQ(MainLayout.FullPaneFraction, 0.3f);

    // A line that is no complete layout leaves the current one untouched and gives one message,
    // which also shows that the first restoring gave none.
    SaveLines(ProgFileName("lay"), {"-1 -1 1 0 1"});
    RestoreMainLayout();
    EXPECT_EQ(MainLayout.SideBarSide, SideBarPlace::Hidden);
    EXPECT_EQ(User().Messages.size(), 1);
}

TEST(Defaults, OutputGoesBesideThePatternsOnlyForTheInstallationsOwner)
{
    LoadDefaults();
    EXPECT_TRUE(Prefs.OutputToDataFolder);
    // The temporary QSettings object writes its change when it is destroyed at the end of this
    // statement, so the LoadDefaults that follows already finds the other owner.
    QSettings(QSettings::IniFormat, QSettings::SystemScope, "QLV", "KELO6").setValue("Owner", "someone else");
    LoadDefaults();
    EXPECT_FALSE(Prefs.OutputToDataFolder);
    EXPECT_EQ(ValuesOf("MISC").split(' ').value(6), "0");
    Prefs.OutputToDataFolder = true;
    // Resetting the single page follows the same rule about the owner as LoadDefaults and so turns
    // the option off again.
    DefaultsPrefs(PrefsPage::Misc);
    EXPECT_FALSE(Prefs.OutputToDataFolder);
}

TEST(Defaults, APageLeavesTheOthers)
{
    Prefs.StickWidth = Prefs.TraceWidth = Prefs.DefaultKV = 2;
    Prefs.SiteName = "Lab";
    Prefs.ImageKind = ImageFormat::Jpeg; // the kind last chosen for a picture, which no page shows
    DefaultsPrefs(PrefsPage::Display);
    // Of the three values set to 2, only the trace width goes back to 0 with the display page.
    EXPECT_EQ((std::array{Prefs.StickWidth, Prefs.TraceWidth, Prefs.DefaultKV}), (std::array{2, 0, 2}));
    DefaultsPrefs(PrefsPage::Misc);
    EXPECT_EQ(Prefs.ImageKind, ImageFormat::Jpeg);
    DefaultsPrefs(PrefsPage::All);
    EXPECT_EQ(Prefs.StickWidth + Prefs.DefaultKV, 0);
    EXPECT_EQ(Prefs.ImageKind, ImageFormat::Metafile);
    // Even resetting all pages keeps the site name, which is the user's own entry.
    EXPECT_EQ(Prefs.SiteName, "Lab");
}

} // namespace
} // namespace kelo
