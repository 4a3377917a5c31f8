// The window of the peak paint report.

#include "engine/core/commands/fitting.h"
#include "engine/core/registration.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "engine/processing/peaks/paints.h"
#include "engine/reports/paintreport.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/coloritems.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colorbar.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/reports/lists/resultlist.h"
#include "gui/reports/lists/strings.h"

#include <QKeyEvent>

namespace kelo {
namespace {

// Lists the painted peak areas and lets the style and colour of the selected one be changed.
// PaintedList describes the rows for both the window and the side list. The controls write
// straight into the selected record of PaintList and then announce Changed::Areas, which the list
// follows, so an edit comes back as a refilled table.
constexpr int Place = 42;

ListContent PaintedList()
{
    // A list that gains or loses an area opens again at the first one; a new style or colour leaves the row chosen.
    const auto firstAfterCountChange = [listed = -1]() mutable {
        // The old count is swapped out and compared with the new one. From -1 with 3 areas the
        // first call gives 1, the next call with 3 gives 0, and after a deletion 3 against 2 gives
        // 1 again.
        return std::exchange(listed, PaintList.Count()) != PaintList.Count() ? 1 : 0;
    };
    return {
        .Fill = PaintTable,
        .Follows = ListedValues | Changed::Areas,
        .CurrentRow = firstAfterCountChange,
        .OnSelect = [](int row) { Command::IdenPeak(PaintList[row].CentroidAngle); },
        .OnDelete = [](const QList<int>& rows) { ErasePaint(rows.first()); },
    };
}

class xArea : public ResultListWindow {
public:
    xArea() : ResultListWindow(WindowId::xArea, Place, PaintedList(), SideList::PaintedPeaks)
    {
        const ReportOutput report{Str::PaintReport, "sum", PrintPeakMeasure, SaveSUM};
        // The chosen style goes into the selected area and into the preferences by one assignment,
        // so the two agree after each choice; the colour below works the same way.
        const Bound<int> style{
            [this] { return int(SelectedPaint().PaintStyle); },
            [this](int chosen) { Prefs.PeakPaintFill = SelectedPaint().PaintStyle = FillStyle(chosen); }};
        const Bound<ColorRef> color{
            [this] { return SelectedPaint().PaintColor; },
            [this](ColorRef chosen) { Prefs.PeakPaintColor = SelectedPaint().PaintColor = chosen; }};
        Sizable(960, 280);
        SetButtons({
            CloseButton("ListExit"),
            PrintReportButton(report),
            ExportButton(report),
            Button("ListCopy", Str::Copy, [] { CopyListToClipboard(PaintTable(), {.FirstColumn = 1}); }),
            Divider(),
            Choice("cList", FillStyleNames(), style).Notifies(Changed::Areas),
            ColorChoice("ColorOK", color).Tip(Str::ChangeFillColorTip).Notifies(Changed::Areas),
            ColorSample("ColorBox", color)
                .Hatched([this] { return SelectedPaint().PaintStyle; })
                .Notifies(Changed::Areas),
            Divider(),
            Check("HideCT", Str::HideCentroids, Prefs.HideCentroidRows).Notifies(Changed::Areas),
            Check("HideBG", Str::HideBackgrounds, Prefs.HideCountRows).Notifies(Changed::Areas),
            Check("HideOK", Str::HideInfoBoxes, Not(PeakHeader.PaintLabels)).Notifies(Changed::Areas),
        });
        Key("Ctrl+G", {});
        Key("Ctrl+J", {});
    }

protected:
    /// Delete erases an area only in the list, not from the style and hide controls.
    void keyPressEvent(QKeyEvent* event) override
    {
        // A key that the focused control leaves unhandled travels up to the window. Ignoring
        // Delete here keeps it from the base class, while other keys still reach it.
        if (event->key() == Qt::Key_Delete)
            return event->ignore();
        ResultListWindow::keyPressEvent(event);
    }

private:
    // Returns a reference into PaintList, so writing to it changes the area itself. Ask anew for
    // each use, because the selection can move between two calls.
    PaintRec& SelectedPaint() const { return SelectedOf(PaintList); }
};

const Registration registration{[] {
    // The test for an empty list comes first, so the window is not built without an area for its
    // controls to show.
    RegisterWindow(WindowId::xArea, [] { return !PaintList.Empty() && OpenWindow<xArea>(); });
    RegisterSideList(SideList::PaintedPeaks, PaintedList);
}};

} // namespace
} // namespace kelo
