// The indexing window: the options of a run, the hits found, and the reflections of the selected hit against the peaks.

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/errorhandler.h"
#include "engine/core/keystate.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/indexing/calclist.h"
#include "engine/indexing/hitfile.h"
#include "engine/indexing/indexinghits.h"
#include "engine/indexing/indexingrun.h"
#include "engine/model/calibration.h"
#include "engine/model/colorref.h"
#include "engine/model/overlays.h"
#include "engine/model/reflections.h"
#include "engine/model/scans.h"
#include "engine/refdb/databases.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/files/textreports.h"
#include "engine/services/view/listentries.h"
#include "engine/structures/spacegroups.h"
#include "engine/workspace/commands/references.h"
#include "gui/core/inputgate.h"
#include "gui/indexing/fittinghandover.h"
#include "gui/indexing/peakfollower.h"
#include "gui/indexing/strings.h"
#include "gui/kit/controls/colors.h"
#include "gui/kit/controls/control.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/windows/window.h"
#include "numlib/maths/scalar.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/numberparse.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kelo {

namespace {

constexpr int Place = 62;

/// Runs its handler for the Delete key pressed in the control that it watches.
class DeleteKey : public QObject {
public:
    explicit DeleteKey(Handler handler) : m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (!key || key->key() != Qt::Key_Delete || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        m_handler.Run();
        return true;
    }

private:
    Handler m_handler;
};

/// The systems whose SystemOn is set, by their index among the six.
std::vector<int> ChosenSystems()
{
    std::vector<int> systems;
    for (int i = 0; i < 6; ++i)
        if (Cell.SystemOn[std::size_t(i)])
            systems.push_back(i);
    return systems;
}

class xSHKL : public ToolWindow {
public:
    xSHKL() : ToolWindow(WindowId::xSHKL, TitleText(), Place)
    {
        // The refinement of a hit has the reflections and the peaks to itself until it closes.
        On(Changed::Peaks, [this] { m_refining ? void() : m_peaks.Follow(); });
        KeepGroupWithTheSystems();
        InitIndexing(Indexing);
        m_angleLimit = ProposedAngleLimit(m_counted);
        ListFiles();
        m_hitList = &ListView("pList", HitContent());
        m_lineList = &ListView("qList", LineContent());
        // While a run lasts its options, lists and buttons are locked; closing the window stops it.
        auto& pages = Tabs("Tabs", {{Str::ParametersTab, ParametersPage()}, {Str::ReflectionsTab, ReflectionsPage()}})
                          .EnabledIf(Idle());
        m_pages = &pages;
        auto& close = CloseButton();
        KeepUsableWhileBusy(close);
        SetLayout(Column{
            pages,
            // Peaks found before K-alpha2 was stripped need a new search rather than another strip.
            Label("Ka2Note", [] { return PeaksInTwinsText(); }).TextColor([] { return Colors::Red; }).VisibleIf([this] {
                return PeaksComeInTwins(m_angleLimit);
            }),
            // Hits of the ticked systems that all fit poorly may stand for a cell of another system.
            Label("SystemHint", [] { return NoSystemFitsWellText(Indexing); })
                .TextColor([] { return Colors::Red; })
                .VisibleIf([] { return !NoSystemFitsWellText(Indexing).isEmpty(); }),
            Row{Label("Panel1", [this] { return PeakCountText(Indexing, m_counted); }),
                Label("Panel2", [] { return Indexing.Hits.Empty() ? QString() : HitsSortedText(Indexing); }), Stretch{},
                IconButton("EraseOK", "erase", [] { EraseIndexHits(Indexing, ModKeyDown()); })
                    .Tip(Str::EraseListedTip)
                    .EnabledIf(Idle([] { return !Indexing.Hits.Empty(); })),
                IconButton("ResetOK", "home", [this] { Reset(); }).Tip(Str::DefaultDefinitionTip).EnabledIf(Idle())},
            Row{Button("FindOK", "&PDF", [] { FindSimilarCells(); })
                    .OnRightClick([this] { AskSimilarPercent(); })
                    .Tip(Str::FindSimilarTip)
                    .EnabledIf(Idle([] { return Indexing.Hits.Has(Indexing.SelHit) && PDFReady(); })),
                Button("DoWPF", "&WPF", [this] { FitSelected(); }).Tip(Str::WholePatternFittingTip).EnabledIf(Idle([] {
                    return Indexing.Hits.Has(Indexing.SelHit) && HasWindow(WindowId::xWhole);
                })),
                Button("CellOK", Str::Refine, [this] { RefineSelected(); }).Tip(Str::RefineCellTip).EnabledIf(Idle([] {
                    return Indexing.Hits.Has(Indexing.SelHit) && HasWindow(WindowId::xCell);
                })),
                Button("SaveOK", Str::Export, [this] { Export(); }).EnabledIf(Idle(HasHits)),
                Button("CopyOK", Str::Copy, [this] { Copy(); }).EnabledIf(Idle(HasHits)), Stretch{},
                Button("IndexOK", Str::LineSearchGo, [this] { Go(); }).Default().EnabledIf(Idle([] {
                    return !ChosenSystems().empty();
                })),
                close, HelpButton(), RollUpButton(pages)},
        });
        Sizable(720, 560);
        On(Changed::Peaks,
           [this] { m_angleLimitTouched ? void() : void(m_angleLimit = ProposedAngleLimit(m_counted)); });
        // Under another wavelength, as a relabelled anode gives, the hits are the cells that index the peaks there, and
        // the selected hit's reflections are shown again; lines shown since stay.
        On(Changed::Wavelength, [this] {
            if (Indexing.Run == IndexRunState::Running)
                return;
            if (!m_refining && Indexing.Hits.Has(Indexing.SelHit) && ShowsSticksOf(ReflContent::CellLines) &&
                !ReflHoldsCalcList())
                ShowIndexHit(Indexing, Indexing.SelHit);
        });
        Key("Ctrl+G", ToggleResultOption);
        On(Changed::Fits, [this] { UpdateCell(); });
    }

private:
    static QString TitleText() { return GetResText(Str::IndexingTitle) + " - " + GetResText(Str::SeekMillerIndices); }
    static bool HasHits() { return !Indexing.Hits.Empty(); }
    static Predicate Idle(Predicate also = {})
    {
        return [also] { return Indexing.Run == IndexRunState::Idle && (!also || also()); };
    }

