// The whole pattern fitting window: the command row, the five tabs of the set-up and its results, and the phases
// that CIF files dropped on it bring.

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/commands/printer.h"
#include "engine/core/commands/structureview.h"
#include "engine/core/commands/wholefit.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/progress.h"
#include "engine/core/prompts.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/registration.h"
#include "engine/core/resultlists.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/core/windows.h"
#include "engine/graphics/layers/wholefitlayer.h"
#include "engine/model/anodes.h"
#include "engine/model/colortables.h"
#include "engine/model/fits.h"
#include "engine/model/mainlayout.h"
#include "engine/model/pattern.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/scans.h"
#include "engine/model/structure.h"
#include "engine/processing/operations/radiation.h"
#include "engine/processing/undocopy.h"
#include "engine/refdb/userfiles/userentries.h"
#include "engine/reports/wholefit/reporttexts.h"
#include "engine/reports/wholefit/wholefitgraphs.h"
#include "engine/reports/wholefit/wholefitprint.h"
#include "engine/reports/wholefit/wholefitreport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/listentries.h"
#include "engine/services/view/zeroshiftwatch.h"
#include "engine/structures/scattering.h"
#include "engine/wholefit/amorphous.h"
#include "engine/wholefit/atomsetup.h"
#include "engine/wholefit/edeninput.h"
#include "engine/wholefit/fitlayers.h"
#include "engine/wholefit/indexcell.h"
#include "engine/wholefit/initialvalues.h"
#include "engine/wholefit/paramstatefile.h"
#include "engine/wholefit/phaseentry.h"
#include "engine/wholefit/phaseprofile.h"
#include "engine/wholefit/setup.h"
#include "engine/wholefit/startmodel.h"
#include "engine/wholefit/wavelengthcell.h"
#include "engine/wholefit/wholefit.h"
#include "engine/wholefit/wpfstate.h"
#include "engine/workspace/commands/identify.h"
#include "engine/workspace/scans/scanoverlays.h"
#include "gui/core/inputgate.h"
#include "gui/kit/dragtypes.h"
#include "gui/kit/windows/window.h"
#include "gui/kit/windows/windowtips.h"
#include "gui/refdb/carddrag.h"
#include "gui/wholefit/controlfiles.h"
#include "gui/wholefit/indexhandover.h"
#include "gui/wholefit/phasehandover.h"
#include "gui/wholefit/strings.h"
#include "gui/wholefit/wholefitview.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/places.h"
#include "platform/safesave.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTabWidget>

