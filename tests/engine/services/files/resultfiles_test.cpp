/*
 * Checks the files that carry results between sessions: peaks, fits, d-I lists, search hits, ID
 * reports, notes, thumbnails and presets. The usual path is to fill the engine's global lists and
 * settings, save them to the scratch folder, and compare sizes, offsets or text with the fixed
 * layout. The globals are then cleared or given other values before the file is read, so that what
 * is found afterwards must come from the file. Damaged or unsuitable files are read too, to show
 * what is refused, what is passed over and what the user is told through User().
 */
#include "engine/core/folders.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/macros.h"
#include "engine/model/peaks.h"
#include "engine/model/phasereport.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/model/simsettings.h"
#include "engine/services/files/idreportfile.h"
#include "engine/services/files/presets.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/thumbnails.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/work/patternnotes.h"
#include "platform/codec.h"
#include "platform/places.h"
#include "platform/textfile.h"
#include "support/engine/samplescan.h"
#include "support/engine/scriptedfeedback.h"

#include <QImage>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace kelo;

namespace {

// Decodes one value at an offset counted from the start of the file. Callers write offsets as
// sums, such as 2 + 100 + 52, to show the lead bytes, the header and the records that are skipped.
template <class T>
T At(const QByteArray& bytes, int offset)
{
    return Codec(bytes).Seek(offset).Read<T>();
}

} // namespace

// The layout is 2 lead bytes, a header of 100, then 52 bytes a peak and 60 a paint record. Both
// lists are numbered from 1 and their record 0 is written too, so two peaks take 3 * 52 bytes and
// one paint record 2 * 60, 378 in all.
TEST(PeakFile, HasItsFixedLayoutAndIsReadWholeOrNotAtAll)
{
    ShowSampleScan();
    // A height of 70000 does not fit in 16 bits, and -3 needs a sign, so a field stored too narrow
    // or unsigned would show.
    PeakList = {PeakRec{.TwoTheta = 20.5F, .Height = 70000, .L = -3}, PeakRec{.TwoTheta = 26.5F}};
    PaintList = {PaintRec{.PaintArea = 123}};
    PeakHeader.BGRange = 2.5F;
    ASSERT_TRUE(SavePeakFile(Scratch("Sample.pks")));

    const QByteArray bytes = BytesOf(Scratch("Sample.pks"));
    ASSERT_EQ(bytes.size(), 2 + 100 + 3 * 52 + 2 * 60);
    EXPECT_EQ(At<qint16>(bytes, 2 + 12), 2);
    EXPECT_EQ(At<qint16>(bytes, 2 + 16), -1);
    EXPECT_EQ(At<float>(bytes, 2 + 68), 2.5F);
    EXPECT_EQ(At<qint16>(bytes, 2 + 88), 1);
    // Peak 1 starts at 102 + 52 = 154, behind the header and record 0; its height lies 16 bytes
    // further on.
    EXPECT_EQ(At<qint32>(bytes, 102 + 52 + 16), 70000);
    EXPECT_EQ(At<qint16>(bytes, 102 + 52 + 48), -3);
    EXPECT_EQ(At<qint32>(bytes, 102 + 3 * 52 + 60 + 40), 123);

    const auto saved = std::exchange(PeakList, {});
    // One byte short is enough for a refusal, and the list emptied above stays empty: no peaks are
    // taken from the part that is whole.
    EXPECT_FALSE(ReadPeakFile(WriteScratch("cut.pks", bytes.chopped(1))));
    EXPECT_TRUE(PeakList.Empty());
    // A bare name is looked up in the pattern's folder.
    EXPECT_TRUE(ReadPeakFile("Sample.pks"));
    EXPECT_EQ(PeakList, saved);
}

