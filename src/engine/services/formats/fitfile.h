// Profile-fit files (*.pft) and fit presets (*.pfp), which have one layout.
#pragma once

#include "engine/model/fits.h"

#include <array>

namespace kelo {

class Codec;

struct FitFile {
    FitSetupRec Setup;
    NumberedList<FitProfileRec> Profiles;
};

void Xfer(Codec& c, FitProfileRec& profile); // 100 bytes

/// The 1172 bytes of the set-up alone, with the number of profiles that go with it.
void XferFitSetup(Codec& c, FitSetupRec& setup, int& profileCount);

/// Without the tag, as other files embed it: the 1172 bytes of the set-up, an unused profile, the profiles.
void XferFit(Codec& c, FitSetupRec& setup, NumberedList<FitProfileRec>& profiles);

/// The tag "R5", the fit without its tag, then, where some fit is doubted as halted short of its minimum, where each
/// group's halted.
void Xfer(Codec& c, FitFile& file);

/// Where the last fit of each group halted short of its minimum, as a work file keeps it: of each of the groups, the
/// angle of the profile farthest from where fitting on takes it as `f32` and how far, in its standard deviations, as
/// `f64`; 0 and 0 for a fit that settled.
void XferFitHalts(Codec& c, std::array<FitGroup, FitGroupCount>& groups);

} // namespace kelo
