#pragma once

// The quick look at every card that picks the few worth fitting.

#include "numlib/searchmatch/card.h"
#include "numlib/searchmatch/explanation.h"
#include "numlib/searchmatch/phasefit.h"

#include <optional>
#include <vector>

namespace kelo::Sm {

struct Lead {
    std::size_t Card = 0;
    Placement Place;
    float Score = 0;
};

// The `count` cards whose key lines best explain what `explanation` leaves open, best first, and after them the best
// few cards with swelling layers and the best few placed on the tallest open peak, whatever their rank; nothing when
// stopped. Each card is placed with its cell stretched or shrunk beyond `beyondStrain` in ln d only, as far as the
// options let it.
std::optional<std::vector<Lead>> Screen(const CardSource& cards, std::size_t count, const Evidence& evidence,
                                        const Explanation& explanation, const Options& options,
                                        const Progress& progress, double beyondStrain = 0);

} // namespace kelo::Sm
