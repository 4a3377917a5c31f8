/*
 * Builds card indexes from data files and from a relational database, then reads cards back
 * through them. An index keeps only where a card's records lie in the data file, so several tests
 * change that file afterwards and expect the read to be refused. Others stop, kill or pause a
 * build and require that the old index or the new one is in place as a whole. The tests load the
 * index table before they build, and again after a kill, since lookups go through that table.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/refdb/builder/indexbuilder.h"
#include "engine/refdb/builder/literatureindex.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/indexscans.h"
#include "engine/refdb/samplecards.h"
#include "engine/refdb/sources/cardorigin.h"
#include "engine/refdb/sources/datafile.h"
#include "engine/refdb/sources/relational.h"
#include "support/engine/scriptedfeedback.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QSqlQuery>

namespace kelo {
namespace {

using enum Subfile;

/// Out of order, with a number used twice, a card without a number and one without lines.
QByteArrayList SampleFile()
{
    // A card number has six characters, two for the set and four for the number: " 50586" is
    // 5-0586. Six cards go in. 47-0001, 5-0586 and 8-0822 are indexed; the second 47-0001, ABCDEF
    // and the shortened 12-0001 are rejected.
    return MineralCard("470001", "Otavite") + MineralCard(" 50586") + OrganicCard("080822") + MineralCard("470001") +
           MineralCard("ABCDEF") + MineralCard("120001").first(6);
}

IndexJob PdfJob(const QByteArray& bytes)
{
    // WriteScratch gives the path of the file that it writes. Each call overwrites the same
    // cards.dat, so an index built earlier from it no longer fits unless the contents are the
    // same.
    return {IndexSource::PdfDataFile,
            WriteScratch("cards.dat", bytes),
            {Inorganics, Organics, Minerals, Cements, Pigments}};
}

TEST(IndexBuilder, IndexesADataFileWhateverItsLineEnds)
{
    // Both tables are read by fixed record length, 80 and 32 characters, without line ends. The
    // blanks are needed to make the second record start where it is expected.
    WriteScratch("codens.dat", QByteArray("JOURNA First").leftJustified(80, ' ') +
                                   QByteArray("JOURNB Second").leftJustified(80, ' '));
    WriteScratch("Minerals.def", QByteArray("ZEO   Zeolite").leftJustified(32, ' ') +
                                     QByteArray("CAL   Calcite").leftJustified(32, ' '));
    LoadPDFIndex();
    for (const QByteArray end : {"", "\n", "\r\n"}) {
        const IndexJob job = PdfJob(SampleFile().join(end));
        const IndexOutcome outcome = BuildIndex(job);
        ASSERT_TRUE(outcome.Done);
        EXPECT_EQ(outcome.Cards, 3);
        EXPECT_EQ(outcome.Rejected, 3);
        EXPECT_EQ(RefDB[FindDB("PDF-Cements").value()].Count, 2);
        // Pigments are asked for, but no card belongs to them, and an empty subfile gets no set.
        EXPECT_FALSE(FindDB("PDF-Pigments"));

        CardEntry card{.Id = {5, 586}};
        ASSERT_TRUE(ReadCard(card));
        EXPECT_EQ(PhaseCaption(card), "Calcite - Ca C O3");
        // Three texts in one: space group "R-3c (167)", Pearson symbol "hR10" and volume "367.8".
        EXPECT_EQ(SumSGroup(card.Summary) + SumPearson(card.Summary) + SumVolume(card.Summary), "R-3c (167)hR10367.8");
        EXPECT_EQ(card.Chemistry.ColorBits, 0b110U);
        const auto lines = ReadCardLines(card);
        ASSERT_EQ(lines.size(), 3U);
        EXPECT_EQ(lines[1].Hkl(), (Miller{1, 0, 4}));
        EXPECT_EQ(lines[2].Intensity, 0);
        EXPECT_EQ(SelectPDFSource(card), CardOrigin::DataFile);
        // The records come back without their line ends, so the joined text is the same in all
        // three rounds.
        EXPECT_EQ(ReadCardRecord(card.Id).value().join("").toLatin1(), MineralCard(" 50586").join());

        CardEntry urea{.Id = {8, 822}};
        ASSERT_TRUE(ReadCard(urea));
        EXPECT_EQ(urea.Db + urea.Name + QualityMarkText(urea), "PDF-OrganicsUreaD");

        PhaseIdList.Clear();
        EXPECT_TRUE(FindMineralGroup(1));
        EXPECT_EQ(PhaseIdList.Count(), 2);
        // The length is given because the literal contains zero bytes; without it the text would
        // end at the first of them.
        EXPECT_EQ(BytesOf(LiteratureIndexPath(job.Path, false)).mid(130, 28),
                  QByteArray("Tarn, J., Vesk, K.\0\1\xa1\7\2\0\5\0\x4a\2", 28));
    }

    // The index still points to the place of 5-0586, but the file now holds only another card. The
    // read must notice this and not return the foreign records.
    WriteScratch("cards.dat", OrganicCard("080822").join());
    EXPECT_FALSE(ReadCardRecord({5, 586}));
    EXPECT_EQ(User().LastMessage(), "Possible Corruption of Index Files!");
}

TEST(IndexBuilder, ACardWhoseDataFileWasCutOrChangedSinceIndexingIsNotRead)
{
    LoadPDFIndex();
    const QByteArrayList indexed = MineralCard(" 50586") + OrganicCard("080822");
    ASSERT_TRUE(BuildIndex(PdfJob(indexed.join("\r\n"))).Done);

    QByteArrayList foreign = indexed;
    foreign[9] = OrganicCard("080823")[0]; // the record of another card in the place of one of calcite's
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"as indexed", indexed.join("\r\n")},
        {"cut within the card", indexed.mid(0, 8).join("\r\n")},
        {"cut within its last record", indexed.join("\r\n").left(10 * 82 + 40)},
        {"a foreign record", foreign.join("\r\n")},
    };
    for (const auto& [change, bytes] : cases) {
        WriteScratch("cards.dat", bytes);
        // Otherwise the message of the case before would still be the last one, and a read that
        // failed without a message would pass.
        User().Messages.clear();
        const auto card = ReadCardRecord({5, 586});
        // Only the first case leaves the bytes unchanged. It proves that the card can be read at
        // all, without which the refusals would mean little.
        const bool intact = bytes == indexed.join("\r\n");
        EXPECT_EQ(card.has_value(), intact) << change;
        EXPECT_EQ(User().LastMessage(), intact ? QString() : "Possible Corruption of Index Files!") << change;
        EXPECT_EQ(card.value_or(QStringList()).size(), intact ? 11 : 0) << change;
    }
}

TEST(IndexBuilder, LeavesTheOldIndexWorkingWhenStopped)
{
    LoadPDFIndex();
    ASSERT_TRUE(BuildIndex(PdfJob(SampleFile().join())).Done);
    const auto before = IndexFolderContents();

    QByteArray larger;
    // The cards 30-0001 to 30-0300 make the build long enough to be stopped half way.
    for (int number = 1; number <= 300; ++number)
        larger += MineralCard(qPrintable(QString::asprintf("30%04d", number))).join();
    User().EscapeAtFraction = 0.5;
    EXPECT_FALSE(BuildIndex({IndexSource::PdfDataFile, WriteScratch("new.dat", larger), {Minerals}}).Done);
    // The second file is 999 bytes of x and holds no card, so the build fails by itself.
    EXPECT_FALSE(BuildIndex({IndexSource::PdfDataFile, WriteScratch("no.dat", QByteArray(999, 'x')), {Minerals}}).Done);

    // Equal files alone do not show that the table in memory still works, hence the read of a card
    // below.
    EXPECT_EQ(IndexFolderContents(), before);
    EXPECT_TRUE(PDFReady());
    EXPECT_TRUE(ReadCardRecord({5, 586}));
}

TEST(IndexBuilder, TheIndexIsTheOldOrTheNewOneAfterAKillAtAnyStep)
{
    LoadPDFIndex();
    ASSERT_TRUE(BuildIndex(PdfJob(SampleFile().join())).Done);
    const auto before = IndexFolderFiles();
    // Fewer cards, so that subfiles lose their files as well as get new ones.
    const QString newer = WriteScratch("newer.dat", (MineralCard("470001", "Otavite") + OrganicCard("080822")).join());
    const auto build = [&] {
        BuildIndex({IndexSource::PdfDataFile, newer, {Inorganics, Organics, Minerals, Cements}});
    };
    // Step 0 lets the build finish, which gives the new state for the comparisons.
    ASSERT_TRUE(RunKilledAtSwapStep(0, build));
    LoadPDFIndex();
    const auto after = IndexFolderFiles();
    ASSERT_NE(after, before);
    // Calcite is only in the old file, so whether it can be read tells which index is in place.
    // The loop uses this.
    ASSERT_FALSE(ReadCardRecord({5, 586}));

    bool finished = false;
    int steps = 0;
    for (int step = 1; !finished; ++step) {
        // Brings back the complete old index, so that each kill meets the same swap from its
        // start.
        RestoreIndexFolder(before);
        finished = RunKilledAtSwapStep(step, build);
        steps = step;
        User().Messages.clear();
        LoadPDFIndex();
        const auto now = IndexFolderFiles();
        EXPECT_TRUE(now == before || now == after) << "killed at step " << step;
        // 47-0001 is in both files and must be readable whichever index has survived.
        EXPECT_TRUE(ReadCardRecord({47, 1})) << step;
        EXPECT_EQ(User().Messages, QStringList()) << step;
        EXPECT_EQ(ReadCardRecord({5, 586}).has_value(), now == before) << step;
    }
    // Were the kills never to take effect, the loop would end after its first round and prove
    // nothing.
    EXPECT_GT(steps, 10); // one for each file of the old set and of the new
}

TEST(IndexBuilder, ACopyThatLoadsTheTableWhileAnotherPutsANewIndexInPlaceReadsTheOldSetOrTheNew)
{
    LoadPDFIndex();
    ASSERT_TRUE(BuildIndex(PdfJob((MineralCard(" 50586") + MineralCard("470001", "Otavite")).join())).Done);
    const auto before = IndexFolderFiles();
    // A card ahead of the others moves every record of theirs.
    const QString newer = WriteScratch(
        "newer.dat",
        (MineralCard(" 10001", "Aragonite") + MineralCard(" 50586") + MineralCard("470001", "Otavite")).join());
    // Both cards are in the old file and in the new. A table of one set used with the data of the
    // other would find other records at their places, which the name gives away.
    const std::vector<std::pair<CardId, QString>> names{{{5, 586}, "Calcite"}, {{47, 1}, "Otavite"}};

    bool reached = true;
    for (int step = 1; reached; ++step) {
        RestoreIndexFolder(before);
        LoadPDFIndex();
        // The build stops at the given step, the second function loads and reads as another copy
        // of the program would, and then the build goes on.
        const PausedRun run = RunPausedAtSwapStep(
            step,
            [&] {
                BuildIndex({IndexSource::PdfDataFile, newer, {Minerals}});
            },
            [&] {
                User().Messages.clear();
                LoadPDFIndex();
                EXPECT_EQ(User().Messages, QStringList()) << "step " << step;
                for (const auto& [id, name] : names) {
                    CardEntry card{.Id = id, .Db = "PDF-Minerals"};
                    EXPECT_TRUE(ReadCard(card, IfAbsent::Silent) && card.Name == name) << step << " " << card.Name;
                }
            });
        EXPECT_TRUE(run.Ended) << step;
        // Reached is false once the step lies beyond the last one of the swap, which ends the
        // loop.
        reached = run.Reached;
    }
}

TEST(IndexBuilder, NumbersCrystalDataApart)
{
    LoadPDFIndex();
    // The first six records hold no lines. In a PDF data file such a card is rejected, but as
    // crystal data it is complete.
    ASSERT_TRUE(
        BuildIndex({IndexSource::CrystalData, WriteScratch("c.dat", MineralCard("050586").first(6).join()), {Minerals}})
            .Done);
    EXPECT_EQ(RefDB[FindDB("CDF-Minerals").value()].Kind, DbKind::CrystalMinerals);
    // The third value keeps the two numberings apart: crystal data 5-0586 is there, PDF 5-0586 is
    // not.
    EXPECT_TRUE(LocateCard({5, 586, CardId::CrystalData}));
    EXPECT_FALSE(LocateCard({5, 586}));
    EXPECT_TRUE(ReadCardRecord({5, 586, CardId::CrystalData}));
}

TEST(IndexBuilder, ReadsARelationalDatabaseWithBoundValues)
{
    {
        // An in-memory SQLite database lasts as long as its connection. That stays open under the
        // name "RDB-Test" after this block, which ends only the local handle; Qt wants no handle
        // in use when a connection is removed.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "RDB-Test");
        database.setDatabaseName(":memory:");
        ASSERT_TRUE(database.open());
        for (const char* statement :
             {"create table tbl_Chemical_Formula (IDNUM, ChemicalFormula)",
              "create table tbl_Mineral_Name (IDNUM, MineralName)",
              "create table tbl_Cellpar (IDNUM, XTSLSYS, DBCODE, A, B, C, ALPHA, BETA, GAMMA, SPGR, DM, DX)",
              "insert into tbl_Chemical_Formula values ('P050628', 'Na Cl'), ('P710001', 'K Cl'), ('none', 'Li F')",
              "insert into tbl_Mineral_Name values ('P050628', 'Halite')",
              "insert into tbl_Cellpar (IDNUM, XTSLSYS, A, SPGR, DX) values ('P050628', 'C', 5.6402, 'Fm-3m', 2.163)"})
            ASSERT_TRUE(QSqlQuery(database).exec(statement)) << statement;
    }
    LoadPDFIndex();
    const IndexOutcome outcome = BuildIndex({IndexSource::Relational, "RDB-Test", {None, Minerals}});
    EXPECT_EQ(outcome.Cards, 2);
    // The rejected one is 'none', which is not a card number. P050628 and P710001 are the two
    // cards.
    EXPECT_EQ(outcome.Rejected, 1);

    RefDbOptions.CurrentRefDB = FindDBOfKind(DbKind::RdbAll).value();
    ASSERT_TRUE(ListAllCards());
    // Of the two indexed cards, the list keeps 5-0628 and leaves out 71-0001.
    ASSERT_EQ(PhaseIdList.Count(), 1) << "calculated sets are kept only when asked for";
    const CardEntry& halite = PhaseIdList[1];
    // No column gives the number of atoms. It follows from the rest: a volume of 5.6402³ = 179.4
    // and a density of 2.163 make 4 formula units of NaCl, which is 8 atoms in a face-centred
    // cubic cell.
    EXPECT_EQ(SumPearson(halite.Summary), "cF8");
    EXPECT_EQ(SelectPDFSource(halite), CardOrigin::Relational);
    EXPECT_EQ(RDBFieldValue("MineralName", "Mineral_Name", RDBCardId(halite)), "Halite");

    // Pasted into the statement, this text would make the condition true for every row. As a bound
    // value it is just a number that no card has.
    EXPECT_FALSE(RDBFieldValue("MineralName", "Mineral_Name", "' or ''='"));
    // The name of a table cannot be bound in SQL, so it has to be checked before it goes into the
    // statement; this one gives no rows.
    EXPECT_TRUE(QueryRDB({"MineralName"}, "Mineral_Name --", "x").empty());
    EXPECT_FALSE(OpenRDB("RDB-x;DRIVER=y"));
    EXPECT_EQ(User().LastMessage(), "Unable to Connect to [RDB-x;DRIVER=y] RDB");
    CloseReferenceDb();
}

} // namespace
} // namespace kelo
