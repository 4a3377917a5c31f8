#include "engine/processing/operations/radiation.h"

#include "engine/core/activitylog.h"
#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/windows.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/globals.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/structure.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/operations/intensity.h"
#include "engine/processing/pointweights.h"
#include "engine/processing/resampling.h"
#include "engine/processing/strings.h"
#include "engine/processing/undocopy.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/maths/scalar.h"
#include "numlib/signal/kalpha2.h"
#include "numlib/vectorregisters.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {

namespace {

const SettingsData resetOptions{AnodeOptions};

/// The angle of the same planes at `ratio` times the wavelength.
float AngleAtRatio(float twoTheta, double ratio)
{
    return SinToTwoTheta(std::sin(Scalar::Theta(twoTheta)) * ratio);
}

/// Takes the K-alpha-2 part out of the scan into `alpha2`.
Ka2Strip SplitOffKa2(Pattern& scan, std::span<const int> background, Pattern& alpha2)
{
    alpha2 = scan;
    std::ranges::transform(scan.Counts, background, scan.Counts.begin(), std::minus());
    const Ka2Strip strip =
        PurgeKa2(DoubletOf(AnodeTable[scan.Anode]), scan.StartAngle, scan.StepSize, scan.Counts, background);
    std::ranges::transform(scan.Counts, background, scan.Counts.begin(), std::plus());
    std::ranges::transform(alpha2.Counts, scan.Counts, alpha2.Counts.begin(), std::minus());
    return strip;
}

double WavelengthRatio(int from, int to)
{
    return double(AnodeTable[from].Wavelength(Prefs.WaveLine)) / AnodeTable[to].Wavelength(Prefs.WaveLine);
}

float HighestConvertedAngle(bool lorentzPolarisation)
{
    return lorentzPolarisation ? 160.0F : 179.0F;
}

/// The counts measured beyond the angle that the highest one kept comes from are lost to the conversion.
void SayIfCountsLeftOut(const Pattern& scan, int anode, bool lorentzPolarisation)
{
    constexpr double SamePoint = 0.01; // of a step
    const float highest = HighestConvertedAngle(lorentzPolarisation);
    const float measured = AngleAtRatio(highest, WavelengthRatio(scan.Anode, anode));
    if (scan.EndAngle - measured > SamePoint * scan.StepSize)
        HeldNote(ResTextSub(Str::CountsBeyondConversion, scan.FileName, FormatNum(highest, 2), FormatNum(measured, 2)));
}

} // namespace

void SetAnode(int anode)
{
    PlotState.AnodeIndex = int(CheckIndex(anode, 0, AnodeCount - 1));
    KeepChosenAnode();
    if (Prefs.WaveLine == AnodeLine::KBeta)
        Ka2Present = false;
    // The user's own wavelength is taken as that of a synchrotron, whose beam is polarised.
    float& polarisation = CurrentStructure.Header.Polarization;
    if (anode == UserAnode)
        polarisation = 0;
    else if (polarisation == 0)
        polarisation = 1;
    Notify(Changed::Wavelength | Changed::Structure);
}

