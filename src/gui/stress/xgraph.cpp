// The cell-data graph window: the points of a data set, their graph, and the sets themselves.

#include "engine/core/folders.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/cellgraph.h"
#include "engine/model/reflections.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/stress/cellgraphplot.h"
#include "engine/reports/stress/cellgraphreport.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/presets.h"
#include "engine/services/view/plotimage.h"
#include "engine/stress/celldata.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/lists/typeover.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/splitlength.h"
#include "gui/kit/windows/window.h"
#include "gui/stress/graphattributes.h"
#include "gui/stress/strings.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QMouseEvent>
#include <QSplitter>

#include <tuple>

namespace kelo {
namespace {

constexpr int Place = 65;
constexpr QSizeF LeastGraph{3000, 2100}; // twips: its width beside the list, its height below it

// Draws the graph and keeps the geometry of the last drawing, by which the pointer is turned into
// values and clicks into the title, a series or a point. Positions are held in twips, the unit of
// that geometry.
class GraphPane : public PlotPane {
public:
    explicit GraphPane(std::function<void(int)> pick)
        : PlotPane("PicBox", Changed::Cell | Changed::Appearance), m_pick(std::move(pick))
    {
        // Without tracking, move events would arrive only while a button is held, and the readout
        // would stand still.
        setMouseTracking(true);
        // With this policy Qt delivers right clicks as plain mouse events, so mouseReleaseEvent
        // can open the attributes with them.
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

    // Panel 0 is X, 1 the left Y axis and 2 the right one. A question mark stands for no value:
    // the pointer has not moved over the pane yet or lies outside the plot box.
    QString Readout(int panel) const
    {
        const GraphGeometry& g = m_geometry;
        const bool inside = m_pointer && g.Box.contains(*m_pointer);
        // The distance from the left edge, divided by the scale, is added to the axis minimum: 500
        // twips at 100 twips a unit, on an axis that begins at 10, read 15.
        if (panel == 0)
            return "X=" + (inside && ShownCellPoints() > 0
                               ? Format((m_pointer->x() - g.Box.left()) / g.XScale + CellGraphSet.X.Min,
                                        GraphXTickFormat(CellGraphSet.X.Inc, true))
                               : QString("?"));
        const int side = panel - 1;
        const QString name = side == 0 ? "Y(L)=" : "Y(R)=";
        // A scale of 0 means that this side has no usable axis; the test also guards the division
        // below.
        if (!inside || g.YScale[side] == 0)
            return name + "?";
        // Window coordinates grow downwards, so the distance from the bottom edge is negative
        // inside the box. With a scale of -200, a pointer 400 twips above it gives -400 / -200 = 2
        // above the minimum.
        return name + FormatNum((m_pointer->y() - g.Box.bottom()) / g.YScale[side] + CellGraphSet.Y[side].Min, 3);
    }

protected:
    void DrawPicture(Surface& surface) override
    {
        PaintGraphBack(surface, surface.Bounds());
        // Kept afresh at each drawing, so readouts and clicks match the picture on the screen even
        // after a resize.
        m_geometry = DrawCellGraph(surface, surface.Bounds(), true, {.Points = font().pointSizeF()});
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_pointer = ToTwips(event->position());
        // The status labels fetch their text from Readout(), so refreshing the window's controls
        // is what updates them.
        RefreshControls(window());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        const QPointF at = ToTwips(event->position());
        // A right click opens the attributes wherever it falls, before any test of the position.
        if (event->button() == Qt::RightButton) {
            Handler([this] { OpenGraphAttributes(window()); }).Run();
            return;
        }
        // The title's zone is a band at the top that leaves out 1500 twips on each side; its
        // height grows with the font, so 12 points give 288 twips. It is tested before the legend
        // and the points and wins where they overlap.
        if (at.x() > 1500 && at.x() < ToTwips(width()) - 1500 && at.y() < 24.0 * CellGraphSet.TitleFontSize) {
            ChooseGraphColor(-1, this);
        } else if (const int series = LegendHit(m_geometry, at); series >= 0) {
            ChooseGraphColor(series, this);
        } else if (const int point = NearestCellPoint(m_geometry, at); point >= 0) {
            // Points count from 0 and list rows from 1, so point 0 is row 1.
            m_pick(point + 1);
        }
    }

private:
    std::function<void(int)> m_pick;
    GraphGeometry m_geometry;
    std::optional<QPointF> m_pointer;
};

// The entry for a new set comes first, so the saved sets begin at index 1. SetChoice() relies on
// this.
QStringList SetNames()
{
    return QStringList{" [" + GetResText(Str::NewCellDataSet) + "]"} + PresetNames("ucd");
}

class xGraph : public ToolWindow {
public:
    xGraph() : ToolWindow(WindowId::xGraph, WindowTitle, Place)
    {
        LogsLaunch();
        // m_list is not yet set here; the lambda reads it through this when a point is clicked, by
        // which time the list exists.
        m_pane = new GraphPane([this](int row) { m_list->SelectRow(row); });
        // The graph stays readable in a small window; its title and axis caption overprint each other below this.
        m_pane->setMinimumSize(ToPixels(LeastGraph).toSize());
        m_list = new TableView("rList", PointList());
        // The current pattern's cell is the one that a refinement of it left, or that the open refinement has in hand.
        if (!FormOpen(WindowId::xCell) && !IsRefinedCell(Cell))
            CellData[0].Shown = false;
        ChooseCellDataSet(CellDataFile);
        // The current pattern's cell, refined anew while the graph is open, is a point that the axes must take in;
        // else it is fitted where no axis shows it.
        m_current = CellData[0];
        On(Changed::Cell, [this] {
            // This handler sends Changed::Cell itself. The comparison ends the round: the second
            // call finds equal figures and returns. For that, m_current must be updated before the
            // notice is sent.
            if (SameFigures(CellData[0], m_current))
                return;
            m_current = CellData[0];
            GetXRange();
            GetYRange();
            Notify(Changed::Cell);
        });
        auto* split = new QSplitter(CellGraphSet.ListAboveGraph ? Qt::Vertical : Qt::Horizontal);
        split->setChildrenCollapsible(false);
        // The list must be added first: KeepFirstLength and PlaceFirstLength deal with the
        // splitter's first part, whose length is the one kept.
        split->addWidget(m_list);
        split->addWidget(m_pane);
        // Index 1 is the graph, which takes the extra room when the window grows.
        split->setStretchFactor(1, 2);
        m_split = split;
        KeepFirstLength(*split, KeptLength, 600, 9000);
        Sizable(900, 640);
        auto& doubts = Label("Doubts", [] { return CellGraphDoubts().join('\n'); }).Wrapped().VisibleIf([] {
            return !CellGraphDoubts().isEmpty();
        });
        // Holds what the roll-up button acts on; the row of buttons stays outside it and so
        // remains in reach.
        auto& body = Panel("Body", Column{Grow(*split), doubts, StatusBar()});
        SetLayout(Column{
            Row{CloseButton(), Buttons(), XField(), Grow(SetChoice()), EraseButton(), RollUpButton(body)},
            Grow(body),
        });
    }

private:
    /// The figures of a point, without the work fields of its fits and sorts.
    static bool SameFigures(const CellDataRec& a, const CellDataRec& b)
    {
        // The tuples hold references, so nothing is copied. A field that is to count as a change
        // must be added to both lists in the same place.
        return std::tie(a.Shown, a.XValue, a.Abc, a.AbcEsd, a.Volume, a.Density, a.FileName) ==
               std::tie(b.Shown, b.XValue, b.Abc, b.AbcEsd, b.Volume, b.Density, b.FileName);
    }

