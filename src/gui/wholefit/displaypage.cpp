// The Display tab of the fitting window: the refinement range, the excluded regions, the options of the refinement
// and the result graph.

#include "engine/core/changes.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/processing/undocopy.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitsections.h"
#include "engine/stress/sizestrain.h"
#include "engine/structures/scattering.h"
#include "engine/surface/twips.h"
#include "engine/surface/typeface.h"
#include "engine/wholefit/paramstatefile.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/wholefit.h"
#include "gui/kit/controls/bound.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/controls/events.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/files.h"
#include "platform/numbertext.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

constexpr double PhaseCaptionPoints = 12;
constexpr int GraphWidthInCharacters = 32;
constexpr double ResetHintX = 1200, ResetHintY = 15; // twips from the graph's corner
constexpr double SmallestZoomRange = 20;             // degrees that a zoom window must span to be the range
constexpr int MinPaneWidth = 540;                    // twips

/// The 2-theta range of the zoom pane as the range to refine, when it lies within the pattern and the lines of the
/// structureless phases and spans 20 degrees; the background starts again for it.
void TakeZoomRange(WholeFitView& view)
{
    const ScanSpan scan = CurrentScanSpan();
    const double shift = PlotState.ZeroShift;
    const double from = PlotState.ViewFrom - shift, to = PlotState.ViewTo - shift;
    if (from < scan.First || to > UpperLimit2T(CurrentWPFModel, scan) || to - from < SmallestZoomRange)
        return;
    CurrentWPFModel.Global.From2T = float(from);
    CurrentWPFModel.Global.To2T = float(to);
    InitCurrentBackground(view.BackLocked);
    RestartRounds(view);
    Notify(Changed::Fits);
}

/// The pen of a phase (from 0), of the amorphous part (-1) or of overlaid scan -2 - pen, in the colour dialog.
void EditPenColor(int pen, QWidget* parent)
{
    WPFModel& model = CurrentWPFModel;
    int* color = pen >= 0 && pen <= model.LastPhase()                  ? &model.Phases[pen].Rec.Pen
                 : pen == -1                                           ? &WPFAmorphPen
                 : pen <= -2 && -pen - 2 < model.OverlayPhases.Count() ? &model.OverlayPhases[-pen - 2].Pen
                                                                       : nullptr;
    if (!color)
        return;
    const std::optional<ColorRef> chosen = ChooseColor(ColorRef(*color), parent);
    if (!chosen)
        return;
    *color = int(*chosen);
    // A phase's colour stays with its place in the list for the phases to come.
    if (pen >= 0)
        DisplayColors.Overlays[pen + 1] = *chosen;
    Notify(Changed::Fits);
}

class ResultGraph : public PlotPane {
public:
    explicit ResultGraph(WholeFitView& view)
        : PlotPane("PicBox", Changed::Fits | Changed::Appearance | Changed::Settings), m_view(view)
    {
        setMouseTracking(true);
    }

    /// The pie goes back to its place.
    void ResetPie() { m_pieShift = {}; }

