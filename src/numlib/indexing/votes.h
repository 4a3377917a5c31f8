#pragma once

// The values of an unknown term that several observed lines give alike, each line voting for the values that the
// choices of its indices give.

#include <cstddef>
#include <span>
#include <vector>

namespace kelo::Ix {

/// One value of an unknown term that one observed line gives for one choice of its indices.
struct Vote {
    double Value = 0;
    double Reach = 0; // the line's window, carried into the term
    int Line = 0;     // of the first VotingLines lines of the search
};

/// The first lines of the search, as many as a vote can tell apart.
constexpr int VotingLines = 64;

/// The values that several lines give alike, each once, at most `most` of them, those first that more lines back than
/// chance would. A vote backs the values within its reach; a value that only one line backs is no evidence, as the
/// indices of any line can be made to fit it. Where many votes lie, as they do at the small values that many indices
/// reach, lines meet by chance: the share of a wider window that their reaches cover tells how many would. Values
/// within the widest reach of one another are one, given where the votes that hold one of them agree best.
std::vector<double> Backed(std::span<const Vote> votes, std::size_t most);

} // namespace kelo::Ix
