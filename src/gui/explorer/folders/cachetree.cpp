/*
 * Shows the cached folders as a tree and reports the folder chosen in it through the callback
 * given at construction. Each node carries its folder's key and whether the folder holds files,
 * which selecting and stepping read back. Changes made by the code emit the same Qt signals as the
 * user's, so m_filling marks those that must neither list a folder nor spread to a branch.
 */
#include "gui/explorer/folders/cachetree.h"

#include "engine/core/keystate.h"
#include "gui/kit/icons.h"

#include <QScopedValueRollback>

namespace kelo {
namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int HoldsFilesRole = Qt::UserRole + 1;

} // namespace

CacheTreeView::CacheTreeView(std::function<void(const QString&)> open) : ControlOf("fList"), m_open(std::move(open))
{
    setHeaderHidden(true);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](const QTreeWidgetItem* node) {
        // The current node is null once the tree is emptied, and then there is no folder to open.
        if (!m_filling && node)
            Edit([&] { m_open(node->data(0, KeyRole).toString()); });
    });
    // With Ctrl, the whole branch below follows.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { FollowBranch(node, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) { FollowBranch(node, false); });
}

void CacheTreeView::Show(const CachedFolderTree& tree)
{
    // Clearing the tree and choosing the first node both change the current item; neither lists a
    // folder here.
    const QScopedValueRollback filling(m_filling, true);
    clear();
    std::vector<QTreeWidgetItem*> items;
    for (const CachedFolder& folder : tree.Nodes) {
        // Parent is an index into the nodes already made, so a parent must come before its
        // children. Parents -1, 0, 0, 1 make a root with two children, the first of which has a
        // child of its own.
        auto* item =
            folder.Parent < 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(items[std::size_t(folder.Parent)]);
        item->setText(0, folder.Text);
        item->setIcon(0, folder.Parent < 0 ? DriveIcon(folder.Key) : Icon("folder"));
        item->setData(0, KeyRole, folder.Key);
        item->setToolTip(0, folder.Key);
        item->setData(0, HoldsFilesRole, folder.HasFiles);
        QFont font = item->font(0);
        font.setBold(folder.HasFiles);
        item->setFont(0, font);
        items.push_back(item);
    }
    if (!items.empty()) {
        setCurrentItem(items.front());
        if (tree.Roots == 1)
            items.front()->setExpanded(true);
    }
}

bool CacheTreeView::Select(const QString& key, bool open)
{
    // An outer m_filling stays in force even when `open` is true. Choosing the node that is
    // already current emits no signal, so it returns true without listing the folder again.
    const QScopedValueRollback filling(m_filling, m_filling || !open);
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if ((*it)->data(0, KeyRole).toString() == key) {
            setCurrentItem(*it);
            scrollToItem(*it);
            return true;
        }
    }
    return false;
}

bool CacheTreeView::Step(int direction)
{
    std::vector<QTreeWidgetItem*> nodes;
    // With no current node, a step forward starts at the first node, while a step back finds
    // nothing.
    int at = -1;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (*it == currentItem())
            at = int(nodes.size());
        nodes.push_back(*it);
    }
    // Nodes are in tree order, collapsed branches included. With files in nodes 1 and 4 and node 1
    // current, a step of 1 passes 2 and 3 and stops at 4.
    for (int i = at + direction; i >= 0 && i < int(nodes.size()); i += direction) {
        if (nodes[std::size_t(i)]->data(0, HoldsFilesRole).toBool()) {
            // m_filling is left alone here, so this also lists the folder.
            setCurrentItem(nodes[std::size_t(i)]);
            scrollToItem(nodes[std::size_t(i)]);
            return true;
        }
    }
    return false;
}

void CacheTreeView::RemoveCurrent()
{
    const QScopedValueRollback filling(m_filling, true);
    // Deleting the item takes its children along and lets Qt choose another current item, which is
    // not listed; the caller can read it with CurrentKey().
    delete currentItem();
}

QString CacheTreeView::CurrentKey() const
{
    return currentItem() ? currentItem()->data(0, KeyRole).toString() : QString();
}

QStringList CacheTreeView::Lines() const
{
    QStringList lines;
    std::function<void(const QTreeWidgetItem*, int)> add = [&](const QTreeWidgetItem* item, int depth) {
        // A child at depth 2 gets four spaces before its "- ".
        lines << (depth == 0 ? item->text(0) : QString(depth * 2, ' ') + "- " + item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            add(item->child(i), depth + 1);
    };
    for (int i = 0; i < topLevelItemCount(); ++i)
        add(topLevelItem(i), 0);
    return lines;
}

void CacheTreeView::FollowBranch(QTreeWidgetItem* node, bool expand)
{
    if (m_filling || !CtrlDown())
        return;
    // Each setExpanded below emits the signal that leads here, and with Ctrl still down would
    // start the walk anew for every node.
    const QScopedValueRollback filling(m_filling, true);
    std::function<void(QTreeWidgetItem*)> follow = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            item->child(i)->setExpanded(expand);
            follow(item->child(i));
        }
    };
    follow(node);
    scrollToItem(node);
}

} // namespace kelo