    /// Whether an iteration can be put back: the R graph shows more than five, or with `fileTest` the states of the
    /// iterations have been kept.
    bool CanPickIteration(bool fileTest) const
    {
        return WholeFitGraph(m_view.GraphMode) == WholeFitGraph::RHistory && !m_view.RHistory.empty() &&
               m_view.CurPhase >= 0 &&
               (m_view.RHistory.size() > MarkedIterations || (fileTest && FileExists(ParamStatePath())));
    }

protected:
    void DrawPicture(Surface& surface) override
    {
        const auto graph = WholeFitGraph(m_view.GraphMode);
        // The FWHM graph has the ground of the pattern plot.
        if (graph == WholeFitGraph::Fwhm)
            surface.FillRect(surface.Bounds(), ToQColor(DisplayColors.Palette[PlotColor::PatternBackground]));
        else
            PaintGraphBack(surface, surface.Bounds());
        WholeFitGraphData data{CurrentWPFModel, m_view.RHistory, CurrentWPFModel.Global.ExpectedR, m_view.Converged};
        data.TextScale = Scale();
        const QRectF frame = Frame();
        std::optional<WPFData> pattern;
        if (graph == WholeFitGraph::Fwhm && !LoadSGTables(true)) {
            for (int i = 0; i <= CurrentWPFModel.LastPhase(); ++i)
                data.LegendNotes.push_back(PhaseSizeStrainText(m_view, i));
            pattern = CurrentWPFData();
            data.Data = &*pattern;
        }
        // The dragged pie keeps inside the box.
        if (graph == WholeFitGraph::Pies)
            m_pieShift = WholeFitPie(frame, surface.Size(), m_pieShift).Shift;
        data.PieShift = m_pieShift;
        // The weights are drawn while a phase is chosen.
        const bool weights = graph == WholeFitGraph::Pies || graph == WholeFitGraph::Bars;
        if (!weights || m_view.CurPhase >= 0)
            DrawWholeFitGraph(surface, frame, graph, data);
        // Before the first iteration the R graph says what the fit holds.
        if (m_view.RHistory.empty() && graph == WholeFitGraph::RHistory) {
            const int n = ComponentCount();
            const QString text =
                n > 0 ? ResTextSub(Str::PhasesLoaded, QString::number(n)) : QString(Str::NoPhaseLoaded);
            TextStyle caption{.Face = {.Points = PhaseCaptionPoints * data.TextScale, .Bold = true},
                              .Color = WindowColors.GraphFade ? ToQColor(WindowColors.GraphTextColor)
                                       : n > 0                ? ToQColor(Colors::Green)
                                                              : ToQColor(Colors::Red)};
            const QRectF box = surface.Bounds();
            // A narrow graph takes a smaller caption.
            const double width = PlotTextWidth(text, caption.Face);
            if (width > 0.9 * box.width())
                caption.Face.Points *= 0.9 * box.width() / width;
            surface.PlotTextCentered({box.center().x(), box.top() + box.height() / 3}, text, caption);
        }
        // The largest shifts of the last refinement stand at the right edge of its R graph.
        if (graph == WholeFitGraph::RHistory && (m_view.Settings.DisplayFlags & WPFDisplay::ParameterShift)) {
            const TextStyle shifts{.Face = {.Points = Font{}.Points * data.TextScale},
                                   .Color = GraphForeColor(),
                                   .Anchor = Qt::AlignRight | Qt::AlignTop};
            double y = frame.top();
            for (const QString& text : m_view.ShiftLabels.mid(0, ShownShifts)) {
                surface.PlotTextOut({surface.SurfaceWidth() - ShiftsEdge, y}, text, shifts);
                y += ShiftsRow * data.TextScale;
            }
        }
        // An iteration of the history can be put back while no refinement runs.
        if (!ProgressRunning() && CanPickIteration(true))
            surface.PlotTextOut({ResetHintX, ResetHintY}, Str::CtrlClickToReset,
                                {.Face = {.Points = Font{}.Points * data.TextScale}, .Color = QColor(128, 128, 128)});
    }

    /// The line of the iteration under the mouse while Ctrl is held.
    void DrawMarks(QPainter& painter) override
    {
        if (m_markerX == 0)
            return;
        painter.setPen(QPen(ToQColor(Colors::Cyan)));
        painter.drawLine(QPointF(ToPixels(m_markerX), ToPixels(MarkerTop)),
                         QPointF(ToPixels(m_markerX), ToPixels(Frame().bottom())));
    }

