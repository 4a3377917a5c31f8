#pragma once

// Changing and releasing the assignment of fitted profiles to reference lines, which CollectOverlayLines makes.

#include "engine/model/fits.h"
#include "numlib/lines/linerec.h"

#include <QString>

#include <vector>

namespace kelo {

/// Releases the profiles of an overlay that is being removed, and renumbers those of the later ones; 0 releases all.
void UnmatchFits(int overlay);

bool AnyProfileAssigned();

/// The overlays' lines within the error window of an assigned profile, by rising 2-theta. Tag is the overlay's number.
std::vector<LineRec> LineChoices(const FitProfileRec& profile);

/// Such a line in words: "Quartz(101)=0.012(100%)", with its distance from the profile.
QString LineChoiceText(const LineRec& line, float distance);

void AssignLine(FitProfileRec& profile, const LineRec& line);

} // namespace kelo
