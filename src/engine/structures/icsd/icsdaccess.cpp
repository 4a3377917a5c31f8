/*
 * Finds where an ICSD entry lies and serves table rows for the database form. The file extension
 * decides the form: a database is reached through one named Qt connection that the functions here
 * share, the binary form through two index files that are read anew on a lookup. A lookup by
 * collection code in a database leaves that connection open, so IcsdRows can follow at once;
 * IcsdRows itself opens nothing and throws on a closed connection. CloseIcsd ends the connection,
 * except while a progress gauge runs.
 */
#include "engine/structures/icsd/icsdaccess.h"

#include "engine/core/commands/refdb.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/structures/strings.h"
#include "platform/codec.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/safesave.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace kelo {

namespace {

// In bytes: an entry file shorter than 1048575 is reported as missing, one of exactly that length
// passes.
constexpr qint64 SmallestEntryFile = 0xFFFFF;
const QString Connection = QStringLiteral("ICSD");
const QString AccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb, *.accdb)");

QString Extension(const QString& path)
{
    // The dot is kept, so "ICSD.MDB" gives ".mdb". Without a dot lastIndexOf is -1 and the whole
    // path comes back, which equals none of the extensions tested here.
    return path.right(path.size() - path.lastIndexOf(u'.')).toLower();
}

/// The folder of the index files: beside the ICSD file, or in its subfolder "index".
QString IndexFolder(const QString& icsdPath)
{
    const QString folder = AddSlash(FolderPart(icsdPath));
    // Only index.col decides the folder; index.rel is then expected in the same one.
    return FileExists(folder + "index.col") ? folder : folder + "index/";
}