TEST(PeakFile, OfAListKeptFromAnotherPatternNamesThatPatternAndReadsBackAsItsPeaks)
{
    ShowSampleScan();
    PeakList = {PeakRec{.TwoTheta = 20.5F, .Height = 700}};
    ASSERT_TRUE(SavePeakFile(Scratch("own.pks")));
    const QByteArray own = BytesOf(Scratch("own.pks"));
    EXPECT_EQ(own.size(), 2 + 100 + 2 * 52 + 60) << "the pattern's own peaks keep the layout";

    // Kept hidden through the loading of this pattern, the peaks of dolomite are saved with its path after the rest.
    PeakListKeptFrom = "/lab/dolomite.xy";
    ASSERT_TRUE(SavePeakFile(Scratch("kept.pks")));
    const QByteArray kept = BytesOf(Scratch("kept.pks"));
    EXPECT_TRUE(kept.startsWith(own));
    // The addition is a count of 4 bytes and the 16 characters of the path. It stands behind the
    // peaks, so the bytes before it are the same as without it.
    EXPECT_EQ(kept.size(), own.size() + 4 + 16);

    PeakListKeptFrom.clear();
    ASSERT_TRUE(ReadPeakFile(Scratch("kept.pks")));
    EXPECT_EQ(PeakList[1].Height, 700);
    EXPECT_EQ(PeakListKeptFrom, "/lab/dolomite.xy");
    ASSERT_TRUE(ReadPeakFile(Scratch("own.pks")));
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    // Bytes left behind the peaks that are not such a text, as of a longer file written over, are passed over.
    for (const QByteArray& behind : {QByteArray("\x40\0\0\0/lab", 8), QByteArray(3, 'x'), QByteArray(60, 0)}) {
        // A name left from an earlier read must be cleared, or the peaks just read would be taken
        // for another pattern's.
        PeakListKeptFrom = "/lab/earlier.xy";
        ASSERT_TRUE(ReadPeakFile(WriteScratch("left.pks", own + behind))) << behind.toHex().toStdString();
        EXPECT_EQ(PeakList[1].Height, 700);
        EXPECT_TRUE(PeakListKeptFrom.isEmpty());
    }

    // Read where the pattern that they were found on is the current one, they are its own again.
    PeakListKeptFrom = CurrentScan.Folder + CurrentScan.FileName;
    ASSERT_TRUE(SavePeakFile(Scratch("back.pks")));
    PeakListKeptFrom = "/lab/dolomite.xy";
    ASSERT_TRUE(ReadPeakFile(Scratch("back.pks")));
    EXPECT_TRUE(PeakListKeptFrom.isEmpty());
}

TEST(PeakFile, OfAnotherPatternWhoseRangeItLiesBeyondIsRefusedAndTheListStays)
{
    // As a file renamed after this pattern, or one of another pattern beside it by the same name, may be.
    ShowSampleScan();
    const float beyond = CurrentScan.EndAngle + 10;
    // The second peak does lie within the scan, but its Tag of 1 makes it one of an overlaid scan,
    // so it does not count as a peak of this pattern.
    PeakList = {PeakRec{.TwoTheta = beyond, .Height = 700}, PeakRec{.TwoTheta = 26.5F, .Height = 500, .Tag = 1}};
    PaintList = {PaintRec{.LeftAngle = beyond, .RightAngle = beyond + 1}};
    ASSERT_TRUE(SavePeakFile(Scratch("other.pks")));
    PeakList = {PeakRec{.TwoTheta = 20.5F, .Height = 900}};
    PaintList.Clear();
    // One untagged peak within the range, at 20.5, is enough for the whole file to be read,
    // including the peak beyond the end.
    PeakList = {PeakRec{.TwoTheta = beyond, .Height = 700}, PeakRec{.TwoTheta = 20.5F, .Height = 600}};
    ASSERT_TRUE(SavePeakFile(Scratch("partly.pks")));
    // With no untagged peak at all there is nothing to hold against the range, so this file is
    // read although its peak lies beyond the scan.
    PeakList = {PeakRec{.TwoTheta = beyond, .Height = 700, .Tag = 1}};
    ASSERT_TRUE(SavePeakFile(Scratch("scans.pks")));
    const NumberedList<PeakRec> own{PeakRec{.TwoTheta = 20.5F, .Height = 900}};
    PeakList = own;

    EXPECT_FALSE(ReadPeakFile(Scratch("other.pks")));
    EXPECT_EQ(User().LastMessage(), "[other.pks] has no peaks within the range of this pattern!");
    // The list is compared whole, since a refusal must not have replaced it or added to it.
    EXPECT_EQ(PeakList, own);
    // Peaks partly within the scan, and those of overlaid scans alone, are read as they stand.
    ASSERT_TRUE(ReadPeakFile(Scratch("partly.pks")));
    EXPECT_EQ(PeakList.Count(), 2);
    ASSERT_TRUE(ReadPeakFile(Scratch("scans.pks")));
    EXPECT_EQ(PeakList.Count(), 1);
}

