// The printed summaries of a whole pattern refinement: its lattice constants, the weight fractions of its phases,
// their crystallite sizes and strains, or the cells and the weights together.
#pragma once

#include "engine/core/table.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/wholefit/wpfrun.h"

#include <span>

namespace kelo {

/// The summaries, as the print menu of the fitting window lists them.
enum class WholeFitSummary { LatticeConstants = 0, Quantitative = 1, SizeStrain = 2, CellsAndWeights = 3 };

/// "&Lattice Constants", "&Quantitative Results", "&Size && Strain Analysis" and "&Unit Cell and Weight%".
QString WholeFitSummaryCaption(WholeFitSummary kind);

/// "Print ESD Values on Lattice Constant Report": the lattice table has a line of ESDs under each phase.
inline bool WPFPrintLatticeEsd = false;

/// What a summary reads besides the result: the pattern of the refinement (for sizes and strains), the overlaid
/// scans and the control file.
struct WholeFitPrintSource {
    const WPFData* Data = nullptr;
    std::span<const WPFReportScan> Scans;
    QString ControlFile;
    bool IndexingCell = false; // the fitting window refines the cell of the pattern's indexing
    bool PrintEsd = false;
};

/// The table of a summary of kind 0, 1 or 2: a row for each phase in use; the weights also the scans and the
/// amorphous part.
Table WholeFitSummaryTable(const WPFResult& result, WholeFitSummary kind, const WholeFitPrintSource& source = {});

/// The options printed in the left column: the ticked ones among the first eleven, at most five when more are.
std::vector<int> PrintedOptions(const WPFOptionStates& states);

/// "ZO = 0.0123 (0.0004)".
QString ParamLineText(const WPFParamRec& p, const QString& caption);

class ReportPage;

/// The page of a summary: the head with the control file, the options and the corrections, the profile, background
/// and wavelength, the table or tables, the note of the outcome, and the R of the iterations beside the FWHM graph
/// or the weight fractions.
void DrawWholeFitSummary(ReportPage& page, const WPFResult& result, WholeFitSummary kind,
                         const WholeFitPrintSource& source = {});

/// The page of the summary of the last refinement, over the current pattern, with the control file it started from or
/// the indexing's cell that it refines.
void DrawLastWholeFitSummary(ReportPage& page, WholeFitSummary kind);

/// Prints the summary of the last refinement. Returns whether it was printed.
bool PrintWholeFitSummary(WholeFitSummary kind);

} // namespace kelo
