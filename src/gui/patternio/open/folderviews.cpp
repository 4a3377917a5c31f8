/*
 * Shows the browser's folder in two tree widgets and sends the user's choice back through
 * ShowFolder. In both, ShowValue compares the browser's folder with m_shown and does nothing when
 * they agree. FolderSteps throws its nodes away and builds them anew for another folder, while
 * FolderTree keeps its nodes and reads a branch when it is needed. Each folder node carries its
 * full path, ending in a slash, as user data, and the helpers rely on that slash. FolderTree sets
 * m_movingItself while it changes its own nodes, so that its signal handlers do not take this for
 * the user's doing.
 */
#include "gui/patternio/open/folderviews.h"

#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/shell/launch.h"
#include "engine/patternio/listing/drives.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "engine/services/view/treetexts.h"
#include "gui/kit/icons.h"
#include "gui/patternio/open/strings.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QScopedValueRollback>

namespace kelo {
namespace {

using Node = QTreeWidgetItem;

constexpr int StepIndent = 7; // pixels

/// Empty for a node that only groups others.
QString FolderOf(const Node& node)
{
    return node.data(0, Qt::UserRole).toString();
}

Node* AddNode(Node& parent, const QString& text, const QIcon& icon, const QString& folder = {})
{
    auto* node = new Node(&parent, {text});
    node->setIcon(0, icon);
    node->setData(0, Qt::UserRole, folder);
    return node;
}

Node* AddNode(Node& parent, const QString& text, const QString& icon, const QString& folder = {})
{
    return AddNode(parent, text, Icon(icon), folder);
}

Node* AddSubfolder(Node& parent, const QString& name, const QString& icon = "folder")
{
    // The parent's path must already end in a slash: "C:/" and "data" give "C:/data/", ready for
    // the next level.
    return AddNode(parent, name, icon, FolderOf(parent) + name + '/');
}

Node* AddDrive(Node& parent, const QString& root)
{
    return AddNode(parent, DriveCaption(root), DriveIcon(root), root);
}

/// The names of the folders that lead from `root` down to `folder`.
QStringList StepsDown(const QString& root, const QString& folder)
{
    // Only the length of `root` is used, so `folder` must begin with it. "C:/" and "C:/data/new/"
    // leave "data/new/", which gives "data" and "new"; the empty part after the last slash is
    // skipped.
    return folder.mid(root.size()).split('/', Qt::SkipEmptyParts);
}

Node* WithExpandSign(Node* node)
{
    // Stops at the first subfolder found, so a large folder is not read in full just to draw its
    // sign.
    const bool hasSubfolders = QDirIterator(FolderOf(*node), QDir::Dirs | QDir::NoDotAndDotDot).hasNext();
    node->setChildIndicatorPolicy(hasSubfolders ? Node::ShowIndicator : Node::DontShowIndicatorWhenChildless);
    return node;
}

/// Brings the children in line with the disk. Those that stay keep their branches.
void AddSubfolders(Node& node)
{
    const QStringList names = ListFolders(FolderOf(node));
    QSet<QString> known;
    // Runs backwards because deleting a child moves up those behind it.
    for (int i = node.childCount() - 1; i >= 0; --i) {
        if (FolderExists(FolderOf(*node.child(i))))
            known << node.child(i)->text(0);
        else
            delete node.child(i);
    }
    for (const QString& name : names) {
        if (!known.contains(name))
            WithExpandSign(AddSubfolder(node, name));
    }
    // The node has been read, so from here its sign depends on its real children. The forced sign
    // from WithExpandSign would otherwise stay on a node that turned out empty.
    node.setChildIndicatorPolicy(Node::DontShowIndicatorWhenChildless);
}

/// A hidden folder gets its node only when it is asked for.
Node* ChildNamed(Node& node, const QString& name)
{
    for (int i = 0; i < node.childCount(); ++i) {
        if (node.child(i)->text(0) == name)
            return node.child(i);
    }
    return WithExpandSign(AddSubfolder(node, name));
}

void SetUp(QTreeWidget& tree)
{
    tree.setHeaderHidden(true);
    tree.setUniformRowHeights(true);
}

} // namespace

FolderSteps::FolderSteps(PatternBrowser& browser, QStringList drives)
    : ControlOf("OpenDirs"), m_browser(browser), m_drives(std::move(drives))
{
    SetUp(*this);
    setIndentation(StepIndent);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setStyleSheet("QTreeView::branch { image: none; }");
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, [this] { ExploreFolder(m_browser.Folder()); });
    connect(this, &QTreeWidget::itemActivated, [this](const Node* node) {
        // Later, since the node will be gone and the view is still using it.
        const auto enter = [this, folder = FolderOf(*node)] { Edit([&] { m_browser.ShowFolder(folder); }); };
        // Naming this widget as the context drops the waiting call if the widget is destroyed
        // first.
        QMetaObject::invokeMethod(this, enter, Qt::QueuedConnection);
    });
}

void FolderSteps::ShowValue()
{
    const QString& folder = m_browser.Folder();
    // Records the new folder and compares the old one in a single step. Forget empties m_shown, so
    // the next call gets past this line and reads the disk again.
    if (std::exchange(m_shown, folder) == folder)
        return;
    clear();
    // When no listed drive matches, the index is out of range and the system's root folder stands
    // in.
    const QString root = m_drives.value(NearestRoot(m_drives, folder), QDir::rootPath());
    Node* node = AddDrive(*invisibleRootItem(), root);
    // For "C:/data/new/" this hangs "data" under the drive and "new" under "data"; `node` ends at
    // the listed folder, which then receives its subfolders.
    for (const QString& name : StepsDown(root, folder))
        node = AddSubfolder(*node, name, "open");
    for (const QString& name : ListFolders(folder))
        AddSubfolder(*node, name);
    expandAll();
    setCurrentItem(node);
}

