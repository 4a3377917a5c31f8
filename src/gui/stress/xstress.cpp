// The residual-stress window: the tilt scans, the settings of the analysis, and the sin²ψ plot.

#include "engine/core/keystate.h"
#include "engine/core/quantities/angles.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/scanfits.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/fits.h"
#include "engine/model/scans.h"
#include "engine/model/stress.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/stress/stressplot.h"
#include "engine/reports/stress/stressreport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/plotimage.h"
#include "engine/stress/stressfiles.h"
#include "engine/stress/stressfit.h"
#include "engine/stress/tiltfits.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/events.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/lists/typeover.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/presets.h"
#include "gui/kit/splitlength.h"
#include "gui/kit/windows/window.h"
#include "gui/stress/strings.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace kelo {
namespace {

// Derives the residual stress from scans at several tilts and shows the list of scans, the
// settings and the sin²ψ plot. The tilts live in the pattern records and the settings in
// StressSet; the window itself keeps the selected scan and the plotted phi direction. An edit
// writes into the shared state and announces a change, upon which the list fills anew and the pane
// draws anew. The plot and the result texts each call AnalyseStress for the current phi. The
// handler of changed scans brings the selection and the phi back into range.
constexpr int Place = 22;
constexpr int WholeRows = 4;             // the rows of the list that are always whole
constexpr double LeastPlotHeight = 1800; // twips
// The wavelength belongs here because the spacings are computed from the peak angles with it.
constexpr Changes PlotFollows =
    Changed::Scans | Changed::Fits | Changed::Settings | Changed::Appearance | Changed::Wavelength;

class StressPane : public PlotPane {
public:
    // The pane is given a function and not a number, so that each painting asks the window for the
    // phi chosen at that moment.
    explicit StressPane(std::function<int()> phi) : PlotPane("PicBox", PlotFollows), m_phi(std::move(phi)) {}

protected:
    void DrawPicture(Surface& surface) override
    {
        PaintGraphBack(surface, surface.Bounds());
        // Read once, so that the analysis and the caption are of the same direction. The caption
        // is left out while there is a single direction, where it would tell nothing apart.
        const int phi = m_phi();
        const Font face{.Points = font().pointSizeF()};
        DrawStressPlot(surface, StressPlotBox(surface.Size(), face), AnalyseStress(phi),
                       PhiGroups().size() > 1 ? PhiCaption(phi) : QString(), face);
    }

private:
    std::function<int()> m_phi;
};

class xStress : public ToolWindow {
public:
    // The lambda is merely stored here. m_phi is declared after m_pane and has no value yet, so
    // the pane's constructor must not call it.
    xStress() : ToolWindow(WindowId::xStress, WindowTitle, Place), m_pane(*new StressPane([this] { return m_phi; }))
    {
        LogsLaunch();
        // A height outside 900 to 6000 goes to 1500 and not to the nearer limit: 600 becomes 1500,
        // while 900 and 6000 are kept. The limits are those given to KeepFirstLength below.
        StressSet.ListHeight = StressSet.ListHeight < 900 || StressSet.ListHeight > 6000 ? 1500 : StressSet.ListHeight;
        // Done before the fields are bound, so that they start from repaired values.
        RepairStressSettings();
        // Switches the option off in the shared FitSetup, not in a copy belonging to this window.
        FitSetup.BackCurveOption = false;
        // The tilts are put right before the list and the plot first read them. Scans that arrive
        // later are dealt with in the handler of changed scans.
        FixPsiAngles();
        // Patterns count from 1. The plot starts in the direction of the first one, or at 0 when
        // no scan is loaded.
        m_phi = ScanCount() > 0 ? PatternRecs(1).Phi : 0;

        m_pane.setMinimumHeight(ToInt(ToPixels(LeastPlotHeight))); // the plot stays in sight in a small window
        m_list = new TableView("pList", ScanList());
        const Presets presets("fList", {"sip", " [" + GetResText(Str::NewStressAnalysis) + "]",
                                        [](const QString& path) { return ReadStressPreset(path).has_value(); },
                                        WriteStressPreset});
        m_presets = presets.Box;
        Sizable(900, 640);
        auto& fields = Panel("Fields", Fields());
        auto& body = Panel(
            "Body", Column{Grow(Split(Qt::Vertical, *m_list, Grow(Column{fields, Grow(m_pane)}, 2))), StatusBar()});
        SetLayout(Column{
            Panel("Buttons",
                  Wrap{CloseButton(), FitButtons(), OutputButtons(), Grow(presets), HelpButton(), RollUpButton(body)}),
            Grow(body),
        });
        // Whatever length the divider kept and however small the window, the heading and the rows of four tilts stay
        // whole at the window's font, above the scroll bar that columns wider than the list bring.
        for (const QEvent::Type type : {QEvent::Show, QEvent::FontChange})
            WatchEvents(*m_list, type, [this](QEvent&) {
                // Worked out at showing and again at a change of font, because the height of a row
                // depends on the font in use. The scroll bar's height is added whether or not the
                // bar is visible, so its appearance does not cover the fourth row.
                m_list->setMinimumHeight(m_list->HeightOfRows(WholeRows) +
                                         m_list->horizontalScrollBar()->sizeHint().height());
                return false;
            });
        // The lambda returns a reference, so the length of the divider can be read from StressSet
        // and written back to it. The splitter is looked up by type and without a name; a second
        // one in this window would make the result uncertain.
        KeepFirstLength(
            *findChild<QSplitter*>(), []() -> int& { return StressSet.ListHeight; }, 900, 6000);
        On(Changed::Scans | Changed::Fits, [this] {
            // Scans read while the window is open may bring tilts measured from the surface.
            if (FixPsiAngles()) {
                // The notice brings this handler round again, and that second pass does the steps
                // below with the corrected tilts. This ends because FixPsiAngles then has nothing
                // more to report; if it returned true each time, the handler would call itself
                // without end.
                Notify(Changed::Scans);
                return;
            }
            // A selection past the end goes back to the first scan: 5 becomes 1 when three scans
            // are left. With no scans m_scan is still 1, so code that reads a record has to
            // compare it with ScanCount() first.
            if (m_scan > ScanCount())
                m_scan = 1;
            const std::vector<int> phis = PhiGroups();
            // The plotted phi must be one of the directions present. If the last scan of a
            // direction has gone, the first remaining one is taken, or 0 when there are none.
            if (std::ranges::find(phis, m_phi) == phis.end())
                m_phi = phis.empty() ? 0 : phis.front();
            // Comes last, so that the plot is drawn with the phi settled above.
            m_pane.Invalidate();
        });
        Key("Del", [this] { ClearScanFits(); });
        // The keys of the list (Space, Delete, a psi typed over a row) work as soon as the window is in front.
        WatchEvents(*this, QEvent::WindowActivate, [this](QEvent&) {
            // The list gets the focus each time the window is activated, not just when it opens.
            m_list->setFocus();
            return false;
        });
    }

private:
    static QString WindowTitle()
    {
        return GetResText(Str::StressTitle) + (ScanCount() > 0 ? " - " + PatternRecs(1).FileName : QString());
    }

