// A crystal structure: its options, its cell and the atoms of its asymmetric unit.
// The program holds one current structure; readers fill a fresh Structure and the caller commits it
// only when the read succeeded. Whole pattern fitting, the structure database and the structure window
// copy the whole value.
#pragma once

#include "numlib/cell/cellrec.h"
#include "platform/list.h"

#include <QString>

#include <array>

namespace kelo {

class Codec;

constexpr int MaxAtoms = 999;

/// The kind of the atoms' anisotropic values. The values are stored.
enum class ThermalKind {
    Biso = 0,   // isotropic B only
    Beta = 1,   // b(i,j)
    BAniso = 2, // B(i,j)
    UAniso = 3, // U(i,j)
};

/// Which displacement values the pattern calculation uses. The values are stored.
enum class ThermalMode {
    AsRead = 0,   // "Calculate Pattern Using T.F.'s as Read"
    BisoOnly = 1, // "Calculate Pattern Using Biso Values Only"
    DefaultB = 2, // "Calculate Pattern Using Default *B's Only"
};

/// The options and figures of a structure. Stored as one block of 176 bytes (XferStructHeader), in this order.
struct StructRec {
    int WindowState = 0;         // state word of the structure window
    int DisplayFlags = 0;        // the pattern graphics test its bit of value 16
    bool IonicBondsOnly = false; // "Bonding between Ionic Atoms Only"
    bool ProfileOnLines = false; // "Generate Profile on d-I Lines"
    int BondCount = 0;
    // The atom count is that of Structure::Atoms; it is stored in its place.
    int SymOpCount = -1;     // symmetry operators of the current space group
    int ConstraintKind = -1; // -1, 0, 1 or 2: the cell-constraint code of the space-group services
    kelo::ThermalKind ThermalKind = kelo::ThermalKind::Biso;
    int EditorWord = 0;
    int ReflCount = 0;                  // of the pattern calculation
    int LineCount = 0;                  // of the pattern calculation
    bool AnomalousCorr = true;          // "Correct for Anomalous Scattering"
    bool AbsorptionCorr = false;        // "Absorption Correction for Flat Specimen", with Thinness
    bool OrientationCorr = false;       // "Preferred Orientation Correction"
    int GeometryKind = 1;               // "Powder Diffraction Geometry", 0 to 3; anything else counts as 1
    bool SlitCorr = false;              // "Theta Compensating Slit"
    bool ShowFractions = true;          // coordinates are shown as fractions
    bool BetaFactor2 = false;           // the beta cross terms carry the factor 2
    bool UpdateBetas = true;            // "Update b(i,j)'s when Altering Cell Constants"
    bool FirstPageOnly = false;         // print option "First-Page Only"
    bool MineralEntry = false;          // carries a mineral name or mineral origin
    bool NonAmbient = false;            // the remarks report a pressure above 1 or a temperature above 100
    std::array<int, 3> OrientVector1{}; // h, k, l
    std::array<int, 3> OrientVector2{}; // h, k, l
    int IcsdCode = 0;                   // shown as "FIZ" and the number; 0 for none
    int GcsNumber = 0;     // entry in the program's own structure database, shown as "GCS" and the number; 0 for none
    int PhaseDecimals = 1; // "Decimal Places to Print Phase Columns"
    kelo::ThermalMode ThermalMode = kelo::ThermalMode::AsRead;
    bool AnionFreeOption = false; // atoms of a structure without anions are made neutral
    bool BondAngles = false;
    bool OverallBOn = false; // OverallB is applied
    int BisoDecimals = 2;    // of B values in the structure's XML document
    bool PyramidPairing = false;
    bool PrintEsd = false;
    bool PrintLp = false;
    bool PrintPhase = true;
    float FitWord1 = 0; // set by whole pattern fitting, read by the intensity calculation
    /// Minimum and maximum distance to list, delta-d for averaging, percentage below which a distance is abnormal.
    std::array<float, 4> BondLimits{0, 3, 0.25F, 10};
    float OrientCoeff1 = 1; // March coefficient of the first vector; 1 = random
    float OrientCoeff2 = 1;
    float Thinness = 0;     // mm
    float OverallB = 0;     // square angstrom
    float DefaultB = 0.5F;  // square angstrom; for atoms whose B is not given or invalid
    float TwoThetaTo = 0;   // degrees; upper end of the range to generate reflections
    float Polarization = 1; // 1 unpolarised, below 1 with a monochromator, 0 synchrotron
    float Density = 0;      // calculated, g/cm3
    float RIR = 0;          // I/Ic
    float FormulaUnits = 1; // Z
    float ScaleFactor = 1;
    float MinIntensity = 0.01F; // percent of the strongest reflection
    float CellAtoms = 0;        // atoms in the unit cell, the count of the Pearson symbol
    float FitWord2 = 0;
    float FitWord3 = 0;
    float MassAbsorption = 0; // cm2/g; times Density gives the linear absorption coefficient, 1/cm
    float TwoThetaFrom = 0;   // degrees

