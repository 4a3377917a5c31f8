// kelo-bench paint: the time of one repaint of both panes and their rulers, with as much loaded as anybody loads;
// and that of one frame of the 3D view.

#include "engine/graphics/axes/rulers.h"
#include "engine/graphics/panes.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/overlays/view3d/drawing3d.h"
#include "engine/overlays/view3d/editor3d.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/surface/paintersurface.h"
#include "engine/surface/picturediff.h"
#include "engine/surface/twips.h"
#include "numlib/plot/lineprofile.h"
#include "platform/error.h"
#include "verb.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <random>

namespace kelo {
namespace {

// Builds synthetic scans and overlays in the engine's global plot state, then times the drawing of
// them into images held in memory. Paint is the entry: it times the flat plot at single and double
// density and a pan, then passes to Time3D, which reloads the globals with more but shorter scans.
// The timings go through MedianTime, and the images left by the last timed frames are what
// Pictures saves or compares. Loading must therefore precede drawing, and keeping a picture must
// precede reusing its image.
constexpr QSize Screen(1920, 1080);
constexpr int Scans = 10;
constexpr int Overlays = 20;
constexpr int LinesPerPhase = 60;
// Odd, so that the sorted times have one middle value: index 15, with 15 on either side.
constexpr int Repaints = 31;
constexpr float From = 5;
constexpr float Span = 96;
constexpr int StackedScans = 50;
constexpr int StackedPoints = 5000;

/// Lines that crowd and weaken toward high angles, as real ones do.
std::vector<LineRec> RandomLines(std::mt19937& random)
{
    std::uniform_real_distribution<float> uniform;
    std::vector<LineRec> lines(LinesPerPhase);
    for (LineRec& line : lines) {
        // Uniform in 1/D³, which crowds the lines at small D. D runs from about 7.9 down to 1.0,
        // so the angles below run from about 11 to 101 degrees, just within From and From + Span.
        line.D = 1 / std::cbrt(0.002F + uniform(random));
        line.TwoTheta = 114.59F * std::asin(0.7703F / line.D);
        // The cube makes strong lines rare, and D below 2 weakens them further: a draw of 0.5
        // gives 13 at D = 2 but 7 at D = 1. The result stays within 1 to 100.
        line.Intensity = 1 + static_cast<int>(99 * std::pow(uniform(random), 3.0F) * std::min(line.D / 2, 1.0F));
    }
    std::ranges::sort(lines, std::greater(), &LineRec::D);
    return lines;
}

Pattern NoisyScan(int number, std::span<const LineRec> lines, int points, std::mt19937& random)
{
    // The points include both ends, so there is one step fewer than points: 5000 points give 96 /
    // 4999, about 0.0192 degrees.
    const float step = Span / float(points - 1);
    std::vector<ProfileLine> peaks;
    for (const LineRec& line : lines)
        peaks.push_back({line.TwoTheta, double(line.Intensity)});

    Pattern scan;
    scan.StartAngle = From;
    scan.StepSize = step;
    scan.LineColor = DisplayColors.Scans[number];
    scan.CountOffset = (number - 1) * 1500;
    scan.Counts = ProfileFromLines({From, From + Span, step, points}, peaks, 0.12);
    // The noise is drawn around the profile plus a background of 400, which also keeps the mean
    // above zero, as the distribution requires.
    for (int& counts : scan.Counts)
        counts = std::poisson_distribution(counts + 400.0)(random);
    scan.UpdateExtent();
    return scan;
}

// Replaces whatever the globals held. The generator is default-seeded, so repeated runs of one
// build draw the same data and their pictures can be compared. Needs at least two scans, because
// the last overlaid one is read below.
void LoadWork(int scans, int points)
{
    RefOverlay.Clear();
    OverlaidScans.clear();
    std::mt19937 random;
    for (int number = 1; number <= Overlays; ++number)
        RefOverlay.Add({.Lines = RandomLines(random), .Color = DisplayColors.Overlays[number]});
    CurrentScan = NoisyScan(1, RefOverlay[1].Lines, points, random);
    // Scans beyond the twentieth reuse the overlays' lines in turn: scan 21 takes those of overlay
    // 1 again.
    for (int number = 2; number <= scans; ++number)
        OverlaidScans.push_back(NoisyScan(number, RefOverlay[1 + (number - 1) % Overlays].Lines, points, random));

    OverallStart = CurrentScan.StartAngle;
    OverallEnd = CurrentScan.EndAngle;
    // The last scan has the largest offset, 13500 for ten scans, so it stands for the top of the
    // stack.
    MaxCounts = OverlaidScans.back().MaxCount + OverlaidScans.back().CountOffset;
    PlotState.View() = {OverallStart, OverallEnd, 0, GetFullScale()};
}

QRectF PlotsOf(const Surface& surface)
{
    return surface.Bounds().adjusted(YRulerWidth(), 0, 0, -XRulerHeight());
}

// The top 12 percent of the plots: at a height of 1000 the bottom edge moves up by 880. Repaint
// splits the panes at the same fraction, so the two must change together.
QRectF OverviewOf(const QRectF& plots)
{
    return plots.adjusted(0, 0, 0, 0.12 * plots.height() - plots.height());
}

/// Both panes and their rulers; with `overview`, the overview pane's kept picture in place of its drawing, as the
/// window shows it while the view moves.
void Repaint(QImage& picture, const QImage* overview = nullptr)
{
    QPainter painter(&picture);
    PainterSurface surface(painter);
    const QRectF plots = PlotsOf(surface);
    const double split = 0.12 * plots.height();
    const QColor margins = PlotInk::Screen()[PlotColor::Background];
    surface.FillRect({0, 0, plots.left(), surface.SurfaceHeight()}, margins);
    surface.FillRect({plots.bottomLeft(), surface.Bounds().bottomRight()}, margins);

    if (overview != nullptr)
        surface.PlotImage(OverviewOf(plots), *overview);
    else
        DrawFullPane(surface, OverviewOf(plots));
    // The zoom pane comes before the rulers, since they are drawn from the map it returns.
    const PlotMap map = DrawZoomPane(surface, plots.adjusted(0, split, 0, 0));
    PaintXRuler(surface, map, plots.bottom());
    PaintYRuler(surface, map, plots.left());
}

// Calls the function 31 times, so its side effects add up and the last call's picture remains. A
// few slow calls, such as the first, hardly move the median.
double MedianTime(const std::function<void()>& repaint)
{
    std::vector<double> times(Repaints);
    std::ranges::generate(times, [&repaint] { return Milliseconds(repaint); });
    std::ranges::sort(times);
    return times[Repaints / 2];
}

double MedianRepaint(QImage& picture)
{
    return MedianTime([&picture] { Repaint(picture); });
}

/// Frames of a pan: the view moves by a hundredth of its width each time, to and fro.
double MedianPan(QImage& picture)
{
    QImage overview;
    {
        // This painter serves only to measure the overview's box. The block ends it before Repaint
        // opens another on the same picture, since an image takes one painter at a time.
        QPainter painter(&picture);
        PainterSurface surface(painter);
        const QRectF box = OverviewOf(PlotsOf(surface));
        // Device pixels, so the kept overview is as sharp as the picture; the ratio set on it
        // below keeps its logical size unchanged.
        const QSizeF pixels = box.size() / TwipsPerPixel * picture.devicePixelRatio();
        overview = QImage(pixels.toSize(), QImage::Format_RGB32);
        overview.setDevicePixelRatio(picture.devicePixelRatio());
        QPainter own(&overview);
        PainterSurface ownSurface(own);
        DrawFullPane(ownSurface, ownSurface.Bounds());
    }
    const ViewRange start = PlotState.View();
    // Both ends move by a quarter of the starting width, taken from the copy because the live
    // width changes after the first line. A view of 5 to 101 becomes 29 to 77.
    PlotState.ViewFrom += start.ViewWidth() / 4;
    PlotState.ViewTo -= start.ViewWidth() / 4;
    int frame = 0;
    const double time = MedianTime([&] {
        // Ten frames one way, then ten back, so the 31 frames stray at most a tenth of the view's
        // width from the start.
        const float shift = (frame++ / 10 % 2 == 0 ? 0.01F : -0.01F) * PlotState.ViewWidth();
        PlotState.ViewFrom += shift;
        PlotState.ViewTo += shift;
        Repaint(picture, &overview);
    });
    PlotState.View() = start;
    return time;
}

/// What the pictures are kept as, and how each is told apart from the one kept earlier.
struct Pictures {
    QString SaveIn;
    QString CompareWith;

