/*
 * Turns calculated reflections and merged lines into text tables, and finds the row order and the
 * sort key for a clicked column. Both lists number their elements from 1 and keep a head record at
 * 0, whose fields carry factors: the percent factor of reflections in Intensity, that of lines in
 * D, the largest |F| in F. ScaleReflections and MergeReflections set these, so they come before a
 * table is built. ReflectionOrder and LineOrder give element numbers that the tables take back as
 * their order. Headings and cells are added under matching conditions, which must stay in step.
 */
#include "engine/structures/reflections/listviews.h"

#include "engine/core/captions.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/structures/calculation/powder.h"
#include "engine/structures/strings.h"
#include "numlib/cell/laue.h"
#include "platform/numbertext.h"

#include <algorithm>
#include <numbers>
#include <numeric>

namespace kelo {

namespace {

constexpr float TwoPi = 6.2831859F;

QString SlitIntLabel(bool thetaCompSlit)
{
    return thetaCompSlit ? QStringLiteral("I(v)") : QStringLiteral("I(f)");
}

/// " #", the index columns, 2-theta, d and I, shared by both lists.
std::vector<TableColumn> LeadingColumns(bool thetaCompSlit)
{
    std::vector<TableColumn> columns{{" #", Align::Left}};
    for (const QString& caption : HKLCaptions())
        columns.push_back({caption, Align::Right});
    columns.push_back({Str::TwoTheta, Align::Right});
    columns.push_back({DUnitLabel(true) + " ", Align::Right});
    columns.push_back({SlitIntLabel(thetaCompSlit), Align::Right});
    return columns;
}

// The cells under LeadingColumns, in the same sequence; HKLCells has to give as many cells as
// HKLCaptions gives headings, or all later columns shift.
QStringList LeadingCells(int number, Miller hkl, float twoTheta, float d, const QString& intensity)
{
    QStringList cells{QString::number(number).rightJustified(3)};
    cells += HKLCells(hkl);
    cells << Format2Theta(twoTheta) << FormatDSpacing(d) << intensity;
    return cells;
}

/// 1 to count, or `order` when it is given.
std::vector<int> RowsOf(int count, std::span<const int> order)
{
    // A given order is taken as it stands, neither checked nor completed, so it may list fewer
    // rows than `count`.
    if (!order.empty())
        return {order.begin(), order.end()};
    std::vector<int> rows(std::size_t(std::max(count, 0)));
    std::iota(rows.begin(), rows.end(), 1);
    return rows;
}

/// Element numbers 1 to count, stably sorted so that `before(a, b)` holds of earlier ones.
template <class Before>
std::vector<int> SortedRows(int count, Before before)
{
    std::vector<int> rows = RowsOf(count, {});
    // The sort is stable, so elements that compare equal stay in list order; `before` receives
    // element numbers, not values.
    std::ranges::stable_sort(rows, before);
    return rows;
}

} // namespace

std::vector<int> ReflectionOrder(const ReflectionList& reflections, int key)
{
    const auto value = [&reflections, key](int i) {
        const CalcReflRec& r = reflections[i];
        switch (ReflSort(key)) {
        case ReflSort::ByIntensity:
            return r.Intensity;
        case ReflSort::ByF:
            return r.F;
        // ByD and any stored key that is not in the enum end here.
        default:
            return r.D;
        }
    };
    return SortedRows(reflections.Count(), [&value](int a, int b) { return value(a) > value(b); });
}

std::vector<int> LineOrder(const MergedLineList& lines, int key)
{
    if (ReflSort(key) == ReflSort::ByIntensity)
        return SortedRows(lines.Count(), [&lines](int a, int b) { return lines[a].Intensity > lines[b].Intensity; });
    // Lines carry no |F|, so that key sorts them by rising 2-theta, the one rising order here.
    if (ReflSort(key) == ReflSort::ByF)
        return SortedRows(lines.Count(), [&lines](int a, int b) { return lines[a].TwoTheta < lines[b].TwoTheta; });
    return SortedRows(lines.Count(), [&lines](int a, int b) { return lines[a].D > lines[b].D; });
}

// Counts columns from 0 in the layout of LeadingColumns. With three index captions `first` is 4,
// so columns 4 and 5 sort by d, 6 by intensity and 7 by |F|; in the line table column 7 is theta
// and gives -1.
int SortKeyOfColumn(int column, bool lines)
{
    // " #" and the index columns come first, then 2-theta, d, I and, of the reflections, |F|.
    const int first = int(HKLCaptions().size()) + 1;
    if (column == first || column == first + 1)
        return int(ReflSort::ByD);
    if (column == first + 2)
        return int(ReflSort::ByIntensity);
    if (column == first + 3 && !lines)
        return int(ReflSort::ByF);
    return -1;
}

QString PhaseColumnMask(float largestF, int phaseDecimals)
{
    int decimals = phaseDecimals;
    // A largest |F| of 5 with 1 decimal asked gives "#0.00", and one of 2500 with 3 asked gives
    // "#0.0". A request for 0 decimals is raised for small factors but kept for large ones.
    if (largestF < 10 && decimals < 2)
        decimals = 2;
    else if (largestF >= 1000 && decimals > 1)
        decimals = 1;
    switch (decimals) {
    case 1:
        return "#0.0";
    case 2:
        return "#0.00";
    case 3:
        return "#0.000";
    default:
        return "#0";
    }
}

QString PhaseAngleText(const CalcReflRec& refl)
{
    return FormatNum(PhaseAngle(refl), 1);
}

Table ReflectionTable(const ReflectionList& reflections, const ReflTableOptions& options)
{
    // The absorption and orientation columns appear only when a factor differs from 1; the scan
    // stops once both are known to be needed.
    bool absorption = false;
    bool orientation = false;
    for (const CalcReflRec& r : reflections) {
        absorption = absorption || r.Absorption != 1;
        orientation = orientation || r.Orientation != 1;
        if (absorption && orientation)
            break;
    }
    // Line widths or fitting suppress A, B and phi whatever ShowPhaseColumns says; in fitting the
    // field A holds the reference intensity instead.
    const bool phases = options.LineWidths.empty() && options.ShowPhaseColumns && !options.Fitting;
    const bool widths = !options.LineWidths.empty();

    Table t;
    t.Columns = LeadingColumns(options.ThetaCompSlit);
    t.Columns.push_back({options.Fitting ? EsdTag : QStringLiteral("| F | "), Align::Right});
    if (phases) {
        t.Columns.push_back({"A ", Align::Right});
        t.Columns.push_back({"B ", Align::Right});
        t.Columns.push_back({Str::PhiDegrees, Align::Right});
    }
    if (options.Fitting) {
        t.Columns.push_back({"I(r)", Align::Right});
        t.Columns.push_back(
            {options.ThetaCompSlit ? QStringLiteral("I(v-r)") : QStringLiteral("I(f-r)"), Align::Right});
    } else {
        t.Columns.push_back({"m", Align::Right});
    }
    if (widths) {
        t.Columns.push_back({Str::Fwhm, Align::Right});
        t.Columns.push_back({EsdTag, Align::Right});
    }
    if (absorption)
        t.Columns.push_back({"Abs", Align::Right});
    if (orientation)
        t.Columns.push_back({"POC", Align::Right});
    if (options.ShowLpColumn)
        t.Columns.push_back({"Lp", Align::Right});

    // The head's Intensity is 100 divided by the strongest intensity: with a strongest of 250 it
    // is 0.4, and a reflection of 50 is listed as 20 percent.
    const float scale = reflections[0].Intensity;
    const QString mask = PhaseColumnMask(reflections[0].F, options.PhaseDecimals);
    int number = 0;
    for (const int i : RowsOf(reflections.Count(), options.Order)) {
        const CalcReflRec& r = reflections[i];
        const float relative = r.Intensity * scale;
        const QString percent = FormatCounts(relative);
        const QString shown = options.Fitting && r.Multiplicity > 0 ? percent + "*" : percent;
        // The number shown counts rows as listed, whereas `i` is the element number, so after
        // sorting the two differ.
        QStringList cells = LeadingCells(++number, r.Hkl(), r.TwoTheta, r.D, shown);
        cells << Format(r.F, mask);
        if (phases)
            cells << Format(r.A, mask) << Format(r.B, mask) << PhaseAngleText(r);
        // The reference intensity in A is not scaled here, so it has to be in percent already for
        // the difference to mean anything.
        if (options.Fitting)
            cells << FormatCounts(r.A) << FormatCounts(relative - r.A);
        else
            cells << QString::number(r.Multiplicity);
        if (widths) {
            // Widths are looked up by element number, less 1 as they count from 0, so they follow
            // their reflection through any order; `at` throws when there are too few.
            const auto& [width, esd] = options.LineWidths.at(std::size_t(i - 1));
            cells << width << esd;
        }
        if (absorption)
            cells << Format(r.Absorption, "#0.00");
        if (orientation)
            cells << Format(r.Orientation, "#0.00");
        if (options.ShowLpColumn)
            cells << Format(r.Lp, "#0.00");
        // Tested on the text without the "*", so that an excluded reflection is judged by the same
        // figure as the others.
        t.AddRow(cells).Bold = IsTopLine(percent);
    }
    return t;
}

Table LaueEquivalentTable(LaueClass laue, Miller hkl, bool friedelApart)
{
    Table t;
    t.Columns = {{"h k l", Align::Right}};
    for (const Miller& related : LaueRelated(laue, hkl)) {
        t.AddRow({HKLText(related)});
        // When Friedel mates are kept apart, their intensities may differ, so the mate is not
        // listed as equivalent.
        if (!friedelApart)
            t.AddRow({HKLText(FriedelMate(related))});
    }
    return t;
}

Table LineTable(const MergedLineList& lines, bool fitting, bool thetaCompSlit, std::span<const int> order)
{
    Table t;
    t.Columns = LeadingColumns(thetaCompSlit);
    t.Columns.push_back({Str::Theta, Align::Right});
    t.Columns.push_back({Str::HalfReciprocalD, Align::Right});
    t.Columns.push_back({Str::TwoPiOverD, Align::Right});
    t.Columns.push_back({"m", Align::Right});
    if (fitting)
        t.Columns.push_back({"#", Align::Left});
    // MergeReflections leaves 0.01 here, which turns a line intensity of 10000 into 100 percent. A
    // merge of negative Kind does not set it and keeps sums in D, so its lines do not suit this
    // table.
    const float scale = lines[0].D;
    int number = 0;
    for (const int i : RowsOf(lines.Count(), order)) {
        const LineRec& line = lines[i];
        const QString percent = FormatCounts(float(line.Intensity) * scale);
        QStringList cells = LeadingCells(++number, line.Hkl(), line.TwoTheta, line.D, percent);
        // By Bragg's law 1/(2d) equals sin(theta)/lambda. The count is left blank at 0, for a line
        // to which no reflection but Friedel mates was added.
        cells << Format2Theta(line.TwoTheta / 2) << FormatDSpacing(0.5F / line.D) << FormatDSpacing(TwoPi / line.D)
              << (line.Tag == 0 ? QStringLiteral(" ") : QString::number(line.Tag));
        if (fitting)
            cells << QString::number(line.AltIntensity);
        t.AddRow(cells).Bold = !fitting && IsTopLine(percent);
    }
    return t;
}

} // namespace kelo