namespace kelo {
namespace {

constexpr int Place = 71;
constexpr int IndexCellColor = 12; // of the palette

bool CtrlHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

/// The local files of a drop, when the first is a structure or text document: the shell's drop is judged by it.
QStringList DroppedFiles(const QMimeData& data)
{
    QStringList files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return !files.isEmpty() && IsTextDocFile(files.front()) ? files : QStringList{};
}

/// A structure of another window is taken at any time, and says so when the list is full; files only while the
/// list has room.
bool CarriesPhase(const QMimeData& data)
{
    const bool room = CurrentWPFModel.LastPhase() < MaxWPFPhases - 1;
    return data.hasFormat(DragType::Structure) || IsCardDrag(data) || (room && !DroppedFiles(data).isEmpty());
}

bool HasRefinement()
{
    return !LastWPFResult.Pattern.Calc.empty();
}

/// The external weights of the points are used only while the pattern has a weight file beside it.
void CheckWeightFile()
{
    if (!FileExists(CompanionFile(QStringLiteral("wgt"))))
        CurrentWPFModel.Global.OptFileWeights = false;
}

/// The log of the refinement as one text.
QString LogText()
{
    return LastWPFResult.Log.join("\r\n");
}

/// A log this long has the viewer's button on the Note tab; a shorter one is read there.
constexpr int LongLog = 1024;
constexpr int ViewableLog = 512;

/// The log in the file viewer, from a file of its own.
void ViewRefineLog()
{
    const QString text = LogText();
    if (text.size() <= ViewableLog || ProgressRunning())
        return;
    const QString path = TempFileName("log");
    SaveBytes(path, text.toUtf8());
    ViewFile(path);
}

class xWhole : public ToolWindow {
public:
    xWhole()
        : ToolWindow(
              WindowId::xWhole, [this] { return Title(); }, Place)
    {
        SetDefaultFWHM(CurrentScan.StepSize);
        m_view.SavedPolarization = CurrentStructure.Header.Polarization;
        ResetModel(m_view);
        m_view.LoadSettings();
        CheckWeightFile();
        m_files.Fill();
        // An indexing window hands over its cell itself.
        if (!IndexCellPending)
            PickStartModel(m_view);
        setAcceptDrops(true);
        // A new list of overlaid scans gives a new list of scan components.
        WPFKa2On = true;
        // A background curve computed for the pattern becomes the background of the fit.
        On(Changed::Background, [this] { FixedBackgroundType(m_view); });
        // Without K-alpha-2 lines the extra width of their peaks is no parameter: its refine flag goes.
        On(Changed::Wavelength | Changed::Scans, [] {
            if (!PatternHasKa2())
                CurrentWPFModel.Global.GlobalParam[Ka2Broadening].Flag = false;
        });
        // The lines of every phase move with the wavelength: the calculated pattern on the plot, its agreement and
        // its line counts are made again at the new one. A zero shift, announced as a new wavelength too, moves only
        // what is shown, and the fit is of the measured angles: it leaves them, and the refinement log, as they are.
        On(Changed::Wavelength, [this] {
            if (m_shift == PlotState.ZeroShift && !m_view.Refining && IsPending(DerivedKind::Simulation) &&
                !ShownWholeFit.Ticks.empty())
                SynthesizeProfile(m_view);
        });
        On(ZeroShiftNotices, [this] { m_shift = PlotState.ZeroShift; });
        On(Changed::Scans, [this] {
            FollowScans(m_view);
            if (const QString pattern = PatternIdentity(); pattern != m_pattern) {
                m_pattern = pattern;
                NewPattern();
            }
        });
        auto& tabs = Tabs("Tabs", {{Str::DisplayTab, DisplayPage(m_view)},
                                   {Str::GlobalTab, GlobalPage(m_view)},
                                   {Str::PhaseTab, PhasePage(m_view)},
                                   {Str::NoteTab, NotePage(m_view)},
                                   {Str::EpsTab, EpsPage(m_view)}})
                         .Remember({[this] { return m_tab; }, [this](int page) { ChooseTab(page); }});
        tabs.setTabToolTip(4, Str::EpsTabTip);
        // The grid lines of the lists, and the next tab, the first after the last.
        Key("Ctrl+G", ToggleResultOption);
        auto& body = Panel("Body", Column{Grow(tabs), StatusBar()});
        m_body = &body;
        Sizable(980, 620);
        SetLayout(Column{CommandRow(body), Grow(body)});
    }

    /// A new model of an indexed cell as its one phase, when the set-up may go.
    bool TakeIndexCell(const CellRec& cell, const NumberedList<ReflRec>& refl, const IndexPeaks& peaks)
    {
        if (!MayDiscard())
            return false;
        const Pattern& scan = PatternRecs(1);
        // The cell is the one phase of the dialog, cleared of any others; the window-wide settings stay.
        WPFModel model = CurrentWPFModel;
        ClearPhases(model);
        WPFPhase* phase = AddIndexCellPhase(model, cell, refl, peaks, scan.Title, QFileInfo(scan.FileName).fileName());
        if (!phase)
            return false;
        phase->Rec.Pen = int(DisplayColors.Palette.Entries[IndexCellColor]);
        ClearRefineDialog(m_view, CurrentWPFModel.LastPhase() >= 0);
        model.Notes = CurrentWPFModel.Notes;
        CurrentWPFModel = std::move(model);
        LastWPFIndexingCell = true;
        m_view.CurPhase = 0;
        HandedCellId = CurrentWPFModel.Phases[0].Model.CardNumber;
        InitRange2T(CurrentWPFModel, CurrentScanSpan(), false);
        SetUpNewPhase(m_view, 0);
        InitInstrumentTerms(m_view);
        InitShapeTerms(m_view);
        StatusNote(ResTextSub(Str::Adding, PhaseListText(CurrentWPFModel.Phases[0])) + " " +
                   QString(Str::StructurelessPhase));
        Notify(Changed::Fits);
        SynthesizeProfile(m_view);
        return true;
    }

    /// A structure of another window as a new phase.
    bool TakeStructure(const Structure& structure)
    {
        if (!AddPhase(m_view, structure))
            return false;
        SynthesizeProfile(m_view);
        return true;
    }

    /// The file name of the pattern whose indexed cell was handed over last.
    static inline QString HandedCellId;
    /// While the window opens for a cell that indexing hands over.
    static inline bool IndexCellPending = false;