    ListContent ScanList()
    {
        return {
            .Fill =
                [] {
                    Table table = TiltScanTable();
                    // The table may have no columns, and then there is no first one to make
                    // editable.
                    if (table.ColumnCount() > 0)
                        table.Columns[0].Editable = true; // the psi angle
                    return table;
                },
            .Follows = Changed::Scans | Changed::Fits | Changed::Settings | Changed::Wavelength,
            .CurrentRow = [this] { return m_scan; },
            .OnSelect = [this](int row) { m_scan = row; },
            .OnCheck =
                [this](int row, bool used) {
                    // The tick is written straight into the pattern's record; the list follows the
                    // notice and fills anew from there.
                    PatternRecs(row).StressUse = used;
                    // Selects the ticked row before the notice, since the refilled list asks
                    // CurrentRow where its selection belongs.
                    m_scan = row;
                    Notify(Changed::Scans);
                },
            .OnEdit = [this](int row, int, const QString& text) { EditPsi(row, text); },
            .OnKey = TypeInto("txtAngle"),
        };
    }

    /// A psi typed over a row's angle, taken as the psi box takes it.
    void EditPsi(int row, const QString& text)
    {
        // An emptied cell counts as no edit: the tilt stays and nothing is announced.
        if (row < 1 || row > ScanCount() || text.trimmed().isEmpty())
            return;
        const std::optional<double> value = ParseNumber(text.trimmed());
        // Set before the value is judged, so that the edited row stays selected even when its text
        // is refused.
        m_scan = row;
        // Refuses what is not a number, a tilt of 90 degrees or more either way, and the value
        // already there. The comparison is made in float because Psi is one: 12.3 as a double
        // differs from the stored 12.3, and the same tilt would pass as a new one.
        if (!value || std::abs(*value) >= 90 || float(*value) == PatternRecs(row).Psi) {
            // Nothing has changed, but the list follows this notice and fills again, which
            // replaces the refused text with the stored angle.
            Notify(Changed::Scans);
            return;
        }
        PatternRecs(row).Psi = float(*value);
        Notify(Changed::Scans);
    }