Ka2Strip ConvertRadiation(Pattern& scan, int anode, bool lorentzPolarisation, std::span<const int> background,
                          CountArray* removed)
{
    ReadyVectorRegisters();
    const AnodeRec& from = AnodeTable[scan.Anode];
    const AnodeRec& to = AnodeTable[anode];
    // The angles are those of the line in use, by which they give their d-spacings before and after.
    const double ratio = WavelengthRatio(scan.Anode, anode);
    const float start = AngleAtRatio(scan.StartAngle, 1 / ratio);
    const float end = std::min(AngleAtRatio(scan.EndAngle, 1 / ratio), HighestConvertedAngle(lorentzPolarisation));
    if (end <= start)
        throw Error(ErrorNumber::InvalidArgument, Str::NoRangeAtWavelength);
    SayIfCountsLeftOut(scan, anode, lorentzPolarisation);

    Pattern alpha1 = scan;
    std::optional<Pattern> alpha2;
    Pattern removedCurve;
    if (removed && removed->size() == scan.Counts.size()) {
        removedCurve.StartAngle = scan.StartAngle;
        removedCurve.StepSize = scan.StepSize;
        removedCurve.Counts = *removed;
    }
    Ka2Strip separation;
    if (background.size() == scan.Counts.size() && scan.Anode < UserAnode && scan.StartAngle > 0 && scan.EndAngle < 180)
        separation = SplitOffKa2(alpha1, background, alpha2.emplace());
    // Split, each line moves by its own wavelength.
    const double ratio1 = alpha2 ? double(from.KAlpha1) / to.KAlpha1 : ratio;
    const double ratio2 = double(from.KAlpha2) / to.KAlpha2;

    scan.Anode = anode;
    scan.StartAngle = start;
    scan.EndAngle = end;
    scan.StepSize = (end - start) / float(scan.NumPoints() - 1);
    DropWeights(scan);
    std::vector<double> values(scan.Counts.size());
    std::vector<double> curve(removedCurve.Counts.size());
    for (int i = 0; i < scan.NumPoints(); ++i) {
        const float angle = scan.AngleAt(i);
        const float measuredAt = AngleAtRatio(angle, ratio1);
        values[i] =
            CountsAtAngle(alpha1, measuredAt) + (alpha2 ? CountsAtAngle(*alpha2, AngleAtRatio(angle, ratio2)) : 0);
        // A background has no doublet: it stands where the K-alpha-1 counts of its points came from.
        if (!curve.empty())
            curve[i] = CountsAtAngle(removedCurve, measuredAt);
        if (lorentzPolarisation) {
            const double factor = LPFactor(true, measuredAt) / LPFactor(true, angle);
            values[i] *= factor;
            if (!curve.empty())
                curve[i] *= factor;
        }
    }
    if (!curve.empty()) {
        const double factor = ScaleFactorTo(values, scan.MaxCount);
        std::ranges::transform(curve, removed->begin(),
                               [factor](double value) { return ClampToInt(factor * value, 0); });
    } else if (removed) {
        removed->clear();
    }
    scan.Counts = ScaledTo(values, scan.MaxCount);
    return separation;
}

AnodeChange ChangeAnode(int previous)
{
    if (!ShowWindow(WindowId::xAnode))
        return AnodeChange::Cancelled;
    if (AnodeOptions.ConvertPattern) {
        try {
            ConvertCurrentPattern(previous);
        } catch (const Error&) {
            // The pattern stays as measured, and so the wavelength in use stays its own.
            SetAnode(previous);
            throw;
        }
        return AnodeChange::Converted;
    }
    RelabelCurrentPattern(previous);
    Notify(Changed::Scans);
    return AnodeChange::Relabelled;
}

void RelabelCurrentPattern(int previous)
{
    CurrentScan.Anode = PlotState.AnodeIndex;
    // The anode is named for the work: the overlaid scans named as the pattern was are named so with it, as scans
    // measured beside it; those of another anode, or of a wavelength of their own, keep theirs.
    for (Pattern& scan : OverlaidScans)
        if (scan.Anode == previous && (previous != UserAnode || !IsUsableWavelength(scan.UserWavelength)))
            scan.Anode = PlotState.AnodeIndex;
    // Read as of the user's anode, which has no K-alpha-2 line, the counts were taken to hold none. Named now with an
    // anode that has one, they hold its doublet, unless a removal in force may have stripped it before.
    if (!ReadScansHoldKa2())
        Ka2Present = false;
    else if (previous == UserAnode && BackSet.PurgeState == Purge::None)
        Ka2Present = true;
}

void ConvertCurrentPattern(int previous)
{
    const bool separate = AnodeOptions.ConvertKa2 && Ka2Present && HasBackground();
    // Counts net of a removed background stay net of it, which moves with them: the search judges them against the
    // noise of the counts as they were counted.
    CountArray removed(RemovedBackground().begin(), RemovedBackground().end());
    CurrentScan.Anode = previous;
    const Ka2Strip separation =
        ConvertRadiation(CurrentScan, PlotState.AnodeIndex, AnodeOptions.ConvertLP,
                         separate ? std::span<const int>(BackgroundCurve) : std::span<const int>(), &removed);
    EraseOops(); // the copy lies on the old angles
    ClearBackground();
    if (!removed.empty())
        KeepRemovedBackground(std::move(removed));
    UpdateScanRange();
    SpreadScanRange();
    WriteLog(Str::ConvertPattern, SpInAngles(CurrentAnode().Symbol));
    // Counts without K-alpha-2 give a part of each line as its K-alpha-2, which then stands beside it.
    if (separation.HeldNoKa2())
        HeldNote(ResTextSub(Str::Ka2NotSeparable, FormatNum(separation.OverdrawnPercent(), 1)));
}

} // namespace kelo
