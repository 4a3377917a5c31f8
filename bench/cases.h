// What the verbs that read measured cases share: the database of the reference table, and each case's pattern and
// radiation.
#pragma once

#include <QStringList>

#include <functional>
#include <vector>

namespace kelo {

struct ReferencePattern;

/// Writes the index of the reference table, padded with rescaled copies to `cards` cards, and loads it; the cards
/// named in `leftOut` are not in it. Returns its database number.
int BuildDatabase(const QString& references, int cards = 0, const QStringList& leftOut = {});

/// The same of the reference table's cards as they were read.
int BuildDatabase(std::vector<ReferencePattern> patterns, int cards = 0, const QStringList& leftOut = {});

/// Makes an X-Y file the current pattern, read whole however many points it has. The radiation stays as it is set.
void LoadPattern(const QString& path);

/// What the program says where it refuses to read the pattern that LoadPattern read last (intensities that are
/// fractions of a few counts, which whole counts would flatten); empty where it reads it.
QString PatternRefusal();

/// The anode whose line this is, or else the user's.
void SetRadiation(double wavelength, bool doublet);

/// Lets the search take only these elements.
void AllowOnly(const QStringList& symbols);

/// The fields of a row of the cases' table, by column name.
using CaseField = std::function<QString(const char* column)>;

/// Calls `each` for every row of the table at `path`, with the row's pattern loaded and its radiation set.
void ForEachCase(const QString& path, const std::function<void(const CaseField& field)>& each);

} // namespace kelo