    /// A double click refines, or stops the refinement that runs.
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        if (ProgressRunning())
            RequestStop();
        else
            Handler([this] { RefineModel(m_view, false); }).Run();
    }

    /// The left button takes the pie where it is pressed on its top.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_pieDrag = PieDrag::None;
        if (event->button() != Qt::LeftButton || WholeFitGraph(m_view.GraphMode) != WholeFitGraph::Pies ||
            CountUsedPhases(CurrentWPFModel, false) == 0)
            return;
        const QPointF at = ToTwips(event->position());
        if (OnPie(WholeFitPie(Frame(), ToTwips(QSizeF(size())), m_pieShift), at)) {
            m_pieDrag = PieDrag::Taken;
            m_grab = at - m_pieShift;
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (ProgressRunning())
            return;
        const QPointF at = ToTwips(event->position());
        const QRectF box = Frame();
        if (CanPickIteration(false)) {
            // Ctrl shows the iteration that a click would put back.
            const bool mark = event->modifiers() == Qt::ControlModifier && at.x() > box.left() && at.x() < box.right();
            m_markerX = mark ? at.x() : 0;
            setCursor(mark ? Qt::CrossCursor : Qt::ArrowCursor);
            update();
        } else if (WholeFitGraph(m_view.GraphMode) == WholeFitGraph::Fwhm && at.x() >= box.left() &&
                   at.x() <= box.right()) {
            if (at.y() < box.top() || at.y() > box.bottom())
                return;
            const bool individual =
                std::ranges::any_of(CurrentWPFModel.Phases, [](const WPFPhase& phase) { return phase.Rec.WidthMode; });
            const std::optional<WPFData> pattern =
                individual && !LoadSGTables(true) ? std::optional(CurrentWPFData()) : std::nullopt;
            if (const auto range = FwhmGraphRange(CurrentWPFModel, pattern ? &*pattern : nullptr)) {
                const WPFGlobalRec& g = CurrentWPFModel.Global;
                const double t = (at.x() - box.left()) / box.width() * (g.To2T - g.From2T) + g.From2T;
                const auto [lo, hi] = *range;
                const double w = (box.bottom() - at.y()) / box.height() * (hi - lo) + lo;
                m_view.ReadOut = "FW=" + FormatNum(w, 3) + " @" + FormatNum(t, 2);
                RefreshControls(window());
            }
        } else if (m_pieDrag != PieDrag::None) {
            // The pie follows the mouse until the button is let go.
            m_pieShift = at - m_grab;
            m_pieDrag = PieDrag::Moving;
            Invalidate();
        }
    }

    /// A click on a colour box of the weights' legend opens its colour; Ctrl and a click on the R graph put back
    /// the model of that iteration.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const auto drag = std::exchange(m_pieDrag, PieDrag::None);
        if (event->button() != Qt::LeftButton || drag == PieDrag::Moving)
            return;
        const QPointF at = ToTwips(event->position());
        const auto graph = WholeFitGraph(m_view.GraphMode);
        if (graph == WholeFitGraph::Pies || graph == WholeFitGraph::Bars) {
            if (const std::optional<int> pen = WeightLegendPenAt(CurrentWPFModel, {}, Scale(), at))
                Handler([this, pen = *pen] { EditPenColor(pen, this); }).Run();
            return;
        }
        if (event->modifiers() != Qt::ControlModifier || !CanPickIteration(true))
            return;
        const int count = int(m_view.RHistory.size());
        const std::optional<int> picked = RHistoryIterationAt(Frame(), count, Medium::Screen, at.x());
        if (!picked)
            return;
        Handler([this, iteration = *picked] {
            if (m_view.PutBackIteration(iteration))
                SynthesizeProfile(m_view);
        }).Run();
    }

private:
    static constexpr std::size_t MarkedIterations = 5; // that the R graph has before Ctrl marks one
    static constexpr double MarkerTop = 600;           // twips
    static constexpr int ShownShifts = 13;             // slots of the largest shifts: the global one and 12 phases
    static constexpr double ShiftsEdge = 60, ShiftsRow = 210; // twips
    enum class PieDrag { None, Taken, Moving };
    /// The lettering grows with the window's text, and the frame of the graph with it.
    double Scale() const { return std::max(1.0, font().pointSizeF() / Font{}.Points); }
    QRectF Frame() const { return WholeFitGraphBox(ToTwips(QSizeF(size())), Scale()); }

    WholeFitView& m_view;
    QPointF m_pieShift, m_grab;
    PieDrag m_pieDrag = PieDrag::None;
    double m_markerX = 0; // twips; 0 for no marker
};

