/*
 * Builds a small ICSD database, converts it to reference patterns and has the check calculate each
 * entry again and compare it with its stored card. The results are read from three sides: the
 * returned totals, the calls to a watcher and the log, which LoggedAgreements parses. The steps
 * depend on their order: space group tables first, then the build, then the check, with CloseIcsd
 * after each use of the database. One test changes an atom between runs; the other replaces the
 * program's own files by a copy of another kind.
 */
#include "engine/core/settings/databasepaths.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/builder/icsdpatterns.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/cardindex.h"
#include "engine/refdb/index/indexwriter.h"
#include "engine/simulation/icsdcheck.h"
#include "engine/structures/icsd/icsdaccess.h"
#include "engine/structures/icsd/icsdlog.h"
#include "engine/structures/scattering.h"
#include "platform/safesave.h"
#include "platform/textfile.h"
#include "support/engine/smallicsd.h"
#include "support/killedswap.h"
#include "support/sandbox.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kelo {
namespace {

/// The logged agreement of each entry, by collection code.
std::map<int, double> LoggedAgreements()
{
    std::map<int, double> found;
    // Takes the number after FIZ= and the value after <R%>; lines without both, such as headings
    // and totals, are passed over.
    const QRegularExpression line(R"(FIZ=\s*(\d+).*<R%>\s*(\S+))");
    for (const QString& text : ReadLines(IcsdLogPath()))
        if (const auto match = line.match(text); match.hasMatch())
            found[match.captured(1).toInt()] = match.captured(2).toDouble();
    return found;
}

TEST(IcsdCheck, ComparesEachCalculatedPatternAndWritesOnlyItsLog)
{
    ASSERT_FALSE(LoadSGTables(true));
    IcsdConversion c = SmallIcsdConversion();
    RefDbPaths.CsdFolder = c.Folder;
    EXPECT_FALSE(HasIcsdPatterns());
    BuildIcsdDatabases(c, true);
    CloseIcsd();
    ASSERT_TRUE(HasIcsdPatterns());
    // Taken before any check, to be compared at the end. The log is left out of the sets, as it is
    // the one file there that a check may change.
    const auto index = FolderFiles(IndexFolder());
    auto sets = FolderFiles(c.Folder);
    sets.remove("ICSD-ALL.log");

    // Unchanged entries agree with their patterns; one whose atoms moved since does not. A watcher is shown each card
    // as it is taken up, and then the entry's pattern beside it, with the agreement that is logged.
    struct Seen {
        int Code;
        bool Calculated;
        std::optional<double> R;
        int Points;
    };
    std::vector<Seen> seen;
    IcsdCheckResult r = CheckIcsdPatterns(c, [&seen](const IcsdCheckedEntry& e) {
        // A failed ASSERT leaves only this callback, not the test, so the number of calls is
        // checked again below.
        ASSERT_NE(e.CardPattern, nullptr);
        EXPECT_TRUE(!e.EntryPattern || e.EntryPattern->size() == e.CardPattern->size());
        seen.push_back({e.Card->Id.Flags, e.EntryPattern != nullptr,
                        e.Agreement.Factors ? std::optional(e.Agreement.Factors->first) : std::nullopt,
                        int(e.CardPattern->size())});
    });
    CloseIcsd();
    ASSERT_EQ(seen.size(), 4U);
    for (std::size_t k = 0; k < seen.size(); ++k) {
        // Calls come in pairs, so k / 2 * 2 is the first of each: for k = 3 it is 2. Even calls
        // have the card alone, odd ones the calculated pattern too.
        EXPECT_EQ(seen[k].Code, seen[k / 2 * 2].Code);
        EXPECT_EQ(seen[k].Calculated, k % 2 == 1);
        EXPECT_GT(seen[k].Points, 100);
    }
    EXPECT_LT(seen[0].Code, seen[2].Code) << "by collection code";
    // One of the three entries is not compared, and the watcher is not called for it: 2 compared
    // entries make the 4 calls.
    EXPECT_EQ(r.Entries, 3);
    EXPECT_EQ(r.Compared, 2);
    const std::map<int, double> same = LoggedAgreements();
    ASSERT_EQ(same.size(), 2u);
    for (const auto& [code, percent] : same)
        EXPECT_LT(percent, 5) << code;
    for (const Seen& entry : seen)
        if (entry.Calculated) {
            ASSERT_TRUE(entry.R);
            // The log has one decimal, so rounding accounts for up to 0.05; the rest is slack for
            // floating point.
            EXPECT_NEAR(*entry.R, same.at(entry.Code), 0.051) << "as the log rounds it";
        }
    const QStringList log = ReadLines(IcsdLogPath());
    EXPECT_TRUE(log.join('\n').contains("Compare PDF Calculation of FIZ Data"));
    EXPECT_TRUE(log.join('\n').contains("Total Number of Structures = 3")) << log.join('\n').toStdString();

    // Whatever range the structure's settings give, each entry is compared over the range of its card.
    std::map<float, std::vector<int>> points;
    for (const float to : {40.0F, 150.0F}) {
        IcsdConversion other = c;
        other.Settings.TwoThetaTo = to;
        EXPECT_EQ(CheckIcsdPatterns(
                      other, [&](const IcsdCheckedEntry& e) { points[to].push_back(int(e.CardPattern->size())); })
                      .Compared,
                  2);
        CloseIcsd();
        for (const auto& [code, percent] : LoggedAgreements())
            EXPECT_LT(percent, 5) << code << " calculated to " << to;
    }
    // Equal numbers of points, although the settings ended at 40 and at 150, show that the card
    // decides the range.
    EXPECT_EQ(points[40], points[150]);
    for (const int n : points[40])
        EXPECT_LE(n, 4501) << "the cards were calculated to 90 degrees";

    {
        // The inner block ends the life of db before removeDatabase, which needs the connection to
        // be no longer in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "changed");
        db.setDatabaseName(c.IcsdPath);
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(QSqlQuery(db).exec("UPDATE P_RECORD SET X_TEXT = '1/4', Y_TEXT = '1/4', Z_TEXT = '1/4' "
                                       "WHERE IDNUM = 8 AND ATOM_SYMBOL = 'Cl'"));
        db.close();
    }
    QSqlDatabase::removeDatabase("changed");
    r = CheckIcsdPatterns(c);
    CloseIcsd();
    EXPECT_EQ(r.Compared, 2);
    const std::map<int, double> changed = LoggedAgreements();
    ASSERT_EQ(changed.size(), 2u);
    // Only the entry with the moved chlorine disagrees; the other shows that the change did not
    // spread.
    EXPECT_GT(changed.at(99), 20);
    EXPECT_LT(changed.at(60000), 5);

    auto setsAfter = FolderFiles(c.Folder);
    setsAfter.remove("ICSD-ALL.log");
    EXPECT_EQ(FolderFiles(IndexFolder()), index);
    EXPECT_EQ(setsAfter, sets);

    // A stop ends the run with what was compared.
    c.Proceed = [](double) { return false; };
    EXPECT_TRUE(CheckIcsdPatterns(c).Stopped);
    CloseIcsd();
    // The run stopped before its first comparison and still began a new log, so none of the
    // earlier results are left.
    EXPECT_TRUE(LoggedAgreements().empty());
}

TEST(IcsdCheck, FindsItsPatternsInTheReferenceFilesOfCalculatedIcsdPatternsToo)
{
    ASSERT_FALSE(LoadSGTables(true));
    IcsdConversion c = SmallIcsdConversion();
    RefDbPaths.CsdFolder = c.Folder;
    BuildIcsdDatabases(c, true);
    CloseIcsd();
    // The same cards in a database of calculated ICSD patterns, and the program's own files gone.
    const std::optional<int> own = FindDB(IcsdAllName({}));
    ASSERT_TRUE(own);
    {
        // The block lets go of the index before its files are deleted below, and the cards have to
        // be copied while they still exist.
        const std::shared_ptr<const CardIndex> index = OpenIndex(*own);
        FileSwap swap;
        IndexWriter calculated(swap, IndexFolder() + "ICSD-CALC", DbKind::IcsdPatterns);
        for (int record = 0; record < index->Count(); ++record)
            calculated.Add(index->Stored(record));
        calculated.Finish();
        swap.Commit();
    }
    ASSERT_TRUE(KillDBIndex(*own));
    const std::optional<int> minimal = FindDB(IcsdMinName({}));
    ASSERT_TRUE(minimal);
    ASSERT_TRUE(KillDBIndex(*minimal));
    // Reads the list of databases anew, so that it has the copy and no longer the two deleted
    // ones.
    LoadPDFIndex();
    ASSERT_FALSE(FindDB(IcsdAllName({})));
    ASSERT_TRUE(FindDBOfKind(DbKind::IcsdPatterns));
    EXPECT_TRUE(HasIcsdPatterns());

    // Finds the cards by the kind of their database, as neither of the program's own names is
    // there any more.
    const IcsdCheckResult r = CheckIcsdPatterns(c);
    CloseIcsd();
    EXPECT_EQ(r.Compared, 2);
    EXPECT_EQ(LoggedAgreements().size(), 2U);
}

} // namespace
} // namespace kelo
