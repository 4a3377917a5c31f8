#pragma once

// Where a task macro puts the peaks that it has measured: in its results file, on the clipboard or on paper, as
// PeakCharOptions say.

#include "engine/model/pattern.h"
#include "engine/model/peaks.h"
#include "platform/setlock.h"

#include <QString>

#include <vector>

namespace kelo {

/// Whether the step collects the results of all its patterns in the results file.
enum class CollectResults { No, Yes };

/// Whether the results go to the results file, as PeakCharOptions say where they go.
bool ResultsToFile(CollectResults collect);

/// A pattern with nothing measured still takes its place in the results file, with no items.
void OutputFitResults(CollectResults collect);
void OutputPaintResults(CollectResults collect);

/// What the results file holds of one pattern. The TopCounts of its profiles are net heights.
template <class Record>
struct MacroResult {
    PatternRec Scan;
    NumberedList<Record> Records;
};

QString MacroResultsFile();

/// Held for as long as a macro runs: no other running copy of the program clears or adds to the results file
/// meanwhile. Throws Error when another copy's macro holds it.
class MacroResultsLock {
public:
    MacroResultsLock();

private:
    SetLock m_lock;
};

/// Deletes the results file, unless another running copy's macro is writing it.
void DropMacroResults();

// The file does not say which of the two it holds. Both throw Error.
std::vector<MacroResult<FitProfileRec>> ReadFitResults();
std::vector<MacroResult<PaintRec>> ReadPaintResults();

} // namespace kelo
