#pragma once

#include "engine/explorer/foldercache.h"
#include "gui/kit/controls/control.h"

#include <QTreeWidget>

#include <functional>

namespace kelo {

/// The folder tree of the explorer's current type, from the folder cache; choosing a folder lists it. With Ctrl,
/// opening or closing a branch opens or closes all of it.
class CacheTreeView : public ControlOf<CacheTreeView, QTreeWidget> {
public:
    explicit CacheTreeView(std::function<void(const QString&)> open);

    /// Its first node is chosen; a single root is opened.
    void Show(const CachedFolderTree& tree);
    /// Returns whether the tree has that folder; choosing it lists it unless `open` says not to.
    bool Select(const QString& key, bool open = true);
    /// Selects the next or the previous folder that holds files of the type; returns whether there is one.
    bool Step(int direction);
    /// Of a folder that has gone.
    void RemoveCurrent();

    QString CurrentKey() const;
    bool Leaf() const { return currentItem() && currentItem()->childCount() == 0; }
    /// Each root, and each node under it as "- " and its text indented by its depth, for the clipboard.
    QStringList Lines() const;

private:
    void FollowBranch(QTreeWidgetItem* node, bool expand);

    std::function<void(const QString&)> m_open;
    bool m_filling = false;
};

} // namespace kelo
