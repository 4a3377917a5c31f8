// The display range in numbers, with the fills of the pattern, its statistics and its scan parameters.

#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/mainlayout.h"
#include "engine/model/plotstate.h"
#include "engine/model/savedranges.h"
#include "engine/model/scans.h"
#include "engine/overlays/displayrange.h"
#include "engine/overlays/rangestatistics.h"
#include "engine/processing/peaks/paints.h"
#include "engine/services/view/coloritems.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/services/work/workstate.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colorbar.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "gui/overlays/strings.h"

namespace kelo {
namespace {

constexpr int FieldWidth = 9; // characters
constexpr int ListLines = 18; // the most rows that the statistics have

bool Unrolled()
{
    // The state is kept in MainLayout and not in the window, so it is still there when the window
    // is opened again.
    return !MainLayout.RangeWindowRolledUp;
}

bool CanPaint()
{
    // Painting needs at least some points of the current scan inside the displayed angles, and is
    // held back while the match window is open.
    return !FormOpen(WindowId::xMatch) && PointsWithin(CurrentScan, PlotState.ViewFrom, PlotState.ViewTo);
}

/// Results would stay at their old angles.
bool CanAlterScan()
{
    return !FormOpen(WindowId::xMatch) && !WorkModified();
}

std::vector<Item> FillRow(int scan, FillStyle& style, ResText caption, ResText styleTip, ResText colorTip)
{
    // The row number is captured by value, as these functions run long after this one has
    // returned. `style`, in contrast, is held by reference and must outlive the window, as the
    // members of PlotState do.
    const Bound<ColorRef> color([scan] { return ScanFillColor(scan); },
                                [scan](ColorRef chosen) { SetScanFillColor(scan, chosen); });
    auto& styles = Choice(Indexed("sList", scan), FillStyleNames(), style).Tip(styleTip).OnChange([scan] {
        // The style of the pattern is kept twice, in PlotState for this row and in the scan
        // itself, so a choice is copied over. The difference has no such second copy.
        if (scan != DifferenceScan)
            CurrentScan.CurveFillStyle = PlotState.PatternFillStyle;
        // Announced last, so that whatever redraws finds the copied style in place.
        Notify(Changed::View);
    });
    // The sample reads the style through the reference at each refresh, so its hatching follows
    // the choice beside it.
    auto& sample = ColorSample(Indexed("FillColor", scan), color).Hatched([&style] { return style; }).Tip(colorTip);
    return {caption, Row{Grow(styles), sample}};
}

Item Statistics()
{
    // A click on any heading saves the statistics; the column does not matter.
    auto& list = ListView("cList", {.Fill = StatisticsTable,
                                    .Follows = Changed::View | Changed::Scans | Changed::Peaks | Changed::Background,
                                    .OnHeaderClick = [](int) { SaveStatisticsAs(); }});
    // Makes room for the longest statistics, so that they can be read without scrolling.
    list.setMinimumHeight(list.HeightOfRows(ListLines));
    return list.Tip(Str::StatisticsTip).VisibleIf(Unrolled);
}

class xZoom : public Dialog {
public:
    xZoom();

private:
    template <class T>
    NumberField& Limit(const char* name, const T& limit, bool (*set)(double));
    Item SavedRangeRow();
    Item ScanParameters();
    void Close();

