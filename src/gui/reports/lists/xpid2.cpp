// The window of the compact peak identification report.

#include "engine/core/registration.h"
#include "engine/model/peaks.h"
#include "engine/reports/peakidreports.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/reports/lists/resultlist.h"
#include "gui/reports/lists/strings.h"

namespace kelo {
namespace {

constexpr int Place = 18;

ListContent CompactList()
{
    return PeakIdRows(CompactIdTable);
}

class xPID2 : public ResultListWindow {
public:
    xPID2() : ResultListWindow(WindowId::xPID2, Place, CompactList(), SideList::PeakIdCompact)
    {
        PeakHeader.PeakPick = 0;
        const ReportOutput report{Str::CompactReport, "idc", PrintPeakIDReport, SaveIDC};
        SetPeakReportButtons(
            report,
            {
                Check("ColorOK", Str::ColorPhases, PeakHeader.ColorPhases).Notifies(Changed::Appearance),
            },
            CompactIdNotes);
    }
};

const Registration registration{[] {
    // The View menu makes sure of a peak list first; the peak dialog offers the reports only with peaks.
    RegisterWindow(WindowId::xPID2, [] { return !PeakList.Empty() && OpenWindow<xPID2>(); });
    RegisterSideList(SideList::PeakIdCompact, CompactList);
}};

} // namespace
} // namespace kelo
