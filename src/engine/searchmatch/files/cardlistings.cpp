/*
 * Keeps two text lists of cards: those excluded from searches, and those found before with a count
 * of how often. ReadListing reads either one with the line parser it is given and passes over
 * lines the parser refuses. ExcludeHit appends to its file, while UpdateHitListing rewrites the
 * whole listing after raising the counts of the checked hits. Both lists are held to
 * MaxListingEntries.
 */
#include "engine/searchmatch/files/cardlistings.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/strings.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <algorithm>

namespace kelo {
namespace {

constexpr int NumberWidth = 7;
// Writing caps the count here and ParseFrequentHit refuses anything higher, so both must use the
// same limit or a capped line would become unreadable.
constexpr int MostHits = 32766;

/// The card number that the text begins with, and its length. The writers put "05-0586", and once "05+0586" for a
/// crystal-data card. A set or number of fewer digits, as a list typed by hand may have, is read as it stands, and a
/// number of another form, as "00-005-0586", as none: by the places of its digits alone "5-586" and that one named
/// 05-0086 and 00-0005.
std::optional<std::pair<CardId, qsizetype>> LeadingCardNumber(const QString& text)
{
    // The lookahead must exclude digits as well as the hyphen: otherwise "00-005-0586" would still
    // match after giving back a digit, as 00-00.
    static const QRegularExpression number(R"(^(\d{1,2})[-+](\d{1,4})(?![\d-]))");
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch() || match.captured(2).toInt() < 1)
        return std::nullopt;
    return std::pair{CardId{match.captured(1).toInt(), match.captured(2).toInt()}, match.capturedLength()};
}

template <class Entry>
std::vector<Entry> ReadListing(const char* tag, const QString& path, std::optional<Entry> (*parse)(const QString&))
{
    std::vector<Entry> entries;
    // A list that does not exist yet is simply empty, not an error.
    if (!FileExists(path))
        return entries;
    Guarded(tag, [&] {
        for (const QString& line : ReadLines(FindFile(path))) {
            if (const auto entry = parse(line); entry && std::ssize(entries) < MaxListingEntries)
                entries.push_back(*entry);
        }
    });
    return entries;
}

/// The other lines stay as they are, whether they can be read or not.
void CountInListing(QStringList& lines, const CardEntry& card)
{
    const auto lineOf = [&card](int count) {
        return QString::number(count) + u'\t' + FormatPDFNum(CardId::FromKey(card.Id.Key())) + u'\t' +
               PhaseCaption(card);
    };
    for (QString& line : lines) {
        // Only the first line of the card is raised; it is rewritten whole, with the current
        // caption.
        if (const auto entry = ParseFrequentHit(line); entry && entry->Id.Key() == card.Id.Key()) {
            line = lineOf(std::min(entry->Count + 1, MostHits));
            return;
        }
    }
    // A full listing still counts the cards it has but takes no new ones. Unreadable lines count
    // towards the limit here.
    if (lines.size() < MaxListingEntries)
        lines << lineOf(1);
}

} // namespace

QString ExclusionFile()
{
    return ProgFileName("tag");
}

std::optional<CardId> ParseExclusion(const QString& line)
{
    const QString text = line.trimmed();
    const auto number = LeadingCardNumber(text);
    // A number alone is not enough: "05-0586" has 7 characters and is refused, while the same with
    // a tab and a name passes.
    if (text.size() <= NumberWidth + 1 || !number)
        return std::nullopt;
    return number->first;
}

std::vector<CardId> ReadExclusions()
{
    return ReadListing("ntg", ExclusionFile(), ParseExclusion);
}

void ExcludeHit(const CardEntry& card)
{
    const std::vector<CardId> excluded = ReadExclusions();
    if (std::ranges::count(excluded, card.Id.Key(), &CardId::Key) > 0)
        return;
    // ReadExclusions never returns more than the limit, so a full list shows as exactly that many.
    if (std::ssize(excluded) >= MaxListingEntries)
        return ShowMsg(ResTextNum(Str::ExclusionListFull, MaxListingEntries), Msg::Information);
    AppendLines(ExclusionFile(), {FormatPDFNum(CardId::FromKey(card.Id.Key())) + u'\t' + PhaseCaption(card)});
    // CardRules reads the list when constructed, so the exclusion takes effect with the next rules
    // built, not in a search under way.
    SMParams.ApplyExclusions = true;
}

QString HitListingFile(const QString& name)
{
    return DataFileName(name.isEmpty() ? ProgBaseName : name, "hit");
}

std::optional<FrequentHit> ParseFrequentHit(const QString& line)
{
    // A line such as "1", tab, "05-0586", tab, "A" has just these 11 characters.
    constexpr int ShortestLine = 11;
    const QString text = line.trimmed();
    const qsizetype tab = text.indexOf(u'\t');
    if (text.size() < ShortestLine || tab < 1)
        return {};
    // The range is checked on the double, before the conversion to int, so a huge count is refused
    // and not overflowed.
    const double count = Val(text.left(tab));
    const QString numberAndName = text.mid(tab + 1);
    const auto number = LeadingCardNumber(numberAndName);
    if (!number || count < 1 || count > MostHits)
        return {};
    // Skips the separator after the number: in "05-0586", tab, "Quartz" the number takes 7
    // characters and the name starts at 8.
    return FrequentHit{number->first, static_cast<int>(count), numberAndName.mid(number->second + 1)};
}

std::vector<FrequentHit> ReadHitFrequencies()
{
    return ReadListing("hit", HitListingFile(RefDbPaths.HitListName), ParseFrequentHit);
}

void UpdateHitListing()
{
    if (SMCheckedCount() == 0)
        return;
    // Reading and saving share one guarded block, so an error thrown while reading skips the save
    // and the old counts are not overwritten.
    Guarded("hit", [] {
        const QString path = HitListingFile(RefDbPaths.HitListName);
        QStringList lines = FileExists(path) ? ReadLines(FindFile(path)) : QStringList();
        for (const CardEntry& hit : SMHits) {
            if (hit.Checked)
                CountInListing(lines, hit);
        }
        SaveLines(path, lines);
    });
}

} // namespace kelo
