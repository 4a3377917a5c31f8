/*
 * Paints the 3D view in one pass, from settings in View3D and the loaded scans to calls on a
 * Surface. A StackPainter projects everything through one Geometry3D and paints from the back to
 * the front, so that nearer ribbons cover farther ones. Titles and the scan list are placed in the
 * page less its margins, annotations over the whole page. The ground is painted separately and has
 * to come first. The tag scale used for drawing also serves to measure the tags for picking.
 */
#include "engine/overlays/view3d/drawing3d.h"

#include "engine/graphics/axes/axisticks.h"
#include "engine/graphics/page/captions.h"
#include "engine/graphics/page/pageitems.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/scans.h"
#include "engine/overlays/strings.h"
#include "engine/overlays/view3d/geometry3d.h"
#include "engine/overlays/view3d/walls3d.h"
#include "engine/services/view/axisunits.h"
#include "engine/surface/surface.h"
#include "engine/surface/typeface.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr double EdgeGap = 30;    // between a text and the margin
// A point is 20 twips, so lines stand 1.1 font sizes apart: a 10-point font gives 220 twips.
constexpr double LinePitch = 22;  // twips per point of a font
constexpr double TickLength = 60; // twips

QColor InkOf(Ink3D ink)
{
    return ToQColor(View3D.PlotColor3D[ink]);
}

/// The view has colours of its own, whatever the print set-up says. Number tags have the colour of new lines.
PlotInk AnnotationInk()
{
    PlotInk ink = PlotInk::Page(PrintColoring::Color);
    ink.Palette[PlotColor::Foreground] = ink.Palette[LineAnnotationColor];
    return ink;
}

/// What makes the number tags of a page as large as those of this view.
PageScale TagScale()
{
    // A tag size of 12 against a print size of 8 gives 1.5. The lower limit of 1 keeps a print
    // size of zero from dividing by zero.
    const double scale = double(View3D.TagSize3D) / std::max(PrintLayout.PrintFontSize[PrintFont::NumberTag], 1);
    return {scale, scale};
}

// Filled ribbons take the base ink for their lines, since the scans' colours then go into the
// fill. Otherwise a scan has its own colour in colour mode, unless that equals the plain ground
// and would vanish on it.
QColor LineColor3D(int scan, Ink3D base)
{
    constexpr double FaintestShare = 0.4;
    const ColorRef own = PatternRecs(scan).LineColor;
    if (View3D.ColorFill3D)
        return InkOf(base);
    if (View3D.ColorMode3D == Coloring3D::Color && own != View3D.PlotColor3D[Ink3D::Back])
        return ToQColor(own);
    // Scan 1 keeps the full ink and the last scan gets 0.4 of it. With four scans, scan 2 gets 1 -
    // 0.6 * 1 / 3 = 0.8. The limit on the divisor covers a single scan.
    if (View3D.ColorMode3D == Coloring3D::Fade)
        return ScaleColor(InkOf(base), 1 - (1 - FaintestShare) * (scan - 1) / std::max(ScanCount() - 1, 1));
    return InkOf(base);
}

QColor FillColor3D(int scan)
{
    const bool own = View3D.ColorMode3D != Coloring3D::Mono && View3D.ColorFill3D;
    return own ? ToQColor(PatternRecs(scan).FillColor) : InkOf(Ink3D::Fill);
}

// The order in which ribbons are painted, where a later one covers an earlier one. Three scans
// give 3, 2, 1, or 1, 2, 3 when reversed.
std::vector<int> ScansFromTheBack()
{
    std::vector<int> scans;
    for (int place = 0; place < ScanCount(); ++place)
        scans.push_back(View3D.ReverseOrder3D ? place + 1 : ScanCount() - place);
    return scans;
}

class StackPainter {
public:
    StackPainter(Surface& surface, QSizeF page, QMarginsF margins)
        : m_surface(surface), m_box(View3D, page), m_page(QPointF(), page), m_area(m_page.marginsRemoved(margins))
    {
    }

    // The order matters: walls lie behind the ribbons, DrawScan fills the list that ListScans
    // reads, and the annotations come last so that nothing covers them.
    void Draw()
    {
        DrawWalls3D(m_surface, m_box, View3D);
        for (const int scan : ScansFromTheBack())
            DrawScan(scan);
        if (View3D.ShowFileID3D)
            ListScans();
        DrawAngleAxis();
        DrawDepthTitle();
        DrawTitles();
        DrawAnnotations();
    }

private:
    static TextStyle StyleOf(PrintFont use, const QColor& color = InkOf(Ink3D::Axis))
    {
        return {AnnotationInk().FontOf(PrintLayout.PrintFontSize[use]), color};
    }