// A header of 1172 bytes follows the 2 lead bytes, then 100 bytes a profile with record 0 written
// as well. One profile thus makes 2 + 1172 + 200 = 1374 bytes, and starts at 1274.
TEST(FitFile, HasItsFixedLayoutAndNeedsAPatternThatCoversIt)
{
    ShowSampleScan();
    FitSetup.RangeFrom = 26;
    FitSetup.RangeTo = 27;
    FitSetup.BackCoef = {1, 2, 3};
    // Group 31 is the last one: the groups start at 148 in the header and take 32 bytes each, and
    // 148 + 32 * 32 is just the header's 1172.
    FitSetup.FitGroups[31].RangeTo = 9;
    FitProfile = {
        FitProfileRec{.TwoTheta = 26.5F, .TopCounts = 900, .Refine = {false, false, false, false, false, true}}};
    ASSERT_TRUE(SaveProfileFile(Scratch("a.pft")));

    QByteArray bytes = BytesOf(Scratch("a.pft"));
    ASSERT_EQ(bytes.size(), 2 + 1172 + 2 * 100);
    EXPECT_EQ(At<float>(bytes, 2 + 100), 26);
    EXPECT_EQ(At<float>(bytes, 2 + 128), 3);
    EXPECT_EQ(At<float>(bytes, 2 + 148 + 31 * 32 + 8), 9);
    EXPECT_EQ(At<qint32>(bytes, 1274 + 40), 900);
    EXPECT_EQ(At<float>(bytes, 1274 + 48), 26.5F);
    // The sixth Refine flag fills the last two bytes of the 100-byte record, as a 16-bit 1.
    EXPECT_EQ(At<qint16>(bytes, 1274 + 98), 1);
    // With the two bytes at 134 of the header set to 0, the coefficients are taken to be in
    // another scale: the second is multiplied by 100 and the third by 10000, so 1, 2, 3 become 1,
    // 200, 30000.
    EXPECT_EQ(Decode<FitFile>(bytes.replace(2 + 134, 2, QByteArray(2, 0))).Setup.BackCoef,
              (BackCoefficients{1, 200, 30000}));

    FitProfile.Clear();
    EXPECT_TRUE(ReadProfileFile("a.pft"));
    EXPECT_EQ(FitCount(), 1);
    // Reading a fit also moves the view to the start of its range.
    EXPECT_EQ(PlotState.ViewFrom, 26);
    CurrentScan = SampleScan("short.raw", 100);
    EXPECT_FALSE(ReadProfileFile("a.pft"));
}

// The block of halts follows the profiles at 1374 and has 12 bytes for each of the 32 groups: the
// angle as a float, then the distance as a double. Group 3 therefore starts at 1374 + 36 = 1410,
// and its distance at 1414.
TEST(FitFile, KeepsWhereAFitHaltedShortOfItsMinimumAfterItsProfiles)
{
    ShowSampleScan();
    FitSetup.RangeFrom = 26;
    FitSetup.RangeTo = 27;
    FitProfile = {FitProfileRec{.TwoTheta = 26.5F, .TopCounts = 900, .GroupNo = 3}};
    FitSetup.FitGroups[3].HaltedShort = {26.5F, 12.5};
    ASSERT_TRUE(SaveProfileFile(Scratch("halted.pft")));
    const QByteArray bytes = BytesOf(Scratch("halted.pft"));
    ASSERT_EQ(bytes.size(), 2 + 1172 + 2 * 100 + 32 * 12);
    EXPECT_EQ(At<float>(bytes, 1374 + 3 * 12), 26.5F);
    EXPECT_EQ(At<double>(bytes, 1374 + 3 * 12 + 4), 12.5);

    // A fit that halted with its values within 3 of their deviations of its minimum, which the fit does not doubt,
    // leaves the file as one of fits that settled.
    FitSetup.FitGroups[3].HaltedShort = {26.5F, 3};
    ASSERT_TRUE(SaveProfileFile(Scratch("within.pft")));
    EXPECT_EQ(BytesOf(Scratch("within.pft")).size(), 2 + 1172 + 2 * 100);
    FitSetup.FitGroups[3].HaltedShort = {26.5F, 12.5};

    // A fit of this run in the same group halted too: what is read is the file's.
    FitSetup.FitGroups[3].HaltedShort = {};
    // Group 5 has no halt in the file, so the read must clear this one and not just fill in group
    // 3.
    FitSetup.FitGroups[5].HaltedShort = {27, 4};
    ASSERT_TRUE(ReadProfileFile("halted.pft"));
    EXPECT_EQ(FitSetup.FitGroups[3].HaltedShort, FitGroup::Halt({26.5F, 12.5}));
    EXPECT_EQ(FitSetup.FitGroups[5].HaltedShort, FitGroup::Halt());

    // An angle or a distance that is not a number, or a block cut short, is refused, and the user is told.
    QByteArray nan = bytes;
    nan.replace(1374 + 3 * 12 + 4, 8, QByteArray::fromHex("000000000000f87f"));
    // The last cut ends two bytes into the entry of group 5. Group 3 is still whole there, yet its
    // halt must not be taken from a block that is refused.
    for (const QByteArray& damaged : {nan, bytes.chopped(1), bytes.left(1374 + 5 * 12 + 2)}) {
        FitSetup.FitGroups[3].HaltedShort = {};
        User().Messages.clear();
        EXPECT_FALSE(ReadProfileFile(WriteScratch("damaged.pft", damaged)));
        EXPECT_EQ(FitSetup.FitGroups[3].HaltedShort, FitGroup::Halt());
        EXPECT_EQ(User().LastMessage(), "[damaged.pft] is invalid or obsolete!");
    }
}

