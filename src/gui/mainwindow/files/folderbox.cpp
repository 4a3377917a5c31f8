/*
 * Lists the folders above a folder, the folder itself and those inside it as one flat list, and
 * hands the path of a chosen entry to a callback.
 */
#include "gui/mainwindow/files/folderbox.h"

#include "gui/kit/icons.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDir>

namespace kelo {

FolderBox::FolderBox(const QString& name, std::function<void(const QString&)> choose) : ControlOf(name)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(QSize(1, 1) * fontMetrics().height());
    const auto go = [this, choose = std::move(choose)](const QListWidgetItem* item) {
        // The path is copied out of the item, because choosing may call Show(), which deletes the
        // items.
        Edit([&choose, folder = item->toolTip()] { choose(folder); });
    };
    connect(this, &QListWidget::itemClicked, this, go);
    // A mouse click can activate an item as well as click it; without the test the folder would be
    // chosen twice.
    connect(this, &QListWidget::itemActivated, this, [this, go](const QListWidgetItem* item) {
        if (!underMouse())
            go(item); // By the Enter key.
    });
}

void FolderBox::Show(const QString& folder)
{
    QStringList chain{folder};
    while (ParentFolder(chain.first()) != chain.first())
        chain.prepend(ParentFolder(chain.first()));

    clear();
    for (const QString& above : std::as_const(chain))
        AddFolder(above, "open");
    // Has to come before the inner folders are added, while the last row is still the folder
    // itself. If that is row 2, its parent in row 1 is scrolled to the top.
    setCurrentRow(count() - 1);
    for (const QString& inside : ListFolders(folder))
        AddFolder(AddSlash(folder + inside), "folder");
    scrollToItem(item(std::max(currentRow() - 1, 0)), PositionAtTop);
}

void FolderBox::AddFolder(const QString& folder, const QString& icon)
{
    const QDir directory(folder);
    auto* entry = new QListWidgetItem(Icon(icon), directory.isRoot() ? folder : directory.dirName(), this);
    // More than a help text: the click handler reads the full path from it.
    entry->setToolTip(folder);
}

} // namespace kelo
