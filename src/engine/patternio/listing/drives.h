// The places at which browsing begins.
#pragma once

#include <QStringList>

namespace kelo {

/// The home folder, the root, and the mounted volumes that can hold a user's files. Each ends in "/".
QStringList DriveRoots();

/// The index of the one among `roots` that is nearest above `folder`; -1 when none is.
int NearestRoot(const QStringList& roots, const QString& folder);

/// The home folder goes by its path, a mounted share by its server and share, and a volume by its label or kind.
QString DriveCaption(const QString& root);

} // namespace kelo
