// The reflection calculator: the d-spacings, Miller indices, multiplicities and angles of a cell in a range of
// 2-theta, and what can be made of them.

#include "engine/core/changes.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/indexing/reflectioncalc.h"
#include "engine/model/overlays.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/page/tablereport.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/resultfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/structures/formula.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "gui/indexing/cellboxes.h"
#include "gui/indexing/strings.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

constexpr int Place = 26;
constexpr int MostOverlayLines = 999;

class xCalc : public ToolWindow {
public:
    xCalc() : ToolWindow(WindowId::xCalc, Str::CalculateDSpacing, Place)
    {
        Cell.MaxLines = MaxCellLines;
        Cell.TwoThetaLo = std::max(Cell.TwoThetaLo, CurrentScan.StartAngle);
        if (Cell.TwoThetaHi > CurrentScan.EndAngle || Cell.TwoThetaLo + 5 > Cell.TwoThetaHi)
            Cell.TwoThetaHi = CurrentScan.EndAngle > Cell.TwoThetaLo ? CurrentScan.EndAngle : Cell.TwoThetaLo + 5;
        m_fields = {CellFormula, FormatNum(CellUnits, 2), QString()};
        m_list =
            &ListView("pList", {.Fill = [this] { return LineTable(); }, .OnSelect = [this](int row) { Select(row); }});
        const auto recalc = [this] { Calculate(); };
        SetLayout(Column{
            Row{Button("DoQuit", Str::Close, [this] { close(); }),
                Button("DoPrnt", Str::Print, [this] { Print(); }).EnabledIf(HasLines()),
                Button("DoSave", Str::Save, [this] { SaveDIList(); }).EnabledIf(HasLines()),
                Button("DoCopy", Str::Copy, [this] { CopyListToClipboard(LineTable()); }).EnabledIf(HasLines()),
                Button("DoFile", Str::Export, [this] { Export(); }).EnabledIf(HasLines()),
                Button("DoOver", Str::Add, [this] { AddAsOverlay(); }).EnabledIf([this] {
                    return !m_lines.empty() && !m_added;
                }),
                Button("DoCalc", Str::CalcButton, recalc).Default(), Stretch{},
                Check("Collapse", Str::MergeReflections, Cell.MergeLines).OnChange(recalc)},
            Row{Column{Row{CellBox(0), CellBox(1), CellBox(2)}, Row{CellBox(3), CellBox(4), CellBox(5)}},
                Column{SystemChoice(), Row{CentringChoice(), SpaceGroupChoice()}},
                Column{Number("Cutoff(0)", Cell.TwoThetaLo).Range(0, 175).Decimals(4).Tip(Str::StartAngle),
                       Number("Cutoff(1)", Cell.TwoThetaHi).Range(5, 180).Decimals(4).Tip(Str::FinalAngle)}},
            Row{TextBox("Formula", {[this] { return m_fields.Formula; },
                                    [this](const QString& text) {
                                        m_fields.Formula = text;
                                        ShowDensity();
                                    }})
                    .Tip(Str::ChemicalFormula),
                TextBox("Units", {[this] { return m_fields.Units; },
                                  [this](const QString& text) {
                                      m_fields.Units = text;
                                      ShowDensity();
                                  }})
                    .Width(6)
                    .Tip(Str::ZTip),
                Str::DensityCalcLabel, Label("Density", [this] { return m_fields.Density; }).Framed(),
                Label("CellVol", [] { return FormatNum(Cell.Volume, 1); }).Framed().Tip(Str::CellVolume),
                Grow(TextBox("FileID", {[this] { return m_fileId; },
                                        [this](const QString& text) {
                                            m_fileId = text;
                                            m_fileIdTyped = true;
                                        }})
                         .Tip(Str::FileIdTip))},
            Grow(*m_list),
            Label("HelloBar", [this] { return m_status; }),
        });
        Sizable(720, 560);
    }

private:
    Predicate HasLines()
    {
        return [this] { return !m_lines.empty(); };
    }

