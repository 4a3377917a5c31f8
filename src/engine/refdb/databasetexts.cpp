/*
 * Composes the texts that name a reference database in lists, drop-downs and captions, out of its
 * record in RefDB and the file date of its xid file. The set and the card count are formatted in
 * one place, which descriptions, list rows and the source title share. Nothing is kept between
 * calls, so a text or choice made before the table is loaded again may carry an outdated number.
 */
#include "engine/refdb/databasetexts.h"

#include "engine/refdb/databases.h"
#include "engine/refdb/strings.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/text.h"

namespace kelo {
namespace {

QString IndexDate(int db)
{
    const QDateTime date = FileDateTime(DBFileName(db, "xid"));
    return date.isValid() ? FormatDate(date, "mm/dd/yy") : "???";
}

QString SetAndCount(int db)
{
    // Set 5 with 120 cards gives "05/120".
    return QString::asprintf("%02d/%d", RefDB[db].Set, RefDB[db].Count);
}

} // namespace

QString SubfileName(Subfile subfile)
{
    using namespace Str;
    // The order must match the values of Subfile, which index the array directly; the extra place
    // is for NoneChosen at 0.
    constexpr std::array<ResText, SubfileCount + 1> names{
        NoneChosen, Inorganics,     Organics,   Minerals,    Metallics,    Cements,  Ceramics,
        Common,     Corrosion,      Detergents, Educational, Explosive,    Forensic, Intercalates,
        NbsPhases,  Pharmaceutical, Pigments,   Polymers,    SuperConduct, Zeolites};
    return names.at(std::size_t(subfile));
}

QString DBDescription(DbDetail detail, int db)
{
    QString text = DBName(db) + AddParen(SetAndCount(db));
    if (detail == DbDetail::Dated)
        text += " @" + IndexDate(db);
    if (IsUserReferenceFile(RefDB[db]))
        text += GetResText(Str::UserfileMark);
    if (!RefDB[db].Complete)
        text += GetResText(Str::IncompleteMark);
    return text;
}

QString DbListText(int db)
{
    const QString size = NotCrystalData(RefDB[db].Kind) ? SetAndCount(db) : '#' + QString::number(RefDB[db].Count);
    // Crystal data shows its count alone, as in "#4103".
    return QStringList{DBName(db), size, IndexDate(db)}.join("  \t");
}

QString PDFSourceTitle()
{
    const int db = ValidateDbIndex(RefDbOptions.CurrentRefDB);
    return ResTextSub(Str::SourceTitle, DBName(db) + AddParen(SetAndCount(db)));
}

std::vector<DbChoice> FillDBList(DbOffer offer)
{
    std::vector<DbChoice> choices;
    // The numbers run from 0 up to and including RefDBCount().
    for (int db = 0; db <= RefDBCount(); ++db)
        if (RefDB[db].Count > 0 && (offer == DbOffer::All || NotCrystalData(RefDB[db].Kind)))
            choices.push_back({DBDescription(DbDetail::Dated, db), db});
    // Sorting looks each choice up in RefDB, so it must come before the notice, whose Db is -1, is
    // added. Equal orders keep the table's sequence.
    std::ranges::stable_sort(choices, {}, [](const DbChoice& choice) { return RefDB[choice.Db].Order; });
    if (choices.empty())
        choices.push_back({Str::SubfileAbsent});
    return choices;
}

} // namespace kelo
