/*
 * Puts together the one-line texts that head reports: the date, the scan, the peak search, the
 * intensity unit, the zero shift and the wavelength. Each line is joined from small pieces whose
 * labels and units come from the numbered texts. FileScanLine builds the scan line, and ScanLine
 * only hands it the scan's own wavelength. Much is read from shared state such as PlotState, Prefs
 * and the anode in use, so a line tells how things stand when it is asked for. Nothing here
 * changes that state.
 */
#include "engine/services/files/reportlines.h"

#include "engine/core/datetext.h"
#include "engine/model/anodes.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/services/files/strings.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/text.h"

namespace kelo {
namespace {

QString Setting(ResText name, const QString& value)
{
    return GetResText(name) + u'=' + value;
}

QString RangeText(const Pattern& scan)
{
    // The sign of DwellTime chooses the unit and is then dropped: 1 is given in seconds, -2 as a
    // speed of 2 (deg/m).
    const QString timing =
        FormatNum(std::abs(scan.DwellTime), 3) + GetResText(scan.DwellTime < 0 ? Str::SpeedUnit : Str::SecondsUnit);
    return QStringList{FormatNum(scan.StartAngle, 4), FormatNum(scan.EndAngle, 4), FormatNum(scan.StepSize, 5), timing}
        .join(u'/');
}

/// A file that names the user's anode gives its own `wavelength` (0 for none).
QString TubeText(const Pattern& scan, float wavelength)
{
    // A number outside the table falls back to the anode in use, so the bounds must be tested
    // before the table is indexed.
    const bool known = scan.Anode >= 0 && scan.Anode < AnodeCount;
    const AnodeRec& anode = known ? AnodeTable[scan.Anode] : CurrentAnode();
    QStringList details;
    // The test is on the address, so `anode` must stay a reference to the table's entry; a copy
    // would never match. It also holds when the fallback is the user's anode, but then the table's
    // wavelength is shown, since the scan itself does not name that anode.
    if (&anode == &AnodeTable[UserAnode])
        details << NumText(scan.Anode == UserAnode && IsUsableWavelength(wavelength) ? wavelength : anode.KAlpha1) +
                       GetResText(Str::Angstrom);
    // Zero stands for a value that is not given and is left out, as is the whole bracket when
    // nothing is in it.
    if (scan.TubeKV != 0)
        details << NumText(std::abs(scan.TubeKV)) + "kV";
    if (scan.TubeMA != 0)
        details << NumText(std::abs(scan.TubeMA)) + "mA";
    return anode.Symbol + (details.isEmpty() ? QString() : Paren(details.join(u',')));
}

QString WavelengthValue()
{
    // Indexed by the number of Prefs.WaveLine, so the order here must follow that enumeration.
    constexpr FixedList<ResText, 4> LineNames{Str::KAlpha1, Str::KAlpha2, Str::KAverage, Str::KBeta};
    QString source = CurrentAnode().Symbol;
    // The user's anode is shown by its symbol alone, without a line name.
    if (PlotState.AnodeIndex != UserAnode)
        source += u'/' + GetResText(LineNames[static_cast<int>(Prefs.WaveLine)]);
    return NumText(Lambda()) + GetResText(Str::Angstrom) + AddParen(source);
}

} // namespace

QString DateStamp()
{
    return Prefs.LogDateOnly ? DateStampWithoutTime()
                             : FormatDate(QDateTime::currentDateTime(), "dddd, mmm dd, yyyy hh:mma/p");
}

QString DateStampWithoutTime()
{
    return FormatDate(QDateTime::currentDateTime(), "dddd, mmm dd, yyyy");
}

QString DateTimeText(const QDateTime& when)
{
    return FormatDate(when, DateFormat(true));
}

QString FileDateText(const QString& path)
{
    return DateTimeText(FileDateTime(path));
}

QString ScanLine(const Pattern& scan, ScanLineParts parts)
{
    // An overlaid scan of the user anode has its own wavelength; the pattern's is the table's.
    return FileScanLine(scan, scan.UserWavelength, parts);
}

QString FileScanLine(const Pattern& scan, float wavelength, ScanLineParts parts)
{
    // The range is there whatever the parts ask for, so the joined line never starts with a comma.
    QStringList items{RangeText(scan)};
    // A tilt of exactly 0 is not printed, so the line does not tell it from a scan without tilt.
    if (scan.Psi != 0)
        items << "psi=" + FormatNum(scan.Psi, 2);
    if (scan.Phi != 0)
        items << "phi=" + NumText(scan.Phi);
    if (parts.Tube)
        items << TubeText(scan, wavelength);
    if (parts.Intensity)
        items << GetResText(Str::LargestCount) + NumText(scan.MaxCount);
    if (parts.Date && scan.FileDate.isValid())
        items << DateTimeText(scan.FileDate);
    return (parts.Label ? GetResText(Str::ScanLabel) : QString()) + items.join(", ");
}

namespace {

QString SearchSettingsText(const PeakSearchSettings& h, PeakLocator tops)
{
    // The order must follow the numbers of PeakLocator, which index this list.
    constexpr FixedList<ResText, 4> Locators{Str::Summit, Str::CentroidFit, Str::ParabolicTop, Str::ProfileFit};
    const ResText filter = h.FilterType == PeakFilterShape::Quartic ? Str::QuarticFilter : Str::ParabolicFilter;
    // The stored filter number is turned into the full width in points, which is always odd: 3
    // gives 2 * (3 + 3) + 1 = 13, and 0 gives 7.
    const QStringList items{NumText(2 * (h.Filter + 3) + 1) + "-pts/" + GetResText(filter),
                            Setting(Str::Threshold, FormatNum(h.Sigmas, 2)),
                            Setting(Str::Cutoff, FormatNum(h.Cutoff, 2) + u'%'),
                            "BG=" + NumText(h.BGAverage) + u'/' + FormatNum(h.BGRange, 2),
                            Setting(Str::PeakTop, Locators[static_cast<int>(tops)])};
    return items.join(", ");
}

} // namespace

QString PeakSearchLine(LineLabel label)
{
    return (label == LineLabel::With ? GetResText(Str::PeakLabelText) : QString()) +
           SearchSettingsText(ListedPeakSearch(), ListedPeakTops());
}

QString CurrentPeakSearchLine()
{
    // Here the peak-top method comes from the settings themselves, while PeakSearchLine asks for
    // the listed peaks' method separately.
    const PeakSearchSettings settings = CurrentPeakSearch();
    return SearchSettingsText(settings, settings.PeakLocation);
}

QString IntensityUnitNote()
{
    return GetResText(Str::NoteLabel) + GetResText(Str::Intensity) + " = " +
           GetResText(CountsPerSecond ? Str::Cps : Str::Counts);
}

QString ZeroShiftLine()
{
    return Setting(Str::ZeroShift, ValueUnitText(PlotState.ZeroShift, 5));
}

QString WavelengthText(bool shortLabel)
{
    // The short label already ends in an equals sign; the long one gets its own here.
    return (shortLabel ? GetResText(Str::LambdaLabel) : GetResText(Str::WavelengthForD) + " = ") + WavelengthValue();
}

QString ScanInfoLine()
{
    return IntensityUnitNote() + ", " + ZeroShiftLine() + ", " + WavelengthText();
}

} // namespace kelo
