// The cell refinement: the working cell's reflections against the peaks, and the least-squares refinement of its
// lattice constants with a zero offset and a displacement of the sample.

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/quantities/linecells.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/indexing/celllines.h"
#include "engine/indexing/cellreport.h"
#include "engine/indexing/cellrun.h"
#include "engine/model/anodes.h"
#include "engine/model/calibration.h"
#include "engine/model/overlays.h"
#include "engine/model/peaks.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/processing/calibration/cellrefinement.h"
#include "engine/processing/calibration/displacement.h"
#include "engine/processing/peaks/peaklist.h"
#include "engine/reports/page/reportpage.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/listentries.h"
#include "engine/structures/cellrules.h"
#include "engine/structures/formula.h"
#include "engine/structures/spacegroups.h"
#include "gui/indexing/cellboxes.h"
#include "gui/indexing/fittinghandover.h"
#include "gui/indexing/peakfollower.h"
#include "gui/indexing/refinement/strings.h"
#include "gui/kit/controls/choices.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "numlib/cell/metric.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {

namespace {

constexpr int Place = 39;

class xCell : public Window {
public:
    explicit xCell(bool fromIndexing)
        : Window(fromIndexing ? Kind::Modal : Kind::Tool, WindowId::xCell, TitleText(), Place),
          m_fromIndexing(fromIndexing)
    {
        On(Changed::Peaks, [this] { m_peaks.Follow(); });
        const bool taken = StartCellRefinement(fromIndexing);
        // Also a cell that no calculation has met yet shows the volume of its edges and angles.
        CalcVolume(Cell);
        m_fields = {CellFormula, FormatNum(CellUnits, 2), QString()};
        InitialCell = Cell;
        m_list = &ListView("pList", {.Fill = [] { return CellListing(); },
                                     .Follows = Changed::Cell | Changed::Peaks | Changed::Wavelength,
                                     .CurrentRow = [this] { return m_selected; },
                                     .OnSelect =
                                         [this](int row) {
                                             m_selected = row;
                                             if (Refl.Has(row)) // the line in the zoom pane, where it is drawn
                                                 Command::IdenLine(ReflTwoTheta(Refl[row]));
                                         },
                                     .OnDelete = [this](const QList<int>&) { DeleteSelected(); },
                                     .OnHeaderClick =
                                         [](int column) {
                                             if (column == int(HKLCaptions().size()) + 2)
                                                 ToggleCorMode();
                                         }});
        const auto calc = [this] { Calculate(Reassign::All); };
        auto& pages = Tabs("Tabs", {{"&Parameters", ParametersPage(calc)}, {"&Reflections", ReflectionsPage()}})
                          .Remember({[this] { return m_page; },
                                     [this](int page) {
                                         m_page = page;
                                         page == 1 ? ShowCorHint() : ShowIdle();
                                     }});
        const auto doubts = [] { return CellDoubts(CalibSet, Cell, Refl).join('\n'); };
        auto& doubted = Label("Doubts", doubts).Wrapped().VisibleIf([doubts] { return !doubts().isEmpty(); });
        auto& otherLines = Label("OtherLines", Str::OtherLinesInList).Wrapped().VisibleIf([] {
            return !ReflHoldsCellLines() && !Refl.Empty();
        });
        SetLayout(Column{
            pages,
            doubted,
            otherLines,
            Row{Label("Panel1", [] { return FitStatsTexts(CellFitStats())[0]; }),
                Label("Panel2", [] { return FitStatsTexts(CellFitStats())[1]; })
                    .OnClick(ToggleCorMode)
                    .Tip(Str::ToggleCorTip),
                Label("Panel3", [] { return FitStatsTexts(CellFitStats())[2]; })
                    .OnClick(ToggleCorMode)
                    .Tip(Str::ToggleCorTip),
                Label("Panel4", [] { return FitStatsTexts(CellFitStats())[3]; }).Tip(Str::SmithSnyderTip), Stretch{},
                IconButton("ResetOK", "home", [this] { Reset(); }).Tip(Str::DefaultDefinitionTip),
                IconButton("HelpOK", "help", [this] { Command::OpenHelpTopic(HelpTopic()); }).Tip(Str::PressF1ForHelp)},
            Row{Button("DoPrnt", Str::Print, [] { Print(false); })
                    .OnRightClick([] { Print(true); })
                    .Tip(Str::SetupPrinterTip)
                    .EnabledIf(HasIndexed),
                Button("DoSave", Str::Save, Save).EnabledIf(HasIndexed),
                Button("DoCopy", Str::Copy, Copy).EnabledIf(HasIndexed), Stretch{}, RollUpButton(pages),
                Button("DoCalc", Str::CalcButton, calc),
                Button("DoWPF", "&WPF", [this] { HandToFitting(); }).Tip(Str::WholePatternFittingTip).EnabledIf([this] {
                    return !m_fromIndexing && CanRefine() && ReflHoldsCellLines() && HasWindow(WindowId::xWhole);
                }),
                Button("Refine", Str::Refine, [this] { Refine(); }).Default().EnabledIf(CanRefine), CloseButton()},
        });
        // As tall as the parameters need: the listing on the other page scrolls, and a taller window is the user's.
        Sizable(760, 0);
        Key("Ctrl+G", ToggleResultOption);
        On(Changed::Fits, [this] { UpdateCell(); });
        // The cell's lines lie where the wavelength before put them: under another one, as a relabelled anode gives,
        // they are computed again and assigned to the peaks there. A zero shift, announced as a new wavelength too,
        // leaves them be.
        On(Changed::Wavelength, [this] {
            if (std::exchange(m_lambda, Lambda()) != Lambda() && ReflHoldsCellLines())
                Calculate(Reassign::Keep);
        });
        if (CalibSet.LineSource == CellLineSource::OverlayLines && !OffersOverlayLines())
            CalibSet.LineSource = CellLineSource::AllReflections;
        if (taken)
            Calculate(Reassign::Keep);
    }

private:
    /// The lines of a reference overlay can be used only while there is one, and not for a hit of the indexing.
    bool OffersOverlayLines() const { return !m_fromIndexing && RefOverlay.Count() > 0; }

