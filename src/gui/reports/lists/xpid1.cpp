// The window of the extended peak identification report.

#include "engine/core/registration.h"
#include "engine/fitting/phasematch.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/reports/peakcolumns.h"
#include "engine/reports/peakidreports.h"
#include "engine/searchmatch/peakassignment.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/reports/lists/resultlist.h"
#include "gui/reports/lists/strings.h"

namespace kelo {
namespace {

constexpr int Place = 17;

/// Matches the peaks again only when that can come out differently, so that a line chosen by hand outlasts a mere
/// change of the view.
class CurrentMatch {
public:
    void Update()
    {
        if (std::exchange(m_zeroShift, PlotState.ZeroShift) != PlotState.ZeroShift)
            MatchPeaksToLines();
    }

private:
    std::optional<float> m_zeroShift; // at the last match; none when that is out of date
    Subscription m_changes{Changed::Peaks | Changed::Overlays | Changed::Scans | Changed::Wavelength |
                               Changed::Settings,
                           [this] { m_zeroShift.reset(); }};
};

ListContent ExtendedList()
{
    const auto fill = [match = std::make_shared<CurrentMatch>()] {
        match->Update();
        return ExtendedIdTable();
    };
    return PeakIdRows(fill);
}

class xPID1 : public ResultListWindow {
public:
    xPID1() : ResultListWindow(WindowId::xPID1, Place, ExtendedList(), SideList::PeakIdExtended)
    {
        PeakHeader.PeakPick = 0;
        const ReportOutput report{Str::ExtendedReport, "ide", PrintLineShifts, SaveIDE};
        const Bound<int> chosen{[this] { return ChosenLine(); }, [this](int line) { ChooseLine(line); }};
        Sizable(860, 440);
        SetPeakReportButtons(
            report, {
                        Check("ColorOK", Str::ColorPhases, PeakHeader.ColorPhases).Notifies(Changed::Appearance),
                        Check("RowOK", Str::ColorEntireRow, PeakHeader.ColorRows).Notifies(Changed::Appearance),
                        // The choice of lines takes the width that the window has beside the buttons.
                        Grow(Choice(
                                 "qList", [this] { return LineTexts(); }, chosen)
                                 .Width(28, 6)
                                 .VisibleIf([this] { return Lines().size() > 1; })),
                    });
    }

private:
    PeakRec& SelectedPeak() const { return PeakList[IdentifiedPeak(List().SelectedRow())]; }

    std::vector<LineRec> Lines() const { return PeakLineChoices(SelectedPeak()); }

    QStringList LineTexts() const
    {
        QStringList texts;
        for (const LineRec& line : Lines())
            texts << LineChoiceText(line, line.TwoTheta);
        return texts;
    }

    int ChosenLine() const
    {
        const std::vector<LineRec> lines = Lines();
        const auto chosen = std::ranges::find_if(lines, [&peak = SelectedPeak()](const LineRec& line) {
            return line.Tag == peak.LinePhase && line.TwoTheta == peak.LineTwoTheta;
        });
        return chosen == lines.end() ? -1 : int(chosen - lines.begin());
    }

    void ChooseLine(int position)
    {
        AssignPeakLine(SelectedPeak(), Lines().at(position));
        List().FillpList();
    }
};

const Registration registration{[] {
    // The View menu makes sure of a peak list first; the peak dialog offers the reports only with peaks.
    RegisterWindow(WindowId::xPID1, [] { return !PeakList.Empty() && OpenWindow<xPID1>(); });
    RegisterSideList(SideList::PeakIdExtended, ExtendedList);
}};

} // namespace
} // namespace kelo
