/*
 * Filters a stretch of a scan by transforming its counts, weakening or dropping frequencies, and
 * transforming back. FFTZoomRange puts the spectrum of the points in view into the shared FFTData,
 * and ApplyFFTFilter later makes filtered counts from it. So the zoom has to come first, and the
 * current scan must still be the one that was transformed. The filter works on a copy of the
 * records, which lets one spectrum serve one filter setting after another.
 */
#include "engine/processing/filters/fourier.h"

#include "engine/core/messages.h"
#include "engine/core/windows.h"
#include "engine/model/globals.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "numlib/maths/scalar.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"

#include <bit>

namespace kelo {

namespace {

constexpr int FewestPoints = 64;
constexpr int MostPoints = 4096;
constexpr int UnfilteredEnd = 10; // points

const WorkData resetSpectrum{FFTData};

/// Between the points of a range and as many samples that are evenly spaced in 1/d^2, that is in sin^2(theta).
class InverseDSquaredGrid {
public:
    InverseDSquaredGrid(const Pattern& scan, PointInterval points)
        : m_scan(scan), m_start(SineSquared(points.First)),
          m_step((SineSquared(points.Last) - m_start) / (points.Count() - 1))
    {
    }

    double SampleOf(int point) const { return (SineSquared(point) - m_start) / m_step; }
    // The inverse of SampleOf. For 101 points from 20 to 60 degrees, sin^2(theta) runs from 0.030
    // to 0.25, so sample 50 has 0.140 and lies near 44.0 degrees, not at 40.
    double AngleOf(int sample) const { return 2 * std::asin(std::sqrt(m_start + sample * m_step)) / Scalar::Radian; }

private:
    double SineSquared(int point) const { return Scalar::Square(std::sin(Scalar::Theta(m_scan.AngleAt(point)))); }

    // The order of these members matters: they are initialised as declared, SineSquared reads
    // m_scan, and m_step is worked out from m_start.
    const Pattern& m_scan;
    double m_start;
    double m_step;
};

void CutToWindow(std::vector<FFTRec>& records, const FFTFilter& filter)
{
    // Term t is record t - 1, and its partner is record size - t + 1. With 8 records, Base 2 and
    // Window 2, records 3 to 5 and record 0 are cleared, which leaves 1 and 2 with their partners
    // 7 and 6.
    const int size = CountOf(records);
    const auto clear = [&](int from, int to) { std::fill(records.begin() + from, records.begin() + to, FFTRec()); };
    // A term goes together with its partner at the negative frequency, so that the counts stay real.
    if (filter.LastTerm() < size / 2)
        clear(filter.LastTerm(), size - filter.LastTerm() + 1);
    clear(0, filter.Base - 1);
    // The constant term has no partner, so there is nothing to clear up here until term 2 is
    // dropped as well.
    if (filter.Base > 2)
        clear(size - filter.Base + 2, size);
}

} // namespace

Spectrum TransformRange(const Pattern& scan, PointInterval points, FFTSpace space)
{
    ReadyVectorRegisters();
    // The length is rounded up to a power of two, and the records past the last point stay zero:
    // 100 points give 128 records and 64 terms.
    Spectrum spectrum{space, points, std::vector<FFTRec>(std::bit_ceil(unsigned(points.Count())))};
    const InverseDSquaredGrid grid(scan, points);
    for (int i = 0; i < points.Count(); ++i)
        spectrum.Records[i].Real =
            float(space == FFTSpace::Theta ? scan.Counts[points.First + i] : CountsAtAngle(scan, grid.AngleOf(i)));
    CalcFFT(spectrum.Records, FFTDirection::Forward);
    return spectrum;
}

std::vector<FFTRec> Damped(const Spectrum& spectrum, float damping)
{
    std::vector<FFTRec> records = spectrum.Records;
    // Starts at 1 to leave the constant term, and with it the mean level, undamped.
    for (int frequency = 1; frequency < spectrum.Terms(); ++frequency) {
        const float factor = std::exp(-damping * float(frequency) / float(spectrum.Terms() - 1));
        for (FFTRec* record : {&records[frequency], &records[records.size() - frequency]})
            *record = {record->Real * factor, record->Imag * factor, record->Magnitude * factor};
    }
    return records;
}

CountArray FilteredCounts(const Pattern& scan, const Spectrum& spectrum, const FFTFilter& filter)
{
    ReadyVectorRegisters();
    std::vector<FFTRec> records = Damped(spectrum, filter.Damping);
    CutToWindow(records, filter);
    CalcFFT(records, FFTDirection::Inverse);

    const PointInterval points = spectrum.Points;
    std::vector<int> samples(points.Count());
    for (int i = 0; i < points.Count(); ++i)
        samples[i] = ClampToInt(records[i].Real, 0);

    CountArray counts = scan.Counts;
    const InverseDSquaredGrid grid(scan, points);
    // The points at both ends keep their measured counts, since a discrete transform takes its
    // input to repeat and ripples where the ends do not match.
    for (int i = points.First + UnfilteredEnd; i <= points.Last - UnfilteredEnd; ++i)
        counts[i] = PointValueAt(samples, spectrum.Space == FFTSpace::Theta ? i - points.First : grid.SampleOf(i));
    return counts;
}

void FFTZoomRange(FFTSpace space)
{
    // Closed ahead of the checks, so that a refused range does not leave the dialog open on the
    // earlier spectrum.
    CloseWindow(WindowId::xFFT);
    const PointInterval points =
        ShownPointRange(CurrentScan, PlotState.ViewFrom, PlotState.ViewTo).value_or(PointInterval());
    const auto refuse = [](const QString& limit, const QString& advice) {
        ShowMsg(limit + u'\n' + advice, Msg::Information);
    };
    if (points.Count() < FewestPoints)
        return refuse(Str::MinimumPointsForFFT, Str::SelectWiderRange);
    if (points.Count() > MostPoints)
        return refuse(Str::MaximumPointsForFFT, Str::SelectNarrowerRange);
    FFTData = TransformRange(CurrentScan, points, space);
    ShowWindow(WindowId::xFFT);
}

void ApplyFFTFilter(const FFTFilter& filter)
{
    TurnOnOops(DerivedKind::FourierFilter, FilteredCounts(CurrentScan, FFTData, filter), FFTCaption(FFTData.Space));
}

QString FFTCaption(FFTSpace space)
{
    return space == FFTSpace::Theta ? Str::FFTInThetaSpace : Str::FFTInInverseDSpace;
}

} // namespace kelo
