/*
 * Ties the profile fitting commands to the functions that carry them out, some with a condition
 * for being enabled.
 */
#include "engine/core/commands/fitting.h"
#include "engine/core/registration.h"
#include "engine/fitting/fitdriver.h"
#include "engine/fitting/fitwindows.h"
#include "engine/fitting/phasematch.h"
#include "engine/fitting/profilepeaks.h"
#include "engine/fitting/profiles.h"
#include "engine/model/scans.h"

namespace kelo {

namespace {

const Registration registration{[] {
    Command::EraseFits.Handle(EraseFits).EnabledIf(HasFits);
    Command::EraseProfile.Handle(EraseFit);
    Command::PublishFits.Handle(PublishFits);
    Command::UnmatchFits.Handle(UnmatchFits);
    Command::AddProfilesToPeaks.Handle(AddProfilesToPeaks).EnabledIf(HasFits);
    // The lambda calls FitProfiles without arguments, so that its default background, end and
    // reach apply.
    Command::FitProfiles.Handle([] { FitProfiles(); }).EnabledIf([] { return ScanCount() > 0; });
    // Needs a scan and no profiles yet, so existing fits have to be erased first.
    Command::SetupFitPeaks.Handle([] { SetupFitPeaks(); }).EnabledIf([] { return ScanCount() > 0 && !HasFits(); });
}};

} // namespace

} // namespace kelo
