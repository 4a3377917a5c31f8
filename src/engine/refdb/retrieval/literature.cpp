/*
 * Searches a literature index for references by author, year, journal and kind, and supplies the
 * author and journal lists from which such a search is filled in. FindByLiterature builds Criteria
 * from the global LitRefAuthor and LitRefOpts, checks that the databases and the index file are
 * there, and scans the index through FindCitingCards. The cards found are collected apart and join
 * PhaseIdList only after the scan. ListAuthors reads the same index but reduces it to one entry
 * per first author. Journals are identified by their position in the source list, which has to be
 * fixed before sorting.
 */
#include "engine/refdb/retrieval/literature.h"

#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/builder/literatureindex.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/indexformat.h"
#include "engine/refdb/phaselists.h"
#include "engine/refdb/retrieval/strings.h"
#include "engine/refdb/sources/relational.h"
#include "engine/refdb/strings.h"
#include "platform/convert.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QDate>
#include <QSet>
#include <QSqlRecord>

namespace kelo {
namespace {

constexpr int ShortestAuthor = 2;

std::optional<QString> RefIndexFile(DataFileKind source)
{
    const bool crystalData = source == DataFileKind::Crystal;
    const QString path = LiteratureIndexPath(crystalData ? RefDbPaths.CrystalFile : RefDbPaths.PdfSource, crystalData);
    // A file that exists but does not begin with IndexTag is reported as obsolete, not as missing.
    if (FileStartsWith(path, IndexTag))
        return path;
    IndexFileError(FileExists(path) ? IndexFault::Obsolete : IndexFault::Missing, path);
    return {};
}

bool IsOfKind(const IndexedReference& reference, LitRefKind kind)
{
    return kind == LitRefKind::All || reference.Kind == static_cast<int>(kind);
}

bool IsLatinLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Looks at each occurrence until one does not follow a Latin letter. Thus "Tarn" is found in
// "Orle, K., Tarn, J.A." but not in "McTarn". The end of the word is left open, so "Tarn" also
// finds "Tarnow".
bool BeginsAWord(QByteArrayView text, QByteArrayView word)
{
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
        if (at == 0 || !IsLatinLetter(text[at - 1]))
            return true;
    return false;
}

// The search conditions in the form in which references are compared with them. Conditions left
// empty admit everything, which is why IsBlank is asked before a search.
class Criteria {
public:
    Criteria(const QString& author, const LitRefOptsRec& options) : m_options(options)
    {
        // The comparison is by bytes and heeds case, so three spellings are prepared: "tarn" gives
        // "Tarn", "tarn" and "TARN". An author of one letter is ignored.
        if (author.size() >= ShortestAuthor)
            m_spellings = {ToAnsi(author.left(1).toUpper() + author.mid(1)), ToAnsi(author.toLower()),
                           ToAnsi(author.toUpper())};
        // A single year stands for both ends: 0 and 1985 become 1985 to 1985. Years entered in
        // reverse, such as 1990 and 1980, are put in order.
        const int first = options.FirstYear != 0 ? options.FirstYear : options.LastYear;
        const int last = options.LastYear != 0 ? options.LastYear : options.FirstYear;
        std::tie(m_options.FirstYear, m_options.LastYear) = std::minmax(first, last);
    }

    bool IsBlank() const { return m_spellings.isEmpty() && m_options.FirstYear == 0 && m_options.Journal == 0; }

    bool Admit(const IndexedReference& reference) const
    {
        return IsOfKind(reference, m_options.Kind) &&
               (m_options.Journal <= 0 || reference.Journal == m_options.Journal) && AdmitYear(reference.Year) &&
               AdmitAuthors(reference.Authors);
    }

private:
    bool AdmitYear(int year) const
    {
        // Once years are asked for, a reference with year 0 is turned down; without them it is
        // admitted.
        return m_options.LastYear <= 0 || (year != 0 && year >= m_options.FirstYear && year <= m_options.LastYear);
    }

    bool AdmitAuthors(QByteArrayView authors) const
    {
        const auto occurs = [authors](const QByteArray& spelling) { return BeginsAWord(authors, spelling); };
        return m_spellings.isEmpty() || std::ranges::any_of(m_spellings, occurs);
    }

