// A cell found by indexing or refined against the peak list joins the fitting as a structureless phase, whose lines
// are the reflections that were matched to the peaks.
#pragma once

#include "engine/model/peaks.h"
#include "engine/model/wholefit.h"
#include "numlib/lines/linerec.h"

namespace kelo {

/// Adds a structureless phase of the cell and the lines: its free cell constants refined (the first edge always), a
/// start FWHM, the lines appended to the model's reference lines.
WPFPhase& AddStructurelessPhase(WPFModel& model, const CellRec& cell, const std::vector<PhaseRefLineRec>& lines);

/// The most lines of the phase of an indexed cell.
constexpr int MaxIndexCellLines = 64;
/// The full scale of its lines' intensities: ten times the percent of the strongest peak.
constexpr int IndexCellScale = 1000;

/// The peaks whose heights make the intensities of the lines.
struct IndexPeaks {
    const NumberedList<PeakRec>& Peaks;
    float Scale = 1;             // times the net height: the intensity of a line
    bool WithBackground = false; // the heights keep their background
};

/// Adds the cell as a structureless phase: its lines are the reflections of `refl` that are matched to a peak and
/// have an index other than 000, at most MaxIndexCellLines, each of intensity Scale times the peak's net height, at
/// least 10. The lines' own intensities are refined. Null, adding nothing, when no reflection qualifies.
WPFPhase* AddIndexCellPhase(WPFModel& model, const CellRec& cell, const NumberedList<ReflRec>& refl,
                            const IndexPeaks& peaks, const QString& name, const QString& fileName);

} // namespace kelo
