// The records of the element, space-group and scattering-factor tables, and their stored forms.
// The build writes the files with these same layouts (tools/tables).
#pragma once

#include "engine/model/elements.h"
#include "numlib/cell/cellrec.h"
#include "platform/codec.h"

#include <QString>

#include <array>
#include <vector>

namespace kelo {

constexpr QByteArrayView TableTag = "G6";

/// One coordinate of a symmetry operator: Cx x + Cy y + Cz z + TransNum / TransDen.
struct SymOpRow {
    int TransNum = 0;
    int TransDen = 0; // 0 for no translation
    int Cx = 0;
    int Cy = 0;
    int Cz = 0;

    bool operator==(const SymOpRow&) const = default;
};

/// The new x, y and z.
using SymOpRec = std::array<SymOpRow, 3>;

/// A space group in one setting and with one origin.
struct SpaceGroupRec {
    QString Symbol;      // short Hermann-Mauguin symbol without blanks, such as "P21/c"
    QString SettingText; // begins with "o" where there are two origins, and with the unique axis when monoclinic
    int GroupNumber = 0; // 1 to 230
    /// Negative for origin 2, obverse axes and unique axis b; above 230 for reverse axes; from 500 for user groups.
    int EntryCode = 0;
    kelo::CrystalSystem CrystalSystem = kelo::CrystalSystem::Cubic;
    LaueClass LaueCode = LaueClass::None;
    int GeneralMultiplicity = 0;

    /// The code by which SwapABC reaches the standard axes, to which the conditions and operators refer.
    int AxisSetting = 0;
    ReflConditionCodes Conditions{};
    bool CentricFlag = false; // the inversion lies at the origin, and only half of the operators are stored
    int LastOperator = 0;
    int OpsPosition = 0; // counted from 1, in the operator file; for a user group, minus its own in the user file

    bool IsUserGroup() const { return OpsPosition < 0; }
};

struct ScatFactorRec {
    QString Species;           // such as "Fe", "Fe+3" or "O -2"
    QString Source;            // a tag for where the values come from
    std::array<float, 29> F{}; // at sin(theta)/lambda = 0, 0.05 ... 1.40 per angstrom
};

/// A point of an element's anomalous-dispersion curve.
struct AnomalousPoint {
    float Energy = 0; // eV
    float FPrime = 0;
    float FDoublePrime = 0;
};

/// The anomalous-dispersion file holds the curves of elements 1 to this.
constexpr int LastAnomalousElement = 92;
/// The points of one curve.
constexpr int FewestAnomalousPoints = 150;
constexpr int MostAnomalousPoints = 200;

inline void Xfer(Codec& c, AnomalousPoint& point)
{
    c.F32(point.Energy, point.FPrime, point.FDoublePrime);
}

inline void Xfer(Codec& c, ElemRec& element)
{
    c.I16(element.Column, element.Row).F32(element.Weight, element.MAC).Text(element.Name, 14).Text(element.Symbol, 2);
}

inline void Xfer(Codec& c, SymOpRow& row)
{
    c.U8(row.TransNum, row.TransDen).I16(row.Cx, row.Cy, row.Cz);
}

inline void Xfer(Codec& c, SpaceGroupRec& group)
{
    c.I32(group.OpsPosition);
    c.I16(group.EntryCode, group.CrystalSystem, group.AxisSetting, group.GeneralMultiplicity, group.LaueCode);
    c.Flag16(group.CentricFlag).I16(group.GroupNumber, group.LastOperator).Pad(2).I16(group.Conditions);
    c.Text(group.Symbol, 8).Text(group.SettingText, 16);
}

inline void Xfer(Codec& c, ScatFactorRec& factor)
{
    c.Text(factor.Species, 4).Text(factor.Source, 4).F32(factor.F);
}

/// The index of the last record, then the records.
template <class Record>
void XferIndexed(Codec& c, std::vector<Record>& records)
{
    int last = CountOf(records) - 1;
    c.I16(last).Items(records, last + 1);
}

} // namespace kelo
