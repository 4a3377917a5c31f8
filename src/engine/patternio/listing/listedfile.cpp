/*
 * Reads from disk what a ListedFile lacks, tells whether the file has changed since, and puts
 * listings in order. Two fields remember what is known: a valid FileDate means that size and date
 * are in, and an IdState other than Unread means that the scan data has been tried. Reading scan
 * data gets size and date first, and ForgetIfChanged later compares these with the disk.
 * SortListing takes its order from OpenOptions.SortKey, which ChooseListOrder sets.
 */
#include "engine/patternio/listing/listedfile.h"

#include "engine/model/openoptions.h"
#include "engine/patternio/listing/strings.h"
#include "engine/patternio/patternfile.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace kelo {
namespace {

QString ScanParameterText(const PatternRec& scan)
{
    return QStringList{FormatNum(scan.StartAngle, 3), FormatNum(scan.EndAngle, 3), FormatNum(scan.StepSize, 4),
                       FormatNum(scan.DwellTime, 2)}
        .join('/');
}

/// The key of the natural order: the number that a name starts with; else its first letter's code in millions plus
/// the first number before the extension, so that "run9" comes before "run10"; else that code less 32 in millions, so
/// that names without a number come first, by their first letter.
std::int64_t NaturalKey(const QString& name)
{
    constexpr std::int64_t PerLetter = 1000000;
    const QString upper = name.toUpper();
    // The cap keeps a long run of digits within the range of int64, beyond which the conversion
    // would be undefined.
    const auto rounded = [](QStringView text) { return std::int64_t(std::nearbyint(std::min(Val(text), 1e15))); };
    if (const std::int64_t leading = rounded(upper); leading > 0)
        return leading;
    if (upper.isEmpty())
        return 0;
    const std::int64_t letter = upper.front().unicode();
    // The letter at 0 is in the key already, and the search ends at the first dot. "run10.dat"
    // gives 82 * 1000000 + 10 = 82000010, one more than "run9.dat".
    for (qsizetype i = 1; i < upper.size() && upper[i] != u'.'; ++i) {
        if (upper[i] >= u'0' && upper[i] <= u'9') {
            if (const std::int64_t key = letter * PerLetter + rounded(QStringView(upper).sliced(i)); key > 0)
                return key;
            break;
        }
    }
    // "run.dat" gives 50000000. Even a name with Z, at 58000000, stays below the 65000010 of
    // "a10".
    return (letter - 32) * PerLetter;
}

bool Before(ListOrder order, const TextOrder& textBefore, const ListedFile& a, const ListedFile& b)
{
    switch (order) {
    case ListOrder::Size:
        return a.FileSize < b.FileSize;
    case ListOrder::Date:
        return a.FileDate < b.FileDate;
    case ListOrder::ScanId:
        return textBefore(a.ScanIdText, b.ScanIdText);
    case ListOrder::NumberInName:
        return NaturalKey(a.FileName) < NaturalKey(b.FileName);
    case ListOrder::Name:
        break;
    }
    return textBefore(a.FileName, b.FileName);
}

} // namespace

void ReadSizeAndDate(ListedFile& file)
{
    if (file.FileDate.isValid())
        return;
    // A name whose bytes are no UTF-8 is asked of the system by those bytes.
    if (HoldsUndecodedBytes(file.FileName)) {
        const auto [size, date] = SizeAndDateOf(file.Path());
        file.FileSize = size;
        file.FileDate = date.toUTC();
        return;
    }
    const QFileInfo info(file.Path());
    file.FileSize = info.size();
    file.FileDate = info.lastModified().toUTC(); // Local times are slow to compare.
}

PatternFormat ReadScanData(ListedFile& file)
{
    // Once tried, even in vain, a file is not opened again until IdState is set back. The answer
    // is then the stored TypeCode, so a caller that wants the true format must keep the first
    // answer.
    if (file.IdState != ScanIdState::Unread)
        return file.TypeCode;
    // Before the contents, so that a write during the reading leaves an older date here, which
    // ForgetIfChanged notices.
    ReadSizeAndDate(file);
    const std::optional<ScanSummary> summary = ReadScanSummary(file.Path(), file.TypeCode);
    if (!summary) {
        file.IdState = ScanIdState::Unreadable;
        file.ScanIdText = Str::UnreadableScanId;
        return file.TypeCode;
    }
    file.IdState = summary->Id.IdLen != 0 ? ScanIdState::Rewritable : ScanIdState::Fixed;
    file.ScanIdText = summary->Header.Title.trimmed();
    file.ScanText = summary->NumPoints > 0 ? ScanParameterText(summary->Header) : QString(); // a title alone
    return summary->Header.FormatCode;
}

bool ForgetIfChanged(ListedFile& file)
{
    if (!file.FileDate.isValid())
        return false;
    // The new record has no date yet, so ReadSizeAndDate does ask the disk. A file that has gone
    // yields an invalid date and so counts as changed.
    ListedFile now{.FileFolder = file.FileFolder, .FileName = file.FileName};
    ReadSizeAndDate(now);
    if (now.FileSize == file.FileSize && now.FileDate == file.FileDate)
        return false;
    file = {.TypeCode = file.TypeCode, .FileFolder = file.FileFolder, .FileName = file.FileName};
    return true;
}

bool ScanDataShown()
{
    return OpenOptions.ShowScanID || OpenOptions.ShowScanParams;
}

ListOrder ChosenListOrder()
{
    // A key of -3 gives Date, its sign being left to SortListing; 0 or 9 falls back to Name.
    const int key = std::abs(OpenOptions.SortKey);
    return key >= int(ListOrder::Name) && key <= int(ListOrder::NumberInName) ? ListOrder(key) : ListOrder::Name;
}

void ChooseListOrder(ListOrder order)
{
    OpenOptions.SortKey = OpenOptions.SortKey == int(order) ? -int(order) : int(order);
}

void SortListing(FileListing& listing)
{
    const ListOrder order = ChosenListOrder();
    // The comparisons read nothing themselves, so both values must be in before the sort starts.
    if (order == ListOrder::Size || order == ListOrder::Date)
        std::ranges::for_each(listing.Files, ReadSizeAndDate);
    const bool reversed = OpenOptions.SortKey < 0;
    const TextOrder textBefore;
    // Swapping the arguments, instead of negating the answer, keeps equal files from each counting
    // as before the other, which the sort forbids.
    std::ranges::stable_sort(listing.Files, [&](const ListedFile& a, const ListedFile& b) {
        return reversed ? Before(order, textBefore, b, a) : Before(order, textBefore, a, b);
    });
}

} // namespace kelo
