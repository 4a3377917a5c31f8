// Cards that show the same phase, and the files (*.who) that keep them under the number of their representative.
#pragma once

#include "engine/model/cards.h"
#include "numlib/lines/lineindex.h"

#include <QStringList>

#include <optional>

namespace kelo {

/// Whether most lines of `a` recur in `b` with a like intensity, and `b` has few others among them.
bool SameLinePattern(const LineIndexRec& a, LineIndexRec b);

/// A member of a group is its card number, a blank and its name.
QString GroupMemberText(const CardId& id, const QString& name);
std::optional<CardId> GroupMemberId(const QString& member);
QString GroupMemberName(const QString& member);

/// The other members of the card's group; nothing when it has no file that can be read.
std::optional<QStringList> LoadDuplicateGroup(const CardId& representative);
/// A failure is reported.
bool SaveDuplicateGroup(const CardId& representative, const QStringList& members);

} // namespace kelo
