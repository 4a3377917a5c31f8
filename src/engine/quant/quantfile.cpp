#include "engine/quant/quantfile.h"

#include "engine/core/changes.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/resultlists.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitrange.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/startprofiles.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/model/scans.h"
#include "engine/quant/march.h"
#include "engine/quant/rir.h"
#include "engine/quant/strings.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/formats/cardlayouts.h"
#include "engine/services/formats/checks.h"
#include "engine/services/formats/fitfile.h"
#include "engine/services/view/viewrange.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo {
namespace {

constexpr QByteArrayView BlockTag = "R5";
constexpr int PatternFileWidth = 128;

/// A check box's value, 0 or 1.
void Check16(Codec& c, bool& flag)
{
    int value = flag ? 1 : 0;
    c.I16(value);
    flag = value != 0;
}

template <class... T>
void Checks16(Codec& c, T&... flags)
{
    (Check16(c, flags), ...);
}

void Xfer(Codec& c, PhaseCalRec& cal, ColorRef& color)
{
    c.I16(cal.Marker, cal.LabelAngle).U32(color).F32(cal.LabelRadius, cal.CalWt, cal.CalWtVar);
    c.F32(cal.IntSlope, cal.IntSlopeVar, cal.IntR);
}

void Xfer(Codec& c, CalCoefRec& coef)
{
    c.F32(coef.A, coef.B, coef.VarA, coef.VarB, coef.R);
}

void Xfer(Codec& c, ExtCoefRec& coef)
{
    c.F32(coef.A, coef.B, coef.C, coef.VarA, coef.VarB, coef.VarC);
}

/// What the file holds, read whole before anything of it is used.
struct QuantFile {
    QuantSetupRec Setup;
    std::vector<QuantSampleRec> Mixtures; // 1 onward
    FitSetupRec Fit;
    NumberedList<FitProfileRec> Profiles;
    std::vector<OverlayRec> Phases;
};

void Xfer(Codec& c, QuantFile& file)
{
    c.Tag(BlockTag);
    int lastMixture = static_cast<int>(file.Mixtures.size());
    XferQuantSetup(c, file.Setup, lastMixture);
    c.Tag(BlockTag);
    Require(c, lastMixture >= 0 && c.Remaining() >= qint64(lastMixture) * 480);
    if (c.Reading())
        file.Mixtures.resize(lastMixture);
    for (QuantSampleRec& mixture : file.Mixtures)
        Xfer(c, mixture);
    if (lastMixture > 0)
        c.Tag(BlockTag);
    XferFit(c, file.Fit, file.Profiles);
    c.Tag(BlockTag);
    c.Counted<std::int16_t>(file.Phases, [&](OverlayRec& phase) { XferOverlayRec(c, phase); });
    // Appended: how each mixture was measured. A file written before ends here, and its mixtures' are not known.
    if (!c.Reading() || !c.AtEnd())
        for (QuantSampleRec& mixture : file.Mixtures) {
            c.F32(mixture.StepSize, mixture.StepSeconds);
            Require(c,
                    Finite(mixture.StepSize, mixture.StepSeconds) && mixture.StepSize >= 0 && mixture.StepSeconds >= 0);
        }
    // Appended after them: each mixture's wavelength and range. A file written before ends here.
    if (!c.Reading() || !c.AtEnd())
        for (QuantSampleRec& mixture : file.Mixtures) {
            c.F32(mixture.Wavelength, mixture.StartAngle, mixture.EndAngle);
            // A pattern may start below 0 degrees.
            Require(c, Finite(mixture.Wavelength, mixture.StartAngle, mixture.EndAngle) && mixture.Wavelength >= 0 &&
                           mixture.EndAngle >= mixture.StartAngle);
        }
    // Appended after them: the share of each phase's lines that each mixture's intensities sum, by measure.
    if (!c.Reading() || !c.AtEnd())
        for (QuantSampleRec& mixture : file.Mixtures) {
            c.F32(mixture.LineShare[0], mixture.LineShare[1]);
            for (const auto& shares : mixture.LineShare)
                Require(c, std::ranges::all_of(shares, [](float share) { return std::isfinite(share) && share >= 0; }));
        }
    // Appended after them: whether each phase's weight fraction was worked out rather than typed. A file written
    // before tells it by the variance, which a weight worked out to one of no deviation lacks as a typed one does.
    if (!c.Reading() || !c.AtEnd())
        for (OverlayRec& phase : file.Phases)
            c.Bits16(phase.WtComputed);
    Require(c, c.AtEnd() || !c.Reading());
}

/// The seconds that the current pattern counted each step for, where its file gave them; a time of 1 s, which a
/// pattern is read with when its file gives none, is taken for none.
float RecordedStepSeconds()
{
    return CurrentScan.DwellTime == 0 || CurrentScan.DwellTime == 1 ? 0 : float(CurrentScan.SecondsPerStep());
}

bool HasBothMeasures(const QuantSampleRec& sample, int p)
{
    return sample.Meas[int(QuantMeasure::Area)][p - 1] != 0 && sample.Meas[int(QuantMeasure::Height)][p - 1] != 0;
}

/// Whether the counts of the current pattern show a peak at an angle, however small: the highest within two points of
/// it stands above the lower quartile of those within four widths of it, where the background shows between the peak
/// and its K-alpha-2, by more than three of that count's deviations.
bool PeakStandsAt(float twoTheta, float width)
{
    if (!CurrentScan.Covers(twoTheta) || WorkCounts.Count() == 0)
        return false;
    constexpr int TopPoints = 2;
    constexpr int LeastReach = 8; // points to each side
    const int at = std::clamp(CurrentScan.PointAt(twoTheta), 0, WorkCounts.Count() - 1);
    const int reach = std::max(LeastReach, int(std::ceil(4 * width / std::max(CurrentScan.StepSize, 1e-4F))));
    std::vector<int> around;
    int top = 0;
    for (int point = std::max(at - reach, 0); point <= std::min(at + reach, WorkCounts.Count() - 1); ++point) {
        around.push_back(WorkCounts[point]);
        if (std::abs(point - at) <= TopPoints)
            top = std::max(top, WorkCounts[point]);
    }
    std::ranges::nth_element(around, around.begin() + std::ssize(around) / 4);
    const double floor = around[around.size() / 4];
    return top - floor > 3 * std::sqrt(std::max(floor, 1.0));
}

/// Profiles at the stored angles that the current pattern holds, with the stored shapes and lines.
void RemakeProfiles(const NumberedList<FitProfileRec>& stored)
{
    // A profile goes only where the counts of this pattern reach its top, or where they show a peak however much
    // smaller than the one that the pattern that it was saved with had there: none is fitted where that pattern had a
    // peak and this one has none, and a phase of which this sample holds less keeps its profiles.
    for (const FitProfileRec& old : stored) {
        if (!(CountsReach(old.TwoTheta, old.TopCounts) || PeakStandsAt(old.TwoTheta, old.Fwhm)) ||
            !AddFitProfileThere(old.TwoTheta))
            continue;
        FitProfileRec& made = FitProfile[FitCount()];
        made.GroupNo = old.GroupNo;
        made.ShapeKind = old.ShapeKind;
        made.Fwhm = old.Fwhm;
        made.Exponent = old.Exponent;
        made.Mixing = old.Mixing;
        made.Skewness = old.Skewness;
        const bool phase = old.Phase <= QuantPhaseCount();
        made.Phase = phase ? old.Phase : 0;
        made.RefIntensity = phase ? old.RefIntensity : 0;
        made.H = old.H;
        made.K = old.K;
        made.L = old.L;
    }
}

} // namespace

