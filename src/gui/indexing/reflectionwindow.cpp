// The reflection calculator: the d-spacings, Miller indices, multiplicities and angles of a cell in a range of
// 2-theta, and what can be made of them.

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/core/commands/cards.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/indexing/calclist.h"
#include "engine/indexing/reflectioncalc.h"
#include "engine/model/calibration.h"
#include "engine/model/cards.h"
#include "engine/model/overlays.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/refdb/cardcell.h"
#include "engine/refdb/overlaystore.h"
#include "engine/reports/page/reportpage.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/listentries.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/formula.h"
#include "engine/structures/geometry/structurehelpers.h"
#include "gui/indexing/calclistcontent.h"
#include "gui/indexing/cellboxes.h"
#include "gui/indexing/strings.h"
#include "gui/kit/controls/events.h"
#include "gui/kit/layout.h"
#include "gui/kit/lists/sidelists.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "numlib/cell/metric.h"
#include "platform/numbertext.h"

#include <QApplication>
#include <QKeyEvent>

namespace kelo {

namespace {

constexpr int Place = 26;

/// Alt with the arrows Up and Down, or with + and - of the number pad, steps a cell box's constant up (+1) or down
/// (-1); 0 for any other key.
int AltStepDirection(const QKeyEvent& key)
{
    if (!key.modifiers().testFlag(Qt::AltModifier))
        return 0;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Plus:
        return 1;
    case Qt::Key_Down:
    case Qt::Key_Minus:
        return -1;
    default:
        return 0;
    }
}

class xCalc : public ToolWindow {
public:
    xCalc() : ToolWindow(WindowId::xCalc, Str::CalculateDSpacing, Place)
    {
        LogsLaunch();
        HideSideList(SideList::Reflections);
        Cell.MaxLines = MaxCellLines;
        Cell.TwoThetaLo = std::max(Cell.TwoThetaLo, CurrentScan.StartAngle);
        if (Cell.TwoThetaHi > CurrentScan.EndAngle || Cell.TwoThetaLo + 5 > Cell.TwoThetaHi)
            Cell.TwoThetaHi = CurrentScan.EndAngle > Cell.TwoThetaLo ? CurrentScan.EndAngle : Cell.TwoThetaLo + 5;
        const bool taken = LoadOverlayCell();
        m_fields = {CellFormula, FormatNum(CellUnits, 2), QString()};
        m_list = &ListView("pList", CalcLinesContent());
        const auto recalc = [this] { Calculate(); };
        const auto found = [this] { return HasResult(); };
        auto& body = Panel(
            "Body",
            Column{
                Row{Column{Row{Stepped(0), Stepped(1), Stepped(2)}, Row{Stepped(3), Stepped(4), Stepped(5)}},
                    Column{SystemChoice([this] { m_resetCell = Cell; }), Row{CentringChoice(), SpaceGroupChoice()}},
                    Column{RangeBox("Cutoff(0)", Cell.TwoThetaLo, LowLimit, m_rangeEntered[0]).Tip(Str::StartAngle),
                           RangeBox("Cutoff(1)", Cell.TwoThetaHi, HighLimit, m_rangeEntered[1]).Tip(Str::FinalAngle)}},
                Row{ContentsBox("Formula", m_fields.Formula, [this] { ShowDensity(); })
                        .Tip(Str::ChemicalFormula)
                        .Placeholder(Str::ChemicalFormula),
                    ContentsBox("Units", m_fields.Units, [this] { ShowDensity(); }).Width(6).Tip(Str::ZTip),
                    Str::DensityCalcLabel, ReadOut(Label("Density", [this] { return m_fields.Density; }), "00.0000"),
                    ReadOut(Label("CellVol", [] { return FormatNum(Cell.Volume, 1); }), "00000.0").Tip(Str::CellVolume),
                    Grow(TextBox("FileID",
                                 {[] { return CalcList.FileId; }, [](const QString& text) { CalcList.FileId = text; }})
                             .Tip(Str::FileIdTip)
                             .Placeholder(Str::FileIdTip))},
                Grow(*m_list),
                Label("HelloBar", [this] { return m_status; }),
            });
        auto& flip = RollUpButton(body);
        flip.Tip(Str::RollOrSendTip).OnRightClick([this] { SendListToMain(); }).OnChange([this] {
            if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier))
                SendListToMain();
        });
        SetLayout(Column{
            Row{CloseButton("DoQuit"),
                Button("DoPrnt", Str::Print, [] { Print(false); })
                    .OnRightClick([] { Print(true); })
                    .Tip(Str::SetupPrinterTip)
                    .EnabledIf(found),
                Button("DoSave", Str::Save, SaveDIList).EnabledIf(found),
                Button("DoCopy", Str::Copy, [] { CopyListToClipboard(CalcLineTable(), {.Note = CalcListTitle()}); })
                    .EnabledIf(found),
                Button("DoFile", Str::Export, Export).EnabledIf(found),
                Button("DoOver", Str::Add, [this] { AddAsOverlay(); }).EnabledIf([this] {
                    return HasResult() && !m_added;
                }),
                Button("DoCalc", Str::CalcButton, recalc).Default(), flip,
                Check("Collapse", Str::MergeReflections, Cell.MergeLines).OnChange(recalc), Stretch{}},
            Grow(body),
        });
        Sizable(720, 560);
        m_resetCell = Cell;
        // Under another wavelength the lines of the range are others, at other angles.
        On(Changed::Wavelength, [this] { FollowWavelength(); });
        Key("Ctrl+G", ToggleResultOption);
        Key("Alt+Left", [this] { StepFocused(0); });
        Key("Alt+Right", [this] { StepFocused(0); });
        StepWithWheel(*this, [this](int direction) { return StepFocused(direction); });
        if (taken) {
            Calculate();
        } else if (CalcListFollows()) {
            m_noneInRange = CalcList.NoneInRange;
            m_noneAtWavelength = m_noneInRange;
            m_status = m_noneInRange ? GetResText(NoLinesText()) : CalcLinesInRangeText();
        }
    }

    /// Takes the cell of an entry of the card list, when it has one, and calculates its reflections.
    void PDFHitCell(int entry)
    {
        CellRec cell = Cell;
        if (!PhaseIdList.Has(entry) || !CardToCell(PhaseIdList[entry], cell))
            return;
        Cell = cell;
        m_resetCell = Cell; // the cell that stepping goes back to, as when its system is chosen
        m_fields = {CellFormula, FormatNum(CellUnits, 2), QString()};
        Calculate();
    }

