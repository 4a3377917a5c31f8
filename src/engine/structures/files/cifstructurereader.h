// The reader of a CIF's blocks into a structure: what it gathers from the items and loops as it reads them
// (cifreader.cpp), and the checks of the structure once it is read (cifreadchecks.cpp).
#pragma once

#include "engine/structures/files/filevalues.h"
#include "engine/structures/readstate.h"
#include "platform/cif.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <vector>

namespace kelo {

class CifStructureReader {
public:
    explicit CifStructureReader(const StructRec& options) : m_read(StartStructureRead(options)) {}
    /// Reads from block `first` on; `first` moves past the block that held the atoms.
    StructureRead Run(const std::vector<CifDataBlock>& blocks, std::size_t& first);

private:
    Structure& S() { return m_read.Value; }
    /// A note in the structure, which the window that shows the structure also tells the user.
    void Warn(const QString& text);
    /// Operators listed without the centring translations of the lattice that the file's symbol names (those of a
    /// C-centred group as if it were primitive, as some programs write them): the group of the symbol, when the
    /// operators with those translations are its operators.
    void AddSymbolCentring();
    /// Operators that are only a part of the group that the file names, such as its generators: the named
    /// group, in the setting that holds them all, and the note says whether they generate it or only belong to it.
    void CompleteNamedGroup();
    /// Whether a density of the atoms agrees with the one that the file gives, within `tolerance` of it.
    bool DensityAgrees(float density, float tolerance) const;
    /// The density of the file's Z formulas of its sum formula in its cell, for a file that gives no density.
    void DensityOfFormulaUnits();
    /// A group of two origins whose symbol names neither takes the second, unless only the first gives the file's own
    /// density, or, for a file without one, the proportions of its sum formula; a density far from the file's is told,
    /// as a read that took other sites than the file meant. True when the density of the atoms was told to differ.
    bool CheckDensity(const StructureRead& uninterpreted);
    /// Atoms that hold the elements of the file's sum formula in other proportions, as sites of another origin than
    /// the file's or elements that changed places, are told: the density and pattern are not those of the formula.
    void CheckFormulaSum();
    /// The lattice constants that the crystal system of the group read leaves free must be known; those that it fixes
    /// follow from the others.
    void RequireCellOfSystem();
    /// Angles that the group read leaves free and that make no cell together (alpha = beta = gamma = 150) are refused:
    /// the cell would have no volume.
    void RequireCellVolume();
    /// Operators, or else a Hall symbol, name the setting that the read takes; a Hermann-Mauguin symbol beside them
    /// that names another group (P 31 2 1 beside the operators of P3221), or beside a Hall symbol another setting
    /// (P 1 21/n 1 beside -P 2ybc), is told, as a file whose sites may be those of the other.
    void WarnOfSymbolOfOtherSetting(const StructureRead& uninterpreted);
    /// A group number without a symbol or operators names no setting: the read took the table's first, which is
    /// told where the number has others.
    void WarnOfNumberAlone();
    void WarnOfLeftOutAtoms();
    /// Lattice constants that no cell has are refused, not replaced: the default edge and angle of a missing constant
    /// would take the place of a value that the file gives.
    void RequireCellInRange();
    /// Edges of the size of angles and angles below any that a cell has: the file's two triples changed places.
    void WarnOfSwappedCell();
    void ReadBlock(const CifDataBlock& block);
    void SpaceGroupItems(const CifDataBlock& block);
    /// The origin that the file names in an item of its own, as the suffix of its symbol or number, where neither
    /// operators nor a Hall symbol give the setting and the symbol names none.
    void TakeCoordinateCode();
    static int ClampToIntText(const QString& text);
    static QString ValueText(const CifItemValue& value);
    void AppendReference(const QString& separator, const QString& text);
    void AppendToNote(const QString& text);
    void Item(const QString& name, const CifItemValue& value);
    void CellItem(const QString& key, const QString& name, const CifItemValue& value);
    /// A lattice constant, which must be a number above 0 (and, for an angle, below `below`); anything else makes the
    /// cell no cell.
    static EsdValue CellNumber(const CifItemValue& value, const QString& name, float below);
    static bool IsAnisoLoop(const CifLoopTable& loop);
    void AtomLoop(const CifLoopTable& loop);
    /// Takes a B or U above 0.
    static void SetIsotropic(AtomRec& atom, const CifRows::Row& row, int column, float factor);
    void AnisoLoop(const CifLoopTable& loop);
    void OperatorLoop(const CifLoopTable& loop);
    StructureRead m_read;
    QString m_note;
    bool m_symmetryGiven = false; // a group's name, number or operators
    // a, b, c, alpha, beta, gamma: an edge that the file gives, an angle that it does not say is unknown ("?"); an
    // angle that it leaves out is the dictionary's 90 degrees
    std::array<bool, 6> m_cellKnown{false, false, false, true, true, true};
    QStringList m_leftOut;         // the labels of the atoms with a value that is no number
    QStringList m_dummies;         // the labels of dummy sites
    QStringList m_vacancies;       // the labels of sites that a vacancy holds
    QStringList m_anisoUnmatched;  // the labels of anisotropic values that name no atom
    QStringList m_bNotNumber;      // the labels of atoms whose B or U is no number
    QStringList m_anisoNotNumber;  // the labels of anisotropic rows with a value that is no number
    QString m_swapped;             // the note of a cell whose edges and angles look swapped
    QString m_phaseName;           // _pd_phase_name, the name where the file gives no chemical name
    double m_fileDensity = 0;      // g/cm3, as the file gives it or its Z and sum formula
    double m_fileUnits = 0;        // Z
    bool m_zeroUnits = false;      // the file's Z is 0
    bool m_unitsNotNumber = false; // the file's Z is no number
    QStringList m_typeOfNoElement; // type symbols that name no element
    QString m_formulaSum;
    QString m_coordinateCode; // the coordinate system's code, as the origin ("1", "2"), that the file names apart
};

} // namespace kelo
