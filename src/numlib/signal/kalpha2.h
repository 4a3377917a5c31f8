#pragma once

// The K-alpha doublet: where its second line falls, and how to take that line out of counts and of peak lists.

#include <cstddef>
#include <span>
#include <vector>

namespace kelo {

struct Doublet {
    double KAlpha1 = 1; // angstrom
    double KAlpha2 = 1;
    double Ratio = 2; // intensity of K-alpha-1 over that of K-alpha-2
    double Extra = 0; // how much wider K-alpha-2 is, as a fraction per degree of splitting

    /// Whether a second line lies beyond the first with a share of the intensity to take out: an anode record that
    /// gives none leaves a strip nothing to do.
    bool Splits() const { return KAlpha1 > 0 && KAlpha2 > KAlpha1 && Ratio > 0; }
};

/// The doublet of an anode record.
template <class Anode>
Doublet DoubletOf(const Anode& anode)
{
    return {anode.KAlpha1, anode.KAlpha2, anode.Ratio, anode.Extra};
}

/// The 2-theta at which another wavelength is diffracted by the same planes; 180 when it cannot be.
double CompanionAngle(double twoTheta, double wavelength, double otherWavelength);

/// What a strip of K-alpha-2 did.
struct Ka2Strip {
    /// The first stripped point: the K-alpha-1 that belongs to the earlier ones lies before the scan.
    std::size_t First = 0;
    double Kept = 0; // net counts left at the stripped points
    /// Counts that the K-alpha-2 of the lines before would have taken, summed over a few neighbouring points, beyond
    /// three deviations of what these points hold. Noise gives next to none; counts measured without K-alpha-2 lose
    /// a hole at every resolved line.
    double Overdrawn = 0;

    /// The counts held no K-alpha-2. Measured patterns that hold the doublet, at their own steps or at every second
    /// or third point, up to 0.06 degree, and with a quarter of their counts, leave at most 0.017 of what is kept
    /// overdrawn; stripped twice, those whose lines are resolved leave from 0.03 to more than 0.2.
    bool HeldNoKa2() const { return Overdrawn > 0.025 * Kept; }
    double OverdrawnPercent() const { return Kept > 0 ? 100 * Overdrawn / Kept : 0; }
};

/// Strips K-alpha-2 from net counts in place (Rachinger, J. Sci. Instrum. 25 (1948) 254). The background under the
/// net counts, where given, belongs to their counting noise.
Ka2Strip PurgeKa2(const Doublet& doublet, double startAngle, double stepSize, std::span<int> counts,
                  std::span<const int> background = {});

struct PeakTop {
    double TwoTheta = 0;
    int NetHeight = 0;
};

/// Of peaks in ascending 2-theta, which have the place and height of an earlier one's K-alpha-2 line. `heightStep` is
/// the unit to which the heights are read, as whole percent of the strongest line are: a twin is one whose height, read
/// so, may be that share of its line's as read so; 0 takes the heights as they stand.
std::vector<bool> FindKa2Peaks(std::span<const PeakTop> peaks, const Doublet& doublet, double heightStep = 0);

/// Drops the K-alpha-2 peaks from peak records in ascending 2-theta. The others move to the front, in order;
/// returns their number.
template <class Peak>
int ScreenKa2(std::span<Peak> peaks, const Doublet& doublet)
{
    std::vector<PeakTop> tops;
    for (const Peak& peak : peaks)
        tops.push_back({peak.TwoTheta, peak.Height - peak.Background});
    const std::vector<bool> isKa2 = FindKa2Peaks(tops, doublet);
    int kept = 0;
    for (std::size_t i = 0; i < peaks.size(); ++i)
        if (!isKa2[i])
            peaks[kept++] = peaks[i];
    return kept;
}

} // namespace kelo