Item RangeRow(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    // The limits are taken when the box is left: each keeps 5 degrees from the other and stays within the pattern;
    // a limit closer to the other is not taken.
    const auto angle = [&view](const QString& name, float& value, std::function<std::optional<float>(double)> take,
                               std::function<void()> taken = {}) -> NumberField& {
        return Number(name, {[&value] { return double(value); },
                             [&value, &view, take, taken](double v) {
                                 if (const std::optional<float> t = take(v)) {
                                     value = *t;
                                     RestartRounds(view);
                                     if (taken)
                                         taken();
                                 }
                             }})
            .Decimals(1)
            .StoreOnLeaving();
    };
    auto& lo = angle(Indexed("txtAll", 1), g.From2T, [&g](double v) -> std::optional<float> {
                   if (v > g.To2T - MinRangeWidth)
                       return std::nullopt;
                   return float(std::max(v, CurrentScanSpan().First));
               }).Tip(Str::RangeTip);
    // An upper limit beyond the lines of the structureless phases is said once it has been taken.
    auto& hi = angle(
                   Indexed("txtAll", 2), g.To2T,
                   [&g](double v) -> std::optional<float> {
                       if (v < g.From2T + MinRangeWidth)
                           return std::nullopt;
                       return float(std::min(v, CurrentScanSpan().Last));
                   },
                   [&view] { WarnLineListLimit(view, false); })
                   .Tip(Str::RangeTip);
    auto& step = angle(Indexed("txtAll", 3), g.RangeStep, [](double v) { return std::optional<float>(float(v)); })
                     .Range(0, 90)
                     .Tip(Str::RangeStepTip);
    for (NumberField* field : {&lo, &hi})
        OnDoubleClick(*field, [&view] { TakeZoomRange(view); });
    OnDoubleClick(step, [] { CurrentWPFModel.Global.RangeStep = 0; });
    auto& init = Button("Init2T", Str::RCaption, [&view] {
                     InitRange2T(CurrentWPFModel, CurrentScanSpan(), true);
                     ClampRange2T(CurrentWPFModel.Global, CurrentScanSpan());
                     InitCurrentBackground(view.BackLocked);
                     RestartRounds(view);
                     Notify(Changed::Fits);
                 }).Tip(Str::InitRangeTip);
    return Tight(Row{Grow(lo), Grow(hi), Grow(step), init}, 2);
}

int RegionsInUse()
{
    return ExclRegionsInUse(CurrentWPFModel.Global);
}

Item RegionRow(WholeFitView& view)
{
    auto& list = Choice("xList",
                        [] {
                            const QStringList items = ExclRegionItems(CurrentWPFModel.Global);
                            return items.isEmpty() ? QStringList{QString(Str::WpfExcludedRegion)} : items;
                        },
                        {[&view] { return RegionsInUse() == 0 ? 0 : std::min(view.Region, RegionsInUse() - 1); },
                         [&view](int k) { view.Region = k; }})
                     .Tip(Str::RegionListTip)
                     .EnabledIf([] { return RegionsInUse() > 0; });
    const auto refresh = [&view] { SynthesizeProfile(view); };
    auto& ignore = IconToggle("cRegion", "filter",
                              {[&view] { return view.IgnoreRegions; },
                               [&view, refresh](bool on) {
                                   view.IgnoreRegions = on;
                                   refresh();
                               }})
                       .Tip(Str::IgnoreRegionsTip)
                       .VisibleIf([] { return RegionsInUse() > 0; });
    auto& erase = IconButton("Erase2T", "erase", [&view, refresh] {
                      EraseExclRegion(CurrentWPFModel.Global, std::min(view.Region, RegionsInUse() - 1));
                      view.Region = std::max(0, RegionsInUse() - 1);
                      refresh();
                  }).VisibleIf([] { return RegionsInUse() > 0; });
    auto& input = IconButton("Input2T", "view-zoom",
                             [&view, refresh] {
                                 const std::optional<QString> text = InputText(Str::EnterRegions, {}, 255);
                                 if (text && AddExcludedRegions(CurrentWPFModel.Global, *text, CurrentScanSpan())) {
                                     view.Region = RegionsInUse() - 1;
                                     refresh();
                                 }
                             })
                      .OnRightClick([&view, refresh] {
                          const double shift = PlotState.ZeroShift;
                          if (AddZoomRegion(CurrentWPFModel.Global, PlotState.ViewFrom - shift,
                                            PlotState.ViewTo - shift, CurrentScanSpan())) {
                              view.Region = RegionsInUse() - 1;
                              refresh();
                          } else {
                              Beep();
                          }
                      })
                      .Tip(Str::InputRegionTip)
                      .EnabledIf([] { return RegionsInUse() < ExclRegionCount; });
    return Tight(Row{Grow(list), ignore, erase, input}, 2);
}

