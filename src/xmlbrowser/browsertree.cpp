// The browser's tree of the document: filled from it, its selected node shown in the fields and panels, and stepped
// through, searched, opened and closed.

#include "xmlbrowser/browserwindow.h"
#include "xmlbrowser/strings.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace kelo {
namespace {

// Each item carries the address of its node as an integer. The address holds only while that node
// stays in the document, so the tree must be refilled after nodes are removed or the document is
// replaced.
constexpr int NodeRole = Qt::UserRole;
constexpr std::size_t LeastGaugeStep = 10; // rows between the gauge's steps: from about 1,800 rows on

// Counts the items at all depths below this one, without the item itself.
int CountBelow(const QTreeWidgetItem* item)
{
    int count = item->childCount();
    for (int i = 0; i < item->childCount(); ++i)
        count += CountBelow(item->child(i));
    return count;
}

} // namespace

// A null item gives a null node, so callers can pass the current item of an empty tree or the
// parent of the root.
XmlNode* XmlBrowserWindow::NodeOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<XmlNode*>(item->data(0, NodeRole).value<quintptr>()) : nullptr;
}

const XmlNode* XmlBrowserWindow::Document() const
{
    return m_document ? &*m_document : nullptr;
}

const XmlNode* XmlBrowserWindow::SelectedNode() const
{
    return NodeOf(m_tree->currentItem());
}

XmlNode* XmlBrowserWindow::Selected()
{
    return NodeOf(m_tree->currentItem());
}

// A node has no link to its parent, so the way leads through the tree's items. Null for the root,
// and for a node that has no row.
XmlNode* XmlBrowserWindow::ParentOf(const XmlNode* node)
{
    const QTreeWidgetItem* item = ItemOf(node);
    return item ? NodeOf(item->parent()) : nullptr;
}

// Counts the rows shown, not the nodes of the document: a build that was stopped gives a smaller
// number.
int XmlBrowserWindow::NodeCount() const
{
    int count = 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        ++count;
    return count;
}

// Compares addresses only and never reads the node, at the cost of a walk through the tree for
// each call.
QTreeWidgetItem* XmlBrowserWindow::ItemOf(const XmlNode* node)
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (NodeOf(*it) == node)
            return *it;
    return nullptr;
}

bool XmlBrowserWindow::SelectElement(const QString& name, const QString& under)
{
    if (!m_document)
        return false;
    const XmlNode* within = &*m_document;
    if (!under.isEmpty()) {
        // Only the part before the first '<' counts: "Scan 1 <b>" looks for a child of the root
        // whose id or trimmed text is "Scan 1".
        const QString wanted = under.section('<', 0, 0).trimmed();
        for (const XmlNode& child : m_document->Children)
            if (IsElement(child) && (child.Attr("id") == wanted || child.Text.trimmed() == wanted)) {
                within = &child;
                break;
            }
    }
    // Where the narrower place has no such element, or none with a row, the whole document is
    // searched; the second test avoids searching it twice.
    return SelectElementIn(*within, name) || (within != &*m_document && SelectElementIn(*m_document, name));
}

// Tries only the first match in document order. False, with the selection unchanged, when there is
// none or when it has no row in the tree.
bool XmlBrowserWindow::SelectElementIn(const XmlNode& within, const QString& name)
{
    const std::vector<const XmlNode*> found = within.Descendants(name);
    QTreeWidgetItem* item = found.empty() ? nullptr : ItemOf(found.front());
    if (!item)
        return false;
    m_tree->setCurrentItem(item);
    m_tree->scrollToItem(item);
    return true;
}

