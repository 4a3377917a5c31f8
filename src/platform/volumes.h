// What kind of storage a path lies on.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace kelo {

/// Whether the file or folder lies on another computer.
bool IsOnNetwork(const QString& path);

/// The folder of the first memory stick or other drive that the desktop has mounted; empty when there is none.
QString RemovableDriveFolder();

/// A folder of another computer that this one has mounted.
struct NetworkShare {
    QString Server;
    QString Share;  ///< As the server names it.
    QString Folder; ///< Where it is mounted, ending in "/".
};

/// Of a mounted file system, from the device and the type that the mount table gives; none for a local one and for the
/// desktop's own network mount, whose shares are its subfolders.
std::optional<NetworkShare> NetworkShareOf(const QString& device, const QByteArray& type, const QString& mountPoint);

/// Of a subfolder of the desktop's network mount, named as "smb-share:server=lab,share=data" or "sftp:host=lab".
std::optional<NetworkShare> DesktopShareOf(const QString& name, const QString& folder);

/// Those mounted now, by the system or by the desktop.
std::vector<NetworkShare> MountedNetworkShares();

} // namespace kelo
