/*
 * Plots two columns of a source as dots, and turns mouse positions back into values, zooms and
 * selected items. Choose sets a column, LoadPoints fetches the values of both axes, and RangeOf
 * derives the span of an axis; Dots maps values into m_box by these spans, and ValueAt goes the
 * opposite way. Spans and dots are worked out anew at each call, so nothing needs refreshing after
 * a zoom. Resize must have set m_box before dots are drawn or hit.
 */
#include "engine/reports/scatterplot.h"

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/quantities/functions.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/cards.h"
#include "engine/model/colortables.h"
#include "engine/reports/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <numeric>

namespace kelo {
namespace {

constexpr QMarginsF Margins{330, 300, 150, 300};
constexpr double AxisOverhang = 60;
constexpr double DotRadius = 30;
// Tested on x and y separately, so the target is a square around the dot that reaches twice its
// radius.
constexpr double PickDistance = 60;
constexpr double LeastZoomSide = 90;
constexpr int EdgesPerCell = 3;

} // namespace

// m_source must stay declared before m_columns: members are initialized in that order, and the
// columns are asked of m_source once the parameter has been moved into it.
ScatterPlot::ScatterPlot(XYSource source) : m_source(std::move(source)), m_columns(m_source.GetXYList())
{
    LoadPoints();
}

QStringList ScatterPlot::Choices(Qt::Orientation axis) const
{
    // Entry 0 is the built-in choice, so column k of m_columns is choice k + 1.
    QStringList choices{axis == Qt::Horizontal ? GetResText(Str::Sequence) : "a,b,c"};
    for (const XYSource::Column& column : m_columns)
        choices << column.Caption;
    return choices;
}

void ScatterPlot::Choose(Qt::Orientation axis, int choice)
{
    // The upper bound is inclusive because of the built-in entry: with 4 columns, 0 to 4 are
    // valid, and -1 or 5 becomes 0.
    AxisOf(axis).Column = choice >= 0 && choice <= CountOf(m_columns) ? choice : 0;
    // Both zooms go, even that of the axis whose column stays.
    m_x.Zoom = m_y.Zoom = std::nullopt;
    LoadPoints();
}

int ScatterPlot::ColumnNumber(Qt::Orientation axis) const
{
    return Choice(axis) > 0 ? m_columns[Choice(axis) - 1].Number : 0;
}

void ScatterPlot::LoadPoints()
{
    // A negative number marks a column of Pearson codes for IsPearson; the source is asked for the
    // number without its sign.
    XYSource::Points points =
        m_source.GetXYData(std::abs(ColumnNumber(Qt::Horizontal)), std::abs(ColumnNumber(Qt::Vertical)));
    // Y decides how many points there are. Dots reads both lists with one index, so X is cut or
    // filled with zeros to the same length, and for the built-in choice then numbered 1, 2, 3.
    points.X.resize(points.Y.size());
    if (m_x.Column == 0)
        std::iota(points.X.begin(), points.X.end(), 1.0F);
    m_x.Values = std::move(points.X);
    m_y.Values = std::move(points.Y);
}

ScatterPlot::Range ScatterPlot::RangeOf(Qt::Orientation orientation) const
{
    const Axis& axis = AxisOf(orientation);
    // Must come before minmax, which may not be given an empty list. Without values or zoom the
    // range is 0 to 0, which shows no dots.
    if (axis.Zoom || axis.Values.empty())
        return axis.Zoom.value_or(Range());
    // One place is left free at either end, since Dots drops what lies on a limit: 10 points give
    // 0 to 11.
    if (orientation == Qt::Horizontal && axis.Column == 0)
        return {0, float(axis.Values.size() + 1)};

    const auto [least, most] = std::ranges::minmax(axis.Values);
    const float high = 1.05F * std::max(most, 0.0F);
    if (least < 0)
        return {1.05F * least, high};
    const float low = 0.8F * least;
    // With FromOrigin off, values from 5 to 10 give 4 to 10.5 and keep that low end; values from 2
    // to 40 give 1.6 to 42, and as 20 * 1.6 is below 42 the axis starts at 0. An axis of Pearson
    // codes keeps its low end in either case.
    const bool fromZero = FromOrigin || (low < 1 && high > 2) || 20 * low < high;
    return {fromZero && !IsPearson(orientation) ? 0 : low, high};
}

std::vector<std::optional<QPointF>> ScatterPlot::Dots() const
{
    const Range across = RangeOf(Qt::Horizontal);
    const Range up = RangeOf(Qt::Vertical);
    // Points out of view keep an empty entry, so that an index here is still the index of the
    // point; SelectAt relies on it.
    std::vector<std::optional<QPointF>> dots(m_x.Values.size());
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const float x = m_x.Values[i];
        const float y = m_y.Values[i];
        // The strict comparisons also ensure that High is above Low, so Interpolate never gets a
        // span of zero.
        if (x > across.Low && x < across.High && y > up.Low && y < up.High)
            dots[i] = QPointF(Interpolate(x, across.Low, across.High, m_box.left(), m_box.right()),
                              Interpolate(y, up.Low, up.High, m_box.bottom(), m_box.top()));
    }
    return dots;
}

