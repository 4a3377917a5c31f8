#pragma once

#include "gui/mainwindow/tools/mousetool.h"

namespace kelo {

/// What the editing of peaks, background points and profiles has in common: the item under the mouse is marked, and
/// the one that was edited last takes the arrow keys and Delete. Items are numbered from 1.
class ItemTool : public MouseTool {
public:
    void Hover(const PaneMouse& mouse) final;
    bool Key(int key, Qt::KeyboardModifiers keys) final;
    void Draw(const Plot& plot) const override;

protected:
    /// The pick while a click would add an item.
    static constexpr int NewItem = -1;

    virtual int ItemCount() const = 0;
    /// Where the item was last drawn.
    virtual QPoint PlaceOf(int item) const = 0;
    /// In twips. Unless overridden, the items are upright lines.
    virtual double Distance(QPoint place, QPoint mouse) const;
    virtual void DrawMark(const Plot& plot, QPoint place) const;
    /// Answers the item that is the edited one afterwards.
    virtual int Nudge(int item, Qt::Key arrow, Qt::KeyboardModifiers keys) = 0;
    virtual void AfterDelete() {}

    /// Marks the item under the mouse and answers it, or else NewItem.
    int Pick(QPoint mouse);
    void SetEdited(int item) { m_edited = m_marked = item; }

private:
    bool Has(int item) const { return item >= 1 && item <= ItemCount(); }

    int m_marked = 0;
    int m_edited = 0;
};

} // namespace kelo