// Rebuilds all items from the document, then selects the given node, or the root where that is
// null or has no row. The pointer is only compared, never read.
void XmlBrowserWindow::RefreshTree(const XmlNode* select)
{
    // Keeps NodeSelected from acting on selection changes while items are cleared and added.
    m_filling = true;
    m_tree->clear();
    QTreeWidgetItem* chosen = nullptr;
    if (m_document) {
        const TreeRows tree = ListTree(*m_document);
        // A large tree shows its progress about 200 times, and lets the events run once, so that a close can end it.
        const std::size_t step = tree.Rows.size() / 200 + 1;
        // The step reaches 10 at 1,800 rows (1800 / 200 + 1); 1,799 rows give 9 and are built
        // without a gauge. While this flag is set, CanLeaveDocument refuses, so OpenDocument
        // cannot replace the document whose nodes the rows point to.
        m_building = step >= LeastGaugeStep;
        m_stopBuild = false;
        m_gauge->setRange(0, int(tree.Rows.size()));
        m_gauge->setVisible(m_building);
        std::vector<QTreeWidgetItem*> open;
        for (std::size_t i = 0; i < tree.Rows.size() && !m_stopBuild; ++i) {
            const TreeRow& row = tree.Rows[i];
            if (m_building && i > 0 && i % step == 0) {
                m_gauge->setValue(int(i));
                m_gauge->setFormat(QString::number(100.0 * double(i) / double(tree.Rows.size()), 'f', 1) + '%');
                if (i == step)
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            // The vector holds the chain of items from the root down to the last row. Cutting it
            // to the row's level leaves the new item's parent at the back: after levels 0, 1, 2, a
            // row of level 1 cuts it to the root alone. A row may go only one level deeper than
            // the row before it, or the back would be null.
            open.resize(size_t(row.Level));
            auto* item = open.empty() ? new QTreeWidgetItem(m_tree) : new QTreeWidgetItem(open.back());
            item->setText(0, ShownLabel(NodeLabel(*row.Node)));
            item->setData(0, NodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(row.Node)));
            item->setToolTip(0, CommentOf(*row.Node));
            // Every item below the root starts with the leaf icon and changes to the branch icon
            // when its first child arrives. The size test spares the root, which keeps its own
            // icon.
            if (!open.empty() && open.size() > 1)
                open.back()->setIcon(0, m_branchIcon); // the parent holds an element
            item->setIcon(0, open.empty() ? m_rootIcon : m_leafIcon);
            open.push_back(item);
            if (row.Node == select)
                chosen = item;
        }
        m_building = false;
        m_gauge->hide();
        if (QTreeWidgetItem* root = m_tree->topLevelItem(0))
            root->setExpanded(true);
        if (m_stopBuild) { // a close asked for during the build: the tree shows only a part of the document
            m_host.ShowError(QString(Str::Oops) + ResTextSub(Str::TreeStopped, QString::number(NodeCount()),
                                                             QString::number(tree.Rows.size())));
        }
    }
    if (!chosen)
        chosen = m_tree->topLevelItem(0);
    if (chosen) {
        // Opens the ancestors only, so that the chosen item can be seen; its own branch stays as
        // it is.
        for (QTreeWidgetItem* up = chosen->parent(); up; up = up->parent())
            up->setExpanded(true);
    }
    // Must be cleared before the selection is set, or NodeSelected would return at once. The
    // direct call below fills the fields even where setting the current item changes nothing, as
    // in an empty tree.
    m_filling = false;
    m_tree->setCurrentItem(chosen);
    if (chosen)
        m_tree->scrollToItem(chosen);
    NodeSelected();
    ShowDocStatus();
}

// Brings the edit field, the attribute list and the data view's button in line with the current
// item. Later steps override earlier ones: an open attribute list replaces the text in the field,
// and a text shown in the data view locks it.
void XmlBrowserWindow::NodeSelected()
{
    if (m_filling)
        return;
    const QTreeWidgetItem* item = m_tree->currentItem();
    const XmlNode* node = NodeOf(item);
    m_noteMode = false;
    if (!node) {
        m_edit->clear();
        for (QWidget* control : std::initializer_list<QWidget*>{m_edit, m_kill, m_flip, m_expand})
            control->setEnabled(false);
        m_dataKind = DataKind::None;
        m_dataView->setVisible(false);
        return;
    }
    const TextState state = TextStateOf(*node);
    // The root is never editable here. An element without text is, so that it can be given one.
    const bool editable = item->parent() && (state == TextState::None || state == TextState::Single);
    m_edit->setText(state == TextState::Single ? SingleText(*node) : QString());
    m_edit->setEnabled(editable);
    m_kill->setEnabled(editable);
    m_expand->setEnabled(item->childCount() > 0);

    m_attributes->clear();
    // Entries are added in the order of the element's attributes, since AttributeChosen uses the
    // list's index to reach into them.
    if (item->parent() && !IsTyped(*node))
        for (const auto& [name, value] : node->Attributes)
            m_attributes->addItem(AttributeEntry(name, value));
    m_flip->setEnabled(m_attributes->count() > 0);
    // An open list stays open from node to node and shows the first attribute of the new one; it
    // closes when there is nothing to list.
    if (m_attributes->count() == 0)
        m_attributes->hide();
    else if (m_attributes->isVisible())
        AttributeChosen(0);

    const QString label = NodeLabel(*node);
    // The label is cut behind its first '>', so "<a>5" would give "<a>". Without a '>' the index
    // is -1, and the text is empty.
    Hint(ResTextSub(Str::TagsIn, QString::number(CountBelow(item)), ShownLabel(label.left(label.indexOf('>') + 1))));
    m_tree->setToolTip(CommentOf(*node));

    m_dataKind = DataKindOf(*node);
    // Comes after the general rule above and overrides it: text of this kind can be read in the
    // field but not changed there.
    if (m_dataKind == DataKind::Text && state == TextState::Single)
        m_edit->setEnabled(false);
    const ResText tip = m_dataKind == DataKind::Graph   ? Str::GraphViewTip
                        : m_dataKind == DataKind::List  ? Str::ListViewTip
                        : m_dataKind == DataKind::Atoms ? Str::AtomViewTip
                                                        : Str::TextViewTip;
    m_dataView->setToolTip(tip);
    m_dataView->setIcon(DataKindIcon(m_dataKind));
    m_dataView->setVisible(m_dataKind != DataKind::None);
}