TEST(DListFile, IsWrittenInFixedColumnsAndReadBack)
{
    const OverlayRec list{.Name = "Quartz", .Formula = "SiO2", .HasHKL = true, .RIR = 0.5F};
    // In columns four characters wide, -100 leaves no blank after the 0 before it, so the indices
    // have to be told apart by column and not by blanks.
    const LineRec lines[] = {{3.34356F, 0, 100, 1, 0, 1}, {4.255F, 0, 16, -10, 0, -100}};
    ASSERT_TRUE(WriteDListFile(Scratch("q.dsp"), list, lines));
    EXPECT_EQ(ReadLines(Scratch("q.dsp")).first(3),
              (QStringList{"Quartz - SiO2", " 2 DSPACE 1.54056 HKL Cu RIR= .5 ", "  3.34356   100.0    1   0   1"}));

    // Lines come back in order of rising angle, so the one of 4.255 written second is now first.
    // Intensities are in hundredths of a percent: 16 % is read as 1600.
    const OverlayRec back = ReadDIFile(Scratch("q.dsp")).value();
    EXPECT_EQ(back.RIR, 0.5F);
    EXPECT_EQ(back.Lines.at(0).Hkl(), (Miller{-10, 0, -100}));
    EXPECT_EQ(back.Lines.at(0).Intensity, 1600);
    EXPECT_NEAR(back.Lines.at(1).TwoTheta, 26.638, 0.001);
}

TEST(DListFile, AWeakLineIsWrittenWithTheDigitsItNeedsAndComesBack)
{
    // A line too weak for one decimal shows its first digit, in its column: the indices stay where they stand.
    struct Case {
        int ScaleBase;
        int Intensity;
        bool HasHKL;
        const char* Row;
        int Read;
    };
    // The weak line is written as a percentage of the scale base: 1 of 3001 is 0.033 %, written
    // 0.03 and read as 3 in 10000. For 1 of 30001 the text is 0.003, which would round to 0 in
    // 10000 and is raised to 1.
    const Case cases[] = {
        {10000, 3, false, "  1.92010    0.03", 3},
        {3001, 1, true, "  1.92010    0.03    2   2   0", 3},
        // Below half a step of the scale the line is still there, at the least intensity.
        {30001, 1, true, "  1.92010   0.003    2   2   0", 1},
    };
    for (const auto& [scaleBase, intensity, hasHkl, row, readBack] : cases) {
        const OverlayRec list{.Name = "Calculated", .HasHKL = hasHkl, .ScaleBase = scaleBase};
        const LineRec lines[] = {{3.1355F, 0, scaleBase, 1, 1, 1}, {1.9201F, 0, intensity, 2, 2, 0}};
        ASSERT_TRUE(WriteDListFile(Scratch("w.dsp"), list, lines));
        // Row 3 follows the title, the head and the strongest line.
        EXPECT_EQ(ReadLines(Scratch("w.dsp")).at(3), row) << scaleBase;

        const OverlayRec back = ReadDIFile(Scratch("w.dsp")).value();
        ASSERT_EQ(back.LineCount(), 2) << scaleBase;
        EXPECT_EQ(back.Lines[1].Intensity, readBack) << scaleBase;
        EXPECT_EQ(back.Lines[1].Hkl(), hasHkl ? (Miller{2, 2, 0}) : Miller{}) << scaleBase;
    }
}

TEST(DListFile, MayListAnglesAndRepeatALine)
{
    const auto list =
        ReadDIFile(WriteScratch("a.dsp", "x\n4 HKL\n60 50 1 0 0\n60 150 0 1 1\n200 9\n30 100 0 0 1\n20 5\n"));
    ASSERT_EQ(list.value().LineCount(), 2);
    EXPECT_EQ(list->Lines[0].Intensity, 5000);
    // At 60 degrees the sine of the half angle is 0.5, so d equals the wavelength.
    EXPECT_NEAR(list->Lines[1].D, Lambda(), 1e-5);
    // The merged line carries the indices of its stronger row, the one of 150.
    EXPECT_EQ(list->Lines[1].Hkl(), (Miller{0, 1, 1}));
    EXPECT_FALSE(ReadDIFile(WriteScratch("b.dsp", "no list\n")));
}

