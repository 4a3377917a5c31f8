/*
 * Computes figures for the angles in view and gives them as a table, a text report or XML.
 * RangeStatistics is the one source of the three: it finds the points in the view, tallies counts,
 * background and peaks, and returns groups of labelled rows, each row with an angle where the
 * figure has a place. The background, peak and agreement groups appear only when there is
 * something to compute them from. Nothing is cached, so each call reads the present view and work
 * data.
 */
#include "engine/overlays/rangestatistics.h"

#include "engine/core/commands/statistics.h"
#include "engine/core/quantities/peakmeasures.h"
#include "engine/core/registration.h"
#include "engine/model/background.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/overlays/strings.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/services/work/workstate.h"
#include "engine/xmlfiles/document.h"
#include "engine/xmlfiles/patterncontent.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/xmlnode.h"

#include <cmath>

namespace kelo {
namespace {

constexpr int AngleDecimals = 3;
/// The value of a figure that the range gives nothing to compute from.
const QString NoFigure = QStringLiteral("?");

/// Of equal extremes it keeps the first. Without values, all are 0 and lie nowhere.
struct Tally {
    // The angle is empty until a value is added, which tells a measured 0 from no value at all.
    struct Extreme {
        double Value = 0;
        std::optional<float> Angle;
    };

    void Add(double value, float angle)
    {
        // The first value is taken whatever it is; otherwise the initial 0 would stay the smallest
        // of positive counts. Adding 120, 80, 80 and 95 gives 80 at its first angle, 120, a sum of
        // 375 and a mean of 93.75.
        if (Count == 0 || value < Smallest.Value)
            Smallest = {value, angle};
        if (Count == 0 || value > Largest.Value)
            Largest = {value, angle};
        Sum += value;
        ++Count;
    }
    double Mean() const { return Count > 0 ? Sum / Count : 0; }