void XferQuantSetup(Codec& c, QuantSetupRec& q, int& lastMixture)
{
    Checks16(c, q.ExtParabolic, q.ExtZero, q.ListAbovePlot, q.HideDots, q.HideCross);
    c.I16(lastMixture, q.PeakMeasure, q.ChartKind);
    Checks16(c, q.Chart3D, q.LabelPies, q.NamePies, q.ShortLegends, q.Brindley, q.ShowWtPct, q.ShowWtNorm,
             q.ShowVolPct);
    c.I16(q.TitleSize);
    Checks16(c, q.PrintGraph, q.PrintPeaks, q.PrintLines);
    c.I16(q.ShadeLevel);
    Checks16(c, q.ShowPalette, q.IntLine);
    c.I16(q.ResultSource);
    c.I32(q.QuantWindow.PaneWidth, q.QuantWindow.ListHeight, q.QuantColWidth);
    for (QuantSplitters* pair : {&q.InternalWindow, &q.ExternalWindow, &q.SpikingWindow})
        c.I32(pair->PaneWidth, pair->ListHeight);
    ColorRef black = Colors::Black;
    ColorRef white = Colors::White;
    c.U32(q.TitleColor, black, white).I32(q.GraphMargin).Pad(4);
    c.F32(q.ParticleSize, q.ErrorBarSigmas, q.PieTilt, q.Depth3D, q.ScreenScale, q.ReportScale).Pad(4);
    // A size that its field could not hold, as of another program's file, would correct the weights otherwise than
    // the field shows: it is limited as the field limits a size typed.
    if (c.Reading())
        q.ParticleSize = std::isnan(q.ParticleSize) ? QuantSetupRec{}.ParticleSize
                                                    : std::clamp(q.ParticleSize, 0.0F, MostParticleSize);
    for (std::size_t p = 0; p < q.PhaseCal.size(); ++p)
        Xfer(c, q.PhaseCal.at(p), q.SliceColors.at(p));
    for (CalCoefRec& coef : q.CalCoef)
        Xfer(c, coef);
    for (ExtCoefRec& coef : q.ExtCoef)
        Xfer(c, coef);
    c.Text(q.ExtAxisCaption, ExtAxisCaptionLength).Text(q.QuantTitle, QuantTitleLength);
    Require(c, UpTo(q.PeakMeasure, QuantMeasure::Height) && UpTo(q.ChartKind, QuantChart::Bars) &&
                   UpTo(q.ResultSource, QuantSource::Spiking));
}