TEST(DListFile, ALineWhoseIntensityIsNoNumberIsLeftOutAndSaysSo)
{
    User().Messages.clear();
    const auto list =
        ReadDIFile(WriteScratch("e.dsp", "Edited\n4 DSPACE 1.54056 Cu RIR= 1\n3.342 100\n2.5 vs\n2.0\n1.8 0\n"));
    ASSERT_EQ(list.value().LineCount(), 1) << "an intensity of 0 is one that the line gives";
    EXPECT_EQ(User().LastMessage(), "[e.dsp] Has 2 Line(s) Whose Intensity Is No Number: They Were Left Out");
    User().Messages.clear();
    ASSERT_TRUE(ReadDIFile(WriteScratch("f.dsp", "Sound\n2 DSPACE 1.54056 Cu RIR= 1\n3.342 100\n2.5 50\n")));
    EXPECT_TRUE(User().Messages.isEmpty());

    // A macro that overlays the list, as a card list's step does, goes on past it and notes it against the pattern.
    MacroRunning = 1;
    ASSERT_TRUE(ReadDIFile(Scratch("e.dsp")));
    // The macro is still running after the message: a list with such rows does not halt it.
    EXPECT_EQ(MacroRunning, 1);
    EXPECT_TRUE(
        User().LastMessage().startsWith("[e.dsp] Has 2 Line(s) Whose Intensity Is No Number: They Were Left Out\n"))
        << User().LastMessage().toStdString();
}

TEST(DListFile, LinesAfterTheMostThatAListHoldsAreSaidToBeLeftOut)
{
    // The head states one number of lines while the file holds another. Spacings fall from 10 by
    // 0.005, so 1100 of them stay above 4.5 and differ from each other, and none is merged away.
    const auto listOf = [](int stated, int lines) {
        QString text = "Long\n" + QString::number(stated) + " DSPACE 1.54056 Cu RIR= 1\n";
        for (int i = 0; i < lines; ++i)
            text += QString::number(10.0 - i * 0.005, 'f', 4) + " 50\n";
        return WriteScratch("long.dsp", text.toUtf8());
    };
    User().Messages.clear();
    ASSERT_EQ(ReadDIFile(listOf(999, 999)).value().LineCount(), 999);
    EXPECT_TRUE(User().Messages.isEmpty());
    ASSERT_EQ(ReadDIFile(listOf(1200, 999)).value().LineCount(), 999) << "the file holds fewer than it says";
    EXPECT_TRUE(User().Messages.isEmpty());
    // The message counts the 1100 lines that are there, not the 1200 that the head claims.
    ASSERT_EQ(ReadDIFile(listOf(1200, 1100)).value().LineCount(), 999);
    EXPECT_EQ(User().LastMessage(), "[long.dsp] Lists 1100 Lines: Only the First 999 Were Read");
}

TEST(DListFile, OfPeaksUsesShownAnglesAndNetHeights)
{
    ShowSampleScan();
    // With no peaks there is no list to write, and the call says so.
    EXPECT_FALSE(WritePeakDList(Scratch("p.aid"), DListLayout::Duzo));
    PlotState.ZeroShift = 0.5F;
    PeakHeader.Scale999 = true;
    // The zero shift moves 59.5 to 60 degrees, where d is 1.54056. Less its background the first
    // peak has 200 against the 600 of the second, so on a scale of 999 it is written as 333.
    PeakList = {PeakRec{.TwoTheta = 59.5F, .Height = 300, .Background = 100}, PeakRec{.TwoTheta = 70, .Height = 600}};
    ASSERT_TRUE(WritePeakDList(Scratch("p.aid"), DListLayout::Duzo));
    EXPECT_EQ(ReadLines(Scratch("p.aid")).mid(1, 2), (QStringList{"DUZO 2 Cu 1.54056 999", "  1.54056  333"}));
}

TEST(HitFile, IsReadThroughAllItsBlocks)
{
    const CardEntry quartz{.Id = {46, 1045}, .Name = "Quartz", .Summary = {.RIR = 3.41F}, .Fom = 12, .Checked = true};
    SMHits = {quartz};
    ASSERT_TRUE(SaveHitFile(Scratch("h.plf"), HitBlock::Hits));
    QByteArray bytes = BytesOf(Scratch("h.plf"));
    // A block is 4 + 2 lead bytes and 300 bytes for each card, with names padded by blanks.
    ASSERT_EQ(bytes.size(), 4 + 2 + 300);
    EXPECT_EQ(At<qint16>(bytes, 6 + 32), 1045);
    EXPECT_EQ(bytes.mid(6 + 172, 7), "Quartz ");

    // Quartz stands in both blocks, yet the three entries come back as two cards.
    bytes += EncodeHitBlock(HitBlock::CardList, {quartz, CardEntry{.Id = {5, 586}}});
    const auto cards = ReadHitFile(WriteScratch("h.plf", bytes)).value();
    ASSERT_EQ(cards.Count(), 2);
    EXPECT_EQ(cards[1].Summary, quartz.Summary);
    EXPECT_TRUE(cards[1].Checked);
    // Four stray bytes behind two whole blocks make the whole file fail.
    EXPECT_FALSE(ReadHitFile(WriteScratch("h.plf", bytes + "R5XL")));
}