    Item ParametersPage()
    {
        const std::array<ResText, 6> systems{Str::Cubic,        Str::Hexagonal,  Str::Tetragonal,
                                             Str::Orthorhombic, Str::Monoclinic, Str::Triclinic};
        std::vector<Item> checks;
        for (int i = 0; i < 6; ++i) {
            const auto entry = std::size_t(i);
            checks.push_back(Row{ColorChoice(Indexed("cLabel", i), {[entry] { return CellColors[entry]; },
                                                                    [this, entry](ColorRef color) {
                                                                        CellColors[entry] = color;
                                                                        if (HasHits())
                                                                            m_hitList->FillpList();
                                                                    }}),
                                 Check(Indexed("CellType", i), systems[entry], Cell.SystemOn[entry]).OnChange([] {
                                     IndexSGOption = 0;
                                 })});
        }
        const Form options{
            {Str::MaximumCell, Number("MaxCell", Cell.MaxCell).Range(5, 99).Decimals(0).Clamp()},
            {Str::FomCutoffLabel, Number("txtFom", Cell.FomCutoff).Range(5, 99).Decimals(0).Clamp()},
            {Str::AngleLimit,
             Number("CutOff", Bound<double>([this] { return m_angleLimit; },
                                            [this](double v) {
                                                // A run takes the limit in the whole degrees that the box shows.
                                                m_angleLimit = float(std::nearbyint(v));
                                                m_angleLimitTouched = true;
                                            }))
                 .Range(CurrentScan.StartAngle + 10, std::max(CurrentScan.EndAngle, CurrentScan.StartAngle + 10))
                 .Decimals(0)
                 .Clamp()},
            {Str::ErrorWindow, Number("ErrWin", Bound<double>([] { return Cell.ErrWindow; },
                                                              [](double v) {
                                                                  Cell.ErrWindow = float(v);
                                                                  CalibSet.ErrorWindow = float(v);
                                                              }))
                                   .Range(0.1, 0.5)
                                   .Decimals(2)
                                   .Clamp()
                                   // Enter takes the window, and shows the lines matched with it, without a run.
                                   .OnEnter([] {
                                       if (Refl.Count() > 0)
                                           Notify(Changed::Cell);
                                   })},
        };
        const QStringList depths{Str::RapidIndexing, Str::RoutineIndexing, Str::ExtensiveIndexing,
                                 Str::ExhaustiveIndexing};
        return Column{
            Row{Grid(2, checks), Options("HKLSwap", depths, Cell.Depth), Stretch{}, options},
            Row{Choice(
                    "gList", [this] { return GroupEntries(); }, GroupPosition())
                    .VisibleIf([] { return ChosenSystems().size() == 1; }),
                Choice(
                    "sList", [] { return SimilarEntries(); }, SimilarPosition())
                    .Tip(Str::SimilarSpaceGroupsTip)
                    .VisibleIf([] { return SimilarEntries().size() >= 2; }),
                Stretch{},
                Check("ColorOK", Str::ApplyClassColors, HitColorOption).OnChange([this] { m_hitList->FillpList(); }),
                HitFileList(),
                IconButton("FileOK", "save", [this] { StoreHits(); }).Tip(Str::SaveHitsTip).EnabledIf(Idle(HasHits)),
                IconButton("KillOK", "erase", [this] { DeleteHitFile(); }).Tip(Str::DeleteHitFileTip).EnabledIf([this] {
                    return !m_fileSlots.empty();
                })},
            Grow(*m_hitList),
        };
    }

