#pragma once
// What the diffractometer's control program says of a file that it has measured. See docs/diffractometer-link.md.

#include <QString>

namespace kelo {

/// Loads the announced file without a question, and runs the macro that the text asks for. A file that `previous`
/// has just announced by its name alone is not loaded again.
void LoadDDEFile(const QString& text, const QString& previous);

} // namespace kelo