TEST(IdReportFile, ComesBackButDoesNotDisplaceNewerPhases)
{
    ShowSampleScan();
    ReportClient.SampleID = "S-17";
    ReportNote = " Mostly quartz ";
    RefOverlay = {OverlayRec{.Name = "Quartz", .Tag = AmountTag::Trace}};
    ASSERT_TRUE(SaveReportFile());
    const QByteArray bytes = BytesOf(Scratch("Sample.rpt"));
    EXPECT_EQ(bytes.mid(2 + 4 * 32, 5), "S-17 ");
    // The note is stored without its outer blanks: \"Mostly quartz\" has 13 characters.
    EXPECT_EQ(At<qint16>(bytes, 2 + 320 + 12), 13);

    RefOverlay[1].Name = "Calcite";
    // Phases already in the list stay as they are, while the client's texts and the note are still
    // replaced. Once the list is emptied below, the same call brings the phases back too.
    EXPECT_TRUE(LoadReport());
    EXPECT_EQ(RefOverlay[1].Name, "Calcite");
    EXPECT_EQ(ReportClient.SampleID, "S-17");
    EXPECT_EQ(ReportNote, "Mostly quartz");

    RefOverlay.Clear();
    EXPECT_TRUE(LoadReport());
    EXPECT_EQ(RefOverlay[1].Tag, AmountTag::Trace);
}

// The texts of client and analyst are held in one byte a character: a save says which characters come back as marks,
// and the note, which the file holds whole, comes back whole.
TEST(IdReportFile, SaysWhichCharactersOfClientAndAnalystComeBackAsMarks)
{
    ShowSampleScan();
    // The letters á, ö and Å exist in Latin-1 and come back; ř and Ω do not, and each turns into
    // one question mark.
    ReportClient = {.Name = "Dvořák Labs", .SampleID = "Ω-17"};
    ReportAnalyst = {.Name = "Zoë Ångström"};
    ReportNote = "α-quartz ≥ 90 %";
    ASSERT_TRUE(SaveReportFile());
    EXPECT_EQ(User().LastStatus(), "Report Saved to [Sample.rpt] with '?' for the Characters řΩ of Client and Analyst, "
                                   "Which the File Cannot Hold");
    ASSERT_TRUE(LoadReport());
    EXPECT_EQ(ReportClient.Name, "Dvo?ák Labs");
    EXPECT_EQ(ReportAnalyst.Name, "Zoë Ångström");
    EXPECT_EQ(ReportNote, "α-quartz ≥ 90 %");

    ReportClient = {.Name = "Zoë"};
    ASSERT_TRUE(SaveReportFile());
    EXPECT_TRUE(User().LastStatus().startsWith("Output File")) << User().LastStatus().toStdString();
}

TEST(NoteFile, HoldsTwoCountedTexts)
{
    ASSERT_TRUE(WriteNotes(Scratch("a.not"), {"", "5 Å"}));
    // An empty text is just a count of 0. The second has the count 3, low byte first, then one
    // byte a character, with Å as c5.
    EXPECT_EQ(BytesOf(Scratch("a.not")).toHex(), "4734000003003520c5");
}

TEST(NoteFile, OfAShippedPatternGoesToTheWorkFolderWhichIsMadeWhenMissing)
{
    const QString kept = WorkFolder;
    // WorkFolder is shared by the whole program, and a failed ASSERT leaves the test early, so the
    // guard puts it back on every way out.
    const auto restore = qScopeGuard([&] { WorkFolder = kept; });
    // The slash at the end is needed because file names are appended to WorkFolder as they are.
    WorkFolder = Scratch("work gone") + u'/';
    ASSERT_TRUE(WriteNotes(ShippedFolder() + "demo/sample.not", {"mine", "printed"}));
    EXPECT_EQ(ReadNoteFile(WorkFolder + "sample.not").value_or(PatternNotesRec{}).Printed, "printed");
}

