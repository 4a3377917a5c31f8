// The sections of a phase in the program's XML documents: its crystal structure, its calculated reflections, its
// merged lines, and its bond distances and angles. The writers only add to the document in memory.
#pragma once

#include "engine/model/calcpattern.h"
#include "engine/model/prefs.h"
#include "engine/model/structure.h"
#include "engine/structures/geometry/bonds.h"
#include "engine/structures/reflections/listviews.h"
#include "engine/structures/symmetry/operators.h"
#include "platform/xmlnode.h"

namespace kelo {

/// The texts of a structure that the window holds beside it.
struct StructureTexts {
    QString Name;
    QString Formula;
    QString Reference;
    QString Note;
    QString Comment;
    QString Source; // "#" and the database number
};

/// Replaces CrystalStructure: symmetry, cell, the atoms of the asymmetric unit and, unless `withoutCellAtoms`, every
/// atom of the cell with its Cartesian coordinates. An ESD is written as the attribute "esd" of its value, so that
/// a reader that takes the element's number keeps the value and can find the deviation.
void XmlSaveStructure(XmlNode& phase, const Structure& structure, const SymmetryOps& ops, const StructureTexts& texts,
                      bool withoutCellAtoms);

/// The settings of a calculation, and the radiation it used.
struct CalcSettingsInfo {
    double Wavelength = 0;
    QString AnodeSymbol;
    LengthUnit Unit = LengthUnit::Angstrom;
};

/// Replaces MergedLines; with `withSettings` the calculation settings follow; `fitting` adds the source numbers.
void XmlSaveReflections(XmlNode& parent, const Structure& structure, const MergedLineList& lines, bool withSettings,
                        bool fitting, const CalcSettingsInfo& info);

/// Replaces Reflections.
void XmlSaveCalcPattern(XmlNode& parent, const Structure& structure, const ReflectionList& reflections,
                        bool withSettings, const ReflTableOptions& options, const CalcSettingsInfo& info);

/// Appends the calculation settings.
void XmlSaveCalcSettings(XmlNode& parent, const StructRec& header, const CalcSettingsInfo& info);

/// Replaces BondDistances with the rows of the distance table, and appends BondAngles when there are angles.
void XmlSaveBonds(XmlNode& phase, const StructRec& header, const BondTables& bonds, LengthUnit unit);

/// "+2", "-1", "0"; with decimals, "+0.5".
QString SignedNumText(double value, int decimals);

/// "B11" ... "U23": the kind's letter and the component j (0 to 5).
QString AnisoLabel(int j, ThermalKind kind);

/// "Obverse", "Reverse", "1" or "2" for origin choices, "1" to "3" for the unique axis of a monoclinic entry.
QString SettingChoiceText(int entry);

} // namespace kelo
