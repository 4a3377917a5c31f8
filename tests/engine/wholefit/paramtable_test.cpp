/*
 * Checks the table of refined parameters through its three operations: a fill makes the rows and
 * their order, a step then writes shifts, ESDs and ratios into rows that already exist, and a sort
 * reorders them. Most tests work on a small model with rounds and values given by hand. The last
 * one drives the table from the callback of a real refinement, where the first call has to fill
 * before later calls can update.
 */
#include "engine/model/colortables.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/paramtable.h"
#include "wpfmodels.h"

#include <gtest/gtest.h>

namespace kelo {
namespace {

/// A model numbered with its background coefficients, of which the first `count` are refined in `rounds`.
struct Numbered {
    WPFModel Model = NewWPFModel();
    ParamNumbering Numbering;
    std::vector<int> Rounds;
    std::vector<double> Values;

    // Parameters are numbered from 1, so rounds[j] goes to entry j + 1 and entry 0 stays unused.
    // Parameters not named keep NeverRound. Values equal the parameter's number: {2, 1, 1} gives
    // c0 = 1 in round 2, and c1 = 2 and c2 = 3 in round 1. The list must not be longer than the
    // numbering, as the loop does not check it.
    explicit Numbered(const std::vector<int>& rounds)
    {
        Model.Global.BackOrder = 9;
        Numbering = NumberParams(Model);
        Rounds.assign(std::size_t(Numbering.NPT()) + 1, NeverRound);
        Values.assign(Rounds.size(), 0);
        for (std::size_t j = 0; j < rounds.size(); ++j) {
            Rounds[j + 1] = rounds[j];
            Values[j + 1] = double(j + 1);
        }
    }

