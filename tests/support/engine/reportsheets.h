#pragma once

// Printed reports in tests: recorded sheet by sheet, or in a PDF file of the scratch folder.

#include "engine/graphics/page/pagemetrics.h"
#include "engine/model/prefs.h"
#include "engine/reports/page/tablereport.h"
#include "engine/surface/pdfprinter.h"
#include "engine/surface/recordingsurface.h"
#include "support/sandbox.h"

#include <QFile>

#include <deque>

namespace kelo {

using Sheets = std::deque<RecordingSurface>;

inline Sheets RecordReport(const std::function<void(ReportPage&)>& draw)
{
    Sheets sheets;
    ReportPage page(
        [&]() -> Surface& { return sheets.emplace_back(PageSize(Prefs.ReportOrientation), Medium::Paper); });
    draw(page);
    page.PrintPageStamp();
    return sheets;
}

inline Sheets RecordTable(const TableReport& report)
{
    return RecordReport([&](ReportPage& page) { DrawTableReport(page, report); });
}

/// The page shows the pattern's printed note while only that place asks for it, and leaves it out while all others do.
inline void ExpectNoteOnlyAt(NotePlace place, const std::function<void(ReportPage&)>& draw)
{
    PatternNotes.Printed = "Annealed for two hours at 600 C.";
    for (const bool wanted : {true, false}) {
        NotePrint.Entries.fill(!wanted);
        NotePrint[place] = wanted;
        const Sheets sheets = RecordReport(draw);
        EXPECT_EQ(!sheets.empty() && sheets[0].FindText(PatternNotes.Printed), wanted) << int(place);
    }
}

/// The program's printer for as long as it lives. The file goes to the folder KELO_SHOTS, if that is set.
struct ScopedPdfPrinter {
    explicit ScopedPdfPrinter(const QString& name = "report")
        : Path(qEnvironmentVariable("KELO_SHOTS", Scratch()) + '/' + name + ".pdf")
    {
        QFile::remove(Path);
        UsePrinter(std::make_unique<PdfPrinter>(Path));
    }
    ~ScopedPdfPrinter() { UsePrinter(nullptr); }

    int Pages() const { return int(BytesOf(Path).count("/Type /Page\n")); }

    const QString Path;
};

} // namespace kelo
