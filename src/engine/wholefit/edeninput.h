// The input file of an outside electron-density program for a structure phase: title, cell, atoms, space group,
// centring, operators and the calculated structure factors. The program itself is never started.
#pragma once

#include "engine/model/structure.h"

#include <QString>
#include <QStringList>

namespace kelo {

/// The lines of the file for `structure` under `title`. When the range holds more reflections than a calculation
/// takes, the list stops short of it, and `cutAtTwoTheta` (when given) gets the 2-theta where it stops; 0 otherwise.
QStringList EdenInputLines(const Structure& structure, const QString& title, double lambda,
                           float* cutAtTwoTheta = nullptr);

/// Writes them to the structure-database folder under the title made a safe file name, with the extension "fin";
/// returns the path. Throws Error when the file cannot be written.
QString WriteEdenInput(const Structure& structure, const QString& title, double lambda, float* cutAtTwoTheta = nullptr);

} // namespace kelo
