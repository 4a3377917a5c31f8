/*
 * Builds the status bar as one row of clickable panels. Panels that show changing state take their
 * text from callbacks over shared data (`PlotState`, `PeakList`, `Prefs`, `Pointer.Readout`) and
 * hold no copy of it. Flips of a layer are announced with `Changed::View`. The read-outs refresh
 * on `Changed::Marks`, while the panels of the work parts keep a cached list that `Changed::Files`
 * invalidates and hide some of their number when the width runs short.
 */
#include "gui/mainwindow/bars/statusbar.h"

#include "engine/core/commands/preferences.h"
#include "engine/core/viewfile.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/logfile.h"
#include "engine/services/view/axisunits.h"
#include "engine/services/view/readouts.h"
#include "engine/services/view/viewrange.h"
#include "engine/services/work/workstate.h"
#include "engine/workspace/files/workparts.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/mainwindow/bars/strings.h"
#include "gui/mainwindow/framestate.h"
#include "gui/mainwindow/tools/pointer.h"

#include <QLayout>
#include <QResizeEvent>

namespace kelo {
namespace {

// Added to a part's enum value to name its panel: value 2 gives index 7, clear of the indices 1, 2
// and 4 that `MakeStatusBar` uses itself.
constexpr int FirstPartPanel = 5;

// Notifies after the flip, so that listeners read the new state of the layer.
void FlipLayer(bool& shown)
{
    shown = !shown;
    Notify(Changed::View);
}

void FlipPeakMarks()
{
    if (PeakList.Count() > 0)
        FlipLayer(PlotState.ShowLayers.Peaks);
}

/// Without margins there is no button that returns to the full range, so the idle log panel stands in for it.
QString LogPanelText()
{
    const bool zoomed = PlotState.ViewFrom != DataFrom() || PlotState.ViewTo != DataTo();
    return Prefs.LogMode == LogKind::Off && MainLayout.Marginless && zoomed ? GetResText(Str::Unzoom) : LogStateText();
}

void ShowLogOrUnzoom()
{
    // Only the log mode decides: with logging off, a click restores the full range whichever text
    // the panel shows.
    if (Prefs.LogMode == LogKind::Off)
        ZoomFull();
    else
        ViewFile(LogFileName(), ViewMode::Log);
}

/// What the plot reads under the mouse. A click changes the quantity, whose heading shows until the mouse moves on.
class ReadoutPanel : public BarLabel {
public:
    ReadoutPanel(Readout label, QString CursorReadout::*text, ResText unknown)
        : BarLabel(
              Indexed("Cursors", int(label)),
              [text, unknown] {
                  // The member pointer picks one string of the shared read-out, so one class
                  // serves three quantities; an empty string means no reading.
                  return (Pointer.Readout.*text).isEmpty() ? GetResText(unknown) : Pointer.Readout.*text;
              },
              [label, text] { Pointer.Readout.*text = ReadoutCaption(label); })
    {
        // Of a fixed size, so that a move of the mouse never has the window laid out.
        RoomFor("2T=000.0000");
        setFixedSize(sizeHint());
    }

private:
    Subscription m_moves{Changed::Marks, [this] { ShowValue(); }};
};

/// The panels of the results and reports that the pattern has on disk. In a narrow window those of parts that the
/// pattern does not have give way first, then those at the right end, so that the panels never overlap.
class WorkPartPanels : public ControlOf<WorkPartPanels, QWidget> {
public:
    WorkPartPanels() : ControlOf("WorkParts")
    {
        std::vector<Item> panels{Stretch{}};
        for (const WorkPart part : AllWorkParts()) {
            if (part == WorkPart::HitListing)
                continue;
            const QString name =
                part == WorkPart::WholeFitReport ? "Cursors(3)" : Indexed("HelloBar", FirstPartPanel + int(part));
            BarLabel& panel = BarText(name, WorkKindCode(part), [part] { OpenWorkPart(part); });
            // Index into `m_panels` and `m_fitting`, not the enum value, since the skipped hit
            // listing would put the two out of step.
            const int place = int(m_panels.size());
            panel.Tip(WorkKindTip(part))
                .EnabledIf([this, part] { return Parts().contains(part); })
                .VisibleIf([this, place] { return m_fitting.at(size_t(place)); });
            m_panels.push_back({part, &panel});
            panels.emplace_back(panel);
        }
        // One entry per panel, because the visibility callbacks read it with `at()`, which throws
        // past the end.
        m_fitting.assign(m_panels.size(), true);
        LayOut(*this, Tight(Row(panels), 0));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // A minimum width of 0 lets the window shrink below the sum of the labels, which leaves the
    // choice of panels to `Fit`.
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }

protected:
    void ShowValue() override { Fit(); }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        Fit();
    }

private:
    struct PartPanel {
        WorkPart Part;
        BarLabel* Label;
    };