    /// The stored hit files of the pattern; Delete deletes the chosen one, as the button beside does.
    ComboBox& HitFileList()
    {
        auto& files = Choice(
                          "fList", [this] { return m_fileEntries; }, FilePosition())
                          .EnabledIf([this] { return !m_fileSlots.empty() && Indexing.Run == IndexRunState::Idle; });
        files.installEventFilter(&m_deleteKey);
        return files;
    }

    Item ReflectionsPage()
    {
        return Column{
            Grow(*m_lineList),
            Row{Label("FixedLabel", Str::FixedIndicesTip),
                TextBox("txtHKL", Bound<QString>([this] { return m_fixedText; },
                                                 [this](const QString& text) {
                                                     m_fixedText = text;
                                                     const std::vector<double> hkl = LeadingNumbers(text);
                                                     if (hkl.size() == 3 &&
                                                         SetFixedIndices(Indexing, m_lineRow,
                                                                         {int(hkl[0]), int(hkl[1]), int(hkl[2])}))
                                                         m_lineList->FillpList();
                                                 }))
                    .EnabledIf([this] { return CarriesFixedIndices(Indexing, m_lineRow); })},
        };
    }

    /// The marks of fixed indices go with the peaks that the user marked, wherever those now stand in the list: a peak
    /// before them may have gone or come. With as many peaks as before, they are the same peaks, perhaps moved.
    static void KeepMarksWithTheirPeaks(const PeakFollower::Peaks& before)
    {
        if (int(before.size()) != PeakList.Count())
            KeepFixedMarksWithTheirPeaks(Indexing, before);
    }

    /// The fixed indices' box shows those of the chosen row's peak, while it is marked.
    void ChooseLine(int row)
    {
        m_lineRow = row;
        if (Refl.Has(row)) { // the line in the zoom pane, at its peak where it has one
            if (const int peak = Refl[row].PeakIndex; PeakList.Has(peak))
                Command::IdenPeak(PeakList[peak].TwoTheta);
            else
                Command::IdenLine(ReflTwoTheta(Refl[row]));
        }
        m_fixedText.clear();
        if (CarriesFixedIndices(Indexing, row)) {
            const PeakRec& peak = PeakList[Refl[row].PeakIndex];
            m_fixedText = QString(" %1 %2 %3").arg(peak.H).arg(peak.K).arg(peak.L);
        }
    }

    ListContent HitContent()
    {
        return {.Fill = [] { return HitTable(Indexing, HitColorOption); },
                .Follows = Changed::Cell | Changed::Wavelength,
                .CurrentRow = [] { return Indexing.SelHit; },
                .OnSelect = [](int row) { ShowIndexHit(Indexing, row); },
                .OnDelete = [](const QList<int>&) { EraseIndexHits(Indexing, ModKeyDown()); },
                .OnHeaderClick =
                    [this](int column) {
                        if (SortHitsByColumn(Indexing, column + 1)) {
                            ShowIndexHit(Indexing, 1);
                            m_hitList->FillpList();
                        }
                    }};
    }

    ListContent LineContent()
    {
        return {.Fill = [] { return LineTable(Indexing); },
                .Follows = Changed::Cell | Changed::Peaks | Changed::Wavelength,
                .OnSelect =
                    [this](int row) {
                        if (row != m_lineRow)
                            ChooseLine(row);
                    },
                .OnCheck =
                    [this](int row, bool) {
                        ToggleFixedMark(Indexing, row);
                        m_lineList->FillpList();
                        m_lineList->SelectRow(row);
                        ChooseLine(row);
                    }};
    }

