#include "platform/volumes.h"

#include <QStorageInfo>

namespace kelo {

bool IsOnNetwork(const QString& path)
{
    static const QByteArrayList networkTypes{"nfs", "nfs4", "cifs",       "smb3",           "smbfs",
                                             "afs", "ceph", "fuse.sshfs", "fuse.gvfsd-fuse"};
    return networkTypes.contains(QStorageInfo(path).fileSystemType());
}

} // namespace kelo