/// The sections of the report: one row each, ticked when it is written.
Item OutputOptions(WholeFitView& view)
{
    auto& list = *new TableView("rList", {.Fill =
                                              [&view] {
                                                  Table table{.Columns = {{Str::OutputOptions, Align::Left}}};
                                                  const QStringList names = WPFReportPartNames();
                                                  for (int bit = 0; bit < names.size(); ++bit)
                                                      table.AddRow({names[bit]}).Checked =
                                                          (view.Settings.ReportParts & (1 << bit)) != 0;
                                                  return table;
                                              },
                                          .Follows = Changed::Fits,
                                          .OnCheck =
                                              [&view](int row, bool on) {
                                                  const int bit = 1 << (row - 1);
                                                  int& parts = view.Settings.ReportParts;
                                                  parts = on ? parts | bit : parts & ~bit;
                                                  WPFReportParts = parts;
                                                  Notify(Changed::Fits);
                                              }});
    auto& close = Button(Indexed("rListOK", 0), "×", [&view] { view.ShowOutputs = false; }).Tip(Str::HideOutputOptions);
    // All of them while none is chosen, else none.
    auto& all = Button(Indexed("rListOK", 1), "±", [&view] {
                    int& parts = view.Settings.ReportParts;
                    parts = parts == 0 ? int(WPFReportPart::All) : 0;
                    WPFReportParts = parts;
                    Notify(Changed::Fits);
                }).Tip(Str::ToggleAllOptions);
    return Panel("OutputOptions", Column{Row{Stretch{}, all, close}, Grow(list)}).VisibleIf([&view] {
        return view.ShowOutputs;
    });
}

