// What the tests of the fitting window share: the structures of the shared data and the mouse on its lists.
#pragma once

#include "engine/structures/files/cifreader.h"
#include "support/gui/driver.h"
#include "support/shareddata.h"

#include <QHeaderView>
#include <QTest>

namespace kelo {

/// A structure of the shared data by the name of its CIF.
inline Structure SharedStructure(const QString& name)
{
    return ReadCif(SharedData("structures/" + name + ".cif"), StructRec{}).Value;
}

/// Clicks the heading of a column of a list.
inline void ClickHeading(const QString& name, int column)
{
    auto& list = Find<TableView>(name);
    QHeaderView& header = *list.horizontalHeader();
    list.scrollTo(list.model()->index(0, column));
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      {header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2});
    Settle();
}

/// The cells of column `column` of a list.
inline QStringList ColumnOf(const QString& name, int column)
{
    QStringList cells;
    for (const TableRow& row : Find<TableView>(name).Shown().Rows)
        cells << row.Cells.value(column);
    return cells;
}

} // namespace kelo