    int DisplayFlags() const { return m_view.Settings.DisplayFlags; }
    /// Item 0 to 4 of the markers' labels: the phase, the intensity, the indices, the number, the row.
    void ToggleLabel(int item)
    {
        m_view.Settings.DisplayFlags ^= WPFDisplay::PhaseLabels << item;
        Notify(Changed::View);
    }

protected:
    bool QueryUnload(bool) override
    {
        // While a refinement runs, closing the window, its Stop button or ESC stops it, and the window stays and says
        // so over its gauge.
        if (ProgressRunning()) {
            RequestStop();
            SetStatusLine(Str::Stopping, StatusTone::Message);
            return false;
        }
        if (!MayDiscard())
            return false;
        // The states of the iterations go with the window that can put them back.
        RemoveParamStates();
        m_view.SaveSettings();
        return true;
    }

    /// Ctrl+Tab selects the next tab, the first after the last, also from the command row of a rolled-up window,
    /// where no tab has the focus to take the key.
    void keyPressEvent(QKeyEvent* event) override
    {
        auto* tabs = findChild<QTabWidget*>("Tabs");
        if (tabs && event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
            ChooseTab((m_tab + 1) % tabs->count());
            tabs->setCurrentIndex(m_tab);
            return;
        }
        ToolWindow::keyPressEvent(event);
    }

    void dragEnterEvent(QDragEnterEvent* event) override { FollowDrag(*event); }
    void dragMoveEvent(QDragMoveEvent* event) override { FollowDrag(*event); }

    void dropEvent(QDropEvent* event) override
    {
        const QMimeData& data = *event->mimeData();
        if (!CarriesPhase(data) || !TakesDropAt(event->position()))
            return;
        event->acceptProposedAction();
        if (CurrentWPFModel.LastPhase() >= MaxWPFPhases - 1) {
            StatusNote(ResTextSub(Str::MaxPhases, QString::number(MaxWPFPhases)));
            return;
        }
        // The new phase becomes the current one.
        StoreTypedValue();
        Handler([this, &data] {
            bool added = false;
            // An entry of the structure database's list is taken as stored: the exchange file's text beside it
            // cuts occupancies and labels to its columns.
            const std::optional<int> entry = DragType::DraggedStructureEntry(data);
            const std::optional<Structure> listed = entry ? Command::ListedStructureOf(*entry) : std::nullopt;
            if (listed)
                added = AddPhase(m_view, *listed);
            else if (data.hasFormat(DragType::Structure))
                added = AddStructureText(m_view, QString::fromUtf8(data.data(DragType::Structure)));
            else if (IsCardDrag(data))
                added = AddCardPhase(m_view, CurrentCard);
            else
                added = AddStructureFiles(m_view, DroppedFiles(data));
            if (added)
                SynthesizeProfile(m_view);
        }).Run();
    }

private:
    /// The pages of the tabs take a drop, but for the phase commands other than the one that says so; the command row
    /// and the status bar take none.
    bool TakesDropAt(QPointF at) const
    {
        for (const QWidget* w = childAt(at.toPoint()); w && w != this; w = w->parentWidget()) {
            const QString name = w->objectName();
            if (name.startsWith(QStringLiteral("DoPhase(")) && name != Indexed("DoPhase", 0))
                return false;
            if (name == QStringLiteral("Tabs"))
                return true;
        }
        return false;
    }

    void FollowDrag(QDragMoveEvent& event)
    {
        if (CarriesPhase(*event.mimeData()) && TakesDropAt(event.position()))
            event.acceptProposedAction();
        else
            event.ignore();
    }

    QString Title() const
    {
        const QString title = WPFTitle(m_view.Loaded);
        return m_view.Unsaved() ? title + " *" : title;
    }