/// The options of the refinement and of the display, by their place in the list: the refinement's own in the model,
/// the display's in the window's saved flags.
Item OptionList(WholeFitView& view)
{
    WPFGlobalRec& g = CurrentWPFModel.Global;
    const auto refresh = [&view] { SynthesizeProfile(view); };
    const auto option = [](int item, ResText caption, bool& field) -> CheckBox& {
        return Check(Indexed("oList", item), caption, field);
    };
    const auto flag = [&view](int item, ResText caption, int bit) -> CheckBox& {
        return Check(Indexed("oList", item), caption,
                     {[&view, bit] { return (view.Settings.DisplayFlags & bit) != 0; },
                      [&view, bit](bool on) {
                          view.Settings.DisplayFlags =
                              on ? view.Settings.DisplayFlags | bit : view.Settings.DisplayFlags & ~bit;
                      }});
    };
    auto& ka2 = Check(Indexed("oList", 0), Str::Ka2Present,
                      {[] { return WPFKa2On && PatternHasKa2(); },
                       [&view](bool on) {
                           WPFKa2On = on;
                           if (!on)
                               CurrentWPFModel.Global.GlobalParam[Ka2Broadening].Flag = false;
                           SynthesizeProfile(view);
                       }})
                    .EnabledIf(PatternHasKa2);
    // The slit is that of a diffractometer; the phases' scales and B's start again with it.
    auto& slit = Check(Indexed("oList", 1), Str::ThetaSlit,
                       {[&view] { return view.ThetaSlit; },
                        [&view](bool on) {
                            view.ThetaSlit = on;
                            ResetScaleAndB(view);
                        }})
                     .EnabledIf([] { return CurrentWPFModel.Global.LPKind == LPGeometry::Diffractometer; });
    std::vector<Item> items{
        ka2,
        slit,
        option(2, Str::WeightSqrt, g.OptWeightSqrt),
        option(3, Str::WeightSin, g.OptWeightSin),
        option(4, Str::PeakCentroid, g.OptCentroid).OnChange(refresh),
        option(5, Str::NegativeScale, g.OptNegScale),
        option(6, Str::NegativeB, g.OptNegB),
        option(7, Str::NegativeOccupancy, g.OptNegOcc),
        // The individual widths are formed again with the new scattering factors.
        option(8, Str::Anomalous, g.OptAnomalous).OnChange([&view] {
            for (WPFPhase& phase : CurrentWPFModel.Phases)
                phase.Rec.IFWCount = 0;
            SynthesizeProfile(view);
        }),
        option(9, Str::IsotropicBOnly, g.OptIsoBOnly).Notifies(Changed::Fits),
        option(10, Str::CagliotiFwhm, g.OptCaglioti).OnChange([&view] { WidthFunctionChanged(view); }),
        option(11, Str::ToConvergence, g.OptToConvergence),
        option(12, Str::DampShifts, g.OptDampShifts),
        flag(13, Str::ShowMarkers, WPFDisplay::ReflectionMarkers).Notifies(Changed::Fits),
        flag(14, Str::ShowBackground, WPFDisplay::BackgroundCurve).Notifies(Changed::Fits),
        flag(15, Str::ShowAmorphous, WPFDisplay::AmorphousProfiles).Notifies(Changed::Fits),
        Check(Indexed("oList", 16), Str::ShowDifference,
              {[&view] { return view.ShowDifference; },
               [&view](bool on) {
                   view.ShowDifference = on;
                   if (PlotState.DifferenceView != on && IsPending(DerivedKind::Simulation)) {
                       PlotState.DifferenceView = on;
                       Notify(Changed::View);
                   }
               }}),
        // Unchecked, the largest shifts go from the R graph until a refinement reports them again.
        flag(17, Str::ShowShifts, WPFDisplay::ParameterShift).OnChange([&view] {
            if (!(view.Settings.DisplayFlags & WPFDisplay::ParameterShift))
                view.ShiftLabels.clear();
            Notify(Changed::Fits);
        }),
        Check(Indexed("oList", 18), Str::ProfileCorrelations, view.ProfileCorrelations).Notifies(Changed::Fits),
        flag(19, Str::WarningMessages, WPFDisplay::WarningMessages),
        Check(Indexed("oList", 20), Str::InitBackground, view.Settings.InitBackground),
        Check(Indexed("oList", 21), Str::InitScale, view.Settings.InitScales),
        Check(Indexed("oList", 22), Str::BackgroundInR, view.BackgroundInR),
        Check(Indexed("oList", 23), Str::InstrumentCurve, view.Settings.InstrumentCurve).OnChange([&view] {
            SyncCagliotiOption(CurrentWPFModel.Global, FollowedWidthCurve(view.Settings.InstrumentCurve));
            WidthFunctionChanged(view);
        }),
    };
    return Tight(Grid(2, items), 2);
}

