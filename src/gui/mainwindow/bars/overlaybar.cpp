/*
 * Fills the bar with two halves, scans at the left and sticks at the right, with the button that
 * places the bar in the middle. Each half pairs a group of tools with an OverlayChoice, and both
 * act on shared state such as PlotState.ActiveScan and OverlayIndex, so the lists keep no
 * selection of their own. The conditions given to EnabledIf and VisibleIf decide which half shows
 * and whether it can be used. Between the panes a left press on a list is withheld from the combo
 * box until it proves to be a click or a drag of the splitter.
 */
#include "gui/mainwindow/bars/overlaybar.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/commands/plotmarks.h"
#include "engine/core/windows.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/view/blink.h"
#include "engine/services/work/loadedscans.h"
#include "engine/workspace/scans/scanadjust.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "engine/workspace/sticks.h"
#include "gui/kit/controls/stepbutton.h"
#include "gui/kit/icons.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/bars/strings.h"
#include "gui/mainwindow/frameactions.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/palettes/stickpalette.h"

#include <QApplication>
#include <QBoxLayout>
#include <QMouseEvent>

namespace kelo {
namespace {

// Scan numbers below this are not listed as overlays: with ScanCount() at 4 the list holds scans
// 2, 3 and 4.
constexpr int FirstOverlaidScan = 2;
constexpr int LeastListCharacters = 4;

/// A list of overlays, each with a patch of its colour. They are numbered from `first`.
class OverlayChoice : public ComboBox {
public:
    // Selected is a reference, read anew whenever the list asks for its current entry, so it must
    // name a variable that outlives the control. The other members that are called are plain
    // function pointers, so a lambda handed in here cannot capture anything.
    struct Source {
        int First;
        int (*Last)();
        QString (*Caption)(int number);
        ColorRef (*Color)(int number);
        const int& Selected;
        void (*Select)(int number);
    };

    // The base class is built first, while m_source does not exist yet, so the lambdas hold copies
    // of the source instead of reaching for the member. Entries count from 0: with First at 2,
    // selected scan 5 is entry 3, and choosing entry 3 selects scan 5.
    OverlayChoice(const QString& name, const Source& source)
        : ComboBox(name, [source] { return Captions(source); },
                   {[source] { return source.Selected - source.First; },
                    [source](int entry) { source.Select(entry + source.First); }}),
          m_source(source)
    {
        Width(LeastListCharacters);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::ArrowCursor);
        PreviewEntries(*this);
    }

protected:
    // Between the panes the lists fill most of the bar, which is the panes' splitter too: a list drops down when it
    // is clicked, and a vertical drag that starts on it drags the bar.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_pressedOnBar)
            return; // another button, while the left one is held
        // m_pressedOnBar doubles as the sign that this class handles the gesture; while it is
        // null, press, move and release go to ComboBox unchanged.
        m_pressedOnBar = event->button() == Qt::LeftButton ? Bar() : nullptr;
        if (!m_pressedOnBar)
            return ComboBox::mousePressEvent(event);
        m_pressedAt = event->globalPosition().toPoint();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_pressedOnBar)
            return ComboBox::mouseMoveEvent(event);
        const QPoint place = event->globalPosition().toPoint();
        // A drag starts once the pointer is startDragDistance() above or below the press, and it
        // starts from the place of the press, so the distance already covered counts. The cursor
        // is overridden only when StartDrag returns true, as each override of it has to be
        // restored once.
        if (!m_pressedOnBar->Dragging() && std::abs(place.y() - m_pressedAt.y()) >= QApplication::startDragDistance() &&
            m_pressedOnBar->StartDrag(m_pressedAt))
            QApplication::setOverrideCursor(Qt::SplitVCursor);
        m_pressedOnBar->DragTo(place);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!m_pressedOnBar)
            return ComboBox::mouseReleaseEvent(event);
        if (event->button() != Qt::LeftButton)
            return;
        SplitBar* bar = std::exchange(m_pressedOnBar, nullptr);
        if (bar->Dragging()) {
            bar->EndDrag();
            QApplication::restoreOverrideCursor();
        } else {
            showPopup();
        }
    }

    void ShowValue() override
    {
        ComboBox::ShowValue();
        for (int entry = 0; entry < count(); ++entry) {
            // Colours can change while the captions stay, so each patch is checked against the
            // colour kept in the entry's data, and an icon is made only where they differ. A new
            // entry has no data yet and so counts as different.
            if (const QColor color = ToQColor(m_source.Color(entry + m_source.First)); itemData(entry) != color) {
                setItemData(entry, color);
                setItemIcon(entry, SwatchIcon(color));
            }
        }
    }

