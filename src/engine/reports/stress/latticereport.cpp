#include "engine/reports/stress/latticereport.h"

#include "engine/core/quantities/formats.h"
#include "engine/graphics/layers/fittedprofiles.h"
#include "engine/graphics/page/hardcopy.h"
#include "engine/graphics/plot/plotmap.h"
#include "engine/model/peaks.h"
#include "engine/model/scans.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/stress/lattice.h"
#include "engine/stress/latticefiles.h"
#include "platform/text.h"

#include <QRectF>

#include <algorithm>
#include <vector>

namespace kelo {
namespace {

constexpr double LeastGraph = 1200; // twips
constexpr int LabelBits = 0x1FE;    // the peak labels of bits 1 to 8, which would stand where these do

/// The Miller indices of the table's rows over their peaks, and "*" over the standard's line, by the map that the
/// pattern was drawn with. A label that would cover one drawn before stands a label height higher, until it is clear.
/// The height is that of the counts at the peak's own angle, as the peak list holds it, and the label stands where
/// the pattern draws that angle, under any zero shift.
void DrawLatticeSticks(Surface& sheet, const PlotMap& map)
{
    const TextStyle style{.Color = PrintTextColor(), .Anchor = Qt::AlignHCenter | Qt::AlignBottom};
    const double gap = PlotTextHeight(style.Face);
    std::vector<QRectF> drawn;
    const auto label = [&](float angle, const QString& text) {
        const double shown = map.Shown(CurrentScan, angle);
        if (!map.Holds(shown))
            return;
        const double top = map.YOf(std::max(MaxCountsNear(angle), 0));
        const double width = PlotTextWidth(text, style.Face);
        QRectF box(map.XOf(shown) - width / 2, top - 2 * gap, width, gap);
        const auto covers = [&box](const QRectF& other) { return other.intersects(box); };
        for (auto below = std::ranges::find_if(drawn, covers); below != drawn.end();
             below = std::ranges::find_if(drawn, covers))
            box.moveBottom(below->top());
        drawn.push_back(box);
        sheet.PlotTextOut({box.center().x(), box.bottom()}, text, style);
    };
    for (const LatticeRowRec& row : LatticeSet.Rows) {
        const Miller hkl{int(row.H), int(row.K), int(row.L)};
        if (row.TwoTheta > 0 && (hkl.H != 0 || hkl.K != 0 || hkl.L != 0))
            label(row.TwoTheta, MillerText(hkl));
    }
    if (LatticeSet.StdObs > 0)
        label(LatticeSet.StdObs, "*");
}

} // namespace

void DrawLatticeReport(ReportPage& page, const QString& preset)
{
    double y = PrintGraphFrame(page, LatticeTitleText());
    y = PrintHeaderLines(page, y, ThirdLabel::Procedure, LatticeProcedure(preset), NotePlace::CellReport);
    const double line = page.ReportLineHeight(ReportLine::Row);
    if (const QString standard = IntStdLine(); !standard.isEmpty()) {
        y += line / 3;
        page.PrintAt(page.Band(y, line).adjusted(120, 0, 0, 0), standard);
        y += line + line / 3;
    }
    y = PrintResultList(page, y, LatticeTable());
    page.PrintRule(y, page.Area().left(), page.Area().right());
    y += 480;
    QStringList lines{LatticeMeansLine()};
    for (const QString& doubt : LatticeDoubts(LatticeAverages()))
        lines << "* " + doubt;
    y = page.PrintWrappedLines(lines, y, 120);
    if (page.Area().bottom() - y <= LeastGraph || ScanCount() == 0)
        return;
    // The pattern takes the rest of the page, from just below the means.
    const QRectF graph(page.Area().left(), y + 300, page.Area().width(), page.Area().bottom() - y - 300);
    const PlotMap drawn = SetGraphPage(page.Sheet(), graph);
    if ((PeakHeader.LabelItems & LabelBits) == 0)
        DrawLatticeSticks(page.Sheet(), drawn);
}

bool PrintLatticeReport(const QString& preset)
{
    return PrintReport({LatticeTitleText(), "p6c"}, [&](ReportPage& page) { DrawLatticeReport(page, preset); });
}

} // namespace kelo
