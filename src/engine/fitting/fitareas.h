#pragma once

// The total area of a scan's profiles, the share of one of them, and the crystallinity.

#include "engine/model/fits.h"

#include <QString>

namespace kelo {

/// Whether each profile of the scan that stands above its background has its area, as one edited or added since the
/// fit has not: sums of the areas would lack it.
bool AreasKnown(int scan);
/// Whether the scan has an amorphous profile with an area, or one that awaits its area: its crystallinity is then
/// given, as "?" while an area is unknown.
bool HasAmorphousPart(int scan);

/// "Total Area = 4000 (52)".
QString ScanAreaText(int scan);
/// "Area = 25.00(0.41)%".
QString AreaShareText(int scan, const FitProfileRec& profile);
enum class PercentSigns {
    One,  ///< "75.00(1.20)%"
    Both, ///< "75.00%(1.20%)"
};

/// "Crystallinity = 75.00(1.20)%": the share of the profiles that are not amorphous; "?" while none is.
QString CrystallinityText(int scan, PercentSigns signs = PercentSigns::One);

/// The residual, the total area and the crystallinity in one line.
QString StatusSummary(int scan);

/// Whether a profile is amorphous at that FWHM threshold: wider than it, and not come to nothing, which lists no width.
bool AmorphousAt(const FitProfileRec& profile, float degrees);
/// Sets the FWHM above which a profile is amorphous, and marks all profiles by it.
void SetAmorphousWidth(float degrees);

} // namespace kelo