    QStringList GroupEntries()
    {
        m_groups = {0};
        QStringList entries{Str::AllSpaceGroups};
        const std::vector<int> systems = ChosenSystems();
        if (systems.size() == 1)
            for (const int g : SearchedGroups(SystemOfIndex(systems[0]))) {
                m_groups.push_back(g);
                entries << SpaceGroupName(false, g);
            }
        return entries;
    }

    Bound<int> GroupPosition()
    {
        return {[this] {
                    const auto at = std::ranges::find(m_groups, IndexSGOption);
                    return at == m_groups.end() ? 0 : int(at - m_groups.begin());
                },
                [this](int position) {
                    IndexSGOption =
                        position >= 0 && position < int(m_groups.size()) ? m_groups[std::size_t(position)] : 0;
                }};
    }

    /// The entry chosen in the similar groups of the hit shown; a hit shown anew shows its first.
    Bound<int> SimilarPosition()
    {
        return {[this] { return m_similarOf == Indexing.HitsShown ? m_similar : 0; },
                [this](int position) {
                    m_similar = position;
                    m_similarOf = Indexing.HitsShown;
                }};
    }

    static QStringList SimilarEntries()
    {
        QStringList entries;
        if (Indexing.Hits.Has(Indexing.SelHit))
            for (const int g : SimilarSpaceGroups(Indexing.Hits[Indexing.SelHit]))
                entries << SpaceGroupName(false, g);
        if (entries.isEmpty())
            entries << Str::NoneInParentheses;
        return entries;
    }

    void Go()
    {
        if (Indexing.Run != IndexRunState::Idle)
            return;
        const IndexOptions options{.Cell = Cell, .AngleLimit = m_angleLimit, .SGChoice = IndexSGOption};
        Indexing.Run = IndexRunState::Running;
        // The count shows the lines of the run while it lasts.
        m_counted = int(ObservedLines(m_angleLimit, Indexing.FixedMarks).size());
        RefreshControls(this);
        RunIndexing(Indexing, options);
        // A convincing hit becomes the working cell, but the options stay those that the analyst set for the run,
        // also where that hit was found by an earlier run with others.
        Cell.Depth = options.Cell.Depth;
        Cell.MaxCell = options.Cell.MaxCell;
        Cell.FomCutoff = options.Cell.FomCutoff;
        Cell.ErrWindow = options.Cell.ErrWindow;
        RefreshControls(this);
        m_counted = int(Indexing.Observed.size());
        if (!Indexing.Hits.Empty())
            ShowIndexHit(Indexing, 1);
        Notify(Changed::Cell);
    }

    /// A space group is chosen for the one system checked; with other systems every group is searched.
    static void KeepGroupWithTheSystems()
    {
        const std::vector<int> systems = ChosenSystems();
        if (systems.size() != 1 || std::ranges::count(SearchedGroups(SystemOfIndex(systems[0])), IndexSGOption) == 0)
            IndexSGOption = 0;
    }

    void Reset()
    {
        ResetIndexingOptions();
        KeepGroupWithTheSystems();
        m_angleLimitTouched = false;
        m_angleLimit = ProposedAngleLimit(m_counted);
        Notify(Changed::Settings);
    }

    static void FindSimilarCells()
    {
        if (!Indexing.Hits.Has(Indexing.SelHit))
            return;
        SimilarCellFilter(Indexing.Hits[Indexing.SelHit]);
        RetrieveCards(RetrievalFilter::UnitCell);
    }

    void AskSimilarPercent() const
    {
        constexpr int MostPercent = 50;
        constexpr int LongestPercent = 2; // characters
        while (const std::optional<QString> answer = InputText(
                   Str::SimilarPercentPrompt, QString::number(SimilarCellPercent), LongestPercent, HelpTopic())) {
            const double percent = Val(*answer); // NOLINT(bugprone-unchecked-optional-access): the condition tests it
            if (percent >= 1 && percent <= MostPercent) {
                SimilarCellPercent = Scalar::Nearest(percent);
                return;
            }
            ShowStatus(Status::Logged, ResTextSub(Str::InvalidPercent, QString::number(MostPercent)));
        }
    }

