// A structure phase of the fitting turned into a structureless one that carries its own reflections as reference
// lines, so that their intensities can be fitted without the atoms.
#pragma once

#include "engine/model/wholefit.h"
#include "engine/wholefit/wpfrun.h"

namespace kelo {

/// The full scale of the merged lines of a converted structure phase.
constexpr int ConvertedLineScale = 10000;

/// Replaces structure phase `phase` by a structureless phase at the end of the list: its reflections over the pattern,
/// merged as the structure window merges them, become reference lines with the strongest at ConvertedLineScale; the
/// phase keeps its cell, header, texts and source, and its lines reach to the end of the pattern. The atoms go. The
/// new phase has the set-up of a new structureless phase and takes part to be refined. Null, changing nothing, for a
/// phase without atoms or without reflections.
WPFPhase* ConvertToStructureless(WPFModel& model, const WPFData& data, const WPFOptions& options, int phase);

} // namespace kelo
