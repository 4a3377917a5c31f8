// The options of the fitting window that are kept from one run of the program to the next, in the registry section
// "User": the refinement options of the global record and the window's own display and warning values.
#pragma once

#include "engine/model/wholefit.h"
#include "engine/wholefit/wpfrun.h"

#include <array>

namespace kelo {

/// The refine flags of a locked phase model, in the order of the saved text: f0 f1 f2, p0 s0 p1 s1, SF TF TS O1 O2,
/// the eight instrument terms, the lattice, the cylindrical and spherical absorption and the external weights.
using LockStore = std::array<bool, 24>;
namespace Lock {
constexpr int Fwhm = 0, Mix0 = 3, Skew0 = 4, Mix1 = 5, Skew1 = 6, Phase = 7, Instrument = 12, Lattice = 20,
              Cylinder = 21, Sphere = 22, Weights = 23;
}

/// The flags of the phase (none without one) and of the global record, as the lock takes them.
LockStore TakeLockStore(const WPFModel& model, int phase);
/// A phase that joins a locked model takes its flags from the store: its widths, terms and free cell constants; the
/// first phase also the displacement and the K-alpha-2 width term.
void ApplyPhaseLock(WPFModel& model, int phase, const LockStore& store);
/// The profile shape of a locked model: p0 and p1 while the shape has them, s0 and s1.
void ApplyShapeLock(WPFGlobalRec& global, const LockStore& store);
/// The instrument terms of a locked model, with the absorption corrections and the external weights.
void ApplyInstrumentLock(WPFGlobalRec& global, const LockStore& store);
/// "1|1|..." the lock, the shape function and, with a store, its flags; and back. False for an empty text.
QString PhaseLockText(bool locked, WPFShape shape, const LockStore* store);
bool ApplyPhaseLockText(const QString& text, bool& locked, WPFShape& shape, LockStore& store);

/// The window's own saved values.
struct WPFWindowOptions {
    int DisplayFlags = WPFDisplay::Default; // "LID"
    double CorrelationCutoff = 0.7;         // "CRV": correlations listed above it
    double Eps = 0.5;                       // "EPS": convergence, in ESDs
    double LatticeDrift = 1.0;              // "DLC": percent
    double AtomShift = 0.3;                 // "XYZ": angstrom
    bool InitBackground = true;             // "IBG": the background starts again for a new pattern
    bool InitScales = true;                 // "ISF": and the scale factors
    bool BackgroundInR = false;             // "RBG"
    bool InstrumentCurve = false;           // "IFC": the widths follow the instrument's FWHM curve
    bool PrintEsd = false;                  // "ESD": the printed lattice constants have their ESDs
    bool BackLocked = false;                // "BGR", with the order and the inverse terms' flags
    int ReportParts = 40;                   // "WRO": the sections of the report, lattice constants and weights
    bool PhaseLocked = false;               // "PSF", with the shape function and the flags of the store
    LockStore Locked{};
    double GuinierAngle = 0; // "Guinier", degrees: read only; the structure window keeps it
    int PaneWidth = 2520;    // "FMW", twips: of the options beside the result graph, at least what they need
    int NotesHeight = 900;   // "NLH", twips: of the notes above the log

    bool operator==(const WPFWindowOptions&) const = default;
};

/// Reads the saved options, puts the refinement options into `global` and returns the window's own. A locked
/// background model also takes its order and the flags of its inverse terms.
WPFWindowOptions LoadWPFSettings(WPFGlobalRec& global);

/// The refinement options that the window's own saved ones give a refinement of `global`'s model: convergence, the
/// correlations listed, the display, what starts again for new data, the background in R%, the instrument curve, the
/// Guinier angle and the theta-compensating slit of the program's settings. The window's switches that are not saved
/// stay at their defaults.
WPFOptions SavedRunOptions(const WPFWindowOptions& settings, const WPFGlobalRec& global);

/// Writes them.
void SaveWPFSettings(const WPFGlobalRec& global, const WPFWindowOptions& options);

/// The saved refinement options of one global record put into another: for a new model of the same window.
void CopyWPFOptions(const WPFGlobalRec& from, WPFGlobalRec& to);

/// "1|3|1|0": the lock, the order and, while they exist, the flags of c-1 and c-2.
QString BackLockText(const WPFGlobalRec& global, bool locked);
/// Applies such a text: the lock, and while it is on, the order and the flags. False when the text is empty.
bool ApplyBackLockText(const QString& text, WPFGlobalRec& global, bool& locked);

} // namespace kelo
