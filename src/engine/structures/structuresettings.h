// What the structure window keeps from one run to the next: most calculation options live in the current
// structure's header; the rest, and the texts of the two recall boxes, are here. One line in "kelo6.xrd", and
// the recent recall numbers in "kelo6.csn".
#pragma once

#include "engine/model/structure.h"

#include <QStringList>

#include <array>

namespace kelo {

/// The atom fields of pasted text: ID, S.F., Fill, x, y, z, Biso, Uiso and the six anisotropic values.
constexpr int PasteFieldCount = 14;

/// Where a field lies in each line: the 1-based character column and its width, or, when items are counted, the
/// 1-based item number. Start 0 leaves the field out.
struct PasteColumn {
    int Start = 0;
    int Width = 0;

    bool operator==(const PasteColumn&) const = default;
};
using PasteColumns = std::array<PasteColumn, PasteFieldCount>;

/// The two recall boxes: by the number of the program's own structure database, and by ICSD number.
enum class RecallBox { Gcs = 0, Fiz = 1 };
constexpr int RecentNumbersKept = 16;

/// The increments of fast simulation: cell edges, cell angles, coordinates, occupancy and B.
using StepIncrements = std::array<float, 5>;
constexpr StepIncrements DefaultStepIncrements{0.002F, 0.02F, 0.001F, 0.005F, 0.05F};

struct StructWindowSettings {
    int ReflSortKey = 0; // sort column of the reflection and line lists
    StepIncrements Steps = DefaultStepIncrements;
    bool CountColumns = false; // pasted text: items separated by blanks or tabs, not character columns
    kelo::PasteColumns PasteColumns{};
    std::array<QString, 2> RecallText;        // of RecallBox
    std::array<QStringList, 2> RecentNumbers; // of RecallBox, most recent first
    bool ShowScatteringCurve = false;         // "Depress to Show Scattering Curve Plot"
    bool ExtrapolateMac = false;              // "Extrapolate MAC of Elements of Atomic Numbers > 83 from Bi"
    float BeamAngle = 0;                      // degrees, beam inclination of the transmission geometry
    bool InstantRecalc = false;               // a change of the structure recalculates its pattern at once

    bool operator==(const StructWindowSettings&) const = default;
};

inline StructWindowSettings StructSettings;

/// The file that the current structure was read from; empty when it came from elsewhere.
inline QString StructureFilePath;
/// The space-group symbol as the CIF of the current structure writes it; empty for a structure from elsewhere.
inline QString StructureFileSymbol;

/// The structure's formula was made from its atoms, and follows them.
inline bool FormulaFromAtoms = false;

/// The settings line, "G6XD=" and 78 numbers, of a header and the window's settings.
QString StructSettingsLine(const StructRec& header, const StructWindowSettings& settings);

/// Reads what a settings text holds; values that it lacks or cannot give keep what they were. `fixedAnode`: a
/// polarisation of 0 (synchrotron) stays only with the user's own wavelength. False when the text has no key.
bool ReadStructSettings(const QString& text, bool fixedAnode, StructRec& header, StructWindowSettings& settings);

/// A header without a range of its own takes 0 to 85 degrees, or to the end of a loaded pattern that reaches beyond
/// 30 degrees.
void EnsureTwoThetaRange(StructRec& header);

/// The files themselves; a missing or damaged file leaves the values as they are, and a failed save says nothing.
void LoadStructSettings();
void SaveStructSettings();
void LoadRecentNumbers();
void SaveRecentNumbers();

/// Puts a typed recall number at the top of its box's list.
void RememberRecallNumber(RecallBox box, const QString& text);

} // namespace kelo
