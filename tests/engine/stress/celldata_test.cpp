#include "engine/core/status.h"
#include "engine/model/cellgraph.h"
#include "engine/stress/celldata.h"
#include "platform/files.h"
#include "platform/safesave.h"
#include "platform/textfile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tuple>

namespace kelo {
namespace {

CellDataRec Point(float x, float a, float c = 0, float esd = 0)
{
    CellDataRec p{.Shown = true, .XValue = x, .Abc = {a, a, c == 0 ? a : c}, .AbcEsd = {esd, 0, esd}};
    p.Volume = a * a * p.Abc[2];
    p.FileName = QString("p%1\\sample").arg(x);
    return p;
}

void Collect(std::initializer_list<CellDataRec> points)
{
    CellData.Assign(points);
    CellGraphSet.Series[0].Plotted = true;
}

TEST(CellGraph, RangesFollowTheShownPoints)
{
    Collect({Point(10, 2.5F)});
    GetXRange();
    EXPECT_FLOAT_EQ(CellGraphSet.X.Min, 9);
    EXPECT_FLOAT_EQ(CellGraphSet.X.Max, 11);
    EXPECT_FLOAT_EQ(CellGraphSet.X.Inc, 1);
    GetYRange();
    EXPECT_FLOAT_EQ(CellGraphSet.Y[0].Min, 2);
    EXPECT_FLOAT_EQ(CellGraphSet.Y[0].Max, 3);
    EXPECT_FLOAT_EQ(CellGraphSet.Y[0].Inc, 0.5F);
    // No plotted series on the right.
    EXPECT_FLOAT_EQ(CellGraphSet.Y[1].Min, 0);
    EXPECT_FLOAT_EQ(CellGraphSet.Y[1].Max, 5);

    Collect({Point(0, 4), Point(10, 4)});
    GetXRange();
    EXPECT_FLOAT_EQ(CellGraphSet.X.Min, -1);
    EXPECT_FLOAT_EQ(CellGraphSet.X.Max, 11);
    EXPECT_FLOAT_EQ(CellGraphSet.X.Inc, 5);

    CellGraphSet.Y[0] = {true, 3, 3, 1}; // locked, but unusable
    GetYRange();
    EXPECT_FALSE(CellGraphSet.Y[0].Lock);
    EXPECT_FLOAT_EQ(CellGraphSet.Y[0].Max, 4.8F);

    // With every point left out the X axis is usable still: that of one point at 0.
    for (CellDataRec& point : CellData.All())
        point.Shown = false;
    GetXRange();
    EXPECT_FLOAT_EQ(CellGraphSet.X.Min, -1);
    EXPECT_FLOAT_EQ(CellGraphSet.X.Max, 1);
    EXPECT_FLOAT_EQ(CellGraphSet.X.Inc, 1);
}

TEST(CellGraph, PolynomialCountsDistinctX)
{
    Collect({Point(0, 4), Point(1, 5)});
    CellGraphSet.Series[0].FitKind = CellGraphFit::Linear;
    ASSERT_TRUE(FitSeries(0));
    EXPECT_NEAR(CellGraphSet.Series[0].Coef[0], 4, 1e-5);
    EXPECT_NEAR(CellGraphSet.Series[0].Coef[1], 1, 1e-5); // not horizontal

    CellGraphSet.Series[0].FitKind = CellGraphFit::Parabolic;
    ASSERT_TRUE(FitSeries(0));
    EXPECT_EQ(CellGraphSet.Series[0].Coef[2], 0); // two X make a line
    EXPECT_NEAR(CellGraphSet.Series[0].Coef[1], 1, 1e-5);

    // Weights follow the deviations: the precise points hold the line.
    Collect({Point(0, 4, 0, 0.001F), Point(1, 5, 0, 0.001F), Point(2, 9, 0, 1), Point(3, 7, 0, 0.001F)});
    CellGraphSet.Series[0].FitKind = CellGraphFit::Linear;
    ASSERT_TRUE(FitSeries(0));
    EXPECT_NEAR(CellGraphSet.Series[0].Coef[1], 1, 0.01);
    EXPECT_NEAR(CellData[3].FitVar, 1, 1e-6);
}

TEST(CellGraph, AFitThatMeetsItsPointsOrPassesSomeByIsDoubted)
{
    const QString meets = "a: the Fitted Curve Has as Many Terms as the Points Have X Values (%1) and Meets Them - "
                          "Nothing Is Left to Check It!";
    const QString passes = "a: %1 Point(s) Without an ESD Weigh 1 in the Weighted Fit, Next to Nothing Beside the "
                           "Others - the Curve Passes Them By: Fit Unweighted or Give Them ESDs!";
    struct Case {
        CellGraphFit Kind;
        std::vector<float> X;   // of points with a = 4 + X / 10
        std::vector<float> Esd; // of a
        bool Weighted;
        QString Doubt;
    };
    const std::vector<Case> cases{
        {CellGraphFit::Linear, {0, 1}, {0.001F, 0.001F}, true, meets.arg(2)},
        {CellGraphFit::Linear, {0, 1, 2}, {0.001F, 0.001F, 0.001F}, true, {}},
        {CellGraphFit::Parabolic, {0, 1, 2}, {0, 0, 0}, true, meets.arg(3)},
        {CellGraphFit::Parabolic, {0, 1, 2, 3}, {0, 0, 0, 0}, true, {}},
        {CellGraphFit::Parabolic, {0, 1, 1}, {0, 0, 0}, true, meets.arg(2)}, // a line through two X
        {CellGraphFit::Linear, {5, 5, 5}, {0, 0, 0}, false, meets.arg(1)},
        {CellGraphFit::Linear, {0, 1, 2, 3}, {0.001F, 0, 0.001F, 0.001F}, true, passes.arg(1)},
        {CellGraphFit::Linear, {0, 1, 2, 3}, {0.001F, 0, 0.001F, 0.001F}, false, {}},
        {CellGraphFit::None, {0, 1}, {0.001F, 0}, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<CellDataRec> points;
        for (std::size_t i = 0; i < c.X.size(); ++i)
            points.push_back(Point(c.X[i], 4 + c.X[i] / 10, 0, c.Esd[i]));
        CellData.Assign(points);
        CellGraphSet.Series[0] = {.Plotted = true, .FitKind = c.Kind, .Weighted = c.Weighted};
        const QStringList doubts = CellGraphDoubts();
        EXPECT_EQ(doubts.join(' '), c.Doubt) << int(c.Kind) << ", " << c.X.size() << " points";
        CellGraphSet.Series[0].Plotted = false;
        EXPECT_TRUE(CellGraphDoubts().isEmpty()); // a series not drawn shows no curve
    }
    CellGraphSet.Series[0] = {};
}

TEST(CellGraph, APointWithoutTheFigureIsLeftOutOfItsFit)
{
    // The last pattern had no formula, and so no density; one had no cell edge a, and so no c/a.
    Collect({Point(1, 4, 6), Point(2, 4, 6.1F), Point(3, 4, 6.2F), Point(4, 0, 6.3F)});
    for (int i = 1; i <= 3; ++i)
        CellData[i].Density = 2 + 0.1F * float(i);
    CellGraphSet.Series[3].FitKind = CellGraphFit::Linear;
    CellGraphSet.Series[5].FitKind = CellGraphFit::Linear;
    for (const int series : {3, 5}) {
        ASSERT_TRUE(FitSeries(series));
        EXPECT_NEAR(CellGraphSet.Series[series].Coef[1], series == 3 ? 0.025 : 0.1, 1e-5) << series;
    }
    // Nor does it widen the axis of the series down to 0.
    CellGraphSet.Series[0].Plotted = false;
    CellGraphSet.Series[5] = {.Plotted = true, .YSide = 1};
    CellGraphSet.Y[1].Lock = false;
    GetYRange();
    EXPECT_FLOAT_EQ(CellGraphSet.Y[1].Min, 1.7F) << "0.8 of the least density, 2.1";
    EXPECT_FLOAT_EQ(CellGraphSet.Y[1].Max, 2.8F);
    EXPECT_FALSE(SeriesValue(Point(0, 4, 6), 5).has_value());
}

TEST(CellGraph, DerivedDeviations)
{
    const CellDataRec p = Point(0, 4, 6, 0.002F);
    EXPECT_NEAR(SeriesEsd(p, 3), 1.5 * std::sqrt(std::pow(0.002 / 4, 2) + std::pow(0.002 / 6, 2)), 1e-9);
    // b has none, and takes that of a.
    EXPECT_NEAR(SeriesEsd(p, 4), p.Volume * std::sqrt(2 * std::pow(0.002 / 4, 2) + std::pow(0.002 / 6, 2)), 1e-6);
    EXPECT_FALSE(SeriesValue(Point(0, 0), 3).has_value());
}

TEST(CellGraph, SortsLeaveTheCurrentPatternFirst)
{
    Collect({Point(3, 4), Point(1, 5), Point(2, 6)});
    CellData[0] = Point(9, 7);
    SortCellsByColumn(0);
    EXPECT_FLOAT_EQ(CellData[0].XValue, 9);
    EXPECT_FLOAT_EQ(CellData[1].XValue, 1);
    EXPECT_FLOAT_EQ(CellData[3].XValue, 3);
    CellData[1].FileName = "b";
    CellData[2].FileName = "B";
    CellData[3].FileName = "a";
    SortCellsByColumn(11);
    EXPECT_EQ(CellData[1].FileName, "B");
    EXPECT_EQ(CellListTable().RowCount(), 4);
}

TEST(CellGraph, SortsKeepPointsOfEqualValueInTheirOrderAndThoseWithoutAFigureLast)
{
    // Forty points of two a-axes in turn, one of them with an a that is not a number.
    std::vector<CellDataRec> points;
    for (int i = 1; i <= 40; ++i)
        points.push_back(Point(float(i), i == 7 ? NAN : i % 2 ? 4.1F : 4.0F));
    CellData.Assign(points);
    SortCellsByColumn(1);
    std::vector<float> order;
    for (int i = 1; i <= CellData.Count(); ++i)
        order.push_back(CellData[i].XValue);
    std::vector<float> expected;
    for (const int odd : {0, 1})
        for (int i = 1; i <= 40; ++i)
            if (i % 2 == odd && i != 7)
                expected.push_back(float(i));
    expected.push_back(7);
    EXPECT_EQ(order, expected);
}

TEST(CellDataFile, SavesReadsAndMergesTheCurrentCell)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("set.ucd");
    Collect({Point(1, 4), Point(2, 4.1F)});
    CellGraphSet.Title = "Solid solution";
    CellGraphSet.Series[2].YSide = 1;
    CellGraphSet.X = {true, -0.5F, 12.5F, 0.25F};
    CellGraphSet.Y[1] = {true, 3.9F, 4.3F, 0.1F};
    const CellGraphRec saved = CellGraphSet;
    WriteCellDataFile(path);
    const QStringList lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "iden= Solid solution");
    EXPECT_TRUE(lines[2].startsWith("misc= 1  1  14  3  1  960  6000 "));
    EXPECT_EQ(lines[9], "data= 2 ");
    EXPECT_TRUE(lines[10].startsWith(" 1 \t 1 \t 4 \t"));

