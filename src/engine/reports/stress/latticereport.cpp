#include "engine/reports/stress/latticereport.h"

#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/stress/lattice.h"
#include "engine/stress/latticefiles.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr double LeastGraph = 1200; // twips

} // namespace

bool PrintLatticeReport(const QString& preset)
{
    return PrintReport({LatticeTitleText(), "p6c"}, [&](ReportPage& page) {
        const QString system = LatticeSystemNames().value(LatticeSet.CellType);
        double y = PrintGraphFrame(page, LatticeTitleText());
        y = PrintHeaderLines(page, y, ThirdLabel::Procedure, preset.trimmed() + SpInBrackets(system),
                             NotePlace::CellReport);
        const double line = page.ReportLineHeight(ReportLine::Row);
        if (const QString standard = IntStdLine(); !standard.isEmpty()) {
            y += line / 3;
            page.PrintAt(page.Band(y, line).adjusted(120, 0, 0, 0), standard);
            y += line + line / 3;
        }
        y = PrintResultList(page, y, LatticeTable());
        page.PrintRule(y, page.Area().left(), page.Area().right());
        y += 480;
        page.PrintAt(page.Band(y, line).adjusted(120, 0, 0, 0), LatticeMeansLine());
        y += line;
        if (page.Area().bottom() - y > LeastGraph)
            PrintZoomOnReport(page,
                              QRectF(page.Area().left(), y + 300, page.Area().width(), page.Area().bottom() - y - 300));
    });
}

} // namespace kelo