/// The refinement's thresholds: a number outside its range gives way to the default on leaving.
Item ThresholdRow(WholeFitView& view)
{
    struct Threshold {
        double& Value;
        double Low, High, Default;
        ResText Tip;
    };
    WPFWindowOptions& o = view.Settings;
    const std::array<Threshold, 4> fields{{{o.CorrelationCutoff, 0.1, 1.0, 0.7, Str::CorrelationCutoffTip},
                                           {o.Eps, 0.1, 2.0, 0.5, Str::EpsTip},
                                           {o.LatticeDrift, 0.1, 9.0, 1.0, Str::LatticeDriftTip},
                                           {o.AtomShift, 0.1, 1.0, 0.3, Str::AtomShiftTip}}};
    std::vector<Item> items;
    for (int i = 0; i < int(fields.size()); ++i) {
        const Threshold& t = fields[std::size_t(i)];
        auto& field =
            Number(Indexed("txtEPS", i), {[&value = t.Value] { return value; },
                                          [t](double v) { t.Value = v >= t.Low && v <= t.High ? v : t.Default; }})
                .Mask("#0.0#")
                .StoreOnLeaving()
                .Width(5)
                .Tip(t.Tip);
        OnDoubleClick(field, [t] { t.Value = t.Default; });
        items.push_back(Grow(field));
    }
    return Tight(Row(items), 2);
}

} // namespace

/// The instrument's FWHM curves by name, the chosen one selected. Another choice gives new crystallite sizes; the
/// phases' widths follow it when they follow the instrument's curve, else the graph shows the sizes it gives.
Item WidthCurveList(WholeFitView& view, ResultGraph& graph)
{
    const auto names = [] {
        QStringList list;
        for (const InstrumentProfile& profile : InstrumentProfiles)
            list << profile.ProfileName.trimmed();
        return list;
    };
    return Choice("wList", names,
                  {[] { return FwhmCurveIndex; },
                   [&view, &graph](int k) {
                       if (k == FwhmCurveIndex || !InstrumentProfiles.Has(k))
                           return;
                       FwhmCurveIndex = k;
                       Notify(Changed::Calibration | Changed::Peaks);
                       if (view.Settings.InstrumentCurve) {
                           SyncCagliotiOption(CurrentWPFModel.Global, FollowedWidthCurve(true));
                           WidthFunctionChanged(view);
                       } else {
                           graph.Invalidate();
                       }
                   }})
        .Tip(Str::InstrumentCurve);
}

