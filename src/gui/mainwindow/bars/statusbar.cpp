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

namespace kelo {
namespace {

constexpr int FirstPartPanel = 5;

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

/// The panels of the results and reports that the pattern has on disk.
class WorkPartPanels : public ControlOf<WorkPartPanels, QWidget> {
public:
    WorkPartPanels() : ControlOf("WorkParts")
    {
        std::vector<Item> panels;
        for (const WorkPart part : AllWorkParts()) {
            if (part == WorkPart::HitListing)
                continue;
            const QString name =
                part == WorkPart::WholeFitReport ? "Cursors(3)" : Indexed("HelloBar", FirstPartPanel + int(part));
            BarLabel& panel = BarText(name, WorkKindCode(part), [part] { OpenWorkPart(part); });
            panels.emplace_back(
                panel.Tip(WorkKindTip(part)).EnabledIf([this, part] { return Parts().contains(part); }));
        }
        LayOut(*this, Tight(Row(panels), 0));
    }

private:
    /// The disk is asked again only when the pattern's file, or the files, have changed.
    const WorkParts& Parts()
    {
        const QString pattern = ScanCount() > 0 ? DefaultSaveName() : QString();
        if (std::exchange(m_pattern, pattern) != pattern)
            m_parts = OpenWorkList();
        return m_parts;
    }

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
        Stretch{},
        new WorkPartPanels,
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
