#include "engine/patternio/storedscan.h"

#include "engine/model/anodes.h"
#include "engine/model/openoptions.h"
#include "platform/convert.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr double FullCircle = 360;
constexpr double SmallestStep = 0.0001;
constexpr double LargestStep = 10;
constexpr double SameLine = 0.002; // relative
constexpr double LargestCount = 2147483647.5;

bool Emits(const AnodeRec& anode, double wavelength)
{
    return wavelength > anode.KAlpha1 * (1 - SameLine) && wavelength < anode.KAlpha2 * (1 + SameLine);
}

/// A stated wavelength decides, since a file from a synchrotron may still name some tube.
int AnodeOf(const RawScan& scan)
{
    if (scan.Header.Anode != UnknownAnode)
        return scan.Header.Anode;
    const int named = FindAnode(scan.AnodeName);
    if (!IsUsableWavelength(scan.Wavelength))
        return named;
    for (int anode = 0; anode < UserAnode; ++anode) {
        if (Emits(AnodeTable[anode], scan.Wavelength))
            return anode;
    }
    return UserAnode;
}

bool EmitsAsKBeta(const AnodeRec& anode, double wavelength)
{
    return std::abs(wavelength - anode.KBeta) < anode.KBeta * SameLine;
}

/// A K-alpha-2 lies above its K-alpha-1, by a fraction of a percent for the usual tubes and by less than 4 % up to
/// uranium; a file that gives one wavelength for both is of a single line.
bool AreOneDoublet(double kAlpha1, double kAlpha2)
{
    constexpr double WidestDoublet = 0.04; // relative
    return kAlpha2 >= kAlpha1 * (1 - 1e-6) && kAlpha2 <= kAlpha1 * (1 + WidestDoublet);
}

void ApplyImportOptions(RawScan& scan)
{
    scan.Start *= OpenOptions.AngleMultiplier;
    scan.Step *= OpenOptions.AngleMultiplier;
    if (OpenOptions.HalfStepMode != HalfStep::None)
        scan.Start += std::abs(scan.Step) * (OpenOptions.HalfStepMode == HalfStep::Add ? 0.5 : -0.5);

    double factor = OpenOptions.IntensityMultiplier;
    if (const double seconds = StepSeconds(scan.Header.DwellTime, scan.Step); seconds > 0) {
        if (OpenOptions.StepTimeScale) {
            factor *= seconds;
            scan.CountsPerSecond = false;
        }
        if (OpenOptions.ReadAsCps && !std::exchange(scan.CountsPerSecond, true))
            factor /= seconds;
    }
    for (double& value : scan.Values)
        value *= factor;
    for (double& weight : scan.Weights)
        weight /= factor * factor;
}

} // namespace

std::optional<AnodeDoubt> AnodeDoubtOf(const RawScan& scan)
{
    // A wavelength whose digits could not be read is told of its own.
    if (!scan.UnreadWavelength.isEmpty())
        return std::nullopt;
    const QString named = scan.AnodeName.trimmed();
    const int anode = FindAnode(named);
    const int taken = AnodeOf(scan);
    using enum AnodeDoubt::Kind;
    // The user's anode takes the wavelength that the user set last, which need not be the one that the file was
    // measured with. A wavelength outside the range, where the reader did not decide the anode, is told as such.
    if (taken == UserAnode && !IsUsableWavelength(scan.Wavelength) &&
        (scan.Wavelength == 0 || scan.Header.Anode == UserAnode))
        return AnodeDoubt{UserWithout, named, scan.Wavelength, taken};
    // A reader that decided the anode by its name, as an XML document's does: a wavelength of the file that the anode
    // does not emit, by any of its lines, is not the pattern's.
    if (const int decided = scan.Header.Anode; decided != UnknownAnode) {
        if (decided < 0 || decided >= UserAnode || !IsUsableWavelength(scan.Wavelength) ||
            Emits(AnodeTable[decided], scan.Wavelength) || EmitsAsKBeta(AnodeTable[decided], scan.Wavelength))
            return std::nullopt;
        return AnodeDoubt{AnodeDecides, AnodeTable[decided].Symbol, scan.Wavelength, decided};
    }
    if (scan.Wavelength != 0 && !IsUsableWavelength(scan.Wavelength))
        return AnodeDoubt{WavelengthOutside, named, scan.Wavelength, taken};
    if (!IsUsableWavelength(scan.Wavelength))
        return named.isEmpty() || anode != UnknownAnode ? std::nullopt
                                                        : std::optional(AnodeDoubt{AnodeUnknown, named, 0, taken});
    // A scan measured with the K-beta line of its tube takes that wavelength as the user's anode, as it should.
    if (anode != UnknownAnode && anode != UserAnode && taken != anode &&
        !EmitsAsKBeta(AnodeTable[anode], scan.Wavelength))
        return AnodeDoubt{Contradicts, AnodeTable[anode].Symbol, scan.Wavelength, taken};
    if (scan.SecondWavelength != 0 && !AreOneDoublet(scan.Wavelength, scan.SecondWavelength))
        return AnodeDoubt{LinesApart, named, scan.Wavelength, taken, scan.SecondWavelength};
    return std::nullopt;
}

