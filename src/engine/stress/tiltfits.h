#pragma once

// Locating the peak in every tilt scan, by a profile fit or by a parabola through its top, and the correction of the
// scans' counts for Lorentz-polarisation and absorption.

namespace kelo {

struct FitProfileRec;

/// Fits every loaded scan, each from the current pattern's profiles. Returns whether all were fitted; ESC ends it.
bool FitTiltScans();

/// Fits one scan again from its own fits, or from the current pattern's profiles where it has none.
bool FitTiltScan(int scan);

/// A parabola through the top of the scan's strongest point, kept in the record of the peak in use.
void ParabolaFit(int scan);

/// The parabola of a scan's record met a top among its points; one that did not keeps their centroid as the place.
bool ParabolaHasTop(const FitProfileRec& record);

/// The points of the scan's parabola run past an end of the scan on one side of the top more than on the other, so
/// that the vertex is drawn towards the points that remain.
bool ParabolaCutByScanEnd(int scan);

/// Switches between profile and parabolic fits; existing fits are replaced by fits of the new kind, of all scans
/// when `allScans`, else of `scan`.
void SetParabolicFit(bool parabolic, bool allScans, int scan);

/// The tilt's share of the correction is left out when the tilt is as large as the Bragg angle at the first point.
float CorrectionTilt(float psi, float startAngle);

/// Multiplies the counts of all scans by the correction, or divides them by it again when it is applied; a scan whose
/// counts are already as the others go stays as it is. The largest count of each scan stays. Throws Error, with no
/// scan changed, when a scan cannot be scaled.
void ToggleLPACorrection();

/// Corrects the counts of every scan that has not taken the correction; the others stay as they are.
void ApplyLPACorrection();

} // namespace kelo
