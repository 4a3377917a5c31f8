// The texts of folder trees.
#pragma once

#include <QString>

class QAbstractItemModel;

namespace kelo {

enum class DriveKind { Fixed, Removable, Remote, CdRom };

/// Judged by the volume's file system and place.
DriveKind DriveKindOf(const QString& path);

/// "[root] label", with the kind of drive for a missing label; "server [share]" for a network share.
QString DriveText(const QString& path);
QString DriveText(DriveKind kind, const QString& root, const QString& label);

/// The title, and below it the tree's first node with all its descendants, indented.
QString TreeText(const QString& title, const QAbstractItemModel& tree);

} // namespace kelo
