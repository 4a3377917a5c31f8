#include "platform/volumes.h"

#include <QStorageInfo>

namespace kelo {

bool IsOnNetwork(const QString& path)
{
    static const QByteArrayList networkTypes{"nfs", "nfs4", "cifs",       "smb3",           "smbfs",
                                             "afs", "ceph", "fuse.sshfs", "fuse.gvfsd-fuse"};
    return networkTypes.contains(QStorageInfo(path).fileSystemType());
}

QString RemovableDriveFolder()
{
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isReady() && (root.startsWith("/media/") || root.startsWith("/run/media/")))
            return root + '/';
    }
    return {};
}

} // namespace kelo
