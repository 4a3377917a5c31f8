#pragma once

// The physical data of a card as lists and reports show them. An unknown value is a single blank.

#include "engine/model/cards.h"

namespace kelo {

/// "D", "C", "F", "V" or "X", and back.
QString SumSource(const CardSummary& summary);
DataSource SourceCode(const QString& letter);
QString SourceName(const CardSummary& summary);

/// "Triclinic" to "Cubic", or "(Unknown)".
QString CellType(CardSystem system);
/// The system with that name, or with that one of the letters A, M, O, T, H, R and C.
CardSystem SystemName(const QString& text);
QString PearsonSystemLetter(CardSystem system);

/// The lattice as a capital letter, whether the symbol or a code gives it; 0 when unknown.
char LatticeLetter(const CardSummary& summary);
QString LatticeName(const CardSummary& summary);

/// The space-group symbol alone; empty when there is none.
QString SGSymbolText(const CardSummary& summary);
void SetSGSymbol(CardSummary& summary, const QString& symbol);

QString SumSGroup(const CardSummary& summary);
QString SumPearson(const CardSummary& summary);
QString SumRIR(const CardSummary& summary);
QString SumCellEdge(const CardSummary& summary, int axis);
QString SumCellAngle(const CardSummary& summary, int axis);
QString SumAxisRatio(const CardSummary& summary);
QString SumZ(const CardSummary& summary);
QString SumVolume(const CardSummary& summary);
QString SumDensity(const CardSummary& summary);

} // namespace kelo