    static QString WindowTitle() { return ResTextNum(Str::GraphOfCellData, ShownCellPoints()); }

    /// The height of the point list above the graph, or its width beside it.
    static int& KeptLength() { return CellGraphSet.ListAboveGraph ? CellGraphSet.ListHeight : CellGraphSet.ListWidth; }

    ListContent PointList()
    {
        // Rows are always the point's number plus one: row 1 is point 0, the current pattern's
        // cell.
        return {
            .Fill = CellListTable,
            .Follows = Changed::Cell,
            .CurrentRow = [this] { return m_point + 1; },
            .OnSelect = [this](int row) { m_point = row - 1; },
            .OnDelete =
                [this](const QList<int>&) {
                    // Point 0 is the current pattern's cell and cannot be deleted; the stored
                    // points run from 1 to Count().
                    if (m_point < 1 || m_point > CellData.Count())
                        return;
                    CellData.Remove(m_point);
                    // The selection stays in place and so passes to the next point. After deleting
                    // the last of five it becomes 4, and after the only one 0, the current
                    // pattern's cell.
                    m_point = std::min(m_point, CellData.Count());
                    GetXRange();
                    GetYRange();
                    Notify(Changed::Cell);
                },
            .OnCheck =
                [](int row, bool shown) {
                    CellData[row - 1].Shown = shown;
                    // Points switched on or off change what the axes must cover; the ranges are
                    // renewed before the notice that redraws the graph.
                    GetXRange();
                    GetYRange();
                    Notify(Changed::Cell);
                },
            .OnHeaderClick = [](int column) { SortCellsByColumn(column); },
            .OnKey = TypeInto("txtXC"),
        };
    }

