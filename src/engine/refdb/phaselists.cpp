/*
 * Turns list files into cards or overlay records, and writes cards back out as lines of text. A
 * name is first resolved to a path, its extension then picks the parser, and every parser of cards
 * yields the same intermediate record of what the file says. Each such record is looked up in the
 * databases before it counts as a card, and the file's own name, formula or RIR is laid over the
 * result afterwards. Overlay records skip that lookup and carry just the settings. The cards can
 * then be appended to the shared PhaseIdList, which takes no card twice and has a size limit.
 */
#include "engine/refdb/phaselists.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/refdb.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/status.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/strings.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/formats/hitfile.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QRegularExpression>

#include <algorithm>

namespace kelo {
namespace {

const QString NameSeparator = QStringLiteral(" | ");
constexpr int RirWidth = 7;
constexpr int LineCountCell = 7; // of the overlay list's report, counted from the one after the card number

/// Runs `read` on the list file; reports one that is missing or damaged.
void ReadListFile(const QString& name, const std::function<void(const QString& path)>& read)
{
    // The extension is the sole clue to the format, so a name such as "mine" becomes "mine.xml"
    // before the search.
    const QString file = PhaseListKind(name) == ListKind::None ? name + ".xml" : name;
    // A name with a folder gets one empty prefix and so is tried exactly as given. Otherwise the
    // order matters: a list in the output folder hides one of the same name in the work or user
    // folder.
    const QStringList folders =
        FolderPart(file).isEmpty() ? QStringList{OutputFolder(), WorkFolder, UserFolder} : QStringList{""};
    for (const QString& folder : folders) {
        if (const QString path = FindFile(folder + file); !path.isEmpty()) {
            ReadInput("pdl", path, read);
            return;
        }
    }
    ShowCantFind(file);
}

/// A row of the overlay list's report: the name and the formula, the card number or d-I file, then I%, 2T(0), d/d(0),
/// RIR, Wt%, tag, size and the number of lines.
std::optional<OverlayRec> OverlayOfRow(const QString& row, const QString& folder)
{
    // The captures are the tick mark, the name with the formula, the card number or d-I file, and
    // the remaining cells. Single spaces may occur inside a name, so it takes two spaces or a tab
    // to end one. Titles and other lines without this layout do not match and give no entry.
    static const QRegularExpression layout(
        R"(^\[([x ])\] (.*)(?:  |\t)\s*(?:[PC]DF#)?(\d\d[-+]\d{4}|\S.*\.dsp)(?:  |\t)(.*)$)",
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cellGap(R"(\t|\s{2,})");
    const auto match = layout.match(row.trimmed());
    if (!match.hasMatch())
        return {};
    OverlayRec entry{.Shown = match.captured(1) == " " ? OverlayShown::Hidden : OverlayShown::Ticked};
    entry.IsCard = FileExt(match.captured(3)) != "dsp";
    // Tabs and runs of blanks become one space here, so that a cell's index is its position among
    // the words: in "50.0 0.02 1.001 3.41" the cell 3 is the RIR.
    const QStringList cells = match.captured(4).simplified().split(u' ');
    const auto number = [&](int cell) { return ToFloat(Val(cells.value(cell))); };
    if (entry.IsCard) {
        entry.Id = TryPDFNum(match.captured(3)).value_or(CardId());
        // The name stands alone where the card has no formula.
        const QStringList named = match.captured(2).split(cellGap, Qt::SkipEmptyParts);
        // The first part is the name and the last one the formula, so "Quartz  SiO2" gives both,
        // while "Quartz" alone leaves the formula empty.
        entry.Listed.Name = named.value(0).trimmed();
        entry.Listed.Formula = named.size() > 1 ? named.last().trimmed() : QString();
        // A count that is missing or not a number becomes 0.
        entry.Listed.LineCount = std::max(cells.value(LineCountCell).toInt(), 0);
    } else {
        entry.FileName = FilePart(match.captured(3));
        // The d-I file is taken to lie beside the list: a folder written in the row is dropped by
        // FilePart above.
        entry.Folder = folder;
    }
    // The list shows the scale rounded, and a scale of 0 would stand for "none" and come back as 100 %: the smallest
    // scale that the list can be given is the nearest to what was saved.
    entry.IScale = std::clamp(number(0), 0.01F, 900.F) / 100;
    entry.Shift2T = number(1);
    entry.DRatio = number(2);
    entry.RIR = number(3);
    // The report has percentages and the record has fractions: 25 becomes 0.25.
    entry.WtPct = number(4) / 100;
    entry.Tag = AmountTagOf(cells.value(5));
    return entry;
}

std::vector<OverlayRec> OverlaysIn(const QString& path)
{
    if (PhaseListKind(path) == ListKind::Xml)
        return Command::ReadXmlPhaseList(path);
    std::vector<OverlayRec> entries;
    for (const QString& row : ReadLines(path))
        if (auto entry = OverlayOfRow(row, FolderPart(path)))
            entries.push_back(std::move(*entry));
    return entries;
}

/// What a list file says about a card: its number and match, and perhaps the user's own name or RIR for it.
struct ListedCard {
    // For the text formats only the number is filled in; hit files, XML and overlay reports give
    // more.
    CardEntry Card;
    QString OwnName;
    // 0 means that the file gives none, and the RIR of the database then stands.
    float OwnRir = 0;
    bool OwnEntry = false;      // the file holds the entry with the name, formula and Z that the list gave it
    std::optional<ListedAs> As; // where the file tells the card by more than its number
};

std::vector<ListedCard> CardsInText(const QString& path, ListKind kind)
{
    // Exactly four digits follow the sign, so whatever comes next belongs to the rest of the line,
    // even with no space between: "46-10453.41" splits into 46-1045 and 3.41.
    static const QRegularExpression numbered(R"(^\s*(\d\d[-+]\d{4})(.*)$)");
    std::vector<ListedCard> cards;
    for (const QString& line : ReadLines(path)) {
        const auto match = numbered.match(line);
        if (const auto id = TryPDFNum(match.captured(1))) {
            ListedCard& listed = cards.emplace_back(ListedCard{{.Id = *id}});
            const QString rest = match.captured(2).trimmed();
            // Only the first word after the number counts; the caption behind it is for the reader
            // of the file.
            if (kind == ListKind::Rirs)
                listed.OwnRir = ToFloat(Val(rest.section(u' ', 0, 0)));
            else if (RefDbOptions.OwnNames)
                listed.OwnName = rest.section(NameSeparator.trimmed(), 0, 0).trimmed();
            // This does not depend on the OwnNames option: the name and formula here serve to
            // recognise the card, not to rename it. A line without the bar leaves As empty, and
            // its card is then looked up by number alone.
            if (kind == ListKind::Names && rest.contains(NameSeparator.trimmed()))
                listed.As = ListedAs{.Name = rest.section(NameSeparator.trimmed(), 0, 0),
                                     .Formula = rest.section(NameSeparator.trimmed(), 1)};
        }
    }
    return cards;
}

std::vector<ListedCard> CardsIn(const QString& path)
{
    const ListKind kind = PhaseListKind(path);
    if (kind == ListKind::Names || kind == ListKind::Rirs)
        return CardsInText(path, kind);

    std::vector<ListedCard> cards;
    if (kind == ListKind::Hits) {
        for (const CardEntry& card : DecodeHitFile(ReadBytes(path)))
            cards.push_back(
                {.Card = card,
                 .OwnEntry = true,
                 .As = ListedAs{card.Name, card.Formula, card.LineCount, card.Summary.Edge, card.Chemistry}});
        return cards;
    }
    if (kind == ListKind::Xml) {
        for (const CardEntry& card : Command::ReadXmlCardList(path))
            cards.push_back({.Card = card,
                             .OwnEntry = true,
                             .As = ListedAs{card.Name, card.Formula, card.LineCount, card.Summary.Edge}});
        return cards;
    }
    // The match travels with the card, but OwnEntry stays false, so the name and formula will come
    // from the database. Entries of d-I files have no card and are left out.
    for (const OverlayRec& entry : OverlaysIn(path))
        if (entry.IsCard)
            cards.push_back({.Card = {.Id = entry.Id,
                                      .Db = entry.Db,
                                      .Shift2T = entry.Shift2T,
                                      .IScale = entry.IScale,
                                      .DRatio = entry.DRatio},
                             .As = entry.Listed});
    return cards;
}

QString ListLine(const CardEntry& card, ListKind kind)
{
    if (kind == ListKind::Rirs)
        return CardPDFNum(card) + PadEnd(Format(card.Summary.RIR, "#0.00"), RirWidth) + ' ' + PhaseCaption(card);
    return CardPDFNum(card) + ' ' + card.Name + NameSeparator + card.Formula;
}

} // namespace

ListKind PhaseListKind(const QString& name)
{
    const QStringList extensions{"pdf", "plf", "who", "own", "xml"};
    // The extensions must stay in the order of ListKind after None. An unknown one has the index
    // -1 and so gives None; "who" has the index 2 and gives 3, which is Names.
    return ListKind(extensions.indexOf(FileExt(name)) + 1);
}

std::vector<CardEntry> CardsOfListFile(const QString& name)
{
    std::vector<ListedCard> listed;
    ReadListFile(name, [&](const QString& path) { listed = CardsIn(path); });
    std::vector<CardEntry> cards;
    // Nothing listed, or no usable index, gives an empty result before any card is read.
    if (listed.empty() || !CheckPDFIndex())
        return cards;
    QStringList others;
    for (auto& [card, ownName, ownRir, ownEntry, as] : listed) {
        // The copy keeps what the file said, since reading the card can replace its fields.
        const CardEntry saved = card;
        PreferCurrentDatabase(card);
        // ReadCard can only tell read from absent. Other therefore comes from ReadListedCard
        // alone, which is why `as` may be dereferenced below without a test.
        const ListedRead read = as ? ReadListedCard(card, *as) : ReadCard(card) ? ListedRead::Read : ListedRead::Absent;
        if (read == ListedRead::Other)
            others << ListedCardNote(card, *as);
        // A number that now belongs to another card is dropped just like an absent one, after its
        // note has been collected.
        if (read != ListedRead::Read)
            continue;
        card.Name = ownName.isEmpty() ? card.Name : ownName;
        card.Summary.RIR = ownRir > 0 ? ownRir : card.Summary.RIR;
        if (ownEntry) {
            // A blank saved name gives way to the one from the database, whereas the formula and Z
            // are taken from the file even when they are empty.
            card.Name = saved.Name.trimmed().isEmpty() ? card.Name : saved.Name;
            card.Formula = saved.Formula;
            card.Summary.Z = saved.Summary.Z;
        }
        cards.push_back(std::move(card));
    }
    if (!others.isEmpty())
        ShowStatus(Status::Logged, others.join(' '));
    return cards;
}

std::vector<OverlayRec> ReadOverlayList(const QString& name)
{
    std::vector<OverlayRec> entries;
    ReadListFile(name, [&](const QString& path) { entries = OverlaysIn(path); });
    return entries;
}

int AppendToPhaseList(std::span<const CardEntry> cards)
{
    const int before = PhaseIdList.Count();
    // Looks up candidates by key instead of scanning the list for each card. Different cards may
    // share a key, hence the multi-hash, and SameCard has the last word. Entries are numbered from
    // 1.
    QMultiHash<int, int> entriesOfKey;
    for (int entry = 1; entry <= before; ++entry)
        entriesOfKey.insert(PhaseIdList[entry].Id.Key(), entry);

    bool full = false;
    for (const CardEntry& card : cards) {
        const auto isCard = [&](int entry) { return SameCard(PhaseIdList[entry].Id, PhaseIdList[entry].Db, card); };
        if (std::ranges::any_of(entriesOfKey.values(card.Id.Key()), isCard))
            continue;
        // Tested only once a card has proved to be new, so cards that are all listed already raise
        // no message even when the list is full.
        full = PhaseIdList.Count() >= MaxListedCards;
        if (full)
            break;
        PhaseIdList.Add(card);
        // Entering the new card as well catches a duplicate later in the same `cards`.
        entriesOfKey.insert(card.Id.Key(), PhaseIdList.Count());
    }
    const int added = PhaseIdList.Count() - before;
    // Listeners hear once for the whole batch, and not at all when nothing was added. This comes
    // before the message about a full list.
    if (added > 0)
        Notify(Changed::Hits);
    if (full)
        ShowMsg(ResTextNum(Str::TooManyHits, MaxListedCards), Msg::Information);
    return added;
}

int ReadPhaseList(const QString& name)
{
    return AppendToPhaseList(CardsOfListFile(name));
}

bool WritePhaseList(const QString& path, std::span<const CardEntry> cards)
{
    const ListKind kind = PhaseListKind(path);
    const ResText title = kind == ListKind::Rirs    ? Str::RirListKind
                          : kind == ListKind::Names ? Str::LocalNames
                                                    : Str::NumberListKind;
    QStringList lines{GetResText(Str::KeloPrefix) + GetResText(title)};
    for (const CardEntry& card : cards)
        lines << ListLine(card, kind);
    return WriteOutput(
        path, [&] { SaveLines(path, lines); }, "own");
}

bool WritePhaseList(const QString& path, std::span<const OverlayRec> overlays)
{
    // Only what a list line can show is carried over; shift and scale are not written, and d-I
    // overlays are left out. The initialisers are positional and depend on the field order of
    // CardEntry.
    std::vector<CardEntry> cards;
    for (const OverlayRec& overlay : overlays)
        if (overlay.IsCard)
            cards.push_back(
                {overlay.Id, overlay.Db, overlay.Name, overlay.Formula, overlay.MineralGroup, {.RIR = overlay.RIR}});
    return WritePhaseList(path, cards);
}

std::optional<QString> AskReadListName(ListOf what)
{
    return FileDialog(
        {.Folder = what == ListOf::Cards ? UserFolder : OutputFolder(),
         .Title = Str::SelectFileToRead,
         .Filters = {MakeFilter(Str::XmlDocument, "*.xml"), MakeFilter(Str::NumberListKind, "*.plf"),
                     MakeFilter(Str::RirListKind, "*.own"), MakeFilter(Str::LocalNames, "*.who"), Str::AllListingFiles},
         .FilterIndex = 1});
}

std::optional<QString> AskSaveListName(ListOf what)
{
    const bool overlays = what == ListOf::Overlays;
    // Card lists go where the retrieval window's box of list files looks for them.
    return FileDialog(
        {.Mode = FileDialogMode::Save,
         .Folder = overlays ? OutputFolder() : UserFolder,
         .FileName = CompanionName(overlays ? "pdf" : "plf"),
         .Filters = {overlays ? MakeFilter(Str::PdfOverlayList, "*.pdf") : MakeFilter(Str::NumberListKind, "*.plf"),
                     MakeFilter(Str::XmlDocument, "*.xml"), MakeFilter(Str::RirListKind, "*.own"),
                     MakeFilter(Str::LocalNames, "*.who"), MakeFilter(Str::NumberListKind, "*.txt")}});
}

QStringList LoadCardEntryList()
{
    const QString path = ProgFileName("crd");
    QStringList entries = FileExists(path) ? ReadLines(path) : QStringList();
    // Blank entries and those that name a folder are not offered again.
    entries.removeIf([](const QString& entry) { return entry.trimmed().isEmpty() || !FolderPart(entry).isEmpty(); });
    return entries;
}

void SaveCardList(const QStringList& entries)
{
    // An empty list removes the file rather than leaving an empty one; loading treats a missing
    // file as no entries.
    if (entries.isEmpty())
        KillFile(ProgFileName("crd"));
    else
        SaveLines(ProgFileName("crd"), entries);
}

} // namespace kelo