    Item CommandRow(QWidget& body)
    {
        const auto hasPhase = [] { return CurrentWPFModel.LastPhase() >= 0; };
        auto& calc = Button(Indexed("DoWPF", 7), Str::CalcButton, [this] {
                         ClearShiftList(m_view);
                         SynthesizeProfile(m_view);
                     }).EnabledIf(HasComponents);
        auto& refine = Button(Indexed("DoWPF", 8), Str::Refine, [this] { RefineModel(m_view, CtrlHeld()); })
                           .Tip(Str::RefineTip)
                           .EnabledIf(HasComponents);
        // A whole round from 1 up to the last round in use; the text stays as typed.
        auto& round = Number(Indexed("txtAll", 0), m_view.StartRound)
                          .Accept([](double v) {
                              const int n = ToInt(v);
                              return n >= 1 && n <= std::max(1, LastRoundOf(CurrentWPFModel));
                          })
                          .KeepTypedText()
                          .Width(2)
                          .Tip(Str::StartRoundTip);
        OnDoubleClickWrite(round, QStringLiteral("1"));
        auto& init = Button(Indexed("DoWPF", 10), QString(Str::Initialize) + "...").DropsDown([this](Menu& menu) {
            FillInitMenu(menu);
        });
        auto& print =
            Button(Indexed("DoWPF", 11), QString(Str::Print) + "...")
                .DropsDown([](Menu& menu) {
                    // The weights are printed while more than one phase takes part.
                    for (const WholeFitSummary kind : {WholeFitSummary::LatticeConstants, WholeFitSummary::Quantitative,
                                                       WholeFitSummary::SizeStrain, WholeFitSummary::CellsAndWeights}) {
                        auto& item = menu.Add(Indexed("optPrnt", int(kind)), WholeFitSummaryCaption(kind),
                                              [kind] { PrintWholeFitSummary(kind); });
                        if (kind == WholeFitSummary::Quantitative || kind == WholeFitSummary::CellsAndWeights)
                            item.EnabledIf([] { return CountWeighedComponents(LastWPFResult.Model) > 1; });
                    }
                    // The switch of the printed lattice constants, by their item.
                    menu.AddSeparator();
                    menu.AddCheck(Indexed("cMisc", 4), Str::PrintEsdTip, WPFPrintLatticeEsd);
                })
                // The right button chooses the printer.
                .OnRightClick([] { Command::ShowPrinterDialog(Prefs.ReportOrientation); })
                .EnabledIf(HasRefinement);
        auto& report =
            Button(Indexed("DoWPF", 12), QString(Str::Report) + "...")
                .DropsDown([this](Menu& menu) {
                    // The report is that of the last refinement.
                    menu.Add(Indexed("optList", 0), Str::CreateReport,
                             [] {
                                 // A text report is shown once written; an XML document is not opened.
                                 const auto path = AskFileName("*.rrp", Str::KindWholeFitReport, XmlChoice::Offered);
                                 if (path && SaveWholeFitReport(*path) && !IsXmlFile(*path))
                                     ViewFile(*path);
                             })
                        .EnabledIf(HasRefinement);
                    menu.Add(Indexed("optList", 1), Str::BrowseReport,
                             [] {
                                 // A report deleted since the menu opened is named as missing.
                                 const QString found = CompanionFile("rrp");
                                 ViewFile(found.isEmpty() ? CompanionOutput("rrp") : found);
                             })
                        .EnabledIf([] { return FileExists(CompanionFile("rrp")); });
                    menu.AddSeparator();
                    menu.Add(Indexed("optList", 3),
                             m_view.ShowOutputs ? Str::HideOutputOptions : Str::ShowOutputOptions, [this] {
                                 m_view.ShowOutputs = !m_view.ShowOutputs;
                                 m_tab = 0; // the options pane is on the first page
                             });
                    menu.AddSeparator();
                    menu.Add(Indexed("optList", 5),
                             m_view.ShowCorrelations ? Str::HideCorrelationTable : Str::ShowCorrelationTable,
                             [this] {
                                 m_view.ShowCorrelations = !m_view.ShowCorrelations;
                                 if (m_view.ShowCorrelations)
                                     m_tab = 4; // the table is on the EPS tab
                             })
                        .EnabledIf([this] { return HasCorrelations(m_view); });
                    menu.AddSeparator();
                    // While the current phase is shown alone.
                    menu.Add(Indexed("optList", 7), Str::AddToPatternOverlay, [this] { AddFitOverlay(); })
                        .EnabledIf([this] { return m_view.SinglePhase && m_view.Phase(); });
                    menu.Add(Indexed("optList", 8), Str::ViewElectronDensity,
                             [this] {
                                 const WPFPhase* phase = m_view.Phase();
                                 const Structure structure = RefinedPhaseStructure(CurrentWPFModel, m_view.CurPhase);
                                 float cut = 0;
                                 const QString path =
                                     WriteEdenInput(structure, PhaseListText(*phase), CurrentWPFData().Lambda1, &cut);
                                 // A list that stops short of the range is told, as the calculation tells it.
                                 if (cut > 0)
                                     ShowStatus(Status::Held, CutLinesNote(*phase, cut));
                                 else
                                     ShowStatus(Status::Plain, path);
                                 ViewFile(path);
                             })
                        .EnabledIf([this] { return m_view.Phase() && m_view.Phase()->Rec.AtomCount > 0; });
                    menu.AddSeparator();
                    // The current phase of the Phase tab, once a refinement has gone beyond its second round.
                    menu.Add(Indexed("optList", 10), Str::AddToUserfile, [this] { AddPhaseToUserFile(); })
                        .EnabledIf([this] {
                            return m_tab == PhaseTabPage && m_view.Phase() != nullptr &&
                                   LastWPFResult.CurrentRound > 2 && Command::EditUserEntry.Enabled();
                        });
                })
                .EnabledIf(hasPhase);
        auto& load = IconButton(Indexed("DoWPF", 1), "open", [this] { m_files.Open(CtrlHeld()); }).Tip([this] {
            return m_files.OpenTip();
        });
        auto& save = IconButton(Indexed("DoWPF", 2), "save", [this] { m_files.SaveAs(); })
                         .Tip(Str::SaveControlTip)
                         .EnabledIf(hasPhase);
        // The control files of the pattern and of the user; while there are none, what the set-up came from. The
        // list gives way to the atom tools and the reflection listing of the Phase tab.
        auto& files = Choice("fList", [this] { return m_files.Texts(); },
                             {[this] { return m_files.Chosen(); }, [this](int position) { m_files.Choose(position); }})
                          .EnabledIf([this] { return !m_files.Empty(); })
                          .VisibleIf([this] {
                              const WPFPhase* phase = m_view.Phase();
                              return m_tab != PhaseTabPage || !phase ||
                                     !((m_view.ShowAtoms && phase->Rec.AtomCount > 0) || m_view.ShowReflections);
                          });
        files.setMinimumWidth(files.fontMetrics().averageCharWidth() * ShortestFileList);
        auto& erase = IconButton(Indexed("DoWPF", 3), "erase", [this] { m_files.DeleteChosen(); })
                          .Tip(Str::DeleteControlFile)
                          .EnabledIf([this] { return !m_files.Empty(); });
        // The structure window shows the current phase's structure, as refined, unless the user keeps an edited one.
        auto& structure = IconButton(Indexed("DoWPF", 5), "unit-cell", [this] {
                              ShowPhaseStructure(m_view);
                          }).Tip(Str::StructureWindowTip);
        auto& database = IconButton(Indexed("DoWPF", 6), "mineral", [] {
                             HideSideList(SideList::Structures);
                             ShowWindow(WindowId::xCData);
                         }).Tip(Str::StructureDatabaseManager);
        // The log is offered in the viewer while the Note tab shows a long one.
        auto& logs = IconButton(Indexed("DoWPF", 9), "history", [] { ViewRefineLog(); })
                         .Tip(Str::BrowseRefinementLogs)
                         .VisibleIf([this] { return m_tab == NoteTabPage && LogText().size() >= LongLog; });
        auto& wavelength =
            IconButton(Indexed("DoWPF", 13), "calibrate", [this] { WavelengthFromCell(); })
                .Tip(Str::CorrectWavelengthTip)
                .VisibleIf([this] {
                    return PlotState.AnodeIndex == UserAnode && m_view.Phase() && CorrectsWavelength(*m_view.Phase());
                });
        // The right button puts the window away, with its work, until it is shown again.
        auto& roll = RollUpButton(body).OnRightClick([this] { hide(); });
        auto& close = CloseButton(Indexed("DoWPF", 0),
                                  [this] { return QString(m_view.Refining ? Str::StopRefinement : Str::Close); });
        KeepUsableWhileBusy(close);
        return Tight(Row{close, calc, refine, round, roll, init, print, report, Stretch{}, wavelength, logs, files,
                         erase, load, save, database, structure, HelpButton(Indexed("DoWPF", 4))});
    }

