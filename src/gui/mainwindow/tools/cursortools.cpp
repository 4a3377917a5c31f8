/*
 * Draws companion lines for the angle under the mouse, taken as one known line. Both tools read
 * the shared Pointer and do nothing while PointerOnLine is empty. The first calculates its lines
 * anew at each drawing, and a click switches the tungsten lines on or off. The second keeps its
 * cell in the shared LatticeCursor: moves, clicks and letter keys refit it to the pointer, and
 * Draw shows the lines that result.
 */
#include "gui/mainwindow/tools/cursortools.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/graphics/plot/plot.h"
#include "engine/model/anodes.h"
#include "engine/surface/surface.h"
#include "engine/workspace/plot/latticecursor.h"
#include "engine/workspace/zoomtool.h"
#include "gui/mainwindow/tools/marks.h"
#include "gui/mainwindow/tools/pointer.h"
#include "gui/mainwindow/tools/strings.h"
#include "numlib/plot/markers.h"

namespace kelo {

namespace {

constexpr double LeastMarkHeight = 30; // twips

/// Where the mouse is, while it points at an angle that a line can have.
std::optional<QPoint> PointerOnLine()
{
    // Both limits are excluded. The result is also empty when Pointer.At is.
    if (Pointer.MouseAngle > 0 && Pointer.MouseAngle < 180)
        return Pointer.At;
    return std::nullopt;
}

void FitLatticeToPointer()
{
    const std::optional<QPoint> at = PointerOnLine();
    if (!at)
        return;
    // The second argument is the height of the pointer as a share of the pane, from the bottom: y
    // = 1500 in a pane 6000 high gives 0.75. The maximum of 1 prevents a division by zero.
    LatticeCursor.FitTo(Pointer.MouseAngle, 1 - double(at->y()) / std::max(ZoomBoxSize.height(), 1));
    ShowStatus(Status::Transient, LatticeCursor.CellText());
}

} // namespace

AfterRelease Ka2CursorTool::Release(const PaneMouse&)
{
    Ka2MarkOn = !Ka2MarkOn;
    return AfterRelease::Nothing;
}

void Ka2CursorTool::Draw(const Plot& plot) const
{
    const std::optional<QPoint> at = PointerOnLine();
    if (!at)
        return;
    const auto drawLineMark = [&plot](std::optional<double> angle, double height, PlotColor color, ResText label) {
        // A line may have no angle, or one outside the plotted range; neither is drawn.
        if (!angle || !plot.Map.Holds(*angle))
            return;
        const QPointF top(plot.Map.XOf(*angle), plot.Box().bottom() - height);
        DrawStickMark(plot, top, color);
        if (Pointer.CtrlHeld)
            DrawMarkLabel(plot, top, label, color);
    };

    const AnodeRec& anode = CurrentAnode();
    const CompanionAngles lines = Ka2Calc(Pointer.MouseAngle, anode.KAlpha1, anode.KAlpha2, anode.KBeta);
    const double height = plot.Box().bottom() - at->y();
    drawLineMark(Pointer.MouseAngle, height, PlotColor::Reflections, Str::Ka1MarkLabel);
    // Left out where it would fall closer to the pointer than the target can resolve. The ratio
    // sets its height: with a ratio of 2 it is half as high as the first mark.
    if (lines.KAlpha2 && plot.Map.XOf(*lines.KAlpha2) - at->x() >= plot.Target.Resolution())
        drawLineMark(lines.KAlpha2, height / anode.Ratio, PlotColor::Reflections, Str::Ka2MarkLabel);
    // The added least height keeps weak lines visible when the pointer is low. At a height of 3000
    // this mark gets 200 + 30 = 230, and the tungsten marks below get 130 and 80.
    drawLineMark(lines.KBeta, height / 15 + LeastMarkHeight, PlotColor::Reflections, Str::KBeta);
    if (Ka2MarkOn) {
        drawLineMark(lines.TungstenLAlpha1, height / 30 + LeastMarkHeight, PlotColor::Blinker, Str::TungstenAlphaLabel);
        drawLineMark(lines.TungstenLBeta1, height / 60 + LeastMarkHeight, PlotColor::Blinker, Str::TungstenBetaLabel);
    }
}

QString Ka2CursorTool::Hint() const
{
    return Str::Ka2ToolHint;
}

void LatticeCursorTool::Hover(const PaneMouse&)
{
    FitLatticeToPointer();
}

AfterRelease LatticeCursorTool::Release(const PaneMouse& mouse)
{
    // The step comes first, so that the fit uses the newly chosen line.
    LatticeCursor.StepLine(mouse.Left() ? StepWay::Primary : StepWay::Secondary);
    FitLatticeToPointer();
    return AfterRelease::Nothing;
}

bool LatticeCursorTool::Key(int key, Qt::KeyboardModifiers keys)
{
    // LetterKey comes last, so it sees no key while the pointer is off the lines or a modifier
    // other than Shift is held.
    if (!PointerOnLine() || (keys & ~Qt::ShiftModifier) || !LatticeCursor.LetterKey(key))
        return false;
    FitLatticeToPointer();
    return true;
}

void LatticeCursorTool::Draw(const Plot& plot) const
{
    const std::optional<QPoint> at = PointerOnLine();
    if (!at)
        return;
    for (const LineRec& line : LatticeCursor.Lines(PlotState.ViewFrom, PlotState.ViewTo)) {
        const QPointF top(plot.Map.XOf(line.TwoTheta), at->y());
        DrawStickMark(plot, top, PlotColor::Reflections);
        if (Pointer.CtrlHeld)
            DrawMarkLabel(plot, top, MillerText(line.Hkl()), PlotColor::Reflections, LabelWay::Upright);
    }
}

QString LatticeCursorTool::Hint() const
{
    return LatticeCursor.HasTwoAxes() ? Str::AxialLatticeHint : Str::CubicLatticeHint;
}

} // namespace kelo
