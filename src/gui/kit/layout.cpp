#include "gui/kit/layout.h"

#include "platform/restext.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSplitter>

namespace kelo {
inline namespace layouts {
namespace {

constexpr int StyleMargin = -1;

/// Has the shortcut letter of a caption lead to the field after it.
void Introduce(const Item& caption, const Item& field)
{
    auto* label = qobject_cast<QLabel*>(caption.Widget);
    if (label && label->buddy() == label && field.Widget && field.Widget->focusPolicy() != Qt::NoFocus)
        label->setBuddy(field.Widget);
}

QLayout* Box(QBoxLayout::Direction direction, const std::vector<Item>& items)
{
    auto* box = new QBoxLayout(direction);
    Item previous;
    for (const Item& item : items) {
        if (item.Widget)
            box->addWidget(item.Widget, item.Growth);
        else if (item.Layout)
            box->addLayout(item.Layout, item.Growth);
        else if (item.Growth > 0)
            box->addStretch(0);
        Introduce(std::exchange(previous, item), item);
    }
    return box;
}

QWidget* AsWidget(const Item& item)
{
    return item.Widget ? item.Widget : &Panel({}, item);
}

Item Line(QFrame::Shape shape)
{
    auto* line = new QFrame;
    line->setFrameStyle(int(shape) | QFrame::Sunken);
    return line;
}

std::vector<std::vector<Item>> InRowsOf(int columns, const std::vector<Item>& items)
{
    std::vector<std::vector<Item>> rows((items.size() + columns - 1) / columns, std::vector<Item>(columns));
    for (size_t i = 0; i < items.size(); ++i)
        rows[i / columns][i % columns] = items[i];
    return rows;
}

} // namespace

Item::Item(const QString& caption)
{
    auto* label = new QLabel(ShownCaption(caption));
    label->setTextFormat(Qt::PlainText);
    label->setBuddy(label); // With a buddy, "&" marks a shortcut letter and is not shown.
    Widget = label;
}

Item Grow(Item item, int share)
{
    item.Growth = share;
    return item;
}

Item Tight(Item item, int gap)
{
    if (item.Layout)
        item.Layout->setSpacing(gap);
    return item;
}

Item CaptionGap(Item form, int characters)
{
    if (auto* layout = qobject_cast<QFormLayout*>(form.Layout)) {
        const int gap = characters * QFontMetrics(QApplication::font()).averageCharWidth();
        layout->setHorizontalSpacing(std::max(layout->horizontalSpacing(), gap));
    }
    return form;
}

Item Divider()
{
    return Line(QFrame::VLine);
}

Item Rule()
{
    return Line(QFrame::HLine);
}

Row::Row(const std::vector<Item>& items) : Item(Box(QBoxLayout::LeftToRight, items)) {}

Column::Column(const std::vector<Item>& items) : Item(Box(QBoxLayout::TopToBottom, items)) {}

Grid::Grid(const std::vector<std::vector<Item>>& rows)
{
    auto* grid = new QGridLayout;
    size_t columns = 0;
    for (const auto& row : rows)
        columns = std::max(columns, row.size());
    for (int r = 0; r < std::ssize(rows); ++r) {
        const auto& row = rows[r];
        for (int c = 0; c < std::ssize(row); ++c) {
            const int span = c + 1 == std::ssize(row) ? int(columns) - c : 1;
            if (row[c].Widget)
                grid->addWidget(row[c].Widget, r, c, 1, span);
            else if (row[c].Layout)
                grid->addLayout(row[c].Layout, r, c, 1, span);
            if (row[c].Growth > 0)
                grid->setColumnStretch(c, row[c].Growth);
            if (c > 0)
                Introduce(row[c - 1], row[c]);
        }
    }
    Layout = grid;
}

Grid::Grid(int columns, const std::vector<Item>& items) : Grid(InRowsOf(columns, items)) {}

Form::Form(const std::vector<FormLine>& lines)
{
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const auto& [caption, field] : lines) {
        Introduce(caption, field);
        if (caption.Widget || caption.Layout)
            form->addRow(AsWidget(caption), AsWidget(field));
        else
            form->addRow(AsWidget(field));
    }
    Layout = form;
}

Group::Group(const QString& title, Item content) : Item(new QGroupBox(ShownCaption(title)))
{
    LayOut(*Widget, content, StyleMargin);
}

Split::Split(Qt::Orientation orientation, Item first, Item second)
{
    auto* splitter = new QSplitter(orientation);
    splitter->setChildrenCollapsible(false);
    for (const Item& part : {first, second}) {
        splitter->addWidget(AsWidget(part));
        splitter->setStretchFactor(splitter->count() - 1, part.Growth);
    }
    Widget = splitter;
    Growth = 1;
}

PanelBox::PanelBox(const QString& name, Item content) : ControlOf(name)
{
    LayOut(*this, content);
}

TabBox::TabBox(const QString& name, const std::vector<TabPage>& pages) : ControlOf(name)
{
    for (const auto& [title, content] : pages) {
        auto* page = new QWidget;
        LayOut(*page, content, StyleMargin);
        addTab(page, ShownCaption(title));
    }
    connect(this, &QTabWidget::currentChanged, this, [this](int page) {
        if (isVisible())
            Edit([&] { m_page ? m_page->Set(page) : void(); });
    });
}

void TabBox::ShowValue()
{
    if (m_page)
        setCurrentIndex(m_page->Get());
}

PanelBox& Panel(const QString& name, Item content)
{
    return *new PanelBox(name, content);
}

TabBox& Tabs(const QString& name, const std::vector<TabPage>& pages)
{
    return *new TabBox(name, pages);
}

void LayOut(QWidget& widget, Item content, int margin)
{
    QLayout* layout = content.Layout ? content.Layout : Column{content}.Layout;
    if (margin >= 0)
        layout->setContentsMargins(margin, margin, margin, margin);
    widget.setLayout(layout);
}

} // namespace layouts
} // namespace kelo