private:
    static QStringList Captions(const Source& source)
    {
        QStringList captions;
        for (int number = source.First; number <= source.Last(); ++number)
            captions << source.Caption(number);
        return captions;
    }

    /// The bar while it is the splitter between the panes.
    SplitBar* Bar() const
    {
        // The nearest SplitBar above decides; while it is not between the panes the result is null
        // and the list acts as a plain combo box.
        for (QWidget* above = parentWidget(); above; above = above->parentWidget())
            if (auto* bar = dynamic_cast<SplitBar*>(above))
                return OverlayBarMode() == OverlayBarPlace::BetweenPanes ? bar : nullptr;
        return nullptr;
    }

    Source m_source;
    SplitBar* m_pressedOnBar = nullptr; ///< While the left button is held down on the list between the panes.
    QPoint m_pressedAt;                 ///< On the screen.
};

StepButton& ScanButton(int number, const char* icon, ResText tip)
{
    return Stepper(Indexed("oTools", number), icon, tip).EnabledIf(HasOverlaidScans);
}

/// It steps for as long as it is held; Ctrl resets the value instead. The panes' ranges follow at the release.
StepButton& AdjustingButton(int number, const char* icon, ResText tip, StepResult (*step)(StepWay), void (*reset)())
{
    // A reset reports Changed as a step that moved the value would; with Ctrl the way of the press
    // has no effect.
    const auto stepOrReset = [step, reset](const ButtonStep& press) {
        if (!press.Ctrl())
            return step(press.Way);
        reset();
        return StepResult{.Changed = true};
    };
    return ScanButton(number, icon, tip).OnStep(stepOrReset).OnRelease([](const ButtonStep&) { UpdateScanRange(); });
}

void SwapOrFlash(const ButtonStep& click)
{
    click.Way == StepWay::Primary ? SwapScan() : Command::FlashScan(PlotState.ActiveScan);
}

void EraseOneOrAll(const ButtonStep& click)
{
    click.Way == StepWay::Primary ? EraseOver() : EraseAllScans();
}

// While a list has its own window, that is where its entries are worked on.
bool ScansWorkedHere()
{
    return HasOverlaidScans() && !FormOpen(WindowId::xScan);
}

bool SticksWorkedHere()
{
    return OverlayCount() > 0 && !FormOpen(WindowId::xBars);
}

Item ScanTools()
{
    // ScanButton already asks for an overlaid scan; the next-scan button asks for more than two
    // scans, so that there is another overlay to step to. With scans 1 and 2 loaded it is
    // disabled.
    const Row buttons{
        ScanButton(7, "erase", Str::EraseScanTip).OnRelease(EraseOneOrAll),
        ScanButton(6, "scan-subtract", Str::SubtractScanTip)
            .OnRelease([](const ButtonStep&) { FlipScanDifference(); })
            .CheckedIf([] { return PlotState.ScanDiffOn; }),
        ScanButton(5, "scan-sum", Str::AddScanTip).OnRelease([](const ButtonStep&) { FlipScanSum(); }).CheckedIf([] {
            return PlotState.ScanSumOn;
        }),
        AdjustingButton(4, "scan-shift", Str::ShiftScanTip, StepScanShift, ResetOrFitScanShift),
        AdjustingButton(3, "scan-offset", Str::OffsetScanTip, StepScanOffset, ResetScanOffset),
        AdjustingButton(2, "scan-scale", Str::ScaleScanTip, StepScanScale, ResetOrFitScanScale),
        ScanButton(1, "scan-swap", Str::SwapScanTip).OnRelease(SwapOrFlash),
        ScanButton(0, "scan-next", Str::NextScanTip)
            .OnRelease([](const ButtonStep& click) { StepScan(click.Way); })
            .EnabledIf([] { return ScanCount() > FirstOverlaidScan; }),
        BarText("ListScan", ScanCountCaption, ToggleScanList)
            .RoomFor("00*")
            .OnRightClick(FlipScansHidden)
            .Tip(Str::OverlayCountTip)
            .EnabledIf(HasOverlaidScans),
    };
    // With no scans overlaid the group still shows, disabled, as long as the editing toolbar is
    // elsewhere; once that toolbar sits in this bar, the group makes way for it.
    return Panel("ScanTools", Tight(buttons, 0)).EnabledIf(ScansWorkedHere).VisibleIf([] {
        return HasOverlaidScans() || !ToolboxInOverlayBar();
    });
}