    Item Buttons()
    {
        const auto shown = [] { return ShownCellPoints() > 0; };
        // A left click prints at once, a right click asks for the printer's setup first. If the
        // setup does not succeed, nothing is printed.
        const auto print = [](bool setUpFirst) {
            const bool withList = CtrlDown(); // as the button acts, not as the printer dialog closes
            if (SetUpReportPrinter(setUpFirst))
                PrintCellGraph(withList);
        };
        return Tight(Row{
            Button("PrntOK", Str::Print, [print] { print(false); })
                .OnRightClick([print] { print(true); })
                .Tip(Str::PrintGraphTip)
                .EnabledIf(shown),
            Button("CopyOK", Str::Copy, [] { CopyGraph(CellGraphPicture()); })
                .OnRightClick(CopyCellList)
                .Tip(Str::CopyPlotTip)
                .EnabledIf(shown),
            Button("FileOK", Str::Export,
                   [] {
                       if (const auto path = AskImageFile(ImageChoice::VectorOnly)) {
                           // A copy is passed, so whatever SaveGraph does with the title, the
                           // graph's own stays as it is.
                           QString title = CellGraphSet.Title;
                           SaveGraph(*path, CellGraphPicture(), title);
                       }
                   })
                .OnRightClick([] {
                    if (const auto path = AskFileName("*.cdg", Str::CellDataGraphing, XmlChoice::Offered))
                        SaveCellGraphReport(*path);
                })
                .Tip(Str::FilePlotTip)
                .EnabledIf(shown),
            Button("MiscOK", Str::PageSetupButton, [this] { OpenGraphAttributes(this); }).EnabledIf(shown),
            Button("SaveOK", Str::Save, [this] { SaveSet(); }).EnabledIf(shown),
            HelpButton(),
        });
    }

    // Only a set without a name is asked for one; a set that has a name is saved under it without
    // a question.
    void SaveSet()
    {
        if (CellDataFile.isEmpty()) {
            std::optional<QString> path;
            // The program's own name, which the prompt offers, is that of no settings file here: a set of that name
            // is not overwritten unasked.
            do
                path = InputFileName(Str::EnterNameToSave, ProgBaseName, "ucd");
            while (path && SameText(BaseName(*path), ProgBaseName) && !ConfirmOverwrite(*path));
            // The prompt was cancelled: the set stays unnamed and the window open.
            if (!path)
                return;
            CellDataFile = BaseName(*path);
        }
        // The window closes only after a successful save, so the user can try again otherwise.
        if (SaveCellDataSet())
            close();
    }

    Item XField()
    {
        const Bound<double> x(
            [this] { return CellData.Has(m_point) || m_point == 0 ? double(CellData[m_point].XValue) : 0.0; },
            [this](double value) {
                CellData[m_point].XValue = float(value);
                // Only the X range is renewed, since an edited X moves no point up or down.
                GetXRange();
                Notify(Changed::Cell);
            });
        return Number("txtXC", x).Width(8).Tip([] { return CellGraphSet.XTitle; });
    }

    static Item SetChoice()
    {
        // Position 0 stands for a set without a name. A name that is not in the list gives -1,
        // which selects nothing, and picking 0 or less starts a new set.
        const Bound<int> position(
            [] { return CellDataFile.isEmpty() ? 0 : int(SetNames().indexOf(CellDataFile)); },
            [](int picked) { ChooseCellDataSet(picked <= 0 ? QString() : SetNames().value(picked)); });
        return Choice("fList", SetNames, position);
    }

    static Item EraseButton()
    {
        return Button("EraseOK", Str::Erase,
                      [] {
                          const QString path = CellDataPath(CellDataFile);
                          // The file is touched only after the user agrees, and the set is dropped
                          // only if the deletion worked. The window turns to a new set before the
                          // change in the list of names is announced.
                          if (ConfirmDelete(FilePart(path)) && KillFile(path, Recycle::IfWanted)) {
                              ChooseCellDataSet({});
                              Notify(Changed::Presets);
                          }
                      })
            .EnabledIf([] { return !CellDataFile.isEmpty(); });
    }

    Item StatusBar()
    {
        auto& layout =
            Label("HelloBar(1)", [] { return GetResText(Str::DialogLayout) + "  "; }).Framed().OnClick([this] {
                // The flag must change first: KeptLength() chooses by it, so the length placed at
                // the end is the one kept for the new layout.
                CellGraphSet.ListAboveGraph = !CellGraphSet.ListAboveGraph;
                m_split->setOrientation(CellGraphSet.ListAboveGraph ? Qt::Vertical : Qt::Horizontal);
                PlaceFirstLength(*m_split, KeptLength());
            });
        std::vector<Item> panels{layout};
        // The three labels show Readout(0) to Readout(2): X, left Y and right Y. Their names begin
        // at index 2, after the layout label.
        for (int i = 0; i < 3; ++i)
            panels.push_back(
                Grow(Label(Indexed("HelloBar", i + 2), [this, i] { return m_pane->Readout(i) + "  "; }).Framed()));
        panels.push_back(Label("HelloBar(5)", [] { return GetResText(Str::IdentifyHint) + "  "; }).Framed());
        return Tight(Row(panels), 2);
    }

    // The pane and the list are created in the constructor and then belong to the splitter, so
    // they are not deleted here.
    GraphPane* m_pane = nullptr;
    TableView* m_list = nullptr;
    QSplitter* m_split = nullptr;
    int m_point = 0;       // the point whose X is edited
    CellDataRec m_current; // the current pattern's cell as the axes last took it in
};

const Registration registration{[] { RegisterWindow<xGraph>(WindowId::xGraph); }};

} // namespace
} // namespace kelo
