// The symmetry operators of a space group, their texts, and the moves of all atoms that they drive.
#pragma once

#include "engine/model/structure.h"
#include "engine/structures/tablerecords.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kelo {

using FracXyz = std::array<float, 3>; // fractional coordinates

/// The operators of one space-group entry, in the standard axes of its setting.
struct SymmetryOps {
    int Entry = 0;                 // of SpaceGroupTable; 0 while none are loaded
    std::vector<SymOpRec> Ops;     // the identity first; at most 48
    std::vector<FracXyz> Centring; // the centring translations, without the identity
    bool Centric = false;          // the inversion at the origin is applied on top of Ops
    int AxisSetting = 0;           // as SwapXYZ takes it, from the setting to the standard axes
    int GeneralMultiplicity = 0;   // positions of the general position

    int LastOpIndex() const { return int(Ops.size()) - 1; }
};

/// The operators of the group that was loaded last for the current structure.
inline SymmetryOps SymOps;

/// The centring translations of a centring code: 1 A, 2 B, 3 C, 4 F, 5 I, 6 R obverse, 7 R reverse, else none.
std::vector<FracXyz> CentringOf(int code);

/// The operators of a table entry. Throws Error when the operator file is missing or damaged.
SymmetryOps ReadSymmetryOps(int entry);

/// The file that holds the operators of a table entry: the user's space-group file for a user group, else the
/// program's operator file.
QString SymOpsFile(int entry);

/// Loads SymOps for the structure's group (entry 0 counts as 1); false, with the old operators kept, when the
/// operator file is missing, and false with none loaded when it is damaged (reported with the tag "sym").
/// `missingText` receives "Missing File [name]" when the file is missing.
bool LoadSymOps(const Structure& structure, QString* missingText = nullptr);

/// q = operator i applied to p; operator 0 is the identity.
FracXyz ApplySymOp(const SymOpRec& op, const FracXyz& p);

/// "x, -y, z+1/2" with the separator ", ".
QString SymOpText(const SymOpRec& op, const QString& separator);

/// The lines of the operator list: "01:  x,  y,  z" (with "  | -x, -y, -z" when centric and the setting), then
/// "02: -x, -y,  z" and so on.
std::vector<QString> SymOpLines(const SymmetryOps& ops);

/// "cab", "bca", "acb", "bac" or "cba" for axis settings 1 to 5; else empty.
QString SettingSuffix(int axisSetting);

/// The centring translations as " (0,1/2,1/2), (1/2,0,1/2)"; empty for a primitive lattice.
QString CentringText(const SymmetryOps& ops, const QString& pad, bool fractions);

/// One operator component, such as "-x+1/2": the coefficients of x, y and z, and the translation Numerator /
/// Denominator, its sign on the numerator (0 / 0 for none).
struct SymOpComponent {
    std::array<int, 3> Coefficients{};
    int Numerator = 0;
    int Denominator = 0;
};

/// The one reader of operator texts. Whole numerators and denominators are read ("x+5/12"); a component with any
/// other character (capitals, decimals such as "x+0.5", a bare "x/"), a repeated axis, or a translation that is not a
/// proper fraction, is refused.
std::optional<SymOpComponent> ParseSymOpComponent(const QString& text);

/// Parses one operator component, as ParseSymOpComponent reads it, into `row`. With `allowNegative`, "x-1/4" gives
/// -1/4; without, the sign of a translation is not read. False leaves `row` as it was.
bool ParseSymOp(const QString& text, bool allowNegative, SymOpRow& row);

/// A component as a row of the transformation matrix with its shift: "( 1 -1  0 ) + 1/2", "( 0  0 -1 ) -- 1/4".
QString MatrixRowText(const SymOpRow& row);

/// What a typed transformation did.
enum class Transformation {
    Applied,
    Identity,   // x, y, z: nothing to do
    Unreadable, // a component does not parse
    Singular,   // the rows are not independent: atoms would fall onto a plane, a line or a point
};

/// Applies x', y', z' (three component texts) to every atom, without bringing them back into the cell.
/// Every outcome but Applied leaves the atoms where they were.
Transformation TransformAtoms(const std::array<QString, 3>& components, Structure& structure);

/// The shift between the two origins of a group number, in the standard axes; zero where there is none.
FracXyz OriginShift(int groupNumber);

/// Moves the atoms to the other origin of the structure's (new) group: by the shift in the entry's own axes,
/// negated for an entry of positive code. Returns false when the group has a single origin.
bool ShiftOrigin(Structure& structure);

} // namespace kelo
