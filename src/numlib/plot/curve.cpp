#include "numlib/plot/curve.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

double RowOf(const RowScale& rows, double count)
{
    return rows.Mode == ScaleMode::Linear ? rows.Origin - rows.PerUnit * count : CalcRows(rows, count);
}

template <class Value>
std::vector<PlotPoint> ThinnedCurve(const CurveFrame& frame, std::span<const Value> values)
{
    const bool thinned = frame.StepX > 0 && frame.StepX < frame.ColumnWidth;
    const double columns = thinned ? static_cast<double>(values.size()) * frame.StepX / frame.ColumnWidth : 0;
    // Mostly two points a column, and the first and last value.
    std::vector<PlotPoint> points(thinned ? 2 * static_cast<std::size_t>(columns) + 6 : values.size());
    std::size_t count = 0;
    const auto add = [&](std::size_t i) {
        if (count == points.size())
            points.resize(2 * count + 4);
        points[count++] = {frame.FirstX + frame.StepX * static_cast<double>(i),
                           RowOf(frame.Rows, frame.Factor * values[i] + frame.Offset)};
    };
    // The index of the first value beyond a column.
    const auto endOf = [&](double column) {
        return std::ceil(((column + 1) * frame.ColumnWidth - frame.FirstX) / frame.StepX);
    };
    const auto columnOf = [&](std::size_t i) {
        return std::floor((frame.FirstX + frame.StepX * static_cast<double>(i)) / frame.ColumnWidth);
    };
    // The end of the column after the last is worked out beforehand: the value that begins a column mostly lies in
    // the one after the last, and the divisions of one column then need not wait for those of the one before.
    double column = thinned && !values.empty() ? columnOf(0) - 1 : 0;
    double nextEnd = thinned ? endOf(column + 1) : 0;
    const auto columnEnd = [&](std::size_t i) {
        if (!thinned)
            return i + 1;
        const double own = columnOf(i);
        const double end = own == column + 1 ? nextEnd : endOf(own);
        column = own;
        nextEnd = endOf(own + 1);
        return end > static_cast<double>(i)
                   ? static_cast<std::size_t>(std::min(end, static_cast<double>(values.size())))
                   : i + 1; // also when the frame holds NaN
    };

    for (std::size_t first = 0, end = 0; first < values.size(); first = end) {
        end = columnEnd(first);
        // The first lowest and the last highest, chosen without branches: which value is which is noise.
        std::size_t lowest = first;
        std::size_t highest = first;
        Value low = values.data()[first];
        Value high = low;
        for (std::size_t i = first + 1; i < end; ++i) {
            const Value value = values.data()[i];
            lowest = value < low ? i : lowest;
            low = value < low ? value : low;
            highest = value < high ? highest : i;
            high = value < high ? high : value;
        }
        const std::size_t earlier = std::min(lowest, highest);
        const std::size_t later = std::max(lowest, highest);
        if (first == 0 && earlier > 0)
            add(0);
        add(earlier);
        if (later > earlier)
            add(later);
        if (end == values.size() && later + 1 < end)
            add(end - 1);
    }
    points.resize(count);
    return points;
}

} // namespace

std::vector<PlotPoint> Calc2D(const CurveFrame& frame, std::span<const int> values)
{
    return ThinnedCurve(frame, values);
}

std::vector<PlotPoint> Calc2D(const CurveFrame& frame, std::span<const double> values)
{
    return ThinnedCurve(frame, values);
}

std::vector<PlotPoint> Calc0D(CurveFrame frame, double zeroLine, std::span<const int> a, std::span<const int> b)
{
    std::vector<double> differences(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < differences.size(); ++i)
        differences[i] = ScaledCount(frame.Rows.Mode, a[i]) - ScaledCount(frame.Rows.Mode, b[i]);
    frame.Rows = {ScaleMode::Linear, frame.Rows.PerUnit, zeroLine};
    return Calc2D(frame, differences);
}

std::vector<PlotPoint> CalcIcon(int width, int height, int largestCount, std::span<const int> counts)
{
    constexpr double FilledShare = 0.95;
    const double perCount = FilledShare * height / std::max(largestCount, 1);
    std::vector<PlotPoint> points;
    std::ptrdiff_t columnStart = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // Counts below 0, as a difference of two scans has, lie on the bottom edge, not under the box.
        const double y = std::trunc(height - 1 - std::max(counts[i], 0) * perCount);
        const PlotPoint point{std::trunc(static_cast<double>(i) * width / static_cast<double>(counts.size())),
                              std::clamp(y, 0.0, std::max(height - 1.0, 0.0))};
        if (!points.empty() && points.back().X != point.X)
            columnStart = std::ssize(points);
        if (std::find(points.begin() + columnStart, points.end(), point) == points.end())
            points.push_back(point);
    }
    return points;
}

} // namespace kelo
