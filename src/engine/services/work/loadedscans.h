// Putting scans on the plot and taking them off, with the upkeep of the data range and the view.
// All of these notify.
#pragma once

#include "engine/model/anodes.h"
#include "engine/model/pattern.h"

namespace kelo {

enum class ScanOrigin {
    Derived, ///< Made from the current pattern, whose notes and K-alpha-2 state it keeps.
    New,     ///< Read or calculated: it is entered in the recent files, and its notes are loaded.
};

/// Makes `scan` the current pattern, with negative counts as 0. Overlaid scans, peaks and overlays stay.
void InstallPattern(Pattern scan, ScanOrigin origin = ScanOrigin::New);
/// How many of the counts InstallPattern would take as 0, which the user is told of.
qint64 NegativeCounts(const CountArray& counts);
/// Whether a scan holds K-alpha-2 as it is read: the anode and the line in use make doublets.
bool ReadScansHoldKa2();
/// Whether the counts of an overlaid scan hold K-alpha-2: a scan that was the pattern keeps what its counts held when
/// it was swapped out; any other holds it as it was read.
bool OverlaidScanHoldsKa2(const Pattern& scan);

/// Overlays `scan` on the current pattern, stacked above the others by OpenOptions.OverlayOffset.
void AddOverlaidScan(Pattern scan);
void OverlaysFullMsg();

void RemoveOverlaidScan(int scan);
void DropOverlaidScans();

/// Moves the active overlaid scan to the place `target`, held within 2..ScanCount(). ActiveScan keeps its value.
bool MoveActiveScan(int target);

/// Whether the current pattern's counts have changed, so that its largest one must be found again.
enum class Recount { No, Yes };

/// After scans were changed, shifted or rescaled: finds their extent, and keeps the view within it.
void UpdateScanRange(Recount recount = Recount::No);

/// Gives the calibration, the cell, the peak search and the background the range of the loaded scans.
void SpreadScanRange();

/// Exchanges the current counts with their undo copy. Negative values of the copy become 0.
void SwapPointArrays();

/// Whether a scan's anode is one of the table, as that of a file that names its anode.
bool IsAnode(int index);

/// Gives a pattern that is read the anode of its file, and to the user anode the wavelength that the file states. A
/// pattern whose file names none takes the instrument anode, which the user or the settings chose, and not one that an
/// earlier file brought. Returns whether the wavelength in use changes.
bool TakeFileAnode(Pattern& scan, float wavelength);

} // namespace kelo
