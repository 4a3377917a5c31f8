#include "platform/volumes.h"

#include <QDir>
#include <QStorageInfo>
#include <QUrl>

namespace kelo {

namespace {

constexpr auto DesktopMountType = "fuse.gvfsd-fuse";

const QByteArrayList& NetworkTypes()
{
    static const QByteArrayList types{"nfs", "nfs4", "cifs",       "smb3",          "smbfs",
                                      "afs", "ceph", "fuse.sshfs", DesktopMountType};
    return types;
}

QString WithSlash(const QString& folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

} // namespace

bool IsOnNetwork(const QString& path)
{
    return NetworkTypes().contains(QStorageInfo(path).fileSystemType());
}

std::optional<NetworkShare> NetworkShareOf(const QString& device, const QByteArray& type, const QString& mountPoint)
{
    if (!NetworkTypes().contains(type) || type == DesktopMountType)
        return std::nullopt;
    QString server;
    QString share;
    if (type == "cifs" || type == "smb3" || type == "smbfs") {
        // "//server/share/below", with either slash.
        const QStringList parts = QString(device).replace('\\', '/').split('/', Qt::SkipEmptyParts);
        server = parts.value(0);
        share = parts.mid(1).join('/');
    } else {
        // "server:/export", "user@host:path", or several monitors before the colon.
        const int colon = int(device.indexOf(':'));
        server = colon < 0 ? device : device.left(colon);
        share = colon < 0 ? QString() : device.mid(colon + 1);
        server = server.section('@', -1);
    }
    if (server.isEmpty())
        return std::nullopt;
    return NetworkShare{server, share.isEmpty() ? QString("/") : share, WithSlash(mountPoint)};
}

std::optional<NetworkShare> DesktopShareOf(const QString& name, const QString& folder)
{
    const int colon = int(name.indexOf(':'));
    if (colon <= 0)
        return std::nullopt;
    QString server;
    QString share;
    for (const QString& field : name.mid(colon + 1).split(',')) {
        const QString key = field.section('=', 0, 0);
        const QString value = QUrl::fromPercentEncoding(field.section('=', 1).toUtf8());
        if (key == "server" || key == "host")
            server = value;
        else if (key == "share" || key == "prefix")
            share = value;
    }
    if (server.isEmpty())
        return std::nullopt;
    return NetworkShare{server, share.isEmpty() ? QString("/") : share, WithSlash(folder)};
}

std::vector<NetworkShare> MountedNetworkShares()
{
    std::vector<NetworkShare> shares;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.fileSystemType() != DesktopMountType) {
            if (auto share =
                    NetworkShareOf(QString::fromLocal8Bit(volume.device()), volume.fileSystemType(), volume.rootPath()))
                shares.push_back(*share);
            continue;
        }
        const QDir mounts(volume.rootPath());
        for (const QString& name : mounts.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (auto share = DesktopShareOf(name, mounts.filePath(name)))
                shares.push_back(*share);
        }
    }
    return shares;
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