    void Calculate()
    {
        if (std::ranges::any_of(Cell.Lengths, [](float edge) { return edge < 1; }))
            return;
        CellRec cell = Cell;
        std::vector<LineRec> lines = GenerateReflections(ChosenCentring(), cell);
        if (int(lines.size()) > MaxListedLines)
            lines.resize(MaxListedLines);
        Cell = cell;
        if (lines.empty()) {
            ShowStatus(Status::Plain, Str::NoReflectionInRange);
            m_status = GetResText(Str::NoReflectionInRange);
            return;
        }
        m_lines = std::move(lines);
        m_added = false;
        m_status = ResTextSub(Str::LinesInRange, QString::number(m_lines.size()));
        if (!m_fileIdTyped || m_fileId.isEmpty())
            m_fileId = CellLineText(Cell);
        ShowDensity();
        LinesToRefl(m_lines);
        m_list->FillpList();
        Notify(Changed::Cell);
    }

    void ShowDensity()
    {
        if (Cell.Volume > 5) {
            UpdateDensity(DensityMode::FromUnits, Cell.Volume, m_fields);
            CellFormula = m_fields.Formula.trimmed();
        }
    }

    Table LineTable() const
    {
        Table table{.Title = m_fileId};
        table.Columns.push_back({" #", Align::Left});
        table.Columns.push_back({DUnitLabel(true)});
        for (const QString& caption : HKLCaptions())
            table.Columns.push_back({caption});
        table.Columns.push_back({"p"});
        table.Columns.push_back({GetResText(Str::TwoTheta)});
        table.Columns.push_back({"m", Align::Centre});
        int n = 0;
        for (const LineRec& line : m_lines)
            table.AddRow(
                QStringList{QString::number(++n), FormatDSpacing(line.D)} + HKLCells(line.Hkl()) +
                QStringList{QString::number(line.Intensity), Format2Theta(line.TwoTheta), line.Tag != 0 ? "m" : ""});
        return table;
    }

    void Select(int row)
    {
        if (row >= 1 && row <= int(m_lines.size()))
            Notify(Changed::Marks);
    }

    OverlayRec AsOverlay() const
    {
        OverlayRec overlay{.FileName = m_fileId.trimmed(), .Name = m_fileId.trimmed(), .Formula = CellFormula};
        overlay.Lines.assign(m_lines.begin(),
                             m_lines.begin() + std::min<std::ptrdiff_t>(std::ssize(m_lines), MostOverlayLines));
        overlay.HasHKL = true;
        overlay.ScaleBase = std::max(1, std::ranges::max_element(overlay.Lines, {}, &LineRec::Intensity)->Intensity);
        if (!m_fileIdTyped)
            overlay.Name = overlay.FileName = ResTextSub(Str::LinesLabel, QString::number(overlay.Lines.size()));
        return overlay;
    }

    void AddAsOverlay()
    {
        if (AddOverlay(AsOverlay()))
            m_added = true;
    }

    void SaveDIList()
    {
        if (const auto path = AskFileName("*.dsp", Str::CalculateDSpacing))
            WriteDListFile(*path, AsOverlay(), m_lines);
    }

    void Export()
    {
        if (const auto path = AskFileName("*.hkl", Str::CalculateDSpacing))
            SaveListReport(*path, LineTable(), {.Note = CellLineText(Cell)});
    }

    void Print() { PrintTable({.Title = GetResText(Str::CalculateDSpacing), .Tag = "clc", .Body = LineTable()}); }

    TableView* m_list = nullptr;
    std::vector<LineRec> m_lines;
    DensityFields m_fields;
    QString m_fileId;
    bool m_fileIdTyped = false;
    bool m_added = false;
    QString m_status;
};

const Registration registration{[] { RegisterWindow<xCalc>(WindowId::xCalc); }};

} // namespace

} // namespace kelo
