// The printed summaries of a whole pattern refinement: its lattice constants, or the weight fractions of its phases.
#pragma once

#include "engine/core/table.h"
#include "engine/wholefit/wpfrun.h"

namespace kelo {

enum class WholeFitSummary { LatticeConstants = 0, Quantitative = 1 };

/// The table of a summary: a row a phase in use.
Table WholeFitSummaryTable(const WPFResult& result, WholeFitSummary kind);

class ReportPage;

/// The pages of a summary: its table, the closing message, and the weight fractions (quantitative) or the R of the
/// iterations (lattice constants) as a graph below.
void DrawWholeFitSummary(ReportPage& page, const WPFResult& result, WholeFitSummary kind);

/// Prints the summary of the last refinement. Returns whether it was printed.
bool PrintWholeFitSummary(WholeFitSummary kind);

} // namespace kelo
