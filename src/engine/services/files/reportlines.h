// The standard lines of reports, printed or written: when, which scan, and with what parameters.
#pragma once

#include "engine/model/pattern.h"

#include <QDateTime>
#include <QString>

namespace kelo {

/// Whether a line begins with its label, such as "SCAN: ".
enum class LineLabel { Without, With };

/// The present moment as reports give it: "Saturday, Dec 26, 2026 04:05p"; the date alone if the user wants that.
QString DateStamp();
QString DateStampWithoutTime();

/// As file lists give it: "12/26/26 16:05".
QString DateTimeText(const QDateTime& when);
QString FileDateText(const QString& path);

struct ScanLineParts {
    bool Label = true;
    bool Tube = true; // anode, kV and mA
    bool Intensity = true;
    bool Date = true;
};

/// "SCAN: 10.0/70.0/0.02/1.0(sec), Cu(40kV,30mA), I(max)=5120, 12/26/26 16:05", with the tilt angles if any.
QString ScanLine(const Pattern& scan, ScanLineParts parts = {});
/// That of a scan read from a file and not loaded, whose `wavelength` (Angstrom, 0 for none) is the one the file gives:
/// a file that names the user's anode has its own.
QString FileScanLine(const Pattern& scan, float wavelength, ScanLineParts parts = {});

/// "PEAK: 13-pts/Parabolic Filter, Threshold=3.0, ...": the settings that the listed peaks were found with.
QString PeakSearchLine(LineLabel label = LineLabel::With);
/// The same of the settings as they stand, which a search runs with.
QString CurrentPeakSearchLine();

/// "NOTE: Intensity = Counts".
QString IntensityUnitNote();

/// "2T(0)=0.0(deg)".
QString ZeroShiftLine();

/// "Wavelength to Compute d-Spacing = 1.54056Å (Cu/K-alpha1)", or with `shortLabel` "Lambda=1.54056Å (Cu/K-alpha1)".
QString WavelengthText(bool shortLabel = false);

/// Those three in a row.
QString ScanInfoLine();

} // namespace kelo
