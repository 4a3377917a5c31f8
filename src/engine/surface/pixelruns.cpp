#include "engine/surface/pixelruns.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kelo {
namespace {

constexpr double Edge = 1e-9;   // of a pixel
constexpr double Far = 1 << 28; // pixels: positions beyond any device are cut, so that they make whole numbers

int Below(double x)
{
    const double limited = std::min(std::max(x, -Far), Far);
    const auto whole = static_cast<int>(limited);
    return whole - (limited < whole ? 1 : 0);
}

int Above(double x)
{
    const double limited = std::min(std::max(x, -Far), Far);
    const auto whole = static_cast<int>(limited);
    return whole + (whole < limited ? 1 : 0);
}

} // namespace

std::pair<int, int> ReachOf(std::span<const QPointF> curve, int width)
{
    return {Below(curve.front().x()) - width - 2, Below(curve.back().x()) + width + 2};
}

std::vector<ColumnRun> CoveredPixels(std::span<const QPointF> curve, int width, int first, int last)
{
    std::vector<ColumnRun> runs;
    if (first > last)
        return runs;
    const double half = 0.5 * width;
    // The segments that reach these columns: none reaches further across than its width.
    const double reach = width + 2;
    const auto start = std::ranges::lower_bound(curve, first - reach, {}, &QPointF::x);
    const auto stop = std::ranges::upper_bound(curve, last + reach, {}, &QPointF::x);
    const std::size_t from = std::max<std::ptrdiff_t>(start - curve.begin() - 1, 0);
    const std::size_t to = std::min<std::size_t>(static_cast<std::size_t>(stop - curve.begin()) + 1, curve.size());
    // The rows that each column covers so far; a cover that neither meets nor touches them sends them to `runs`.
    struct Rows {
        int Top = INT_MAX;
        int Bottom = INT_MIN;
    };
    std::vector<Rows> columns(static_cast<std::size_t>(last - first) + 1);
    runs.reserve(columns.size() + columns.size() / 8);
    for (std::size_t i = from; i + 1 < to; ++i) {
        const QPointF begin = curve[i];
        const QPointF end = curve[i + 1];
        const double dx = end.x() - begin.x();
        const double dy = end.y() - begin.y();
        const double length = std::sqrt(dx * dx + dy * dy);
        // At a distance a to the right of the start, the rows t below it lie within half the width across the
        // segment where |t dx - a dy| <= half length, and between its square ends where
        // -half length <= a dx + t dy <= (length + half) length. A point is a square.
        double spread = half;
        double acrossSlope = 0;
        double acrossHalf = HUGE_VAL;
        double endA = -HUGE_VAL;
        double endB = HUGE_VAL;
        double endSlope = 0;
        if (length > 0) {
            spread = half * (dx + std::abs(dy)) / length;
            if (dy != 0) {
                const double inverseY = 1 / dy;
                const double nearEnd = -half * length * inverseY;
                const double farEnd = (length + half) * length * inverseY;
                endA = std::min(nearEnd, farEnd);
                endB = std::max(nearEnd, farEnd);
                endSlope = -dx * inverseY;
            }
        }
        if (dx > 0 || length == 0) {
            const double inverseX = length > 0 ? 1 / dx : 1;
            acrossSlope = dy * inverseX;
            acrossHalf = length > 0 ? half * length * inverseX : half;
        }
        const bool upright = dx == 0 && length > 0;
        // The columns whose centres lie within the segment's reach across.
        const int left = std::max(Above(begin.x() - spread - 0.5), first);
        const int right = std::min(Below(end.x() + spread - 0.5 + Edge), last);
        const double topAt = begin.y() - 0.5 + Edge;
        const double bottomAt = begin.y() - 0.5;
        double a = left + 0.5 - Edge - begin.x();
        // Without branches that depend on the data, so that the columns' work overlaps.
        for (int column = left; column <= right; ++column, a += 1) {
            const double across = acrossSlope * a;
            const double low = std::max(across - acrossHalf, endA + endSlope * a);
            const double high = std::min(across + acrossHalf, endB + endSlope * a);
            const int top = Above(low + topAt);
            const int bottom = Below(high + bottomAt);
            const bool none = (low > high) | (upright & (std::abs(a) > half)) | (top > bottom);
            Rows& rows = columns[static_cast<std::size_t>(column - first)];
            const bool apart = !none & (rows.Top <= rows.Bottom) & ((top > rows.Bottom + 1) | (bottom < rows.Top - 1));
            if (apart) {
                runs.push_back({column, rows.Top, rows.Bottom, column});
                rows = {};
            }
            rows.Top = std::min(rows.Top, none ? INT_MAX : top);
            rows.Bottom = std::max(rows.Bottom, none ? INT_MIN : bottom);
        }
    }
    for (std::size_t index = 0; index < columns.size(); ++index) {
        if (columns[index].Top <= columns[index].Bottom) {
            const int column = first + static_cast<int>(index);
            runs.push_back({column, columns[index].Top, columns[index].Bottom, column});
        }
    }
    return runs;
}

void FillRuns(const PixelSheet& sheet, std::span<const ColumnRun> runs, QRgb pixel)
{
    const int left = sheet.Inside.left();
    const int right = sheet.Inside.right();
    const int top = sheet.Inside.top();
    const int bottom = sheet.Inside.bottom();
    for (const ColumnRun& run : runs) {
        const int first = std::max(run.Column, left);
        const int last = std::min(run.LastColumn, right);
        if (first > last)
            continue;
        QRgb* at = sheet.Bits + first;
        const qsizetype end = std::min(run.Bottom, bottom);
        if (first == last) {
            for (qsizetype y = std::max(run.Top, top); y <= end; ++y)
                at[y * sheet.Pitch] = pixel;
        } else {
            for (qsizetype y = std::max(run.Top, top); y <= end; ++y)
                std::fill(at + y * sheet.Pitch, at + y * sheet.Pitch + (last - first + 1), pixel);
        }
    }
}

} // namespace kelo