Item StickTools()
{
    BarLabel& ListBars = BarText("ListBars", StickCountText, ToggleOverlayList).RoomFor("00*");
    ListBars.OnRightClick(FlipSticksHidden).Tip(Str::OverlayCountTip);
    return Panel("StickTools", Tight(Row{ListBars, new StickPalette}, 0)).EnabledIf(SticksWorkedHere).VisibleIf([] {
        return OverlayCount() > 0 || !ToolboxInOverlayBar();
    });
}

Item ScanList()
{
    auto* OverList = new OverlayChoice("OverList", {
                                                       .First = FirstOverlaidScan,
                                                       .Last = ScanCount,
                                                       .Caption = PatternCaption,
                                                       .Color = [](int scan) { return PatternRecs(scan).LineColor; },
                                                       .Selected = PlotState.ActiveScan,
                                                       .Select = SelectScanOverlay,
                                                   });
    return OverList->Tip(Str::ScanOverlayList).EnabledIf(ScansWorkedHere).VisibleIf(HasOverlaidScans);
}

Item StickList()
{
    auto* DIList = new OverlayChoice(
        "DIList", {
                      .First = 1,
                      .Last = OverlayCount,
                      .Caption = [](int overlay) { return RefOverlayCaption(RefOverlay[overlay], true); },
                      .Color = [](int overlay) { return RefOverlay[overlay].Color; },
                      .Selected = OverlayIndex,
                      .Select = SelectStickOverlay,
                  });
    // With neither kind of overlay and the editing toolbar elsewhere, this list shows although it
    // is empty. The scan list has no such case, so just one empty list fills the bar.
    return DIList->Tip(Str::PdfOverlayList).EnabledIf(SticksWorkedHere).VisibleIf([] {
        return OverlayCount() > 0 || (!HasOverlaidScans() && !ToolboxInOverlayBar());
    });
}

void StepBarPlace(StepWay way)
{
    MainLayout.OverlayBarAlign =
        Cycled(MainLayout.OverlayBarAlign, way, OverlayBarPlace::BetweenPanes, OverlayBarPlace::Bottom);
    Notify(Changed::Layout);
}

} // namespace

OverlayBar::OverlayBar(Splitting splitting) : SplitBar("Toolbar(2)", Qt::Vertical, std::move(splitting))
{
    ToolButton& AlignOK = BarButton(
        "AlignOK", "bar-place", Str::PlaceBarTip, [] { StepBarPlace(StepWay::Secondary); }, IconSide::Small);
    AlignOK.OnRightClick([] { StepBarPlace(StepWay::Primary); });
    LayOut(*this, Tight(Row{ScanTools(), Grow(ScanList()), AlignOK, Grow(StickList()), StickTools()}, 3), 2);
    DraggableIf([] { return OverlayBarMode() == OverlayBarPlace::BetweenPanes; }).VisibleIf(OverlayBarShown);
}

void OverlayBar::Dock(QWidget& toolBox)
{
    auto& row = static_cast<QBoxLayout&>(*layout());
    // With no overlay at all the toolbox may stretch over the free room; otherwise that room is
    // left to the lists.
    const int stretch = HasAnyOverlay() ? 0 : 1;
    const int place = row.indexOf(&toolBox);
    // Nothing is moved when the toolbox is already at the wanted end with the wanted stretch. An
    // index of -1 means that it is not in this row yet, so it goes on to the insertion.
    if (place >= 0 && (place > 0) == HasOverlaidScans() && row.stretch(place) == stretch)
        return;
    row.removeWidget(&toolBox);
    // With overlaid scans it goes to the right end, on the side of the sticks, otherwise to the
    // left, on the side of the scans; -1 appends.
    row.insertWidget(HasOverlaidScans() ? -1 : 0, &toolBox, stretch, Qt::AlignCenter);
}

} // namespace kelo
