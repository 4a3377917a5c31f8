#pragma once

// Where the lines of a reference overlay stand and how strong they are, and the overlay's short name.

#include "engine/model/overlays.h"

namespace kelo {

/// The intensity for a fixed or a variable slit, as chosen.
int LineIntensity(const LineRec& line);

/// The intensity in percent, without the sign; "<1" where that would read "0".
QString OverlayIntensityText(const OverlayRec& overlay, const LineRec& line);

/// The factor on a line's d-spacing that the overlay's change of the axial ratio c/a makes, with a fixed.
double CellShapeFactor(const OverlayRec& overlay, const Miller& hkl);

/// The angle at which a line is shown, with all corrections of its overlay.
float OverlayLineTwoTheta(const OverlayRec& overlay, const LineRec& line);

/// The name up to its first "(" or " -", in at most 32 characters.
QString ShortPhaseName(const QString& name);

/// The short name as labels and captions show it: a bracket that follows a hyphen of the name, as in "Monazite-(Ce)"
/// or "Apatite-(CaF)", belongs to the mineral's name and stays, where the short name would read "Monazite-".
QString ShownPhaseName(const QString& name);

enum class NameForm { Full, StickLabel };

/// The short name of the phase, or its formula where that says more.
QString OverlayName(const OverlayRec& overlay, NameForm form = NameForm::Full);

/// Whether search/match and its simulations leave out the overlay of that number: it is hidden, or a checked hit
/// stands for it already.
bool HiddenByHits(int overlay);

} // namespace kelo