Item DisplayPage(WholeFitView& view)
{
    auto& graph = *new ResultGraph(view);
    // Room for its axes and captions beside the options, at any size of text.
    graph.setMinimumWidth(GraphWidthInCharacters * graph.fontMetrics().averageCharWidth());
    const auto normal = [&view] { return !view.ListsEnlarged; };
    auto& optionList = Panel("OptionPane", OptionList(view)).Tip(ResizeListHint(view));
    WatchEvents(optionList, QEvent::ContextMenu, [&view](QEvent&) {
        ToggleListSize(view);
        return true;
    });
    Item options = Column{
        optionList,
        Panel("SettingRows", Column{ThresholdRow(view), RangeRow(view), RegionRow(view)}).VisibleIf(normal),
        Stretch{},
    };
    auto& optionsPanel = Panel(Indexed("Frames", 1), options).VisibleIf([&view] { return !view.ShowOutputs; });
    auto& left = Panel("SetupPane", Column{optionsPanel, Grow(OutputOptions(view))}).VisibleIf([&view] {
        return !view.GraphFullSize;
    });
    // The output options take the place of the options in their width, also when the divider is placed again as the
    // tab comes back, so that the names of the options stay whole.
    WatchEvents(left, QEvent::Show, [&left, &optionsPanel](QEvent&) {
        left.setMinimumWidth(optionsPanel.minimumSizeHint().width());
        return false;
    });
    auto& choice =
        Choice("dList", {Str::RHistoryGraph, Str::Pies, Str::Bars, Str::Fwhm},
               {[&view] { return view.GraphMode; },
                [&view, &graph](int k) {
                    if (k != view.GraphMode) {
                        view.GraphMode = k;
                        graph.Invalidate();
                    }
                    view.ReadOut.clear();
                    // The largest shifts belong to the R graph, until the next refinement.
                    if (WholeFitGraph(k) != WholeFitGraph::RHistory)
                        view.ShiftLabels.clear();
                    graph.setCursor(WholeFitGraph(k) == WholeFitGraph::Fwhm ? Qt::CrossCursor : Qt::ArrowCursor);
                    ShowStatus(Status::Plain, {});
                    // Weights of phases that absorb very differently want the correction.
                    const auto kind = WholeFitGraph(k);
                    if ((kind == WholeFitGraph::Pies || kind == WholeFitGraph::Bars) &&
                        !CurrentWPFModel.Global.Brindley)
                        CheckAbsorptionSpread();
                }})
            .Tip(Str::DisplayOption);
    // The graph takes the whole tab, or gives the options their place again; the pie goes home.
    auto& fullSize = IconToggle("FlipBox", "maximise",
                                {[&view] { return view.GraphFullSize; },
                                 [&view, &graph](bool on) {
                                     view.GraphFullSize = on;
                                     graph.ResetPie();
                                     graph.Invalidate();
                                 }})
                         .Tip(Str::ToggleFullSize);
    const auto fwhm = [&view] { return WholeFitGraph(view.GraphMode) == WholeFitGraph::Fwhm; };
    auto& sizeMode = Choice("cSize", SizeFitModeNames(),
                            {[] { return int(CurrentWPFModel.Global.SizeMode); },
                             [&graph](int k) {
                                 if (k == int(CurrentWPFModel.Global.SizeMode))
                                     return;
                                 CurrentWPFModel.Global.SizeMode = SizeStrainMode(k);
                                 // The analysis of the refined widths is chosen after the fit as well: the
                                 // refinement's pages and reports take the choice that the graph shows.
                                 LastWPFResult.Model.Global.SizeMode = SizeStrainMode(k);
                                 graph.Invalidate();
                             }});
    // Beside the weight graphs: the Brindley correction and the particle size of all phases for it. The correction
    // asks for the absorption of a standard anode.
    auto& brindley = Check(Indexed("cMisc", 3), Str::BrindleyCorrection, CurrentWPFModel.Global.Brindley)
                         .OnChange([&view] { SynthesizeProfile(view); })
                         .EnabledIf([] { return PlotState.AnodeIndex < UserAnode && HasAbsorptionData(); });
    // 0 leaves the size to each phase.
    auto& size = Number(Indexed("txtAll", 4), {[] { return double(CurrentWPFModel.Global.GlobalParticleSize); },
                                               [&view](double v) {
                                                   WPFGlobalRec& g = CurrentWPFModel.Global;
                                                   if (float(v) == g.GlobalParticleSize)
                                                       return;
                                                   g.GlobalParticleSize = float(v);
                                                   if (view.Phase() && g.Brindley)
                                                       SynthesizeProfile(view);
                                               }})
                     .Range(0, 50)
                     .Decimals(2)
                     .Width(4)
                     .Tip(Str::ParticleSize);
    const auto weights = [&view] {
        const auto kind = WholeFitGraph(view.GraphMode);
        return kind == WholeFitGraph::Pies || kind == WholeFitGraph::Bars;
    };
    brindley.VisibleIf(weights);
    size.VisibleIf(weights);
    auto& title = TextBox(Indexed("txtAll", 5), {[] { return CurrentWPFModel.Title; },
                                                 [&view, &graph](const QString& text) {
                                                     SetGraphTitle(view, text);
                                                     graph.Invalidate();
                                                 }})
                      .Tip(Str::GraphTitleTip)
                      .VisibleIf([fwhm] { return !fwhm(); });
    Split split(
        Qt::Horizontal, left,
        Grow(Column{Tight(Row{Stretch{}, Panel(Indexed("Frames", 2), Tight(Row{choice, fullSize}, 2))}), Grow(graph),
                    Panel("CurveRow", Tight(Column{WidthCurveList(view, graph), Form{{Str::SizeAnalysis, sizeMode}}}))
                        .VisibleIf(fwhm),
                    Tight(Row{Grow(title), brindley, size}, 2)}));
    // The options keep the width that the divider gives them.
    KeepSplitLength(split, view.Settings.PaneWidth, MinPaneWidth);
    return split;
}

} // namespace kelo