    Extreme Smallest;
    Extreme Largest;
    // A double, because totals outgrow an int: 30000 points of 100000 counts make 3000000000.
    double Sum = 0;
    int Count = 0;
};

/// Points and peaks are placed where the view shows them, within the range that the statistics give.
float ShownAngle(int point)
{
    // Both shifts are added because the view's limits, beside which these angles are reported, are
    // on the shown scale.
    return CurrentScan.AngleAt(point) + CurrentScan.ScanShift + PlotState.ZeroShift;
}

Tally TallyOf(const CountArray& counts, PointInterval points)
{
    Tally tally;
    // Last is itself a point of the interval, so it is included.
    for (int point = points.First; point <= points.Last; ++point)
        tally.Add(counts[point], ShownAngle(point));
    return tally;
}

StatisticGroup CountRows(const Tally& counts, ResText smallest, ResText largest, ResText mean)
{
    // The mean is cut to whole counts, not rounded: 93.75 is given as 93. A mean has no angle.
    return {{smallest, NumText(counts.Smallest.Value), counts.Smallest.Angle},
            {largest, NumText(counts.Largest.Value), counts.Largest.Angle},
            {mean, NumText(std::trunc(counts.Mean()))}};
}

StatisticGroup Joined(const RangeStatistic& head, StatisticGroup rows, const StatisticGroup& more = {})
{
    // The head has to become the first row, as StatisticsTable sets the first row of each group in
    // bold.
    rows.insert(rows.begin(), head);
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

StatisticGroup CountGroup(const Tally& counts)
{
    return Joined({Str::NumberOfSteps, NumText(counts.Count)},
                  CountRows(counts, Str::MinimumCounts, Str::MaximumCounts, Str::AverageCounts),
                  {{Str::IntegralCounts, NumText(counts.Sum)}});
}

StatisticGroup BackgroundGroup(const Tally& background, const Tally& counts)
{
    // The share of the counts that lies above the background: sums of 4000 counts and 3000
    // background give 1 - 0.75 = 0.25, shown as a percentage. Without counts there is nothing to
    // divide by, hence the question mark.
    return Joined(
        {Str::AreasAboveBackground, counts.Sum > 0 ? Format(1 - background.Sum / counts.Sum, "#0.0#%") : NoFigure},
        CountRows(background, Str::MinBackground, Str::MaxBackground, Str::MeanBackground));
}

StatisticGroup PeakGroup()
{
    Tally heights;
    Tally widths;
    float peakToNoise = 0;
    for (const PeakRec& peak : PeaksNotKept()) {
        // The peaks of the pattern's counts, where the view shows them: those of overlaid scans are of other patterns.
        const float shown = ZeroShiftedAngle(peak);
        // Peaks exactly on a limit of the view are kept. The test uses the shown angle, which is
        // also the one reported.
        if (peak.Tag != 0 || shown < PlotState.ViewFrom || shown > PlotState.ViewTo)
            continue;
        heights.Add(peak.NetHeight(), shown);
        widths.Add(peak.FWHM, shown);
        peakToNoise = std::max(peakToNoise, CountESD(peak.Height, peak.Background));
    }
    const RangeStatistic count{Str::NumberOfPeaks, NumText(heights.Count)};
    // Without a peak in the range there are no heights, ratios or widths to give: a 0 would read as one measured.
    if (heights.Count == 0) {
        // The labels come in the same order as in the full group below, so a report has the same
        // peak rows with or without peaks. Keep both lists in step.
        StatisticGroup rows{count};
        for (const ResText label : {Str::MinPeakCounts, Str::MaxPeakCounts, Str::MeanPeakCounts, Str::MaxPeakToNoise,
                                    Str::MinPeakWidth, Str::MaxPeakWidth, Str::MeanPeakWidth})
            rows.push_back({label, NoFigure});
        return rows;
    }
    return Joined(count, CountRows(heights, Str::MinPeakCounts, Str::MaxPeakCounts, Str::MeanPeakCounts),
                  {{Str::MaxPeakToNoise, FormatNum(peakToNoise, 1)},
                   {Str::MinPeakWidth, FormatNum(widths.Smallest.Value, AngleDecimals), widths.Smallest.Angle},
                   {Str::MaxPeakWidth, FormatNum(widths.Largest.Value, AngleDecimals), widths.Largest.Angle},
                   {Str::MeanPeakWidth, FormatNum(widths.Mean(), AngleDecimals)}});
}

QStringList ReportLines(const std::vector<StatisticGroup>& groups)
{
    // The widest label is sought over all groups before any line is written, so that the equals
    // signs stand in one column throughout the report.
    constexpr int LabelGap = 6;
    int width = 0;
    for (const StatisticGroup& group : groups) {
        for (const RangeStatistic& row : group)
            width = std::max(width, WideLen(row.Label));
    }

    QStringList lines{"STAT: " + QString(Str::TwoThetaRange) + u' ' + FormatNum(PlotState.ViewFrom, 2) + " - " +
                      FormatNum(PlotState.ViewTo, 2)};
    for (const StatisticGroup& group : groups) {
        lines << QString();
        for (const RangeStatistic& row : group) {
            // The angle comes after a tab, and only for figures that have a place; sums, means and
            // numbers of items have none.
            const QString place = row.Angle ? "\t@" + FormatNum(*row.Angle, AngleDecimals) : QString();
            lines << PadEnd(row.Label, width + LabelGap) + " = " + row.Value + place;
        }
    }
    return lines;
}

QString ElementName(const QString& label)
{
    // Two labels are given fixed element names. The others are made from the label's own text, so
    // rewording such a label also renames its element in the XML.
    if (label == Str::NumberOfSteps)
        return "DataPointCount";
    return label == Str::MaxPeakToNoise ? "Max-P2N-Ratio" : XmlSafeName(label).remove(u'%');
}

void AddToXml(XmlNode& root, const std::vector<StatisticGroup>& groups)
{
    XmlNode& element = XmlAddPattern(root, "Statistics", 0);
    // The range is written first and does not depend on the groups, so it is there even when the
    // view holds no points.
    element.Add("StartAngle", FormatNum(PlotState.ViewFrom, AngleDecimals)).SetAttr("unit", "Two-Theta");
    element.Add("EndAngle", FormatNum(PlotState.ViewTo, AngleDecimals)).SetAttr("unit", "Two-Theta");
    for (const StatisticGroup& group : groups) {
        for (const RangeStatistic& row : group) {
            XmlNode& value = element.Add(ElementName(row.Label), row.Value);
            if (row.Angle)
                value.SetAttr("at", FormatNum(*row.Angle, AngleDecimals));
        }
    }
}

const Registration registration{[] { Command::SaveSTA.Handle(SaveSTA); }};

} // namespace

std::vector<StatisticGroup> RangeStatistics()
{
    // No point in the view means no groups at all, rather than groups of zeros.
    const auto points = PointsWithin(CurrentScan, PlotState.ViewFrom, PlotState.ViewTo);
    if (!points)
        return {};

    const Tally counts = TallyOf(WorkCounts, *points);
    std::vector<StatisticGroup> groups{CountGroup(counts)};
    // The curve must reach the last point of the range, since the tally reads it at each point up
    // to there.
    if (HasBackground() && BackgroundCurve.Has(points->Last))
        groups.push_back(BackgroundGroup(TallyOf(BackgroundCurve, *points), counts));
    // A list kept hidden from another pattern holds that pattern's peaks, of which this one's statistics say nothing;
    // nor does one of the overlaid scans' peaks alone, which is no search of the pattern that found none.
    if (std::ranges::any_of(PeaksNotKept(), &PeakRec::InCurrentPattern))
        groups.push_back(PeakGroup());
    // The agreement makes a group of one row, and is left out when CalcRFactor gives no result.
    if (const auto agreement = CalcRFactor(*points))
        groups.push_back({{Str::AgreementR, PercentText(agreement->R, agreement->Expected)}});
    return groups;
}

Table StatisticsTable()
{
    Table table{Str::StatisticsTitle, {{Str::PatternStatistics, Align::Left}, {Str::StatisticsData, Align::Left}}};
    for (const StatisticGroup& group : RangeStatistics()) {
        // Compares addresses, not texts, so just the head of each group is bold even if another
        // row reads the same.
        for (const RangeStatistic& row : group)
            table.AddRow({row.Label, row.Value}).Bold = &row == &group.front();
    }
    return table;
}

bool SaveSTA(const QString& path)
{
    // Computed once, before the form is chosen, so the XML and the text report are fed the same
    // rows. The file name decides between them.
    const std::vector<StatisticGroup> groups = RangeStatistics();
    if (IsXmlFile(path))
        return WriteIntoXml(path, "sta", [&groups](XmlNode& root) { AddToXml(root, groups); });
    return SaveReport(path, Str::StatisticsTitle, ReportLines(groups), PatternLines::With, "sta");
}

void SaveStatisticsAs()
{
    // Without a chosen name nothing is computed or written. The name may also be that of an XML
    // file, which SaveSTA recognises by itself.
    if (const auto path = AskFileName("*.sta", Str::StatisticsTitle, XmlChoice::Offered))
        SaveSTA(*path);
}

} // namespace kelo
