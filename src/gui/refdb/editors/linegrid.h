#pragma once

#include "engine/refdb/editors/editedlist.h"
#include "gui/kit/controls/control.h"

#include <QLabel>
#include <QTableView>

namespace kelo {

/// The lines of a d-I list, with room for more below them. Keys go straight into the current cell and its line.
class LineGrid : public ControlOf<LineGrid, QTableView> {
public:
    /// Both must outlive it.
    LineGrid(EditedList& list, const PositionUnit& unit);

    /// Goes to the first cell of a list that has been replaced.
    void Restart();
    void EraseSelectedLines();

    QString CellText(const QModelIndex& cell) const;

protected:
    void ShowValue() override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusOutEvent(QFocusEvent* event) override;
    void updateGeometries() override;

private:
    /// What is being typed into the current cell, and its line before that.
    struct Typing {
        QString Text;
        LineRec Before;
    };

    int CurrentRow() const { return currentIndex().row() + 1; }
    bool TakeKey(const QKeyEvent& key);
    void ApplyCellEdit(const QString& text);
    void ChangeLines(const std::function<void()>& change);
    void SortByColumn(int column);

    EditedList& m_list;
    const PositionUnit& m_unit;
    std::optional<Typing> m_typing;
    QLabel* m_corner; ///< The heading of the line numbers.
};

} // namespace kelo