private:
    static bool HasLines() { return !CalcList.Lines.empty(); }
    /// The outputs follow the last calculation: one that found no reflection leaves the list as it was, with nothing
    /// to save of it.
    bool HasResult() const { return HasLines() && !m_noneInRange; }

    /// The range is at least this wide, within 0 to 180 degrees.
    static constexpr double NarrowestRange = 5; // degrees

    static float LowLimit(double typed)
    {
        return float(std::max(0.0, std::min(typed, Cell.TwoThetaHi - NarrowestRange)));
    }

    static float HighLimit(double typed)
    {
        return float(std::min(180.0, std::max(typed, Cell.TwoThetaLo + NarrowestRange)));
    }

    /// The cell of the selected reference overlay, whose caption becomes the file ID.
    static bool LoadOverlayCell()
    {
        CalcList.FileBase.clear();
        if (!TakeOverlayCell())
            return false;
        if (std::ranges::any_of(Cell.Lengths, [](float edge) { return edge < 1; })) {
            Cell.Lengths = {5, 5, 5};
            CalcVolume(Cell);
            return false;
        }
        CalcList.FileId = RefOverlayCaption(RefOverlay[OverlayIndex], false);
        CalcList.FileBase = RefOverlayLabel(RefOverlay[OverlayIndex]);
        return true;
    }

    void Calculate()
    {
        if (std::ranges::any_of(Cell.Lengths, [](float edge) { return edge < 1; }))
            return;
        CellRec cell = Cell;
        // The lines of lowest 2-theta are listed; the status says up to where.
        m_noneInRange = !CalculateCalcList(ChosenCentring(), cell);
        m_noneAtWavelength = false;
        Cell = cell;
        if (m_noneInRange) {
            ShowNoLines(NoLinesText());
            return;
        }
        m_added = false;
        m_status = CalcLinesInRangeText();
        if (CalcList.FileBase.isEmpty())
            CalcList.FileId = CellLineText(Cell);
        ShowDensity();
        LinesToRefl(CalcList.Lines);
        m_list->FillpList();
        Notify(Changed::Cell);
    }

    /// Angles that close no cell, as three of 150 degrees, give no reflections in any range.
    static ResText NoLinesText() { return Cell.Volume > 0 ? Str::NoReflectionInRange : Str::NoCellNoReflections; }

    void ShowNoLines(ResText why)
    {
        ShowStatus(Status::Plain, why);
        m_status = GetResText(why);
        RefreshControls(this);
    }

    /// The list's lines for a new wavelength: those of its range, or, where it holds none there, the lines kept at
    /// their angles there, with nothing to save of them. After a calculation of the boxes that found none, the list
    /// of the one before follows, and the outputs stay off.
    void FollowWavelength()
    {
        if (!CalcListFollows())
            return;
        const bool shown = Refl.Empty() || ReflHoldsCalcList();
        const bool inRange = CalcListAtWavelength();
        if (!m_noneInRange || m_noneAtWavelength) {
            m_noneInRange = !inRange;
            m_noneAtWavelength = !inRange;
            m_added = false;
            if (inRange)
                m_status = CalcLinesInRangeText();
            else
                ShowNoLines(Str::NoReflectionInRange); // the list's cell had lines: it is a cell
        }
        // The sticks of other lines shown since, a structure's or another cell's, stay.
        if (shown)
            LinesToRefl(CalcList.Lines);
        m_list->FillpList();
        Notify(Changed::Cell);
    }

    /// A cell box whose arrows, arrow keys and wheel step its constant and recalculate at once.
    NumberField& Stepped(int box)
    {
        const auto step = [this, box](int direction) { Step(box, direction); };
        NumberField& field = CellBox(box).OnSpin(step);
        // While the box has the focus the status line says how to step it.
        WatchEvents(field, QEvent::FocusIn, [](QEvent&) {
            ShowStatus(Status::Plain, Str::FastSimulationHint);
            return false;
        });
        // Leaving it, as when Esc closes the window, clears the line to its idle text.
        WatchEvents(field, QEvent::FocusOut, [](QEvent&) {
            ShowStatus(Status::Plain, {});
            return false;
        });
        WatchEvents(field, QEvent::KeyPress, [step](QEvent& event) {
            const int direction = AltStepDirection(static_cast<const QKeyEvent&>(event));
            if (direction != 0)
                step(direction);
            return direction != 0;
        });
        // The wheel steps only with Shift, Ctrl or Alt held, wherever it is turned over the window.
        WatchEvents(field, QEvent::Wheel, [](QEvent&) { return true; });
        return field;
    }

    /// Steps the cell box that has the focus, or sets it back (0) to its value when the crystal system was last chosen.
    /// False when no cell box has the focus.
    bool StepFocused(int direction)
    {
        const QWidget* focus = QApplication::focusWidget();
        const QString name = focus ? focus->objectName() : QString();
        if (!name.startsWith("cABC(") && !name.startsWith("Cabg("))
            return false;
        Step(name.mid(5, 1).toInt() + (name.startsWith("Cabg(") ? 3 : 0), direction);
        return true;
    }

    /// Steps a constant up or down by 0.005 angstrom or 0.05 degree, or back (0) to its value when the crystal system
    /// was last chosen.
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

    void AddAsOverlay()
    {
        if (AddOverlay(CalcOverlay()))
            m_added = true;
    }

    static void SaveDIList()
    {
        if (const auto path = AskFileName(CalcListFile("dsp"), Str::DListTitle))
            SaveCalcDIList(*path);
    }

    static void Export()
    {
        if (const auto path = AskFileName(CalcListFile("hkl"), Str::ReflectionListing))
            SaveCalcListing(*path);
    }

    static void Print(bool showDialog)
    {
        if (SetUpReportPrinter(showDialog))
            PrintCalcLines();
    }

    /// The main window's side list takes the lines, and the window closes.
    void SendListToMain()
    {
        if (!HasLines())
            return;
        ShowInSideList(SideList::Reflections);
        close();
    }

    TableView* m_list = nullptr;
    DensityFields m_fields;
    bool m_added = false;
    bool m_noneInRange = false;           // the last calculation found no reflection
    bool m_noneAtWavelength = false;      // that of the list's own cell and range, for a new wavelength
    std::array<bool, 2> m_rangeEntered{}; // by limit of the 2-theta range: the user has set it
    QString m_status;
    CellRec m_resetCell;
};