    // Does nothing for a folder left empty. Saving comes before comparing, so the two folders must
    // differ for the earlier picture to survive. A difference is only printed; just a failed write
    // or read throws.
    void Keep(const QImage& picture, const QString& name) const
    {
        if (!SaveIn.isEmpty() && !picture.save(SaveIn + "/" + name))
            throw Error(ErrorNumber::InvalidArgument, "cannot write " + SaveIn + "/" + name);
        if (CompareWith.isEmpty())
            return;
        const QImage earlier(CompareWith + "/" + name);
        if (earlier.isNull())
            throw Error(ErrorNumber::InvalidArgument, "cannot read " + CompareWith + "/" + name);
        const PictureDiff diff = ComparePictures(picture, earlier);
        if (!diff.SameSize) {
            std::printf("  %s: not of the same size as the kept one\n", qPrintable(name));
            return;
        }
        std::printf("  %s against the kept one: %lld of %lld pixels differ; %lld have no colour within %d of theirs %d "
                    "pixel around them (at most %d together and %g of all pass unseen), the largest group %d: %s\n",
                    qPrintable(name), diff.Different, diff.Pixels, diff.Unmatched, Shade, Reach, MostUnseenGroup,
                    MostUnseenShare, diff.LargestGroup, diff.Visible() ? "VISIBLY DIFFERENT" : "no visible difference");
    }
};

/// A frame of a drag is the kept picture with the turning box over it. The scans are drawn when the drag ends.
void Time3D(const Pictures& pictures)
{
    // Discards the flat plot's scans, so this runs after all timings that need them.
    LoadWork(StackedScans, StackedPoints);
    QImage kept(Screen, QImage::Format_RGB32);
    const double drawing = MedianTime([&kept] {
        QPainter painter(&kept);
        PainterSurface surface(painter);
        Show3DPlot(surface);
    });

    QImage frame(Screen, QImage::Format_RGB32);
    Editor3D editor;
    QPointF mouse;
    editor.Resize(ToTwips(QSizeF(Screen)));
    editor.Press(mouse, Qt::LeftButton, {});
    const double dragging = MedianTime([&] {
        // The mouse moves on with every frame, so each one has a new position to turn to.
        editor.Move(mouse += {60, 60}, {});
        QPainter painter(&frame);
        painter.drawImage(0, 0, kept);
        PainterSurface surface(painter);
        // Set only after the kept picture is copied, which must replace the previous frame rather
        // than blend with it. White in this mode inverts what lies beneath.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        editor.DrawGhost(surface, Qt::white);
    });
    std::printf("3D view of %d scans of %d points: %.1f ms a frame while dragging, %.1f ms to draw it all\n",
                StackedScans, StackedPoints, dragging, drawing);
    pictures.Keep(kept, "view3d.png");
}

int Paint(const QStringList& arguments)
{
    Pictures pictures;
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--save")
            pictures.SaveIn = arguments[i + 1];
        else if (arguments[i] == "--compare")
            pictures.CompareWith = arguments[i + 1];
        else
            throw Error(ErrorNumber::InvalidArgument, "unknown option " + arguments[i]);
    }
    // The loop takes whole pairs and leaves a lone last argument unread; it is caught here.
    if (arguments.size() % 2 != 0)
        throw Error(ErrorNumber::InvalidArgument, "--save and --compare each need a folder");
    if (!pictures.SaveIn.isEmpty())
        QDir().mkpath(pictures.SaveIn);

    LoadWork(Scans, MaxScanPoints);
    QImage picture(Screen, QImage::Format_RGB32);
    std::printf("%d scans of %d points, %d overlays, %d x %d: %.1f ms\n", Scans, MaxScanPoints, Overlays,
                Screen.width(), Screen.height(), MedianRepaint(picture));
    pictures.Keep(picture, "plot.png");

    // Twice the pixels each way at a ratio of 2: the same logical layout with four times the
    // pixels to fill.
    QImage dense(Screen * 2, QImage::Format_RGB32);
    dense.setDevicePixelRatio(2);
    std::printf("the same on a screen of twice the density: %.1f ms\n", MedianRepaint(dense));
    pictures.Keep(dense, "plot-dense.png");
    // Runs after the dense picture is kept, because the pan paints over it.
    std::printf("a frame of a pan over half the range there, the overview kept: %.1f ms\n", MedianPan(dense));
    Time3D(pictures);
    return 0;
}

// Constructing this registers the verb before main starts; Painting makes main create a
// QGuiApplication rather than a QCoreApplication.
const Verb verb{"paint", "[--save FOLDER] [--compare FOLDER]", Paint, VerbNeeds::Painting};

} // namespace
} // namespace kelo
