/*
 * Exercises saving and reopening work files, refusing damaged ones, decoding three earlier binary
 * layouts, and finding and opening the parts that belong to a pattern. The tests write their files
 * into a scratch folder, read them, and then look at shared globals such as PeakList, PaintList,
 * SMHits, CurrentScan and SettingsWritable. For the earlier layouts, K3Bytes, Z4Bytes and G5Bytes
 * build the bytes with OldWorkBytes; these are either decoded directly with DecodeOldWork or saved
 * as old.sav and opened with ReadSaveFile. What the user is told and answers goes through User(),
 * whose messages pile up until a test clears them.
 */
#include "engine/core/commands/later.h"
#include "engine/core/commands/xml.h"
#include "engine/core/folders.h"
#include "engine/core/settings/settingsfile.h"
#include "engine/core/viewfile.h"
#include "engine/model/annotations.h"
#include "engine/model/notes.h"
#include "engine/model/recentfiles.h"
#include "engine/model/searchmatch.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/refdb/cardsort.h"
#include "engine/searchmatch/hits/hittable.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/workfile/oldwork.h"
#include "engine/services/workfile/workfile.h"
#include "engine/workspace/files/filekinds.h"
#include "engine/workspace/files/opencommands.h"
#include "engine/workspace/files/reportbrowser.h"
#include "engine/workspace/files/workparts.h"
#include "engine/workspace/files/workset.h"
#include "patternfiles.h"
#include "platform/codec.h"
#include "platform/files.h"
#include "support/engine/scopedhandler.h"
#include "support/engine/scriptedfeedback.h"

#include <QFile>