TEST(Thumbnail, IsABitmapWithTheStrongestPeaksBehindIt)
{
    std::vector<PeakRec> peaks;
    // Net heights rise from 0 to 1490 with the angle, so the 99 strongest are the last 99, and the
    // final one, at 159 degrees, is the full 100. Its angle is stored in hundredths, as 15900.
    for (int i = 0; i < 150; ++i)
        peaks.push_back({.TwoTheta = 10.F + float(i), .Height = 100 + 10 * i, .Background = 100});
    std::vector<int> counts(30000);
    counts[15100] = 1000;
    const QByteArray bytes = EncodeThumbnail(counts, {12.34F, ThumbPeaks(peaks), PatternFormat::Cif});
    const QString path = WriteScratch("a.gip", bytes);

    EXPECT_TRUE(HasThumbnail(Scratch("a.raw")));
    EXPECT_EQ(ThumbnailPN(Scratch("a.raw")), "P/N=12.3");
    const ThumbTrailer trailer = ReadThumbPeaks(path).value();
    EXPECT_EQ(trailer.FormatCode, PatternFormat::Cif);
    EXPECT_EQ(trailer.Peaks.size(), 99U);
    EXPECT_EQ(trailer.Peaks.back(), (PeakPair{15900, 100}));
    // The peaks can also be read when the last four bytes give way to a bare \"SW\".
    EXPECT_EQ(DecodeThumbTrailer(bytes.chopped(4) + "SW").value().Peaks, trailer.Peaks);

    const QImage image = LoadThumbnail(path);
    ASSERT_EQ(image.size(), QSize(132, 67));
    // About 227 of the 30000 points share a pixel column, and point 15100 falls in column 66. Its
    // peak must not be lost among its empty neighbours.
    EXPECT_EQ(image.pixelColor(66, 3), QColor(Qt::black)); // a peak of one point
    EXPECT_EQ(image.pixelColor(60, 3), QColor(Qt::white));

    WriteScratch("a.gip", EncodeThumbnail(counts, {}));
    EXPECT_TRUE(HasThumbnail(path));
    EXPECT_EQ(ThumbnailPN(path), "P/N=?");
}

TEST(Presets, AreOneLineOfNumbers)
{
    ASSERT_TRUE(WriteSimPreset(Scratch("a.sps")));
    EXPECT_EQ(BytesOf(Scratch("a.sps")), "G5SP= 1  0  1.5  .5  0  0  2  0  0  0  30  15  0  100000  0 \r\n");
    // Commas separate as well as blanks do, and the list may stop early. Values that are absent
    // count as 0, which is why 12 and 14, absent here, are reported as out of range and keep their
    // settings.
    EXPECT_TRUE(ReadSimPreset(WriteScratch("a.sps", "G5SP=0,-.9,2,.25")));
    EXPECT_EQ(SimSettings.Skewness, -0.9F);
    // A scale of 0 counts had simulated a pattern of nothing but zeros.
    EXPECT_EQ(SimSettings.MaxCounts, 100000) << "as it was";
    EXPECT_EQ(SimSettings.AmorphousWidth, 15) << "as it was";
    EXPECT_EQ(User().LastStatus(), "Preset [a.sps]: Value(s) 12, 14 Out of Range, Left as They Were");
    EXPECT_FALSE(ReadSimPreset(WriteScratch("a.sps", "g5sp=1,.1")));
    // This file fails as a whole, unlike one with values that are merely out of range: the
    // skewness of .1 that stands before the 40000 is not taken.
    EXPECT_FALSE(ReadSimPreset(WriteScratch("a.sps", "G5SP=1,.1,2,.5,0,40000")));
    EXPECT_EQ(SimSettings.Skewness, -0.9F);
    EXPECT_TRUE(ReadSimPreset(WriteScratch("a.sps", "G5SP= 2  .1 ")));
    EXPECT_EQ(SimSettings.Shape, ProfileShape::PseudoVoigt) << "any shape but 0";
    EXPECT_EQ(SimSettings.Skewness, 0.1F);

    PeakHeader.HeightOffset = 0.75F;
    ASSERT_TRUE(WritePeakPreset(Scratch("a.pkp")));
    PeakHeader = {};
    EXPECT_TRUE(ReadPeakPreset(Scratch("a.pkp")));
    EXPECT_EQ(PeakHeader.HeightOffset, 0.75F);
}