/// The picture of the data view's panel: a curve, a table, lines of text or linked atoms, in the colour of the
/// buttons' text.
QIcon XmlBrowserWindow::DataKindIcon(DataKind kind) const
{
    // The coordinates below are pixels in this square, so another size would need new drawings.
    constexpr int Side = 16;
    QPixmap picture(Side, Side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1.2));
    switch (kind) {
    case DataKind::Graph:
        painter.drawLine(2, 1, 2, 14);
        painter.drawLine(2, 14, 15, 14);
        painter.drawPolyline(QPolygon({{3, 12}, {6, 11}, {8, 3}, {10, 11}, {12, 9}, {14, 12}}));
        break;
    case DataKind::List:
        painter.drawRect(1, 2, 13, 11);
        for (const int y : {5, 8, 11})
            painter.drawLine(1, y, 14, y);
        painter.drawLine(5, 2, 5, 13);
        break;
    case DataKind::Text:
        for (const auto& [y, end] : {std::pair{3, 14}, {6, 12}, {9, 14}, {12, 9}})
            painter.drawLine(2, y, end, y);
        break;
    case DataKind::Atoms:
        painter.drawLine(4, 11, 8, 4);
        painter.drawLine(8, 4, 12, 11);
        // Drawn after the links, so that the filled circles cover the ends of the lines.
        for (const QPoint& atom : {QPoint(4, 11), QPoint(8, 4), QPoint(12, 11)}) {
            painter.setBrush(palette().color(QPalette::Button));
            painter.drawEllipse(atom, 3, 3);
        }
        break;
    case DataKind::None:
        break;
    }
    return picture;
}

void XmlBrowserWindow::AttributeChosen(int index)
{
    const XmlNode* node = Selected();
    // The index may be -1 from an empty list, and ToggleAttributes passes 0 without looking at the
    // element, so both ends are checked here.
    if (!node || index < 0 || index >= qsizetype(node->Attributes.size()))
        return;
    m_attributes->setCurrentIndex(index);
    m_edit->setText(node->Attributes[size_t(index)].Value); // from the element, not from its label
}

void XmlBrowserWindow::ToggleAttributes()
{
    m_attributes->setVisible(!m_attributes->isVisible());
    if (!m_attributes->isVisible()) {
        // Puts back the element's text and whether it may be edited, both of which the attribute
        // view had replaced.
        NodeSelected();
        return;
    }
    AttributeChosen(0);
    m_edit->setEnabled(true);
}

void XmlBrowserWindow::ExpandAll()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || item->childCount() == 0)
        return;
    // The item's own state decides for the whole branch: a closed node is opened with all below
    // it, even where some of those were open already.
    ExpandBranch(item, !item->isExpanded());
    m_tree->scrollToItem(item);
}

/// Opens or closes a node and all below it, without selecting any of them.
void XmlBrowserWindow::ExpandBranch(QTreeWidgetItem* item, bool open)
{
    // Only the outermost call clears the flag, so a nested call does not end it too early.
    const bool outer = !m_expanding;
    m_expanding = true;
    std::function<void(QTreeWidgetItem*)> apply = [&](QTreeWidgetItem* each) {
        each->setExpanded(open);
        for (int i = 0; i < each->childCount(); ++i)
            apply(each->child(i));
    };
    apply(item);
    if (outer)
        m_expanding = false;
}

// Moves to the next or previous item that has children, in the order of the rows and across
// levels. Without such an item the selection stays, though a step back has by then closed the
// current branch.
void XmlBrowserWindow::StepToBranch(bool forward)
{
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        items.push_back(*it);
    const auto at = std::ranges::find(items, m_tree->currentItem());
    if (at == items.end())
        return;
    auto has = [](const QTreeWidgetItem* item) { return item->childCount() > 0; };
    QTreeWidgetItem* target = nullptr;
    if (!forward)
        (*at)->setExpanded(false); // a step back closes the branch that it leaves
    if (forward) {
        const auto found = std::find_if(std::next(at), items.end(), has);
        target = found == items.end() ? nullptr : *found;
    } else {
        // A reverse iterator made from a position points to the element before it, so the current
        // item is not found again.
        const auto found = std::find_if(std::make_reverse_iterator(at), items.rend(), has);
        target = found == items.rend() ? nullptr : *found;
    }
    if (target) {
        m_tree->setCurrentItem(target); // the selection, and with it every later edit, follows
        target->setExpanded(true);
        m_tree->scrollToItem(target);
    }
}

void XmlBrowserWindow::Find()
{
    const QString text = m_find->text().trimmed();
    if (text.isEmpty() || !m_document) {
        QApplication::beep();
        m_find->setFocus();
        return;
    }
    std::vector<QTreeWidgetItem*> items;
    std::vector<TreeRow> rows;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        items.push_back(*it);
        // Rows and items are filled in step, so the index that FindRow returns fits both.
        rows.push_back({NodeOf(*it), nullptr, 0});
    }
    // Without a current item this is the end, and the number of rows is passed as the start.
    const auto start = std::ranges::find(items, m_tree->currentItem());
    const int found = FindRow(rows, int(start - items.begin()), text);
    if (found < 0) {
        Hint(Str::EndOfSearch, true);
        return;
    }
    m_tree->setCurrentItem(items[size_t(found)]);
    m_tree->scrollToItem(items[size_t(found)]);
}

} // namespace kelo