namespace kelo {
namespace {

QString SaveTwoScansWithPeaks()
{
    ReadDropFiles({WriteScans("a.qlv"), WriteScans("b.qlv")});
    PeakFind();
    SaveWorkFile(WorkKind::Whole, Scratch("a.sav"));
    return Scratch("a.sav");
}

TEST(WorkSet, ComesBackWholeAndEndsAListOfFiles)
{
    const QString work = SaveTwoScansWithPeaks();
    ReadDropFile(WriteScans("c.qlv"));

    // c.qlv stands behind the work file in the list and is not read after it: only the two scans
    // that the work file holds are loaded, yet the call returns true.
    EXPECT_TRUE(ReadDropFiles({work, Scratch("c.qlv")}));

    EXPECT_EQ(LoadedNames(), QStringList({"a.qlv", "b.qlv"}));
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_EQ(RecentFiles.back().FileName, "a.qlv");
    // Called while a work file is open, this must leave no settings file behind. The next test
    // checks the reverse: after a refused work file the settings stay writable.
    WriteSettings();
    EXPECT_FALSE(FileExists(ProgFileName("ini"))) << "its settings are not the user's";
}

TEST(WorkSet, ADamagedOneLeavesTheWork)
{
    const QByteArray bytes = BytesOf(SaveTwoScansWithPeaks());
    ReadDropFile(WriteScans("c.qlv"));
    PeakFind();

    // The first half of the bytes keeps the head of the file intact, so the damage lies further
    // in. The saved work and the work of c.qlv both have 3 peaks, so it is the loaded name that
    // tells which of them is there.
    EXPECT_FALSE(ReadSaveFile(WriteScratch("cut.sav", bytes.left(bytes.size() / 2))));

    EXPECT_EQ(User().LastMessage(), "[cut.sav] is invalid or obsolete!");
    EXPECT_EQ(LoadedNames(), QStringList{"c.qlv"});
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_TRUE(SettingsWritable);
}

TEST(WorkSet, ItsHitsComeBackInTheOrderThatTheListsCaptionsName)
{
    // Saved by a session that listed them in the reverse of their figures of merit, the second of them selected.
    ReadDropFile(WriteScans("a.qlv"));
    for (const auto& [name, fom] : {std::pair("Rutile", 102), {"Calcite", 101}, {"Quartz", 100}})
        SMHits.Add({.Id = {.Set = 5, .Number = fom}, .Name = name, .Fom = fom});
    // Counts from 1, so 2 is Calcite in the saved order Rutile, Calcite, Quartz. Sorting on Fom is
    // ascending and turns the list round to 100, 101, 102.
    SMHitIndex = 2;
    SaveWorkFile(WorkKind::Whole, Scratch("hits.sav"));
    // Changed only after saving, so that the session that reads sorts by another key than the one
    // that saved. The former key is kept to be put back, since SMState is shared with other tests.
    const int key = std::exchange(SMState.SMSortKey, SortBy::Fom);

    ASSERT_TRUE(ReadSaveFile(Scratch("hits.sav")));
    // Has to be made before the key is put back, while SMSortKey is still Fom.
    const Table side = TabulateHits(HitListKind::SideList);
    SMState.SMSortKey = key;
    EXPECT_EQ(side.Columns[0].Caption, "3 Hits Sorted on Figure-Of-Merit");
    QStringList rows;
    for (int row = 1; row <= 3; ++row)
        rows << side.Row(row).Cells[0];
    EXPECT_EQ(rows.join(' '), "Quartz Calcite Rutile");
    EXPECT_EQ(SMHits[SMHitIndex].Name, "Calcite");
}

TEST(WorkSet, TheOneSavedAtTheExitIsReopenedUnlessItIsDamaged)
{
    ReadDropFile(WriteScans("a.qlv"));
    PeakFind();
    ASSERT_TRUE(SaveExitWork());
    // With the list emptied, the 3 peaks counted below can only come from the file that
    // AutoLoadFile reads. Unlike the dropped work file of the first test, this one leaves the
    // settings writable.
    ClearPeakList();

    AutoLoadFile();
    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_TRUE(SettingsWritable);

    // LastPattern names the file saved at the exit. Cut to 100 bytes it is refused, and
    // AutoLoadFile then empties the name, so that a later call no longer finds the damaged file
    // there.
    QFile::resize(LastPattern, 100);
    AutoLoadFile();
    EXPECT_TRUE(LastPattern.isEmpty());
}

// Each of the earlier layouts with the scan C:\DATA\old.qlv of 10 points, one peak at 28.5 degrees and one line on
// the page. Zeros stand for the blocks that are passed over, and for counts of 0.
class OldWorkBytes : public Codec {
public:
    // Each of these calls appends its bytes and returns the writer, so that a layout reads as one
    // chain in the order of the file. Word takes 2 bytes, Long and Real take 4.
    OldWorkBytes& Zeros(int count) { return Pad(count), *this; }
    OldWorkBytes& Word(int value) { return Write<std::int16_t>(value), *this; }
    OldWorkBytes& Long(int value) { return Write<std::int32_t>(value), *this; }
    OldWorkBytes& Raw(const QByteArray& bytes) { return WriteRaw(bytes), *this; }
    OldWorkBytes& Words(std::initializer_list<int> values) { return Each<std::int16_t>(values); }
    OldWorkBytes& Longs(std::initializer_list<int> values) { return Each<std::int32_t>(values); }
    OldWorkBytes& Reals(std::initializer_list<float> values) { return Each<float>(values); }
    OldWorkBytes& Real(float value) { return Write<float>(value), *this; }
    OldWorkBytes& Chars(const QString& text, int width) { return WriteText(text, width), *this; }
    OldWorkBytes& Mark() { return Chars("G5", 2); }
    // 13 is the length of the path with its mask, so number and text must change together. The
    // test of values out of range patches this length.
    OldWorkBytes& Folder() { return Zeros(2).Word(13).Chars("C:\\DATA\\*.qlv", 13); }
    OldWorkBytes& ScanHead() { return Zeros(2).Word(1).Zeros(2).Word(10); }
    OldWorkBytes& Notes() { return Word(4).Chars("note", 4).Word(0); }

private:
    // Stored is the type in the file, T that of the list, and Stored must be named because it
    // cannot be deduced. Words({350, 2}) takes two ints and writes 4 bytes.
    template <class Stored, class T>
    OldWorkBytes& Each(std::initializer_list<T> values)
    {
        for (const T value : values)
            Write<Stored>(value);
        return *this;
    }
};

/// The records that the tests below fill in full, field by field; a test of the layouts passes them in.
struct OldRecords {
    // A peak at 28.5 degrees is written when this is empty, or in G5Bytes the peaks of its list. A
    // record must be as long as the one it replaces, or all that follows it shifts: 38 bytes for
    // K3Bytes and Z4Bytes, 40 for G5Bytes.
    QByteArray Peak;
    // Written by Z4Bytes and G5Bytes; K3Bytes does not look at it. Text and LineItem are the other
    // way round: only K3Bytes uses them.
    QByteArray Paint;    // none when empty
    QByteArray Text;     // none when empty
    QByteArray LineItem; // the one line of the page; its corner X1 is 0.25 when empty
};

// Ends without the notes that the other two layouts carry, which is why the reading test expects
// empty private notes of it. Its scan name is in capitals, and old.qlv is still found by it.
QByteArray K3Bytes(const OldRecords& records = {})
{
    OldWorkBytes b;
    b.Chars("K3", 2).Zeros(80).Word(1).Zeros(120).Word(1).Zeros(4).Folder().Real(1.54F);
    b.ScanHead().Zeros(52).Chars("OLD.QLV", 12).Zeros(114).Zeros(40).Zeros(124 + 2 + 330);
    b.Zeros(20 + 2 + 72).Word(1).Zeros(2 + 34);
    b.Raw(records.Peak.isEmpty() ? OldWorkBytes().Real(28.5F).Zeros(34).Bytes() : records.Peak);
    b.Zeros(50 + 2 + 468 + 2 + 528);
    b.Word(records.Text.isEmpty() ? 0 : 1).Raw(records.Text).Word(1);
    b.Raw(records.LineItem.isEmpty() ? OldWorkBytes().Zeros(2).Real(0.25F).Zeros(20).Bytes() : records.LineItem);
    return b.Word(0).Word(0).Bytes();
}

QByteArray Z4Bytes(const OldRecords& records = {})
{
    OldWorkBytes b;
    b.Chars("Z4", 2).Word(1).Zeros(114).Zeros(864 + 244 + 2).Word(1).Folder().Real(1.54F);
    b.ScanHead().Zeros(60).Chars("old.qlv", 64).Zeros(100).Zeros(44).Zeros(8 + 8 + 162 + 20 + 10 + 2 + 44);
    // The counts of peaks and of painted areas stand side by side, ahead of both kinds of record.
    // An empty Paint gives a count of 0 and adds no bytes, so count and records agree.
    b.Word(1).Word(records.Paint.isEmpty() ? 0 : 1).Zeros(64 + 28).Zeros(38);
    b.Raw(records.Peak.isEmpty() ? OldWorkBytes().Zeros(12).Real(28.5F).Zeros(22).Bytes() : records.Peak);
    b.Zeros(44).Raw(records.Paint);
    b.Zeros(6 + 2 + 54 + 2 + 136 + 26 + 100 + 380 + 2 + 108);
    return b.Word(0).Word(1).Zeros(26 + 2).Real(0.25F).Zeros(20).Word(0).Word(0).Word(0).Notes().Bytes();
}

struct OldPeak {
    float TwoTheta = 0;
    int Tag = 0; // its scan - 1
};

// Builds the layout with a G5 mark between its sections, 15 with the opening one. Unlike the other
// two builders it takes any list of scans and peaks. Where records.Peak is filled, its bytes are
// written for each entry of peaks, whose own angle and tag are then not used.
QByteArray G5Bytes(const QStringList& scans = {"old.qlv"}, const std::vector<OldPeak>& peaks = {{28.5F}},
                   const OldRecords& records = {})
{
    OldWorkBytes b;
    b.Mark().Word(int(scans.size())).Zeros(138).Zeros(864 + 202).Mark().Zeros(2).Word(1).Folder().Mark();
    for (const QString& scan : scans)
        b.ScanHead().Zeros(592).Chars(scan, 64).Zeros(80);
    // This section is 8 bytes longer when there is more than one scan; the tests with two and
    // three scans depend on it.
    b.Mark().Zeros(44).Zeros(scans.size() > 1 ? 8 : 0).Mark().Zeros(10 + 6 + 192 + 20).Mark();
    b.Zeros(10 + 2 + 44).Word(int(peaks.size())).Word(records.Paint.isEmpty() ? 0 : 1).Zeros(76 + 32).Zeros(40);
    for (const auto& [twoTheta, tag] : peaks)
        b.Raw(records.Peak.isEmpty() ? OldWorkBytes().Real(twoTheta).Zeros(34).Word(tag).Bytes() : records.Peak);
    b.Zeros(48).Raw(records.Paint).Mark();
    b.Zeros(6 + 2 + 58 + 2 + 1148 + 28 + 100).Mark().Zeros(292).Mark().Zeros(174).Mark().Word(0).Mark();
    b.Word(1).Zeros(28).Real(0.25F).Zeros(24).Mark();
    return b.Word(0).Mark().Word(0).Mark().Word(0).Mark().Notes().Bytes();
}

TEST(WorkSet, ThoseOfEarlierVersionsFindTheirScansBesideThem)
{
    // The bytes name C:\DATA as the folder, so the scan is found only because it lies beside
    // old.sav in the scratch folder.
    WriteScans("old.qlv");
    for (const QByteArray& bytes : {K3Bytes(), Z4Bytes(), G5Bytes()}) {
        SCOPED_TRACE(bytes.left(2).toStdString());
        // Read anew for each layout, because the one before has left old.qlv loaded. A file that
        // lacks just its last byte must then leave a.qlv in place, while the whole bytes under the
        // same name open.
        ReadDropFile(WriteScans("a.qlv"));

        EXPECT_FALSE(ReadSaveFile(WriteScratch("old.sav", bytes.chopped(1))));
        EXPECT_EQ(User().LastMessage(), "[old.sav] is invalid or obsolete!");
        EXPECT_EQ(LoadedNames(), QStringList{"a.qlv"});

        ASSERT_TRUE(ReadSaveFile(WriteScratch("old.sav", bytes)));
        EXPECT_EQ(LoadedNames(), QStringList{"old.qlv"});
        ASSERT_EQ(PeakList.Count(), 1);
        EXPECT_EQ(PeakList[1].TwoTheta, 28.5F);
        ASSERT_EQ(PageAnnotations.LineItems.Count(), 1);
        EXPECT_EQ(PageAnnotations.LineItems[1].X1, 0.25F);
        EXPECT_EQ(PatternNotes.Private, bytes.startsWith("K3") ? "" : "note");
    }
}

/// A painted area of either layout: the angles, the base line as whole counts, area, height, colour, FWHM and
/// centroid, crystal size and fill style, the box's place in 16 or 32 bits.
QByteArray OldPaintBytes(bool wide, float left = 20.1F, float right = 21.3F)
{
    OldWorkBytes b;
    b.Reals({left, right}).Longs({150, 160, 5000, 800, 0xff}).Reals({0.2F, 20.7F}).Words({350, 2});
    // The fields before the box take 8 + 20 + 8 + 4 = 40 bytes. The box brings the record to 48 in
    // the wide form, which G5 uses, and to 44 in the narrow one for Z4.
    return (wide ? b.Longs({40, 50}) : b.Words({40, 50})).Bytes();
}

TEST(WorkSet, ThoseOfEarlierVersionsPutEveryFieldOfTheirRecordsInPlace)
{
    // The numbers in each peak record differ from one another, those that are not kept included,
    // so a field filled from its neighbour's place comes out unequal.
    PeakRec peak;
    peak.TwoTheta = 28.5F;
    peak.FWHM = 0.12F;
    peak.Height = 1000;
    peak.Area = 2000;
    peak.Background = 30;
    peak.H = 1;
    peak.K = -2;
    peak.L = 4;
    // Compared apart, because the K3 record ends with L1 and L2 and holds no tag. In Z4 the 3
    // stands before a closing 0, in G5 it is the last word.
    PeakRec tagged = peak;
    tagged.Tag = 3;
    // Height, area and background first, or the angles first; flags and L1/L2 between them are not kept.
    OldWorkBytes k3Peak, z4Peak, g5Peak;
    k3Peak.Reals({28.5F, 99}).Longs({1000, 2000, 30}).Reals({0.12F}).Words({7, 8, 1, -2, 4, 5, 6});
    z4Peak.Longs({1000, 2000, 30}).Reals({28.5F, 0.12F}).Words({7, 8, 1, -2, 4, 5, 6, 3, 0});
    g5Peak.Reals({28.5F, 0.12F}).Longs({1000, 2000, 30, 5, 6}).Words({7, 8, 1, -2, 4, 3});

    PaintRec painted;
    painted.CrystalSize = 350;
    painted.PaintStyle = FillStyle(2);
    painted.LeftAngle = 20.1F;
    painted.RightAngle = 21.3F;
    painted.PaintFwhm = 0.2F;
    painted.CentroidAngle = 20.7F;
    painted.LeftCounts = 150;
    painted.RightCounts = 160;
    painted.PaintArea = 5000;
    painted.PaintHeight = 800;
    painted.PaintColor = 0xff;
    painted.InfoBoxX = 40;
    painted.InfoBoxY = 50;

    OldWorkBytes k3Text;
    // Both -1 and 1 have to come out as true, for Bold and Underline. The leading 9 and the 0
    // between those two have no counterpart in the expected label.
    k3Text.Words({9}).Reals({0.1F, 0.2F}).Words({300, 40}).Longs({0x123456}).Words({12, -1, 0, 1, 2});
    k3Text.Chars("Arial", 32).Chars("Quartz 101", 80);
    TextLabel label;
    label.X = 0.1F;
    label.Y = 0.2F;
    label.Width = 300;
    label.Height = 40;
    label.Color = 0x123456;
    label.Size = 12;
    label.Bold = true;
    label.Underline = true;
    label.Charset = 2;
    label.FontName = "Arial";
    label.Text = "Quartz 101";

    OldWorkBytes k3Line;
    k3Line.Words({9}).Reals({0.25F, 0.5F, 0.75F, 1}).Words({2, 1}).Longs({0xff00});
    const ShapeItem line{.X1 = 0.25F, .Y1 = 0.5F, .X2 = 0.75F, .Y2 = 1, .LineStyle = 2, .Kind = ShapeKind(1)};

    // Decoding needs no scan on the disk, and this test writes none. The folder loses its mask and
    // gets forward slashes: C:\DATA\*.qlv and OLD.QLV give C:/DATA/OLD.QLV.
    const OldWork k3 = DecodeOldWork(
        WorkVersion::K3, K3Bytes({.Peak = k3Peak.Bytes(), .Text = k3Text.Bytes(), .LineItem = k3Line.Bytes()}));
    EXPECT_EQ(k3.Peaks.Count(), 1);
    EXPECT_EQ(k3.Peaks[1], peak);
    EXPECT_EQ(k3.Wavelength, 1.54F);
    EXPECT_EQ(k3.ScanFiles, QStringList{"C:/DATA/OLD.QLV"});
    ASSERT_EQ(k3.Annotations.TextLabels.Count(), 1);
    EXPECT_EQ(k3.Annotations.TextLabels[1], label);
    ASSERT_EQ(k3.Annotations.LineItems.Count(), 1);
    ShapeItem coloured = line;
    coloured.Color = 0xff00;
    EXPECT_EQ(k3.Annotations.LineItems[1], coloured);

    const OldWork z4 = DecodeOldWork(WorkVersion::Z4, Z4Bytes({.Peak = z4Peak.Bytes(), .Paint = OldPaintBytes(false)}));
    EXPECT_EQ(z4.Peaks.Count(), 1);
    EXPECT_EQ(z4.Peaks[1], tagged);
    ASSERT_EQ(z4.Paints.Count(), 1);
    EXPECT_EQ(z4.Paints[1], painted);
    EXPECT_EQ(z4.Notes->Private, "note");

    // The list {{}} holds one default peak, which makes the stored count 1; the bytes of that peak
    // come from g5Peak.
    const OldWork g5 = DecodeOldWork(
        WorkVersion::G5, G5Bytes({"old.qlv"}, {{}}, {.Peak = g5Peak.Bytes(), .Paint = OldPaintBytes(true)}));
    EXPECT_EQ(g5.Peaks.Count(), 1);
    EXPECT_EQ(g5.Peaks[1], tagged);
    ASSERT_EQ(g5.Paints.Count(), 1);
    EXPECT_EQ(g5.Paints[1], painted);
}

TEST(WorkSet, ThoseOfEarlierVersionsWithAValueOutOfItsRangeAreRefused)
{
    // Places in the bytes of K3Bytes: the scan count, the folder count, the length of the folder's path, the
    // wavelength.
    const auto patched = [](qsizetype place, const QByteArray& value) { return K3Bytes().replace(place, 2, value); };
    const auto word = [](std::int16_t value) { return OldWorkBytes().Words({value}).Bytes(); };
    const QByteArray wavelength = OldWorkBytes().Reals({0.05F}).Bytes();
    const QByteArray valid = K3Bytes();
    // Makes sure that the places still hold the counts, the length and the wavelength. If K3Bytes
    // is changed so that they move, the test stops here rather than patching other bytes.
    ASSERT_EQ(valid.mid(82, 2) + valid.mid(204, 2) + valid.mid(212, 2), word(1) + word(1) + word(13));
    ASSERT_EQ(valid.mid(227, 4), OldWorkBytes().Reals({1.54F}).Bytes());
    EXPECT_NO_THROW(DecodeOldWork(WorkVersion::K3, valid));
    for (const QByteArray& bytes :
         {patched(82, word(501)), patched(82, word(0)), patched(204, word(100)), patched(212, word(6)),
          patched(212, word(257)), K3Bytes().replace(227, 4, wavelength)})
        EXPECT_THROW(DecodeOldWork(WorkVersion::K3, bytes), Error);

    // Every section mark of the G5 layout.
    const QByteArray g5 = G5Bytes();
    int marks = 0;
    // Starting at 2 passes over the opening mark. Every later one is changed in a copy of its own,
    // so a mark that the decoder did not compare is reported by its place. The count of 14 keeps
    // the loop from passing because it found none.
    for (qsizetype place = g5.indexOf("G5", 2); place >= 0; place = g5.indexOf("G5", place + 2), ++marks)
        EXPECT_THROW(DecodeOldWork(WorkVersion::G5, QByteArray(g5).replace(place, 2, "G6")), Error) << place;
    EXPECT_EQ(marks, 14);

    ReadDropFile(WriteScans("a.qlv"));
    EXPECT_FALSE(ReadSaveFile(WriteScratch("old.sav", patched(212, word(6)))));
    EXPECT_EQ(User().LastMessage(), "[old.sav] is invalid or obsolete!");
    EXPECT_EQ(LoadedNames(), QStringList{"a.qlv"});
}

TEST(WorkSet, AnEarlierOneTellsOfThePaintedAreasThatItsScanDoesNotReach)
{
    WriteScans("old.qlv"); // 20 to 60 degrees
    // The two checks for no messages below cover all that is told from here on.
    User().Messages.clear();
    ASSERT_TRUE(ReadSaveFile(WriteScratch("old.sav", Z4Bytes({.Paint = OldPaintBytes(false, 20.1F, 21.3F)}))));
    ASSERT_EQ(PaintList.Count(), 1);
    EXPECT_EQ(PaintList[1].LeftAngle, 20.1F);
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join(" | ").toStdString();

    // The whole scan, its ends a hair outside the angles that its start and step give.
    const float first = std::nextafter(CurrentScan.StartAngle, 0.0F);
    const float last = std::nextafter(CurrentScan.EndAngle, 90.0F);
    ASSERT_TRUE(ReadSaveFile(WriteScratch("old.sav", Z4Bytes({.Paint = OldPaintBytes(false, first, last)}))));
    ASSERT_EQ(PaintList.Count(), 1);
    EXPECT_EQ(PaintList[1].RightAngle, last);
    EXPECT_TRUE(User().Messages.isEmpty()) << User().Messages.join(" | ").toStdString();

    // 61 to 62.5 lies wholly beyond the scan's end at 60. Only the area is dropped: the file still
    // opens and keeps its peak at 28.5.
    ASSERT_TRUE(ReadSaveFile(
        WriteScratch("old.sav", G5Bytes({"old.qlv"}, {{28.5F}}, {.Paint = OldPaintBytes(true, 61, 62.5F)}))));
    EXPECT_TRUE(PaintList.Empty());
    EXPECT_EQ(PeakList.Count(), 1);
    EXPECT_EQ(User().LastMessage(), "1 Painted Areas of [old.sav] Left Out: They Lie Beyond Its Scan");

    // Nor does it lend the pattern peaks of a scan that its file no longer holds.
    ASSERT_TRUE(ReadSaveFile(WriteScratch("old.sav", G5Bytes({"old.qlv"}, {{28.5F}, {61.5F}, {75}}))));
    ASSERT_EQ(PeakList.Count(), 1);
    EXPECT_EQ(PeakList[1].TwoTheta, 28.5F);
    EXPECT_EQ(User().LastMessage(), "2 Peaks of [old.sav] Left Out: They Lie Beyond Its Scan");
}

TEST(WorkSet, AnEarlierOneWithoutItsScanDoesNotLendItsPeaksToAnother)
{
    LoadSilicon();

    // old.qlv has not been written yet, so the first scan cannot be read and the whole file is
    // refused.
    EXPECT_FALSE(ReadSaveFile(WriteScratch("old.sav", G5Bytes())));
    EXPECT_EQ(User().LastMessage(), "Unable to Read [old.qlv]");
    EXPECT_TRUE(PeakList.Empty());

    // Nor does its first scan lend them to the second, nor a scan that is gone to the one after it.
    WriteScans("second.qlv");
    WriteScans("third.qlv");
    const std::vector<OldPeak> peaks{{28.5F, 0}, {30, 1}, {32, 2}};
    // second.qlv is there, but a missing first scan refuses the file all the same; otherwise the
    // peak at 28.5 would end up on second.qlv.
    EXPECT_FALSE(ReadSaveFile(WriteScratch("old.sav", G5Bytes({"old.qlv", "second.qlv"}, peaks))));
    EXPECT_EQ(User().LastMessage(), "Unable to Read [old.qlv]");
    EXPECT_TRUE(PeakList.Empty());

    WriteScans("old.qlv");
    // Only a later scan is missing now, so the rest opens. The peak at 30 goes with gone.qlv, and
    // third.qlv moves from the third place to the second, so the tag of its peak at 32 falls from
    // 2 to 1.
    ASSERT_TRUE(ReadSaveFile(WriteScratch("old.sav", G5Bytes({"old.qlv", "gone.qlv", "third.qlv"}, peaks))));
    EXPECT_EQ(LoadedNames(), QStringList({"old.qlv", "third.qlv"}));
    ASSERT_EQ(PeakList.Count(), 2);
    EXPECT_EQ(std::pair(PeakList[1].TwoTheta, PeakList[1].Tag), std::pair(28.5F, 0));
    EXPECT_EQ(std::pair(PeakList[2].TwoTheta, PeakList[2].Tag), std::pair(32.0F, 1));
    EXPECT_EQ(User().LastMessage(),
              "Scans of [old.sav] Not Found or Unreadable, Left Out with Their 1 Peaks: gone.qlv");
}

TEST(WorkParts, AreFoundInTheDocumentOrBesideItAndCanBeOpened)
{
    const QString document = WriteScratch("b.xml", "<QLV><Pattern><PeakFit/></Pattern></QLV>");
    WriteScratch("B.PID", "report");
    // Parts that are not found have no entry. B.PID counts as belonging to b.xml although the case
    // of its name differs, and it is later opened under the name it has on the disk.
    EXPECT_EQ(ListWorkParts(document), (WorkParts{{WorkPart::Fits, WorkPlace::XmlDocument},
                                                  {WorkPart::FitReport, WorkPlace::XmlDocument},
                                                  {WorkPart::PeakReport, WorkPlace::OwnFile}}));

    QString viewed;
    const ScopedHandler viewer(Command::ShowViewer, [&](const ViewRequest& request) { viewed = request.Path; });
    ReadDropFile(WriteScans("b.qlv"));
    PeakFind();
    SavePeakFile(Scratch("b.pks"));
    // Emptied so that the 3 peaks counted below must have been read from b.pks.
    ClearPeakList();

    OpenWorkPart(WorkPart::Peaks);
    OpenWorkPart(WorkPart::PeakReport);

    EXPECT_EQ(PeakList.Count(), 3);
    EXPECT_EQ(viewed, Scratch("B.PID"));
}

TEST(WorkParts, ADocumentBesideThePatternIsNoListOfOverlays)
{
    const QString pattern = WriteScratch("f.sav", "work");
    // The line marks a list of overlays only at the head of the file. Here it stands second,
    // behind that of a real PDF document.
    WriteScratch("f.pdf", "%PDF-1.4\nKELO: PDF Overlay List\n");
    EXPECT_EQ(ListWorkParts(pattern).value(WorkPart::Overlays), WorkPlace::Missing);
    WriteScratch("f.pdf", "KELO: PDF Overlay List\n");
    EXPECT_EQ(ListWorkParts(pattern).value(WorkPart::Overlays), WorkPlace::OwnFile);
}

TEST(WorkParts, OfTheCurrentPatternAreThoseOfItsOwnElementInTheDocument)
{
    const QString trace = R"(<ScanTrace n="1"><StartAngle>10</StartAngle><AngleStep>0.02</AngleStep>
        <Data>10 20 30 40</Data></ScanTrace>)";
    const QString document = WriteScratch("two.xml", ("<QLV><Pattern id=\"A\" type=\"Measured\"><PeakFit/>" + trace +
                                                      "</Pattern><Pattern id=\"B\" type=\"Measured\">" + trace +
                                                      "<PeakSearch/></Pattern></QLV>")
                                                         .toUtf8());
    // Asked of the document as a whole, the PeakFit of pattern A counts, though pattern B has
    // none.
    EXPECT_EQ(ListWorkParts(document).value(WorkPart::Fits), WorkPlace::XmlDocument);

