/*
 * Reads the range lists of macros and paints peaks in the ranges they name. The list is consumed
 * from the front, item by item, and an item is either a single angle or two angles joined by a
 * slash or backslash. One painter sets the plot range to each joined pair and paints by the kind
 * of its join; the other makes one paint for each item on the scan, widening positions to the peak
 * around them. UnreadRangeItems goes through a list in the same way, to report what is not a
 * number.
 */
#include "engine/processing/peaks/macroranges.h"

#include "engine/core/messages.h"
#include "engine/model/macros.h"
#include "engine/model/scans.h"
#include "engine/processing/peaks/paints.h"
#include "engine/processing/peaks/peakmeasure.h"
#include "engine/processing/strings.h"
#include "engine/services/view/viewrange.h"
#include "platform/convert.h"
#include "platform/numberparse.h"

#include <QRegularExpression>

#include <algorithm>

namespace kelo {

namespace {

constexpr int MaxMacroPaints = 32;
constexpr int StepsOfNarrowestRange = 9;

// Centres the range on the highest count within reach of the point, not on the point itself. Among
// equal counts the given point stays the top. The range may extend beyond the scan, as only the
// search is limited to it.
PaintRange FixedRangeAroundTop(int point)
{
    const float halfWidth = PeakCharOptions.CharRangeWidth;
    const int reach = ToInt(halfWidth / CurrentScan.StepSize + 1);
    int top = point;
    for (int i = std::max(point - reach, 0); i <= std::min(point + reach, CurrentScan.NumPoints() - 1); ++i)
        if (WorkCounts[i] > WorkCounts[top])
            top = i;
    return {CurrentScan.AngleAt(top) - halfWidth, CurrentScan.AngleAt(top) + halfWidth};
}

PaintRange WidenToPeak(float angle)
{
    const int point = std::clamp(CurrentScan.PointAt(angle), 0, CurrentScan.NumPoints() - 1);
    if (PeakCharOptions.CharFixedRange)
        return FixedRangeAroundTop(point);

    // The feet are sought from the point outwards, and their distances are in points: with feet 12
    // points to the left and 15 to the right, a step of 0.02 and an angle of 30, the range is
    // 29.76 to 30.30.
    const int reach = ToInt(PeakHeader.BGRange / CurrentScan.StepSize + 1);
    PeakFoot left = PeakLeftFoot(WorkCounts, point, PeakHeader.BGAverage, reach);
    PeakFoot right = PeakRightFoot(WorkCounts, point, PeakHeader.BGAverage, reach);
    LimitFootLevels(left, right);
    return {angle - float(left.Distance) * CurrentScan.StepSize, angle + float(right.Distance) * CurrentScan.StepSize,
            left.Level, right.Level};
}

/// Takes the next item off the list: its items are separated by commas, or by blanks in a list without one.
QString TakeRangeItem(QString& list)
{
    // Chosen anew for each item: "20/25, 30 31" gives "20/25" first, and then, with no comma left,
    // "30" and "31".
    const QChar separator = list.contains(u',') ? u',' : u' ';
    const QString item = list.section(separator, 0, 0);
    // At least one character goes each time, even for an empty item, so loops that run until the
    // list is empty come to an end.
    list = list.mid(item.size() + 1).trimmed();
    return item;
}

} // namespace

RangeToken NextRangeToken(QString& list)
{
    const QString item = TakeRangeItem(list);
    const auto join = std::ranges::find_if(item, [](QChar c) { return c == u'/' || c == u'\\'; });
    const auto from = float(Val(QStringView(item.begin(), join)));
    const float to = join == item.end() ? from : float(Val(QStringView(join + 1, item.end())));
    // A single angle, or a pair whose end is not above its start, becomes a range of no width that
    // carries no kind from its join: "25/20" gives 25 to 25.
    if (to <= from)
        return {from, from};
    return {from, to, *join == u'/' ? PaintKind::Full : PaintKind::Auto};
}

QStringList UnreadRangeItems(QString list)
{
    QStringList unread;
    while (!list.isEmpty()) {
        const QString item = TakeRangeItem(list).trimmed();
        static const QRegularExpression join(R"([/\\])");
        const QStringList ends = item.split(join);
        const auto isAngle = [](const QString& end) { return TypedNumber(end.trimmed()).has_value(); };
        // Empty items, as from a doubled comma, are passed over. An item with two joins, such as
        // "10/20/30", is reported even though its parts are numbers.
        if (!item.isEmpty() && (ends.size() > 2 || !std::ranges::all_of(ends, isAngle)))
            unread << item;
    }
    return unread;
}

int MacroPaintPeaks(QString list, const std::function<void()>& afterEach)
{
    ClearPaints();
    while (!list.isEmpty()) {
        const RangeToken range = NextRangeToken(list);
        if (range.Kind == PaintKind::Manual)
            continue;
        SetPlotRange(range.From, range.To, 0, 0);
        ResetPlotRange();
        PaintPeaks(range.Kind);
        if (afterEach)
            afterEach();
    }
    return PaintList.Count();
}

void MacroPaintRanges(QString list)
{
    if (list.trimmed().isEmpty())
        return ShowMsg(Str::RangeNotSpecified);
    while (!list.isEmpty() && PaintList.Count() < MaxMacroPaints) {
        const RangeToken range = NextRangeToken(list);
        if (!CurrentScan.Covers(range.From) || !CurrentScan.Covers(range.To))
            continue;
        // With a step of 0.02, anything narrower than 0.18 counts as a position, single angles
        // included. Only its start is then used.
        const bool isPosition = range.To - range.From < StepsOfNarrowestRange * CurrentScan.StepSize;
        MakePaint(isPosition ? WidenToPeak(range.From) : PaintRange{range.From, range.To});
    }
}

} // namespace kelo
