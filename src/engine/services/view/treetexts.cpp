/*
 * Composes one-line names for drives and an indented outline for a tree model. For a path,
 * DriveText asks the mounted volume for its device, root and name, takes the kind from
 * DriveKindOf, and leaves the wording to the overload that works on these parts. TreeText starts
 * at the model's first top-level row and descends recursively.
 */
#include "engine/services/view/treetexts.h"

#include "engine/services/view/strings.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QAbstractItemModel>
#include <QStorageInfo>

namespace kelo {
namespace {

QString KindText(DriveKind kind)
{
    switch (kind) {
    case DriveKind::Removable:
        return Str::RemovableDrive;
    case DriveKind::Remote:
        return Str::NetworkDrive;
    case DriveKind::CdRom:
        return Str::CdRomDrive;
    default:
        return Str::LocalHardDisk;
    }
}

bool IsShare(const QString& path)
{
    return ForwardSlashes(path).startsWith("//");
}

void AddTreeChildren(QStringList& lines, const QModelIndex& node, int level)
{
    // An invalid index has no model, so `node` must be valid; TreeText checks its top node before
    // the first call.
    for (int row = 0; row < node.model()->rowCount(node); ++row) {
        const QModelIndex child = node.model()->index(row, 0, node);
        // The first level stands at the margin, and each deeper one moves in by two spaces: level
        // 2 gives four spaces, then "- ".
        lines << QString(2 * level, u' ') + "- " + child.data().toString();
        AddTreeChildren(lines, child, level + 1);
    }
}

} // namespace

DriveKind DriveKindOf(const QString& path)
{
    const QStorageInfo volume(path);
    const QByteArray system = volume.fileSystemType().toLower();
    if (system == "iso9660" || system == "udf" || system == "cdfs")
        return DriveKind::CdRom;
    if (system.startsWith("nfs") || system.startsWith("smb") || system == "cifs" || system.endsWith("sshfs"))
        return DriveKind::Remote;
    // The || binds before the ?:, so either test makes the drive removable. A volume that cannot
    // be found has an empty type and root and ends up as Fixed.
    return volume.rootPath().contains("/media/") || system == "tmpfs" ? DriveKind::Removable : DriveKind::Fixed;
}

QString DriveText(const QString& path)
{
    const QStorageInfo volume(path);
    const QString device = QString::fromLocal8Bit(volume.device());
    // A device such as //server/share names the share better than its mount point does. An NFS
    // device, server:/dir, does not begin with two slashes, so there the mount point is used.
    return DriveText(DriveKindOf(path), IsShare(device) ? device : volume.rootPath(), volume.name());
}

QString DriveText(DriveKind kind, const QString& root, const QString& label)
{
    if (!IsShare(root))
        return InBracketsSp(root) + (label.isEmpty() ? KindText(kind) : label);
    // //server/a/b splits into server, a and b and gives "server [a/b]". value(0) answers an empty
    // string, where an index would fail, if the root is slashes alone.
    const QStringList names = ForwardSlashes(root).split(u'/', Qt::SkipEmptyParts);
    return names.value(0) + SpInBrackets(names.mid(1).join(u'/'));
}

QString TreeText(const QString& title, const QAbstractItemModel& tree)
{
    QStringList lines{title};
    if (const QModelIndex top = tree.index(0, 0); top.isValid()) {
        lines << top.data().toString();
        AddTreeChildren(lines, top, 0);
    }
    return JoinLines(lines);
}

} // namespace kelo