    CellGraphSet = CellGraphRec{};
    CellData.Clear();
    ASSERT_TRUE(ReadCellDataFile(path));
    EXPECT_EQ(CellGraphSet.Title, "Solid solution");
    EXPECT_EQ(CellGraphSet.Series[2].YSide, 1);
    // Locked axes come back as they were set, each limit in its place.
    for (const auto& [read, set] : {std::pair(CellGraphSet.X, saved.X), {CellGraphSet.Y[1], saved.Y[1]}})
        EXPECT_EQ(std::tuple(read.Lock, read.Min, read.Max, read.Inc), std::tuple(set.Lock, set.Min, set.Max, set.Inc));
    ASSERT_EQ(CellData.Count(), 2);
    EXPECT_FLOAT_EQ(CellData[2].Abc[0], 4.1F);
    EXPECT_EQ(CellDataFile, "set");

    // A title of two lines keeps its point whole.
    CellData[1].FileName = "p1\\first line\r\nsecond";
    CellData[1].CellSystem = 2;
    WriteCellDataFile(path);
    ASSERT_TRUE(ReadCellDataFile(path));
    ASSERT_EQ(CellData.Count(), 2);
    EXPECT_EQ(CellData[1].FileName, "p1\\first line  second");
    EXPECT_EQ(CellData[1].CellSystem, 2);