bool IsPlainName(const QString& name)
{
    // Table and column names cannot be bound as query values, so IcsdRows lets only such names
    // into its SQL text: "P_RECORD" passes, an empty name or one with a space or quote does not.
    return !name.isEmpty() && std::ranges::all_of(name, [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
}

[[noreturn]] void ThrowDatabase(const QString& text)
{
    throw Error(ErrorNumber::DeviceIO, ResTextSub(Str::IcsdDatabaseFailed, text));
}

std::optional<qint64> ReportMissing(ResText text, const QString& name)
{
    ShowStatus(Status::Held, ResTextSub(text, name));
    return std::nullopt;
}

std::optional<qint64> FindDatabaseEntry(const QString& icsdPath, int code, int entry)
{
    // A given number is taken as the IDNUM itself. The database is not opened on this path, so the
    // caller must open it before asking for rows.
    if (entry >= 0)
        return entry;
    if (SafeFileLen(icsdPath) < 1)
        return ReportMissing(Str::MissingFile, icsdPath);
    if (code < 1)
        return 0;
    ShowBusy(Status::Plain, Str::IcsdSearching);
    OpenIcsdDatabase(icsdPath);
    const std::vector<QSqlRecord> rows = IcsdRows(QStringLiteral("ICSD"), QStringLiteral("COLL_CODE"), code);
    ClearBusy();
    if (rows.empty())
        return ReportMissing(Str::IcsdNotInIndex, QString::number(code));
    return rows.front().value(QStringLiteral("IDNUM")).toLongLong();
}

} // namespace

bool IsIcsdDatabase(const QString& icsdPath)
{
    const QString extension = Extension(icsdPath);
    return extension == u".mde" || extension == u".mdb" || extension == u".sqlite";
}

QString MissingIcsdIndexFile(const QString& icsdPath)
{
    const QString folder = IndexFolder(icsdPath);
    for (const char* name : {"index.col", "index.rel"})
        if (!FileExists(folder + name))
            return QLatin1StringView(name);
    return {};
}

QString IcsdCodeIndexPath(const QString& icsdPath)
{
    return IndexFolder(icsdPath) + "index.col";
}

std::optional<qint64> OpenIcsdIndex(const QString& icsdPath, int code, int entry)
{
    if (IsIcsdDatabase(icsdPath))
        return FindDatabaseEntry(icsdPath, code, entry);
    const QString folder = IndexFolder(icsdPath);
    if (entry < 0) {
        if (SafeFileLen(icsdPath) < SmallestEntryFile)
            return ReportMissing(Str::MissingFile, icsdPath);
        if (const QString missing = MissingIcsdIndexFile(icsdPath); !missing.isEmpty())
            return ReportMissing(Str::MissingIndexFile, missing);
        if (code < 1)
            return 0;
        ShowBusy(Status::Plain, Str::IcsdSearching);
        Codec records(ReadBytes(folder + "index.col"));
        ClearBusy();
        // The index holds pairs of 32-bit integers, collection code first, then entry number. The
        // first match ends the loop because entry is then 0 or more; std::max keeps a negative
        // number from prolonging the search. A tail shorter than 8 bytes is ignored.
        while (records.Remaining() >= 8 && entry < 0) {
            const qint32 recordCode = records.Read<qint32>();
            const qint32 number = records.Read<qint32>();
            if (recordCode == code)
                entry = std::max(number, 0);
        }
        if (entry < 0)
            return ReportMissing(Str::IcsdNotInIndex, QString::number(code));
    }
    // Each entry takes 4 bytes in index.rel, so entry 5 is read from byte 20. Getting fewer than 4
    // bytes back means that the number lies past the end of the index.
    const QByteArray offset = ReadBytesAt(folder + "index.rel", 4 * qint64(entry), 4);
    if (offset.size() < 4)
        return ReportMissing(Str::IcsdNotInIndex, QString::number(code));
    Codec value(offset);
    const qint64 location = value.Read<qint32>();
    try {
        ExtractIcsdRemarks(icsdPath);
    } catch (const Error&) {
        // The entry was found; the remarks are tried again with the next one.
    }
    return location;
}

void OpenIcsdDatabase(const QString& icsdPath)
{
    QSqlDatabase database = QSqlDatabase::database(Connection, false);
    // For ODBC the database name is the whole connection string, with the path inside it, hence
    // contains and not equality.
    if (database.isOpen() && database.databaseName().contains(icsdPath))
        return;
    if (database.isValid()) {
        database.close();
        // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the local
        // one is emptied first.
        database = {};
        QSqlDatabase::removeDatabase(Connection);
    }
    const bool sqlite = Extension(icsdPath) == u".sqlite";
    const QString driver = sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC");
    if (!QSqlDatabase::isDriverAvailable(driver))
        ThrowDatabase(ResTextSub(Str::NoDatabaseDriver, driver));
    if (!FileExists(icsdPath))
        ThrowDatabase(ResTextSub(Str::MissingFile, icsdPath));
    database = QSqlDatabase::addDatabase(driver, Connection);
    if (sqlite) {
        database.setDatabaseName(icsdPath);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    } else {
        // A secured edition names its workgroup file beside it.
        QString text = "DRIVER={" + AccessDriver + "};DBQ=" + icsdPath + ";ReadOnly=1;";
        if (Extension(icsdPath) == u".mde")
            text += "SystemDB=" + AddSlash(FolderPart(icsdPath)) + "icsd.con;";
        database.setDatabaseName(text);
    }
    // Tried without a login first; the user is asked only when this fails. If the question is
    // cancelled, the error text thrown below is still that of this first attempt.
    if (database.open())
        return;
    const std::optional<Credentials> login = Command::AskCredentials(Connection);
    if (!login || !database.open(login->User, login->Password))
        ThrowDatabase(database.lastError().text());
}

void CloseIcsd()
{
    if (ProgressRunning())
        return;
    {
        // The handle lives in a block of its own so that it is gone before removeDatabase runs.
        QSqlDatabase database = QSqlDatabase::database(Connection, false);
        if (!database.isValid())
            return;
        database.close();
    }
    QSqlDatabase::removeDatabase(Connection);
}

std::vector<QSqlRecord> IcsdRows(const QString& table, const QString& keyColumn, const QVariant& key)
{
    if (!IsPlainName(table) || !IsPlainName(keyColumn))
        ThrowDatabase(table);
    QSqlDatabase database = QSqlDatabase::database(Connection, false);
    if (!database.isOpen())
        ThrowDatabase(table);
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // Quoted, since a table may be named as a word of SQL, such as REFERENCES.
    const QSqlDriver* driver = database.driver();
    if (!query.prepare("SELECT * FROM " + driver->escapeIdentifier(table, QSqlDriver::TableName) + " WHERE " +
                       driver->escapeIdentifier(keyColumn, QSqlDriver::FieldName) + " = ?"))
        ThrowDatabase(query.lastError().text());
    query.addBindValue(key);
    if (!query.exec())
        ThrowDatabase(query.lastError().text());
    std::vector<QSqlRecord> rows;
    // Each record is a copy, so the rows stay usable after the query has ended and the connection
    // is closed.
    while (query.next())
        rows.push_back(query.record());
    return rows;
}

void ExtractIcsdRemarks(const QString& icsdPath)
{
    const QString target = AddSlash(RefDbPaths.CsdFolder) + "icsd.rem";
    const QString help = AddSlash(FolderPart(icsdPath)) + "rethelp.eng";
    if (RefDbPaths.CsdFolder.isEmpty() || FileExists(target) || !FileExists(help))
        return;
    const QByteArray text = ReadBytes(help);
    // The section runs from the first marker up to, but without, the second, which is searched
    // only after the first. If either is missing nothing is written, so a later call tries again.
    const qsizetype start = text.indexOf("standard 'remarks'");
    const qsizetype end = start < 0 ? -1 : text.indexOf("Delta-Value", start);
    if (start >= 0 && end > start)
        SaveBytes(target, text.mid(start, end - start));
}

} // namespace kelo
