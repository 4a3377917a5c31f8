/*
 * Turns a FileListing into rows and columns of text, and writes the caption above it. It reads no
 * pattern files: a cell shows what the listing knows so far and stays blank for the rest, so
 * whoever wants full columns must have them read beforehand. ShownListColumns settles the columns,
 * and heads and cells both follow that one list, so they cannot get out of step. The caption draws
 * on the chosen order, the filter and the counts in the listing.
 */
#include "engine/patternio/listing/listingtable.h"

#include "engine/core/datetext.h"
#include "engine/model/colortables.h"
#include "engine/model/scans.h"
#include "engine/patternio/listing/listfilter.h"
#include "engine/patternio/listing/strings.h"
#include "engine/services/files/reportlines.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace kelo {
namespace {

TableColumn HeadOf(ListColumn column)
{
    // Indexed by ListColumn, so the captions must stand in the order of that enumeration.
    constexpr std::array Captions{Str::FileName, Str::ScanId, Str::ScanParameters, Str::SizeColumn, Str::Date};
    return {Captions.at(std::size_t(column)), Align::Left};
}

QString DateCell(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    // File dates are kept in UTC for sorting and turned into local time only here.
    return OpenOptions.ShortDate ? DateText(date.toLocalTime()) : DateTimeText(date.toLocalTime());
}

QString CellOf(const ListedFile& file, ListColumn column, bool withPath)
{
    switch (column) {
    case ListColumn::Name:
        break;
    case ListColumn::ScanId:
        return file.ScanIdText;
    case ListColumn::ScanParameters:
        return file.ScanText;
    case ListColumn::Size:
        // Zero stands for a size not yet read as well as for an empty file, so neither shows a
        // number.
        return file.FileSize > 0 ? FileSizeText(file.FileSize) : QString();
    case ListColumn::Date:
        return DateCell(file.FileDate);
    }
    return withPath ? file.Path() : file.FileName;
}

// Answers the format whose rows are to be coloured, or nothing. For all types, the current pattern
// sets the format, so one must be loaded.
std::optional<PatternFormat> ColoredFormat(const FileListing& listing, PatternFormat chosen)
{
    if (!OpenOptions.ColorSameType || (chosen == PatternFormat::All && ScanCount() == 0))
        return std::nullopt;
    const PatternFormat format = chosen == PatternFormat::All ? CurrentScan.FormatCode : chosen;
    // If 12 of 12 files have the format, colour would set none apart. An empty listing, with 0 of
    // 0, counts as alike too.
    const bool allAlike = std::ranges::count(listing.Files, format, &ListedFile::TypeCode) == listing.Count();
    return allAlike ? std::nullopt : std::optional(format);
}

} // namespace

std::vector<ListColumn> ShownListColumns()
{
    std::vector columns{ListColumn::Name};
    if (OpenOptions.ShowScanID)
        columns.push_back(ListColumn::ScanId);
    if (OpenOptions.ShowScanParams)
        columns.push_back(ListColumn::ScanParameters);
    // The short date makes the table narrower by dropping the size column along with the time of
    // day.
    if (OpenOptions.ShowSizeDate && !OpenOptions.ShortDate)
        columns.push_back(ListColumn::Size);
    if (OpenOptions.ShowSizeDate)
        columns.push_back(ListColumn::Date);
    return columns;
}

bool PathInNames(const FileListing& listing)
{
    // In a folder's listing the files share one folder, so a path would tell nothing new.
    return OpenOptions.IncludePath && listing.Origin != ListOrigin::Folder;
}

Table ListingTable(const FileListing& listing, PatternFormat chosen)
{
    const std::vector<ListColumn> columns = ShownListColumns();
    const bool withPath = PathInNames(listing);
    const std::optional<PatternFormat> colored = ColoredFormat(listing, chosen);

    Table table{.Title = OpenListCaption(listing)};
    std::ranges::transform(columns, std::back_inserter(table.Columns), HeadOf);
    // The first column is the name in every case, as ShownListColumns starts with it.
    table.Columns.front().Editable = !withPath;
    for (const ListedFile& file : listing.Files) {
        TableRow& row = table.AddRow({});
        for (const ListColumn column : columns)
            row.Cells << CellOf(file, column, withPath);
        // An empty `colored` equals no format, so no row gets a colour then.
        if (file.TypeCode == colored)
            row.Color = ToQColor(WindowColors.ListLineColor);
    }
    return table;
}

QString OpenListCaption(const FileListing& listing)
{
    // Until the first files are in, a count would say that the folder is empty.
    if (!listing.Complete && listing.Files.empty())
        return {};
    // Stands in the order of the ListOrder codes, which start at 1, hence the -1 below: Date is 3
    // and takes entry 2. The order by number in the name shares the caption of the order by name.
    constexpr std::array Sorted{Str::SortedOnName, Str::SortedOnSize, Str::SortedOnDate, Str::SortedOnScanId,
                                Str::SortedOnName};
    QString caption = ResTextNum(Sorted.at(std::size_t(ChosenListOrder()) - 1), listing.Count());
    // Shown only if files were left out by the limit or a stop, as when 10,000 of 12,000 are
    // listed.
    if (listing.TotalFound > listing.Count())
        caption += ", " + FilesInFoldersText(listing.TotalFound, listing.FolderCount);
    // Tells the user why a folder may seem empty.
    if (listing.Files.empty() && ListFilterOn())
        caption += AddParen(Str::FileFilterOn);
    return caption + ' ';
}

QString FilesInFoldersText(int files, int folders)
{
    return ResTextSub(Str::FilesInFolders, NumText(files), NumText(folders));
}

int ListedFolderCount(const FileListing& listing)
{
    if (listing.Origin == ListOrigin::Folder)
        return 1;
    QSet<QString> folders;
    for (const ListedFile& file : listing.Files)
        folders.insert(file.FileFolder);
    // An empty search result still counts as one folder.
    return std::max(int(folders.size()), 1);
}

} // namespace kelo
