#pragma once

class QString;

namespace kelo {

/// Runs the quick search/match once with the preset of that file, and puts the user's own parameters back. With the
/// file of the current settings, the parameters return to their built-in values for good.
void RunSMPreset(const QString& path);

} // namespace kelo
