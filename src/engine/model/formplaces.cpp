/*
 * Holds the stored window places, which LoadDefaults puts back to their initial state.
 */
#include "engine/model/formplaces.h"

#include "engine/model/globals.h"

namespace kelo {

// The first four places start as NeverPlaced; the other 97 are Normal with zero size, which counts
// as none stored.
std::array<FormPlace, 101> FormPlaces{
    {{PlaceState::NeverPlaced}, {PlaceState::NeverPlaced}, {PlaceState::NeverPlaced}, {PlaceState::NeverPlaced}}};
const SettingsData resetFormPlaces{FormPlaces};

} // namespace kelo