    /// The selected hit goes to whole pattern fitting, with its reflections that are matched to the peaks.
    void FitSelected()
    {
        if (!Indexing.Hits.Has(Indexing.SelHit))
            return;
        ShowIndexHit(Indexing, Indexing.SelHit);
        // The hit becomes the working cell, with its own zero offset and displacement.
        Cell = Indexing.Hits[Indexing.SelHit];
        NoteCellZeroOfCurrentPattern(Cell.ZeroOffset);
        Indexing.CellErrorsAside.reset();
        m_fittedHit = 0;
        m_refined.reset();
        if (HandCellToFitting(Cell)) {
            m_fittedHit = Indexing.SelHit;
            NewlyRefinedCell(m_refined); // what an earlier fitting refined is not this hit's
        }
    }

    /// The hit that was handed to whole pattern fitting takes the cell that a refinement there made of it.
    void UpdateCell()
    {
        if (!Indexing.Hits.Has(m_fittedHit))
            return;
        const std::optional<CellRec> refined = NewlyRefinedCell(m_refined);
        if (!refined)
            return;
        CellRec cell = Indexing.Hits[m_fittedHit];
        TakeRefinedConstants(cell, *refined);
        const bool selected = m_fittedHit == Indexing.SelHit;
        m_fittedHit = TakeRefinedHit(Indexing, m_fittedHit, cell);
        if (selected)
            ShowIndexHit(Indexing, m_fittedHit);
        m_hitList->FillpList();
    }

    /// The selected hit goes to the cell refinement, with the refinement switches that the last one was left with.
    void RefineSelected()
    {
        if (!Indexing.Hits.Has(Indexing.SelHit))
            return;
        const std::array<bool, 6> systems = Cell.SystemOn;
        int hit = Indexing.SelHit;
        // The hit becomes the working cell, with its own zero offset and displacement.
        Cell = Indexing.Hits[hit];
        Indexing.CellErrorsAside.reset();
        Cell.CellValid = true;
        Cell.RefineZero = m_refineZero;
        Cell.RefineDisplacement = m_refineDisplacement;
        NoteCellZeroOfCurrentPattern(Cell.ZeroOffset);
        CalibSet.ReflKind = ReflContent::IndexedCell;
        // The reference overlays stay out of the refinement of a hit, whose lines are its own reflections.
        NumberedList<OverlayRec> overlays = std::exchange(RefOverlay, {});
        const int selectedOverlay = std::exchange(OverlayIndex, 0);
        Refl.Clear();
        CalibSet.MatchCount = 0;
        m_refining = true;
        ShowWindow(WindowId::xCell);
        m_refining = false;
        RefOverlay = std::move(overlays);
        OverlayIndex = selectedOverlay;
        Notify(Changed::Overlays);
        if (Indexing.Hits.Has(hit))
            hit = TakeRefinedHit(Indexing, hit, Cell);
        m_peaks.Follow(); // the marks stay with their peaks where peaks went with their lines in the refinement
        if (Indexing.Hits.Has(hit))
            ShowIndexHit(Indexing, hit);
        m_refineZero = Cell.RefineZero;
        m_refineDisplacement = Cell.RefineDisplacement;
        Cell.SystemOn = systems;
    }

    void Export()
    {
        if (const auto path = AskFileName("*.hkl", Str::PatternIndexingResults))
            SaveIndexingReport(*path, Indexing, m_angleLimit, true);
    }

    /// The list shown goes to the clipboard under the window's two read-outs; the line list also under its hit's row.
    void Copy() const
    {
        const QString title = PeakCountText(Indexing, m_counted).trimmed() + ", " + HitsSortedText(Indexing);
        Table hits = HitTable(Indexing, false);
        // The page in front, also while the window is rolled up and shows neither list.
        if (m_pages->currentIndex() == 0) {
            hits.Title = title;
            CopyListToClipboard(hits, {.FirstColumn = 1});
            return;
        }
        if (Refl.Count() == 0 || Indexing.SelHit < 1 || Indexing.SelHit > hits.RowCount())
            return;
        constexpr int Values = 13; // fm to the volume
        const TableRow& row = hits.Row(Indexing.SelHit);
        QStringList values;
        for (int column = 1; column <= std::min(Values, hits.ColumnCount() - 1); ++column)
            values << hits.Columns[column].Caption.trimmed() + "=" + row.Cells.value(column).trimmed();
        Table lines = LineListText(Indexing);
        lines.Title = title;
        CopyListToClipboard(lines, {.Note = row.Cells.value(0).trimmed() + "> " + values.join(", ")});
    }

    void ListFiles()
    {
        m_fileSlots.clear();
        m_fileEntries.clear();
        for (const auto& [slot, label] : ListIndexHitFiles()) {
            m_fileSlots.push_back(slot);
            m_fileEntries << QString::number(slot) + ": " + label;
        }
        // The first entry is shown chosen, but not loaded.
        m_filePosition = m_fileSlots.empty() ? -1 : 0;
    }