    OptionGroup& LineSourceOptions()
    {
        auto& source = Options("optList", {Str::AllPossibleReflections, Str::UsePdfLineList},
                               Bound<int>([] { return int(CalibSet.LineSource); },
                                          [this](int source) {
                                              if (source != int(CalibSet.LineSource))
                                                  UseLineSource(CellLineSource(source));
                                          }));
        source[int(CellLineSource::OverlayLines)].EnabledIf([this] { return OffersOverlayLines(); });
        // When the last overlay goes, the lines of the cell itself take the place of its lines.
        On(Changed::Overlays, [this] {
            if (CalibSet.LineSource == CellLineSource::OverlayLines && !OffersOverlayLines())
                UseLineSource(CellLineSource::AllReflections);
        });
        return source;
    }

    void UseLineSource(CellLineSource source)
    {
        CalibSet.LineSource = source;
        Calculate(Reassign::Keep);
    }

    /// With the counts of the listing: its reflections and the peaks that no tag sets apart.
    static LiveText TitleText()
    {
        return LiveText([] {
            const auto peaks = std::ranges::count_if(PeakList, [](const PeakRec& peak) { return peak.Tag == 0; });
            return GetResText(Str::CellRefinementTitle) + " - " + GetResText(Str::PreciseLatticeConstants) +
                   GetResText(Str::CellCaptionCounts).arg(ReflHoldsCellLines() ? Refl.Count() : 0).arg(peaks);
        });
    }
    static bool HasIndexed() { return PeakHeader.IndexedPeaks != 0 && ReflHoldsCellLines(); }
    static bool CanRefine() { return PeakHeader.IndexedPeaks > MinPeaksToRefine(Cell.CrystalSystem); }

    /// The working cell goes to whole pattern fitting, with its lines that are matched to the peaks.
    void HandToFitting()
    {
        m_handed = false;
        m_refined.reset();
        if (HandCellToFitting(Cell)) {
            m_handed = true;
            NewlyRefinedCell(m_refined); // what an earlier fitting refined is not this cell
        }
    }

    /// The working cell takes what a refinement in whole pattern fitting made of it, and its lines are matched anew.
    void UpdateCell()
    {
        if (!m_handed)
            return;
        const std::optional<CellRec> refined = NewlyRefinedCell(m_refined);
        if (!refined)
            return;
        TakeRefinedConstants(Cell, *refined);
        if (ReflHoldsCellLines())
            PlaceLinesOfCellRefinedElsewhere();
        ShowDensity();
        Notify(Changed::Cell | Changed::Peaks);
    }