void Xfer(Codec& c, QuantSampleRec& s)
{
    for (bool& use : s.Use)
        Check16(c, use);
    c.F32(s.WtFrac).I32(s.Meas[0], s.Meas[1]).F32(s.MeasVar[0], s.MeasVar[1]);
    QString name = FilePart(s.PatternFile);
    c.Text(name, PatternFileWidth);
    if (c.Reading())
        s.PatternFile = name;
}

double LinesInReach(const OverlayRec& phase, double wavelength, double from, double to)
{
    double reached = 0;
    for (const LineRec& line : phase.Lines) {
        if (line.D <= 0)
            continue;
        constexpr double Unreached = 180;
        const double twoTheta = SinToTwoTheta(wavelength / (2 * line.D));
        if (twoTheta >= from && twoTheta <= to && twoTheta < Unreached)
            reached += line.Intensity;
    }
    return reached;
}

PhaseTotals MeasuredTotals(int phase)
{
    PhaseTotals totals;
    const double inRange = RefOverlay.Has(phase)
                               ? LinesInReach(RefOverlay[phase], Lambda(), CurrentScan.StartAngle, CurrentScan.EndAngle)
                               : 0;
    const double share = inRange > 0 ? 1 / inRange : 0;
    for (const FitProfileRec* profile : PhaseProfiles(phase)) {
        if (const float variance = HeightVariance(*profile); variance != 0) {
            totals.Height += profile->NetHeight();
            totals.HeightVariance += variance;
            totals.HeightLineShare += share * profile->RefIntensity;
        }
        if (const float variance = AreaVariance(*profile); profile->AreaCounts != 0 && variance != 0) {
            totals.Area += profile->AreaCounts;
            totals.AreaVariance += variance;
            totals.AreaLineShare += share * profile->RefIntensity;
        }
    }
    return totals;
}

void StoreSampleTotals()
{
    QuantSampleRec& sample = QuantSamples.front();
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const PhaseTotals totals = MeasuredTotals(p);
        sample.Use.at(p - 1) = true;
        sample.Meas[int(QuantMeasure::Area)].at(p - 1) = ClampToInt(totals.Area);
        sample.Meas[int(QuantMeasure::Height)].at(p - 1) = ClampToInt(totals.Height);
        sample.MeasVar[int(QuantMeasure::Area)].at(p - 1) = float(totals.AreaVariance);
        sample.MeasVar[int(QuantMeasure::Height)].at(p - 1) = float(totals.HeightVariance);
        sample.LineShare[int(QuantMeasure::Area)].at(p - 1) = float(totals.AreaLineShare);
        sample.LineShare[int(QuantMeasure::Height)].at(p - 1) = float(totals.HeightLineShare);
        // A weight that a calculation gave the phase marked as standard is no weight known of the sample.
        if (RefOverlay[p].IntStd)
            sample.WtFrac.at(p - 1) = HasKnownStandardWeight(RefOverlay[p]) ? RefOverlay[p].WtPct : 0;
    }
    sample.PatternFile = PatternFilePath();
    sample.StepSize = std::abs(CurrentScan.StepSize);
    sample.StepSeconds = RecordedStepSeconds();
    sample.Wavelength = Lambda();
    sample.StartAngle = std::min(CurrentScan.StartAngle, CurrentScan.EndAngle);
    sample.EndAngle = std::max(CurrentScan.StartAngle, CurrentScan.EndAngle);
}

int StoreCurrentMixture()
{
    QuantSampleRec& sample = QuantSamples.front();
    const int n = QuantPhaseCount();
    for (int p = 1; p <= n; ++p) {
        if (!HasBothMeasures(sample, p))
            return p;
        sample.Use.at(p - 1) = true;
    }
    const QString name = FilePart(sample.PatternFile);
    auto same = std::find_if(QuantSamples.begin() + 1, QuantSamples.end(), [&](const QuantSampleRec& mixture) {
        return FilePart(mixture.PatternFile).compare(name, Qt::CaseInsensitive) == 0;
    });
    // A mixture is known by its file name alone, as the parameter file keeps it.
    for (int p = 1; p <= n; ++p)
        if (MixturePhases.at(p - 1).isEmpty())
            MixturePhases.at(p - 1) = RefOverlay[p].Name.trimmed();
    QuantSampleRec stored = sample;
    stored.PatternFile = name;
    if (same == QuantSamples.end())
        QuantSamples.push_back(stored);
    else
        *same = stored;
    for (int p = 1; p <= n; ++p)
        if (!RefOverlay[p].IntStd)
            QuantSamples.front().WtFrac.at(p - 1) = 0;
    return 0;
}

