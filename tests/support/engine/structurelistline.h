// Lines of a fixed-column structure-type list, for the tests of its reader and of the drop that feeds it.
#pragma once

#include "support/engine/icsdwebtext.h"

#include <QString>
#include <QStringList>

namespace kelo {

/// A line of a structure-type list: a cubic structure of the group `number` and `symbol`, with edge `a`, Z `z` and
/// the atoms, each in its 42-character field from column 343.
inline QString StructureListLine(const QString& name, int number, const QString& symbol, const QString& a,
                                 const QString& z, const QStringList& atoms, const QString& entry = {})
{
    QString line = AtColumns({{1, name},
                              {46, QString::number(number)},
                              {51, symbol},
                              {64, z},
                              {70, a},
                              {78, a},
                              {86, a},
                              {95, "90"},
                              {104, "90"},
                              {113, "90"},
                              {122, entry},
                              {148, "NaCl type"},
                              {164, "cF8"},
                              {230, "Rock salt"},
                              {286, "225"},
                              {342, " "}});
    for (const QString& atom : atoms)
        line += atom.leftJustified(42, u' ');
    return line;
}

/// The 42-character field of an atom: its label in 8 characters, then x, y and z in 7 each.
inline QString ListAtomField(const QString& label, const QString& x, const QString& y, const QString& z)
{
    return label.leftJustified(8, u' ') + x.leftJustified(7, u' ') + y.leftJustified(7, u' ') +
           z.leftJustified(7, u' ');
}

} // namespace kelo