    Bound<int> FilePosition()
    {
        return {[this] { return m_filePosition; },
                [this](int position) {
                    m_filePosition = position;
                    if (position < 0 || position >= int(m_fileSlots.size()))
                        return;
                    try {
                        if (const std::optional<IndexHitFile> file =
                                ReadIndexHitFile(m_fileSlots[std::size_t(position)])) {
                            UseIndexHitFile(*file, Indexing, Cell);
                            KeepGroupWithTheSystems();
                            // The stored limit is the run's, which the stored peaks do not propose anew; as the
                            // box shows it, in whole degrees.
                            m_angleLimit = std::nearbyint(file->AngleLimit);
                            m_angleLimitTouched = true;
                            m_counted = int(Indexing.Observed.size()); // the lines of the stored run
                            if (!Indexing.Hits.Empty())
                                ShowIndexHit(Indexing, 1);
                            m_peaks.Take(); // other peaks, not these moved: the marks have gone with theirs already
                            Notify(Changed::Peaks | Changed::Cell | Changed::Settings);
                        }
                    } catch (const Error& error) {
                        ErrorHandler("nis", error);
                    }
                }};
    }

    void StoreHits()
    {
        constexpr int LongestLabel = 32; // characters
        constexpr int HitFileTopic = 133;
        const std::optional<QString> label = InputText(
            Str::EnterNameToSave, QFileInfo(CurrentScan.FileName).completeBaseName(), LongestLabel, HitFileTopic);
        if (!label)
            return;
        std::optional<int> slot = FreeIndexHitSlot();
        // With every slot in use, the first is replaced only when the user agrees.
        if (!slot && AskYesNo(Str::OverwriteHitSlot) == Answer::Yes)
            slot = 0;
        if (!slot)
            return;
        try {
            SaveIndexHitFile(*slot, MakeIndexHitFile(*label, Indexing, Cell, m_angleLimit));
        } catch (const Error& error) {
            ErrorHandler("isn", error);
        }
        ListFiles();
    }

    void DeleteHitFile()
    {
        if (m_filePosition < 0 || m_filePosition >= int(m_fileSlots.size()))
            return;
        const int removed = m_filePosition;
        KillFile(IndexHitFilePath(m_fileSlots[std::size_t(removed)]), Recycle::IfWanted);
        ListFiles();
        // The entry that takes the removed one's place, or the one before the last, is loaded.
        if (!m_fileSlots.empty())
            FilePosition().Set(std::min(removed, int(m_fileSlots.size()) - 1));
    }

    bool QueryUnload(bool) override
    {
        if (Indexing.Run == IndexRunState::Running) {
            Indexing.Run = IndexRunState::Stopped;
            return false;
        }
        return true;
    }

    void Unloaded() override
    {
        Indexing.FixedMarks = {};
        PutBackCellErrors(Indexing);
    }

    QTabWidget* m_pages = nullptr;
    TableView* m_hitList = nullptr;
    TableView* m_lineList = nullptr;
    float m_angleLimit = 0;
    bool m_angleLimitTouched = false;
    int m_counted = 0;
    int m_similar = 0;
    int m_similarOf = -1; // the showing of a hit in which m_similar was chosen
    int m_lineRow = 0;
    int m_fittedHit = 0;       // handed to whole pattern fitting
    bool m_refining = false;   // a hit is in the cell refinement
    bool m_refineZero = false; // as the cell refinement was last left
    bool m_refineDisplacement = false;
    std::optional<CellRec> m_refined;
    QString m_fixedText;
    std::vector<int> m_groups{0};
    std::vector<int> m_fileSlots;
    QStringList m_fileEntries;
    int m_filePosition = -1;
    DeleteKey m_deleteKey{[this] { DeleteHitFile(); }};
    // After a peak search or a peak edit the marks stay with their peaks, and the peaks take the Miller indices of the
    // selected hit again.
    PeakFollower m_peaks{[](const PeakFollower::Peaks& before) {
        KeepMarksWithTheirPeaks(before);
        if (Indexing.Run != IndexRunState::Running && Indexing.Hits.Has(Indexing.SelHit))
            ShowIndexHit(Indexing, Indexing.SelHit);
    }};
};

const Registration registration{[] { RegisterWindow<xSHKL>(WindowId::xSHKL); }};

} // namespace

} // namespace kelo
