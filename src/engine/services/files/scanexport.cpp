#include "engine/services/files/scanexport.h"

#include "engine/core/commands/processing.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/background.h"
#include "engine/model/fits.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/strings.h"
#include "engine/services/formats/asciiexport.h"
#include "engine/services/view/visiblepoints.h"
#include "engine/services/work/loadedscans.h"
#include "numlib/fit/fitbackground.h"
#include "numlib/fit/profilecurve.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

constexpr int FewestTracePoints = 20;

QString MaskOf(ScanExport kind)
{
    const FixedList<QString, 5> masks{"*.dif", "*.bin", "*.bkg", SetFileExt("*", AsciiDefs[AsciiExport].FileMask),
                                      "*.dif"};
    return masks[static_cast<int>(kind)];
}

bool NetOfRemovedBackground()
{
    return BackSet.PurgeState != Purge::None && RemovedCurve.TakenFrom(CurrentScan);
}

/// A curve over some points of the current pattern.
template <class CountAt>
Pattern Trace(PointInterval points, const QString& title, CountAt countAt)
{
    Pattern trace{PatternRec(CurrentScan), {}, {}};
    trace.Title = title;
    trace.StartAngle = CurrentScan.AngleAt(points.First);
    for (int point = points.First; point <= points.Last; ++point)
        trace.Counts.push_back(ToInt(countAt(point)));
    trace.UpdateExtent();
    return trace;
}

int FitBackgroundAt(int point)
{
    const double angle = CurrentScan.AngleAt(point);
    const int refined = OnBackPolynomial(0, angle, FitSetup) ? PFitBG(0, angle, FitSetup) : 0;
    return refined == 0 && BackgroundCurve.Has(point) ? BackgroundCurve[point] : refined;
}

std::vector<Pattern> ScansOf(ScanExport kind)
{
    if (kind == ScanExport::FittedProfiles)
        return FitTraces();
    Pattern scan = CurrentScan;
    if (kind == ScanExport::Background) {
        scan.Counts = BackgroundCurve;
        scan.Weights.clear(); // the points' own, not the curve's
    }
    return {scan};
}

/// What the file has no place for, which the user is told once it is written: the weights that a file gave the points
/// and that the counts are net of a background that was removed, which read again are taken as
/// measured; a binary file keeps them all.
bool SayWhatIsLeftOut(bool written, ScanExport kind, const std::vector<Pattern>& scans)
{
    QStringList texts;
    const bool weighted = std::ranges::any_of(scans, [](const Pattern& scan) { return !scan.Weights.empty(); });
    if (weighted && kind != ScanExport::Bin)
        texts << GetResText(Str::WeightsLeftOut);
    if (kind != ScanExport::Bin && kind != ScanExport::Background && NetOfRemovedBackground())
        texts << GetResText(Str::RemovalLeftOut);
    if (kind != ScanExport::Bin && kind != ScanExport::Background && !Command::CountsBeforeSmoothing().empty())
        texts << GetResText(Str::SmoothingLeftOut);
    if (written && !texts.isEmpty())
        ShowStatus(Status::Held, texts.join(u' '));
    return written;
}

void WriteScans(ScanExport kind, const QString& path, const std::vector<Pattern>& scans)
{
    if (kind == ScanExport::Ascii)
        return SaveLines(path, EncodeAsciiExport(scans.front(), AsciiDefs[AsciiExport]));
    const PatternFormat format = kind == ScanExport::Bin          ? PatternFormat::KeloBinary
                                 : kind == ScanExport::Background ? PatternFormat::KeloBackground
                                                                  : PatternFormat::KeloAscii;
    std::vector<StoredScan> stored;
    std::ranges::transform(scans, std::back_inserter(stored), AsStored);
    SaveBytes(path, EncodeScanFile(format, stored));
}

} // namespace

QString ScanExportCaption(ScanExport kind)
{
    if (kind == ScanExport::Background)
        return Str::BackgroundAsBkg;
    if (kind == ScanExport::FittedProfiles)
        return Str::ProfilesAsDif;
    return ResTextSub(Str::PatternAs, MaskOf(kind).toUpper());
}

bool ExportScanAs(ScanExport kind)
{
    const std::vector<Pattern> scans = ScansOf(kind);
    if (scans.empty())
        return false;
    while (const auto path = AskFileName(MaskOf(kind), ScanExportCaption(kind)))
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access): the condition tests it
        if (WriteOutput(*path, [&] { WriteScans(kind, *path, scans); }))
            return SayWhatIsLeftOut(true, kind, scans);
    return false;
}

bool ExportScan(ScanExport kind, const QString& path)
{
    const std::vector<Pattern> scans = ScansOf(kind);
    return !scans.empty() && SayWhatIsLeftOut(WriteOutput(path, [&] { WriteScans(kind, path, scans); }), kind, scans);
}

StoredScan AsStored(const Pattern& scan)
{
    // Read again, counts of an anode that emits K-alpha-2 are taken to hold it, unless the file says otherwise.
    StoredScan stored{scan, Lambda(), CountsPerSecond, !Ka2Present && ReadScansHoldKa2()};
    stored.Scan.Anode = PlotState.AnodeIndex;
    // Counts of the pattern net of a removed background keep the curve, which the noise of the counts comes from.
    const bool current = scan.Counts == WorkCounts;
    if (NetOfRemovedBackground() && current)
        stored.RemovedBackground = RemovedCurve.Curve;
    // Smoothed counts keep those they were made of, whose noise a search allows for.
    if (current)
        stored.SmoothedFrom = Command::CountsBeforeSmoothing();
    return stored;
}

std::vector<Pattern> FitTraces()
{
    const std::optional<PointInterval> points = ShownPointRange(CurrentScan, PlotState.ViewFrom, PlotState.ViewTo);
    if (!points || points->Count() < FewestTracePoints) {
        ShowStatus(Status::Logged, Str::SelectWiderRange);
        return {};
    }
    // As the plot draws them: with K-alpha-2 while the counts hold it, however the profiles were last fitted.
    const auto doublet = Ka2Present ? std::optional(DoubletOf(CurrentAnode())) : std::nullopt;
    std::vector<ProfileCurve> curves;
    for (const FitProfileRec& profile : FitProfile)
        curves.emplace_back(profile, doublet);
    const auto onBackground = [](std::span<const ProfileCurve> added) {
        return [added](int point) {
            double counts = FitBackgroundAt(point);
            for (const ProfileCurve& curve : added)
                counts += curve.At(CurrentScan.AngleAt(point));
            return counts;
        };
    };

    std::vector<Pattern> traces{Trace(*points, CurrentScan.Title, [](int point) { return WorkCounts[point]; }),
                                Trace(*points, Str::BackgroundCurve, FitBackgroundAt),
                                Trace(*points, Str::FittedProfiles, onBackground(curves))};
    for (int k = 1; k <= FitCount(); ++k)
        if (const float angle = FitProfile[k].TwoTheta; traces.front().Covers(angle))
            traces.push_back(
                Trace(*points, ResTextSub(Str::ProfileAt, FormatNum(angle, 3)), onBackground({&curves.at(k - 1), 1})));
    return traces;
}

} // namespace kelo
