#pragma once

#include <QString>

namespace kelo {

/// Lists the files of a project's folder, and deletes those that the user checks. Returns whether that went through.
bool RemoveProjectFolder(const QString& folder);

} // namespace kelo