    /// On a fade the labels are drawn like the axis, since the curves' colour is chosen to suit their fill.
    static TextStyle LabelStyle(int scan)
    {
        return StyleOf(PrintFont::ScanID, LineColor3D(scan, View3D.FadeBack3D ? Ink3D::Axis : Ink3D::Fore));
    }

    Pen PenOf(const QColor& color, PrintPen use) const { return {color, double(PrintPenWidth(m_surface, use))}; }

    // A scan with an empty ribbon is skipped and not recorded, so it does not appear in the list
    // of scans either.
    void DrawScan(int scan)
    {
        const std::vector<QPointF> outline = m_box.Ribbon(scan, m_surface.Resolution());
        if (outline.empty())
            return;
        // The first and last points of the outline only close the ribbon, and the curve lies
        // between them. An outline that is not empty needs at least three points, because both
        // ends of the curve are read below.
        const auto curve = std::span(outline).subspan(1, outline.size() - 2);
        if (View3D.ShowSerial3D) {
            const TextStyle style = LabelStyle(scan);
            m_surface.PlotTextOut(curve.front() + QPointF(-30, -90), NumText(scan),
                                  style.AnchoredAt(Qt::AlignRight | Qt::AlignTop));
            m_surface.PlotTextOut(curve.back() + QPointF(90, -90), NumText(scan), style);
        }
        // The line drawn over the ribbon's outline hides the fill's edges.
        if (View3D.HideLines3D)
            m_surface.PlotPolygon(outline, Pen::None(), {FillColor3D(scan), FillStyle::Solid, true});
        // With hidden lines the whole outline is stroked, otherwise the curve alone.
        m_surface.PlotPolyline(View3D.HideLines3D ? std::span(outline) : curve,
                               PenOf(LineColor3D(scan, Ink3D::Fore), PrintPen::Scan));
        m_drawnScans.push_back(scan);
    }

    // Goes down from the top right corner in the order of painting, so the rearmost scan is listed
    // first.
    void ListScans()
    {
        QPointF place = m_area.topRight() - QPointF(EdgeGap, 0);
        for (const int scan : m_drawnScans) {
            const TextStyle style = LabelStyle(scan).AnchoredAt(Qt::AlignRight | Qt::AlignTop);
            // A line that would reach below the page is cut off, and so is every line after it.
            if (place.y() + PlotTextHeight(style.Face) > m_area.bottom())
                return;
            const QString serial = View3D.ShowSerial3D ? ParenSpace(NumText(scan)) : QString();
            m_surface.PlotTextOut(place, serial + ScanLabelText(scan, {.Number = false}), style);
            place.ry() += LinePitch * style.Face.Points;
        }
    }

    // The axis is the lower front edge of the box after projection. It may slant, so the labels
    // and the caption are turned by its angle, while the tick marks still run straight down the
    // page.
    void DrawAngleAxis()
    {
        const auto onAxis = [this](int x) { return m_box.Project({x, m_box.Base(), m_box.Front()}); };
        const QLineF axis(onAxis(m_box.Left()), onAxis(m_box.Right()));
        const Pen pen = PenOf(InkOf(Ink3D::Axis), PrintPen::Frame);
        m_surface.PlotLine(axis.p1(), axis.p2(), pen);

        const XUnit unit = UsableXUnit(PlotState.XAxisUnit, PlotState.ViewFrom, PlotState.ViewTo);
        const TextStyle labels = StyleOf(PrintFont::Scales).Turned(axis.angle());
        std::vector<AxisTick> ticks = XTickSteps(unit, PlotState.ViewFrom, PlotState.ViewTo);
        // The second argument is the twips for one unit of the view's width: an axis of 9000 twips
        // over a width of 60 gives 150. Ticks without a label still get their mark.
        ThinLabels(ticks, axis.length() / PlotState.ViewWidth(), labels.Face);
        for (const AxisTick& tick : ticks) {
            const QPointF foot = onAxis(m_box.XOf(tick.Value));
            m_surface.PlotVLine(foot.x(), foot.y(), foot.y() + TickLength, pen);
            if (!tick.Label.isEmpty())
                m_surface.PlotTextCentered(foot + QPointF(0, TickLength + EdgeGap), tick.Label, labels);
        }
        if (PrintLayout.AnnotateFlags[PrintItem::XCaption])
            DrawAlong(axis, {0, 300}, XUnitTitle(true, unit));
    }

