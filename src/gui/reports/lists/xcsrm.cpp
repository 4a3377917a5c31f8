// The window of the 2-theta calibration report.

#include "engine/core/commands/fitting.h"
#include "engine/core/registration.h"
#include "engine/model/plotstate.h"
#include "engine/model/reflections.h"
#include "engine/processing/calibration/calibration.h"
#include "engine/reports/calibrationreport.h"
#include "engine/reports/peakactions.h"
#include "engine/workspace/commands/saving.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/reports/lists/resultlist.h"
#include "gui/reports/lists/strings.h"

namespace kelo {
namespace {

// Lists the lines of the 2-theta calibration above a status bar with the results of the fit.
// CalibrationList supplies the rows, the selection and the deletion to both the window and the
// side list, and a row number is used directly as an index into Refl.
constexpr int Place = 36;

int FirstLineInView()
{
    // Takes the first line, in the order of Refl, that lies above the left end of the view. With
    // lines at 20, 30 and 40 and a view from 25, the offset is 1 and the row is 2, as rows count
    // from 1. If no line lies above it, or there are none, the first row is returned.
    const auto line =
        std::ranges::find_if(Refl, [](const ReflRec& one) { return one.TwoThetaCalc > PlotState.ViewFrom; });
    return line == Refl.end() ? 1 : int(line - Refl.begin()) + 1;
}

ListContent CalibrationList()
{
    return {
        .Fill = [] { return CalibrationTable(); },
        .Follows = ListedValues,
        .CurrentRow = AtFirst(FirstLineInView),
        .OnSelect = [](int row) { Command::IdenLine(Refl[row].TwoThetaCalc); },
        .OnDelete = [](const QList<int>& rows) { EraseCalibrationLine(rows.first()); },
    };
}

Item StatusBar()
{
    // The same function gives the label its text and decides whether it shows: without doubts the
    // joined text is empty and the label is hidden. It is captured by copy, as the label still
    // calls it after StatusBar has returned.
    const auto doubts = [] { return CurrentCalibrationDoubts().join('\n'); };
    return Column{Tight(Row{Label("HelloBar(1)", FitEsdLine).Framed(), Label("HelloBar(2)", MeanDeviationText).Framed(),
                            Grow(Label("HelloBar(3)", CurveFormulaText).Framed())},
                        2),
                  Label("Doubts", doubts).Wrapped().VisibleIf([doubts] { return !doubts().isEmpty(); })};
}

class xCSRM : public ResultListWindow {
public:
    xCSRM() : ResultListWindow(WindowId::xCSRM, Place, CalibrationList(), SideList::Calibration)
    {
        const ReportOutput report{Str::CalibrationReport, "2th", PrintCellRefine, SaveRSRM};
        SetButtons(
            {
                CloseButton(),
                PrintReportButton(report),
                Button("ListSave", Str::Save, SaveLabelledThetaCurve).EnabledIf(CalibrationFitted),
                Button("ListCopy", Str::Copy, CopyCalibrationTable),
                ExportButton(report, "ListFile"),
                EraseButton(),
                Button("ListTrim", Str::Trim, TrimUnmatchedLines).Tip(Str::TrimLinesTip),
            },
            StatusBar());
        Key("Ctrl+G", {});
        Key("Ctrl+J", {});
    }
};

const Registration registration{[] {
    // Without calibration lines the second operand is not evaluated, and no window is built.
    RegisterWindow(WindowId::xCSRM, [] { return HasCalibrationLines() && OpenWindow<xCSRM>(); });
    RegisterSideList(SideList::Calibration, CalibrationList);
}};

} // namespace
} // namespace kelo