    LitRefOptsRec m_options;
    QByteArrayList m_spellings;
};

struct CitingCards {
    std::vector<CardEntry> Cards;
    int Missing = 0;   ///< cited, but not in the installed index
    bool Full = false; ///< a further card found no room in the list
};

/// The cards that are cited so, and not listed yet.
CitingCards FindCitingCards(const QString& path, const Criteria& criteria, DataFileKind source)
{
    const int flags = source == DataFileKind::Crystal ? int(CardId::CrystalData) : 0;
    // Starts with the listed cards of the same kind of source and grows with each card met, so it
    // keeps out both cards already listed and repeated citations.
    QSet<int> seen;
    for (const CardEntry& card : PhaseIdList)
        if (card.Id.IsCrystalData() == (source == DataFileKind::Crystal))
            seen << card.Id.Key();

    CitingCards found;
    std::vector<CardEntry>& cards = found.Cards;
    Progress progress(ResTextSub(Str::SearchingIndex, FilePart(path)));
    // The count of cards found so far follows the gauge's title, and stays out of the status history.
    const QString countPrefix = StatusLine().Text.trimmed() + ' ';
    ReadLiteratureIndex(path, progress, [&](const IndexedReference& reference) {
        // The flags mark the id as crystal data where the index is of that kind, as the index
        // itself gives only set and number.
        const CardId id{reference.Set, reference.Number, flags};
        if (criteria.Admit(reference) && !seen.contains(id.Key())) {
            // Noted before the card is read, so a card cited by several references is read once
            // and, if absent, counted once in Missing.
            seen << id.Key();
            if (CardEntry card{.Id = id}; ReadCard(card, IfAbsent::Silent)) {
                // Room is checked only after the card has been read. Full therefore means that an
                // existing card was left out, not merely that the list is exactly filled.
                found.Full = PhaseIdList.Count() + CountOf(cards) >= MaxListedCards;
                // Returning false ends the scan; the cards collected so far are kept.
                if (found.Full)
                    return false;
                cards.push_back(std::move(card));
                ClearStatus(countPrefix + ResTextNum(Str::HitCount, CountOf(cards)));
            } else {
                ++found.Missing;
            }
        }
        return true;
    });
    return found;
}

/// The same for every spelling of a first author.
QString PrimaryAuthorKey(const QString& authors)
{
    // Capitals, a dropped final point and blanks for signs and digits bring spellings together:
    // "Tarn, J.A." and "TARN, J.A" both give "TARN", two blanks, "J A".
    QString key = PrimaryAuthor(authors).toUpper();
    if (key.endsWith('.'))
        key.chop(1);
    std::ranges::replace_if(
        key, [](QChar c) { return c > ' ' && c < 'A'; }, ' ');
    return key;
}

QString FromFirstLetter(QByteArrayView authors)
{
    // The byte is compared as unsigned, so an accented letter above 127 also counts as a
    // beginning. Leading blanks, digits and points are skipped.
    const auto first = std::ranges::find_if(authors, [](unsigned char c) { return c >= 'A'; });
    return FromAnsi(QByteArrayView(first, authors.end()));
}

/// In the order of their numbers.
QStringList JournalNames()
{
    constexpr int NameColumn = 7;
    QStringList names;
    // A file source has its journals in text records, with the name from column 7 on; a relational
    // one is queried. If that database does not open, the list is empty.
    if (!IsRDBName(RefDbPaths.PdfSource)) {
        for (const QString& record : ReadJournalRecords())
            names << record.mid(NameColumn);
    } else if (OpenRDB(RefDbPaths.PdfSource)) {
        for (const QSqlRecord& row : QueryRDB({"Journal"}, "LitRef_Codens_Lookup"))
            names << row.value(0).toString();
    }
    return names;
}

} // namespace

bool FindByLiterature(DataFileKind source)
{
    const Criteria criteria(LitRefAuthor, LitRefOpts);
    // Asked first, so that a blank search returns without any message about databases or index
    // files.
    if (criteria.IsBlank())
        return false;
    if (!PDFReady()) {
        IndexFileError(IndexFault::Absent);
        return false;
    }
    const std::optional<QString> path = RefIndexFile(source);
    if (!path)
        return false;

    ShowBusy(Status::Plain, Str::LoadingPdfData);
    const CitingCards citing = FindCitingCards(*path, criteria, source);
    const bool found = AppendToPhaseList(citing.Cards) > 0;
    if (citing.Full)
        ShowMsg(ResTextNum(Str::TooManyHits, MaxListedCards), Msg::Information);
    QStringList status;
    if (!found)
        status << Str::NoMatchFound;
    // Cited cards that could not be read are mentioned even when others were found.
    if (citing.Missing > 0)
        status << ResTextNum(Str::CitedCardsMissing, citing.Missing);
    ShowStatus(Status::Logged, status.join(' '));
    return found;
}

int ArticleYear(int typed)
{
    constexpr int Earliest = 1901;
    // 1850 becomes 1901 and a future year becomes the current one, while 0 and negative values
    // pass unchanged.
    return typed <= 0 ? typed : std::min(std::max(typed, Earliest), QDate::currentDate().year());
}

std::optional<QStringList> ListAuthors(DataFileKind source, LitRefKind kind, QChar initial)
{
    constexpr int ShortestText = 3, MostNames = 32000;
    const std::optional<QString> path = RefIndexFile(source);
    if (!path)
        return {};

    // The first spelling met for a key is the one shown; later ones are passed over.
    QHash<QString, QString> byKey;
    Progress progress(ResTextSub(Str::SearchingIndex, FilePart(*path)));
    ReadLiteratureIndex(*path, progress, [&](const IndexedReference& reference) {
        if (reference.Authors.size() < ShortestText || !IsOfKind(reference, kind))
            return true;
        const QString authors = FromFirstLetter(reference.Authors);
        const QString key = PrimaryAuthorKey(authors);
        // The key is in capitals, so the initial has to be a capital letter too.
        if (!key.isEmpty() && (initial.isNull() || key.startsWith(initial)) && !byKey.contains(key))
            byKey.insert(key, authors);
        // The scan ends once this many different authors are gathered.
        return byKey.size() < MostNames;
    });
    QStringList names = byKey.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

QString PrimaryAuthor(const QString& authors)
{
    // A name and its initials are themselves separated by a comma, so the first author takes up
    // two sections.
    return authors.section(',', 0, 1);
}

QString JournalListFault()
{
    const QString path = ReferenceDataFile(CodenFileName);
    // A relational source keeps its journals in a table and needs no such file.
    return IsRDBName(RefDbPaths.PdfSource) || FileExists(path) ? QString() : ResTextSub(Str::FileMissing, path);
}

std::vector<Journal> ListJournals()
{
    std::vector<Journal> journals;
    for (const QString& name : JournalNames())
        journals.push_back({name.trimmed(), CountOf(journals) + 1});
    std::ranges::stable_sort(
        journals, [](const Journal& a, const Journal& b) { return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0; });
    return journals;
}

} // namespace kelo