FolderTree::FolderTree(PatternBrowser& browser, QStringList drives)
    : ControlOf("fList"), m_browser(browser), m_drives(std::move(drives))
{
    SetUp(*this);
    setIndentation(fontMetrics().height() * 3 / 4);
    header()->setStretchLastSection(false);
    // Lets the column grow with its texts, so that deep branches can be scrolled sideways instead
    // of being cut off.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::Opened);
    connect(this, &QTreeWidget::itemCollapsed, [this](Node* node) { ExpandBranch(*node, false); });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](const Node* node) {
        // Nodes that group others have no folder to list, and the current item can be null.
        if (m_movingItself || !node || FolderOf(*node).isEmpty())
            return;
        // Set before the browser changes folder, so that the ShowValue that follows finds nothing
        // new and leaves the selection alone.
        m_shown = FolderOf(*node);
        Edit([&] { m_browser.ShowFolder(FolderOf(*node)); });
    });
}

void FolderTree::ShowValue()
{
    // Leaves before m_shown is touched, so a folder chosen while the tree is hidden is still seen
    // as new when it appears. Building the drive nodes, which looks at the disks, waits until then
    // too.
    if (m_visible && !m_visible())
        return;
    if (topLevelItemCount() == 0)
        BuildDriveTree();
    if (std::exchange(m_shown, m_browser.Folder()) != m_browser.Folder())
        SelectFolderNode(m_shown);
}

void FolderTree::showEvent(QShowEvent* event)
{
    ControlOf::showEvent(event);
    // Only the tree in its place knows its scroll bars, which may hide the folder that was scrolled to.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (currentItem())
                scrollToItem(currentItem());
        },
        Qt::QueuedConnection);
}

void FolderTree::BuildDriveTree()
{
    Node* computer = AddNode(*invisibleRootItem(), Str::MyComputer, "computer");
    m_network = AddNode(*invisibleRootItem(), Str::NetworkFolders, "network");
    // Shows a sign even without shares, so that the user can open the node and be told by Opened
    // why it is empty.
    m_network->setChildIndicatorPolicy(Node::ShowIndicator);
    // Entry i of m_driveNodes belongs to entry i of m_drives; SelectFolderNode depends on the two
    // lists staying parallel.
    for (const QString& root : m_drives)
        m_driveNodes << WithExpandSign(AddDrive(DriveKindOf(root) == DriveKind::Remote ? *m_network : *computer, root));

    // Expanding the node calls Opened. Without the guard, a Ctrl key held at this moment would
    // open all branches below it.
    const QScopedValueRollback moving(m_movingItself, true);
    computer->setExpanded(true);
}

void FolderTree::SelectFolderNode(const QString& folder)
{
    // Null when no drive matches, or when Opened has removed the share; the selection then stays
    // where it was.
    Node* node = m_driveNodes.value(NearestRoot(m_drives, folder));
    if (!node)
        return;
    const QScopedValueRollback moving(m_movingItself, true);
    for (const QString& name : StepsDown(FolderOf(*node), folder)) {
        // The subfolders must be read before ChildNamed may add one. A node given just that single
        // child would no longer count as unread, and Opened would never fetch the others.
        if (node->childCount() == 0)
            AddSubfolders(*node);
        node = ChildNamed(*node, name);
    }
    setCurrentItem(node);
    scrollToItem(node);
}

void FolderTree::Opened(Node* node)
{
    if (node == m_network && node->childCount() == 0)
        return ShowMsg(Str::NetworkNotAccessible, Msg::Information);
    if (node->parent() == m_network && !QDir(FolderOf(*node)).isReadable()) {
        // A share that has gone away or shuts this user out leaves the tree.
        ShowMsg(ResTextSub(Str::ResourceNotAccessible, node->text(0)), Msg::Information);
        m_driveNodes.replace(m_driveNodes.indexOf(node), nullptr); // keeps its place beside its drive
        delete node;
        return;
    }
    // Having children is the mark of a branch already read. Later changes on the disk come in
    // through RefreshBranch.
    if (node->childCount() == 0)
        AddSubfolders(*node);
    ExpandBranch(*node, true);
}

void FolderTree::ExpandBranch(Node& node, bool open)
{
    // Each setExpanded below signals back into this method, and the flag ends that inner call at
    // once. Opened still reads the subfolders on the way, so the loop finds them as children right
    // after expanding a node.
    if (m_movingItself || !CtrlDown())
        return;
    const QScopedValueRollback moving(m_movingItself, true);
    EscFlush();
    // Works through a list of its own instead of recursing, so depth costs no call stack, and Esc
    // can end it between two nodes.
    for (QList<Node*> waiting{&node}; !waiting.isEmpty() && !EscPressed();) {
        Node* next = waiting.takeLast();
        next->setExpanded(open);
        for (int i = 0; i < next->childCount(); ++i) {
            // The closing slash is cut off so that the link itself is examined and not the folder
            // it leads to.
            if (!QFileInfo(FolderOf(*next->child(i)).chopped(1)).isSymLink()) // It may lead back up.
                waiting << next->child(i);
        }
    }
}

void FolderTree::RefreshBranch()
{
    const QScopedValueRollback moving(m_movingItself, true);
    // Compares the direct children alone; branches further down stay as they were read.
    if (Node* node = currentItem(); node && !FolderOf(*node).isEmpty())
        AddSubfolders(*node);
}

} // namespace kelo
