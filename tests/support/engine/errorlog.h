#pragma once

// The error log, for failures that must be noted there.

#include "engine/core/errorhandler.h"
#include "platform/textfile.h"

#include <QStringList>

#include <algorithm>

namespace kelo {

/// Whether the error log has a line written under the three-letter tag of a place.
inline bool ErrorLogged(const QString& tag)
{
    const QStringList log = ReadLinesIfAny(ErrLogPath());
    return std::ranges::any_of(log, [&tag](const QString& line) { return line.contains(tag + "= "); });
}

} // namespace kelo
