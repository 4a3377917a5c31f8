#pragma once

#include "engine/core/table.h"

#include <QAbstractTableModel>

#include <functional>

namespace kelo {

/// Presents a Table to Qt's views. It never changes the table itself: edits go to `OnEdit`, and come back in the next.
class TableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const Table& Shown() const { return m_table; }
    void Show(Table table);
    /// Puts a text in one cell (row from 1, column from 0) of the table shown.
    void ShowCell(int row, int column, const QString& text);

    std::function<void(const QModelIndex& cell, const QVariant& value, int role)> OnEdit;

    int rowCount(const QModelIndex& = {}) const override { return m_table.RowCount(); }
    int columnCount(const QModelIndex& = {}) const override { return m_table.ColumnCount(); }
    QVariant data(const QModelIndex& cell, int role) const override;
    QVariant headerData(int column, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& cell) const override;
    bool setData(const QModelIndex& cell, const QVariant& value, int role) override;

private:
    Table m_table;
};

} // namespace kelo
