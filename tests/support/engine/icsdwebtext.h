// Entries of the ICSD's web text, for the tests of its reader and of those who read it.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace kelo {

/// A line with texts set at their columns, counted from 1.
inline QString AtColumns(std::initializer_list<std::pair<int, QString>> parts)
{
    QString line;
    for (const auto& [column, text] : parts) {
        line = line.leftJustified(column - 1 + int(text.size()), u' ');
        line.replace(column - 1, text.size(), text);
    }
    return line;
}

/// An entry of the ICSD's web text: a cubic salt of two atoms, named `name`; without `withStructure` it has no
/// structure formula.
inline QString WebEntry(const QString& name, const QString& formula, bool withStructure = true)
{
    QStringList lines{AtColumns({{1, "*data for ICSD #1"}, {13, "entry"}}), AtColumns({{1, "MIN NAME"}, {13, name}})};
    if (withStructure)
        lines << AtColumns({{1, "STRUCTURE"}, {13, formula}});
    lines << AtColumns({{1, "TITLE"}, {13, "A study"}}) << AtColumns({{13, "continued"}})
          << AtColumns({{1, "UNIT CELL"}, {13, "5.64(1) 5.64(1) 5.64(1) 90. 90. 90."}})
          << AtColumns({{1, "Z"}, {13, "4"}}) << AtColumns({{1, "SPACE GROUP"}, {13, "F m -3 m"}})
          << AtColumns({{1, "R VALUE"}, {13, "0.02"}})
          << AtColumns({{1, "ATOM  #  OX SITE  X  Y  Z  SOF  ITF(B)"}, {13, "header"}})
          << AtColumns({{1, "Na"}, {5, "1"}, {9, "+1"}, {21, "0"}, {33, "0"}, {45, "0"}, {60, "1."}, {80, "1.2"}})
          << AtColumns({{1, "Cl"}, {5, "1"}, {9, "-1"}, {21, "0.5"}, {33, "0.5"}, {45, "0.5"}, {60, "1."}, {80, "1.1"}})
          << "*end for ICSD #1";
    return lines.join('\n');
}

} // namespace kelo
