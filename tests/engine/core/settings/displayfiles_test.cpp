/*
 * Checks how the display settings are written to three files and read back: the did file with
 * anodes, instrument profiles and calibration curves, the pal file with colors and window places,
 * and the dat file with recent files and file types. The tests change the global tables, call
 * WriteDisplayFiles, and use Restart to see what a new start would find. Beyond the round trip
 * they cover damaged files, saves killed midway, and several processes that save the same files.
 * Each process merges its own changes with what the files hold by then.
 */
#include "engine/core/folders.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/settings/namedsettings.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/colortables.h"
#include "engine/model/formplaces.h"
#include "engine/model/globals.h"
#include "engine/model/instrument.h"
#include "engine/model/recentfiles.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "support/engine/scriptedfeedback.h"
#include "support/fulldisk.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {
namespace {

// Stands in for a new start within the same process. The defaults must be loaded first: otherwise
// values still in memory would pass for values read from the files.
void Restart()
{
    LoadDefaults();
    ReadDisplayFiles();
}

TEST(DisplayFiles, HaveTheirLayouts)
{
    WriteDisplayFiles();
    const QByteArray display = BytesOf(DefFileName("did"));
    // The tag takes 2 bytes and the fixed block 192, followed by two 16-bit values.
    EXPECT_EQ(display.size(), 2 + 192 + 2 + 2);
    EXPECT_EQ(Codec(display).Tag("G6").Read<float>(), 1.54056f);
    // Offset 194 is 2 + 192, just behind the fixed block. The bytes are little-endian, so they
    // read as 5 and -1.
    EXPECT_EQ(display.mid(194).toHex(), "0500ffff");
    EXPECT_EQ(BytesOf(ProgFileName("pal")).size(), 2 + 864 + 384 + 3232);
    EXPECT_EQ(BytesOf(ProgFileName("dat")).size(), 2 + 8 + 37 * 9);
}

TEST(DisplayFiles, ThoseThatWouldGetWhatTheyHoldStayAsTheyAre)
{
    // A save that replaces a file gives it a new inode number, so an unchanged number shows that
    // the file was not written again, which equal bytes alone would not show.
    const auto fileIds = [] {
        QList<ino_t> ids;
        for (const QString& path : {DefFileName("did"), ProgFileName("pal"), ProgFileName("dat")}) {
            struct stat info {};
            ids << (::stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0);
        }
        return ids;
    };
    WriteDisplayFiles();
    const QList<ino_t> written = fileIds();
    const QByteArray palette = BytesOf(ProgFileName("pal"));
    WriteDisplayFiles();
    EXPECT_EQ(fileIds(), written);

    // Picks whichever of two colors is not set now, so the palette differs whatever the default
    // is.
    PrintColors.Overlays[31] = PrintColors.Overlays[31] == Colors::Yellow ? Colors::LightRed : Colors::Yellow;
    WriteDisplayFiles();
    const QList<ino_t> changed = fileIds();
    EXPECT_EQ(changed[0], written[0]);
    EXPECT_NE(changed[1], written[1]);
    EXPECT_NE(BytesOf(ProgFileName("pal")), palette);
    EXPECT_EQ(changed[2], written[2]);
}

TEST(DisplayFiles, SurviveARestartWithoutStaleEntries)
{
    // The pattern really exists and has 81 bytes, the size given in its recent-file record below.
    // Entries whose files are missing are dropped on reading.
    const QString pattern = WriteScratch("石英.xy", QByteArray(81, '1'));
    AnodeTable[UserAnode].KAlpha1 = 0.4f;
    // This change to a built-in anode must not survive: Extra is expected back as 0, while the
    // user anode keeps its value.
    AnodeTable[0].Extra = 0.6f;
    const InstrumentProfile profile{"Mine", {0.1f, 0.2f, 0.3f}, true, false, true};
    InstrumentProfiles.push_back(profile);
    CalibCurves.push_back({"Silicon", 2, false, {1, 2, 3}});
    PrintColors.Overlays[31] = Colors::Yellow;
    FormPlaces[100] = {PlaceState::Maximized, -15, 30, 4500, 3000};
    // One missing file and 20 entries that exist: the missing one goes and the rest are cut to 16.
    RecentWork = QStringList{Scratch("gone.sav")} + QStringList(20, pattern);
    const RecentFileRec recent{PatternFormat::XYColumns, 81,        QDate(2026, 1, 2).startOfDay(),
                               Scratch() + u'/',         "石英.xy", "Quartz"};
    RecentFiles = {{.Folder = Scratch() + u'/', .FileName = "gone.xy"}, recent};
    FileListHistory.push_back({Scratch("*.xy"), PatternFormat::XYColumns});
    FileTypes[37] = {PatternFormat::XYColumns, {}, "*.DAT", false};
    WriteDisplayFiles();
    Restart();

    EXPECT_EQ(AnodeTable[UserAnode].KAlpha1, 0.4f);
    EXPECT_EQ(AnodeTable[0].Extra, 0);
    // New profiles follow the built-in ones, which take the indices 0 to 5.
    EXPECT_EQ(InstrumentProfiles[6], profile);
    EXPECT_EQ(CalibCurves[0].CurveName, "Silicon");
    EXPECT_EQ(PrintColors.Overlays[31], Colors::Yellow);
    EXPECT_EQ(FormPlaces[100], (FormPlace{PlaceState::Maximized, -15, 30, 4500, 3000}));
    EXPECT_EQ(RecentWork, QStringList(16, pattern));
    EXPECT_EQ(RecentFiles, List<RecentFileRec>{recent});
    EXPECT_EQ(FileListHistory[1].Path, Scratch("*.xy"));
    // The mask was set as *.DAT and comes back in lower case.
    EXPECT_EQ(FileTypeText(PatternFormat::XYColumns), "X-Y Column Ascii Pattern Files (*.dat)");
    EXPECT_FALSE(FileTypes[37].Enabled);
}

TEST(DisplayFiles, CurveNamesComeBackAsTheyWereTyped)
{
    const QString greek = QString(30, QChar(0x3B1)); // 60 bytes in UTF-8
    InstrumentProfiles.push_back({"LaB₆ SRM 660c", {0.1f, 0.2f, 0.3f}});
    InstrumentProfiles.push_back({greek, {0.1f, 0.2f, 0.3f}});
    CalibCurves.push_back({"Müller's α-Al₂O₃", 2, false, {1, 2, 3}});
    CalibCurves.push_back({"Müller", 2, false, {1, 2, 3}});
    WriteDisplayFiles();
    // A name that ANSI holds keeps its bytes, in the last record of the file.
    EXPECT_EQ(BytesOf(DefFileName("did")).right(40), QByteArray("M\xFCller").leftJustified(40, ' '));
    Restart();

    EXPECT_EQ(InstrumentProfiles[6].ProfileName, "LaB₆ SRM 660c");
    // The name is cut to 20 characters, not 20 bytes, so no letter is split although each takes
    // two bytes in UTF-8.
    EXPECT_EQ(InstrumentProfiles[7].ProfileName, greek.left(20));
    EXPECT_EQ(CalibCurves[0].CurveName, "Müller's α-Al₂O₃");
    EXPECT_EQ(CalibCurves[1].CurveName, "Müller");
}

TEST(DisplayFiles, ADamagedOneChangesNothingAndSparesTheOthers)
{
    AnodeTable[UserAnode].KAlpha1 = 0.4f;
    FormPlaces[7].Width = 900;
    WriteDisplayFiles();
    const QByteArray sound = BytesOf(DefFileName("did"));
    // In order: cut off within the fixed block, a 16-bit value of 32767 behind the block with
    // nothing after it, the first number of the block set to zero, the last byte missing, and a
    // wrong tag.
    const QByteArray damaged[]{sound.left(100), sound.left(194) + "\xff\x7f",
                               QByteArray(sound).replace(2, 4, QByteArray(4, 0)), sound.chopped(1),
                               QByteArray(sound).replace(0, 2, "X6")};
    for (const QByteArray& bytes : damaged) {
        SaveBytes(DefFileName("did"), bytes);
        // Removes the copy kept in the round before, so the one compared below must come from this
        // restart.
        QFile::remove(DefFileName("did") + ".bad");
        User().Messages.clear();
        Restart();
        ASSERT_EQ(User().Messages.size(), 1);
        EXPECT_TRUE(User().LastMessage().contains(DefFileName("did") + ']')) << User().LastMessage().toStdString();
        EXPECT_EQ(BytesOf(DefFileName("did") + ".bad"), bytes);
        // The table holds its default again, so no part of a damaged file was taken over.
        EXPECT_EQ(AnodeTable[UserAnode].KAlpha1, 1.54059f);
        EXPECT_EQ(InstrumentProfiles.Count(), BuiltInProfileCount);
        // Window places are stored in the palette file, which is sound here and must still be
        // read.
        EXPECT_EQ(FormPlaces[7].Width, 900);
    }
}

TEST(DisplayFiles, ADamagedPaletteIsKeptBesideAndNamed)
{
    AnodeTable[UserAnode].KAlpha1 = 0.4f;
    FormPlaces[7].Width = 900;
    WriteDisplayFiles();
    const QString palette = ProgFileName("pal");
    const QByteArray sound = BytesOf(palette);
    for (const QByteArray& bytes : {sound.chopped(1), QByteArray(sound).replace(0, 2, "X6")}) {
        SaveBytes(palette, bytes);
        QFile::remove(palette + ".bad");
        User().Messages.clear();
        Restart();
        ASSERT_EQ(User().Messages.size(), 1);
        EXPECT_TRUE(User().LastMessage().contains(palette + ']')) << User().LastMessage().toStdString();
        EXPECT_TRUE(User().LastMessage().contains(palette + ".bad")) << User().LastMessage().toStdString();
        EXPECT_NE(FormPlaces[7].Width, 900);
        EXPECT_EQ(AnodeTable[UserAnode].KAlpha1, 0.4f); // the display file was sound
        // At the end the defaults take the palette's place; the damaged one stays beside.
        WriteDisplayFiles();
        // Saving writes a new palette but must leave the damaged copy alone, as it is all that
        // remains of the user's data.
        EXPECT_EQ(BytesOf(palette + ".bad"), bytes);
        FormPlaces[7].Width = 900;
        WriteDisplayFiles();
    }

    // A disk that takes no copy: none is said to be kept.
    SaveBytes(palette, sound.chopped(1));
    QFile::remove(palette + ".bad");
    User().Messages.clear();
    {
        // With no room on the disk the copy can't be made, so the message may name the damaged
        // file but not promise a .bad one. The limit ends with this block, before the checks.
        const FullDisk full(0);
        Restart();
    }
    ASSERT_FALSE(User().Messages.isEmpty());
    EXPECT_TRUE(User().Messages.first().contains(palette + ']')) << User().Messages.first().toStdString();
    EXPECT_FALSE(User().Messages.first().contains(".bad")) << User().Messages.first().toStdString();
}

/// The bytes of each file, with "-" for one that is missing.
QList<QByteArray> BytesOfAll(const QStringList& paths)
{
    QList<QByteArray> all;
    for (const QString& path : paths)
        all << (QFile::exists(path) ? BytesOf(path) : QByteArray("-"));
    return all;
}

TEST(DisplayFiles, ASaveKilledAtAnyStepLeavesTheOldSetOrTheNewOne)
{
    const QString named = UserFolder + "named.ini";
    const struct {
        const char* Name;
        QStringList Files;
        std::function<void()> Save;
    } saves[] = {{"display files", {DefFileName("did"), ProgFileName("pal"), ProgFileName("dat")}, WriteDisplayFiles},
                 {"named settings", {named, SetFileExt(named, "did"), SetFileExt(named, "pal")}, [&] {
                      SaveSettingsTo(named);
                  }}};
    // For each kind of save, the files are recorded before and after a complete run. The save is
    // then repeated and killed one step later each time, and what remains is finished as a new
    // start would do it.
    for (const auto& [name, files, save] : saves) {
        AnodeTable[UserAnode].KAlpha1 = 0.4F;
        FormPlaces[7].Width = 900;
        save();
        const QList<QByteArray> before = BytesOfAll(files);
        const auto change = [&save] {
            AnodeTable[UserAnode].KAlpha1 = 0.5F;
            FormPlaces[7].Width = 1200;
            RecentWork = {"/w/a.sav"};
            save();
        };
        // Step 0 kills nothing: the save runs to its end and yields the set of files that counts
        // as new.
        ASSERT_TRUE(RunKilledAtSwapStep(0, change));
        const QList<QByteArray> after = BytesOfAll(files);
        ASSERT_NE(after, before) << name;
        bool finished = false;
        // The number of steps in a save isn't known here, so the loop goes on until a run ends
        // without being killed.
        for (int step = 1; !finished; ++step) {
            for (int i = 0; i < files.size(); ++i)
                SaveBytes(files[i], before[i]);
            // The old files were put back just before this, so each step starts from the same set.
            finished = RunKilledAtSwapStep(step, change);
            // The files of a save can lie in different folders, so both are brought to a settled
            // state before the comparison.
            FinishSavesIn(UserFolder);
            FinishSavesIn(AllUsersDir);
            const QList<QByteArray> now = BytesOfAll(files);
            // The files are compared as a set: one new file beside an old one fails, even if each
            // is whole.
            EXPECT_TRUE(now == before || now == after) << name << " killed at step " << step;
        }
    }
}

/// Runs `change` in another running copy of the program, which ends with it; whether it ended without a message.
bool InAnotherCopy(const std::function<void()>& change)
{
    // The child starts with a copy of the globals as they are now. What it changes in memory stays
    // there, and only the files carry its changes to the parent.
    const pid_t copy = fork();
    if (copy == 0) {
        change();
        // Leaves without running the exit handlers inherited from the parent, and reports through
        // the status, since messages recorded in the child can't be seen from outside.
        _exit(User().Messages.isEmpty() ? 0 : 1);
    }
    int status = 0;
    return waitpid(copy, &status, 0) == copy && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DisplayFiles, ACopyThatEndsLaterKeepsWhatAnotherChangedAndItDidNot)
{
    // Reads the starting state that both copies share. A later save tells its own changes from the
    // other copy's by comparing with it.
    Restart();
    const InstrumentProfile preset{"Theirs", {0.1f, 0.2f, 0.3f}, true, false, true};
    const CalibCurve curve{"Silicon", 2, false, {1, 2, 3}};
    // Both started from the same files; the first adds a preset and a curve and moves two windows.
    ASSERT_TRUE(InAnotherCopy([&] {
        InstrumentProfiles.push_back(preset);
        CalibCurves.push_back(curve);
        FormPlaces[5].Width = 1000;
        FormPlaces[6].Width = 1100;
        RecentWork = {Scratch("theirs.sav")};
        WriteDisplayFiles();
    }));
    // The other copy saved 1100 for this window. This one changes it too and saves later, so 2200
    // wins.
    FormPlaces[6].Width = 2200;
    PrintColors.Overlays[31] = Colors::Yellow;
    AnodeTable[UserAnode].KAlpha1 = 0.4f;
    WriteDisplayFiles();
    Restart();

    EXPECT_EQ(InstrumentProfiles.Count(), BuiltInProfileCount + 1);
    EXPECT_EQ(InstrumentProfiles.back(), preset);
    EXPECT_EQ(CalibCurves, List<CalibCurve>{curve});
    // Here this copy still held the starting width when it saved. Writing out its whole table
    // would have undone the other's 1000.
    EXPECT_EQ(FormPlaces[5].Width, 1000);
    EXPECT_EQ(FormPlaces[6].Width, 2200) << "a record that both changed is the later one's";
    EXPECT_EQ(PrintColors.Overlays[31], Colors::Yellow);
    EXPECT_EQ(AnodeTable[UserAnode].KAlpha1, 0.4f);
    // Its own later save keeps them too, as does a save of nothing new.
    const QByteArray display = BytesOf(DefFileName("did"));
    WriteDisplayFiles();
    EXPECT_EQ(BytesOf(DefFileName("did")), display);
}

TEST(DisplayFiles, CopiesSavingAtOnceLoseNoneOfEachOthersChanges)
{
    Restart();
    constexpr int Saves = 25;
    std::vector<pid_t> copies;
    // Each child changes only its own window, 25 times over. If one read the files before the
    // other's save and wrote them after it, the other's width would fall back to an older value.
    for (const int window : {20, 21}) {
        const pid_t copy = fork();
        if (copy == 0) {
            for (int save = 1; save <= Saves; ++save) {
                FormPlaces[window].Width = save;
                WriteDisplayFiles();
            }
            _exit(User().Messages.isEmpty() ? 0 : 1);
        }
        copies.push_back(copy);
    }
    // Waiting starts only after both children are running; waiting inside the first loop would
    // make them save one after the other.
    for (const pid_t copy : copies) {
        int status = 0;
        waitpid(copy, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Restart();
    // Both windows must hold the last width that was saved, 25.
    EXPECT_EQ(FormPlaces[20].Width, Saves);
    EXPECT_EQ(FormPlaces[21].Width, Saves);
}

TEST(DisplayFiles, IndicesBeyondTheirListsAreDropped)
{
    // 9 is beyond the end of all three lists. Reading sets the two indices that need an entry to 0
    // and the curve selection to -1.
    FwhmCurveIndex = CalibSet.CurveSel = FileListIndex = 9;
    ReadDisplayFiles();
    EXPECT_EQ((std::array{FwhmCurveIndex, CalibSet.CurveSel, FileListIndex}), (std::array{0, -1, 0}));
}

TEST(DisplayFiles, TheOlderHistoryLayoutBringsOnlyMasks)
{
    Codec out;
    // This layout has the tag, 6 bytes passed over, a count of 2 and then the records, each a
    // 16-bit format number and a mask of 5 characters.
    out.Tag("G6").Pad(6).Write<std::int16_t>(2);
    out.Write<std::int16_t>(30030).WriteText("*.abc", 5).Write<std::int16_t>(30051).WriteText("*.RX", 5);
    SaveBytes(ProgFileName("dat"), out.Bytes());
    ReadDisplayFiles();
    EXPECT_EQ(FileTypeMask(PatternFormat::PhilipsRd), "*.rx");
    EXPECT_TRUE(FileTypes[FileTypeIndex(PatternFormat::PhilipsRd)].Enabled);
    // The number 30030 belongs to no known format, so its mask is dropped and the general one is
    // returned. The record after it is still read.
    EXPECT_EQ(FileTypeMask(PatternFormat(30030)), "*.*");
}

} // namespace
} // namespace kelo