QStringList MixturesOutOfPlace()
{
    QStringList lines;
    if (LastMixture() == 0)
        return lines;
    for (int p = 1; p <= QuantPhaseCount(); ++p) {
        const QString held = MixturePhases.at(p - 1).trimmed();
        const QString shown = RefOverlay[p].Name.trimmed();
        if (!held.isEmpty() && held.compare(shown, Qt::CaseInsensitive) != 0)
            lines << ResTextSub(Str::MixturesSavedAsAnother, shown, held);
    }
    return lines;
}

int SaveQuantFile(const QString& path)
{
    if (const QStringList lines = MixturesOutOfPlace(); !lines.isEmpty())
        throw Error(ErrorNumber::InvalidArgument, lines.join('\n'));
    const int unmeasured = StoreCurrentMixture();
    QuantFile file{.Setup = QuantSetup,
                   .Mixtures = {QuantSamples.begin() + 1, QuantSamples.end()},
                   .Fit = FitSetup,
                   .Profiles = FitProfile,
                   .Phases = {RefOverlay.begin(), RefOverlay.end()}};
    Codec out;
    Xfer(out, file);
    SaveBytes(path, out.Bytes());
    // The reports name the analysis by the file that it was saved as.
    QuantFileName = BaseName(path);
    return unmeasured;
}

namespace {

/// The phases of an analysis file take the place of the pattern's overlays `own`. Where the pattern had overlays and
/// other phases, the note says so, and those of the file that the pattern lacked are weighed as kept from the pattern
/// that the file was saved with: its weights are no finding of this one's.
void TakeThePlaceOf(const std::vector<OverlayRec>& own, const QString& analysis, const QString& path)
{
    const auto names = [](const auto& phases) {
        QStringList names;
        for (const OverlayRec& phase : phases)
            names << phase.Name.trimmed();
        return names;
    };
    const QStringList before = names(own);
    const QStringList weighed = names(RefOverlay);
    const auto lower = [](QStringList list) {
        for (QString& name : list)
            name = name.toLower();
        list.sort();
        return list;
    };
    if (before.isEmpty() || lower(before) == lower(weighed))
        return;
    for (OverlayRec& phase : RefOverlay) {
        const auto same = std::ranges::find_if(own, [&phase](const OverlayRec& overlay) {
            return overlay.Name.trimmed().compare(phase.Name.trimmed(), Qt::CaseInsensitive) == 0;
        });
        // A phase of the pattern stays as it was found, also where it was kept from another pattern itself.
        phase.KeptFrom = same == own.end() ? path : same->KeptFrom;
    }
    PatternNote({ResTextSub(Str::AssayOfPresetPhases, analysis, weighed.join(", "), before.join(", "))});
}

} // namespace

bool ReadQuantFile(const QString& path)
{
    QuantFile file;
    try {
        Codec in(ReadBytes(path));
        Xfer(in, file);
    } catch (const Error&) {
        InvalidFileMessage(path);
        return false;
    }

    // The profiles go without closing the windows that show them: the file brings new ones.
    const std::vector<OverlayRec> own(RefOverlay.begin(), RefOverlay.end());
    FitProfile.Clear();
    ClearOverlays();
    ZoomFull();
    QuantSetup = file.Setup;
    for (const OverlayRec& phase : file.Phases)
        RefOverlay.Add(phase);
    TakeThePlaceOf(own, BaseName(path), path);
    // The weights that were worked out from the areas of the pattern that the file was saved with.
    ForgetComputedWeights();
    FitSetup = file.Fit;
    FitSetup.FitControl = 0;
    SetFitRange();
    RemakeProfiles(file.Profiles);
    ComputeFitAreas();
    PublishFits();
    QuantSamples.resize(1);
    QuantSamples.insert(QuantSamples.end(), file.Mixtures.begin(), file.Mixtures.end());
    for (int p = 1; p <= MaxQuantPhases; ++p)
        MixturePhases.at(p - 1) = p <= OverlayCount() ? RefOverlay[p].Name.trimmed() : QString();
    QuantFileName = BaseName(path);
    Notify(Changed::Overlays);
    return true;
}

QuantSource QuantFileKind(const QString& path)
{
    QuantSetupRec setup;
    try {
        Codec in(ReadBytes(path));
        in.Tag(BlockTag);
        int lastMixture = 0;
        XferQuantSetup(in, setup, lastMixture);
    } catch (const Error&) {
        return QuantSource::Rir;
    }
    return setup.ResultSource;
}

} // namespace kelo
