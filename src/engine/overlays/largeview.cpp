/*
 * Shows one scan in a view of its own, apart from the main plot's view. Zooming, dragging and
 * panning change only m_view, and Map combines that with the last given size to turn places into
 * angles and counts and back. A size must therefore be set before places mean anything. The
 * readout borrows the shared anode settings for the length of one call and then gives them back.
 * Plotting lays the ground first and the curve over it.
 */
#include "engine/overlays/largeview.h"

#include "engine/graphics/plot/backgrounds.h"
#include "engine/graphics/plot/curves.h"
#include "engine/model/anodes.h"
#include "engine/model/colortables.h"
#include "engine/model/prefs.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/view/viewpan.h"
#include "engine/surface/surface.h"
#include "platform/convert.h"

#include <QScopedValueRollback>

namespace kelo {
namespace {

constexpr int FewestSteps = 20;

enum class Scheme { BlackOnWhite, Plot, Desktop, Count };

struct SchemeColors {
    ColorRef Curve;
    ColorRef Ground;
};

SchemeColors ChosenColors()
{
    switch (Scheme(Prefs.LargeViewColors)) {
    case Scheme::Plot:
        return {DisplayColors.Palette[PlotColor::Pattern], DisplayColors.Palette[PlotColor::PatternBackground]};
    case Scheme::Desktop:
        return {SystemColor::WindowText, SystemColor::WindowBackground};
    // The preference is a plain integer, so a value outside the enumeration also ends here, as
    // black on white.
    default:
        return {Colors::Black, Colors::White};
    }
}

/// While it lives, the user's anode has the wavelength of a file that names it.
class FileWavelengthInUse {
public:
    // The whole record of the user's anode is saved before the wavelength is overwritten, and put
    // back when this object is destroyed. For other anodes nothing is changed in between.
    FileWavelengthInUse(int anode, float wavelength) : m_user(AnodeTable[UserAnode])
    {
        if (anode == UserAnode)
            SetUserWavelength(wavelength);
    }

private:
    QScopedValueRollback<AnodeRec> m_user;
};

} // namespace

LargeView::LargeView(Pattern scan, float wavelength)
    : m_scan(std::move(scan)), m_wavelength(wavelength), m_view(FullView())
{
}

CursorReadout LargeView::Readout(QPointF place) const
{
    // The file is not loaded: its anode is not the one in use, unless loading would make it so.
    const int anode = Prefs.ForceAnode ? UnknownAnode : m_scan.Anode;
    // Declared before the anode guard and so destroyed after it: the file's wavelength is in place
    // for as long as that guard lives.
    const FileWavelengthInUse wavelength(anode, m_wavelength);
    const PatternAnodeInUse own(anode);
    const PlotMap map = Map();
    return CursorReadoutAt(m_scan, float(map.AngleAt(place.x())), ClampToInt(map.CountsAt(place.y())));
}

QString LargeView::ScanText() const
{
    return FileScanLine(m_scan, m_wavelength);
}

ViewRange LargeView::FullView() const
{
    // Two percent of headroom above the highest count: 5000 gives a top of 5100. The lower bound
    // of 1 keeps a scan without counts from having a view of no height.
    return {m_scan.StartAngle, m_scan.EndAngle, 0, ClampToInt(1.02 * m_scan.MaxCount, 1)};
}

bool LargeView::ApplyZoomBox(const QRectF& band)
{
    const PlotMap map = Map();
    const QRectF box = band.normalized();
    const ViewRange full = FullView();
    // Places grow downwards, so the bottom of the box gives the lower count and its top the
    // higher. The angles are cut to the scan, and a box wholly beside it leaves a negative width,
    // which the next test refuses.
    const ViewRange view{
        std::max(float(map.AngleAt(box.left())), full.ViewFrom), std::min(float(map.AngleAt(box.right())), full.ViewTo),
        ClampToInt(map.CountsAt(box.bottom()), 0, full.ViewHi), ClampToInt(map.CountsAt(box.top()), 0, full.ViewHi)};
    if (view.ViewWidth() < FewestSteps * m_scan.StepSize || view.ViewHi - view.ViewLo < LeastViewCounts)
        return false;
    m_view = view;
    return true;
}

bool LargeView::ZoomAround(QPointF place)
{
    // In a picture 1000 high, a place at 400 leaves 600 below it; the box then reaches 200 to
    // either side and down to the bottom edge.
    const double height = m_size.height() - place.y();
    return ApplyZoomBox({place.x() - height / 3, place.y(), 2 * height / 3, height});
}

bool LargeView::ResetLargeView()
{
    return std::exchange(m_view, FullView()) != FullView();
}

bool LargeView::Drag(QPointF place, QPointF& last)
{
    // Dragging to the right gives negative degrees, so the view moves to lower angles and the
    // curve follows the pointer.
    const auto degrees = float((last.x() - place.x()) / Map().TwipsPerDegree());
    const bool panned = degrees != 0 && SlideView(m_view, degrees, m_scan.StartAngle, m_scan.EndAngle);
    if (panned)
        last.setX(place.x());

    // Dragging down by a quarter of the height gives a factor of 1.5, which raises the top of the
    // view and makes the curve lower.
    const double factor = 1 + 2 * (place.y() - last.y()) / m_size.height();
    const int lowestTop = m_view.ViewLo + LeastViewCounts;
    // Raising stops once the top has reached the highest count, though the step that gets there
    // may pass it. Lowering stops at LeastViewCounts above the base.
    const bool scaled = factor > 1 ? m_view.ViewHi < m_scan.MaxCount : factor < 1 && m_view.ViewHi > lowestTop;
    if (scaled) {
        m_view.ViewHi = ClampToInt(factor * m_view.ViewHi, lowestTop);
        last.setY(place.y());
    }
    return panned || scaled;
}

bool LargeView::PanView(int amount, Qt::KeyboardModifiers modifiers)
{
    return PanStep(m_view, {m_scan.StartAngle, m_scan.EndAngle, m_scan.StepSize, m_scan.MaxCount}, amount, modifiers);
}

void LargeView::PlotLarge(Surface& surface) const
{
    const SchemeColors colors = ChosenColors();
    if (WindowColors.GraphFade)
        PaintGraphBack(surface, surface.Bounds());
    else
        surface.FillRect(surface.Bounds(), ToQColor(colors.Ground));

    const Plot plot{surface, Map()};
    const auto points = PointRange(m_scan, m_view.ViewFrom + m_scan.ScanShift, m_view.ViewTo + m_scan.ScanShift);
    if (!points || !plot.Map.Valid())
        return;
    const CurveFrame frame = FrameAt(plot, m_scan.AngleAt(points->First), m_scan.StepSize);
    surface.PlotPolyline(ToCurve(plot, Calc2D(frame, CountsOf(m_scan.Counts, *points))), {ToQColor(colors.Curve)});
}

void StepLargeViewColors()
{
    // Count is the number of schemes, 3, so the value runs 0, 1, 2 and back to 0.
    Prefs.LargeViewColors = (Prefs.LargeViewColors + 1) % int(Scheme::Count);
}

} // namespace kelo
