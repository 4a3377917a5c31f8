#include "engine/structures/massabsorption.h"

#include "engine/model/anodes.h"
#include "engine/model/elements.h"
#include "engine/model/plotstate.h"
#include "engine/structures/formula.h"

#include <QStringList>

namespace kelo {

float FormulaMAC(const QString& formula)
{
    return FormulaMAC(formula, PlotState.AnodeIndex);
}

float FormulaMAC(const QString& formula, int anode)
{
    // A symbol that is no element leaves the absorption of the rest, which is not the compound's.
    QStringList unknown;
    const PerElement<float> amounts = ParseFormula(formula, &unknown);
    const float weight = FormulaElems(amounts);
    if (anode < 0 || anode >= UserAnode || weight == 0 || !unknown.isEmpty())
        return 0;

    float sum = 0;
    for (int z = 1; z <= ElementEntries; ++z) {
        // Deuterium has a row of its own after those of the tables.
        if (amounts[z] != 0 && BeyondBismuth(z))
            return 0;
        sum += amounts[z] * Element[z].Weight / weight * Element[z].MAC.at(size_t(anode));
    }
    return sum;
}

} // namespace kelo
