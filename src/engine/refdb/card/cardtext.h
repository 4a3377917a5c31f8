#pragma once

// A reference card as short texts, one for each of its items. What the card does not say is empty.

#include "engine/model/cards.h"

#include <span>

namespace kelo {

struct CardTextRec {
    QString CardLabel; // "PDF#05-0490", or the name of a d-I list
    QString CardName;
    QString Formula;
    QString ChemClass; // in parentheses
    QString ColorText;
    QString CASText;
    bool Deleted = false;

    // The measurement.
    QString QualityText;
    QString DMethodText;
    QString IMethodText;
    QString IntensityType;
    QString Radiation = QStringLiteral("CuKa1");
    QString Lambda = QStringLiteral("1.5406");
    QString FilterText;
    QString Calibration;
    QString TwoThetaRange;
    QString RIRText;
    QString DataRefAuthors;
    QString DataRefCitation;

    // The crystal.
    QString SystemText; // the system, and after " - " the kind of data that the cell came from
    QString SpaceGroup;
    QString PearsonText;
    QString ZText;
    QString CellText;
    QString MeltingPoint;
    QString DensityCalc;
    QString DensityMeas;
    QString MolWeight;
    QString VolumeText;
    QString FOMText;
    QString CellRefAuthors;
    QString CellRefCitation;

    QString StrongLines;
    QString Comments;
};

/// The texts as they are shown: "Radiation=CuKa1".
CardTextRec LabelCardFields(CardTextRec text);

/// "Hexagonal - Powder Diffraction,  P3221 (154)".
QString SymmetryText(const CardTextRec& text);
/// The comments without the "NOTE: " that they may begin with.
QString BareComments(const CardTextRec& text);

/// a, b, c, alpha, beta and gamma, with those that the crystal system fixes.
QStringList CellConstantTexts(const CardSummary& summary);
/// "CELL: 5.431 x 5.431 x 5.431 <90.0 x 90.0 x 90.0>"; empty for a card without a cell.
QString CardCellText(const CardSummary& summary);

/// "3.14/X  1.92/6  1.64/3": the eight strongest lines, with their intensities in tenths.
QString StrongLinesText(std::span<const LineRec> lines, int maxIntensity);

} // namespace kelo