    // The scripted answer counts from 0, so 1 picks the second pattern, B.
    User().Choices = {1};
    ASSERT_TRUE(ReadDropFile(document));
    ASSERT_EQ(CurrentScan.Title, "B");
    const WorkParts parts = OpenWorkList();
    EXPECT_EQ(parts.value(WorkPart::Fits), WorkPlace::Missing);
    EXPECT_EQ(parts.value(WorkPart::Peaks), WorkPlace::XmlDocument);

    // And the report that the list offers is the one shown: the first pattern has none.
    QStringList browsed;
    QString viewed;
    const ScopedHandler browser(Command::BrowseXmlReport,
                                [&](const QString& path, const QString& element, const QString& title) {
                                    browsed = {path, element, title};
                                });
    const ScopedHandler viewer(Command::ShowViewer, [&](const ViewRequest& request) { viewed = request.Path; });
    // Found in the document, the report goes to BrowseXmlReport with the title of pattern B, and
    // ShowViewer is not called.
    ASSERT_EQ(parts.value(WorkPart::PeakReport), WorkPlace::XmlDocument);
    OpenWorkPart(WorkPart::PeakReport);
    EXPECT_EQ(browsed, QStringList({document, "PeakSearch", "B"}));
    EXPECT_EQ(viewed, "");
}

TEST(ReportBrowser, ShowsFilesUntilItIsCancelledAndRemembersItsFolder)
{
    int shown = 0;
    const ScopedHandler viewer(Command::ShowViewer, [&](const ViewRequest&) { ++shown; });
    User().Files = {WriteScratch("a.pid", "one"), WriteScratch("a.fit", "two")};

    // The first call shows both scripted files and is cancelled at its third request. The other
    // two are cancelled at once, which gives 3 + 1 + 1 = 5 requests.
    BrowseReports(ReportPlace::OutputFolder);
    BrowseReports(ReportPlace::OutputFolder);
    BrowseReports(ReportPlace::UserFolder);

    EXPECT_EQ(shown, 2);
    const auto& asked = User().FileRequests;
    ASSERT_EQ(asked.size(), 5U);
    // Request 3 is the only one of the second call and starts in the folder of the files shown
    // before. Request 4 asks in UserFolder, whatever folder was remembered.
    EXPECT_EQ(asked[3].Folder + "a.pid", Scratch("a.pid"));
    EXPECT_EQ(asked[4].Folder, UserFolder);
    EXPECT_EQ(asked[0].Filters.value(3), "Peak Search Report File (*.pid)");
    EXPECT_TRUE(asked[0].Filters.filter("?").isEmpty()) << "every kind has a name";
}

} // namespace
} // namespace kelo