    static bool ChoosesSymmetry() { return CalibSet.LineSource == CellLineSource::AllReflections; }

    static void ToggleCorMode()
    {
        CalibSet.CorMode =
            CalibSet.CorMode == AngleCorrection::Calculated ? AngleCorrection::Observed : AngleCorrection::Calculated;
        Notify(Changed::Cell);
        ShowCorHint();
    }

    /// The formula of the corrected column, and how to switch it.
    static void ShowCorHint()
    {
        const ResText formula = CalibSet.CorMode == AngleCorrection::Calculated ? Str::CorCalculated : Str::CorObserved;
        ShowStatus(Status::Plain, GetResText(formula) + " <" + GetResText(Str::ClickCorToToggle) + ">");
    }

    /// Enter in the zero offset's or the displacement's box takes the value typed, as leaving the box does, and starts
    /// no refinement.
    static void TakeTyped() {}

    static QString EsdText(int slot)
    {
        return Cell.Esd[std::size_t(slot)] > 0 ? FormatNum(Cell.Esd[std::size_t(slot)], 6) : QString(Str::EsdTag);
    }

    /// The 2-theta range of the lines lies within the current scan and is at least this wide.
    static constexpr double NarrowestRange = 5; // degrees

    static float LowLimit(double typed)
    {
        const double low = std::max({typed, 1.0, double(CurrentScan.StartAngle)});
        return float(std::min(low, Cell.TwoThetaHi - NarrowestRange));
    }

    static float HighLimit(double typed)
    {
        const double high = std::max(typed, Cell.TwoThetaLo + NarrowestRange);
        return float(std::min({high, 179.0, double(CurrentScan.EndAngle)}));
    }