    CellData[0] = Point(0, 4.2F);
    CellData[0].FileName = "P2\\SAMPLE"; // the same pattern as point 2
    MergeCurrentCell();
    EXPECT_EQ(CellData.Count(), 2);
    EXPECT_FLOAT_EQ(CellData[2].Abc[0], 4.2F);
    EXPECT_FLOAT_EQ(CellData[2].XValue, 2); // kept, as the current one has none
    CellData[0].FileName = "new";
    MergeCurrentCell();
    EXPECT_EQ(CellData.Count(), 3);
    EXPECT_EQ(CellData[1].FileName, "new");

    // A pattern without a title is named by its file alone, and is the same as its point of an older set.
    EXPECT_EQ(CellDataName("si_shift", ""), "si_shift");
    EXPECT_EQ(CellDataName("si_shift", "Silicon"), "si_shift\\Silicon");
    CellData[1].FileName = "si_shift\\";
    CellData[0].FileName = CellDataName("si_shift", "");
    MergeCurrentCell();
    EXPECT_EQ(CellData.Count(), 3);
    EXPECT_EQ(CellData[1].FileName, "si_shift");
}

TEST(CellDataFile, TheCurrentCellOnceSavedCountsOnceInTheGraph)
{
    Collect({Point(1, 4), Point(2, 4.1F)});
    CellData[0] = Point(0, 4.2F);
    CellData[0].FileName = "current\\pattern";
    MergeCurrentCell(); // as saving the set does
    CellDataFile = "merged";
    WriteCellDataFile(CellDataPath(CellDataFile));
    ASSERT_TRUE(ChooseCellDataSet(CellDataFile)); // as opening the graph again does
    EXPECT_FALSE(CellData[0].Shown);
    EXPECT_EQ(ShownCellPoints(), 3);
    // Read back from the file, whose figures have seven digits, the saved point is still the current cell.
    CellData[0].Shown = true;
    CellData[0].Abc = CellData[0].AbcEsd = {5.4309876F, 5.4309876F, 5.4309876F};
    CellData[0].Volume = 123.45678F;
    MergeCurrentCell();
    WriteCellDataFile(CellDataPath(CellDataFile));
    ASSERT_TRUE(ChooseCellDataSet({}));
    ASSERT_TRUE(ChooseCellDataSet("merged"));
    ASSERT_NE(CellData[1].Volume, CellData[0].Volume);
    EXPECT_FALSE(CellData[0].Shown);

    // Refined anew, it differs from the saved point, and both are shown until the set is saved again.
    CellData[0].Shown = true;
    CellData[0].Abc[0] = 4.25F;
    ASSERT_TRUE(ChooseCellDataSet(CellDataFile));
    EXPECT_TRUE(CellData[0].Shown);
    EXPECT_EQ(ShownCellPoints(), 4);
}

TEST(CellDataFile, DoubtfulValuesAndLinesAreLeftOutAndAFailedReadChangesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("odd.ucd");
    SaveLines(path, {"iden= Odd", "misc= 1 0", "plot= 1 7 3 9 4 1 1 0 255",
                     "plot=", "plot=", "plot=", "plot=", "plot=", "plot= 1 1 1 1 1 1 1 0 0", "data= 2",
                     " 1 \t 5 \t 4 \t 0 \t 4 \t 0 \t 4 \t 0 \t 10 \t 0.4 \t 0 \t 0 \t 0 \t 0 \tname\t 3",
                     " 1 \t 5 \t 4 \t 0 \t 4 \t 0 \t 4 \t 0 \t 64 \t 2 \t 0 \t 0 \t 0 \t"});
    ASSERT_TRUE(ReadCellDataFile(path));
    EXPECT_EQ(CellGraphSet.Series[0].FitKind, CellGraphFit::Parabolic); // held within its choices
    EXPECT_EQ(CellGraphSet.Series[0].YSide, 0);
    EXPECT_EQ(CellGraphSet.Series[0].LineStyle, 5);
    EXPECT_FALSE(CellGraphSet.Series[5].Plotted); // a seventh "plot=" is no series
    EXPECT_EQ(CellGraphSet.NameColumnWidth, 1500);
    ASSERT_EQ(CellData.Count(), 1); // the line of 13 tabs is skipped
    EXPECT_EQ(CellData[1].Volume, 0);
    EXPECT_EQ(CellData[1].Density, 0);
    EXPECT_EQ(CellData[1].CellSystem, 3);

    EXPECT_FALSE(ReadCellDataFile(folder.filePath("missing.ucd")));
    EXPECT_EQ(CellDataFile, "odd");
    EXPECT_EQ(CellData.Count(), 1);
}

TEST(CellDataFile, APointWhoseFigureOnlyBeginsAsANumberIsNotReadAndSaid)
{
    // Figures written in another locale's digits, or as an old program wrote a number too large for it, begin with
    // digits that are not the figure: a point of a = 4,1569 had read as a = 4, one at X = 12,5 as X = 12. A blank, or
    // the "?" written for a figure that was no number, is no figure, as before; ".5" and "-.5" are read as written.
    QTemporaryDir folder;
    const QString path = folder.filePath("edited.ucd");
    const QString tail = " \t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \t 0 \t";
    SaveLines(path,
              {"iden= Edited", "data= 5", " 1 \t 5 \t 4,1569" + tail + "comma a\t 0",
               " 1 \t 12,5 \t 4.1569" + tail + "comma x\t 0", " 1 \t 6 \t 1.#INF" + tail + "infinite\t 0",
               " 1 \t .5 \t 4.1569 \t ?" + tail.mid(5) + "sound\t 0", " 1 \t-.5 \t  \t 0" + tail.mid(5) + "blank\t 0"});
    ShowStatus(Status::Plain, {});
    ASSERT_TRUE(ReadCellDataFile(path));
    ASSERT_EQ(CellData.Count(), 2);
    EXPECT_EQ(CellData[1].FileName, "sound");
    EXPECT_FLOAT_EQ(CellData[1].XValue, 0.5F);
    EXPECT_FLOAT_EQ(CellData[1].Abc[0], 4.1569F);
    EXPECT_EQ(CellData[1].AbcEsd[0], 0);
    EXPECT_EQ(CellData[2].FileName, "blank");
    EXPECT_FLOAT_EQ(CellData[2].XValue, -0.5F);
    EXPECT_EQ(CellData[2].Abc[0], 0);
    EXPECT_EQ(StatusLine().Text, "3 Point(s) of [edited.ucd] Whose Figures Are No Numbers not Read!");

    // The set saved with a new point keeps the lines not read as they were typed, to be mended, and says them again
    // when it is read; a new set has none of them.
    const QStringList typed = ReadLines(path).mid(2, 3);
    CellData[0] = Point(7, 4.2F);
    CellData[0].FileName = "new";
    MergeCurrentCell();
    WriteCellDataFile(path);
    EXPECT_EQ(ReadLines(path).mid(ReadLines(path).size() - 3), typed) << ReadLines(path).join('\n').toStdString();
    ShowStatus(Status::Plain, {});
    ASSERT_TRUE(ReadCellDataFile(path));
    EXPECT_EQ(CellData.Count(), 3);
    EXPECT_EQ(CellData[1].FileName, "new");
    EXPECT_EQ(StatusLine().Text, "3 Point(s) of [edited.ucd] Whose Figures Are No Numbers not Read!");
    ChooseCellDataSet({});
    WriteCellDataFile(path);
    EXPECT_TRUE(ReadLines(path).filter("comma").isEmpty()) << ReadLines(path).join('\n').toStdString();
}

} // namespace
} // namespace kelo
