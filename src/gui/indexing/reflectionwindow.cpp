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
#include "engine/structures/cellrules.h"
#include "engine/structures/formula.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "gui/indexing/cellboxes.h"
#include "gui/indexing/strings.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "numlib/cell/metric.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <QApplication>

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
            Row{Column{Row{Stepped(0), Stepped(1), Stepped(2)}, Row{Stepped(3), Stepped(4), Stepped(5)}},
                Column{SystemChoice(), Row{CentringChoice(), SpaceGroupChoice()}},
                Column{Number("Cutoff(0)", Cell.TwoThetaLo).Range(0, 175).Decimals(4).Tip(Str::StartAngle),
                       Number("Cutoff(1)", Cell.TwoThetaHi).Range(5, 180).Decimals(4).Tip(Str::FinalAngle)}},
            Row{ContentsBox("Formula", m_fields.Formula, [this] { ShowDensity(); }).Tip(Str::ChemicalFormula),
                ContentsBox("Units", m_fields.Units, [this] { ShowDensity(); }).Width(6).Tip(Str::ZTip),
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
        m_resetCell = Cell;
        Key("Alt+Left", [this] { StepFocused(0); });
        Key("Alt+Right", [this] { StepFocused(0); });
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

    /// A cell box whose arrows, arrow keys and wheel step its constant and recalculate at once.
    NumberField& Stepped(int box)
    {
        return CellBox(box).OnSpin([this, box](int direction) { Step(box, direction); });
    }

    /// The box that has the focus is set back to its value when the window opened.
    void StepFocused(int direction)
    {
        const QWidget* focus = QApplication::focusWidget();
        const QString name = focus ? focus->objectName() : QString();
        if (name.startsWith("cABC(") || name.startsWith("Cabg("))
            Step(name.mid(5, 1).toInt() + (name.startsWith("Cabg(") ? 3 : 0), direction);
    }

    /// Steps a constant up or down by 0.005 angstrom or 0.05 degree, or back (0) to its value when the window opened.
    void Step(int box, int direction)
    {
        constexpr float EdgeStep = 0.005F;
        constexpr float AngleStep = 0.05F;
        const bool edge = box < 3;
        const auto index = std::size_t(edge ? box : box - 3);
        std::array<float, 3>& values = edge ? Cell.Lengths : Cell.Angles;
        const float old = values.at(index);
        float value = direction == 0 ? (edge ? m_resetCell.Lengths : m_resetCell.Angles).at(index)
                                     : old + float(direction) * (edge ? EdgeStep : AngleStep);
        value = edge ? std::clamp(value, 1.0F, 999.0F) : std::clamp(value, 1.0F, 170.0F);
        CellFields fields = CellFieldsFor(Cell.CrystalSystem, Cell.SpaceGroup, Cell);
        const QString text = QString::number(value, 'f', edge ? 5 : 4);
        if (edge) {
            fields.Edges.at(index).Text = text;
            CheckCellABC(Cell.CrystalSystem, int(index), fields, Cell);
        } else {
            fields.Angles.at(index).Text = text;
            CheckCellAngles(Cell.CrystalSystem, int(index), fields, Cell);
        }
        CalcVolume(Cell);
        Calculate();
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
    CellRec m_resetCell;
};

const Registration registration{[] { RegisterWindow<xCalc>(WindowId::xCalc); }};

} // namespace

} // namespace kelo