    void FillInitMenu(Menu& menu)
    {
        const auto hasPhase = [this] { return m_view.Phase() != nullptr; };
        // The commands that reset parameters are noted in the refinement log: "Initialize [All Parameters]".
        const auto logged = [](ResText item) {
            AppendWPFLog(LastWPFResult.Log, LogMenuCommand(Str::Initialize, item));
        };
        menu.Add(Indexed("optInit", 0), Str::AllParameters, [this, logged] {
            logged(Str::AllParameters);
            WPFModel& model = CurrentWPFModel;
            m_view.ResetOptions();
            m_view.AllPhases = true;
            InitGlobalModel();
            // All the parameters start as in a new model, with its choice of background.
            ChooseCurrentBackground(m_view.BackLocked);
            for (int i = 0; i <= model.LastPhase(); ++i)
                ResetPhase(model, i, FollowedWidthCurve(m_view.Settings.InstrumentCurve));
            Restarted();
        });
        menu.Add(Indexed("optInit", 1), Str::DataOnCurrentTab, [this, logged] {
            logged(Str::DataOnCurrentTab);
            InitCurrentTab();
        });
        menu.AddSeparator();
        menu.Add(Indexed("optInit", 3), Str::InitInstrument,
                 [this, logged] {
                     logged(Str::InitInstrument);
                     InitInstrumentTerms(m_view);
                     Restarted();
                 })
            .EnabledIf(hasPhase);
        menu.Add(Indexed("optInit", 4), Str::OutProfile,
                 [this, logged] {
                     logged(Str::OutProfile);
                     InitShapeTerms(m_view);
                     for (int i = 0; i <= CurrentWPFModel.LastPhase(); ++i)
                         InitPhaseProfile(CurrentWPFModel, i, FollowedWidthCurve(m_view.Settings.InstrumentCurve));
                     Restarted();
                 })
            .EnabledIf(hasPhase);
        const std::array<std::pair<WPFInit, ResText>, 5> groups{{{WPFInit::Lattice, Str::InitLattice},
                                                                 {WPFInit::Scales, Str::InitScales},
                                                                 {WPFInit::OverallB, Str::InitOverallB},
                                                                 {WPFInit::Absorption, Str::InitAbsorption},
                                                                 {WPFInit::Orientation, Str::InitOrientation}}};
        for (const auto& [group, caption] : groups)
            menu.Add(Indexed("optInit", int(group)), caption,
                     [this, group, caption, logged] {
                         logged(caption);
                         InitializeParams(CurrentWPFModel, group);
                         Restarted();
                     })
                .EnabledIf(hasPhase);
        menu.AddSeparator();
        menu.Add(Indexed("optInit", 11), Str::ClearRefinementDialog,
                 [this] {
                     if (MayDiscard()) {
                         ClearRefineDialog(m_view, true);
                         Notify(Changed::Fits);
                     }
                 })
            .EnabledIf(hasPhase);
        menu.Add(Indexed("optInit", 12), Str::ClearRefinementNotes, [] { CurrentWPFModel.Notes.clear(); })
            .EnabledIf([] { return !CurrentWPFModel.Notes.isEmpty(); });
        menu.Add(Indexed("optInit", 13), Str::ClearRefinementLogs,
                 [] {
                     LastWPFResult.Log.clear();
                     Notify(Changed::Fits);
                 })
            .EnabledIf([] { return !LastWPFResult.Log.isEmpty(); });
        // The window's tool tips are not shown again until it opens anew.
        menu.Add(Indexed("optInit", 14), Str::ClearPopUpTips, [this] { FlipWindowTips(*this); }).EnabledIf([this] {
            return WindowTipsOn(*this);
        });
    }

