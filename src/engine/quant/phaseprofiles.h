// The profiles that the quantification weighs its phases by: which phase a fitted profile is given to, the lines each
// phase counts, and the fits of the assay's windows again, with one shape for each window.
#pragma once

#include "engine/model/fits.h"

namespace kelo {

/// Whether the phase has a profile with an area that a fit gave it.
bool HasFittedArea(int phase);

/// Whether the profile's line carries Miller indices.
bool HasIndices(const FitProfileRec& profile);

/// Counts each phase's fitted lines as the quantification lists them: its profiles more than 1 count high. A phase
/// takes part in a calculation only with one of them.
void CountPhaseLines();

/// While it lives, the fits give the profiles of one window one width, shape and skewness, as the instrument gives
/// them, and the phases their heights; the locks that the user chose come back after.
class SharedWindowShapes {
public:
    SharedWindowShapes();
    ~SharedWindowShapes();
    SharedWindowShapes(const SharedWindowShapes&) = delete;
    SharedWindowShapes& operator=(const SharedWindowShapes&) = delete;

private:
    decltype(FitSetupRec::LockFlags) m_chosen;
};

/// Fits the profiles of each fit group over the group's range, as far as the pattern reaches, with one shape for each
/// window as the assay fitted them.
void RefineQuantProfiles();

/// Gives a fitted profile to a phase, or to none (0). One that comes from another phase, or that brings a line that
/// is not the phase's, takes the phase's nearest line within the error window, and none where the phase has none
/// there: another phase's line would weigh this one by that phase's intensities.
void AssignQuantProfile(int fit, int phase);

/// Some phase lacks a profile with an area that a fit gave it.
bool MissingFits();

/// The phase lacks an area that a fit of its profiles can give it, as after an analysis was read on another pattern,
/// whose profiles stand at the counts there unfitted.
bool RefitCanMeasure(int phase);
/// Some phase does.
bool RefitCanMeasure();

} // namespace kelo
