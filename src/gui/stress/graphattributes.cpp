// The attributes of the cell-data graph: title, markers, axes and the six series.

#include "gui/stress/graphattributes.h"

#include "engine/core/changes.h"
#include "engine/model/cellgraph.h"
#include "engine/services/view/coloritems.h"
#include "engine/stress/celldata.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/windows/window.h"
#include "gui/stress/strings.h"

namespace kelo {
namespace {

constexpr int Place = 66;

/// An increment that gives fewer than 2 or more than 16 intervals becomes half the range.
void CheckIncrement(CellGraphAxis& axis)
{
    // For a range of 0 to 10, an increment of 1 gives 10 intervals and stays, while 0.5 gives 20
    // and becomes 5.
    const double intervals = (axis.Max - axis.Min) / axis.Inc;
    if (intervals < 2 || intervals > 16)
        axis.Inc = (axis.Max - axis.Min) / 2;
}

// The graph window's pane and point list follow Changed::Cell, so this notice is what makes a
// changed setting visible.
void Redraw()
{
    Notify(Changed::Cell);
}

// For changes that alter which points a Y axis has to cover or whether it is locked. The ranges
// come first, as the redraw uses them.
void NewYRanges()
{
    GetYRange();
    Redraw();
}

// The fields keep a reference to the axis after this returns, so it must outlive the dialog, as
// the axes inside CellGraphSet do.
Item AxisFields(const QString& suffix, CellGraphAxis& axis, bool y)
{
    // A new end of the range changes the number of intervals, so both setters check the increment
    // right after storing.
    const Bound<double> low([&axis] { return axis.Min; },
                            [&axis](double v) {
                                axis.Min = float(v);
                                CheckIncrement(axis);
                            });
    const Bound<double> high([&axis] { return axis.Max; },
                             [&axis](double v) {
                                 axis.Max = float(v);
                                 CheckIncrement(axis);
                             });
    // A typed increment is refused rather than replaced. On a range of 0 to 10, 1 gives 10
    // intervals and passes; 0.5 gives 20 and 10 gives just one, so both fail, as do zero and
    // negative values.
    const auto intervals = [&axis](double v) {
        const double n = (axis.Max - axis.Min) / v;
        return v > 0 && n > 1 && n < 13;
    };
    // The minimum must stay below the maximum, and a Y minimum may not be negative. Each test
    // reads the other end as it stands at that moment.
    return Row{
        Number((y ? "YaxMin" : "txtMin") + suffix, low)
            .Accept([&axis, y](double v) { return v < axis.Max && (!y || v >= 0); })
            .StoreOnLeaving()
            .Tip(Str::MinimumTip)
            .OnChange(Redraw),
        Number((y ? "YaxMax" : "txtMax") + suffix, high)
            .Accept([&axis](double v) { return v > axis.Min; })
            .StoreOnLeaving()
            .Tip(Str::MaximumTip)
            .OnChange(Redraw),
        Number((y ? "YaxInc" : "txtInc") + suffix, axis.Inc)
            .Accept(intervals)
            .StoreOnLeaving()
            .Tip(Str::IncrementTip)
            .OnChange(Redraw),
    };
}

// Builds the controls of one series; k must be below CellSeriesCount. The lambdas hold references
// into the shared settings, not to locals, so they stay valid after the return.
std::vector<Item> SeriesRow(int k)
{
    CellGraphSeries& s = CellGraphSet.Series[k];
    const Bound<ColorRef> color([&s] { return s.Color; },
                                [&s](ColorRef c) {
                                    s.Color = c;
                                    Redraw();
                                });
    // The side is stored as a number, 0 for left and 1 for right, but offered as a check box.
    const Bound<bool> side([&s] { return s.YSide == 1; }, [&s](bool right) { s.YSide = right ? 1 : 0; });
    // Plotting a series or moving it to the other side changes what the Y axes must take in, so
    // these two refit the ranges. The others just redraw, and the weighting does so only if a fit
    // is drawn.
    return {
        Check(Indexed("Graphs", k), SeriesName(k), s.Plotted).OnChange(NewYRanges),
        Choice(Indexed("Symbols", k), SymbolNames(), s.Symbol).OnChange(Redraw),
        Choice(Indexed("optFit", k), {Str::NoFit, Str::LinearFit, Str::ParabolicFit}, s.FitKind).OnChange(Redraw),
        Choice(Indexed("LineID", k),
               {Str::NoLine, Str::LineSolid, Str::LineDash, Str::LineDot, Str::LineDashDot, Str::LineDashDotDot},
               s.LineStyle)
            .OnChange(Redraw),
        ColorChoice(Indexed("optPen", k), color),
        Check(Indexed("optSide", k), QString("R"), side).Tip(Str::RightSideTip).OnChange(NewYRanges),
        Check(Indexed("optBar", k), Str::Bars, s.ErrorBars).Tip(Str::ErrorBarsTip).OnChange(Redraw),
        Check(Indexed("optWgt", k), Str::Weighted, s.Weighted).Tip(Str::WeightedTip).OnChange([&s] {
            if (s.FitKind != CellGraphFit::None)
                Redraw();
        }),
    };
}

// There is nothing to confirm or cancel: the controls write straight into CellGraphSet, and
// closing the dialog keeps what was set.
class xGraphs : public Dialog {
public:
    xGraphs() : Dialog(WindowId::xGraphs, Str::GraphAttributes, Place)
    {
        LogsLaunch();
        // Names the shared settings themselves, not a copy, so the lambdas below can use it
        // without capturing it.
        CellGraphRec& g = CellGraphSet;
        const Bound<ColorRef> titleColor([] { return g.TitleColor; },
                                         [](ColorRef c) {
                                             g.TitleColor = c;
                                             Redraw();
                                         });
        std::vector<std::vector<Item>> series;
        for (int k = 0; k < CellSeriesCount; ++k)
            series.push_back(SeriesRow(k));
        SetLayout(Column{
            Row{Grow(TextBox("PlotID", g.Title).Tip(Str::GraphTitleTip).OnChange(Redraw)),
                ColorChoice("cTitle", titleColor, QString("&T")),
                Number("txtFont", g.TitleFontSize).Range(6, 50).Spin(1).Tip(Str::FontSizeTip).OnChange(Redraw),
                Number("txtSize", g.SymbolSize).Range(1, 9).Spin(1).Tip(Str::SymbolSizeTip).OnChange(Redraw)},
            Row{QString("X:"), Grow(TextBox("AxisID", g.XTitle).Tip(Str::XAxisCaption).OnChange(Redraw)),
                AxisFields("", g.X, false), Check("xaxLock", Str::Lock, g.X.Lock),
                Check("DotOK", Str::DecimalX, g.DecimalX).OnChange(Redraw)},
            Row{Check("YaxLock(0)", QString("L"), g.Y[0].Lock).Tip(Str::LockTip).OnChange(NewYRanges),
                AxisFields("(0)", g.Y[0], true),
                Check("YaxLock(1)", QString("R"), g.Y[1].Lock).Tip(Str::LockTip).OnChange(NewYRanges),
                AxisFields("(1)", g.Y[1], true)},
            Grid(series),
            Row{Stretch{}, HelpButton(), CloseButton()},
        });
    }
};

} // namespace

void OpenGraphAttributes(QWidget*)
{
    OpenWindow<xGraphs>();
    Notify(Changed::Cell);
}

void ChooseGraphColor(int series, QWidget* parent)
{
    // A reference, so the assignment below lands in the settings. A negative series means the
    // title; any other must be a valid index, which is not checked here.
    ColorRef& color = series < 0 ? CellGraphSet.TitleColor : CellGraphSet.Series[series].Color;
    // A cancelled dialog yields no colour: then nothing is stored and nothing redrawn.
    if (const auto chosen = ChooseColor(color, parent)) {
        color = *chosen;
        Notify(Changed::Cell);
    }
}

} // namespace kelo
