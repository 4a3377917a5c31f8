/*
 * Turns the browser's listing into output without changing the browser. Text file and clipboard
 * share TitledTable, which has the columns of the listing table, while paper gets the narrower
 * PrintedTable. The path of the current history line goes with each output, in the title or in the
 * subtitle.
 */
#include "gui/patternio/open/listingoutput.h"

#include "engine/core/folders.h"
#include "engine/core/prompts.h"
#include "engine/model/openoptions.h"
#include "engine/model/recentfiles.h"
#include "engine/patternio/listing/listingtable.h"
#include "engine/patternio/listing/patternbrowser.h"
#include "engine/reports/page/tablereport.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/reportlines.h"
#include "engine/services/files/textreports.h"
#include "gui/patternio/open/strings.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/safesave.h"
#include "platform/text.h"
#include "platform/textfile.h"

namespace kelo {
namespace {

QString PathText(const PatternBrowser& browser)
{
    return FileListHistory[browser.HistoryLine()].Path;
}

Table TitledTable(const PatternBrowser& browser)
{
    Table table = ListingTable(browser.Listing());
    // The path is added to the table's own title, so file and clipboard both name the place that
    // was listed.
    table.Title += InAngles(PathText(browser));
    return table;
}

/// Bare names, no scan parameters, and the size and date under one caption.
Table PrintedTable(const FileListing& listing)
{
    Table table{.Columns = {{Str::FileName, Align::Left}}};
    // The switches are tested here and again for each row, in the same order. A column added in
    // one place needs its cell in the other, or the texts slip under the wrong heading.
    if (OpenOptions.ShowScanID)
        table.Columns.push_back({Str::ScanId, Align::Left});
    if (OpenOptions.ShowSizeDate)
        table.Columns.push_back({Str::FileSizeAndDate});
    for (const ListedFile& file : listing.Files) {
        QStringList& cells = table.AddRow({file.FileName}).Cells;
        if (OpenOptions.ShowScanID)
            cells << file.ScanIdText;
        // Size and date form a single cell, matching the single column above, and the date is
        // turned into local time.
        if (OpenOptions.ShowSizeDate)
            cells << FileSizeText(file.FileSize) + "  " + DateTimeText(file.FileDate.toLocalTime());
    }
    return table;
}

} // namespace

void PrintFileListing(const PatternBrowser& browser)
{
    PrintTable({.Title = Str::PatternFileListing,
                .Tag = "pfl",
                .Body = PrintedTable(browser.Listing()),
                .Subtitle = FilesInFoldersText(browser.Listing().Count(), ListedFolderCount(browser.Listing())) +
                            SpInBrackets(PathText(browser)),
                .HeadBands = {},
                .ZoomPlot = false,
                .StampFolder = false});
}

void SaveFileListing(const PatternBrowser& browser)
{
    // The program's file name lends only its last part; the folder offered is the one being
    // browsed.
    const std::optional<QString> path = FileDialog({.Mode = FileDialogMode::Save,
                                                    .Folder = browser.Folder(),
                                                    .FileName = FilePart(ProgFileName("txt")),
                                                    .Extension = "*.txt",
                                                    .Title = Str::PatternFileListing});
    const Table table = TitledTable(browser);
    // A cancelled dialog gives no path and nothing is written. The file holds the title, an empty
    // line and then the lines of the table.
    if (path)
        WriteOutput(*path, [&] { SaveLines(*path, QStringList{table.Title, {}} + TableLines(table)); });
}

void CopyFileListing(const PatternBrowser& browser)
{
    // Built from the same table as the saved text, so a new column in ListingTable reaches both.
    CopyListToClipboard(TitledTable(browser), {.Pattern = PatternLines::Without});
}

} // namespace kelo