std::optional<CountingUnapplied> CountingUnappliedOf(const RawScan& scan)
{
    if (!IsInstrumentFormat(scan.Header.FormatCode) ||
        (StepSeconds(scan.Header.DwellTime, scan.Step) > 0 && !scan.Header.DwellTimeUnstated))
        return std::nullopt;
    // Counts that the file gives per second are read as they stand.
    const CountingUnapplied unapplied{OpenOptions.StepTimeScale, OpenOptions.ReadAsCps && !scan.CountsPerSecond};
    if (!unapplied.TimesStep && !unapplied.PerSecond)
        return std::nullopt;
    return unapplied;
}

std::optional<RangeDoubt> RangeDoubtOf(const RawScan& scan)
{
    constexpr double Within = 1.01; // steps: some writers give the end of the last step's interval
    const auto points = qint64(scan.Values.size());
    if (!std::isfinite(scan.StatedEnd) || points < 2 || points > MaxScanPoints || scan.PointsStated > 0 ||
        scan.CutAfter || scan.UnevenPoints > 0)
        return std::nullopt;
    const double end = scan.Start + double(points - 1) * scan.Step;
    if (!(std::abs(end - scan.StatedEnd) > Within * std::abs(scan.Step)))
        return std::nullopt;
    return RangeDoubt{scan.StatedEnd, std::abs(scan.Step), end};
}

void CheckAngles(const RawScan& scan)
{
    const double points =
        double(std::max(scan.SkippedValues, qint64(std::min(scan.Values.size(), size_t(MaxScanPoints)))));
    if (!(std::abs(scan.Start) < FullCircle))
        throw Refusal{ReadFault::StartAngle};
    if (!(std::abs(scan.Step) >= SmallestStep && std::abs(scan.Step) <= LargestStep))
        throw Refusal{ReadFault::StepAngle};
    if (std::abs(scan.Start + (points - 1) * scan.Step) > FullCircle)
        throw Refusal{ReadFault::EndAngle};
    if (!std::isfinite(scan.Header.DwellTime))
        throw Refusal{ReadFault::DwellTime};
}

PatternRec HeaderOf(const RawScan& scan, int count)
{
    const double end = scan.Start + (count - 1) * scan.Step;
    PatternRec header = scan.Header;
    header.StartAngle = ToFloat(std::min(scan.Start, end));
    header.EndAngle = ToFloat(std::max(scan.Start, end));
    header.StepSize = ToFloat(std::abs(scan.Step));
    if (!scan.Comment.isEmpty())
        header.Comment = scan.Comment;
    header.Anode = AnodeOf(scan);
    return header;
}

StoredScan Store(RawScan scan)
{
    if (scan.Weights.size() != scan.Values.size())
        scan.Weights.clear();
    if (IsInstrumentFormat(scan.Header.FormatCode))
        ApplyImportOptions(scan);
    if (scan.Values.size() > MaxScanPoints) {
        scan.Values.resize(MaxScanPoints);
        scan.Weights.resize(std::min(scan.Weights.size(), scan.Values.size()));
    }
    CheckAngles(scan);
    if (scan.Step < 0) {
        std::ranges::reverse(scan.Values);
        std::ranges::reverse(scan.Weights);
        std::ranges::reverse(scan.RemovedBackground);
        std::ranges::reverse(scan.SmoothedFrom);
    }

    // A count that a pattern cannot hold is not cut or wrapped.
    if (std::ranges::any_of(scan.Values, [](double value) { return !(std::abs(value) < LargestCount); }))
        throw Refusal{ReadFault::CountRange};
    if (IsScaledDown(scan.Values))
        throw Refusal{ReadFault::FractionsOfCounts};
    Pattern pattern{HeaderOf(scan, CountOf(scan.Values))};
    pattern.Counts.resize(scan.Values.size());
    std::ranges::transform(scan.Values, pattern.Counts.begin(), ToInt);
    pattern.Weights.resize(scan.Weights.size());
    std::ranges::transform(scan.Weights, pattern.Weights.begin(),
                           [](double weight) { return float(std::clamp(weight, 0.0, 1e30)); });
    pattern.UpdateExtent();
    if (pattern.MaxCount < 1)
        throw Refusal{ReadFault::NoData};
    // A curve of other points than the counts kept would be taken as that of the wrong ones.
    const auto atPoints = [&](const std::vector<int>& curve) {
        return curve.size() == std::size_t(pattern.Counts.Count()) ? CountArray(curve.begin(), curve.end())
                                                                   : CountArray();
    };
    CountArray removed = atPoints(scan.RemovedBackground);
    CountArray smoothedFrom = atPoints(scan.SmoothedFrom);
    return {std::move(pattern),   IsUsableWavelength(scan.Wavelength) ? float(scan.Wavelength) : 0,
            scan.CountsPerSecond, scan.Ka2Stripped,
            std::move(removed),   std::move(smoothedFrom)};
}

bool IsInstrumentFormat(PatternFormat format)
{
    return format > PatternFormat::Xml;
}

} // namespace kelo
