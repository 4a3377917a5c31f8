// What kind of storage a path lies on.
#pragma once

#include <QString>

namespace kelo {

/// Whether the file or folder lies on another computer.
bool IsOnNetwork(const QString& path);

} // namespace kelo
