// Filtering a range of a scan through its Fourier transform.
#pragma once

#include "engine/model/pattern.h"
#include "engine/services/view/visiblepoints.h"
#include "numlib/signal/fft.h"

#include <vector>

namespace kelo {

/// What the transformed samples are evenly spaced in.
enum class FFTSpace { Theta, InverseDSquared };

struct Spectrum {
    FFTSpace Space = FFTSpace::Theta;
    PointInterval Points;
    std::vector<FFTRec> Records; // a power of two of them; the first is the constant term

    /// The number of independent terms.
    int Terms() const { return int(Records.size() / 2); }
};

Spectrum TransformRange(const Pattern& scan, PointInterval points, FFTSpace space);

/// Terms are numbered from 1, the constant one.
struct FFTFilter {
    int Base = 1;      // the lowest term that is kept
    int Window = 1;    // the number of terms from there on
    float Damping = 0; // the highest term is weakened by exp(-Damping)

    int LastTerm() const { return Base + Window - 1; }
    bool Fits(const Spectrum& spectrum) const
    {
        return Base > 0 && Window > 0 && Window <= spectrum.Terms() - Base + 1;
    }
};

std::vector<FFTRec> Damped(const Spectrum& spectrum, float damping);

/// All the scan's counts, with the spectrum's range filtered but for ten points at each end.
CountArray FilteredCounts(const Pattern& scan, const Spectrum& spectrum, const FFTFilter& filter);

/// What the filter dialog works on.
inline Spectrum FFTData;

/// Transforms the current pattern's points in view into FFTData, and opens the filter dialog.
void FFTZoomRange(FFTSpace space);

/// Offers the filtered current pattern as a derived one.
void ApplyFFTFilter(const FFTFilter& filter);

QString FFTCaption(FFTSpace space);

} // namespace kelo
