#pragma once

#include <QStringList>

#include <optional>

namespace kelo {

/// Runs the quick search/match once with the preset of that file, and puts the user's own parameters back. With the
/// file of the current settings, the parameters return to their built-in values for good. Gives what of the preset
/// gave way (see ReadSMPreset), or nothing when it could not be read and no search ran.
std::optional<QStringList> RunSMPreset(const QString& path);

} // namespace kelo
