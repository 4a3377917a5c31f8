/*
 * Opens patterns in the ways the program offers, from direct loading and overlaying to dropped
 * files, the command line, the clipboard, the recent files and stepping through a folder, and
 * checks the work that results. The tests write small scans to a scratch folder, set global
 * options and then compare the globals that loading fills, such as CurrentScan, WorkCounts,
 * PlotState and PeakList. Much depends on what survives a loading: wavelengths, kept phases and
 * peaks, removed backgrounds and smoothing. FreshStart and Restart mark the places where state
 * must come from a file and not from memory. Scans count from 1 with the pattern first, so
 * PatternRecs(2) is the first overlay.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/clipboard.h"
#include "engine/core/commandline.h"
#include "engine/core/commands/later.h"
#include "engine/core/commands/startup.h"
#include "engine/core/folders.h"
#include "engine/core/progress.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/settings/displayfiles.h"
#include "engine/core/settings/namedsettings.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/fitting/profiles.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/globals.h"
#include "engine/model/macros.h"
#include "engine/model/openoptions.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/recentfiles.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/smoothing.h"
#include "engine/patternio/datafolder.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/filters/appliedsmoothing.h"
#include "engine/processing/filters/smoothing.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/processing/peaks/peaksearch.h"
#include "engine/searchmatch/searchinput.h"
#include "engine/services/files/datacolumns.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/scanexport.h"
#include "engine/services/work/loadedscans.h"
#include "engine/services/workfile/workfile.h"
#include "engine/services/workfile/workformat.h"
#include "engine/wholefit/wholefit.h"
#include "engine/workspace/commands/filters.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/link/announcement.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "patternfiles.h"
#include "platform/paths.h"
#include "support/engine/freshstart.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"
#include "support/engine/siliconoverlay.h"
#include "support/shareddata.h"

#include <QFile>
#include <QScopedValueRollback>
#include <gmock/gmock.h>

#include <utility>

namespace kelo {
namespace {

constexpr PatternFormat Qlv = PatternFormat::QlvAscii;

/// A measured pattern as a search leaves it: without its background and K-alpha-2, and its peaks found on what is left.
struct Purged {
    CountArray Counts;
    std::vector<PeakRec> Peaks;
};

// Loads a shared pattern and takes it through background sampling and removal with K-alpha-2
// stripping switched on, then searches it. It works on the globals and leaves them as they end up,
// which is what the test that opens several patterns in a row needs.
Purged OpenAndPurge(const char* name)
{
    EXPECT_TRUE(LoadPatternFile({CopyOfSharedData(QStringLiteral("patterns/iucr/") + name)})) << name;
    BackSet.StripKa2 = true;
    EXPECT_TRUE(SampleBackground(Sampling::Quiet)) << name;
    RemoveBackground();
    EXPECT_FALSE(Ka2Present) << name;
    // The search gets a copy, so nothing it may write to the header reaches the search of the next
    // pattern.
    PeakHeaderRec header = PeakHeader;
    return {WorkCounts, PeakSearch(header)};
}

TEST(Loader, ReplacesTheWorkAndOverlaysFurtherScansAndRelatedFiles)
{
    // Peaks, smoothing with its undo stage and a zero shift are set up on the old pattern first,
    // so that their absence later shows that the loading cleared them.
    LoadSilicon();
    PeakFind();
    DataSmooth(true);
    PlotState.ZeroShift = 0.05F;
    OpenOptions.AutoOverlay = true;
    OpenOptions.ReadMask = "?";
    WriteScans("run2.qlv");
    WriteScans("other.qlv");

    // The file holds two scans, so its name is listed twice: once for the pattern and once for its
    // overlay. The mask "?" then brings in run2.qlv as a related file but not other.qlv.
    ASSERT_TRUE(LoadPatternFile({WriteScans("run1.qlv", {SiliconScan(), GaussianScan({{70, 50000}}, 50, 80)}), Qlv}));

    EXPECT_EQ(LoadedNames(), QStringList({"run1.qlv", "run1.qlv", "run2.qlv"}));
    EXPECT_TRUE(PeakList.Empty());
    EXPECT_EQ(UndoState, UndoStage::None);
    EXPECT_EQ(PlotState.ZeroShift, 0);
    // The view has to cover the overlays too: 80 degrees and the 50000 counts come from the second
    // scan of run1.qlv.
    EXPECT_NEAR(PlotState.ViewTo, 80, 0.01);
    EXPECT_GT(PlotState.ViewHi, 50000);
    EXPECT_EQ(RecentFiles.back().FileName, "run1.qlv");
    EXPECT_FALSE(User().Busy);
}

// A file written again since it was read, as an instrument writes each new measurement over the last one under one
// name, holds another pattern: the phases, hits and peaks of the one read before are kept from it, as from a file of
// another name. Read again unchanged, the file is the same pattern, and they stay its own.
TEST(Loader, AFileWrittenAgainHoldsAnotherPatternThatKeepsThePhasesAndPeaksOfTheOneBefore)
{
    // The test writes one path twice, so the name cannot tell the two measurements apart.
    const QString path = WriteScans("sample.qlv");
    ASSERT_TRUE(LoadPatternFile({path, Qlv}));
    PeakFind();
    ASSERT_GT(PeakList.Count(), 0);
    OverlaySilicon();
    SMHits.Add(CardEntry{.Name = "Silicon"});
    PlotState.ShowLayers.Peaks = false; // the peak list survives the loading

    // The unchanged file is read first as the control: nothing may be marked as kept, and
    // PeakListKeptFrom stays empty while the peaks are the pattern's own.
    ASSERT_TRUE(LoadPatternFile({path, Qlv}));
    EXPECT_FALSE(RefOverlay[1].IsKept());
    EXPECT_FALSE(SMHits[1].IsKept());
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());

    // The next measurement, of its own time.
    Pattern next = GaussianScan({{36.25, 8000}});
    // An hour later than the scan in view, so the new measurement differs in its date as well as
    // in its counts.
    next.FileDate = CurrentScan.FileDate.addSecs(3600);
    WriteScans("sample.qlv", {next});
    PlotState.ShowLayers.Peaks = false;
    ASSERT_TRUE(LoadPatternFile({path, Qlv}));
    ASSERT_EQ(CurrentScan.FileDate, next.FileDate);
    EXPECT_TRUE(RefOverlay[1].IsKept());
    EXPECT_TRUE(SMHits[1].IsKept());
    // The peak list is kept from a measurement of the same path, so the path alone does not say
    // whose peaks they are; the note below speaks of what the file held before.
    EXPECT_TRUE(SamePath(PeakListKeptFrom, path)) << qPrintable(PeakListKeptFrom);
    EXPECT_EQ(KeptPeaksNote(), "The Listed Peaks Were Found on the Measurement That [sample.qlv] Held Before: Find the "
                               "Peaks of [sample.qlv] First!");
    EXPECT_EQ(KeptOverlayNote(RefOverlay[1]),
              " (kept from the measurement that sample.qlv held before, not identified on this one)");

    // Read again, or again after another pattern, it holds the new measurement still, of which they are not; so too
    // after the work was saved and brought back in a fresh start.
    const QString other = WriteScans("other.qlv", {GaussianScan({{40, 3000}})});
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("w.sav")));
    // Four things come before the rereading in turn: the file itself, another pattern, the saved
    // work after a fresh start, and another pattern again after that work. The marks from the
    // first replacement must outlast all of them.
    for (const QString& before : {path, other, Scratch("w.sav"), other}) {
        PlotState.ShowLayers.Peaks = false;
        if (before.endsWith(".sav")) {
            // The globals are emptied before the work is read, so the kept marks can come only
            // from the work file.
            FreshStart();
            ASSERT_TRUE(ReadWorkFile(before));
        } else {
            ASSERT_TRUE(LoadPatternFile({before, Qlv}));
        }
        // Set again because this must be off at both loadings for the peak list to survive, and
        // the work file or the loading before may have changed it.
        PlotState.ShowLayers.Peaks = false;
        ASSERT_TRUE(LoadPatternFile({path, Qlv}));
        EXPECT_TRUE(RefOverlay[1].IsKept()) << qPrintable(before);
        EXPECT_TRUE(SMHits[1].IsKept()) << qPrintable(before);
        EXPECT_TRUE(SamePath(PeakListKeptFrom, path)) << qPrintable(before);
    }
}

// A file whose date moved but that holds the counts it held, as one touched, copied back or saved under its name by
// the program, is the same pattern: its phases, hits and peaks stay its own.
TEST(Loader, AFileWhoseDateMovedAloneHoldsTheSamePattern)
{
    // A file that names no date of its own is dated by the disk.
    const QDateTime disk(QDate(2026, 11, 2), QTime(9, 30));
    // Writes a scan whose text carries a known date, cuts that date out of the bytes and sets the
    // time on disk to the base time plus the given hours. The date given to the scan matters only
    // because its printed form is what the replacement looks for.
    const auto writeUndated = [&](Pattern scan, int hours) {
        scan.FileDate = QDateTime(QDate(2002, 3, 7), QTime(16, 5));
        const QString path =
            WriteScratch("undated.qlv", BytesOf(WriteScans("undated.qlv", {scan})).replace("03/07/02 @16:05", ""));
        QFile file(path);
        // The file must be open for its time to be set, and ReadWrite opens it without emptying
        // it. This comes after the writing, which would otherwise set a time of its own.
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(disk.addSecs(3600 * hours), QFileDevice::FileModificationTime));
        return path;
    };
    const QString path = writeUndated(SiliconScan(), 0);
    ASSERT_TRUE(LoadPatternFile({path, Qlv}));
    // Proves that the date came from the disk; if the text still held one, moving the time on disk
    // would test nothing.
    ASSERT_EQ(CurrentScan.FileDate, disk);
    PeakFind();
    ASSERT_GT(PeakList.Count(), 0);
    OverlaySilicon();
    SMHits.Add(CardEntry{.Name = "Silicon"});
    PlotState.ShowLayers.Peaks = false;

    writeUndated(SiliconScan(), 2);
    ASSERT_TRUE(LoadPatternFile({path, Qlv}));
    // Two hours on, 7200 s: the new date was taken over, yet the phases, hits and peaks below stay
    // the pattern's own because the counts are equal.
    ASSERT_EQ(CurrentScan.FileDate, disk.addSecs(7200));
    EXPECT_FALSE(RefOverlay[1].IsKept());
    EXPECT_FALSE(SMHits[1].IsKept());
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());

    // So too where the counts were smoothed since they were read.
    DataSmooth(true);
    // Makes sure that the counts in use really differ from the file's. The file has to be compared
    // with the counts as they were read, or smoothing would make it look like another measurement.
    ASSERT_NE(WorkCounts, SiliconScan().Counts);
    writeUndated(SiliconScan(), 3);
    PlotState.ShowLayers.Peaks = false;
    ASSERT_TRUE(LoadPatternFile({path, Qlv}));
    EXPECT_FALSE(RefOverlay[1].IsKept());
    EXPECT_FALSE(SMHits[1].IsKept());
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());

    // Written again with another measurement, it holds another pattern.
    writeUndated(GaussianScan({{36.25, 8000}}), 4);
    PlotState.ShowLayers.Peaks = false;
    ASSERT_TRUE(LoadPatternFile({path, Qlv}));
    EXPECT_TRUE(RefOverlay[1].IsKept());
    EXPECT_TRUE(SMHits[1].IsKept());
    EXPECT_TRUE(SamePath(PeakListKeptFrom, path)) << qPrintable(PeakListKeptFrom);
}

// A pattern brought back by its work file is the measurement that its file holds: read again, after another pattern
// or by Reload File, its phases, hits and peaks stay its own, where its counts were smoothed and where its file was
// touched since.
TEST(Loader, APatternBroughtBackByItsWorkFileKeepsItsOwnPhasesWhenItsFileIsReadAgain)
{
    // The second pass repeats the first with the file rewritten without its date, so that the
    // counts alone show it to be the same measurement.
    for (const bool touched : {false, true}) {
        FreshStart();
        const QString path = WriteScans("sample.qlv", {SiliconScan()});
        const QString other = WriteScans("other.qlv", {GaussianScan({{40, 3000}})});
        ASSERT_TRUE(LoadPatternFile({path, Qlv}));
        PeakFind();
        ASSERT_GT(PeakList.Count(), 0);
        OverlaySilicon();
        SMHits.Add(CardEntry{.Name = "Silicon"});
        // Smoothed before saving, so the work file's counts in use are not those of sample.qlv.
        // Recognising the file later needs the counts as measured.
        DataSmooth(true);
        ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("w.sav")));
        FreshStart();
        ASSERT_TRUE(ReadWorkFile(Scratch("w.sav")));
        if (touched) {
            // Undated by its own text, it is dated by the disk, which now tells another time.
            Pattern scan = SiliconScan();
            scan.FileDate = QDateTime(QDate(2002, 3, 7), QTime(16, 5));
            WriteScratch("sample.qlv", BytesOf(WriteScans("sample.qlv", {scan})).replace("03/07/02 @16:05", ""));
        }
        // The file is read straight after the work, then again after itself, after another
        // pattern, and after itself once more; none of these may turn its own phases into kept
        // ones.
        for (const QString& before : {path, other, path}) {
            PlotState.ShowLayers.Peaks = false;
            ASSERT_TRUE(LoadPatternFile({before, Qlv}));
            PlotState.ShowLayers.Peaks = false;
            ASSERT_TRUE(LoadPatternFile({path, Qlv}));
            EXPECT_FALSE(RefOverlay[1].IsKept()) << touched << qPrintable(before);
            EXPECT_FALSE(SMHits[1].IsKept()) << touched << qPrintable(before);
            EXPECT_TRUE(PeakListKeptFrom.isEmpty()) << touched << qPrintable(before);
        }
        PlotState.ShowLayers.Peaks = false;
        // Takes no path, so it also checks that folder and name still lead to the file after the
        // round through the work file.
        ReloadFile();
        EXPECT_TRUE(SamePath(CurrentScan.Folder + CurrentScan.FileName, path));
        EXPECT_FALSE(RefOverlay[1].IsKept()) << touched;
        EXPECT_TRUE(PeakListKeptFrom.isEmpty()) << touched;
    }
}

TEST(Loader, ARelatedFileThatCannotBeReadIsSaid)
{
    // The mask "?" stands for the one character by which the names differ, so run1.qlv brings in
    // run2.qlv and run3.qlv.
    OpenOptions.AutoOverlay = true;
    OpenOptions.ReadMask = "?";
    WriteScans("run2.qlv");
    // Cut to its first 120 bytes, the file still matches the mask but can no longer be read as a
    // pattern.
    WriteScratch("run3.qlv", BytesOf(WriteScans("run3.qlv")).left(120));
    User().Messages.clear();

    ASSERT_TRUE(LoadPatternFile({WriteScans("run1.qlv"), Qlv}));

    EXPECT_EQ(LoadedNames(), QStringList({"run1.qlv", "run2.qlv"}));
    EXPECT_THAT(User().Messages.join('|').toStdString(), testing::HasSubstr("Unable to Read [run3.qlv]"));

    // A mask of any extension also finds the files that lie beside the patterns: only a pattern file is missed.
    FreshStart();
    OpenOptions.AutoOverlay = true;
    OpenOptions.ReadMask = "?.*";
    WriteScratch("run1.gip", QByteArray(400, '\x7f'));
    WriteScratch("run2.pks", QByteArray(400, 'p'));
    User().Messages.clear();
    ASSERT_TRUE(LoadPatternFile({Scratch("run1.qlv"), Qlv}));
    EXPECT_EQ(LoadedNames(), QStringList({"run1.qlv", "run2.qlv"}));
    const std::string told = User().Messages.join('|').toStdString();
    // The damaged pattern is still named, while the two other files are passed over without a
    // message, although the mask matches them as well.
    EXPECT_THAT(told, testing::HasSubstr("Unable to Read [run3.qlv]"));
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("run1.gip")));
    EXPECT_THAT(told, testing::Not(testing::HasSubstr("run2.pks")));
}

/// A pattern whose file states its own wavelength, 2.0785 A, and the same counts in a file that states none.
struct OwnAndNoWavelength {
    QString Own;
    QString None;
};

OwnAndNoWavelength WriteOwnAndNoWavelength()
{
    // The CIF head names the wavelength and two loop columns; the points added below complete it.
    // The other file gets the points alone, with nothing to tell a wavelength by.
    QByteArray cif =
        "data_neutron\n_diffrn_radiation_wavelength 2.0785\nloop_\n_pd_meas_2theta_scan\n_pd_meas_counts_total\n";
    QByteArray columns;
    // Fifty points from 10.0 to 14.9 degrees with counts from 100 to 149, the same bytes in both
    // files, so only the stated wavelength differs.
    for (int i = 0; i < 50; ++i) {
        const QByteArray point = QByteArray::number(10 + 0.1 * i, 'f', 1) + ' ' + QByteArray::number(100 + i) + '\n';
        cif += point;
        columns += point;
    }
    return {WriteScratch("measured.cif", cif), WriteScratch("cpd.xy", columns)};
}

/// The program ends, keeping its settings and display file, and starts again from them.
void Restart()
{
    // Both files are written before InitGlobals clears what they are written from. The defaults go
    // in before the reading, so the stored values replace them and not the other way round.
    WriteSettings();
    WriteDisplayFiles();
    InitGlobals();
    LoadDefaults();
    ReadSettings();
    ReadDisplayFiles();
}

TEST(Loader, AFileWithoutAWavelengthTakesTheInstrumentAnodeAndNotTheLastFiles)
{
    const auto [ownWavelength, noWavelength] = WriteOwnAndNoWavelength();
    // Two anodes are tried, so that a fixed fallback to the first one could not pass.
    for (const int chosen : {0, 1}) {
        SetAnode(chosen);
        ASSERT_TRUE(LoadPatternFile({ownWavelength}));
        // The file's wavelength goes into the user anode while it is in view; the next file
        // without one has to bring the chosen anode back.
        EXPECT_EQ(PlotState.AnodeIndex, UserAnode);
        EXPECT_FLOAT_EQ(Lambda(), 2.0785F);
        ASSERT_TRUE(LoadPatternFile({noWavelength}));
        EXPECT_EQ(PlotState.AnodeIndex, chosen);
        EXPECT_EQ(CurrentScan.Anode, chosen);
        EXPECT_FLOAT_EQ(Lambda(), AnodeTable[chosen].KAlpha1);
    }
}

TEST(Loader, AFilesOwnWavelengthIsNotTheInstrumentsAfterARestart)
{
    const auto [ownWavelength, noWavelength] = WriteOwnAndNoWavelength();
    // Copper, molybdenum, and a user anode of the instrument's own wavelength, which the file's must not replace.
    for (const auto& [chosen, userWavelength] : {std::pair{0, 1.54059F}, {1, 1.54059F}, {UserAnode, 1.2345F}}) {
        SCOPED_TRACE(chosen);
        // Set before any file is loaded, as this is the instrument's value, which the 2.0785 A of
        // the file must not take over.
        SetUserWavelength(userWavelength);
        SetAnode(chosen);
        ASSERT_TRUE(LoadPatternFile({ownWavelength}));
        WriteSettings();
        WriteDisplayFiles();
        EXPECT_EQ(PlotState.AnodeIndex, UserAnode) << "the pattern in view keeps its own";
        EXPECT_FLOAT_EQ(Lambda(), 2.0785F);

        Restart();
        EXPECT_EQ(PlotState.AnodeIndex, chosen);
        // The saved table holds the instrument's user wavelength, not the one lent to the file,
        // also where a user anode was not the chosen one.
        EXPECT_FLOAT_EQ(AnodeTable[UserAnode].KAlpha1, userWavelength);
        ASSERT_TRUE(LoadPatternFile({noWavelength}));
        EXPECT_EQ(CurrentScan.Anode, chosen);
        // For the third case the anode index is UserAnode both before and after, so only the
        // wavelength tells the instrument's 1.2345 A from the file's 2.0785 A.
        EXPECT_FLOAT_EQ(Lambda(), chosen == UserAnode ? userWavelength : AnodeTable[chosen].KAlpha1);
    }
}

TEST(Loader, TheWorkSavedAtTheExitHasItsPatternsWavelengthAndTheNextFileTheInstruments)
{
    const auto [ownWavelength, noWavelength] = WriteOwnAndNoWavelength();
    SetAnode(1);
    ASSERT_TRUE(LoadPatternFile({ownWavelength}));
    // Saved while the file's own wavelength is in view, with anode 1 chosen behind it; both have
    // to come through the restart, each in its place.
    ASSERT_TRUE(SaveExitWork());
    Restart();

    AutoLoadFile();
    ASSERT_EQ(CurrentScan.FileName, "measured.cif");
    EXPECT_EQ(PlotState.AnodeIndex, UserAnode);
    EXPECT_FLOAT_EQ(Lambda(), 2.0785F);
    // Restarted with the reopened work in view: if opening it had changed the chosen anode to the
    // user anode, the settings written here would carry that on.
    Restart();
    EXPECT_EQ(PlotState.AnodeIndex, 1) << "reopening the work chose nothing";

    // After the second restart the work is opened once more, and then a file without a wavelength
    // shows that anode 1 is still the one behind it.
    AutoLoadFile();
    EXPECT_FLOAT_EQ(Lambda(), 2.0785F);
    ASSERT_TRUE(LoadPatternFile({noWavelength}));
    EXPECT_EQ(CurrentScan.Anode, 1);
    EXPECT_FLOAT_EQ(Lambda(), AnodeTable[1].KAlpha1);
}

TEST(Loader, ANamedSetOfSettingsHoldsTheInstrumentsAnodeAndLeavesTheViewItsFiles)
{
    const auto [ownWavelength, noWavelength] = WriteOwnAndNoWavelength();
    SetAnode(1);
    ASSERT_TRUE(LoadPatternFile({ownWavelength}));
    // Saved while the view uses the user anode, so the set must record the chosen anode 1 and not
    // the one that PlotState shows.
    ASSERT_TRUE(SaveSettingsTo(UserFolder + "molybdenum.ini"));
    SetAnode(0);
    ASSERT_TRUE(LoadPatternFile({ownWavelength}));

    ASSERT_TRUE(LoadSettingsFrom("molybdenum"));
    // Loading the set changes the anode behind the view only: the pattern still needs the 2.0785 A
    // of its file.
    EXPECT_EQ(PlotState.AnodeIndex, UserAnode);
    EXPECT_FLOAT_EQ(Lambda(), 2.0785F);
    ASSERT_TRUE(LoadPatternFile({noWavelength}));
    EXPECT_EQ(CurrentScan.Anode, 1);
    // The table entry has its own value back, so the 2.0785 A did not stay behind in it after the
    // next file was read.
    EXPECT_FLOAT_EQ(AnodeTable[UserAnode].KAlpha1, 1.54059F);
}

TEST(Loader, CountsBelowZeroThatThePatternTakesAs0AreToldAndAnOverlayKeepsThem)
{
    // Two of the four counts are negative, -5 and -900; as the pattern they become 0, which the
    // status line counts as 2 of 4.
    const QString lowered = WriteScratch("net.xy", "10 -5\n10.5 400\n11 -900\n11.5 16\n");
    ASSERT_TRUE(LoadPatternFile({lowered}));
    EXPECT_THAT(WorkCounts, testing::ElementsAre(0, 400, 0, 16));
    EXPECT_EQ(User().LastStatus(), "Warning: 2 of the 4 Counts in the Pattern File Lie Below 0 and Are Read as 0!");

    // A count of exactly 0 is a proper reading and brings no warning.
    ASSERT_TRUE(LoadPatternFile({WriteScratch("gross.xy", "10 5\n10.5 400\n11 0\n11.5 16\n")}));
    EXPECT_FALSE(User().LastStatus().contains("Below 0"));
    // Cleared so that the status checked after the overlay cannot be one left by the loadings
    // before.
    User().Statuses.clear();
    ASSERT_TRUE(OverlayFile({lowered}));
    EXPECT_THAT(PatternRecs(2).Counts, testing::ElementsAre(-5, 400, -900, 16));
    EXPECT_FALSE(User().LastStatus().contains("Below 0"));
}

TEST(Loader, AFileThatCannotBeReadLeavesTheWorkAndIsReportedOnce)
{
    LoadSilicon();
    PeakFind();
    // Three ways to fail: a file that is not there, one with a known extension and unreadable
    // contents, and one whose extension is unknown as well.
    const QString paths[] = {Scratch("missing.qlv"), WriteScratch("noise.qlv", "no numbers here\n"),
                             WriteScratch("noise.unknown", "nor here\n")};
    // In batch mode the question after the trial of other formats answers itself unseen: the failure is told all the
    // same.
    for (const auto& [batch, macroSteps] : {std::pair{false, 0}, {false, 1}, {true, 0}, {true, 1}}) {
        // The arguments are parsed anew for each case and put back at the end of the pass, so
        // batch mode does not leak into later tests.
        const QScopedValueRollback mode(Arguments, ParseCommandLine(batch ? QStringList{"/s", "/m=1"} : QStringList{}));
        for (const QString& path : paths) {
            MacroRunning = macroSteps;
            User().Messages.clear();
            EXPECT_FALSE(ReadDropFile(path));
            // Exactly one message, whichever route was tried: trying several formats in turn must
            // not report the file once for each.
            ASSERT_EQ(User().Messages.size(), 1) << path.toStdString() << batch;
            EXPECT_TRUE(User().LastMessage().contains(path.section('/', -1)));
            // A failed file also ends a running macro: it was set to 1 in half of the cases. The
            // three peaks show that the old work was not cleared before the reading was known to
            // succeed.
            EXPECT_EQ(MacroRunning, 0);
            EXPECT_EQ(PeakList.Count(), 3);
        }
    }
}

TEST(Loader, AsksBeforeAndAfterAnotherFormatOnlyWhenToldTo)
{
    // The contents are in the ASCII format that WriteScans writes, but the source claims another,
    // so the first attempt fails and only the trial of other formats can open the file.
    const PatternSource mislabelled{WriteScans("a.raw"), PatternFormat::DiffracPlus};

    User().Answers = {Answer::No};
    EXPECT_FALSE(LoadPatternFile(mislabelled, OtherFormats::AskFirst));
    EXPECT_TRUE(User().LastMessage().endsWith("Would you like to auto-test other file types?"));

    // The first Yes allows the trial and the second confirms that the result looks right; with No
    // to the first, above, the loading fails.
    User().Answers = {Answer::Yes, Answer::Yes};
    EXPECT_TRUE(LoadPatternFile(mislabelled, OtherFormats::AskFirst));
    EXPECT_TRUE(User().LastMessage().endsWith("Was the Pattern File Read Correctly?"));

    User().Messages.clear();
    // Without AskFirst the other formats are tried straight away, and the file opens with no
    // message at all.
    EXPECT_TRUE(LoadPatternFile(mislabelled));
    EXPECT_TRUE(User().Messages.isEmpty());

    // In batch mode the question answers itself unseen, so the failure is told with the file and the reason.
    const QScopedValueRollback batch(Arguments, ParseCommandLine({"/s", "/m=1"}));
    ASSERT_TRUE(IsBatchMode());
    User().Messages.clear();
    EXPECT_FALSE(LoadPatternFile(mislabelled, OtherFormats::AskFirst));
    ASSERT_EQ(User().Messages.size(), 1);
    EXPECT_THAT(User().LastMessage().toStdString(), testing::HasSubstr("[a.raw]"));
}

TEST(Loader, APatternOpenedAfterOthersIsPurgedAndSearchedAsWhenOpenedAlone)
{
    SKIP_WITHOUT_SHARED_DATA();
    OpenAndPurge("corundum.xy");
    OpenAndPurge("cpd-1e.xy");
    // The two patterns before leave their background, stripping and peak settings in the globals.
    // The comparison shows whether any of them still affects the third.
    const Purged afterOthers = OpenAndPurge("zircon.xy");
    FreshStart();
    const Purged alone = OpenAndPurge("zircon.xy");

    // Guards the comparison of peaks: two empty lists would be equal too.
    EXPECT_GT(alone.Peaks.size(), 20U);
    EXPECT_EQ(afterOthers.Counts, alone.Counts);
    EXPECT_EQ(afterOthers.Peaks, alone.Peaks);
}

// A pattern freed of K-alpha-2 and saved in the program's own formats is freed of it when it is opened again, and is
// neither stripped again nor searched for doublets; one that holds it is written as before, in the first version.
TEST(Loader, APatternSavedFreedOfKAlpha2IsOpenedFreedOfIt)
{
    // Four runs: both of the program's formats, each with K-alpha-2 stripped and with it left in.
    for (const ScanExport kind : {ScanExport::Dif, ScanExport::Bin}) {
        for (const bool stripped : {true, false}) {
            FreshStart();
            LoadSilicon();
            ASSERT_TRUE(Ka2Present);
            if (stripped) {
                ASSERT_TRUE(HasKa2ToStrip());
                ASSERT_TRUE(StripKa2Only());
                ASSERT_FALSE(Ka2Present);
            }
            const CountArray counts = WorkCounts;
            const QString path = Scratch(kind == ScanExport::Dif ? "freed.dif" : "freed.bin");
            ASSERT_TRUE(ExportScan(kind, path));
            // The version of the layout, a digit in the text's signature and a byte in the binary's.
            const char version = BytesOf(path).at(kind == ScanExport::Dif ? 5 : 7);
            // The text format holds the version as a character and the binary one as a number,
            // hence '2' against 2. Only a stripped pattern needs the second version.
            EXPECT_EQ(version, kind == ScanExport::Dif ? (stripped ? '2' : '1') : (stripped ? 2 : 1));

            FreshStart();
            ASSERT_TRUE(LoadPatternFile({path}));
            // Equal counts rule out a second stripping on reading, which would change them.
            EXPECT_EQ(WorkCounts, counts);
            EXPECT_EQ(Ka2Present, !stripped) << int(kind);
            EXPECT_EQ(HasKa2ToStrip(), !stripped) << int(kind);

            // Overlaid, it is so when it becomes the pattern, also after a work file.
            FreshStart();
            LoadSilicon();
            ASSERT_TRUE(OverlayFile({path}));
            EXPECT_EQ(OverlaidScanHoldsKa2(PatternRecs(2)), !stripped) << int(kind);
            // Encoded and decoded in memory with a fresh start in between, so what is known about
            // the overlaid scan can come only from the work's bytes.
            const QByteArray work = EncodeWork();
            FreshStart();
            DecodedWork(work).Commit();
            EXPECT_EQ(OverlaidScanHoldsKa2(PatternRecs(2)), !stripped) << int(kind);
            SelectScanOverlay(2);
            // The swap makes the overlaid scan the pattern, so the global Ka2Present has to follow
            // what was noted for that scan.
            SwapScan();
            EXPECT_EQ(WorkCounts, counts);
            EXPECT_EQ(Ka2Present, !stripped) << int(kind);
        }
    }
}

// Counts net of a removed background and saved as *.BIN come back net of it, with the curve that was removed: a peak
// search finds on them what it found before they were saved.
TEST(Loader, APatternSavedNetOfItsBackgroundIsOpenedNetOfItAndSearchedAlike)
{
    LoadSilicon();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    ASSERT_EQ(BackSet.PurgeState, Purge::Done);
    const CountArray net = WorkCounts;
    // Copied, as the fresh start below clears the global that holds it. The check for an empty
    // curve keeps the later comparison from passing on nothing.
    const CountArray curve = RemovedCurve.Curve;
    ASSERT_FALSE(curve.empty());
    PeakHeaderRec header = PeakHeader;
    const std::vector<PeakRec> found = PeakSearch(header);
    ASSERT_FALSE(found.empty());
    ASSERT_TRUE(ExportScan(ScanExport::Bin, Scratch("net.bin")));

    FreshStart();
    ASSERT_TRUE(LoadPatternFile({Scratch("net.bin")}));
    EXPECT_EQ(WorkCounts, net);
    EXPECT_EQ(BackSet.PurgeState, Purge::Done);
    EXPECT_EQ(RemovedCurve.Curve, curve);
    // The curve must be tied to the scan just opened and not merely lie in memory with the right
    // values.
    EXPECT_TRUE(RemovedCurve.TakenFrom(CurrentScan));
    // Taken afresh from the global before the second search, so both searches start from the
    // header as it is and not from one already used.
    header = PeakHeader;
    EXPECT_EQ(PeakSearch(header), found);
}

// Smoothed counts saved as *.BIN come back with the counts that they were made of, and are searched with their filter
// as in the run that smoothed them; saved as *.DIF they are searched as measured, and the save says so.
TEST(Loader, APatternSavedSmoothedAsBinaryIsSearchedWithItsFilter)
{
    const QString unsaid =
        "The File Cannot Say That the Pattern Was Smoothed - Read Again, It Is Searched as Measured; "
        "a *.BIN File Keeps It";
    for (const auto& [kind, name] : {std::pair{ScanExport::Bin, "smooth.bin"}, {ScanExport::Dif, "smooth.dif"}}) {
        // Only the binary format can carry the unsmoothed counts, so every expectation that
        // concerns them turns on this.
        const bool keeps = kind == ScanExport::Bin;
        FreshStart();
        LoadSilicon();
        const CountArray measured = WorkCounts;
        SmoothSet = {};
        ASSERT_TRUE(DataSmooth(true));
        const CountArray smoothed = WorkCounts;
        ASSERT_FALSE(SearchPattern().Unsmoothed.empty());
        User().Statuses.clear();
        ASSERT_TRUE(ExportScan(kind, Scratch(name)));
        // The warning is wanted for *.DIF and must be absent for *.BIN, which loses nothing.
        EXPECT_EQ(User().LastStatus().contains(unsaid), !keeps) << name;

        FreshStart();
        ASSERT_TRUE(LoadPatternFile({Scratch(name)}));
        // The smoothed counts come back from both formats; they differ in whether the measured
        // ones come back with them.
        EXPECT_EQ(WorkCounts, smoothed);
        const Sm::Pattern pattern = SearchPattern();
        ASSERT_FALSE(pattern.Counts.Values.empty());
        EXPECT_EQ(pattern.Unsmoothed.size(), keeps ? pattern.Counts.Values.size() : 0U) << name;
        // For *.DIF the list is empty, so first(0) compares nothing with nothing; for *.BIN the
        // whole list must equal the measured counts.
        EXPECT_TRUE(std::ranges::equal(pattern.Unsmoothed, std::span(measured).first(pattern.Unsmoothed.size())));
    }
}

// Overlaid, such files give their scans what they say of the counts, as they give it to the pattern.
TEST(Loader, AScanOverlaidFromABinaryFileIsNetOfItsBackgroundAndSmoothedAsTheFileSays)
{
    LoadSilicon();
    ASSERT_TRUE(SampleBackground(Sampling::Quiet));
    RemoveBackground();
    const CountArray curve = RemovedCurve.Curve;
    ASSERT_FALSE(curve.empty());
    ASSERT_TRUE(ExportScan(ScanExport::Bin, Scratch("net.bin")));
    // Loaded again so that the second file is smoothed from the measured counts and not from those
    // net of the background.
    LoadSilicon();
    SmoothSet = {};
    ASSERT_TRUE(DataSmooth(true));
    const CountArray smoothed = WorkCounts;
    ASSERT_TRUE(ExportScan(ScanExport::Bin, Scratch("smooth.bin")));

    FreshStart();
    LoadSilicon();
    ASSERT_TRUE(OverlayFile({Scratch("net.bin")}));
    ASSERT_TRUE(OverlayFile({Scratch("smooth.bin")}));
    ASSERT_EQ(ScanCount(), 3);
    // One overlay carries a removed background and no smoothing, the other smoothing and no
    // background, so notes given to the wrong scan would show.
    EXPECT_TRUE(std::ranges::equal(OverlaidRemovedBackground(PatternRecs(2)), curve));
    EXPECT_TRUE(OverlaidRemovedBackground(PatternRecs(3)).empty());
    EXPECT_FALSE(SmoothingOf(PatternRecs(2).Counts));
    // Asserted before the next line, since SmoothingOf is asked by the counts themselves and these
    // must be the ones that were saved.
    ASSERT_EQ(PatternRecs(3).Counts, smoothed);
    EXPECT_TRUE(SmoothingOf(PatternRecs(3).Counts));
    // Swapped in, the scans are the patterns that the files open as.
    SelectScanOverlay(2);
    // After the swap the notes kept for the overlay become the global background state, as if
    // net.bin had been opened as the pattern.
    SwapScan();
    EXPECT_EQ(BackSet.PurgeState, Purge::Done);
    EXPECT_EQ(RemovedCurve.Curve, curve);
}

TEST(Loader, AppliesTheDeadTimeAndKeepsAZeroShiftThatIsHeld)
{
    Prefs.AutoDeadTime = true;
    Prefs.DeadTime = 10;
    // Without this a loading sets the zero shift back to 0, as the first Loader test expects;
    // held, the 0.05 stays.
    KeepZeroShift = true;
    PlotState.ZeroShift = 0.05F;

    LoadPatternFile({WriteScans("a.qlv"), Qlv});

    EXPECT_EQ(CurrentScan.MaxCount, 11235); // 10100 / (1 - 0.101)
    // The counts as read are kept for undoing: 10100 before the correction, 11235 after it.
    EXPECT_EQ(std::ranges::max(UndoCounts), 10100);
    EXPECT_EQ(PlotState.ZeroShift, 0.05F);
}

TEST(Loader, ADeadTimeBelowAMicrosecondLeavesEveryPatternAsReadWithoutAWord)
{
    // The option is on and the dead time is not 0, so the pattern is left as read because of the
    // small value alone. Both settings are put back at the end of the test.
    const QScopedValueRollback onReading(Prefs.AutoDeadTime, true);
    const QScopedValueRollback deadTime(Prefs.DeadTime, 0.5F);
    User().Messages.clear();
    // Loaded twice, so that neither the first file nor a later one brings up a message.
    for (const char* name : {"a.qlv", "b.qlv"}) {
        ASSERT_TRUE(LoadPatternFile({WriteScans(name), Qlv})) << name;
        EXPECT_EQ(CurrentScan.Counts, SiliconScan().Counts) << name;
    }
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join(" | ").toStdString();
}

TEST(OverlayFile, ReadWithTheDeadTimeOptionIsCorrectedAsThePatternIs)
{
    Prefs.AutoDeadTime = true;
    Prefs.DeadTime = 10;
    LoadPatternFile({WriteScans("a.qlv"), Qlv});
    Pattern fast = SiliconScan();
    fast.DwellTime = 0.01F; // 10100 counts in 0.01 s: dead ten times over at 10 microseconds

    // The scans of one file are judged singly: the first is corrected like the pattern, while the
    // second is overlaid with its counts as read and counted in the status line.
    ASSERT_TRUE(OverlayFile({WriteScans("b.qlv", {SiliconScan(), fast}), Qlv}));
    EXPECT_EQ(PatternRecs(2).MaxCount, CurrentScan.MaxCount);
    EXPECT_EQ(std::ranges::max(PatternRecs(2).Counts), 11235);
    EXPECT_EQ(PatternRecs(3).Counts, SiliconScan().Counts);
    EXPECT_EQ(User().LastStatus(), "1 Overlaid Scan(s) not Corrected - Count Rate Too High!");

    // With the option off again the overlay keeps its raw counts, even though the pattern beside
    // it is corrected.
    Prefs.AutoDeadTime = false;
    ASSERT_TRUE(OverlayFile({WriteScans("c.qlv"), Qlv}));
    EXPECT_EQ(PatternRecs(4).Counts, SiliconScan().Counts);
}

TEST(OverlayFile, CorrectedForDeadTimeAsItWasReadItSaysSoWhenCorrectedAgain)
{
    const QString once = "Apply Dead Time Correction upon Reading Pattern Files (10µs)";
    for (const bool onReading : {true, false}) {
        SCOPED_TRACE(onReading);
        // Off while the pattern is loaded, so that only the overlay can have been corrected on
        // reading and the pattern's own correction below is its first.
        Prefs.AutoDeadTime = false;
        Prefs.DeadTime = 10;
        LoadPatternFile({WriteScans("a.qlv"), Qlv}); // as measured
        Prefs.AutoDeadTime = onReading;
        ASSERT_TRUE(OverlayFile({WriteScans("b.qlv"), Qlv}));
        const int before = PatternRecs(2).MaxCount;

        ApplyDeadTime();
        // 10100 counts become 11235 once. The overlay read with the option on is corrected a
        // second time all the same, and the status line adds that it was.
        EXPECT_EQ(CurrentScan.MaxCount, 11235);
        EXPECT_GT(PatternRecs(2).MaxCount, before) << "corrected, as asked";
        EXPECT_EQ(User().LastStatus(),
                  onReading ? once + ", Pattern Was Already Corrected for Dead Time - Corrected Twice!" : once);
    }
    Prefs.AutoDeadTime = false;
}

TEST(OverlayFile, ConvertsAllScansOfAnotherAnodeAfterOneQuestion)
{
    LoadSilicon();
    // Cobalt's 33.15 degrees is silicon's spacing of 3.1356 A; the same spacing lies at 28.44
    // degrees for copper, where the converted peak is looked for below.
    Pattern cobalt = GaussianScan({{33.15, 1000}});
    cobalt.Anode = FindAnode("Co");
    User().Answers = {Answer::Yes};

    ASSERT_TRUE(OverlayFile({WriteScans("co.qlv", {cobalt, cobalt}), Qlv}));

    // Two scans of the same foreign anode, but a single question, whose answer holds for both.
    EXPECT_EQ(User().Messages, QStringList{"[co.qlv] Scanned in Anode Co - Convert to Cu?"});
    const Pattern& last = PatternRecs(3);
    EXPECT_NEAR(last.AngleAt(int(std::ranges::max_element(last.Counts) - last.Counts.begin())), 28.44, 0.03);
    // The last scan added becomes the active one, here the third.
    EXPECT_EQ(PlotState.ActiveScan, 3);
}

TEST(OverlayFile, AScanOfItsOwnWavelengthIsConvertedByItAndLeavesTheUsersAnodeAlone)
{
    // A value of neither the scan nor copper, so that any change to the user anode during the
    // conversion would show in the last two checks.
    SetUserWavelength(1.2F);
    LoadSilicon();
    // Silicon's 3.1356 A spacing at a synchrotron's 0.7 A.
    Pattern scan = GaussianScan({{12.818, 1000, 0.05}}, 5, 25);
    scan.Anode = UserAnode;
    // The stored scan carries its wavelength beside the pattern, as the anode index alone would
    // say only that it is the user anode.
    const StoredScan stored{scan, 0.7F, false};
    const QString file =
        WriteScratch("synchrotron.qlv", EncodeScanFile(PatternFormat::QlvAscii, std::span(&stored, 1)));
    User().Answers = {Answer::Yes};

    ASSERT_TRUE(OverlayFile({file, Qlv}));

    const Pattern& converted = PatternRecs(2);
    EXPECT_NEAR(converted.AngleAt(int(std::ranges::max_element(converted.Counts) - converted.Counts.begin())), 28.44,
                0.05);
    EXPECT_EQ(AnodeTable[UserAnode].KAlpha1, 1.2F);
    EXPECT_EQ(AnodeTable[UserAnode].KBeta, 1.2F);
}

/// Silicon's 3.1356 A spacing measured at two synchrotron wavelengths, neither of an element anode: the pattern at
/// 0.4139 A and an overlaid scan at 0.7 A.
void LoadTwoUserWavelengths()
{
    const auto write = [](const QString& name, float wavelength, double twoTheta) {
        Pattern scan = GaussianScan({{twoTheta, 1000, 0.05}}, 5, 25);
        scan.Anode = UserAnode;
        const StoredScan stored{scan, wavelength, false};
        return WriteScratch(name, EncodeScanFile(Qlv, std::span(&stored, 1)));
    };
    // An assertion in a helper leaves only the helper, so the callers wrap this one in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(LoadPatternFile({write("first.qlv", 0.4139F, 7.567), Qlv}));
    ASSERT_TRUE(OverlayFile({write("second.qlv", 0.7F, 12.818), Qlv}));
}

TEST(OverlayFile, ScansOfTwoUserWavelengthsEachKeepTheirOwnOverlaidAndSwappedIn)
{
    ASSERT_NO_FATAL_FAILURE(LoadTwoUserWavelengths());
    ASSERT_EQ(ScanCount(), 2);
    EXPECT_FLOAT_EQ(Lambda(), 0.4139F);

    // A peak of each scan has the spacing of its own wavelength: the overlaid one's read 1.854 at the pattern's.
    PeakList = {{.TwoTheta = 7.567F, .FWHM = 0.05F, .Height = 1000},
                {.TwoTheta = 12.818F, .FWHM = 0.05F, .Height = 1000, .Tag = 1}};
    // The peak without a tag belongs to the pattern, and the one with Tag 1 to the first overlay.
    // Both give 3.1356 A only if each is worked out by the wavelength of its own scan.
    EXPECT_NEAR(PeakDSpacing(PeakList[1]), 3.1356, 0.001);
    EXPECT_NEAR(PeakDSpacing(PeakList[2]), 3.1356, 0.001);
    EXPECT_FLOAT_EQ(Lambda(), 0.4139F);

    // Swapped in, the overlaid scan's wavelength is in use, and the pattern that went out keeps its own.
    PlotState.ActiveScan = 2;
    // The swap exchanges the two scans' places, so the former pattern is now PatternRecs(2) and
    // its 0.4139 A must have gone there with it.
    SwapScan();
    ASSERT_EQ(CurrentScan.FileName, "second.qlv");
    EXPECT_FLOAT_EQ(Lambda(), 0.7F);
    {
        // Puts the anode and wavelength of the given scan in use for this block only; the check
        // after the block makes sure that the pattern's are back.
        const PatternAnodeInUse own(PatternRecs(2));
        EXPECT_FLOAT_EQ(Lambda(), 0.4139F);
    }
    EXPECT_FLOAT_EQ(Lambda(), 0.7F);
    PlotState.ActiveScan = 2;
    SwapScan();
    ASSERT_EQ(CurrentScan.FileName, "first.qlv");
    EXPECT_FLOAT_EQ(Lambda(), 0.4139F);
    EXPECT_FLOAT_EQ(PatternRecs(2).UserWavelength, 0.7F);

    // Where every scan is to take the anode in use, an overlaid one takes the pattern's wavelength too.
    Prefs.ForceAnode = true;
    ASSERT_TRUE(OverlayFile({Scratch("second.qlv"), Qlv}));
    PeakList = {{.TwoTheta = 12.818F, .FWHM = 0.05F, .Height = 1000, .Tag = 2}};
    // With ForceAnode the scan measured at 0.7 A is read at 0.4139 A: 0.4139 / (2 sin 6.409°)
    // gives 1.854 A in place of 3.1356 A. Tag 2 picks the overlay just added, not the earlier one
    // that kept its own wavelength.
    EXPECT_NEAR(PeakDSpacing(PeakList[1]), 1.854, 0.001);
}

TEST(OverlayFile, AWorkFileKeepsTheWavelengthOfEachScanOfTheUserAnode)
{
    ASSERT_NO_FATAL_FAILURE(LoadTwoUserWavelengths());
    const QString work = Scratch("two.sav");
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, work));
    // Changes the global wavelength between saving and reading, so the 0.4139 A below can come
    // only from the work file.
    SetUserWavelength(1.2F);
    ASSERT_TRUE(ReadWorkFile(work));
    EXPECT_FLOAT_EQ(Lambda(), 0.4139F);
    EXPECT_FLOAT_EQ(PatternRecs(2).UserWavelength, 0.7F);

    PlotState.ActiveScan = 2;
    SwapScan();
    ASSERT_EQ(CurrentScan.FileName, "second.qlv");
    EXPECT_FLOAT_EQ(Lambda(), 0.7F);
}

TEST(OverlayFile, AScanCountedTheOtherWayTakesTheCountingOfThePattern)
{
    // Writes a silicon scan with the same numbers each time; only the dwell time and the flag that
    // says whether they are counts per second change.
    const auto file = [](const QString& name, float dwell, bool perSecond) {
        Pattern scan = SiliconScan();
        scan.DwellTime = dwell;
        const StoredScan stored{scan, 1.54056F, perSecond};
        return PatternSource{WriteScratch(name, EncodeScanFile(PatternFormat::QlvAscii, std::span(&stored, 1))), Qlv};
    };
    const int top = SiliconScan().MaxCount;
    for (const bool patternPerSecond : {false, true}) {
        SCOPED_TRACE(patternPerSecond ? "pattern in CPS" : "pattern in counts");
        ASSERT_TRUE(LoadPatternFile(file("pattern.qlv", 1, patternPerSecond)));
        ASSERT_EQ(CountsPerSecond, patternPerSecond);
        ASSERT_TRUE(OverlayFile(file("other.qlv", 2, !patternPerSecond)));
        // The overlay is counted for 2 s. Its counts are halved for a pattern in CPS, and its CPS
        // are doubled for a pattern in counts: a top of 10100 becomes 5050 or 20200.
        EXPECT_EQ(PatternRecs(2).MaxCount, patternPerSecond ? top / 2 : top * 2);
        EXPECT_EQ(User().LastStatus(), patternPerSecond
                                           ? "[other.qlv] Read in Counts - Overlaid in CPS as the Pattern Is"
                                           : "[other.qlv] Read in CPS - Overlaid in Counts as the Pattern Is");

        // Without a dwell time there is nothing to convert by, so the numbers stay as they are and
        // a warning takes the place of the note.
        ASSERT_TRUE(OverlayFile(file("untimed.qlv", 0, !patternPerSecond)));
        EXPECT_EQ(PatternRecs(3).MaxCount, top);
        EXPECT_TRUE(User().LastStatus().startsWith("Warning: [untimed.qlv] Read in "))
            << User().LastStatus().toStdString();

        // A scan counted as the pattern is must not be converted, although its dwell time differs
        // from the pattern's.
        ASSERT_TRUE(OverlayFile(file("same.qlv", 2, patternPerSecond)));
        EXPECT_EQ(PatternRecs(4).MaxCount, top);
    }
}

TEST(Loader, APatternReadAsCountsPerSecondIsFittedByThePhotonsOfItsCountTime)
{
    // Counted for 2 s a step.
    const auto rint = [](const QByteArray& header) {
        return "*TYPE = Raw\n" + header +
               "*BEGIN\n*START = 10\n*STEP = 0.5\n*COUNT = 4\n1500, 6000, 13500, 240\n*END\n*EOF\n";
    };
    // Only remembers the present option and puts it back at the end; the loop sets the values.
    const QScopedValueRollback readAsCps(OpenOptions.ReadAsCps);
    const std::vector<int> counts{1500, 6000, 13500, 240};
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option ? "read as CPS" : "read as counts");
        OpenOptions.ReadAsCps = option;
        ASSERT_TRUE(LoadPatternFile({WriteScratch("counted.asc", rint("*SPEED = 2\n"))}));
        ASSERT_EQ(CountsPerSecond, option);
        const double seconds = option ? 2 : 1;
        EXPECT_EQ(CurrentWPFData().CountingTime, seconds);
        EXPECT_EQ(CurrentFitData().CountingTime, seconds);
        EXPECT_EQ(CountingTime(CurrentScan), seconds);
        ASSERT_EQ(WorkCounts.size(), counts.size());
        // Read as CPS, 1500 counts in 2 s become 750, and 750 times 2 gives 1500 again. The four
        // counts are even, so the whole numbers divide without loss.
        for (std::size_t i = 0; i < counts.size(); ++i)
            EXPECT_EQ(WorkCounts[i] * seconds, counts[i]) << i;
    }
    // Counts per second without a count time give no photons to count: they are judged as counts.
    OpenOptions.ReadAsCps = false;
    // The file declares its unit as cps and gives no *SPEED, so CountsPerSecond comes from the
    // file here, as the option is off.
    ASSERT_TRUE(LoadPatternFile({WriteScratch("untimed.asc", rint("*YUNIT = cps\n"))}));
    ASSERT_TRUE(CountsPerSecond);
    EXPECT_EQ(CurrentWPFData().CountingTime, 1);
    EXPECT_EQ(CurrentFitData().CountingTime, 1);
}

TEST(OverlayFile, StopsAtTheLimitAndSaysSo)
{
    LoadSilicon();
    // With the pattern this makes MaxScans - 1 scans, which leaves one free place. The first file
    // of two scans fills it and still counts as a success; the second finds no room and fails.
    // Both bring up the message.
    OverlaidScans.resize(MaxScans - 2, GaussianScan({}, 20, 21));
    const PatternSource two{WriteScans("two.qlv", {SiliconScan(), SiliconScan()}), Qlv};

    EXPECT_TRUE(OverlayFile(two));
    EXPECT_FALSE(OverlayFile(two));

    EXPECT_EQ(ScanCount(), MaxScans);
    EXPECT_EQ(User().Messages, QStringList(2, "List Full - Max 499 Overlays Allowed!"));
}

TEST(Loader, AFileOfMoreScansThanTheWorkHoldsLoadsThoseThatFitAndSaysSo)
{
    // Two scans more than fit: the pattern and 499 overlays are loaded and the rest dropped, with
    // one message for the file and not one for each scan.
    const QString many = WriteScans("many.qlv", std::vector<Pattern>(MaxScans + 2, SiliconScan()));
    User().Messages.clear();

    ASSERT_TRUE(LoadPatternFile({many, Qlv}));
    EXPECT_EQ(ScanCount(), MaxScans);
    EXPECT_EQ(User().Messages, QStringList{"List Full - Max 499 Overlays Allowed!"});
}

TEST(AutoLoadFile, TakesTheCommandLineBeforeTheLastPattern)
{
    LoadPatternFile({WriteScans("last.qlv"), Qlv});
    // Takes last.qlv out of view, so that its name afterwards proves that it was opened from the
    // recent files.
    LoadSilicon();
    RecentFiles = {{.FormatCode = Qlv, .Folder = Scratch() + '/', .FileName = "last.qlv"}};
    Command::AutoLoadFile();
    EXPECT_EQ(LoadedNames(), QStringList{"last.qlv"});

    // Files named at the start come before the recent pattern: the first becomes the pattern and
    // the next its overlay, also with a space in its name.
    const QScopedValueRollback files(Arguments.Files, {WriteScans("a b.qlv"), WriteScans("c.qlv")});
    Command::AutoLoadFile();
    EXPECT_EQ(LoadedNames(), QStringList({"a b.qlv", "c.qlv"}));
}

TEST(ReadDropFiles, OpensEachFileByItsKind)
{
    LoadPatternFile({WriteScans("a.qlv"), Qlv}); // which writes its thumbnail
    PeakFind();
    SavePeakFile(Scratch("a.pks"));

    // Three kinds in one call: the pattern is loaded, the thumbnail brings in the pattern it was
    // made of as an overlay, and the peak file fills the peak list.
    EXPECT_TRUE(ReadDropFiles({WriteScans("b.qlv"), Scratch("a.gip"), Scratch("a.pks")}));
    EXPECT_EQ(LoadedNames(), QStringList({"b.qlv", "a.qlv"}));
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_EQ(PatternDataFolder(), CurrentScan.Folder);

    const QString bare = WriteScans("no extension");
    // A name without an extension is told to be a pattern only by its contents. Ignore passes it
    // by, while the default reads it.
    EXPECT_FALSE(ReadDropFile(bare, Placement::Overlay, UnknownFiles::Ignore));
    EXPECT_TRUE(ReadDropFile(bare, Placement::Overlay));
    EXPECT_EQ(LoadedNames(), QStringList({"b.qlv", "a.qlv", "no extension"}));
}

TEST(ReadDropFiles, ThePeaksOfADroppedPatternLieOnItWhicheverOrderTheFilesCome)
{
    LoadPatternFile({WriteScans("a.qlv"), Qlv});
    PeakFind();
    SavePeakFile(Scratch("a.pks"));
    const int found = PeakList.Count();
    WriteScans("b.qlv");

    // Tried with an empty work and with another pattern whose own peaks are listed, as those must
    // neither stay nor mix with the peaks from the file.
    for (const bool loadedBefore : {false, true}) {
        FreshStart();
        if (loadedBefore) {
            LoadPatternFile({Scratch("b.qlv"), Qlv});
            PeakFind();
        }
        // A shell lists them by name: the peaks first.
        EXPECT_TRUE(ReadDropFiles({Scratch("a.pks"), Scratch("a.qlv")})) << loadedBefore;
        // The peak file comes first in the list, so the pattern has to be loaded before it: a
        // pattern loaded afterwards would clear the peaks.
        EXPECT_EQ(LoadedNames(), QStringList{"a.qlv"}) << loadedBefore;
        EXPECT_EQ(PeakList.Count(), found) << loadedBefore;
    }

    // A file of no known kind among them is still read by its contents when nothing else opens.
    FreshStart();
    EXPECT_TRUE(ReadDropFiles({WriteScans("no extension"), Scratch("a.pks")}));
    EXPECT_EQ(LoadedNames(), QStringList{"no extension"});
}

TEST(ReadDropFiles, AProfileOrWorkFileOfAFitHaltedShortOfItsMinimumSaysSoAsTheFitDid)
{
    ASSERT_TRUE(ReadDropFile(WriteScans("a.qlv")));
    // The range is set in the setup and in group 3 alike, and the profile belongs to that group;
    // the message takes its 28.0-29.0 from here.
    FitSetup.RangeFrom = FitSetup.FitGroups[3].RangeFrom = 28;
    FitSetup.RangeTo = FitSetup.FitGroups[3].RangeTo = 29;
    FitProfile = {FitProfileRec{.TwoTheta = 28.44F, .TopCounts = 9000, .GroupNo = 3}};
    PublishFits();
    ASSERT_TRUE(SaveProfileFile(Scratch("settled.pft")));
    // The angle of the profile and how far it still moves, 28.44 and 12.5, both of which return in
    // the message. The settled file was saved before this, so it holds no such note.
    FitSetup.FitGroups[3].HaltedShort = {28.44F, 12.5};
    PublishFits();
    ASSERT_TRUE(SaveProfileFile(Scratch("halted.pft")));
    ASSERT_TRUE(SaveWorkFile(WorkKind::Whole, Scratch("halted.sav")));
    const QString doubt =
        "Profiles of 28.0-29.0° Halted Short of Their Minimum: Fitted On, the Profile at 28.44° Moves "
        "by 12.5 Standard Deviations - Fit Them Again or Check the Profiles!";

    for (const QString file : {"halted.pft", "halted.sav"}) {
        // Cleared before each reading, so the doubt that is told must come from the file and not
        // from the setup still in memory.
        FitSetup.FitGroups[3].HaltedShort = {};
        User().Statuses.clear();
        ASSERT_TRUE(ReadDropFile(Scratch(file), Placement::Replace)) << file.toStdString();
        EXPECT_THAT(User().Statuses, testing::Contains(doubt)) << file.toStdString();
    }

    // The fits of a file that all settled leave the line as reading leaves it.
    User().Statuses.clear();
    ASSERT_TRUE(ReadDropFile(Scratch("settled.pft"), Placement::Replace));
    EXPECT_TRUE(
        std::ranges::none_of(User().Statuses, [](const QString& text) { return text.contains("Halted Short"); }));
}

TEST(ReadDropFiles, AFileOfNoKnownKindPassedByIsSaid)
{
    // The call succeeds through the other file, so the one passed by would go unnoticed if the
    // status did not name it.
    const QString notes = WriteScratch("notes.docx", QByteArray(300, 'x'));
    User().Statuses.clear();
    EXPECT_TRUE(ReadDropFiles({notes, WriteScans("a.qlv")}));
    EXPECT_EQ(LoadedNames(), QStringList{"a.qlv"});
    EXPECT_THAT(User().Statuses, testing::Contains(QString("Unable to Read [notes.docx]")));
}

TEST(ReadDropFiles, ANamedFileThatOpensNothingIsSaidWhenOthersOpen)
{
    const QString missing = Scratch("missing.qlv");
    const QString empty = WriteScratch("empty.qlv", "");
    User().Statuses.clear();
    EXPECT_TRUE(ReadDropFiles({missing, WriteScans("a.qlv"), empty}));
    EXPECT_EQ(LoadedNames(), QStringList{"a.qlv"});
    // The missing file is named with its full path and the empty one by its name alone. The order
    // does not matter, and other status lines may stand among them.
    EXPECT_THAT(User().Statuses,
                testing::IsSupersetOf({"Can't Find [" + missing + "]", QString("Unable to Read [empty.qlv]")}));
}

TEST(ReadDropFiles, ANameThatIsNotThereOpensNoOtherFileThatMatchesItAsAMask)
{
    WriteScans("scan1.qlv");
    WriteScans("scan2.qlv");
    // Taken as a mask, this would match both scans just written. It names no existing file, so
    // nothing may open.
    const QString named = Scratch("scan?.qlv");
    const QString missing = "Can't Find [" + named + ']';
    // With a recent file left on the list, the command-line case could open that one and the check
    // for an empty work would fail for another reason.
    RecentFiles.clear();
    const struct {
        const char* way;
        std::function<void()> open;
        QString said; // when the reader has had its try, by the name that it was given
    } ways[] = {
        {"command line",
         [&] {
             const QScopedValueRollback files(Arguments.Files, {named});
             Command::AutoLoadFile();
         },
         "Can't Find [scan?.qlv]"},
        {"drop", [&] { EXPECT_FALSE(ReadDropFiles({named})); }, "Can't Find [scan?.qlv]"},
        {"link", [&] { LoadDDEFile(named, {}); }, missing},
        {"typed", [&] { EXPECT_FALSE(ResolvePatternFile(named)); }, missing},
    };
    for (const auto& [way, open, said] : ways) {
        User().Statuses.clear();
        User().Messages.clear();
        open();
        EXPECT_EQ(LoadedNames(), QStringList()) << way;
        // Some ways report in the status line and others in a message, so both are searched
        // together.
        EXPECT_THAT((User().Statuses + User().Messages).join('|').toStdString(), testing::HasSubstr(said.toStdString()))
            << way;
    }
}

TEST(ReadDropFiles, AStructureFileOpensAsAStructureWhicheverWayItComes)
{
    LoadSilicon();
    const QString pattern = CurrentScan.FileName;
    const QString cif = WriteScratch("corundum.cif", "data_corundum\n_cell_length_a 4.76\n_cell_length_c 12.99\n"
                                                     "_symmetry_space_group_name_H-M 'R -3 c'\nloop_\n"
                                                     "_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                                     "_atom_site_fract_z\nAl1 0 0 0.3522\nO1 0.3064 0 0.25\n");
    QStringList read;
    // Stands in for the structure reader and only notes the path, so the test sees where the file
    // was sent and not how it is read.
    const ScopedHandler structures(Command::ReadStructureFile, [&](const QString& path) {
        read << path;
        return true;
    });
    for (const UnknownFiles unknown : {UnknownFiles::TryByContents, UnknownFiles::Ignore}) {
        User().Messages.clear();
        // Queued in case a question comes up; the empty message list then shows that none did.
        User().Answers = {Answer::No};
        EXPECT_TRUE(ReadDropFile(cif, Placement::Replace, unknown));
        EXPECT_EQ(User().Messages, QStringList()) << "no question whether to browse it";
    }
    EXPECT_EQ(read, QStringList({cif, cif}));
    // The pattern in view is untouched: the structure was neither loaded over it nor overlaid.
    EXPECT_EQ(ScanCount(), 1);
    EXPECT_EQ(CurrentScan.FileName, pattern);
}

TEST(ReadPatterns, LoadsTheFirstReadableChoiceAndOverlaysTheRest)
{
    LoadSilicon();
    const ScopedHandler dialog(Command::ChoosePatterns, [](OpenView) {
        // The first choice does not exist, so the next one takes its place as the pattern and only
        // the one after that is overlaid.
        return OpenChoice{OpenAction::Load, {{Scratch("gone.qlv")}, {WriteScans("a.qlv")}, {WriteScans("b.qlv")}}};
    });

    ReadPatterns();

    EXPECT_EQ(LoadedNames(), QStringList({"a.qlv", "b.qlv"}));
}

TEST(ReadPatterns, AsksBeforeTheChosenFileReplacesFoundPeaks)
{
    LoadSilicon();
    PeakFind();
    ASSERT_FALSE(PeakList.Empty());
    const ScopedHandler dialog(Command::ChoosePatterns, [](OpenView) {
        return OpenChoice{OpenAction::Load, {{WriteScans("a.qlv")}}};
    });

    // Cancel has to leave both the peaks and the pattern; Ok, for the same choice below, replaces
    // them.
    User().Answers = {Answer::Cancel};
    ReadPatterns();
    EXPECT_THAT(User().Messages, testing::ElementsAre("Current Work to be Erased - Proceed?"));
    EXPECT_FALSE(PeakList.Empty());
    EXPECT_NE(LoadedNames(), QStringList({"a.qlv"}));

    User().Answers = {Answer::Ok};
    ReadPatterns();
    EXPECT_EQ(LoadedNames(), QStringList({"a.qlv"}));
    EXPECT_TRUE(PeakList.Empty());
}

TEST(PastePattern, APasteLeavesTheFilesOfLoadedScansAsTheyWere)
{
    // A scan with another argument than the default, so the two pastes hold different counts and
    // cannot be taken for each other.
    LoadPatternFile({WriteScans("b.qlv", {SiliconScan(1)}), Qlv});
    CopyPatternData();
    const QString second = ClipboardText();
    LoadPatternFile({WriteScans("a.qlv"), Qlv});
    CopyPatternData();

    PastePattern(Placement::Replace);
    ClipText(second);
    PastePattern(Placement::Overlay);

    ASSERT_EQ(ScanCount(), 2);
    const CountArray pasted = CurrentScan.Counts;
    // Both pasted scans are loaded at once, so the second paste needs a file of its own: writing
    // over the first would change what the first scan is read from.
    EXPECT_NE(CurrentScan.Path(), OverlaidScans[0].Path());
    // The pasted pattern's file, which the recent files and "Reload File" read, still holds it.
    ReloadFile();
    EXPECT_EQ(CurrentScan.Counts, pasted);

    // Once no scan is read from them, a paste writes the clipboard file again, even while the recent files name the
    // files of earlier pastes, as after a later start: the user folder gains no file for each paste.
    const QString clipboardFile = UserFolder + ClipboardFileName("qlv");
    const QStringList earlier = {CurrentScan.Path(), OverlaidScans[0].Path()};
    // The first paste has the standard clipboard file, and only the overlay got another name.
    ASSERT_EQ(earlier[0], clipboardFile);
    FreshStart();
    // The fresh start unloads both scans, but their files are named as recent ones again. Such an
    // entry must not count as a use of the file.
    for (const QString& path : earlier)
        RecentFiles.push_back(RecentFileRec{.FormatCode = Qlv, .Folder = FolderPart(path), .FileName = FilePart(path)});
    ClipText(second);
    PastePattern(Placement::Replace);
    EXPECT_EQ(CurrentScan.Path(), clipboardFile);
}

TEST(RecentFiles, AnOverlaidFileKeepsItsFormatInItsOwnEntry)
{
    LoadSilicon();
    // The name suggests another format than the contents have, and the recent entry below states
    // that other format too.
    WriteScans("old.raw");
    const QString folder = Scratch() + '/';
    RecentFiles = {{.FormatCode = PatternFormat::DiffracPlus, .Folder = folder, .FileName = "old.raw"},
                   {.FormatCode = PatternFormat::XYColumns, .Folder = folder, .FileName = "sample.xy"}};

    // With Ctrl held the chosen file is overlaid and does not replace the pattern.
    ChooseRecentFile(0, Qt::ControlModifier);

    ASSERT_EQ(ScanCount(), 2);
    // The first entry takes on the format in which the file was really read; the second, of
    // another file, keeps its own.
    EXPECT_EQ(RecentFiles[0].FormatCode, Qlv);
    EXPECT_EQ(RecentFiles[1].FormatCode, PatternFormat::XYColumns);
}

TEST(DataFolder, StepsOverUnreadableFilesAndFindsTheNewest)
{
    // Lies between a.qlv and c.qlv, so the step from the first must pass over it to reach the
    // third.
    WriteScratch("b.qlv", "damaged\n");
    WriteScans("c.qlv");
    ReadDropFile(WriteScans("a.qlv"));

    StepPatternFile(FileStep::Next);
    EXPECT_EQ(CurrentScan.FileName, "c.qlv");
    // The damaged b.qlv still has its place in the list, so c.qlv is the third of three.
    EXPECT_EQ(GaugeText(), "[3/3]"); // where in the folder the pattern is
    StepPatternFile(FileStep::Next);
    EXPECT_EQ(User().LastStatus(), "Last File on the List!");
    EXPECT_EQ(GaugeText(), "[3/3]");

    // Opened for appending, which leaves the contents alone, because a file must be open for its
    // time to be set. A minute ahead of now makes it the newest.
    QFile first(Scratch("a.qlv"));
    ASSERT_TRUE(first.open(QFile::Append));
    first.setFileTime(QDateTime::currentDateTime().addSecs(60), QFile::FileModificationTime);
    LoadLatestFile(Placement::Overlay);
    EXPECT_EQ(LoadedNames(), QStringList({"c.qlv", "a.qlv"}));
    // The newest file came as an overlay, so the place shown is still that of the pattern, c.qlv.
    EXPECT_EQ(GaugeText(), "[3/3]");
    ReadDropFile(Scratch("a.qlv")); // a pattern that comes otherwise has no place in the list
    EXPECT_EQ(GaugeText(), "");
}

TEST(DataFolder, CompletesTypedAndListedNames)
{
    const QString path = WriteScans("a.qlv");
    // Resolving a full path first makes its folder the one in which the bare name "A" is then
    // looked up, whatever its case and without its extension.
    ASSERT_TRUE(ResolvePatternFile(path));

    EXPECT_EQ(ResolvePatternFile("A").value_or(PatternSource{}).Path, path);
    EXPECT_FALSE(ResolvePatternFile("b"));
    EXPECT_TRUE(User().LastStatus().startsWith("Can't Find ["));

    // Blank lines and the unknown kind notes.doc are dropped and spaces around a name trimmed. A
    // bare name is completed with the folder, while an absolute path is taken as it stands.
    const PatternSources listed = ReadFileList(WriteScratch("list.lst", " a.qlv \n\nnotes.doc\n/data/b.qlv\n"));
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0].Path, path);
    EXPECT_EQ(listed[1].Path, "/data/b.qlv");
}

} // namespace
} // namespace kelo
