#pragma once

// Calculated reference patterns as a text table, the form in which the starter database is kept.
// data/references/README.md describes its columns.

#include "engine/refdb/index/referencepattern.h"

namespace kelo {

/// The starter database's base name, and the set of its cards.
inline const QString StarterName = QStringLiteral("Starter");
constexpr int StarterSet = 99;

/// Numbers the patterns from 1 within `set`. Throws Error.
std::vector<ReferencePattern> ReadPatternTable(const QString& path, int set);

/// Writes them as a user file with a mineral-name index, and a description if there is one. Throws Error.
void WritePatternDatabase(std::span<const ReferencePattern> patterns, const QString& basePath,
                          const QByteArray& description = {});

} // namespace kelo
