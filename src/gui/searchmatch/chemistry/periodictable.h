#pragma once

#include "engine/core/commands/chemfilter.h"
#include "engine/model/cardfilters.h"
#include "engine/searchmatch/setup/chemediting.h"
#include "gui/kit/controls/control.h"
#include "gui/kit/layout.h"

#include <QWidget>

class QGridLayout;

namespace kelo {

/// ChemFilter as a periodic table, whose cells the user clicks and drags over. OnChange tells of each edit.
class PeriodicTable : public ControlOf<PeriodicTable, QWidget> {
public:
    PeriodicTable(const QString& name, ChemMode mode);

    /// Fills the room between the main groups, and that beside it in the first row.
    void SetInsets(Item middle, Item corner);
    /// A small picture of a cell in that state, for the legend.
    static QWidget& Sample(ElemState state);

    /// In the affinity view, a click shows which elements occur together with the clicked one.
    Bound<bool> AffinityView();
    /// The element last clicked in that view; 0 for none.
    int Chosen() const { return m_chosen; }
    /// Called with the name and number of each element that the mouse enters.
    std::function<void(const QString&)> OnPointed;

    QRect CellPosition(int entry) const;

protected:
    void ShowValue() override { update(); }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int HitElement(QPoint place) const;
    void ElementClick(int entry, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void Step(int entry, Qt::MouseButton button);

    QGridLayout* m_grid;
    bool m_trimming;
    bool m_affinityView = false;
    int m_chosen = 0;
    int m_pointed = 0;
    int m_justStepped = 0;
};

} // namespace kelo
