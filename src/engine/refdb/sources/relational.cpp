/*
 * Reads cards and single values from a relational database through Qt's ODBC driver. OpenRDB
 * connects to a source and makes it the current one, which RDBDatabase looks up for every query,
 * so it has to come first. All rows pass through ForEachRow. RelationalCards goes through the
 * tables one after another and gathers the rows of each identifier into one card, while the other
 * queries look up single entries.
 */
#include "engine/refdb/sources/relational.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/strings.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace kelo {
namespace {

// The current connection's name, set only once it is open; a failed OpenRDB leaves the earlier one
// current.
QString connectionName;

/// Names of tables and columns cannot be bound, so they are held to letters, digits and "_".
bool IsPlainName(const QString& name)
{
    // \A and \z hold the whole name to the pattern, where "$" would let a line break at the end
    // pass.
    static const QRegularExpression plain(R"(\A[A-Za-z]\w*\z)");
    return name.contains(plain);
}

/// The driver builds its connection string from these, and takes a name with "=" or ".dsn" for more than a name.
bool IsSafeSource(const QString& source)
{
    // "RDB-Minerals 2" matches, while "RDB-Minerals.dsn" fails for its dot.
    static const QRegularExpression safe(R"(\ARDB-[\w -]+\z)");
    return source.contains(safe);
}

/// A value of a connection string, in which it can then mean nothing else.
QString Braced(QString value)
{
    // A closing brace is doubled, as it would end the value: "a}b" becomes "{a}}b}".
    return '{' + value.replace("}", "}}") + '}';
}

bool Connect(const QString& source)
{
    // The false looks the connection up without trying to open it, which is left to the steps
    // below.
    QSqlDatabase database = QSqlDatabase::database(source, false);
    if (database.isOpen())
        return true;
    // The connection is registered once for each source and found again by its name on later
    // calls.
    if (!database.isValid()) {
        if (!QSqlDatabase::isDriverAvailable("QODBC"))
            return false;
        database = QSqlDatabase::addDatabase("QODBC", source);
        // The source "RDB-Main" stands for the ODBC data source "DSN_RDB-Main".
        database.setDatabaseName("DSN_" + source);
        database.setConnectOptions("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
    }
    if (database.open())
        return true;
    // The user is asked only after opening without a login has failed; without an answer the
    // connection stays closed.
    const auto login = Command::AskCredentials(source);
    const bool open = login && database.open(Braced(login->User), Braced(login->Password));
    // Opening with a login keeps the user name in the connection object, though not the password,
    // so the name is cleared whether or not it worked.
    database.setUserName({});
    return open;
}

/// Hands `take` each row whose `keyColumn` equals `key`, or all rows for an empty key, for as long as it says true.
void ForEachRow(const QStringList& columns, const QString& table, const QString& keyColumn, const QString& key,
                const std::function<bool(const QSqlRecord&)>& take)
{
    // A name that is refused, a closed connection and a failed query all give no rows and no
    // error, so to callers they look like an empty table.
    if (!std::ranges::all_of(columns, IsPlainName) || !IsPlainName(table) || !RDBDatabase().isOpen())
        return;
    QSqlQuery query(RDBDatabase());
    // The rows are gone through once, so the driver need not keep those already passed.
    query.setForwardOnly(true);
    if (!query.prepare("Select " + columns.join(", ") + " from tbl_" + table +
                       (key.isEmpty() ? "" : " Where " + keyColumn + "=?")))
        return;
    if (!key.isEmpty())
        query.addBindValue(key);
    for (bool more = query.exec(); more && query.next();)
        more = take(query.record());
}

/// An identifier ends in the two digits of the set and the four of the number.
int KeyOfIdentifier(QString identifier)
{
    // "04-005-0490" leaves 040050490, whose last six digits give 50490. "00-105-0490" comes to the
    // same key, so a key alone does not tell identifiers apart.
    identifier.removeIf([](QChar c) { return !c.isDigit(); });
    const int key = identifier.right(6).toInt();
    return key % NumbersPerSet == 0 ? 0 : key;
}

// Holds only a reference to the record, so it must not outlive the call that it is made for. A
// column that is null or not in the record reads as an empty text or 0.
class Row {
public:
    explicit Row(const QSqlRecord& record) : m_record(record) {}
    QString Text(const char* column) const { return m_record.value(column).toString().trimmed(); }
    float Number(const char* column) const { return m_record.value(column).toFloat(); }

private:
    const QSqlRecord& m_record;
};

// How one table's rows are taken into their cards. Table goes without its "tbl_", and Columns
// without IDNUM, which RelationalCards adds.
struct TableReader {
    const char* Table;
    QStringList Columns;
    void (*Take)(const Row& row, SourceCard& card);
};

void TakeCell(const Row& row, SourceCard& card)
{
    CardSummary& summary = card.Pattern.Summary;
    summary.System = SystemName(row.Text("XTSLSYS"));
    summary.Edge = {row.Number("A"), row.Number("B"), row.Number("C")};
    summary.Angle = {row.Number("ALPHA"), row.Number("BETA"), row.Number("GAMMA")};
    summary.Density = row.Number("DX") > 0 ? row.Number("DX") : row.Number("DM");
    SetSGSymbol(summary, row.Text("SPGR"));
    if (summary.Edge[0] > 0)
        summary = WithAllConstants(summary);
    if (row.Text("DBCODE") == "D")
        card.Pattern.Id.Flags = CardId::Deleted;
}

void TakeContents(const Row& row, SourceCard& card)
{
    CardSummary& summary = card.Pattern.Summary;
    const float group = row.Number("XTLASPECTN");
    // The range is tested before the cast, since a float that does not fit the byte has no defined
    // result; 227 is kept and 231 becomes 0.
    summary.SGNumber = group >= 1 && group <= 230 ? std::uint8_t(group) : 0;
    summary.Z = row.Number("XTLZ");
    summary.Volume = row.Number("XTLVOL");
}

void TakeMeasurement(const Row& row, SourceCard& card)
{
    CardSummary& summary = card.Pattern.Summary;
    summary.Source = SourceCode(row.Text("INTENSOURC"));
    summary.RIR = row.Number("IIC");
    summary.ClassBits = ClassBitsOf(row.Text("QUALFINAL"));
}

void TakeMineralName(const Row& row, SourceCard& card)
{
    // The first mineral name replaces the compound name, and the group that it sets keeps later
    // ones out.
    if (const QString name = PlainText(row.Text("MineralName")); !name.isEmpty() && card.Pattern.MineralGroup == 0) {
        card.Pattern.Name = name;
        card.Pattern.MineralGroup = 1;
    }
}

template <int Kind>
void TakeReference(const Row& row, SourceCard& card)
{
    card.References.push_back({row.Text("Author"), Kind, ClampToInt(row.Number("Year")), row.Text("Coden")});
}

// The tables are read in this order. Compound_Name must come before Mineral_Name, or it would
// overwrite the mineral's name, and the last four put the primary references ahead of the others.
std::vector<TableReader> TableReaders()
{
    const QStringList reference{"Author", "Year", "Coden"};
    return {
        {"Chemical_Formula",
         {"ChemicalFormula"},
         [](const Row& row, SourceCard& card) { card.Pattern.Formula = PlainText(row.Text("ChemicalFormula")); }},
        {"Compound_Name",
         {"CompoundName"},
         [](const Row& row, SourceCard& card) { card.Pattern.Name = PlainText(row.Text("CompoundName")); }},
        {"Mineral_Name", {"MineralName"}, TakeMineralName},
        {"Cellpar", {"XTSLSYS", "DBCODE", "A", "B", "C", "ALPHA", "BETA", "GAMMA", "SPGR", "DM", "DX"}, TakeCell},
        {"Xtlpar", {"XTLASPECTN", "XTLZ", "XTLVOL"}, TakeContents},
        {"Measpar", {"INTENSOURC", "IIC", "QUALFINAL"}, TakeMeasurement},
        {"Colors",
         {"PDF_Color"},
         [](const Row& row, SourceCard& card) {
             // A card can have several rows here, so their colors are added up.
             card.Pattern.Chemistry.ColorBits |= ColorBitsOf(row.Text("PDF_Color"));
         }},
        {"LitRef_Primary_Reference", reference, TakeReference<int(LitRefKind::Primary)>},
        {"LitRef_Structure", reference, TakeReference<int(LitRefKind::Structure)>},
        {"LitRef_Unit_Cell", reference, TakeReference<int(LitRefKind::Structure)>},
        {"LitRef_PF_ST", reference, TakeReference<OtherReference>},
    };
}

} // namespace

bool IsRDBName(const QString& source)
{
    return source.startsWith("RDB-");
}

bool OpenRDB(const QString& source)
{
    // The name is tested first, so that one which fails never reaches the driver.
    if (!IsSafeSource(source) || !Connect(source)) {
        ShowMsg(ResTextSub(Str::UnableToConnect, source));
        return false;
    }
    connectionName = source;
    return true;
}

QSqlDatabase RDBDatabase()
{
    return QSqlDatabase::database(connectionName, false);
}

void CloseReferenceDb()
{
    // The name is cleared as it is handed over, so RDBDatabase then finds no open connection and
    // queries give no rows. No query may still be in use on the connection when it is removed.
    QSqlDatabase::removeDatabase(std::exchange(connectionName, {}));
}

QString RDBCardId(const CardEntry& card)
{
    const auto place = LocateCard(card.Id, card.Db);
    // The note holds the whole identifier, as RelationalCards sets it; it could not be made again
    // from the key, which keeps only six digits.
    return place && IsLinkedDB(place->Db) ? place->Index->Pattern(place->Record).Note : QString();
}

std::vector<QSqlRecord> QueryRDB(const QStringList& columns, const QString& table, const QString& key)
{
    std::vector<QSqlRecord> rows;
    ForEachRow(columns, table, "IDNUM", key, [&](const QSqlRecord& row) {
        rows.push_back(row);
        return true;
    });
    return rows;
}

std::optional<QString> RDBFieldValue(const QString& column, const QString& table, const QString& key)
{
    // An empty key would make QueryRDB give all rows, and the first of them would pass for the
    // answer.
    const auto rows = key.isEmpty() ? std::vector<QSqlRecord>() : QueryRDB({column}, table, key);
    return rows.empty() || rows[0].isNull(0) ? std::nullopt : std::optional(rows[0].value(0).toString());
}

std::optional<QString> CodenKey(const QString& coden)
{
    std::optional<QString> journal;
    if (!coden.isEmpty())
        ForEachRow({"Journal"}, "LitRef_Codens_Lookup", "Coden", coden, [&](const QSqlRecord& row) {
            journal = row.value(0).toString();
            // The first match is enough, so this ends the query. With no match the result stays
            // without a value.
            return false;
        });
    return journal;
}

RelationalCards::RelationalCards(Progress& progress)
{
    // The map is ordered by key, and so are the cards taken from it.
    std::map<int, SourceCard> cards;
    QSet<QString> refused;
    const auto readers = TableReaders();
    for (int table = 0; table < CountOf(readers) && !progress.Stopped(); ++table) {
        const TableReader& reader = readers[table];
        ForEachRow(reader.Columns + QStringList{"IDNUM"}, reader.Table, {}, {}, [&](const QSqlRecord& row) {
            const QString identifier = row.value("IDNUM").toString();
            const int key = KeyOfIdentifier(identifier);
            const SourceCard blank{
                {.Id = CardId::FromKey(key), .Note = identifier, .Summary = {.Source = DataSource::Unknown}}};
            // The first identifier to claim a key keeps it. If "04-005-0490" came first, the rows
            // of "00-105-0490", also 50490, are refused in every table, and the set counts that
            // identifier once.
            if (SourceCard& card = cards.try_emplace(key, blank).first->second;
                key != 0 && card.Pattern.Note == identifier)
                reader.Take(Row(row), card);
            else
                refused.insert(identifier);
            // When progress is stopped this ends the table at hand and the loop ends before the
            // next, with the cards gathered so far kept.
            return progress.Update(table, CountOf(readers));
        });
    }
    // Rows without a valid number have made a blank card under 0, which is no card.
    cards.erase(0);
    for (auto& [key, card] : cards)
        m_cards.push_back(std::move(card));
    Unnumbered = CountOf(refused);
}

int RelationalCards::Count() const
{
    return CountOf(m_cards);
}

SourceCard RelationalCards::Read(int card)
{
    return m_cards.at(card);
}

QStringList RelationalCards::Codens() const
{
    QStringList codens;
    for (const QSqlRecord& row : QueryRDB({"Coden"}, "LitRef_Codens_Lookup"))
        codens << row.value(0).toString().trimmed();
    return codens;
}

} // namespace kelo