    bool operator==(const StructRec&) const = default;
};

/// An atom of the asymmetric unit. Stored as 112 bytes (XferAtom).
struct AtomRec {
    int AtomicNumber = 0;     // 1 to 106; 0 until known
    bool Highlighted = false; // stored as a negative atomic number
    int Charge = 0;           // oxidation state
    int ScatIndex = 0;        // entry of the scattering-factor table
    int Multiplicity = 0;     // symmetry-equivalent positions in the cell
    bool Excluded = false;    // stored as a negative multiplicity
    float Occupancy = 1;
    float OccEsd = 0;
    float Biso = 0.5F;      // square angstrom
    bool BisoGiven = false; // stored as a negative B when not given; Biso then holds the default
    float BisoEsd = 0;
    float FPrime = 0; // anomalous dispersion of the element at the current wavelength
    float FDoublePrime = 0;
    std::array<float, 3> Xyz{}; // fractional coordinates
    std::array<float, 3> XyzEsd{};
    std::array<float, 6> Aniso{}; // 11, 22, 33, 12, 13, 23, of the kind StructRec::ThermalKind; all 0 = isotropic
    std::array<float, 6> AnisoEsd{};
    QString Label; // site label as read; the stored forms and the exchange file keep its first 4 characters

    bool IsIsotropic() const { return Aniso == std::array<float, 6>{}; }
    bool operator==(const AtomRec&) const = default;
};

/// A crystal structure. Cell.Esd holds the ESDs of a, b, c, alpha, beta and gamma in 0 to 5.
struct Structure {
    StructRec Header;
    CellRec Cell;
    NumberedList<AtomRec> Atoms; // 1 to at most MaxAtoms; element 0 is scratch for the label search
    QString Name;
    QString Formula;
    QString Reference;
    QString Notes;     // lines joined by line feeds
    QString Editorial; // the editorial text of the structure window

    int AtomCount() const { return Atoms.Count(); }
    bool operator==(const Structure&) const = default;
};

/// The program's one current structure.
inline Structure CurrentStructure;

/// Empties the structure before a read: cell constants and their ESDs, atoms, texts (the editorial too), ThermalKind,
/// MineralEntry and NonAmbient. Keeps the options, the space group, Z and the density.
void ResetStructure(Structure& structure);

/// Empties the phase ID, the formula, the reference, the notes and the editorial text.
void ClearStructureTexts(Structure& structure);

/// Adds a text to the notes, after ". ", or after a blank when they end with ".".
void AppendNote(Structure& structure, const QString& line);

/// Adds an origin shift to every atom, keeping the coordinates within -1 to 1.
void TranslateAtoms(Structure& structure, const std::array<float, 3>& shift);

/// Appends an atom with the initial values, B not given and equal to the default B; false at MaxAtoms atoms.
bool AddAtom(Structure& structure);

/// The reset of the options; with `full` also of the structure's own figures.
/// `fixedAnode`: the anode in use is one of the fixed anodes, so the polarisation is reset too.
void ResetStructOptions(StructRec& header, bool full, bool fixedAnode);

/// The stored forms: 176 bytes of header, whose atom count is `atomCount`, and 112 bytes an atom. Packed, as the
/// refinement control files hold them, the header has no alignment gap (174 bytes) and the atom no padding (108).
void XferStructHeader(Codec& c, StructRec& header, int& atomCount, bool packed = false);
void XferAtom(Codec& c, AtomRec& atom, bool packed = false);

} // namespace kelo
