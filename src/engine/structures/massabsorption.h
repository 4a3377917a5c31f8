#pragma once

#include <QString>

namespace kelo {

/// The mass absorption coefficient of a compound for the K-alpha line of the anode in use, in cm2/g. 0 where the tables
/// do not reach: for the user's anode, and for elements beyond bismuth; and for a formula with a symbol that is no
/// element.
float FormulaMAC(const QString& formula);
/// The same for the K-alpha line of that anode.
float FormulaMAC(const QString& formula, int anode);

} // namespace kelo
