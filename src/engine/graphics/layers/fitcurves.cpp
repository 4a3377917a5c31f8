/*
 * Draws a fit over its scan: the profiles on their background, then for each fitted range the
 * background, the calculated sum and the difference, as the setup's options ask. A span of data
 * angles is cut to the visible points, turned into equally spaced samples and evaluated into
 * counts, which CurveOf maps to the plot. Angles remain the scan's own until FrameOf converts the
 * first one to the angle shown. The painter keeps references to the plot and the fit, so both must
 * outlive it.
 */
#include "engine/graphics/layers/fitcurves.h"

#include "engine/graphics/plot/curves.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/fit/fitbackground.h"
#include "numlib/fit/fitdata.h"
#include "numlib/fit/profilecurve.h"
#include "numlib/maths/scalar.h"

#include <cmath>

namespace kelo {
namespace {

struct AngleSpan {
    double From = 0; // degrees, data angles
    double To = 0;

    // Spans that do not meet give From above To, and later no samples.
    AngleSpan operator&(const AngleSpan& other) const { return {std::max(From, other.From), std::min(To, other.To)}; }
};

/// Equally spaced data angles.
struct Samples {
    double First = 0;
    double Step = 1;
    int Count = 0;

    double At(int i) const { return First + i * Step; }
    int FirstFrom(double angle) const
    {
        // Clamped so that the results serve as loop bounds. With First 20 and Step 0.02 an angle
        // of 20.05 lies at 2.5 and gives 3.
        return std::clamp(Scalar::Truncate(std::ceil((angle - First) / Step)), 0, Count);
    }
};

class FitPainter {
public:
    FitPainter(const Plot& plot, const ScanFit& fit) : m_plot(plot), m_fit(fit), m_scan(PatternRecs(fit.Scan))
    {
        // Each scan's profiles are drawn with K-alpha-2 where its own counts hold it.
        if (fit.Scan == 1 ? Ka2Present : OverlaidScanHoldsKa2(m_scan))
            m_doublet = DoubletOf(CurrentAnode());
    }

    void Draw() const
    {
        if (m_fit.Setup.PeakOption) {
            for (const FitProfileRec& profile : m_fit.Profiles)
                DrawProfile(profile, PenOf(profile), FillOf(profile));
        }
        for (const AngleSpan& span : FittedSpans()) {
            const Samples samples = SmoothSamples(span);
            const std::vector<double> background = Background(samples, 0);
            if (m_fit.Setup.BackCurveOption)
                m_plot.Target.PlotPolyline(CurveOf(samples, background), PenOf(PlotColor::BackgroundCurve));
            if (m_fit.Setup.OverOption)
                m_plot.Target.PlotPolyline(CurveOf(samples, Calculated(samples)), PenOf(PlotColor::Derived));
            if (m_fit.Setup.DiffOption)
                DrawDifference(span);
        }
    }

    void DrawProfile(const FitProfileRec& profile, const Pen& pen, const Fill& fill) const
    {
        const ProfileCurve shape(profile, m_doublet);
        const Samples samples = SmoothSamples(SpanOf(profile) & VisibleReach(profile, shape));
        const std::vector<double> background = Background(samples, profile.GroupNo);
        std::vector<double> counts = background;
        Add(shape, samples, counts);

        const Curve curve = CurveOf(samples, counts);
        if (fill.Visible()) {
            Curve area = CurveOf(samples, background);
            // Along the background and back along the curve, which closes the area between them.
            // It is filled without an outline, and the curve is drawn over it afterwards.
            area.insert(area.end(), curve.rbegin(), curve.rend());
            m_plot.Target.PlotPolygon(area, Pen::None(), fill);
        }
        m_plot.Target.PlotPolyline(curve, pen);
    }

private:
    /// The range over which a profile was fitted.
    AngleSpan SpanOf(const FitProfileRec& profile) const
    {
        const FitSetupRec& setup = m_fit.Setup;
        // The range set up now comes first, then that of the profile's group. A profile outside
        // both gets five widths on each side: at 30 degrees with a Fwhm of 0.1, from 29.5 to 30.5.
        if (InFitRange(setup, profile))
            return {setup.RangeFrom, setup.RangeTo};
        const FitGroup& group = setup.FitGroups[std::clamp(profile.GroupNo, 0, FitGroupCount - 1)];
        if (profile.TwoTheta >= group.RangeFrom && profile.TwoTheta <= group.RangeTo)
            return {group.RangeFrom, group.RangeTo};
        constexpr double Widths = 5;
        return {profile.TwoTheta - Widths * profile.Fwhm, profile.TwoTheta + Widths * profile.Fwhm};
    }