    /// Along the side of the base that faces the viewer.
    void DrawDepthTitle()
    {
        // The title moves to the left edge when the Y rotation is below 5, and it is then shifted
        // 600 twips outwards instead of 300.
        const bool onLeft = View3D.RotAngle3D[Axis3D::Y] < 5;
        const int x = onLeft ? m_box.Left() : m_box.Right();
        DrawAlong(m_box.Project({x, m_box.Base(), m_box.Front()}, {x, m_box.Base(), m_box.Back()}),
                  {onLeft ? -600.0 : 300.0, 0}, View3D.AxisTitle3D.trimmed());
    }

    // The shift is in page twips and is not turned with the edge. An empty title draws nothing, so
    // callers need not check.
    void DrawAlong(const QLineF& edge, QPointF shift, const QString& title)
    {
        if (!title.isEmpty())
            m_surface.PlotTextCentered(edge.center() + shift, title, StyleOf(PrintFont::Captions).Turned(edge.angle()));
    }

    /// The graph's title, and on the opposite edge the top of the intensity scale.
    void DrawTitles()
    {
        const bool titleOnTop = View3D.TitlePlace3D == TitlePlace::Top;
        // At the bottom the text starts one line and a gap above the margin: 20 points give 440 +
        // 30 = 470 twips.
        const auto placeOf = [this](bool onTop, const TextStyle& style) {
            return QPointF(m_area.left() + EdgeGap,
                           onTop ? m_area.top() : m_area.bottom() - LinePitch * style.Face.Points - EdgeGap);
        };
        // Drawn before the title is checked, so the scale also appears on a graph without a title.
        if (View3D.ShowMaxScale3D) {
            const TextStyle style = StyleOf(PrintFont::Captions);
            m_surface.PlotTextOut(placeOf(!titleOnTop, style),
                                  InBrackets(QString(Str::MaxIntensityScale) + " = " + NumText(m_box.CountTop())),
                                  style);
        }

        const QString title = View3D.Title3D.trimmed();
        if (title.isEmpty())
            return;
        TextStyle style{AnnotationInk().FontOf(std::max(View3D.TitleSize3D, 1)), ToQColor(View3D.TitleColor3D)};
        style.Face.Bold = true;
        const QPointF place = placeOf(titleOnTop, style);
        if (View3D.CenterTitle3D)
            m_surface.PlotTextCentered({m_area.center().x(), place.y()}, title, style);
        else
            m_surface.PlotTextOut(place, title, style);
    }

    /// Over the same page as the stack, so that an item marks the same point of the plot on every surface; the
    /// margins only keep the titles and the scan list off the edge.
    void DrawAnnotations()
    {
        DrawPageItems(m_surface, AnnotationInk(),
                      {.LineItems = View3D.Shapes3D, .TextLabels = View3D.Texts3D, .NumberTags = View3D.Tags3D}, m_page,
                      TagScale());
    }

    Surface& m_surface;
    Geometry3D m_box;
    // Must stay declared before m_area, whose initial value is computed from it.
    QRectF m_page;
    QRectF m_area; // for the titles and the scan list
    std::vector<int> m_drawnScans;
};

} // namespace

void PaintGround3D(Surface& surface, const QRectF& area)
{
    const auto& [from, to] = View3D.FadeColor3D;
    if (View3D.FadeBack3D)
        FillFade(surface, area, FadeBetween(from, to, View3D.FadeHorizontal3D));
    else
        surface.FillRect(area, InkOf(Ink3D::Back));
}

void Draw3DScans(Surface& surface, QSizeF page, QMarginsF margins)
{
    StackPainter(surface, page, margins).Draw();
}

// The ground fills the real surface, but the plot is laid out on a page no smaller than
// SmallestPage3D. Editor3D::DrawGhost enlarges its page in the same way, so both have to change
// together.
void Show3DPlot(Surface& surface)
{
    PaintGround3D(surface, surface.Bounds());
    Draw3DScans(surface, surface.Size().expandedTo(SmallestPage3D));
}

// The tags go through a temporary record because MeasurePageItems works on a whole set of page
// items. They must be copied back for the new radii to reach View3D.
void MeasureTags3D()
{
    PageAnnotationsRec items{.NumberTags = View3D.Tags3D};
    MeasurePageItems(items, TagScale());
    View3D.Tags3D = items.NumberTags;
}

} // namespace kelo
