// The options of the quantitative analysis and its charts, the calibration results, and the calibration mixtures.
// Sizes are twips; weight fractions are 0 to 1.
#pragma once

#include "engine/model/colorref.h"

#include <QString>

#include <array>
#include <vector>

namespace kelo {

enum class QuantMeasure { Area, Height };

enum class QuantChart { Pies, Bars };

/// At most this many overlays, the first ones, take part as phases.
constexpr int MaxQuantPhases = 16;

/// The largest mean particle size, in microns, that Brindley's correction takes.
constexpr float MostParticleSize = 50;

/// Which method gave the current weight fractions; a task macro repeats it. The values are stored.
enum class QuantSource { Rir = 0, Internal = 1, External = 2, Spiking = 3 };

/// What the charts and the calibrations keep of a phase; entry 0 is "Others + Amorphous".
struct PhaseCalRec {
    int Marker = 0;            // symbol 0..9 of the calibration plots
    int LabelAngle = 0;        // degrees of the slice label from the middle of its slice, counter-clockwise
    float LabelRadius = 1.25F; // pie radii from the centre to the slice label
    float CalWt = 0;           // weight fraction in the sample from the last calibration
    float CalWtVar = 0;
    float IntSlope = 0; // of the internal-standard line
    float IntSlopeVar = 0;
    float IntR = 0; // absolute correlation coefficient of that fit
};

/// The line of the internal-standard and standard-addition calibrations.
struct CalCoefRec {
    float A = 0;
    float B = 0;
    float VarA = 0;
    float VarB = 0;
    float R = 0;
};

/// The external-standard curve A + B x + C x^2; B = 0 means no curve.
struct ExtCoefRec {
    float A = 0;
    float B = 0;
    float C = 0;
    float VarA = 0;
    float VarB = 0;
    float VarC = 0;
};

/// A window with a list and a plot.
struct QuantSplitters {
    int PaneWidth = 3600;
    int ListHeight = 900;
};

/// The characters of the title that the parameter and settings files keep.
constexpr int QuantTitleLength = 80;
/// Of the caption of the external standard's axis of weights.
constexpr int ExtAxisCaptionLength = 32;

struct QuantSetupRec {
    QuantSetupRec();

    QuantMeasure PeakMeasure = QuantMeasure::Area;
    bool Brindley = false;  // correct for particle absorption
    float ParticleSize = 5; // microns

    // The chart.
    QuantChart ChartKind = QuantChart::Pies;
    bool Chart3D = true;
    bool LabelPies = true;
    bool NamePies = true;
    bool ShortLegends = false;
    bool ShowWtPct = true;
    bool ShowWtNorm = false;
    bool ShowVolPct = false;
    bool ShowPalette = true;
    float PieTilt = 0.7f; // height over width
    float Depth3D = 0.1f;
    int ShadeLevel = 5; // 0..10
    float ScreenScale = 1;
    std::array<ColorRef, 17> SliceColors; // "Others + Amorphous", then the phases; NoColor takes the overlay's

    // The report.
    QString QuantTitle; // at most QuantTitleLength characters
    int TitleSize = 15; // points
    ColorRef TitleColor = Colors::LightBlue;
    bool PrintGraph = true;
    bool PrintPeaks = true;
    bool PrintLines = true;
    float ReportScale = 1;
    int GraphMargin = 0;

    // The calibration curves.
    bool IntLine = false;      // the internal-standard line has an intercept
    bool ExtParabolic = false; // the external-standard curve is a parabola
    bool ExtZero = true;       // it goes through the origin
    QString ExtAxisCaption;
    float ErrorBarSigmas = 1;
    bool HideDots = false;
    bool HideCross = false;
    bool ListAbovePlot = true;
    QuantSource ResultSource = QuantSource::Rir;
    std::array<PhaseCalRec, MaxQuantPhases + 1> PhaseCal{};
    std::array<CalCoefRec, MaxQuantPhases> CalCoef{}; // of phase p at p - 1
    std::array<ExtCoefRec, MaxQuantPhases> ExtCoef{};

    int QuantColWidth = 1500;
    QuantSplitters QuantWindow{1500, 1200};
    QuantSplitters InternalWindow;
    QuantSplitters ExternalWindow;
    QuantSplitters SpikingWindow;
};

extern QuantSetupRec QuantSetup;

/// A pattern of known composition, or the sample: the intensities of its phases, the sums over their fitted peaks.
/// Arrays hold phase p at p - 1.
struct QuantSampleRec {
    std::array<bool, MaxQuantPhases> Use{};                // takes part in the phase's calibration
    std::array<float, MaxQuantPhases> WtFrac{};            // known; for standard addition, what was added
    std::array<std::array<int, MaxQuantPhases>, 2> Meas{}; // counts, by QuantMeasure
    std::array<std::array<float, MaxQuantPhases>, 2> MeasVar{};
    QString PatternFile; // matched to another by its name without the folder, ignoring case
    /// How the pattern was measured, which its intensities, sums of counts over the points, grow with: the step in
    /// degrees and the seconds counted per step; 0 where not known, as of a mixture of an older file or of a pattern
    /// that records no counting time.
    float StepSize = 0;
    float StepSeconds = 0;
    /// What the pattern's lines were measured with and over, which decide which lines its intensities sum: the
    /// wavelength in angstroms and the first and last 2-theta in degrees; 0 where not known, as of an older file.
    float Wavelength = 0;
    float StartAngle = 0;
    float EndAngle = 0;
    /// The share of the reference intensity of each phase's lines within the range that the profiles summed in Meas
    /// stand for, by QuantMeasure: which of its lines the intensities are sums over. 0 where not known.
    std::array<std::array<float, MaxQuantPhases>, 2> LineShare{};
};

/// The calibration mixtures; 0 is the current pattern, the sample under analysis.
extern std::vector<QuantSampleRec> QuantSamples;

/// The names of the phases whose weights and intensities the calibration mixtures hold, phase p at p - 1: the
/// overlays of the parameter file that brought them, or those of the pattern that was added first. Empty where no
/// mixture was given one. A mixture keeps its phases by their place alone, as its file does.
extern std::array<QString, MaxQuantPhases> MixturePhases;

inline int LastMixture()
{
    return static_cast<int>(QuantSamples.size()) - 1;
}

/// The quantification's slots of the phases follow their overlays, as phase p is overlay p: those of overlay `from`
/// go to `to` and the phases between move up or down by one; with `to` 0 overlay `from` is removed, the phases after
/// it move down and the last slot is left empty. The mixtures' weights, intensities and use, the calibrations and the
/// chart's colours and labels of one phase were else taken as another's.
void MoveQuantPhase(int from, int to);

/// The quantification parameter file loaded or saved last, without folder and extension; empty for a new analysis.
extern QString QuantFileName;

} // namespace kelo