    // Starts from all panels shown, so hidden ones come back as the bar widens. Five panels of 50
    // need 250; at a width of 200, hiding one brings the need to 200 and the search stops.
    void Fit()
    {
        std::vector<bool> fitting(m_panels.size(), true);
        int needed = 0;
        for (const PartPanel& panel : m_panels)
            needed += panel.Label->sizeHint().width();
        const auto giveWay = [&](bool partsTheyHave) {
            // The test comes before the decrement, so the unsigned index runs from the last panel
            // to 0 without wrapping in the body.
            for (size_t i = m_panels.size(); i-- > 0 && needed > width();) {
                if (fitting[i] && Parts().contains(m_panels[i].Part) == partsTheyHave) {
                    fitting[i] = false;
                    needed -= m_panels[i].Label->sizeHint().width();
                }
            }
        };
        giveWay(false);
        giveWay(true);
        // The new choice is stored before the labels refresh, as their callbacks read `m_fitting`.
        // An unchanged choice ends here and spares the refresh.
        if (std::exchange(m_fitting, fitting) == fitting)
            return;
        for (const PartPanel& panel : m_panels)
            panel.Label->Refresh();
    }

    /// The disk is asked again only when the pattern's file, or the files, have changed.
    const WorkParts& Parts()
    {
        const QString pattern = ScanCount() > 0 ? DefaultSaveName() : QString();
        if (std::exchange(m_pattern, pattern) != pattern)
            m_parts = OpenWorkList();
        return m_parts;
    }

    std::vector<PartPanel> m_panels;
    std::vector<bool> m_fitting;
    // Unset differs from an empty name, so a reset makes `Parts` ask for the list again even when
    // no pattern is loaded.
    std::optional<QString> m_pattern;
    WorkParts m_parts;
    Subscription m_fileChanges{Changed::Files, [this] { m_pattern.reset(); }};
};

} // namespace

QWidget& MakeStatusBar()
{
    const Item panels = Row{
        BarText("HelloBar(1)", PatternStateText, [] { FlipLayer(PlotState.ShowLayers.Pattern); })
            .RoomFor("Derived Pattern")
            .Tip(Str::HidePatternTip),
        BarDivider(),
        BarText(
            "HelloBar(2)", [] { return PeakStatePanel().Text; }, FlipPeakMarks)
            .RoomFor("000 Peaks")
            .Tip([] { return PeakStatePanel().ToolTip; }),
        BarDivider(),
        new ReadoutPanel(Readout::Angle, &CursorReadout::Angle, Str::UnknownAngle),
        new ReadoutPanel(Readout::Spacing, &CursorReadout::Spacing, Str::UnknownSpacing),
        new ReadoutPanel(Readout::Intensity, &CursorReadout::Intensity, Str::UnknownIntensity),
        BarDivider(),
        BarText(
            "HelloBar(4)", [] { return XUnitTitle(); }, [] { SetXUnit(CycleXUnit(StepWay::Primary)); })
            .Tip(Str::ChangeAxisTip),
        Grow(new WorkPartPanels),
        BarDivider(),
        BarText("Cursors(4)", LogPanelText, ShowLogOrUnzoom)
            .OnRightClick([] { Command::ShowPreferences(PrefsPage::Misc); })
            .Tip([] { return LogKindText(Prefs.LogMode); }),
    };
    PanelBox& bar = Panel("HelloBar", Tight(panels, 0));
    bar.layout()->setContentsMargins(4, 1, 4, 1);
    return bar.EnabledIf(CanWorkOnPattern).VisibleIf([] { return !MainLayout.HideStatusBar; });
}

} // namespace kelo