TEST(Presets, KeepWhatTheirWindowWouldNotTakeAndSaySo)
{
    // A threshold of -5 sigmas made every wiggle of the noise a peak, and a search range of 0 degrees found no feet.
    PeakHeader = {};
    WritePeakPreset(Scratch("own.pkp"));
    const QByteArray sound = BytesOf(Scratch("own.pkp"));
    // Each value is judged by itself. Filter, for one, refuses the 60 in second place, while the 0
    // before it and the 1 after it are taken.
    EXPECT_TRUE(ReadPeakPreset(WriteScratch("odd.pkp", "G5PS= 0  60  1  0  0  -2  1  -5  1E+30  0  0  9  0  0  400 ")));
    EXPECT_EQ(PeakHeader.AutoFilter, false) << "the sound values are taken";
    EXPECT_EQ(PeakHeader.FilterType, PeakFilterShape::Quartic);
    EXPECT_EQ(PeakHeader.Filter, PeakHeaderRec{}.Filter);
    EXPECT_EQ(PeakHeader.BGRange, PeakHeaderRec{}.BGRange);
    EXPECT_EQ(PeakHeader.BGAverage, PeakHeaderRec{}.BGAverage);
    EXPECT_EQ(PeakHeader.Sigmas, PeakHeaderRec{}.Sigmas);
    EXPECT_EQ(PeakHeader.Cutoff, PeakHeaderRec{}.Cutoff);
    EXPECT_EQ(PeakHeader.TickHeight, PeakHeaderRec{}.TickHeight);
    EXPECT_EQ(User().LastStatus(), "Preset [odd.pkp]: Value(s) 2, 5, 6, 8, 9, 15 Out of Range, Left as They Were");

    User().Statuses.clear();
    EXPECT_TRUE(ReadPeakPreset(Scratch("own.pkp")));
    EXPECT_TRUE(User().Statuses.isEmpty()) << User().LastStatus();
    WritePeakPreset(Scratch("again.pkp"));
    // The same bytes show that reading the sound preset undid what the odd one had changed.
    EXPECT_EQ(BytesOf(Scratch("again.pkp")), sound);

    BackSet = {};
    EXPECT_TRUE(ReadBackPreset(WriteScratch("odd.bgs", "G5BG= 1  9  0  -3  12  0  0  0  0 ")));
    EXPECT_EQ(BackSet.BackFunction, BackgroundFunction::Parabolic);
    EXPECT_EQ(BackSet.SamplingWidth, BackSetRec{}.SamplingWidth);
    EXPECT_EQ(BackSet.ThresholdSigma, BackSetRec{}.ThresholdSigma);
    EXPECT_EQ(BackSet.DownShift, BackSetRec{}.DownShift);
    EXPECT_EQ(User().LastStatus(), "Preset [odd.bgs]: Value(s) 2, 4, 5 Out of Range, Left as They Were");
}

TEST(Presets, GiveTheirRangeOnlyToAMacro)
{
    const QString path = WriteScratch("a.bgs", "G5BG= 1  2  0  4  .1  0  0  20  40 \r\n");
    EXPECT_TRUE(ReadBackPreset(path));
    EXPECT_EQ(BackSet.BackFunction, BackgroundFunction::Parabolic);
    EXPECT_EQ(CurrentAnode().Ratio, 2);
    // The preset ends its range at 40, but outside a macro RangeEnd keeps its 0, so a range chosen
    // for one pattern is not carried to another by hand.
    EXPECT_EQ(BackSet.RangeEnd, 0);
    MacroRunning = 1;
    EXPECT_TRUE(ReadBackPreset(path));
    EXPECT_EQ(BackSet.RangeEnd, 40);
}

TEST(Presets, ATypedNameThatLooksLikeAPathIsSavedWhereThePresetListShowsIt)
{
    // The leading \"../\" becomes an underscore, so the name cannot lead out of UserFolder, the
    // folder that PresetNames lists.
    const QString path = DataFileName("../evil", "pkp");
    EXPECT_EQ(path, UserFolder + "_evil.pkp");
    ASSERT_TRUE(WritePeakPreset(path));
    EXPECT_TRUE(PresetNames("pkp").contains("_evil"));
}

TEST(Presets, OfTheFitLeaveThePresentFit)
{
    FitSetup.InitialWidth = 0.3F;
    ASSERT_TRUE(WriteFitPreset(Scratch("a.pfp")));
    // InitialWidth falls back to its default here, so the 0.3 found below must come from the
    // preset. RangeTo, RValue and the profile belong to the present fit and must survive the read.
    FitSetup = {.RangeTo = 27, .RValue = 0.05F};
    FitProfile.Add();
    EXPECT_TRUE(ReadFitPreset(Scratch("a.pfp")));
    EXPECT_EQ(FitSetup, (FitSetupRec{.InitialWidth = 0.3F, .RangeTo = 27, .RValue = 0.05F}));
    EXPECT_EQ(FitCount(), 1);
}
