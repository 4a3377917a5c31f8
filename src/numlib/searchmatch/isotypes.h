#pragma once

// What tells two cards of one structure apart: which atoms sit on its sites.

#include "numlib/searchmatch/card.h"

#include <span>

namespace kelo::Sm {

// The share of the differences between the intensities of two cards of one structure, reflection by reflection, that
// other atoms on its sites would make: a fall-off with angle, as their scattering factors have, and a step between the
// classes of reflections to which a site adds with one sign or the other, or that go beyond what two measurements of
// one compound differ by. 1 for cards that differ only so, about 0 for cards that differ at random as two measurements
// of one compound do; 0 where the cards share too few reflections to tell.
double StructuredShare(std::span<const CardLine> a, std::span<const CardLine> b);

} // namespace kelo::Sm
