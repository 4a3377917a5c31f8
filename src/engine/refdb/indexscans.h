#pragma once

// Retrievals: scans of a database that append the cards found to PhaseIdList. Each shows its progress, stops on ESC,
// and returns whether the list grew. Unless told otherwise they search RefDbOptions.CurrentRefDB.

#include "engine/model/refdatabases.h"

#include <functional>
#include <optional>
#include <span>

namespace kelo {

struct CardChemistry;

/// Appends those of the database's records (from 0) that are not listed yet.
bool AddIndexRecords(int db, std::span<const int> records);

/// All cards of the database, or those of one set.
bool ListAllCards();
bool ListCardsOfSet(int set);

/// Cards with `text`, of at least two characters and in any case, in their name or formula. Blanks in a formula do
/// not count.
bool FindByName(const QString& text);

enum class ChemistryTest { Stoichiometry, Elements, Color };
/// The formula is asked for only where the record may not hold all of the card's elements.
bool ChemistryTestOK(ChemistryTest test, const CardChemistry& card, const std::function<QString()>& formula);
bool SearchByCell(ChemistryTest test);

/// Also applies the windows of the strongest lines, while TopLinesOn.
enum class SummaryTest { Miscellaneous, UnitCell };
bool SearchByTop3(SummaryTest test);

/// A typed name as something to compare names with: their beginning or, when it ends in "*" or "...", any part.
struct NameKey {
    explicit NameKey(const QString& text);
    bool Matches(const QString& name) const;

    QString Key;
    bool Prefix = true;
};

/// The database whose mineral names serve RefDbOptions.NameMode; failing that, any that has mineral names.
std::optional<int> NameIndexDB();

/// In NameIndexDB: the minerals of that name, else those that NameKey matches, else those that sound like it.
bool FindMineralName(const QString& name);
/// The members of a group, counted from 1 in the group file.
bool FindMineralGroup(int group);
/// The records that FindMineralName would append.
std::vector<int> MineralRecords(int db, const QString& name);

bool HasNameSource(NameSource source);
/// Steps RefDbOptions.NameMode on to the next source that is installed, and says so.
void CycleNameMode();
/// "Recall Minerals from ICDD-PDF".
QString NameModeText();

} // namespace kelo
