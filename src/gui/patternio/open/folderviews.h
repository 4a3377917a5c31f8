// The two ways to choose a folder in the open dialog. Both follow the browser's folder by themselves.
#pragma once

#include "gui/kit/controls/control.h"

#include <QTreeWidget>

namespace kelo {

class PatternBrowser;

/// The folders from a drive down to the listed one, and that one's subfolders. A right click explores it.
class FolderSteps : public ControlOf<FolderSteps, QTreeWidget> {
public:
    FolderSteps(PatternBrowser& browser, QStringList drives);

    /// Reads the subfolders again at the next refresh.
    void Forget() { m_shown.clear(); }

protected:
    void ShowValue() override;

private:
    PatternBrowser& m_browser;
    QStringList m_drives;
    QString m_shown;
};

/// All drives and network shares. A branch is read when it is first opened; with Ctrl held, down to its last leaf.
class FolderTree : public ControlOf<FolderTree, QTreeWidget> {
public:
    FolderTree(PatternBrowser& browser, QStringList drives);

    /// Adds the new subfolders of the selected folder, and removes those that are gone.
    void RefreshBranch();

protected:
    void ShowValue() override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildDriveTree();
    void SelectFolderNode(const QString& folder);
    void Opened(QTreeWidgetItem* node);
    void ExpandBranch(QTreeWidgetItem& node, bool open);

    PatternBrowser& m_browser;
    QStringList m_drives;
    QList<QTreeWidgetItem*> m_driveNodes;
    QTreeWidgetItem* m_network = nullptr;
    QString m_shown;
    bool m_movingItself = false;
};

} // namespace kelo
