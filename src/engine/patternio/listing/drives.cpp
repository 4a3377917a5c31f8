/*
 * Lists the folders from which browsing can start, finds the one that holds a given folder, and
 * gives each its caption. The functions match paths as text, so roots need their closing slash
 * throughout.
 */
#include "engine/patternio/listing/drives.h"

#include "engine/services/view/treetexts.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/volumes.h"

#include <QDir>
#include <QStorageInfo>

#include <algorithm>

namespace kelo {
namespace {

// The closing slash keeps "/usr/" from matching "/usrdata/". Volumes below "/run/media/" are
// excepted from "/run/".
bool BelongsToSystem(const QString& root)
{
    constexpr std::array Places{"/boot/", "/dev/", "/etc/", "/proc/", "/run/", "/snap/", "/sys/", "/usr/", "/var/"};
    return !root.startsWith("/run/media/") &&
           std::ranges::any_of(Places, [&](const char* place) { return root.startsWith(place); });
}

} // namespace

QStringList DriveRoots()
{
    QStringList roots{AddSlash(QDir::homePath()), QDir::rootPath()};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (const QString root = AddSlash(volume.rootPath()); !BelongsToSystem(root) && FolderExists(root))
            roots << root;
    }
    // The root is usually among the mounted volumes too; the first occurrence stays, so home and
    // root keep their places in front.
    roots.removeDuplicates();
    return roots;
}

int NearestRoot(const QStringList& roots, const QString& folder)
{
    int nearest = -1;
    for (int i = 0; i < roots.size(); ++i) {
        // The longest match wins: for "/mnt/disk/a/", "/mnt/disk/" beats "/". At -1, value() gives
        // an empty string, so any matching root that is not empty is longer.
        if (folder.startsWith(roots[i]) && roots[i].size() > roots.value(nearest).size())
            nearest = i;
    }
    return nearest;
}

QString DriveCaption(const QString& root)
{
    if (root == AddSlash(QDir::homePath()))
        return QDir::homePath();
    for (const NetworkShare& share : MountedNetworkShares()) {
        if (share.Folder == root)
            return share.Server + " [" + share.Share + ']';
    }
    return DriveText(root);
}

} // namespace kelo
