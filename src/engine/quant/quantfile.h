// The quantification parameter file "*.wt%": the set-up with its calibration results, the calibration mixtures, the
// profile fit and the phases, so that an analysis can be repeated on another pattern.
#pragma once

#include "engine/model/overlays.h"
#include "engine/model/quantsetup.h"

#include <QString>
#include <QStringList>

namespace kelo {

class Codec;

constexpr auto QuantFileExtension = "wt%";

/// 1492 bytes; the number of mixtures after the sample lies among the options.
void XferQuantSetup(Codec& c, QuantSetupRec& setup, int& lastMixture);
void Xfer(Codec& c, QuantSampleRec& sample); // 480 bytes

/// Adds the current pattern to the calibration mixtures, replacing the mixture of the same file name, when every
/// phase has an area and a height in it; then only the internal standard keeps a known weight in the sample. Returns
/// the first phase without them, which keeps the pattern out of the mixtures, or 0.
int StoreCurrentMixture();

/// The intensity of a phase in the current pattern: the sums of the net heights and of the areas of its profiles, each
/// with the variances, over the profiles that have a usable deviation of it.
struct PhaseTotals {
    qint64 Area = 0;
    qint64 Height = 0;
    double AreaVariance = 0;
    double HeightVariance = 0;
    /// The share of the reference intensity of the phase's lines within the pattern's range that the profiles summed
    /// stand for, by the line that each profile was given.
    double AreaLineShare = 0;
    double HeightLineShare = 0;
};

PhaseTotals MeasuredTotals(int phase);

/// The reference intensity of the phase's lines that a pattern measured at `wavelength` (angstroms) over `from` to
/// `to` degrees 2-theta reaches, on the scale of its lines.
double LinesInReach(const OverlayRec& phase, double wavelength, double from, double to);

/// The intensities of the phases in the current pattern, the sums over their fitted profiles, into mixture 0.
void StoreSampleTotals();

/// The phases whose places the calibration mixtures fill with the weights and intensities of another, one line each:
/// the file keeps the mixtures by their places under the overlays, so that read back they would be those phases'.
QStringList MixturesOutOfPlace();

/// Writes the state beside the file and then replaces it. Throws Error, also with the lines of MixturesOutOfPlace,
/// before the current pattern joins the mixtures. Returns what StoreCurrentMixture returns.
int SaveQuantFile(const QString& path);

/// Reads the file whole and checks it; only then it replaces the set-up, the mixtures after the sample, the phases
/// and the profiles, which are made anew on the current pattern where their angles lie in it, so that their heights
/// and areas are the current pattern's. Where the pattern had other overlays, a note says which phases took their
/// place, and those that the pattern lacked are kept from the file. A file that cannot be read is refused with a
/// message and changes nothing.
bool ReadQuantFile(const QString& path);

/// The method whose results the file was saved with; the quantification by RIR for one that cannot be read.
QuantSource QuantFileKind(const QString& path);

} // namespace kelo
