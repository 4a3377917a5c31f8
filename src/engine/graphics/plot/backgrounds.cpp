/*
 * Paints the grounds of plots and graphs, plain or faded, and the framed boxes for results.
 * Pattern plots fade only if FadeAllowed agrees for the surface and ink, while graphs go by their
 * own setting. Both fades end in FillFade. Preparing one can change the colour settings, since
 * KeepFadeVisible writes to them.
 */
#include "engine/graphics/plot/backgrounds.h"

#include "engine/core/status.h"
#include "engine/graphics/plot/strings.h"

namespace kelo {

Gradient FadeBetween(ColorRef from, ColorRef to, bool horizontal)
{
    return {ToQColor(from), ToQColor(to == from ? Colors::LightBlue : to), horizontal ? Qt::Horizontal : Qt::Vertical};
}

void KeepFadeVisible(ColorRef from, ColorRef& to)
{
    if (to == from)
        to = Colors::LightBlue;
}

Gradient PatternGradient()
{
    // Asking for the gradient may thus alter FadeColor2 in the settings: two equal colours leave
    // it light blue.
    KeepFadeVisible(WindowColors.FadeColor1, WindowColors.FadeColor2);
    return FadeBetween(WindowColors.FadeColor1, WindowColors.FadeColor2, WindowColors.FadeHorizontal);
}

bool FadeAllowed(const Surface& surface, const PlotInk& ink)
{
    // Paper needs both colour output and the print setting; other surfaces need only colour
    // output.
    return ink.ColorOutput() && (surface.Kind() != Medium::Paper || PrintPage.PrintGradient);
}

void FillFade(Surface& surface, const QRectF& box, const Gradient& fade)
{
    if (surface.Kind() != Medium::Paper) {
        surface.GradientFillRect(box, fade);
        return;
    }
    // A fade is slow on many printers: the line says so, then shows the job's own text again.
    const QString job = StatusLine().Text;
    ClearStatus(Str::PrintingGradient);
    surface.GradientFillRect(box, fade);
    ClearStatus(job);
}

void PaintPatternBack(const Plot& plot, bool faded)
{
    // The wish for a fade is not enough: where it is not allowed, the plain background of the ink
    // is used.
    if (faded && FadeAllowed(plot.Target, plot.Ink))
        FillFade(plot.Target, plot.Box(), PatternGradient());
    else
        plot.Target.FillRect(plot.Box(), plot.Ink[PlotColor::PatternBackground]);
}

void PaintGraphBack(Surface& surface, const QRectF& box)
{
    WindowColorSet& colors = WindowColors;
    if (colors.GraphFade) {
        KeepFadeVisible(colors.GraphFadeColor1, colors.GraphFadeColor2);
        FillFade(surface, box, FadeBetween(colors.GraphFadeColor1, colors.GraphFadeColor2, colors.GraphFadeHorizontal));
    } else {
        surface.FillRect(box, ToQColor(colors.GraphBackColor));
    }
}

QColor GraphForeColor()
{
    // Follows the same switch as PaintGraphBack, so that axes and texts suit the ground actually
    // painted.
    return ToQColor(WindowColors.GraphFade ? WindowColors.GraphTextColor : WindowColors.GraphAxisColor);
}

double FramedBoxDrop(const PlotInk& ink, double unitTwips)
{
    // A depth of 2 with a unit of 15 twips sets the shadow off by 30 twips; away from a page there
    // is none.
    return ink.OnPage() ? PrintLayout.NoteDropDepth * unitTwips : 0;
}

void DrawFramedBox(Surface& surface, const PlotInk& ink, const QRectF& box, double unitTwips)
{
    constexpr double InnerFrame = 30;
    const Pen frame{ink[PlotColor::Pattern]};
    const double drop = FramedBoxDrop(ink, unitTwips);
    // The shadow is painted first, so that the box covers all but the strip that juts out.
    if (drop != 0)
        surface.FillRect(box.translated(drop, drop), Qt::lightGray);
    surface.PlotRect(box, frame, {ink[PlotColor::PatternBackground]});
    // The second frame, 30 twips inside the first, stands in for a missing shadow.
    if (drop == 0)
        surface.FrameRect(box.adjusted(InnerFrame, InnerFrame, -InnerFrame, -InnerFrame), frame);
}

} // namespace kelo