    /// Without the tails, which would only bury the background under one another.
    static AngleSpan VisibleReach(const FitProfileRec& profile, const ProfileCurve& shape)
    {
        const double unseen = 12 * profile.Fwhm;
        return {shape.From() + unseen, shape.To() - unseen};
    }

    /// The ranges of all profiles, joined where they overlap.
    std::vector<AngleSpan> FittedSpans() const
    {
        std::vector<AngleSpan> spans;
        for (const FitProfileRec& profile : m_fit.Profiles)
            spans.push_back(SpanOf(profile));
        std::ranges::sort(spans, {}, &AngleSpan::From);

        std::vector<AngleSpan> joined;
        for (const AngleSpan& span : spans) {
            // Sorting lets each span be compared with the last joined one alone. 20 to 22, 21 to
            // 21.5 and 23 to 24 become 20 to 22 and 23 to 24; the maximum keeps the contained span
            // from shortening the first.
            if (!joined.empty() && span.From <= joined.back().To)
                joined.back().To = std::max(joined.back().To, span.To);
            else
                joined.push_back(span);
        }
        return joined;
    }

    /// The scan's own points within a span, as far as the plot shows them.
    PointInterval PointsIn(const AngleSpan& span) const
    {
        const PointInterval visible = VisiblePoints(m_plot.Map, m_scan).value_or(PointInterval{0, -1});
        // The 0.1 takes in a point that lies up to a tenth of a step before the span: from 10 in
        // steps of 0.02, a span at 10.041 gives ceil(2.05 - 0.1) = 2, the point at 10.04.
        const int first = Scalar::Truncate(std::ceil((span.From - m_scan.StartAngle) / m_scan.StepSize - 0.1));
        return {std::max(first, visible.First), std::min(m_scan.PointAt(span.To), visible.Last)};
    }

    Samples SamplesOf(PointInterval points, int perStep) const
    {
        // Five points at four samples a step make 4 * 4 + 1 = 17, with both end points included.
        // Fewer than two points make no line, and give no samples.
        return {m_scan.StartAngle + double(points.First) * m_scan.StepSize, double(m_scan.StepSize) / perStep,
                points.Count() < 2 ? 0 : (points.Count() - 1) * perStep + 1};
    }

    /// A function is smooth however few points were measured, so a narrow view gets samples between them.
    Samples SmoothSamples(const AngleSpan& span) const
    {
        const double pixelsPerStep = ToPixels(m_scan.StepSize * m_plot.Map.TwipsPerDegree());
        // About one sample a pixel: a step 3.4 pixels wide gets 4, and 32 is the most.
        return SamplesOf(PointsIn(span), std::clamp(Scalar::Truncate(std::ceil(pixelsPerStep)), 1, 32));
    }

    std::vector<double> Background(const Samples& samples, int group) const
    {
        std::vector<double> counts(samples.Count);
        for (int i = 0; i < samples.Count; ++i)
            counts[i] = BackgroundAt(group, samples.At(i));
        return counts;
    }

    /// Each range stands on the background that it was fitted over: its polynomial, or without one the pattern's
    /// background curve, whatever the next range is to be fitted with.
    double BackgroundAt(int group, double angle) const
    {
        // The end points of a range may lie a hair outside it.
        const double slack = m_scan.StepSize / 5;
        const int own = m_fit.Scan == 1 ? group : 0;
        // The exact angle is tried first, then a fifth of a step to either side, so that an end
        // sample still finds its range. The polynomial is taken at the nudged angle, where the
        // range was found.
        for (const double nudge : {0.0, slack, -slack}) {
            if (const std::optional<FitGroup> range = BackgroundGroup(own, angle + nudge, m_fit.Setup))
                return range->BackTerms > 0 ? PFitBG(own, angle + nudge, m_fit.Setup) : FixedBackgroundAt(angle);
        }
        // No range holds this angle: there is no polynomial to evaluate, so the background is 0
        // unless the setup does without one.
        return m_fit.Setup.BackTerms > 0 ? 0 : FixedBackgroundAt(angle);
    }

