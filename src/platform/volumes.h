// What kind of storage a path lies on.
#pragma once

#include <QString>

namespace kelo {

/// Whether the file or folder lies on another computer.
bool IsOnNetwork(const QString& path);

/// The folder of the first memory stick or other drive that the desktop has mounted; empty when there is none.
QString RemovableDriveFolder();

} // namespace kelo