    // Serves the Del key. Without a valid selection, or when the scan's fits are already cleared,
    // it returns before any notice is sent.
    void ClearScanFits()
    {
        if (m_scan < 1 || m_scan > ScanCount())
            return;
        List<FitProfileRec>& fits = PatternRecs(m_scan).ScanFits.Profiles;
        // An angle of 0 in the first profile marks the scan as not fitted, so there is nothing to
        // clear.
        if (fits.empty() || fits[0].TwoTheta == 0)
            return;
        // The profiles are marked empty by their angle and not removed, so the list keeps its
        // length and its slots can be filled again.
        for (FitProfileRec& fit : fits)
            fit.TwoTheta = 0;
        Notify(Changed::Scans | Changed::Fits | Changed::View);
    }

    Item FitButtons()
    {
        // With the parabola chosen, a scan is enough for a single fit; otherwise there must be
        // fits already. Fitting the whole series asks SameScanSet instead.
        auto& one = Button("FitOne", Str::FitOne, [this] { FitTiltScan(m_scan); }).EnabledIf([] {
            return ScanCount() > 0 && (StressSet.ParabolicFit || HasFits());
        });
        auto& all = Button("FitAll", Str::FitAll, [] { FitTiltScans(); }).EnabledIf(SameScanSet);
        // The caption is a function, so the star that marks an active correction comes and goes
        // with the setting.
        auto& lpa = Button(
                        "LPACOK", [] { return (StressSet.LPACorrected ? "*" : "") + GetResText(Str::LpaCaption); },
                        ToggleLPACorrection)
                        .Tip(Str::LpaTip)
                        .EnabledIf([] { return ScanCount() > 0; });
        return Tight(Row{one, all, lpa});
    }

    Item OutputButtons()
    {
        const auto print = [this](bool setUpFirst) {
            // Ctrl, which gives the plot its share of the page below the list, counts as the button acts, not as
            // the printer dialog closes.
            const bool sharedPage = CtrlDown();
            // A report of the pattern is written beside the page when there is none yet; one that exists stays.
            if (SetUpReportPrinter(setUpFirst) && PrintStressReport(PresetInUse(), m_phi, sharedPage))
                if (const auto path = CompanionMissing("ksi"))
                    SaveStressReport(*path, PresetInUse(), m_phi);
        };
        // A left click prints at once with false, and a right click passes true to go through the
        // printer setup first.
        auto& printButton = Button("PrntOK", Str::Print, [print] { print(false); })
                                .OnRightClick([print] { print(true); })
                                .Tip(Str::SetupPrinterTip)
                                .EnabledIf(HasStressFits);
        // The two mouse buttons copy different things: the left one the plot as a picture, the
        // right one the list. Both take the phi plotted at the time of the click.
        auto& copy = Button("CopyOK", Str::Copy, [this] { CopyGraph(StressPicture(m_phi)); })
                         .OnRightClick([this] { CopyStressList(m_phi); })
                         .Tip(Str::CopyPlotTip)
                         .EnabledIf(HasStressFits);
        // The left button saves the plot as a vector image, the right one the report. A file
        // dialog left without a name gives no path, and nothing is written.
        auto& file = Button("FileOK", Str::Export,
                            [this] {
                                if (const auto path = AskImageFile(ImageChoice::VectorOnly)) {
                                    QString title = StressTitleText();
                                    SaveGraph(*path, StressPicture(m_phi), title);
                                }
                            })
                         .OnRightClick([this] {
                             if (const auto path = AskFileName("*.ksi", Str::StressReportTitle, XmlChoice::Offered))
                                 SaveStressReport(*path, PresetInUse(), m_phi);
                         })
                         .Tip(Str::FilePlotTip)
                         .EnabledIf(HasStressFits);
        return Tight(Row{printButton, copy, file});
    }

    /// The name of the preset picked in the list; empty while its first entry, which stands for none, is.
    QString PresetInUse() const { return m_presets->currentIndex() > 0 ? m_presets->currentText() : QString(); }

