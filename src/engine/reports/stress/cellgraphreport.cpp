/*
 * Puts the cell-data graph and its point list out as a picture, a text or XML file, a printed page
 * and a clipboard list. All of them read the global CellGraphSet and CellData when called, so they
 * show the settings of that moment. Text file, page and clipboard share CellListTable, while the
 * XML is written point by point. The picture and the page both draw through DrawCellGraph, with
 * its screen layout off.
 */
#include "engine/reports/stress/cellgraphreport.h"

#include "engine/model/cellgraph.h"
#include "engine/reports/page/pageheads.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/page/tablereport.h"
#include "engine/reports/stress/cellgraphplot.h"
#include "engine/reports/stress/strings.h"
#include "engine/services/files/textreports.h"
#include "engine/stress/celldata.h"
#include "engine/xmlfiles/document.h"
#include "platform/numbertext.h"
#include "platform/paths.h"

#include <QScopedValueRollback>

namespace kelo {
namespace {

constexpr int MostListedPoints = 50;
constexpr double LeastGraph = 1500; // twips
constexpr double MostGraph = 6000;

// Also the id of the set in an XML file. Sets without a file share the bracketed name, so saving
// one replaces another saved so before.
QString SetName()
{
    return CellDataFile.isEmpty() ? "[" + GetResText(Str::NewCellDataSet) + "]" : CellDataFile;
}

QString Deviation(double value, double esd)
{
    return ValueEsdText(value, esd, 4);
}

void AddCellXml(XmlNode& root)
{
    // Must come before the Add: the new list gets the same id and would be removed with the old
    // one.
    root.RemoveAll("UnitCellList", {"id", SetName()});
    XmlNode& list = root.Add("UnitCellList");
    // Count() is the index of the last point, so the number of points is one more.
    list.SetAttr("N", QString::number(CellData.Count() + 1)).SetAttr("id", SetName());
    list.Add("Date", XmlNow());
    list.Add("Title", CellGraphSet.Title);
    list.Add("x", CellGraphSet.XTitle);
    GraphToXml(list, CellGraphPicture());
    if (const QStringList doubts = CellGraphDoubts(); !doubts.isEmpty())
        list.Add("Note", doubts.join(' '));
    // Indexed by CellSystem, so the order must not change. value() gives an empty text for a
    // number outside the list.
    const QStringList systems{"Cubic",        "Rhombohedral", "Hexagonal", "Tetragonal",
                              "Orthorhombic", "Monoclinic",   "Triclinic"};
    for (int i = 0; i <= CellData.Count(); ++i) {
        const CellDataRec& p = CellData[i];
        // Excluded points are written too, marked by the text of their element, so that n stays
        // the index in CellData.
        XmlNode& cell = list.Add("UnitCell", p.Shown ? QString() : GetResText(Str::Excluded));
        cell.SetAttr("n", QString::number(i)).SetAttr("System", systems.value(p.CellSystem));
        cell.Add("x", NumText(p.XValue));
        const QStringList names{"a", "b", "c"};
        for (int j = 0; j < 3; ++j)
            cell.Add(names[j], PointFigure(p.Abc[j], Deviation(p.Abc[j], p.AbcEsd[j])).trimmed());
        // A figure that the point lacks is an empty element, as it is a blank in the list.
        const auto figure = [&cell](const QString& name, float value, int decimals) {
            cell.Add(name, PointFigure(value, FormatNum(value, decimals)).trimmed());
        };
        figure("Volume", p.Volume, 2);
        figure("Density", p.Density, 4);
        figure("Fit-ESD", p.FitEsd, 4);
        figure("AverageDelta-2T", p.Delta2T, 4);
        figure("AverageDelta-D", p.DeltaD, 5);
        figure("SmithSnyder-FOM", p.FomN, 1);
        cell.Add("FileName", p.FileName);
    }
}

} // namespace

Drawing CellGraphPicture()
{
    return GraphPicture(
        [](Surface& surface) { DrawCellGraph(surface, surface.Bounds().adjusted(150, 0, -150, 0), false); });
}

bool SaveCellGraphReport(const QString& path)
{
    // The path decides the format: an XML file takes the points through AddCellXml, and any other
    // gets the list as text.
    if (IsXmlFile(path))
        return WriteIntoXml(path, AddCellXml);
    QStringList body{GetResText(Str::ProcLabel) + SetName().trimmed(), ""};
    body << TableLines(CellListTable());
    return SaveReport(path, CellGraphSet.Title, body, PatternLines::Without);
}

void DrawCellGraphReport(ReportPage& page, bool withList)
{
    // y is the lower end of what has been printed so far; each block starts from it and moves it
    // down.
    double y = PrintGraphFrame(page, CellGraphSet.Title);
    if (withList && CellData.Count() <= MostListedPoints)
        y = PrintResultList(page, y, CellListTable());
    if (const QStringList doubts = CellGraphDoubts(); !doubts.isEmpty())
        y = page.PrintWrappedLines(doubts, y + 90, 150);
    y += 600;
    // The graph takes what is left above a margin of 500 twips, up to 6000. With the bottom at
    // 15000, a y of 8000 leaves 6500 and gives 6000; a y of 13200 leaves 1300, too little, and the
    // page ends without a graph.
    const double height = std::min(page.Area().bottom() - 500 - y, MostGraph);
    if (height <= LeastGraph)
        return;
    // The page carries the title; the graph has none of its own.
    QScopedValueRollback<QString> untitled(CellGraphSet.Title, QString());
    // CellXYGraph takes the title from CellGraphSet, so it has to be blank there during this call.
    // The rollback restores it on leaving the function, and must stay below PrintGraphFrame, which
    // prints the title.
    DrawCellGraph(page.Sheet(), QRectF(page.Area().left() + 150, y, page.Area().width() - 300, height), false);
}

bool PrintCellGraph(bool withList)
{
    return PrintReport({Str::CellDataGraphing, "cdp"},
                       [withList](ReportPage& page) { DrawCellGraphReport(page, withList); });
}

void CopyCellList()
{
    Table table = CellListTable();
    // The title is set on this copy of the table, since the clipboard has no page frame or file
    // head to carry it.
    table.Title = CellGraphSet.Title;
    CopyListToClipboard(table, {.Pattern = PatternLines::Without});
}

} // namespace kelo
