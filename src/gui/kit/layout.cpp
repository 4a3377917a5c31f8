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

#include <numeric>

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

QBoxLayout* Box(QBoxLayout::Direction direction, const std::vector<Item>& items)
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

/// Holds a row, which it lays out as it stands where it has the room that the row needs, and else its items line by
/// line.
class WrapLayout : public QLayout {
public:
    explicit WrapLayout(QBoxLayout* row) : m_row(row)
    {
        setContentsMargins(0, 0, 0, 0);
        addChildLayout(row);
    }

    void addItem(QLayoutItem* item) override { m_row->addItem(item); }
    int count() const override { return m_row ? 1 : 0; }
    QLayoutItem* itemAt(int index) const override { return index == 0 ? m_row : nullptr; }
    QLayoutItem* takeAt(int index) override { return index == 0 ? std::exchange(m_row, nullptr) : nullptr; }
    void setSpacing(int spacing) override
    {
        QLayout::setSpacing(spacing);
        if (m_row)
            m_row->setSpacing(spacing);
    }

    Qt::Orientations expandingDirections() const override
    {
        return m_row ? m_row->expandingDirections() : Qt::Orientations();
    }
    QSize sizeHint() const override { return m_row ? m_row->sizeHint() : QSize(0, 0); }
    QSize minimumSize() const override
    {
        if (!m_row)
            return {0, 0};
        // As low as its lines may be at the width that it was last given, so that what holds it, a window or one
        // part of a splitter, leaves room for them rather than laying the widgets below over them.
        return {LeastWidth(), m_wrapped ? m_least : m_row->minimumSize().height()};
    }
    QSize maximumSize() const override
    {
        if (!m_row)
            return {0, 0};
        const QSize most = m_row->maximumSize();
        return {most.width(), std::max(most.height(), Arrange(QRect(0, 0, LeastWidth(), 0), Measure::Hint))};
    }
    // Only while it lies in lines, so that as a row it is measured as the row alone would be.
    bool hasHeightForWidth() const override { return m_wrapped || (m_row && m_row->hasHeightForWidth()); }
    int heightForWidth(int width) const override { return HeightFor(width, Measure::Hint); }
    int minimumHeightForWidth(int width) const override { return HeightFor(width, Measure::Least); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (!m_row)
            return;
        const bool wrapped = !InOneLine(rect.width());
        const int least = wrapped ? Arrange(QRect(0, 0, rect.width(), 0), Measure::Least) : 0;
        if (wrapped)
            Arrange(rect, Measure::Place);
        else
            m_row->setGeometry(rect);
        // The layouts around it take the height that its lines need, or give it up, when they next lay out.
        const bool changed = std::exchange(m_wrapped, wrapped) != wrapped;
        if (std::exchange(m_least, least) != least || changed)
            invalidate();
    }

private:
    enum class Measure { Hint, Least, Place };

    int HeightFor(int width, Measure measure) const
    {
        if (!m_row)
            return 0;
        if (!InOneLine(width))
            return Arrange(QRect(0, 0, width, 0), measure);
        const bool least = measure == Measure::Least;
        if (m_row->hasHeightForWidth())
            return least ? m_row->minimumHeightForWidth(width) : m_row->heightForWidth(width);
        return (least ? m_row->minimumSize() : m_row->sizeHint()).height();
    }
    bool InOneLine(int width) const { return width >= m_row->minimumSize().width(); }
    /// The width of its widest item, below which it cannot go.
    int LeastWidth() const
    {
        int width = 0;
        for (int i = 0; i < m_row->count(); ++i)
            if (const QLayoutItem* item = m_row->itemAt(i); !item->isEmpty())
                width = std::max(width, item->minimumSize().width());
        return width;
    }
    int Gap() const { return std::max(m_row->spacing(), 0); }

    /// Places the items in lines across the rectangle, or only measures them, and gives the height that they take.
    /// The empty room at the end of a line goes to its stretches; a rectangle lower than the lines want takes from
    /// those that may be lower, as far as they may.
    int Arrange(const QRect& rect, Measure measure) const
    {
        std::vector<std::vector<QLayoutItem*>> lines(1);
        int x = 0;
        for (int i = 0; i < m_row->count(); ++i) {
            QLayoutItem* item = m_row->itemAt(i);
            if (item->isEmpty() && !item->spacerItem())
                continue;
            const int width = item->sizeHint().width();
            if (x > 0 && !item->spacerItem() && x + width > rect.width()) {
                lines.emplace_back();
                x = 0;
            }
            lines.back().push_back(item);
            x += width + Gap();
        }
        std::vector<int> heights, least;
        for (const auto& line : lines) {
            int height = 0, low = 0;
            for (const QLayoutItem* item : line) {
                height = std::max(height, item->sizeHint().height());
                low = std::max(low, item->minimumSize().height());
            }
            heights.push_back(height);
            least.push_back(std::min(low, height));
        }
        const int gaps = Gap() * (int(lines.size()) - 1);
        const int wanted = std::accumulate(heights.begin(), heights.end(), gaps);
        if (measure == Measure::Hint)
            return wanted;
        if (measure == Measure::Least)
            return std::accumulate(least.begin(), least.end(), gaps);
        int over = std::max(wanted - rect.height(), 0);
        for (size_t i = lines.size(); i-- > 0 && over > 0;) {
            const int given = std::min(over, heights[i] - least[i]);
            heights[i] -= given;
            over -= given;
        }
        int y = rect.y();
        for (size_t i = 0; i < lines.size(); ++i) {
            const auto& line = lines[i];
            int used = 0, stretches = 0;
            for (QLayoutItem* item : line) {
                used += item->sizeHint().width() + (used > 0 ? Gap() : 0);
                stretches += int(item->spacerItem() != nullptr);
            }
            int spare = std::max(rect.width() - used, 0), left = rect.x();
            for (QLayoutItem* item : line) {
                int width = std::min(item->sizeHint().width(), rect.width());
                if (item->spacerItem() && stretches > 0) {
                    const int share = spare / stretches--;
                    width += share;
                    spare -= share;
                }
                item->setGeometry(QRect(left, y, std::max(width, item->minimumSize().width()), heights[i]));
                left += width + Gap();
            }
            y += heights[i] + Gap();
        }
        return y - rect.y();
    }

    QBoxLayout* m_row;
    bool m_wrapped = false;
    int m_least = 0; ///< The least height of its lines at the width it was last given, while it lies in lines.
};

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

Wrap::Wrap(const std::vector<Item>& items) : Item(new WrapLayout(Box(QBoxLayout::LeftToRight, items))) {}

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
