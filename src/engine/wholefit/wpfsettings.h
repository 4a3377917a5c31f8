// The options of the fitting window that are kept from one run of the program to the next, in the registry section
// "User": the refinement options of the global record and the window's own display and warning values.
#pragma once

#include "engine/model/wholefit.h"

namespace kelo {

/// The window's own saved values.
struct WPFWindowOptions {
    int DisplayFlags = WPFDisplay::Default; // "LID"
    double CorrelationCutoff = 0.7;         // "CRV": correlations listed above it
    double Eps = 0.5;                       // "EPS": convergence, in ESDs
    double LatticeDrift = 1.0;              // "DLC": percent
    double AtomShift = 0.3;                 // "XYZ": angstrom
    bool BackgroundInR = false;             // "RBG"
    bool BackLocked = false;                // "BGR", with the order and the inverse terms' flags

    bool operator==(const WPFWindowOptions&) const = default;
};

/// Reads the saved options, puts the refinement options into `global` and returns the window's own. A locked
/// background model also takes its order and the flags of its inverse terms.
WPFWindowOptions LoadWPFSettings(WPFGlobalRec& global);

/// Writes them.
void SaveWPFSettings(const WPFGlobalRec& global, const WPFWindowOptions& options);

/// The saved refinement options of one global record put into another: for a new model of the same window.
void CopyWPFOptions(const WPFGlobalRec& from, WPFGlobalRec& to);

/// "1|3|1|0": the lock, the order and, while they exist, the flags of c-1 and c-2.
QString BackLockText(const WPFGlobalRec& global, bool locked);
/// Applies such a text: the lock, and while it is on, the order and the flags. False when the text is empty.
bool ApplyBackLockText(const QString& text, WPFGlobalRec& global, bool& locked);

} // namespace kelo