    /// The instrument terms, the background, the amorphous humps and the profile shape of the Global tab anew.
    void InitGlobalModel()
    {
        WPFModel& model = CurrentWPFModel;
        WPFGlobalRec& g = model.Global;
        InitInstrumentTerms(m_view);
        InitCurrentBackground(m_view.BackLocked);
        g.AmorphShape.fill(AmorphKind{});
        g.AmorphSum.fill(0);
        InitAllAmorphous(g, AmorphousHeightAt(g, CurrentWPFData(), AmorphStartCentre));
        TakeFitShape(g, FitSetup.NewShape);
        InitShapeTerms(m_view);
    }

    /// What the tab on top shows starts again: the options of the Display tab, the global model of the Global tab,
    /// the current phase of the Phase tab; the Note tab loses its notes and log.
    void InitCurrentTab()
    {
        switch (m_tab) {
        case DisplayTabPage:
            m_view.ResetOptions();
            break;
        case GlobalTabPage:
            InitGlobalModel();
            break;
        case PhaseTabPage:
            if (m_view.Phase())
                ResetPhase(CurrentWPFModel, m_view.CurPhase, FollowedWidthCurve(m_view.Settings.InstrumentCurve));
            break;
        case NoteTabPage:
            CurrentWPFModel.Notes.clear();
            LastWPFResult.Log.clear();
            Notify(Changed::Fits);
            return;
        default:
            break;
        }
        Restarted();
    }

    /// The lattice constant that the user knows corrects the wavelength of the user's anode, and the cells of all
    /// phases with it.
    void WavelengthFromCell()
    {
        WPFPhase* phase = m_view.Phase();
        if (!phase)
            return;
        const WPFParamRec& refined = phase->Rec.CellLengths[ComparedLatticeConstant(*phase)];
        const std::optional<QString> typed = InputText(Str::EnterTrueLattice, FormatAuto(refined.Start), 16);
        if (!typed)
            return;
        const std::optional<double> r = ScaleToTrueLattice(CurrentWPFModel, m_view.CurPhase, Val(*typed));
        if (!r)
            return;
        SetUserWavelength(float(*r * AnodeTable[UserAnode].KAlpha));
        SetAnode(UserAnode);
        SynthesizeProfile(m_view);
    }