    Item ParametersPage(const std::function<void()>& calc)
    {
        // Leaving a box of the cell takes its value; Enter also computes the lines of the cell, and refines nothing.
        const auto cellBox = [&calc](int box) -> NumberField& { return CellBox(box).OnEnter(calc); };
        std::vector<Item> esds;
        for (int slot = 0; slot < 6; ++slot)
            esds.push_back(Label(Indexed("ArrESD", slot), [slot] { return EsdText(slot); }).Framed().Tip(Str::EsdTip));
        // The cell, its symmetry and the options keep their own heights at the top of the page, however tall the
        // listing on the other page makes the window; the spare room goes below the rows.
        auto& top = Panel(
            {},
            Row{Column{Grid{{Item(QString("abc =")), cellBox(0), cellBox(1), cellBox(2)},
                            {Item(QString()), esds[0], esds[1], esds[2]},
                            {Item(QString("abg =")), cellBox(3), cellBox(4), cellBox(5)},
                            {Item(QString()), esds[3], esds[4], esds[5]}},
                       Stretch{}},
                Column{SystemChoice(calc).EnabledIf(ChoosesSymmetry), CentringChoice(calc).EnabledIf(ChoosesSymmetry),
                       SpaceGroupChoice(calc).EnabledIf(ChoosesSymmetry), Stretch{}},
                Column{Group{QString(), LineSourceOptions()},
                       Group{QString(),
                             Options("optPrnt", {Str::PrintAllData, Str::OnePagePrintout, Str::PrintCellDataOnly},
                                     Bound<int>([] { return int(CellPrintOption); },
                                                [](int choice) { CellPrintOption = CellPrintChoice(choice); }))},
                       Stretch{}}});
        top.setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
        return Column{
            top,
            Row{Str::TwoThetaRange, RangeBox("Cutoff(0)", Cell.TwoThetaLo, LowLimit, m_rangeEntered[0]),
                RangeBox("Cutoff(1)", Cell.TwoThetaHi, HighLimit, m_rangeEntered[1]), Str::ErrorWindow,
                Number("ErrWin", CalibSet.ErrorWindow).Range(0.05, 1).LeastChange(0.01).Decimals(2), Str::OutlierSigma,
                // Beyond its range an entry is taken as the nearest limit, when the box is left.
                Number("Outlier", CalibSet.OutlierFactor)
                    .Range(0.5, 6)
                    .Clamp()
                    .StoreOnLeaving()
                    .Decimals(2)
                    .EnabledIf([] { return !CalibSet.UseAllPeaks; })},
            Row{Check("ZeroOff", Str::ZeroOffset, Cell.RefineZero),
                Number("Zero2T", Bound<double>([] { return Cell.ZeroOffset; },
                                               [](double v) {
                                                   Cell.ZeroOffset = float(v);
                                                   Cell.Esd[6] = 0;
                                                   Notify(Changed::Cell);
                                               }))
                    .Range(-1, 1)
                    .Clamp()
                    .Decimals(5)
                    .StoreOnLeaving()
                    .OnEnter(TakeTyped),
                Label("ArrESD(6)", [] { return EsdText(6); }).Framed(),
                Check("Displace", Str::DisplacementLabel, Cell.RefineDisplacement),
                // In millimetres while the goniometer's radius is known, else in degrees 2-theta.
                Number("Disp2T", Bound<double>([] { return Cell.Displacement * DisplacementUnitsPerDegree(); },
                                               [](double v) {
                                                   Cell.Displacement = float(v / DisplacementUnitsPerDegree());
                                                   Cell.Esd[7] = 0;
                                                   Notify(Changed::Cell);
                                               }))
                    .Range(-2, 2)
                    .Clamp()
                    .Decimals(5)
                    .StoreOnLeaving()
                    .OnEnter(TakeTyped)
                    .Tip([] { return DisplacementCaption(); }),
                Label("ArrESD(7)",
                      [] { return Cell.Esd[7] > 0 ? DisplacementValueText(Cell.Esd[7]) : QString(Str::EsdTag); })
                    .Framed()},
            Row{Check("cWeight(0)", Str::IntensityWeighting, Bit(Cell.Weighting, WeightByIntensity)),
                Check("cWeight(1)", Str::AngularWeighting, Bit(Cell.Weighting, WeightByAngle)),
                Check("AllPeak", Str::UseAllPeaks, CalibSet.UseAllPeaks),
                Check("GraftOK", Str::AutoGraft, Cell.AutoGraft)},
            Row{ContentsBox("Formula", m_fields.Formula,
                            [this] { ShowDensity(TypedOrQuiet(m_fields.Formula.trimmed() != CellFormula)); })
                    .Tip(Str::ChemicalFormula)
                    .Placeholder(Str::ChemicalFormula),
                Str::UnitsLabel,
                ContentsBox("Units", m_fields.Units,
                            [this] { ShowDensity(TypedOrQuiet(float(Val(m_fields.Units)) != CellUnits)); })
                    .Width(6)
                    .Tip(Str::ZTip),
                Str::DensityLabel,
                TextBox("Density",
                        {[this] { return m_fields.Density; }, [this](const QString& text) { m_fields.Density = text; }})
                    .Width(8)
                    .OnEnter([this] { UnitsFromDensity(); }),
                Str::VolumeLabel,
                ReadOut(Label("CellVol", [] { return FormatNum(Cell.Volume, 2) + " A^3"; }), "00000.00 A^3")},
            Stretch{},
        };
    }

    Item ReflectionsPage()
    {
        return Column{
            Grow(*m_list),
            Row{IconButton("SpinUp", "step-up", [this] { Reassign(-1); }).Tip(Str::ReassignTip),
                IconButton("SpinDown", "step-down", [this] { Reassign(+1); }).Tip(Str::ReassignTip),
                IconButton("EraseOK", "erase", [this] { EraseUnmatched(); }).Tip(Str::TrimLinesTip), Stretch{}},
        };
    }

    /// A formula or Z typed says when the formula gives no weight; the boxes filled again, a calculation or a
    /// refinement do not.
    static DensityMode TypedOrQuiet(bool typed)
    {
        return typed ? DensityMode::FromUnits : DensityMode::FromUnitsQuietly;
    }

    /// The Density box follows the cell's volume, and the cell's point of the graph of cell data takes its value.
    void ShowDensity(DensityMode mode = DensityMode::FromUnitsQuietly)
    {
        if (Cell.Volume >= 5) {
            UpdateDensity(mode, Cell.Volume, m_fields);
            CellFormula = m_fields.Formula.trimmed();
        }
        // The box keeps the density of the formula before; the point takes none from a formula that gives none.
        const QString formula = m_fields.Formula.trimmed();
        const bool weighed = formula.isEmpty() || KnownFormulaWeight(formula) > 0;
        SetCellDataDensity(weighed ? float(Val(m_fields.Density)) : 0);
    }