int ScatterPlot::PointsInView() const
{
    return int(std::ranges::count_if(Dots(), &std::optional<QPointF>::has_value));
}

void ScatterPlot::Resize(QSizeF size)
{
    // A surface of 3000 by 2000 twips gives a box from 330 to 2850 across and from 300 to 1700
    // down.
    m_box = QRectF(QPointF(), size).marginsRemoved(Margins);
}

void ScatterPlot::Draw(Surface& surface) const
{
    // Painted before the test for points, so that an empty list still gets its background.
    PaintGraphBack(surface, surface.Bounds());
    if (m_x.Values.empty())
        return;
    const TextStyle style{.Color = GraphForeColor()};
    surface.PlotHLine(m_box.bottom(), m_box.left() - AxisOverhang, m_box.right(), {style.Color});
    surface.PlotVLine(m_box.left(), m_box.top(), m_box.bottom() + AxisOverhang, {style.Color});
    surface.PlotTextOut({AxisOverhang, DotRadius}, Choices(Qt::Vertical)[m_y.Column], style);
    surface.PlotTextCentered({m_box.center().x(), m_box.bottom() + DotRadius}, Choices(Qt::Horizontal)[m_x.Column],
                             style);
    for (const auto& dot : Dots()) {
        if (dot)
            surface.PlotCircle(*dot, DotRadius, {ToQColor(WindowColors.GraphLineColor)},
                               SolidDots ? Fill() : Fill::None());
    }
}

float ScatterPlot::ValueAt(Qt::Orientation axis, QPointF position) const
{
    const auto [low, high] = RangeOf(axis);
    return float(axis == Qt::Horizontal ? Interpolate(position.x(), m_box.left(), m_box.right(), low, high)
                                        : Interpolate(position.y(), m_box.bottom(), m_box.top(), low, high));
}

void ScatterPlot::ZoomTo(const QRectF& rectangle)
{
    // A rectangle dragged up or to the left has negative sides until it is normalized. One wholly
    // outside the box leaves an empty area, which the size test turns away.
    const QRectF area = rectangle.normalized() & m_box;
    if (area.width() <= LeastZoomSide || area.height() <= LeastZoomSide)
        return;
    // The bottom left corner holds the low end of both axes, the top right corner the high end.
    // ValueAt reads the range in force, so a second zoom narrows the first.
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical})
        AxisOf(axis).Zoom = Range{ValueAt(axis, area.bottomLeft()), ValueAt(axis, area.topRight())};
}

QString ScatterPlot::Readout(Qt::Orientation axis, QPointF position) const
{
    const QString name = axis == Qt::Horizontal ? "X=" : "Y=";
    const float value = ValueAt(axis, position);
    if (IsPearson(axis))
        return name + PearsonCodeText(ClampToInt(value, 0));
    const auto [low, high] = RangeOf(axis);
    // The narrower the range, the more decimals: a width of 0.02 gives 1 + log10(250), about 3.4,
    // and so 3; a width of 50 or more gives 1. A range without width would divide by zero and gets
    // 1 as well.
    return name + FormatNum(value, high > low ? ClampToInt(1 + Log10(5 / (high - low)), 1, 5) : 1);
}

void ScatterPlot::SelectAt(QPointF position, bool remove)
{
    const auto dots = Dots();
    // Takes the first dot in reach, not the nearest, so of overlapping dots the one with the lower
    // number is selected.
    const auto hit = std::ranges::find_if(dots, [=](const std::optional<QPointF>& dot) {
        return dot && std::abs(dot->x() - position.x()) < PickDistance &&
               std::abs(dot->y() - position.y()) < PickDistance;
    });
    if (hit == dots.end())
        return;
    // With the built-in Y choice each cell has three dots, so 300 dots are 100 items.
    const int items = CountOf(dots) / (m_y.Column == 0 ? EdgesPerCell : 1);
    const bool isPartOfList = m_source.Kind == XYSource::Cards && items < PhaseIdList.Count();
    // The last item is never removed, nor one of a card list that shows fewer items than
    // PhaseIdList has. The source gets the number of the dot, counted from 1.
    m_source.SelectItem(remove && items > 1 && !isPartOfList, int(hit - dots.begin()) + 1);
    // A removal changes the points, so they are fetched again; columns and zooms stay.
    LoadPoints();
}

QString PearsonCodeText(int code)
{
    // The code holds three figures: 75008 splits into system 7, centring 5 and number 8, which
    // reads "cF8.0".
    const int systemCode = code / 10000;
    const int centring = code % 10000 / 1000;
    const bool known = systemCode >= int(CardSystem::Triclinic) && systemCode <= int(CardSystem::Cubic);
    const QString system = known ? PearsonSystemLetter(CardSystem(systemCode)) : "?";
    const bool mayBeCentred = system != "m" && system != "h";
    // A centring that does not fit the system falls back to "P", as 4 does with "m" or "h".
    const char* lattice = centring == 2 && system == "h"   ? "R"
                          : centring == 3 && system == "m" ? "C"
                          : centring == 4 && mayBeCentred  ? "I"
                          : centring == 5 && mayBeCentred  ? "F"
                                                           : "P";
    return system + lattice + FormatNum(centring != 0 ? code % 1000 : 0, 1);
}

} // namespace kelo
