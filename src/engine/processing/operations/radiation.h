// The anode in use, and the conversion of a scan to the radiation of another.
#pragma once

#include "engine/model/pattern.h"
#include "numlib/signal/kalpha2.h"

#include <span>

namespace kelo {

/// Makes the anode of that index the one in use. The scans keep theirs.
void SetAnode(int anode);

/// Moves the scan from the angles of its own anode to those of `anode`, at the line in use, keeping its points, its
/// d-spacings and its largest count.
/// With `lorentzPolarisation` the intensities follow that factor. Given the scan's background curve, K-alpha-2 is
/// moved by its own wavelength; the result tells what its separation took. A background that was removed from the
/// counts, given at their points, moves and is scaled with them.
Ka2Strip ConvertRadiation(Pattern& scan, int anode, bool lorentzPolarisation, std::span<const int> background = {},
                          CountArray* removed = nullptr);

/// The choices of the anode dialog.
struct AnodeOptionsRec {
    bool ConvertPattern = false; // else the pattern was only wrongly labelled
    bool ConvertKa2 = false;
    bool ConvertLP = true;
};
inline AnodeOptionsRec AnodeOptions;

enum class AnodeChange { Relabelled = -1, Cancelled = 0, Converted = 1 };

/// After SetAnode: asks whether the current pattern was measured with `previous` and is to be converted, or was
/// wrongly labelled.
AnodeChange ChangeAnode(int previous);

/// The conversion, with the options of the anode dialog.
void ConvertCurrentPattern(int previous);

/// After SetAnode: the current pattern was wrongly labelled `previous`, and is of the anode in use. Its counts hold
/// K-alpha-2 as a pattern read with that anode would, unless they were stripped of it.
void RelabelCurrentPattern(int previous);

} // namespace kelo
