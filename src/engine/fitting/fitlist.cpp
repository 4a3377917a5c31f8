/*
 * Turns fitted profiles into table rows, and edits, sorts, purges, saves and copies what those
 * rows show. LastListedScan decides how far the list reaches, and FitRows and FitTable both walk
 * scan by scan, then profile by profile, so that the n-th entry of one belongs to the n-th row of
 * the other for the same scope. An edit passes through SetListedValue, which undoes what the list
 * adds for display, before the profile is marked and published. Saving as text and copying share
 * one table over all fitted scans and one note.
 */
#include "engine/fitting/fitlist.h"

#include "engine/core/commands/xml.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linewidth.h"
#include "engine/fitting/fitareas.h"
#include "engine/fitting/fitresidual.h"
#include "engine/fitting/fittexts.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/strings.h"
#include "engine/model/anodes.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/textreports.h"
#include "engine/services/workfile/workfile.h"
#include "numlib/sorts.h"
#include "platform/convert.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <optional>

namespace kelo {

namespace {

bool HeightsIncludeBackground()
{
    return PeakHeader.OptionBits & PeakOption::HeightWithBackground;
}

bool ListsSizes()
{
    return PeakHeader.OptionBits & PeakOption::EstimateSize;
}

std::vector<TableColumn> Columns()
{
    // The order has to match the texts in Cells one for one, and it is also the order of
    // FitColumn. The last of these eleven holds either the size or the background, by the same
    // option that Cells asks.
    std::vector<TableColumn> columns{
        {"@ " + GetResText(Str::TwoTheta), Align::Left},
        {" " + DUnitLabel(true)},
        {Str::Centroid},
        {Str::Height},
        {AreaCaption()},
        {GetResText(Str::Area) + "%"},
        {Str::Shape},
        {Str::Skew},
        {Str::Fwhm},
        {Str::Breadth},
        {ListsSizes() ? SizeUnitCaption(true) : Str::BackgroundShort},
    };
    // FitTable appends the scan number under this same condition, so the two must change together
    // or rows and headings no longer have the same length.
    if (ScanCount() > 1)
        columns.push_back({"#", Align::Left});
    return columns;
}

int ListedHeight(const FitProfileRec& profile)
{
    // The display, the edit and the purge all depend on this choice: SetListedValue reverses it,
    // and PurgeMarkedFits judges the height that it returns.
    return HeightsIncludeBackground() ? profile.TopCounts : profile.NetHeight();
}

QString HeightText(const FitProfileRec& profile)
{
    return CountEsdText(ListedHeight(profile), profile.Esd[EsdHeight]);
}

/// The FWHM as the list shows it: the full width of the skewed profile.
float ListedWidth(const FitProfileRec& profile)
{
    return SkewedPeakValue(SkewedValue::Width, profile);
}

/// The area in percent of the largest; "?" while the largest is not known, and nothing without an area.
QString PercentText(const FitProfileRec& profile, std::optional<float> percentFactor)
{
    if (profile.AreaCounts == 0)
        return " ";
    return percentFactor ? FormatCounts(*percentFactor * float(profile.AreaCounts)) : "?";
}

QStringList Cells(const FitProfileRec& profile, std::optional<float> percentFactor)
{
    // The profile stores its position without the zero shift. The listed angle, the d-spacing and
    // the size are all taken from the shifted one, and SetListedValue subtracts the shift again.
    const float twoTheta = profile.TwoTheta + PlotState.ZeroShift;
    const bool hasArea = profile.AreaCounts != 0;
    return {
        TwoThetaEsdText(twoTheta, profile.Esd[EsdTwoTheta]),
        DEsdText(twoTheta, profile.Esd[EsdTwoTheta]),
        CentroidText(profile),
        HeightText(profile),
        hasArea ? AreaEsdText(profile) : "---",
        PercentText(profile, percentFactor),
        ShapeText(profile),
        SkewText(profile),
        PeakWidthText(profile, FWHMEsdText(ListedWidth(profile), SkewedWidthVariance(profile))),
        BreadthText(profile),
        ListsSizes() ? ProfileSizeText(profile, twoTheta) : NumText(profile.BackCounts),
    };
}

int LastListedScan(FitListScope scope)
{
    // Overlaid scans are listed only if the scope asks for them and the fit over all scans has
    // been made; otherwise the list ends with scan 1.
    return scope == FitListScope::AllFittedScans && StressSet.StressFitted ? ScanCount() : 1;
}

/// Returns which value it has set.
std::optional<EsdIndex> SetListedValue(FitProfileRec& profile, FitColumn column, float value)
{
    // Both limits are allowed values. The test is written as a negation so that NaN, for which
    // each comparison is false, is refused too. A refused value leaves the field as it was.
    const auto set = [](float& field, float wanted, float lowest, float highest, EsdIndex which) {
        if (!(wanted >= lowest && wanted <= highest))
            return std::optional<EsdIndex>();
        field = wanted;
        return std::optional(which);
    };
    switch (column) {
    case FitColumn::TwoTheta:
        // The limits are the nearest floats inside the scan, so a profile cannot be put exactly on
        // its first or last angle. With a zero shift of 0.5, a typed 30.5 is tested and stored as
        // 30.0.
        return set(profile.TwoTheta, value - PlotState.ZeroShift, std::nextafter(CurrentScan.StartAngle, 180.0F),
                   std::nextafter(CurrentScan.EndAngle, 0.0F), EsdTwoTheta);
    case FitColumn::Height: {
        if (!(value >= 1 && value < 2.0 * CurrentScan.MaxCount))
            return std::nullopt;
        // Either way, the top stands at least a count above the background.
        const int top = ToInt(double(value) + (HeightsIncludeBackground() ? 0 : profile.BackCounts));
        // With a background of 200, a typed 500 gives a top of 700 if heights are listed without
        // background. If they include it, the top is 500, and a typed 150 is refused because it
        // lies below the background.
        if (top <= profile.BackCounts)
            return std::nullopt;
        profile.TopCounts = top;
        return EsdHeight;
    }
    case FitColumn::Shape:
        // Both kinds report the same deviation index, but they write different fields with
        // different ranges: the mixing runs from 0 to 1, the exponent from 0.5 to 4.
        return profile.IsPseudoVoigt() ? set(profile.Mixing, value, 0, 1, EsdShape)
                                       : set(profile.Exponent, value, 0.5F, 4, EsdShape);
    case FitColumn::Skew:
        return set(profile.Skewness, value, -0.9F, 0.9F, EsdSkewness);
    case FitColumn::Fwhm: {
        // The list shows the full width of the skewed profile; the profile takes the FWHM that gives the width typed.
        const float listed = ListedWidth(profile);
        // A copy takes the typed width, so the range applies to the listed width and the profile
        // stays untouched if it is refused. The ratio then converts it: with an FWHM of 0.10
        // listed as 0.12, typing 0.24 stores 0.24 * 0.10 / 0.12 = 0.20. Without a positive listed
        // width, the typed value is stored directly.
        float fwhm = profile.Fwhm;
        const auto changed = set(fwhm, value, 3 * CurrentScan.StepSize, 50, EsdFwhm);
        if (changed)
            profile.Fwhm = listed > 0 ? float(fwhm * (profile.Fwhm / listed)) : fwhm;
        return changed;
    }
    default:
        return std::nullopt;
    }
}

/// The order of a column; none for the widths, which are sorted as the list shows them.
std::optional<ProfileOrder> OrderOf(FitColumn column)
{
    // The shape column follows the kind chosen for new profiles, not the kind of each profile.
    // Columns without a case of their own, such as D and Centroid, sort by angle.
    switch (column) {
    case FitColumn::Height:
        return ProfileOrder::NetHeight;
    case FitColumn::Area:
    case FitColumn::AreaPercent:
        return ProfileOrder::Area;
    case FitColumn::Shape:
        return FitSetup.NewShape == ProfileShape::PearsonVII ? ProfileOrder::Exponent : ProfileOrder::Mixing;
    case FitColumn::Skew:
        return ProfileOrder::Skewness;
    case FitColumn::Fwhm:
    case FitColumn::Breadth:
    case FitColumn::Size:
        return std::nullopt;
    default:
        return ProfileOrder::TwoTheta;
    }
}

} // namespace

FitProfileRec* FitRow::Find() const
{
    // Numbers count from 1. A row names a place, not a certain profile: after sorting or erasing,
    // the same row may find another profile or none, so look it up again instead of keeping the
    // pointer.
    const auto profiles = ScanProfiles(Scan);
    return Profile >= 1 && Profile <= CountOf(profiles) ? &profiles[Profile - 1] : nullptr;
}

std::vector<FitRow> FitRows(FitListScope scope)
{
    std::vector<FitRow> rows;
    for (int scan = 1; scan <= LastListedScan(scope); ++scan) {
        for (int number = 1; number <= CountOf(ScanProfiles(scan)); ++number)
            rows.push_back({scan, number});
    }
    return rows;
}

Table FitTable(FitListScope scope)
{
    Table table{Str::ProfileFittingReport, Columns()};
    // Keep this walk the same as in FitRows, or a table row no longer corresponds to the FitRow of
    // the same index.
    for (int scan = 1; scan <= LastListedScan(scope); ++scan) {
        // An overlaid scan's d-spacings and sizes are those of the radiation that it was measured with.
        std::optional<PatternAnodeInUse> own;
        // Declared inside the loop so that it exists while this scan's cells are made and ends
        // before the next scan begins. Scan 1 needs none.
        if (scan > 1)
            own.emplace(PatternRecs(scan));
        // A profile that awaits its area may be the largest.
        const auto percentFactor = AreasKnown(scan) ? std::optional(AreaPercentFactor(scan)) : std::nullopt;
        for (const FitProfileRec& profile : ScanProfiles(scan)) {
            TableRow& row = table.AddRow(Cells(profile, percentFactor));
            if (ScanCount() > 1)
                row.Cells << NumText(scan);
            // The check mark shows amorphous profiles and is left unset in the list of the current
            // scan alone. Phase colours are given to scan 1 only, and only while the profile's
            // phase is still among the reference overlays.
            if (scope == FitListScope::AllFittedScans)
                row.Checked = profile.Amorphous;
            if (scan == 1 && FitSetup.ColorPhases && RefOverlay.Has(profile.Phase))
                row.Color = ToQColor(RefOverlay[profile.Phase].Color);
        }
    }
    return table;
}

bool IsEditable(FitColumn column)
{
    using enum FitColumn;
    // These are the columns for which SetListedValue has a case; a column added here needs one
    // there, or its edits are all refused.
    return column == TwoTheta || column == Height || column == Shape || column == Skew || column == Fwhm;
}

bool EditFit(int number, FitColumn column, float value)
{
    // The number is not checked here, so it must name an existing profile.
    FitProfileRec& profile = FitProfile[number];
    const float placed = profile.TwoTheta;
    const auto changed = SetListedValue(profile, column, value);
    if (!changed)
        return false;
    // Marked as the profile that it was, which may be one that brought a doubt.
    const float moved = std::exchange(profile.TwoTheta, placed);
    // Moving a profile from 30.0 to 30.5 puts 30.0 back for this call and 30.5 afterwards. For
    // other columns both positions are equal and the exchange changes nothing.
    MarkSetByHand(profile, *changed);
    profile.TwoTheta = moved;
    PublishFits();
    return true;
}

void SortFits(FitColumn column)
{
    if (FitCount() < 2)
        return;
    // Each scan is sorted by itself, so profiles never move from one scan to another. Breadth and
    // Size have no order of their own and use the listed width, as Fwhm does.
    for (int scan = 1; scan <= LastListedScan(FitListScope::AllFittedScans); ++scan) {
        const std::span<FitProfileRec> profiles = ScanProfiles(scan);
        if (const std::optional<ProfileOrder> order = OrderOf(column))
            SortPFit(*order, profiles);
        else
            SortByKey(profiles, [](const FitProfileRec& profile) -> double { return ListedWidth(profile); });
    }
    PublishFits();
}

void PurgeMarkedFits()
{
    // As the list marks them, whether it shows the deviations or not.
    const auto doubtful = [](const FitProfileRec& p) {
        // A profile without an area is kept, whatever its deviation.
        return p.AreaCounts != 0 && !HasUsableDeviation(ListedHeight(p), p.Esd[EsdHeight]);
    };
    EraseFitsWhere(doubtful);
}

QStringList FitListDoubts(int scan)
{
    // Scan 0 counts as the current pattern here, as scan 1 does.
    return scan <= 1 ? ProfileFitDoubts() : QStringList();
}

namespace {

/// The note above the list: the fit's residual, areas and crystallinity, and on the current pattern what the fit says
/// against itself.
QString ListNote(int scan)
{
    // The summary comes first, then each doubt on a line of its own; for an overlaid scan the
    // summary stands alone.
    return (QStringList{StatusSummary(scan)} << FitListDoubts(scan)).join('\n');
}

} // namespace

bool SaveFitList(const QString& path, int scan)
{
    // The file name decides the format. The XML branch uses neither the table nor the note, so
    // `scan` matters only for the text report, and even there the table lists all fitted scans.
    if (IsXmlFile(path))
        return Command::SaveXmlFile(XmlContent::FittedPeaks, path);
    return SaveListReport(path, FitTable(FitListScope::AllFittedScans), {.Note = ListNote(scan)});
}

void SaveMissingFitFiles()
{
    // Each file is decided separately: no path means that this one is not to be written, while the
    // other still may be.
    if (const auto path = CompanionMissing("pft"))
        SaveWorkFile(WorkKind::Fits, *path);
    if (const auto path = CompanionMissing("fit"))
        SaveFitList(*path);
}

void CopyFitList(int scan)
{
    CopyListToClipboard(FitTable(FitListScope::AllFittedScans), {.Note = ListNote(scan)});
}

} // namespace kelo