    /// A density typed gives Z, from which the density is worked out again.
    void UnitsFromDensity()
    {
        if (Cell.Volume < 5)
            return;
        UpdateDensity(DensityMode::UnitsFromDensity, Cell.Volume, m_fields);
        UpdateDensity(DensityMode::FromUnits, Cell.Volume, m_fields);
        SetCellDataDensity(float(Val(m_fields.Density)));
    }

    void Calculate(Reassign reassign)
    {
        m_peaks.Take();
        CalcLines(reassign);
        ShowDensity();
        m_list->FillpList();
    }

    /// Where another analysis has put its lines in the list since, the cell's are computed again first, as a change
    /// of the peaks computes them, with the peaks keeping their indices.
    void Refine()
    {
        if (!ReflHoldsCellLines())
            Calculate(Reassign::Keep);
        const CellRunResult result = RunCellRefinement(Cell, Refl, CalibSet);
        if (!result.Refined)
            ShowMsg(Str::TooFewPeaksToRefine, Msg::Exclamation);
        ShowDensity();
        Notify(Changed::Cell | Changed::Peaks);
    }

    void Reassign(int direction)
    {
        if (ReassignPeak(m_selected, direction))
            m_selected += direction;
        else
            Beep();
    }

    /// Delete takes the selected line away with its peak. With no line or no peak left there is nothing to refine, and
    /// the window closes.
    void DeleteSelected()
    {
        const LineDeletion deleted = DeleteSelLine(m_selected);
        if (deleted == LineDeletion::None)
            return;
        m_peaks.Take(); // a peak that went with its line is no new peak list to assign the lines to
        if (deleted == LineDeletion::NothingLeft) {
            if (PeakList.Empty())
                ClearPeakList();
            CloseWindow(WindowId::xCell);
        } else if (!Refl.Has(m_selected)) {
            m_selected = 1;
        }
        Notify(Changed::Cell | Changed::Peaks);
    }

    void EraseUnmatched()
    {
        if (EraseUnmatchedLines())
            m_list->FillpList();
    }

    void Reset()
    {
        CalibSet.UseAllPeaks = false;
        CalibSet.CorMode = AngleCorrection::Observed;
        Cell.AutoGraft = true;
        Cell.Weighting = WeightByIntensity;
        Cell.RefineZero = Cell.RefineDisplacement = false;
        Cell.ZeroOffset = Cell.Displacement = 0;
        CalibSet.ErrorWindow = 0.3F;
        CalibSet.OutlierFactor = 2;
        CellPrintOption = CellPrintChoice::AllData;
        Calculate(Reassign::Keep);
    }

    static void Save()
    {
        if (const auto path = AskFileName("*.abc", Str::KindCellReport))
            SaveCellReport(*path);
    }

    static void Copy() { CopyListToClipboard(CellListing(), {.Note = CellReportLines().join("\r\n")}); }

    static void Print(bool showDialog)
    {
        if (!SetUpReportPrinter(showDialog) || !PrintCellReport())
            return;
        // A printed report is saved beside the pattern as well, but an existing file is left as it is.
        if (const std::optional<QString> path = CompanionMissing("abc"))
            SaveCellReport(*path);
    }

    bool m_fromIndexing;
    TableView* m_list = nullptr;
    DensityFields m_fields;
    int m_selected = 0;
    int m_page = 0;
    bool m_handed = false;                // the cell went to whole pattern fitting
    std::array<bool, 2> m_rangeEntered{}; // by limit of the 2-theta range: the user has set it
    std::optional<CellRec> m_refined;
    // The lines follow a peak search or a peak edit while the window is open; the peaks keep their Miller indices.
    PeakFollower m_peaks{[this](const PeakFollower::Peaks&) { Calculate(Reassign::Keep); }};
    float m_lambda = Lambda();
};

bool OpenCellRefinement()
{
    if (CalibSet.ReflKind == ReflContent::IndexedCell) {
        CloseWindow(WindowId::xCell);
        xCell(true).Open();
        return true;
    }
    return OpenWindow<xCell>(false);
}

const Registration registration{[] { RegisterWindow(WindowId::xCell, OpenCellRefinement); }};

} // namespace

} // namespace kelo
