/*
 * Edits a listing of frequent hits in memory: sorting it, erasing entries and merging those whose
 * cards show the same phase. Entries are numbered from 1, and the selection follows its entry
 * through each change of order. Erasing and compacting both end in RemoveEntries, which backs up
 * the file, moves the selection and notes that there is something to save. Compacting also writes
 * the duplicate groups, at once and whether or not the listing is saved later.
 */
#include "engine/searchmatch/setup/hitlisting.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/progress.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/cardreader.h"
#include "engine/refdb/databases.h"
#include "engine/refdb/index/cardindex.h"
#include "engine/searchmatch/setup/duplicategroups.h"
#include "engine/searchmatch/setup/strings.h"
#include "engine/services/files/fileactions.h"
#include "platform/convert.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/textfile.h"

#include <QFile>

#include <algorithm>
#include <numeric>

namespace kelo {
namespace {

constexpr int HighestCount = 32766; // A line with a higher one would not be read again.
constexpr int LowestCommonCount = 3;

/// Names in the alphabetical order of the user's language, as the other lists have them.
bool ComesBefore(const FrequentHit& a, const FrequentHit& b, HitListing::Order order, const TextOrder& byName)
{
    if (order == HitListing::Order::Name)
        return byName(a.Name, b.Name);
    return order == HitListing::Order::Number ? a.Id.Key() > b.Id.Key() : a.Count > b.Count;
}

std::optional<LineIndexRec> ReadLineRecord(const CardId& id)
{
    const auto place = LocateCard(id);
    // Empty when no database has the card; Compact takes that as a reason to drop the entry.
    return place ? std::optional(place->Index->LineIndex()[place->Record]) : std::nullopt;
}

void AddToDuplicateGroup(QStringList& group, const FrequentHit& duplicate)
{
    // The duplicate brings the members of its own group along, so cards it absorbed earlier are
    // not lost from view under the new representative.
    group << GroupMemberText(duplicate.Id, duplicate.Name) << LoadDuplicateGroup(duplicate.Id).value_or(QStringList());
    group.removeDuplicates();
}

/// The entries from firstOther on, other than target, whose cards have its lines and lie in the same kind of set. An
/// entry of that kind whose card no database has is marked as gone.
std::vector<int> DuplicatesOf(int target, int firstOther, const NumberedList<FrequentHit>& entries,
                              const NumberedList<std::optional<LineIndexRec>>& lines, std::vector<bool>& gone)
{
    std::vector<int> duplicates;
    // The target must have a line record; Compact sees to that before it calls.
    const LineIndexRec& own = *lines[target];
    for (int other = firstOther; other <= lines.Count(); ++other) {
        if (other == target || gone[other] || InCalcSets(entries[target].Id.Set) != InCalcSets(entries[other].Id.Set))
            continue;
        // Later targets skip an entry marked here, so a missing card is met only once in a run.
        if (!lines[other])
            gone[other] = true;
        else if (SameLinePattern(own, *lines[other]))
            duplicates.push_back(other);
    }
    return duplicates;
}

QString LineOf(const FrequentHit& hit)
{
    return QStringList{QString::number(hit.Count), FormatPDFNum(hit.Id), hit.Name}.join(u'\t');
}

} // namespace

HitListing::HitListing() : m_path(HitListingFile(RefDbPaths.HitListName))
{
    if (!FileExists(m_path))
        return;
    m_path = FindFile(m_path);
    Guarded("fhl", [&] {
        for (const QString& line : ReadLines(m_path)) {
            // Hits past the limit are neither shown nor compacted, but SaveHitListing writes them
            // back after the others.
            if (const auto hit = ParseFrequentHit(line); hit && m_entries.Count() < MaxListingEntries)
                m_entries.Add(*hit);
            else if (hit)
                m_beyondLimit.push_back(*hit);
        }
    });
    Sort(Order::Name);
    // Selected after the sort, so that it is the first name in the list; 0 for an empty listing.
    m_selected = std::min(1, m_entries.Count());
}

QStringList HitListing::FileNames() const
{
    // The open file comes first, and removeDuplicates drops its second mention where it lies in
    // the user's folder too.
    QStringList names = QStringList{FilePart(m_path)} + ListFiles(UserFolder, "*.hit");
    names.removeDuplicates();
    return names;
}

Table HitListing::Tabulate() const
{
    Table table{Str::SMHitListing,
                {{GetResText(Str::PhaseId) + AddParen(QString::number(m_entries.Count())), Align::Left},
                 {Str::PdfNumber, Align::Centre},
                 {StripAmpersand(Str::SearchTabHits)}},
                {}};
    // Rows keep the order of the entries, so row 1 is entry 1.
    for (const FrequentHit& hit : m_entries)
        table.AddRow({hit.Name, FormatPDFNum(hit.Id), QString::number(hit.Count)});
    return table;
}

void HitListing::Sort(Order order)
{
    std::vector<int> ranking(m_entries.Items().size());
    std::iota(ranking.begin(), ranking.end(), 1);
    const TextOrder byName;
    // The sort is stable: entries that tie keep the order they had, so sorting by name and then by
    // count leaves equal counts in order of name.
    std::ranges::stable_sort(ranking,
                             [&](int a, int b) { return ComesBefore(m_entries[a], m_entries[b], order, byName); });

    NumberedList<FrequentHit> sorted;
    // The old selection is kept aside because m_selected changes within the loop. With the ranking
    // 2, 1, 3 and entry 2 selected, it becomes 1 at the first step; compared with that, entry 1
    // would then wrongly move it to 2.
    const int selected = m_selected;
    for (const int entry : ranking) {
        sorted.Add(m_entries[entry]);
        if (entry == selected)
            m_selected = sorted.Count();
    }
    m_entries = std::move(sorted);
    m_order = order;
}

void HitListing::EraseSelected()
{
    RemoveEntries([this](int entry) { return entry == m_selected; });
}

bool HitListing::EraseFromSelected()
{
    // A count of 3 or more at the selected entry refuses the erasure, as does a listing last
    // sorted by name or number.
    if (m_order != Order::Count || m_entries[m_selected].Count >= LowestCommonCount)
        return false;
    RemoveEntries([this](int entry) { return entry >= m_selected; });
    return true;
}

void HitListing::CompactSelected()
{
    // Equal bounds tell Compact to compare the one target with the whole listing, not just with
    // what follows it.
    if (!m_entries.Empty())
        Compact(m_selected, m_selected);
}

void HitListing::CompactAll()
{
    // With the most frequent first, the entry that absorbs is the one found more often. The last
    // entry needs no turn as target, as nothing follows it. Counts grow by merging, hence the
    // second sort.
    Sort(Order::Count);
    Compact(1, m_entries.Count() - 1);
    Sort(Order::Count);
}

void HitListing::Compact(int firstTarget, int lastTarget)
{
    if (!PDFReady())
        return;
    Progress progress(WorkingText());

    // The records are read once for all entries, in step with their numbers, as each target is
    // compared with many others.
    NumberedList<std::optional<LineIndexRec>> lines;
    for (const FrequentHit& hit : m_entries)
        lines.Add(ReadLineRecord(hit.Id));
    // Absorbed, or looked at and without a card. An entry that a stopped run did not reach, or that it compared with
    // no card of its kind of set, stays whether its card can be had or not.
    std::vector<bool> gone(std::size_t(m_entries.Count()) + 1);

    for (int target = firstTarget; target <= lastTarget && progress.Update(target - firstTarget, lastTarget);
         ++target) {
        if (gone[target])
            continue;
        if (!lines[target]) {
            gone[target] = true;
            continue;
        }
        FrequentHit& keeper = m_entries[target];
        // In a full run the entries above the target have had their turn, so only those below are
        // compared.
        const std::vector<int> duplicates =
            DuplicatesOf(target, firstTarget == lastTarget ? 1 : target + 1, m_entries, lines, gone);
        if (duplicates.empty())
            continue;

        QStringList group = LoadDuplicateGroup(keeper.Id).value_or(QStringList());
        for (const int duplicate : duplicates)
            AddToDuplicateGroup(group, m_entries[duplicate]);
        // The group is written before the entries are merged. If that fails the run ends with
        // these duplicates still listed, while earlier merges stand.
        if (!SaveDuplicateGroup(keeper.Id, group))
            break;
        for (const int duplicate : duplicates) {
            // Counts add up to the limit at most: 32000 and 900 give 32766.
            keeper.Count = std::min(keeper.Count + m_entries[duplicate].Count, HighestCount);
            gone[duplicate] = true;
        }
    }
    RemoveEntries([&](int entry) { return gone[entry]; });
}

void HitListing::ChangeRepresentative(int member)
{
    FrequentHit& hit = m_entries[m_selected];
    QStringList group = LoadDuplicateGroup(hit.Id).value_or(QStringList());
    // A member number outside the group gives an empty text, which has no card number, so nothing
    // is changed.
    const QString chosen = group.value(member);
    const auto id = GroupMemberId(chosen);
    if (!id)
        return;
    // The old representative takes the place of the chosen member, so the group keeps its size.
    // The entry keeps its count.
    group[member] = GroupMemberText(hit.Id, hit.Name);
    // The listing is written back only when it lost entries, so an exchange alone leaves its file as it was.
    if (SaveDuplicateGroup(*id, group))
        hit = {*id, hit.Count, GroupMemberName(chosen)};
}

// Calls `unwanted` with the numbers from before the removal. The callers' conditions may read
// m_selected, so it must not change until the loop is done.
void HitListing::RemoveEntries(const std::function<bool(int)>& unwanted)
{
    NumberedList<FrequentHit> kept;
    int keptAbove = 0;
    for (int entry = 1; entry <= m_entries.Count(); ++entry) {
        if (!unwanted(entry)) {
            kept.Add(m_entries[entry]);
            keptAbove += entry < m_selected;
        }
    }
    // Nothing lost means no backup and nothing to save.
    if (kept.Count() == m_entries.Count())
        return;
    // Only the first loss makes a backup, while the file still has its state from before the
    // editing.
    if (!std::exchange(m_backedUp, true))
        BackupHitListing();
    m_entries = std::move(kept);
    // The selection stays with its entry, or passes to the next one kept. With entry 4 of 6
    // selected and 2 and 4 erased, two are kept above it, so it becomes 3, which was entry 5.
    // After erasing the end it is the last entry, and 0 when none is left.
    m_selected = std::min(keptAbove + 1, m_entries.Count());
    m_changed = true;
}

/// quartz.hit is copied to quartz(0).hit, and that to quartz(1).hit; or to the next number that is free.
void HitListing::BackupHitListing() const
{
    const QString name = BaseName(m_path);
    // The 64-bit number leaves room for adding 1 even to the highest int that the name can give.
    qint64 number = name.contains(u'(') ? qint64(ClampToInt(Val(name.section(u'(', 1)))) + 1 : 0;
    const auto backup = [&] {
        return FolderPart(m_path) + name.section(u'(', 0, 0) + Paren(QString::number(number)) + ".hit";
    };
    while (FileExists(backup()))
        ++number;
    QFile::copy(m_path, backup());
}

void HitListing::SaveHitListing()
{
    if (!std::exchange(m_changed, false))
        return;
    QStringList lines;
    std::ranges::transform(m_entries, std::back_inserter(lines), LineOf);
    std::ranges::transform(m_beyondLimit, std::back_inserter(lines), LineOf);
    if (lines.isEmpty())
        KillFile(m_path);
    else
        SaveLines(m_path, lines);
}

} // namespace kelo