    /// The calculated pattern of the current phase, which is shown alone, less its background over the fitted range,
    /// as an overlaid scan in the colour and with the name of the phase.
    void AddFitOverlay()
    {
        const WPFPhase* phase = m_view.Phase();
        if (!m_view.SinglePhase || !phase || LoadSGTables(true))
            return;
        WPFModel one = CurrentPhaseAlone(m_view);
        const WPFSynthesis fit = SynthesizeWholePattern(one, CurrentWPFData(), m_view.Options());
        const int points = CurrentScan.NumPoints();
        if (int(fit.Calc.size()) != points || int(fit.Background.size()) != points)
            return;
        CountArray counts(points, 0);
        const auto [first, last] = FitPointRange(CurrentWPFModel, CurrentWPFData());
        for (int j = first; j <= std::min(last, points - 1); ++j)
            counts[j] = ToInt(fit.Calc[j] - fit.Background[j]);
        CloneDerived(counts, ColorRef(phase->Rec.Pen), PhaseListText(*phase));
    }

    /// The calculated lines of the current phase over the fitting range as a new entry of the user file, which the
    /// user sees and may change before it is written.
    void AddPhaseToUserFile()
    {
        if (!m_view.Phase() || LoadSGTables(true))
            return;
        const ReferencePattern entry =
            PhaseUserEntry(CurrentWPFModel, CurrentWPFData(), m_view.Options(), m_view.CurPhase, CurrentWPFModel.Notes);
        ShowStatus(Status::Plain, QString());
        Command::EditUserEntry(entry, AddToTargetFile);
    }

    /// A new pattern has its K-alpha-2 lines as its anode gives them, its weights only with a weight file, and, as
    /// the options ask, a background and scale factors of its own.
    void NewPattern()
    {
        SetDefaultFWHM(CurrentScan.StepSize);
        m_files.Fill();
        WPFKa2On = true;
        ForgetFitOfOtherPattern(m_view);
        TitleForNewPattern(m_view);
        CheckWeightFile();
        if (m_view.Settings.InitBackground)
            RefitCurrentBackground();
        // The scales start again as the Initialize menu starts them, which the log says: estimated afresh from this
        // pattern, so that the weight fractions shown are this pattern's and not those of the fit before.
        if (m_view.Settings.InitScales) {
            AppendWPFLog(LastWPFResult.Log, LogMenuCommand(Str::Initialize, Str::InitScales));
            InitializeParams(CurrentWPFModel, WPFInit::Scales);
            Restarted();
        } else if (m_view.Settings.InitBackground) {
            RestartRounds(m_view);
        }
    }

    /// A locked model of the page's terms is said on the status line and in the notes.
    void ChooseTab(int page)
    {
        if (page != m_tab)
            TabChosen(page);
        m_tab = page;
        // Any page but the phases' shows itself: it rolls the window down.
        if (page != PhaseTabPage && m_body)
            RollDown(*m_body);
    }

    void TabChosen(int page)
    {
        // The zoom pane drops the mark of a reflection of the listing.
        Command::IdenPeak(0);
        // A lock is said on the status line and in the notes.
        if (page == 1 && m_view.BackLocked)
            StatusNote(Str::BackLockedWarning);
        else if (page == 2 && m_view.Settings.PhaseLocked)
            StatusNote(Str::PhaseLockedWarning);
        else
            ShowStatus(Status::Plain, QString());
    }

    /// Whether the set-up may go: it is saved, or the user saves it now or lets it go. A failed save keeps it.
    bool MayDiscard()
    {
        if (!m_view.Unsaved())
            return true;
        switch (AskYesNo(Str::SaveBeforeClosing, Msg::YesNoCancel | Msg::Question)) {
        case Answer::Yes:
            return m_files.SaveToPattern();
        case Answer::No:
            return true;
        default:
            return false;
        }
    }

    void Restarted()
    {
        RestartRounds(m_view);
        m_view.ClearHistory();
        SynthesizeProfile(m_view);
    }