/// The lines of the window closed, which it shows again when it opens, or sent to the main window's side list, follow
/// a new wavelength as they do in the window.
void FollowWavelengthClosed()
{
    if (FindWindow<xCalc>() || !CalcListFollows())
        return;
    const bool shown = Refl.Empty() || ReflHoldsCalcList();
    const bool inRange = CalcListAtWavelength();
    if (!CalcLinesDocked())
        return;
    if (!inRange)
        ShowStatus(Status::Plain, Str::NoReflectionInRange);
    if (shown)
        LinesToRefl(CalcList.Lines);
    Notify(Changed::Cell);
}

const Registration registration{[] {
    static const Subscription wavelength{Changed::Wavelength, FollowWavelengthClosed};
    RegisterWindow<xCalc>(WindowId::xCalc);
    Command::TakeCardCell.Handle([](int entry) {
        if (xCalc* calculator = FindWindow<xCalc>())
            calculator->PDFHitCell(entry);
    });
}};

} // namespace

ListContent CalcLinesContent()
{
    return {.Fill = CalcLineTable, .Follows = Changed::Cell | Changed::Wavelength, .OnSelect = [](int row) {
                if (row < 1 || row > int(CalcList.Lines.size()))
                    return;
                // Where the zoom pane draws the line: with the cell's zero and displacement.
                if (CalibSet.ReflKind == ReflContent::CellLines && Refl.Has(row))
                    Command::IdenLine(ReflTwoTheta(Refl[row]));
                else
                    Command::IdenLine(CalcList.Lines[std::size_t(row - 1)].TwoTheta);
            }};
}

bool CalcLinesDocked()
{
    return ListMode == SideList::Reflections && CalibSet.ReflKind == ReflContent::CellLines && CalcListFollows();
}

} // namespace kelo
