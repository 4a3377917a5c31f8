#include "engine/reports/similarfilesreport.h"

#include <gmock/gmock.h>

namespace kelo {
namespace {

TEST(SimilarFilesReport, RowsAndTheirUnmatchedPeaks)
{
    const std::vector<PeakPair> reference{{2000, 100}, {2500, 50}, {3000, 40}, {3500, 30}, {4000, 20}};
    const std::vector<PeakPair> candidate{{2010, 100}, {2510, 40}, {3010, 40}, {3510, 30}, {4100, 10}};
    FindSession session;
    FindHit hit{.Comparison = ComparePeakLists(reference, candidate, 0, {.Level = FindLevel::Close}),
                .Folder = "/data/",
                .FileName = "b.raw",
                .ScanId = "quartz"};
    session.Result.Hits = {hit, FindHit{.Comparison = {.Similar = true, .Fm = KeywordOnlyFm}, .FileName = "k.raw"}};

    const QStringList lines = SimilarFilesLines(session, true);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_THAT(lines[1].toStdString(), testing::StartsWith("File Name (2)"));
    EXPECT_THAT(lines[2].toStdString(), testing::HasSubstr("b.raw"));
    EXPECT_THAT(lines[2].toStdString(), testing::HasSubstr("2.3"));
    EXPECT_EQ(lines[3], "  Mismatch (n1): 40.00(20)");
    EXPECT_EQ(lines[4], "  Mismatch (n2): 41.00(10)");
    EXPECT_THAT(lines[5].toStdString(), testing::HasSubstr("99.0")); // no mismatch lines for a keyword alone
    EXPECT_EQ(SimilarFilesLines(session, false).size(), 4);

    // The file says what the rows are not, as the window does: a hit of another anode compared at its angles.
    session.Result.ReferenceUsable = true;
    session.Result.Hits[0].OtherAnode = true;
    const QStringList doubted = SimilarFilesLines(session, false);
    ASSERT_EQ(doubted.size(), 6);
    EXPECT_EQ(doubted[4], "");
    EXPECT_EQ(doubted[5], "1 Hit(s) Scanned in Another Anode, Compared at the Angles of Their Peaks");
    const TableReport page = SimilarFilesPages(session);
    ASSERT_EQ(page.Remarks.size(), 1U);
    EXPECT_EQ(page.Remarks[0].Text, doubted[5]);
    session.Result.Hits[0].OtherAnode = false;
    EXPECT_EQ(SimilarFilesLines(session, false).size(), 4);

    // A file found by its peak locations, or of the keyword alone with too few peaks matched, was not compared peak by
    // peak: an fm of 0 would say that its peaks are the pattern's, counts of 0 that none failed to match.
    const auto figures = [&session](int row) { return SimilarFilesTable(session).Row(row).Cells.mid(4, 4); };
    EXPECT_EQ(figures(1), (QStringList{"2.3", "4", "1", "1"}));
    EXPECT_EQ(figures(2), (QStringList{"99.0", "---", "---", "---"}));
    const FindCriteria byLocation{.Targets = {{.Angle = 2505, .Pct = 30}}};
    const FindHit located{.Comparison = ComparePeakLists(reference, candidate, 0, byLocation), .FileName = "l.raw"};
    ASSERT_TRUE(located.Comparison.Similar);
    session.Result.Hits = {located};
    EXPECT_EQ(figures(1), (QStringList{"---", "---", "---", "---"}));
    const std::vector<PeakPair> one{{2010, 100}};
    FindHit few{.Comparison = ComparePeakLists(reference, one, 0, {}), .FileName = "few.raw"};
    ASSERT_FALSE(few.Comparison.Similar);
    few.Comparison.Fm = KeywordOnlyFm;
    session.Result.Hits = {few};
    EXPECT_EQ(figures(1), (QStringList{"99.0", "---", "---", "---"}));

    // On paper the folder stands only after a search of a whole volume.
    EXPECT_EQ(SimilarFilesTable(session, TableUse::Page).ColumnCount() + 1, SimilarFilesTable(session).ColumnCount());
    session.Scope = FindScope::Volume;
    EXPECT_EQ(SimilarFilesTable(session, TableUse::Page).ColumnCount(), SimilarFilesTable(session).ColumnCount());
}

} // namespace
} // namespace kelo
