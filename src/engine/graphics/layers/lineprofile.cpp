/*
 * Turns reference lines into a calculated pattern and draws it as one curve. DrawOverlayProfile
 * collects the lines of the given sticks and the row of the highest one, and ScaleCurvePoints fits
 * the curve between that row and the bottom of the plot.
 */
#include "engine/graphics/layers/lineprofile.h"

#include "engine/core/quantities/overlaylines.h"
#include "engine/model/instrument.h"
#include "engine/model/scans.h"
#include "platform/convert.h"

namespace kelo {

Curve ScaleCurvePoints(const Plot& plot, std::span<const ProfileLine> lines, double fullScale, double step, double top)
{
    const ViewRange& view = plot.Map.View();
    // Written as a negation so that a NaN step is refused too.
    if (!(step > 0) || !plot.Map.Valid())
        return {};
    // A wide view gets a coarser step to limit the points. The 0.1 keeps rounding from losing the
    // last one: 80 degrees at 0.02 give 4001.
    step = std::max(step, view.ViewWidth() / double(MaxScanPoints));
    const int pointCount = FloorToInt(view.ViewWidth() / step + 0.1) + 1;
    const std::vector<int> counts =
        ProfileFromLines({view.ViewFrom, view.ViewTo, step, pointCount, fullScale}, lines, ConstantFWHM);
    const int largest = std::ranges::max(counts);
    if (largest <= 1)
        return {};

    CurveFrame frame = FrameAt(plot, view.ViewFrom, step);
    frame.Rows.Origin = plot.Box().bottom();
    // The largest count goes through the same scale mode as the curve, so its point lands on `top`
    // on any axis.
    frame.Rows.PerUnit = (plot.Box().bottom() - top) / ScaledCount(frame.Rows.Mode, largest);
    return ToCurve(plot, Calc2D(frame, counts));
}

void DrawOverlayProfile(const Plot& plot, const OverlayRec& overlay, const std::vector<Stick>& sticks, const Pen& pen)
{
    std::vector<ProfileLine> lines;
    // Rows grow downwards, so the highest stick has the smallest y.
    double top = plot.Box().bottom();
    for (const Stick& stick : sticks) {
        lines.push_back({stick.TwoTheta, double(LineIntensity(overlay.Lines.at(stick.Line)))});
        top = std::min(top, stick.Top.y());
    }
    plot.Target.PlotPolyline(ScaleCurvePoints(plot, lines, overlay.ScaleBase, CurrentScan.StepSize, top), pen);
}

} // namespace kelo
