/*
 * Builds the short texts that tell the user about the cursor's position and about the adjustments
 * of scans and overlays. The display choices (angle or point number, spacing or one of its
 * relatives, absolute or relative intensity) live in PlotState; asking for a caption advances
 * them, and later readouts follow the new choice. Most functions just return text, while the Show
 * functions at the end put theirs on the status line. Angles come in as data angles, and the zero
 * shift is added where the shown angle matters.
 */
#include "engine/services/view/readouts.h"

#include "engine/core/quantities/formats.h"
#include "engine/core/status.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/view/step.h"
#include "engine/services/view/strings.h"
#include "platform/convert.h"
#include "platform/numbertext.h"

#include <QStringList>
#include <QtMath>

namespace kelo {
namespace {

// Energy is hc over the wavelength, with hc about 12.4. The code below holds half the wavelength,
// so half of hc goes over it.
constexpr double HalfHc = 6.2; // keV Angstrom

QString AngleHeading()
{
    switch (PlotState.AngleReadout) {
    case AngleReadoutKind::Theta:
        return Str::Theta;
    case AngleReadoutKind::PointNumber:
        return Str::StepNumberHeading;
    default:
        return Str::TwoTheta;
    }
}

QString SpacingPrefix()
{
    // Indexed by the number of the readout kind, as are the units below, so both lists must keep
    // that order.
    const FixedList<QString, 5> prefixes{"d=", "Q=", "P=", "E=", Str::WavelengthIs};
    return prefixes[int(PlotState.DReadout)];
}

QString SpacingHeading()
{
    const FixedList<QString, 5> units{Str::Angstrom, "1/d", Str::TwoPiOverDTitle, "keV", Str::Angstrom};
    return SpacingPrefix() + units[int(PlotState.DReadout)];
}

QString AngleText(const PatternRec& scan, float angle, float zeroShift)
{
    // Point numbers are found from the data angle without the zero shift, since they belong to the
    // scan's own grid.
    if (PlotState.AngleReadout == AngleReadoutKind::PointNumber) {
        if (scan.StepSize <= 0)
            return "#?";
        // Beside the scan, as over the overview of a wider overlaid one, no point of it is there.
        const double number = std::floor((angle - scan.StartAngle) / scan.StepSize + 0.5) + 1;
        // Numbers start at 1 and go to the nearest point: in a scan from 10 in steps of 0.02, an
        // angle of 10.04 is point 3.
        const double last = std::floor((scan.EndAngle - scan.StartAngle) / scan.StepSize + 0.5) + 1;
        return number < 1 || number > last ? "#?" : u'#' + NumText(ClampToInt(number));
    }
    const bool halved = PlotState.AngleReadout == AngleReadoutKind::Theta;
    const QString prefix = halved || PlotState.XAxisUnit == XUnit::Theta ? Str::ThetaIs : Str::TwoThetaIs;
    const float shown = angle + zeroShift;
    // The shift is added before halving. An axis in theta takes the theta prefix, but its angle is
    // not halved again.
    return prefix + Format2Theta(halved ? shown / 2 : shown);
}

QString SpacingValue(float angle)
{
    // Near 0 the sine would vanish and the spacing grow without bound.
    if (angle < 0.001f || angle >= 180)
        return "?";
    const double sinTheta = std::sin(qDegreesToRadians(angle / 2.0));
    // Bragg's law. If HalfLambda() is 0.77, an angle of 60 has a sine of 0.5 and d = 1.54, which
    // gives 0.64935 as 1/d and 4.0800 as 2 pi/d.
    const double d = HalfLambda() / sinTheta;
    // With wavelength dispersion the angle turns an analyser of known spacing. Otherwise the
    // detector angle is fixed, and the spacing just found gives the wavelength.
    const double halfWavelength = Prefs.DispersiveMode == Dispersion::Wavelength
                                      ? AnalyserDSpacing() * sinTheta
                                      : d * std::sin(qDegreesToRadians(double(FixedEdxAngle())));
    switch (PlotState.DReadout) {
    case DReadoutKind::InverseD:
        return FormatFixed(1 / d, 5);
    case DReadoutKind::TwoPiOverD:
        return FormatFixed(2 * M_PI / d, 4);
    case DReadoutKind::Energy:
        return FormatFixed(HalfHc / halfWavelength, 3);
    case DReadoutKind::Wavelength:
        return FormatFixed(2 * halfWavelength, 3);
    default:
        return CursorDText(d);
    }
}

/// Shows the adjustments or, where there are none, the hint.
void ShowAdjustments(const QStringList& adjustments, const QString& hint)
{
    ShowStatus(Status::Transient, adjustments.isEmpty() ? hint : adjustments.join(", "));
}

/// In a list of more than four, the user is told on reaching either end.
QString EndOfListHint(int place, int count, ResText first, ResText last)
{
    if (count <= 4)
        return {};
    return place == 1 ? GetResText(first) : place == count ? GetResText(last) : QString();
}

} // namespace

// Each call switches the readout and then names the new state, so it is not a mere query. The
// caption for intensity has "?" in place of a value.
QString ReadoutCaption(Readout label)
{
    switch (label) {
    case Readout::Angle:
        PlotState.AngleReadout =
            Cycled(PlotState.AngleReadout, StepWay::Primary, AngleReadoutKind::TwoTheta, AngleReadoutKind::PointNumber);
        return AngleHeading();
    case Readout::Spacing:
        PlotState.DReadout =
            Cycled(PlotState.DReadout, StepWay::Primary, DReadoutKind::DSpacing, DReadoutKind::Wavelength);
        return SpacingHeading();
    default:
        PlotState.RelativeIntensity = !PlotState.RelativeIntensity;
        return PlotState.RelativeIntensity ? "I% = ?" : "I = ?";
    }
}

CursorReadout CursorReadoutAt(const PatternRec& scan, float angle, int counts, float zeroShift)
{
    // The angle text gets the shift separately, because point numbers must not include it. The
    // spacing needs the sum.
    return {AngleText(scan, angle, zeroShift), SpacingPrefix() + SpacingValue(angle + zeroShift),
            "I=" + IntensityText(counts, scan.MaxCount)};
}

QString CursorDText(double d)
{
    // Fewer decimals as d grows: 0.81 has 5, 1.54 has 4, 12.5 has 3 and 150 has 2.
    return FormatFixed(d, d < 1 ? 5 : d < 10 ? 4 : d < 100 ? 3 : 2);
}

QString IntensityText(int counts, int maxCount)
{
    if (!PlotState.RelativeIntensity)
        return NumText(counts);
    // Without a positive maximum there is nothing to relate the count to.
    if (maxCount <= 0)
        return "?";
    // The factor 100.0 makes this a double calculation, so large counts do not overflow.
    const auto percent = static_cast<float>(counts * 100.0 / maxCount);
    return FormatNum(percent, percent < 1 ? 3 : percent < 10 ? 2 : 1) + u'%';
}

QString ZeroShiftText(float shift)
{
    return GetResText(Str::ZeroShift) + u'=' + FormatNum(shift, 3);
}

QString DRatioText(float factor)
{
    return "d/d(0)=" + FormatFixed(factor, 4);
}

QString OverlayCellText(const OverlayRec& overlay)
{
    QString text = DRatioText(overlay.DRatio);
    // Relies on the order of CardSystem: systems before Tetragonal get the d ratio alone.
    if (overlay.System < CardSystem::Tetragonal)
        return text;
    const float a = overlay.DRatio * overlay.CellEdge;
    text += ", a=" + FormatFixed(a, 4);
    // AxialRatio2 holds the square of c/a. With a ratio of 1.01, an edge of 4, a square of 2.56
    // and no change (factor 1), the text has a=4.0400, c=6.4640 and c/a=1.600.
    const float axialRatio = std::sqrt(overlay.AxialRatioChange * overlay.AxialRatio2);
    // A cubic cell shows c as well if its stored ratio is neither 1 nor 0.
    const bool oneAxis = overlay.System == CardSystem::Cubic && (overlay.AxialRatio2 == 1 || axialRatio == 0);
    if (!oneAxis)
        text += ", c=" + FormatFixed(a * axialRatio, 4) + ", c/a=" + FormatFixed(axialRatio, 3);
    return text;
}

QString ScalingText(float factor)
{
    return GetResText(Str::Scaling) + " = " + FormatFixed(factor, 3);
}

QString OffsetPercentText(int offset)
{
    const int top = CurrentScan.MaxCount;
    // The floor rounds downwards for negative offsets too: -5 of 1000 is -0.5 and shows as -1.
    return GetResText(Str::OffsetPercent) + " = " + (top > 0 ? NumText(std::floor(offset * 100.0 / top)) : "?");
}

void ShowOverlayShift(int overlay)
{
    // `overlay` must be the number of an existing overlay.
    const OverlayRec& record = RefOverlay[overlay];
    QStringList adjustments;
    if (record.Shift2T != 0)
        adjustments << ZeroShiftText(record.Shift2T);
    if (record.DRatio != 1)
        adjustments << OverlayCellText(record);
    // The hint for the ends of the list appears only if the overlay is unadjusted.
    ShowAdjustments(adjustments,
                    EndOfListHint(overlay, OverlayCount(), Str::FirstOverlayOnList, Str::LastOverlayOnList));
}

void ShowScanShift()
{
    const Pattern& scan = PatternRecs(PlotState.ActiveScan);
    QStringList adjustments;
    if (scan.ScanShift != 0)
        adjustments << ZeroShiftText(scan.ScanShift);
    if (scan.CountOffset != 0)
        adjustments << OffsetPercentText(scan.CountOffset);
    if (scan.ScanScale != 1)
        adjustments << ScalingText(scan.ScanScale);
    // Scan 2 has place 1 among the overlaid scans, hence the subtraction.
    ShowAdjustments(adjustments, EndOfListHint(PlotState.ActiveScan - 1, OverlaidScans.Count(), Str::FirstScanOnList,
                                               Str::LastScanOnList));
}

void ShowCountOffset(const PatternRec& scan)
{
    ShowStatus(Status::Transient, GetResText(Str::OffsetIs) + u' ' + NumText(scan.CountOffset));
}

} // namespace kelo