    static double FixedBackgroundAt(double angle)
    {
        // The curve is indexed by the current scan's points, also when another scan's fit is
        // drawn; angles beyond it give 0.
        const int point = CurrentScan.PointAt(angle);
        return BackgroundCurve.Has(point) ? BackgroundCurve[point] : 0;
    }

    static void Add(const ProfileCurve& shape, const Samples& samples, std::vector<double>& counts)
    {
        for (int i = samples.FirstFrom(shape.From()), end = samples.FirstFrom(shape.To()); i < end; ++i)
            counts[i] += shape.At(samples.At(i));
    }

    std::vector<double> Calculated(const Samples& samples) const
    {
        std::vector<double> counts = Background(samples, 0);
        for (const FitProfileRec& profile : m_fit.Profiles)
            Add({profile, m_doublet}, samples, counts);
        return counts;
    }

    CurveFrame FrameOf(const Samples& samples) const
    {
        return FrameAt(m_plot, m_plot.Map.Shown(m_scan, samples.First), samples.Step);
    }

    Curve CurveOf(const Samples& samples, std::span<const double> counts) const
    {
        CurveFrame frame = FrameOf(samples);
        // Scans after the first have a scale of their own, and their fits are scaled alike.
        frame.Factor = m_fit.Scan > 1 ? m_scan.ScanScale : 1;
        frame.Offset = m_plot.ScanYOffset(m_fit.Scan);
        return ToCurve(m_plot, Calc2D(frame, counts));
    }

    void DrawDifference(const AngleSpan& span) const
    {
        const PointInterval points = PointsIn(span);
        // One sample a step, so that each calculated value stands at the same index as the
        // measured count it is compared with.
        const Samples samples = SamplesOf(points, 1);
        std::vector<int> calculated;
        std::ranges::transform(Calculated(samples), std::back_inserter(calculated), Scalar::Nearest);

        const double zeroLine = LevelRow(m_plot, PlotState.DiffBaseline);
        const auto difference = Calc0D(FrameOf(samples), zeroLine, CountsOf(m_scan.Counts, points), calculated);
        m_plot.Target.PlotPolyline(ToCurve(m_plot, difference), PenOf(PlotColor::Difference));
    }

    Pen PenOf(PlotColor item) const { return m_plot.PenOf(m_plot.Ink[item], PrintPen::Scan); }

    QColor ColorOf(const FitProfileRec& profile) const
    {
        // The order decides: phase colours win over grey output, and grey over the locked or own
        // colour. A profile whose phase is no overlay falls through to the later cases.
        if (m_fit.PhaseColors && RefOverlay.Has(profile.Phase))
            return m_plot.Ink.OverlayColor(profile.Phase);
        if (m_plot.Ink.GreyScale())
            return m_plot.Ink[PlotColor::Derived];
        return m_plot.Ink.Own(m_fit.Setup.LockFlags[LockColor] ? m_fit.Setup.FitColor : profile.ProfileColor);
    }

    Pen PenOf(const FitProfileRec& profile) const
    {
        Pen pen = m_plot.PenOf(ColorOf(profile), PrintPen::Scan);
        pen.Style = LineStyleOf(m_fit.Setup.LockFlags[LockLineStyle] ? m_fit.Setup.NewLineStyle : profile.LineStyle);
        return pen;
    }

    Fill FillOf(const FitProfileRec& profile) const
    {
        const FitSetupRec& setup = m_fit.Setup;
        if (!setup.FillOption)
            return Fill::None();
        return {ColorOf(profile),
                FillStyleOf(setup.LockFlags[LockFillPattern] ? setup.NewFillPattern : profile.FillPattern)};
    }

    const Plot& m_plot;
    const ScanFit& m_fit;
    const Pattern& m_scan;
    std::optional<Doublet> m_doublet;
};

} // namespace

void PlotFit(const Plot& plot, const ScanFit& fit)
{
    FitPainter(plot, fit).Draw();
}

} // namespace kelo