    // Set when a limit is stored with effect or a saved range is recalled, and never cleared while
    // the window lives. Close reads it to decide whether the history gets an entry.
    bool m_rangeChanged = false;
    // The index of the entry shown in the list of saved ranges, counted from 0; -1 when the last
    // of them has been deleted.
    int m_savedRange = 0;
    // A working copy, taken when the window is built. The angle fields change this copy, and the
    // scan is altered only at OK.
    ScanAngles m_angles{CurrentScan};
};

xZoom::xZoom() : Dialog(WindowId::xZoom, Str::RangeTitle, 56)
{
    ShowIdle();
    // Ctrl is read at the click: held, it asks for the automatic kind of painting, and otherwise
    // for the full one.
    const auto paint = [] { PaintPeaks(CtrlDown() ? PaintKind::Auto : PaintKind::Full, Overlapped::EraseOnly); };
    // Unrolled is the opposite of the stored flag, so storing its result flips the state.
    const auto roll = [] { MainLayout.RangeWindowRolledUp = Unrolled(); };
    SetLayout(Column{
        Grid{
            {Str::AngleRange, Limit("xbeg", PlotState.ViewFrom, SetViewFrom).Decimals(4),
             Limit("xend", PlotState.ViewTo, SetViewTo).Decimals(4),
             Check("xLock", Str::Lock, PlotState.XLock).Notifies(Changed::View)},
            {Str::IntensityRange, Limit("ymin", PlotState.ViewLo, SetViewBase).Decimals(0),
             Limit("ymax", PlotState.ViewHi, SetViewTop).Decimals(0),
             Check("yLock", Str::Lock, PlotState.YLock).Notifies(Changed::View)},
            {SavedRangeRow()},
            FillRow(1, PlotState.PatternFillStyle, Str::PrimaryPattern, Str::PrimaryStyleTip, Str::PrimaryColorTip),
            FillRow(DifferenceScan, PlotState.DifferenceFillStyle, Str::DifferencePattern, Str::DifferenceStyleTip,
                    Str::DifferenceColorTip),
        },
        Row{Button("HomeOK", Str::Reset, ZoomBack), Button("PeakOK", Str::PaintPeaks, paint).EnabledIf(CanPaint),
            Stretch{}, Button("QuitOK", Str::Close, [this] { Close(); }),
            IconButton(
                "FlipZoom", [] { return Unrolled() ? "roll-up" : "roll-down"; }, roll)
                .Tip(Str::RollTip)},
        Statistics(),
        Panel("Frame2", ScanParameters()).VisibleIf([] { return Unrolled() && CanAlterScan(); }),
    });
    // Esc takes the same way out as the Close button, so a changed range reaches the history by
    // either.
    Key("Esc", [this] { Close(); });
}

// A template because the limits are not all of one type. Each is shown as a double, and a typed
// number goes through the given setter, not into the limit directly.
template <class T>
NumberField& xZoom::Limit(const char* name, const T& limit, bool (*set)(double))
{
    // The |= always runs the setter and keeps an earlier true, so one effective change is enough,
    // even if a later one has no effect.
    const Bound<double> value([&limit] { return double(limit); },
                              [this, set](double typed) { m_rangeChanged |= set(typed); });
    // Storing waits until the field is left, so typing 15 does not set the limit to 1 on the way.
    return Number(name, value).Width(FieldWidth).StoreOnLeaving().OnEnter([] {});
}

Item xZoom::SavedRangeRow()
{
    const auto any = [] { return !SavedRanges.empty(); };
    // A recalled range counts as a change, so that closing the window enters it in the history.
    const auto recall = [this](int entry) {
        RecallSavedRange(m_savedRange = entry);
        m_rangeChanged = true;
    };
    // The list moves to entry 0 only if the range was really saved; otherwise the selection stays
    // as it was.
    const auto save = [this] {
        if (SaveViewRange())
            m_savedRange = 0;
    };
    const auto erase = [this] {
        DeleteSavedRange(m_savedRange);
        // Keeps the index within the shortened list. Deleting entry 2 of three leaves two, so it
        // becomes 1; deleting the only entry gives -1, and the list and its erase button are then
        // disabled.
        m_savedRange = std::min(m_savedRange, SavedRanges.Count() - 1);
    };
    return Row{Button("SaveOK", Str::Save, save),
               Grow(Choice("rList", SavedRangeTexts, {[this] { return m_savedRange; }, recall}).EnabledIf(any)),
               IconButton("KillOK", "erase", erase).Tip(Str::DeleteRangeTip).EnabledIf(any)};
}

Item xZoom::ScanParameters()
{
    const auto angle = [this](const char* name, ResText tip, auto get, auto set) -> Item {
        // Binds a getter and a setter of ScanAngles to the working copy. The pointer to m_angles
        // holds as long as the window does.
        const Bound<double> value(std::bind_front(get, &m_angles), std::bind_front(set, &m_angles));
        return Number(name, value).Decimals(5).Width(FieldWidth).Tip(tip);
    };
    // OK is enabled only while the typed angles differ from those of the scan.
    auto& ScanOK = Button("ScanOK", Str::OK, [this] { AlterScanAngles(m_angles); });
    return Group{ResTextNum(Str::ScanParameters, CurrentScan.NumPoints()),
                 Row{angle("txtXBeg", Str::StartAngle, &ScanAngles::Start, &ScanAngles::SetStart),
                     angle("txtXEnd", Str::FinalAngle, &ScanAngles::End, &ScanAngles::SetEnd),
                     angle("txtXInc", Str::StepAngle, &ScanAngles::Step, &ScanAngles::SetStep),
                     ScanOK.EnabledIf([this] { return m_angles.DifferFrom(CurrentScan); })}};
}

void xZoom::Close()
{
    // The entry in the history is made once, at closing, so that trying several limits does not
    // leave one entry for each.
    accept();
    if (m_rangeChanged)
        SetPlotRange(0, 0, 0, 0); // enters the view in its history
}

const Registration registration{
    [] { RegisterWindow(WindowId::xZoom, [] { return ScanCount() > 0 && OpenWindow<xZoom>(); }); }};

} // namespace
} // namespace kelo
