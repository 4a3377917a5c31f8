// A reference overlay with indexed lines and a cell joins the fitting as a structureless phase; the overlaid scans
// take part as components of their own.
#pragma once

#include "engine/model/overlays.h"
#include "engine/model/wholefit.h"

namespace kelo {

/// The lines of an overlay beyond the end of the scan by more than this are left out.
constexpr double OverlayLinesBeyondScan = 2; // degrees

/// Adds the overlay as a structureless phase of `cell` with the card's Z, `formulaUnits` (1 where the card gives none):
/// its lines with an index other than 000 shown below the end of the scan plus OverlayLinesBeyondScan, with their
/// intensities; its name, formula, colour, RIR, intensity scale, density (the card's, in `cell` as the overlay's d
/// ratio and axial ratio change move the card's) and mass absorption coefficient (that of its formula where it has
/// none), and `cardNumber`. Null, adding nothing, when no line qualifies.
WPFPhase* AddOverlayPhase(WPFModel& model, const OverlayRec& overlay, const CellRec& cell, float formulaUnits,
                          double scanEnd, const QString& cardNumber);

/// An overlaid scan as the fit sees it: its display scale and colour.
struct OverlaidScanLook {
    float Scale = 1;
    int Pen = 0;
};

/// The overlaid scans of the program as the fit sees them, scan k + 2 at k.
std::vector<OverlaidScanLook> OverlaidScanLooks();

/// The overlaid scans as components, entry k for scan k + 2: none included yet, each scale from the scan's display
/// scale, refined from the first round, and the scan's colour.
void FillScanPhases(WPFModel& model, const std::vector<OverlaidScanLook>& scans);

/// The display scales of the overlaid scans that changed since `seen`, which becomes the present ones: each becomes
/// its component's scale and start. Whether a component that takes part changed.
bool TakeChangedScanScales(WPFModel& model, std::vector<float>& seen, const std::vector<OverlaidScanLook>& scans);

/// The phase of the model that came from that card, or -1.
int PhaseOfCard(const WPFModel& model, const QString& cardNumber);

} // namespace kelo
