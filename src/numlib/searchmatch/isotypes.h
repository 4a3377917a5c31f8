#pragma once

// Cards of one structure: whether their cells are one, in one setting or another, and what tells them apart, which
// atoms sit on its sites.

#include "numlib/searchmatch/card.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace kelo::Sm {

using Axes = std::array<int, 3>; // of one cell, in the order of another's

constexpr double IsotypeLengths = 0.005; // of each edge, between the cells of isotypes

// The order of `b`'s axes in which its cell is `a`'s within `lengths` of each edge, or within a fraction of a percent:
// as the cards give them, or for cells whose axes are all at right angles, in another setting, as a cell of P b n m is
// one of P n m a. None for cells that differ.
std::optional<Axes> AlikeAxes(const std::array<float, 6>& a, const std::array<float, 6>& b,
                              double lengths = IsotypeLengths);

// Cards of other compounds whose cells are one, in one setting or another.
bool AlikeCells(const std::array<float, 6>& a, const std::array<float, 6>& b, double lengths = IsotypeLengths);

// Whether two cards give one powder pattern, whatever cells they are given in: each line of either of 2 % of its card's
// strongest or more lies within a fraction of a percent of a line of the other, once the one factor by which the
// other's spacings lie off is taken out. Lines of spacings shorter than the other card's shortest are not compared.
bool GiveOnePattern(std::span<const CardLine> a, std::span<const CardLine> b);

// A card's lines with their indices in the order of `axes`.
std::vector<CardLine> InAxes(std::span<const CardLine> lines, const Axes& axes);

// The share of the differences between the intensities of two cards of one structure, reflection by reflection, that
// other atoms on its sites would make: a fall-off with angle, as their scattering factors have, and a step between the
// classes of reflections to which a site adds with one sign or the other, or that go beyond what two measurements of
// one compound differ by. 1 for cards that differ only so, about 0 for cards that differ at random as two measurements
// of one compound do; 0 where the cards share too few reflections to tell.
double StructuredShare(std::span<const CardLine> a, std::span<const CardLine> b);

} // namespace kelo::Sm