    Item Fields()
    {
        // Reading gives 0 when there is no scan. Writing makes no such test and relies on the box
        // being enabled by HasScans, and on m_scan being kept within the scans by the handler in
        // the constructor.
        const Bound<double> psi([this] { return m_scan <= ScanCount() ? PatternRecs(m_scan).Psi : 0.0F; },
                                [this](double value) {
                                    PatternRecs(m_scan).Psi = float(value);
                                    Notify(Changed::Scans);
                                });
        const Bound<double> phi([this] { return m_scan <= ScanCount() ? PatternRecs(m_scan).Phi : 0; },
                                [this](double value) {
                                    // Phi is held as a whole number. The edit may remove the
                                    // direction being plotted: if the sole scan goes from 0 to 90,
                                    // the notice lets the handler find that 0 is gone and set
                                    // m_phi to 90.
                                    PatternRecs(m_scan).Phi = ToInt(value);
                                    Notify(Changed::Scans);
                                });
        // Keeps the number of points odd, so that the parabola has a middle point with as many on
        // either side. 8 becomes 2 * 4 + 1 = 9, and 9 stays 9; the box steps by 2 to match.
        const Bound<double> points([] { return StressSet.FitPoints; },
                                   [](double value) { StressSet.FitPoints = 2 * (ToInt(value) / 2) + 1; });
        // Goes through a function and is not bound directly to the setting, because the switch
        // also depends on whether the scans form one set and on which is selected.
        const Bound<bool> parabolic([] { return StressSet.ParabolicFit; },
                                    [this](bool on) { SetParabolicFit(on, SameScanSet(), m_scan); });
        // A given d0 starts from the first scan's d, unless it is within 0.1 of it already.
        const Bound<bool> fixedD0([] { return StressSet.FixedD0; },
                                  [](bool on) {
                                      StressSet.FixedD0 = on;
                                      if (const FitProfileRec* first = HasStressFits() ? StressPeakOf(1) : nullptr) {
                                          // With a stored d0 of 1.17 and a first peak at 1.30, the
                                          // difference of 0.13 replaces it by 1.30; a stored 1.25
                                          // is only 0.05 away and is kept, so a value typed close
                                          // to the peak survives.
                                          if (const float d = TwoThetaToD(first->TwoTheta);
                                              std::abs(d - StressSet.D0) > 0.1F)
                                              StressSet.D0 = d;
                                      }
                                  });
        // A larger angle means a smaller spacing, so the end angle gives the lower limit. At a
        // wavelength of 1.54, a scan from 30 to 90 degrees admits spacings from about 1.09 to
        // 2.98. Zero passes even without a scan.
        const auto inPattern = [](double d) {
            return d == 0 || (ScanCount() > 0 && d >= TwoThetaToD(CurrentScan.EndAngle) &&
                              d <= TwoThetaToD(CurrentScan.StartAngle));
        };
        auto& d0 = Number("txtD0", StressSet.D0)
                       .Decimals(5)
                       .Range(0, 100)
                       .LeastChange(0.00001)
                       .Accept([inPattern](double d) {
                           // The value has to lie within the scan and the given d0 has to be in
                           // use. An accepted value clears the status line, so that an earlier
                           // complaint does not stay there.
                           const bool good = StressSet.FixedD0 && inPattern(d);
                           if (good)
                               ShowStatus(Status::Plain, {});
                           else
                               ShowStatus(Status::Plain, Str::InvalidD0);
                           return good;
                       })
                       .StoreOnLeaving()
                       .Notifies(Changed::Settings)
                       .EnabledIf([] { return StressSet.FixedD0; });
        // Makes the number fields whose sole effect is a changed setting. The list and the plot
        // both follow that notice, so these fields need no handler of their own.
        const auto setting = [](const QString& name, const Bound<double>& value) -> NumberField& {
            return Number(name, value).Notifies(Changed::Settings);
        };
        return Column{
            Wrap{Form{{Str::PsiAngle, Number("txtAngle", psi).Range(-89.999, 89.999).Decimals(3).EnabledIf(HasScans)},
                      {Str::PhiAngle, Number("txtPhi", phi).Range(-360, 360).EnabledIf(HasScans)}},
                 Form{{Check("ZeroOK", Str::UseGivenD0, fixedD0).Notifies(Changed::Settings), d0},
                      {Str::PeakNumber,
                       setting("txtNum", StressSet.PeakIndex).Range(1, ScanFitSlotCount).Accept([](double n) {
                           // The range gives the number of slots a scan can hold; this limit is
                           // asked at each entry and can be lower, depending on the peaks there
                           // are now.
                           return n <= MaxPeakIndex();
                       })}},
                 Form{{Str::YoungsModulus,
                       setting("txtYM", StressSet.YoungsModulus).Range(0.001, 1e6).LeastChange(0.001).Decimals(3)},
                      {Str::PoissonsRatio,
                       setting("txtPR", StressSet.PoissonsRatio).Range(0.001, 0.999).LeastChange(0.001).Decimals(3)}},
                 Form{{Str::MaxPsi, setting("txtPsi", StressSet.PlotMaxPsi).Range(0, 80).LeastChange(0.1).Decimals(1)},
                      {Str::MaxStrain,
                       setting("txtDsp", StressSet.PlotMaxStrain).Range(0, 9).LeastChange(0.001).Decimals(3)}},
                 Form{{Str::ParabolaPoints, Number("txtFit", points).Range(5, 99).Spin(2).Wrap()},
                      {Str::Decimals, setting("txtDec", StressSet.PosDecimals).Range(3, 4).Spin(1)}},
                 Column{Choice("uList", {Str::UnitKsi, Str::UnitMPa, Str::UnitKgPerMm2}, StressSet.StressUnit)
                            .Notifies(Changed::Settings),
                        Choice("vList", [] { return PhiTexts(); },
                               {[this] { return PhiPosition(); },
                                [this](int position) {
                                    // The directions are read again because the scans may have
                                    // changed since the choice was filled. A position outside them
                                    // leaves m_phi as it was.
                                    const std::vector<int> phis = PhiGroups();
                                    if (position >= 0 && position < int(phis.size()))
                                        m_phi = phis[position];
                                    // The phi belongs to this window and is not a shared setting,
                                    // so the pane is told directly and no change is announced to
                                    // the program.
                                    m_pane.Invalidate();
                                }})},
                 Stretch{}},
            Row{Options("optZero", {"Y=B*X", "Y=A+B*X"}, StressSet.FitModel).Across().Notifies(Changed::Settings),
                Check("Fit2nd", Str::ParabolicFit, parabolic),
                Check("NoESD", Str::HideEsdValues, FitSetup.HideEsd).Notifies(Changed::Settings),
                Check("FlipDsp", Str::InvertStrain, StressSet.InvertY).Notifies(Changed::Settings),
                Check("Markers", Str::LineMarker, FitSetup.LineOption).Notifies(Changed::View),
                Check("PlotPsi", Str::PsiInZoom, StressSet.ZoomPsiLabels).Notifies(Changed::View),
                Check("ShowPsi", Str::PsiLabels, StressSet.ShowPsiLabels).Notifies(Changed::Settings), Stretch{}},
            // The plot's title on a row of its own, wide enough to be read.
            Row{Str::TitleCaption, Grow(TextBox("txtName", StressSet.Title).MaxLength(80).Notifies(Changed::Settings))},
        };
    }

