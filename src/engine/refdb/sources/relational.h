#pragma once

// The relational edition of the PDF, reached through an ODBC data source. Every item of a card is a column of some
// table "tbl_...", in the row whose IDNUM is the card's identifier.

#include "engine/refdb/sources/sourcecard.h"

#include <QSqlDatabase>
#include <QSqlRecord>

namespace kelo {

class Progress;

/// Whether a source is "RDB-" and a name, and not the path of a file.
bool IsRDBName(const QString& source);

/// Connects to the data source "DSN_" + `source`, unless that is done. If it wants a login the user is asked; that
/// is not kept. Failure is reported. The connection is known to Qt under the name `source`.
bool OpenRDB(const QString& source);
QSqlDatabase RDBDatabase();
void CloseReferenceDb();

/// The identifier of a card that was indexed from the relational database; empty for any other.
QString RDBCardId(const CardEntry& card);

/// The rows of "tbl_" + `table` for one card or, with an empty `key`, all rows. None when the query fails.
std::vector<QSqlRecord> QueryRDB(const QStringList& columns, const QString& table, const QString& key = {});

/// One value of a card; nothing when it has no such row, or the value is null.
std::optional<QString> RDBFieldValue(const QString& column, const QString& table, const QString& key);

/// The title of the journal with this CODEN.
std::optional<QString> CodenKey(const QString& coden);

/// All cards of the open database. They have no lines: the layout of that table is not known.
class RelationalCards : public CardSupply {
public:
    /// Reads table after table, until `progress` is stopped.
    explicit RelationalCards(Progress& progress);

    int Count() const override;
    SourceCard Read(int card) override;
    QStringList Codens() const override;

private:
    std::vector<SourceCard> m_cards;
};

} // namespace kelo