    // Unlike Rounds and Values, shifts and variances start at index 0 and hold one entry for each
    // parameter in the step, in the order of the parameters.
    WPFStep Step(int current, int last, std::vector<double> shifts, std::vector<double> variances) const
    {
        return {Model, Numbering, Rounds, Values, std::move(shifts), std::move(variances), current, last};
    }
};

// Reads the cells in the present order of the rows, so the lists compared below show the sorting
// as well as the text.
QStringList Column(const ParamTable& table, int column)
{
    QStringList cells;
    for (const TableRow& row : table.Rows.Rows)
        cells << row.Cells.value(column);
    return cells;
}

TEST(WholeFitParamTable, RowsGoByRoundThenByTheOrderOfTheParameters)
{
    const Numbered p({2, 1, 1});
    ParamTable table;
    EXPECT_EQ(table.Rows.ColumnCount(), 7);
    EXPECT_EQ(table.Rows.Columns[0].Caption, "Variable");
    EXPECT_EQ(table.Rows.Columns[6].Caption, "ID");
    // With 2 as the last round all three rows are listed: c1 and c2 of round 1 come first, in
    // parameter order, then c0 of round 2.
    FillParamTable(table, p.Model, p.Numbering, p.Rounds, p.Values, 2);
    EXPECT_EQ(Column(table, ParamLabelColumn), (QStringList{"c1", "c2", "c0"}));
    EXPECT_EQ(Column(table, ParamValueColumn), (QStringList{"2.0", "3.0", "1.0"}));
    EXPECT_EQ(Column(table, ParamRoundColumn), (QStringList{"1", "1", "2"}));
    EXPECT_EQ(Column(table, ParamShiftColumn), (QStringList{" ", " ", " "})) << "blank until a step is written";
    EXPECT_EQ(table.Rows.Rows[0].Cells[ParamIdColumn], "Background Coefficient");

    // Rows of rounds beyond the last one are not listed.
    FillParamTable(table, p.Model, p.Numbering, p.Rounds, p.Values, 1);
    EXPECT_EQ(Column(table, ParamLabelColumn), (QStringList{"c1", "c2"}));
}

TEST(WholeFitParamTable, ARefillRewritesTheRowsFromTheTopAndRemovesTheRest)
{
    ParamTable table;
    const Numbered ten({1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    FillParamTable(table, ten.Model, ten.Numbering, ten.Rounds, ten.Values, 1);
    ASSERT_EQ(table.Rows.RowCount(), 10);
    // Marks put by hand on the row of c2, which stands third in both fills, show whether the
    // refill makes that row anew or only rewrites it.
    table.Rows.Rows[2].Color = QColor(Qt::red);
    table.Rows.Rows[2].Cells[ParamShiftColumn] = "0.5";
    const Numbered seven({1, 1, 1, 1, 1, 1, 1});
    FillParamTable(table, seven.Model, seven.Numbering, seven.Rounds, seven.Values, 1);
    ASSERT_EQ(table.Rows.RowCount(), 7);
    EXPECT_EQ(Column(table, ParamLabelColumn), (QStringList{"c0", "c1", "c2", "c3", "c4", "c5", "c6"}));
    EXPECT_EQ(table.Rows.Rows[2].Color, QColor(Qt::red)) << "a row that stays keeps its colour";
    EXPECT_EQ(table.Rows.Rows[2].Cells[ParamShiftColumn], "0.5") << "and what the last step wrote";
}

TEST(WholeFitParamTable, AStepGivesShiftsEsdsAndTheirRatios)
{
    const Numbered p({1, 1, 1, 2});
    ParamTable table;
    // The fill lists four rows because it goes up to round 2, although the first step below covers
    // only three of them.
    FillParamTable(table, p.Model, p.Numbering, p.Rounds, p.Values, 2);
    // Round 1 of 2: the three parameters of round 1 in the step.
    UpdateParamTable(table, p.Step(1, 2, {2, 0.005, 0.3}, {1e-4, 1e-4, 0}), 0.1);
    // The ESD is the root of the variance, here 0.01, and the ratio is shift over ESD: 2 / 0.01 =
    // 200 is cut to ">100", and 0.005 / 0.01 gives 0.50. A zero variance gives no ESD and so no
    // ratio, hence "?". The row of round 2 is not in the step and stays blank.
    EXPECT_EQ(Column(table, ParamShiftColumn), (QStringList{"2.0", "0.005", "0.3", " "}));
    EXPECT_EQ(Column(table, ParamEsdColumn), (QStringList{"0.01", "0.01", "?", " "}));
    EXPECT_EQ(Column(table, ParamEpsColumn), (QStringList{">100", "0.50", "?", " "}));
    for (const TableRow& row : table.Rows.Rows)
        EXPECT_FALSE(row.Color.isValid()) << "no colour before the last round";

    // In the last round the rows above EPS are marked, and lose the mark within it.
    const QColor highlight = ToQColor(WindowColors.ListLineColor);
    UpdateParamTable(table, p.Step(2, 2, {0.005, 0.001, 0.3, -0.02}, {1e-4, 1e-4, 0, 1e-2}), 0.1);
    // The ratio drops the sign of the shift: -0.02 over an ESD of 0.1 gives 0.20. Only a ratio
    // strictly above the EPS of 0.1 is marked, so the second row at 0.10 is not.
    EXPECT_EQ(Column(table, ParamEpsColumn), (QStringList{"0.50", "0.10", "?", "0.20"}));
    EXPECT_EQ(table.Rows.Rows[0].Color, highlight);
    EXPECT_FALSE(table.Rows.Rows[1].Color.isValid()) << "at EPS itself";
    EXPECT_EQ(table.Rows.Rows[2].Color, highlight) << "no ESD: not converged";
    EXPECT_EQ(table.Rows.Rows[3].Color, highlight);
    // The first ratio falls to 0.0005 / 0.01 = 0.05 and the last to 0, so both marks must be taken
    // off again, while the row without an ESD keeps its own.
    UpdateParamTable(table, p.Step(2, 2, {0.0005, 0.001, 0.3, 0}, {1e-4, 1e-4, 0, 1e-2}), 0.1);
    EXPECT_FALSE(table.Rows.Rows[0].Color.isValid());
    EXPECT_FALSE(table.Rows.Rows[3].Color.isValid());
    EXPECT_EQ(table.Rows.Rows[2].Color, highlight);

    // A step that arrives before any fill finds no rows to write to, and the update must not add
    // them.
    ParamTable empty;
    UpdateParamTable(empty, p.Step(1, 1, {1}, {1}), 0.1);
    EXPECT_EQ(empty.Rows.RowCount(), 0);
}

TEST(WholeFitParamTable, AClickOnAColumnSortsOnceAndASecondReverses)
{
    const Numbered p({1, 1, 1});
    ParamTable table;
    FillParamTable(table, p.Model, p.Numbering, p.Rounds, p.Values, 1);
    // Shifts of 0.2, 0.3 and 0.1 order the rows differently from the values 1, 2 and 3, so a sort
    // by the wrong column would show.
    UpdateParamTable(table, p.Step(1, 1, {0.2, 0.3, 0.1}, {1, 1, 1}), 0.5);
    SortParamTable(table, ParamValueColumn);
    EXPECT_EQ(Column(table, ParamLabelColumn), (QStringList{"c2", "c1", "c0"})) << "right after a fill: reversed";
    // A click on another column keeps the direction of the last sort, here falling; only a second
    // click on the same column turns it round.
    SortParamTable(table, ParamShiftColumn);
    EXPECT_EQ(Column(table, ParamShiftColumn), (QStringList{"0.3", "0.2", "0.1"})) << "in the order of the last";
    SortParamTable(table, ParamShiftColumn);
    EXPECT_EQ(Column(table, ParamShiftColumn), (QStringList{"0.1", "0.2", "0.3"}));
    // Numbers are compared as text.
    table.Rows.Rows[0].Cells[ParamShiftColumn] = "10";
    table.Rows.Rows[1].Cells[ParamShiftColumn] = "9";
    // This third click on the column turns the order back to falling. As text "9" comes after
    // "10", so it leads, where numbers would put 10 first.
    SortParamTable(table, ParamShiftColumn);
    EXPECT_EQ(Column(table, ParamShiftColumn), (QStringList{"9", "10", "0.3"}));
}

TEST(WholeFitParamTable, ARefinementReportsItsStartItsStepsAndItsFinalPass)
{
    ASSERT_FALSE(LoadSGTables(true));
    const WPFModel truth = test::SiliconSetup(5.431F, 0, 1000);
    const WPFData data = test::PatternOf(truth, {});
    // The start differs from the model behind the data, with 0.05 for 0 and 800 for 1000, so that
    // the refinement has something to shift.
    WPFModel start = test::SiliconSetup(5.431F, 0.05F, 800);
    start.Phases[0].Rec.PhaseParam[ScaleFactor].Flag = true;
    WPFOptions options;
    std::vector<int> shifted;
    ParamTable table;
    std::vector<double> lastShifts, lastVariances;
    options.Stepped = [&](const WPFStep& step) {
        shifted.push_back(int(step.Shifts.size()));
        // A call without shifts reports the start, the moment to make the rows. The copies below
        // are overwritten at each later call, so after the run they hold the final pass.
        if (step.Shifts.empty()) {
            FillParamTable(table, step.Model, step.Numbering, step.Rounds, step.Values, step.LastRound);
        } else {
            UpdateParamTable(table, step, 0.5);
            lastShifts = step.Shifts;
            lastVariances = step.Variances;
        }
    };
    const WPFResult result = RefineWholePattern(start, data, options);
    ASSERT_TRUE(result.End == WPFEnd::Converged || result.End == WPFEnd::Halted) << result.Message.toStdString();
    // The least possible run: the start, one accepted iteration and the final pass.
    ASSERT_GE(shifted.size(), 3U);
    EXPECT_EQ(shifted.front(), 0) << "the start";
    const int refined = table.Rows.RowCount();
    // Counting starts at entry 1 because entry 0 belongs to no parameter.
    EXPECT_EQ(refined, int(result.Numbering.NPT() -
                           std::ranges::count(result.Rounds.begin() + 1, result.Rounds.end(), NeverRound)));
    EXPECT_EQ(shifted.back(), refined) << "the final pass, of every parameter";
    // The start and the final pass are calls of their own and leave no state, hence the 2 taken
    // off.
    EXPECT_EQ(int(result.States.size()), int(shifted.size()) - 2) << "one step for every accepted iteration";
    // The final pass gives the ESDs of the result.
    int k = 0;
    for (int j = 1; j <= result.Numbering.NPT(); ++j)
        if (result.Rounds[j] < NeverRound) {
            // The variances are packed while Esd goes by parameter number, so k moves on only at a
            // refined parameter: were parameter 2 not refined, parameter 3 would read entry 1.
            EXPECT_NEAR(std::sqrt(lastVariances[std::size_t(k++)]), result.Esd[j], 1e-9 * result.Esd[j]) << j;
        }
    EXPECT_EQ(Column(table, ParamLabelColumn), (QStringList{"c0", "ZO", "SF", "a", "f0"}));

    // The parameters of the first step are those a refinement would take.
    const WPFParamList list = RefinedParams(start, data, {});
    EXPECT_EQ(list.Rounds, std::vector<int>(result.Rounds.begin(), result.Rounds.end()));
}

} // namespace
} // namespace kelo
