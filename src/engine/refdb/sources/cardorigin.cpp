/*
 * Decides which source can give a card's full text, and reads the line of a .fid file that names a
 * database's source.
 */
#include "engine/refdb/sources/cardorigin.h"

#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/sources/datafile.h"
#include "engine/refdb/sources/relational.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace kelo {

CardOrigin SelectPDFSource(const CardEntry& card)
{
    const auto place = LocateCard(card.Id, card.Db);
    if (!place)
        return CardOrigin::IndexFiles;
    const int kind = RefDB[place->Db].Kind;
    // For a linked kind this opens the connection that later queries use; if that fails, the card
    // comes from the index files.
    if (IsLinkedKind(kind))
        return OpenRDB(ReadDataPathFile(place->Db).Source) ? CardOrigin::Relational : CardOrigin::IndexFiles;
    const bool fromDataFile = kind != DbKind::UserFile && !IsKind25To28(kind);
    return fromDataFile && HasDataFile(card.Id) ? CardOrigin::DataFile : CardOrigin::IndexFiles;
}

DataPathLine ReadDataPathFile(int db)
{
    const QString path = DBFileName(db, "fid");
    const QString line = FileExists(path) ? ReadLines(path).value(0) : QString();
    // Only the first tab divides the line, and without one both texts stay empty.
    return line.contains(u'\t') ? DataPathLine{line.section(u'\t', 0, 0).trimmed(), line.section(u'\t', 1).trimmed()}
                                : DataPathLine();
}

} // namespace kelo