    /// The status bar: the phases and refined parameters, the agreement and expected agreement, the lines of the
    /// phases in use and, on the Phase tab, the lines and atoms of the current phase; the line of the running
    /// refinement or how the last one ended; the read-out of the FWHM graph or the weight of the rest.
    Item StatusBar()
    {
        const auto panel = [](int k, LiveText text) -> LabelField& {
            return Label(Indexed("HelloBar", k), std::move(text)).Framed();
        };
        auto& phases = panel(1, [] { return ResTextSub(Str::PhaseCount, QString::number(ComponentCount())); });
        auto& parameters = panel(2, [] { return "P=" + QString::number(CountRefinedParams(CurrentWPFModel, 0)); });
        auto& r = panel(3, [] { return "R=" + Format(CurrentWPFModel.Global.RFactor, u"#0.0#%"); });
        auto& e = panel(4, [] { return "E=" + Format(CurrentWPFModel.Global.ExpectedR, u"#0.0#%"); });
        auto& lines = panel(5, [this] { return "N=" + QString::number(UsedLineTotal(m_view)); });
        // The current phase's figures only while its tab shows it.
        const auto shown = [this] { return m_tab == PhaseTabPage ? m_view.Phase() : nullptr; };
        auto& phaseLines = panel(6, [this, shown] {
            return "L=" + (shown() ? QString::number(PhaseLinesUsed(m_view, m_view.CurPhase)) : QStringLiteral("?"));
        });
        auto& atoms = panel(7, [shown] {
            const WPFPhase* phase = shown();
            return "A=" +
                   (phase && phase->Rec.AtomCount > 0 ? QString::number(phase->Rec.AtomCount) : QStringLiteral("?"));
        });
        auto& run =
            Label("CycleLine", [this] { return m_view.CycleLine.isEmpty() ? LastWPFResult.Message : m_view.CycleLine; })
                .Framed()
                .Elided();
        // The weight of the rest beside the weight graphs, the read-out of the mouse beside the FWHM graph.
        const auto fwhm = [this] { return WholeFitGraph(m_view.GraphMode) == WholeFitGraph::Fwhm; };
        auto& readOut =
            Label(Indexed("HelloBar", 8),
                  [this, fwhm] { return fwhm() ? m_view.ReadOut : "W(?)=" + ParamText(CurrentWPFModel, 0, -1); })
                .Framed()
                .Tip([fwhm] { return fwhm() ? QString(Str::FwhmCurve) : QString(Str::OthersAmorphous); });
        readOut.setMinimumWidth(readOut.fontMetrics().horizontalAdvance(QStringLiteral("FW=0.000 @000.00  ")));
        return Tight(Row{phases, parameters, r, e, lines, phaseLines, atoms, Grow(run), readOut}, 2);
    }

    static constexpr int DisplayTabPage = 0, GlobalTabPage = 1, PhaseTabPage = 2, NoteTabPage = 3;
    static constexpr int ShortestFileList = 8; // characters, when the window is narrow
    WholeFitView m_view;
    ControlFileList m_files{m_view, [this] { return MayDiscard(); }};
    int m_tab = 0;
    QWidget* m_body = nullptr; // the tabs and the status bar, which the roll-up button hides
    QString m_pattern = PatternIdentity();
    float m_shift = PlotState.ZeroShift; // as of the notice before
};

const Registration registration{[] {
    RegisterWindow(WindowId::xWhole, [] { return ScanCount() > 0 && OpenWindow<xWhole>(); });
    Command::WPFDisplayFlags.Handle([] {
        const xWhole* window = FindWindow<xWhole>();
        return window ? window->DisplayFlags() : 0;
    });
    Command::WPFMarkersShown.Handle([] { return WholeFitLayerShown(true); });
    Command::WPFToggleLabel.Handle([](int item) {
        if (xWhole* window = FindWindow<xWhole>())
            window->ToggleLabel(item);
    });
}};

} // namespace

bool LoadIndexCell(const CellRec& cell, const NumberedList<ReflRec>& refl, const IndexPeaks& peaks)
{
    xWhole::IndexCellPending = true;
    const bool shown = ShowWindow(WindowId::xWhole);
    xWhole::IndexCellPending = false;
    if (!shown)
        return false;
    xWhole* window = FindWindow<xWhole>();
    return window && window->TakeIndexCell(cell, refl, peaks);
}

bool AddFitPhase(const Structure& structure)
{
    xWhole* window = FindWindow<xWhole>();
    return window && window->TakeStructure(structure);
}

std::optional<CellRec> RefinedIndexCell()
{
    const WPFModel& model = LastWPFResult.Model;
    // Only a final pass hands the cell back: a refinement that was stopped or gave up refined none.
    if (LastWPFResult.Iterations == 0 || !EndedWithFinalPass(LastWPFResult.End) || xWhole::HandedCellId.isEmpty())
        return std::nullopt;
    for (int i = 0; i <= model.LastPhase(); ++i)
        if (model.Phases[i].Rec.AtomCount < 0 && model.Phases[i].Model.CardNumber == xWhole::HandedCellId)
            return RefinedCell(LastWPFResult, i);
    return std::nullopt;
}
} // namespace kelo
