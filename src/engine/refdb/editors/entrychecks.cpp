/*
 * Decides whether a card that a user has typed may go into a user file, and says why when it may
 * not. IsCompleteEntry judges the content and ValidateEntryNumber the number; each stops at the
 * first objection and shows it. The two target functions tie a position in the list of user files
 * to a database number.
 */
#include "engine/refdb/editors/entrychecks.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/messages.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/databasetexts.h"
#include "engine/refdb/editors/strings.h"
#include "engine/refdb/userfiles/userentries.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

constexpr int AddEntryHelp = 121;

/// The lines of the message that refuses the number; none for a good one.
QStringList ObjectionTo(const std::optional<CardId>& id, int db, const CardId& own)
{
    // This test comes first because the ones below dereference the number.
    if (!id || id->IsCrystalData())
        return {Str::InvalidUserNumber, Str::ValidSets, ResTextNum(Str::ValidNumbers, ListLimit)};
    // An entry that keeps its number must pass before the index lookup, which could find the entry
    // itself.
    if (*id == own)
        return {};
    // An empty file has no set yet, so a new card may bring any set that is not taken elsewhere.
    if (RefDB[db].Count == 0 && own.Number == 0)
        return IsSetTaken(id->Set)
                   ? QStringList{ResTextSub(Str::SetInAnotherFile, Format(id->Set, "00")), Str::SelectAnotherSet}
                   : QStringList();
    // A file with cards keeps to one set: where its next free number is in set 90, a typed 91 is
    // refused.
    if (const int set = NextFreeId(db).Set; id->Set != set)
        return {ResTextSub(Str::SetInCurrentFile, Format(set, "00")), Str::OneSetOnly};
    // Here the number differs from `own`, so a numbered entry is refused without a lookup.
    if (own.Number != 0 || OpenIndex(db)->Find(*id))
        return {ResTextSub(Str::AlreadyIn, FormatPDFNum(*id), DBDescription(DbDetail::Dated, db))};
    return {};
}

} // namespace

std::vector<int> UserFileTargets()
{
    std::vector<int> targets;
    for (int db = 0; db <= RefDBCount(); ++db)
        if (IsLocalPDF(db))
            targets.push_back(db);
    return targets;
}

int UserFileChoice(int db)
{
    const std::vector<int> targets = UserFileTargets();
    // A `db` that is not a target gives the number of targets, one past the last position.
    return int(std::ranges::find(targets, db) - targets.begin());
}

bool IsCompleteEntry(const ReferencePattern& entry)
{
    if (entry.Name.trimmed().isEmpty()) {
        ShowMsg(Str::PhaseIdRequired, Msg::Information, AddEntryHelp);
        return false;
    }
    // What the user has typed is not changed behind the user's back.
    if (const QString unheld = CharactersNotHeld(entry); !unheld.isEmpty()) {
        ShowMsg(ResTextSub(Str::UnheldCharacters, unheld), Msg::Information, AddEntryHelp);
        return false;
    }
    return CheckIndexable(entry);
}

std::optional<CardId> ValidateEntryNumber(int db, const QString& text, const CardId& own)
{
    std::optional<CardId> id = ParsePDFNum(text.trimmed(), CardNumbers::UsersOwn);
    if (const QStringList objection = ObjectionTo(id, db, own); !objection.isEmpty()) {
        ShowMsg(objection.join('\n'), Msg::Information, AddEntryHelp);
        return {};
    }
    // The typed text gives only the number; the flags carry over from the existing entry.
    id->Flags = own.Flags; // NOLINT(bugprone-unchecked-optional-access): an empty one draws an objection
    return id;
}

} // namespace kelo
