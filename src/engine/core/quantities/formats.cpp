/*
 * Turns measured values into text by the decimals and units in Prefs, which are read anew at each
 * call. Angles and intensities go through one shared helper each, and a setting out of range falls
 * back to a default instead of failing. DSpacingDecimals serves both FormatDSpacing and
 * LeastDSpacingShown, so that the limit matches what is written.
 */
#include "engine/core/quantities/formats.h"

#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/strings.h"
#include "engine/model/peaks.h"
#include "engine/model/prefs.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

constexpr int AngstromPerNanometre = 10;

int AngleDecimals(int decimals)
{
    // A setting outside 1 to 4 counts as 3.
    return decimals >= 1 && decimals <= 4 ? decimals : 3;
}

QString FormatAngle(float degrees, int decimals)
{
    return FormatFixed(degrees, AngleDecimals(decimals));
}

QString FormatIntensity(float value, int decimals)
{
    // Any other setting rounds to a whole number, halves upwards: 2.5 gives floor(3.0), so 3.
    return decimals == 1 || decimals == 2 ? FormatFixed(value, decimals) : NumText(std::floor(value + 0.5));
}

} // namespace

int TwoThetaDecimals()
{
    return AngleDecimals(Prefs.DecimalPlaces.TwoTheta);
}

QString Format2Theta(float degrees)
{
    return FormatAngle(degrees, Prefs.DecimalPlaces.TwoTheta);
}

int FwhmDecimals()
{
    return AngleDecimals(Prefs.DecimalPlaces.Fwhm);
}

QString FormatFWHM(float degrees)
{
    return FormatAngle(degrees, Prefs.DecimalPlaces.Fwhm);
}

namespace {

/// Those of the chosen unit, where FormatDSpacing fixes them; else 0.
int DSpacingDecimals()
{
    // A value in nanometres is ten times smaller and needs one more decimal to keep its precision:
    // a setting of 3 writes 1.234 angstrom as 0.1234 nm. The range is tested after this addition,
    // so a setting of 6 is still fixed in angstrom but not in nanometres.
    const int decimals = Prefs.DecimalPlaces.DSpacing + (Prefs.DSpacingUnit == LengthUnit::Nanometre ? 1 : 0);
    return decimals >= 1 && decimals <= 6 ? decimals : 0;
}

} // namespace

QString FormatDSpacing(float d)
{
    const bool nanometres = Prefs.DSpacingUnit == LengthUnit::Nanometre;
    const float value = nanometres ? d / AngstromPerNanometre : d;
    const int decimals = DSpacingDecimals();
    return decimals > 0 ? FormatFixed(value, decimals) : NumText(value);
}

float LeastDSpacingShown()
{
    const int decimals = DSpacingDecimals();
    if (decimals == 0)
        return 0;
    // One unit of the last decimal, brought back to angstrom below. A setting of 3 gives 0.001
    // angstrom directly, or 0.0001 nm, which is again 0.001 angstrom.
    const float unit = float(std::pow(10.0, -decimals)); // of the unit shown
    return Prefs.DSpacingUnit == LengthUnit::Nanometre ? unit * AngstromPerNanometre : unit;
}

QString DUnitLabel(bool withD)
{
    const QString unit = Paren(Prefs.DSpacingUnit == LengthUnit::Nanometre ? Str::NanometreSymbol : Str::Angstrom);
    return withD ? "d" + unit : unit;
}

QString DSpacingText(float twoTheta)
{
    const float d = TwoThetaToD(twoTheta);
    // TwoThetaToD answers 0 for an angle outside its range, which must not be shown as a spacing.
    return d > 0 ? FormatDSpacing(d) : QStringLiteral("?");
}

QString MillerText(const Miller& hkl)
{
    if (hkl == Miller{})
        return {};
    // Commas are needed as soon as one index has two digits, since (1021) could be read in several
    // ways. The sign does not count as a digit.
    const bool singleDigits = std::max({std::abs(hkl.H), std::abs(hkl.K), std::abs(hkl.L)}) <= 9;
    return QString(singleDigits ? "(%1%2%3)" : "(%1,%2,%3)").arg(NumText(hkl.H), NumText(hkl.K), NumText(hkl.L));
}

QString FormatSize(int size)
{
    const bool nanometres = Prefs.SizeUnit == LengthUnit::Nanometre;
    // Must come before the comparison with ten angstrom, where -1 would pass for a very small size
    // and read "<1".
    if (size == UnknownSize)
        return QStringLiteral("?");
    // 0 marks a size beyond the limit of 1000 angstrom, which is 100 nm, hence the two texts.
    if (size == 0)
        return nanometres ? ">100" : ">1000";
    if (!nanometres)
        return NumText(size);
    // The division is between integers and drops the rest: 57 angstrom reads 5, and below 10 the
    // result would be 0.
    return size < AngstromPerNanometre ? QStringLiteral("<1") : NumText(size / AngstromPerNanometre);
}

QString SizeUnitCaption(bool ofColumn)
{
    const QString unit = Paren(Prefs.SizeUnit == LengthUnit::Nanometre ? Str::NanometreSymbol : Str::Angstrom);
    return ofColumn ? "XS" + unit : unit;
}

QString FormatCounts(float counts)
{
    return FormatIntensity(counts, Prefs.DecimalPlaces.Intensity);
}

QString FormatPercent(float fraction)
{
    return FormatIntensity(fraction * 100, Prefs.DecimalPlaces.Percent);
}

QString FormatArea(bool isArea, float value)
{
    const bool normalised = isArea && (PeakHeader.OptionBits & PeakOption::NormalizeAreas);
    // Heights and areas that are not normalised lose their fraction by rounding down, not to the
    // nearest number.
    return normalised ? FormatNum(value, 1) : NumText(std::floor(double(value)));
}

QString GoniometerIdText()
{
    const QString name = Prefs.GonioName.trimmed();
    return name.isEmpty() ? Paren(Str::GoniometerId) : name;
}

QString FormatRir(float rir)
{
    return FormatFixed(rir, Prefs.DecimalPlaces.Rir == 1 ? 1 : 2);
}

QString KnownFigureText(double value, int decimals)
{
    return value > 0 ? FormatNum(value, decimals) : QStringLiteral("?");
}

} // namespace kelo
