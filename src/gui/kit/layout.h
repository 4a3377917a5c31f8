#pragma once

// Layouts, written so that the code of a page has the page's shape:
//
//     Column{Group{Str::Filter, Form{{Str::Points, FilterNp}, AutoFilter}}, Row{Stretch{}, SrchOK, CloseButton()}}

#include "gui/kit/controls/control.h"

#include <QTabWidget>

#include <optional>
#include <vector>

class QLayout;

namespace kelo {
inline namespace layouts {

/// Empty room that takes up what is left.
struct Stretch {};

/// One thing in a layout: a widget, another layout, a caption or empty room.
struct Item {
    Item() = default;
    Item(QWidget& widget) : Widget(&widget) {}
    Item(QWidget* widget) : Widget(widget) {}
    Item(QLayout* layout) : Layout(layout) {}
    Item(const QString& caption);
    Item(ResText caption) : Item(QString(caption)) {}
    Item(Stretch) : Growth(1) {}

    QWidget* Widget = nullptr;
    QLayout* Layout = nullptr;
    int Growth = 0; ///< Its share of the spare room in a row or column.
};

/// Has an item take the spare room of its row or column.
Item Grow(Item item, int share = 1);
/// Removes the gaps of a row, column or grid, as between the buttons of a bar.
Item Tight(Item item, int gap = 1);
/// Keeps the captions of a form at least `characters` average characters apart from their fields, for captions
/// that end in a formula rather than in a sign with a blank before it.
Item CaptionGap(Item form, int characters);
/// A thin dividing line in a row, and one in a column.
Item Divider();
Item Rule();

struct Row : Item {
    Row(std::initializer_list<Item> items) : Row(std::vector(items)) {}
    explicit Row(const std::vector<Item>& items);
};

/// A row that, where it has less room than it needs, goes on in lines below: as wide as it is asked, its items lie
/// as in a row; narrower, each item keeps the width that it asks, and an item that does not fit starts a new line.
/// A layout among the items stays whole.
struct Wrap : Item {
    Wrap(std::initializer_list<Item> items) : Wrap(std::vector(items)) {}
    explicit Wrap(const std::vector<Item>& items);
};

struct Column : Item {
    Column(std::initializer_list<Item> items) : Column(std::vector(items)) {}
    explicit Column(const std::vector<Item>& items);
};

/// Rows of cells. The last cell of a short row spans the remaining columns; `{}` is an empty cell.
struct Grid : Item {
    Grid(std::initializer_list<std::vector<Item>> rows) : Grid(std::vector(rows)) {}
    explicit Grid(const std::vector<std::vector<Item>>& rows);
    /// The items in `columns` columns, filled row by row.
    Grid(int columns, const std::vector<Item>& items);
};

/// A line of a form: a caption with its field, or one item across the whole width.
struct FormLine {
    FormLine(Item caption, Item field) : Caption(caption), Field(field) {}
    // A FormLine is no Item, so the constraint leaves copying and moving to their own constructors.
    template <std::convertible_to<Item> Wide>
    FormLine(Wide&& wide) : Field(std::forward<Wide>(wide)) // NOLINT(bugprone-forwarding-reference-overload)
    {
    }

    Item Caption;
    Item Field;
};

struct Form : Item {
    Form(std::initializer_list<FormLine> lines) : Form(std::vector(lines)) {}
    explicit Form(const std::vector<FormLine>& lines);
};

/// A frame with a title.
struct Group : Item {
    Group(const QString& title, Item content);
};

/// Two parts with a bar between them that the user can drag.
struct Split : Item {
    Split(Qt::Orientation orientation, Item first, Item second);
};

/// Several items as one control, to be enabled or hidden together.
class PanelBox : public ControlOf<PanelBox, QWidget> {
public:
    PanelBox(const QString& name, Item content);
};

struct TabPage {
    QString Title;
    Item Content;
};

class TabBox : public ControlOf<TabBox, QTabWidget> {
public:
    TabBox(const QString& name, const std::vector<TabPage>& pages);

    /// Keeps the position of the open page, from 0, in a variable.
    TabBox& Remember(Bound<int> page) { return With(m_page, std::move(page)); }

protected:
    void ShowValue() override;

private:
    std::optional<Bound<int>> m_page;
};

PanelBox& Panel(const QString& name, Item content);
TabBox& Tabs(const QString& name, const std::vector<TabPage>& pages);

/// Makes `content` the layout of `widget`. A margin below 0 leaves the style's own.
void LayOut(QWidget& widget, Item content, int margin = 0);

} // namespace layouts
} // namespace kelo