    static bool HasScans() { return ScanCount() > 0; }

    static QStringList PhiTexts()
    {
        // Follows the order of PhiGroups, because the choice hands back a position that is looked
        // up in that same order.
        QStringList texts;
        for (const int phi : PhiGroups())
            texts << PhiCaption(phi);
        return texts;
    }

    int PhiPosition() const
    {
        const std::vector<int> phis = PhiGroups();
        // If m_phi is not among the directions, the result is their number, one past the last
        // position: with two directions it is 2. The setter of the choice ignores such a position.
        return int(std::ranges::find(phis, m_phi) - phis.begin());
    }

    Item StatusBar()
    {
        // The analysis is run for each text as it is read, always for the phi being plotted, so
        // the figures belong to the plot above them.
        const auto line = [this] { return AnalyseStress(m_phi).Line; };
        std::vector<Item> panels;
        const std::array<LiveText, 4> texts{
            [line] { return line().AText + "  "; }, [line] { return line().BText + "  "; },
            [line] { return line().RText + "  "; }, [line] { return line().StressText; }};
        // The fourth panel, with the stress, is given 4 where the other three get 1. The loop's
        // bound has to agree with the length of the array.
        for (int i = 0; i < 4; ++i)
            panels.push_back(Grow(Label(Indexed("HelloBar", i + 1), texts[i]).Framed(), i == 3 ? 4 : 1));
        // The text and the visibility of the warning come from the same function, so an empty line
        // is not left standing when there are no doubts.
        const auto doubts = [this] { return StressDoubts(AnalyseStress(m_phi)).join('\n'); };
        auto& warning = Label("Doubts", doubts).Wrapped().VisibleIf([doubts] { return !doubts().isEmpty(); });
        return Column{Tight(Row(panels), 2), warning};
    }

    StressPane& m_pane;
    TableView* m_list = nullptr;
    ComboBox* m_presets = nullptr;
    // Counts from 1 and is also the row number in the list, so the two need no conversion.
    int m_scan = 1; // the selected scan
    int m_phi = 0;  // the phi direction that is plotted
};

// Without a scan the test fails first and the window is not made; its constructor can still cope
// with having none.
const Registration registration{
    [] { RegisterWindow(WindowId::xStress, [] { return ScanCount() > 0 && OpenWindow<xStress>(); }); }};

} // namespace
} // namespace kelo
