// The window of the size-strain fit: its settings, the plot with the points that the mouse picks, and the results.

#include "engine/core/commands/fitting.h"
#include "engine/core/keystate.h"
#include "engine/core/registration.h"
#include "engine/fitting/fitlist.h"
#include "engine/fitting/profiles.h"
#include "engine/graphics/page/export.h"
#include "engine/graphics/plot/backgrounds.h"
#include "engine/model/calibration.h"
#include "engine/model/fits.h"
#include "engine/model/instrument.h"
#include "engine/model/scans.h"
#include "engine/reports/page/reportpage.h"
#include "engine/reports/stress/sizeplot.h"
#include "engine/reports/stress/sizereport.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/services/view/plotimage.h"
#include "engine/services/view/zeroshiftwatch.h"
#include "engine/stress/sizestrain.h"
#include "engine/surface/twips.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "gui/kit/windows/window.h"
#include "gui/stress/strings.h"

#include <QMouseEvent>
#include <QPainter>

namespace kelo {
namespace {

// Plots the size-strain fit of the fitted profiles and lets the mouse pick its points. The pane
// computes the fit as it paints and keeps it with the plot's box, so that the mouse is matched
// against what is on the screen. The buttons and the result texts call FitSizeStrain themselves.
// The settings write into shared state and announce a change that the pane follows, which leads to
// a new fit. A click shows the profile of a point elsewhere; a right click or a double click
// erases it.
constexpr int Place = 27;
constexpr double MarkRadius = 60;       // twips
constexpr QSizeF LeastPlot{3000, 1455}; // twips: what the window's least size leaves the plot

/// Selects the row of a profile of the current pattern in the open window of fitted profiles. Returns whether it did.
bool SelectInProfileList(int profile)
{
    Window* window = FindWindow(WindowId::xFWHM);
    // The window of fitted profiles may be closed; the null list then makes the function return
    // false, and the caller turns to another way of showing the peak.
    auto* list = window ? window->findChild<TableView*>("pList") : nullptr;
    const std::vector<FitRow> rows = FitRows(FitListScope::AllFittedScans);
    const auto found = std::ranges::find(rows, FitRow{1, profile});
    if (!list || found == rows.end())
        return false;
    // The rows of the list count from 1 and the offset from 0: a profile found as the third entry
    // has offset 2 and is row 3.
    list->SelectRow(int(found - rows.begin()) + 1);
    return true;
}

class SizePane : public PlotPane {
public:
    SizePane() : PlotPane("PicBox", Changed::Fits | Changed::Settings | Changed::Calibration | Changed::Appearance)
    {
        // Without tracking, Qt reports moves only while a button is held, and the highlight has to
        // follow the free pointer.
        setMouseTracking(true);
        // Keeps the right button for the pane: its release arrives in mouseReleaseEvent, where it
        // erases the profile, instead of opening a menu.
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

protected:
    void DrawPicture(Surface& surface) override
    {
        PaintGraphBack(surface, surface.Bounds());
        // The fit is stored before the box, which is laid out from it. Both stay as members
        // because the highlight and the search for the nearest point must use the same pair that
        // was drawn.
        m_fit = FitSizeStrain();
        const Font face{.Points = font().pointSizeF()};
        m_box = SizePlotBox(surface.Size(), m_fit, face);
        DrawSizePlot(surface, m_box, m_fit, face);
    }

    /// The highlight of the point under the mouse, painted from state over the picture.
    void DrawMarks(QPainter& painter) override
    {
        if (!m_near)
            return;
        // The positions run parallel to the points of the fit, so one index serves both. The match
        // is by profile number, which still finds the right point after a new fit has changed the
        // order.
        const std::vector<QPointF> positions = SizePointPositions(m_box, m_fit);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (m_fit.Points[i].Profile == *m_near) {
                painter.setPen(QPen(ToQColor(Colors::LightGreen), 3));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(ToPixels(positions[i]), ToPixels(MarkRadius), ToPixels(MarkRadius));
            }
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // The pointer comes in pixels while the box is measured in twips, so it is converted
        // before the search.
        const auto nearest = NearestSizePoint(m_box, m_fit, ToTwips(event->position()));
        // The pane is repainted when another point, or none, becomes the nearest; moves around the
        // same point cost nothing.
        if (nearest != m_near) {
            m_near = nearest;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The profile may have been erased elsewhere since the pointer last moved, so its number
        // is checked before it is used.
        if (!m_near || !FitProfile.Has(*m_near))
            return;
        if (event->button() == Qt::RightButton)
            Remove();
        else if (!SelectInProfileList(*m_near))
            Command::IdenPeak(FitProfile[*m_near].TwoTheta);
    }

    // The first click of a double click has already acted as a single one. Remove empties m_near,
    // so the release that ends the double click finds no point and does nothing more.
    void mouseDoubleClickEvent(QMouseEvent*) override { Remove(); }

private:
    void Remove()
    {
        if (!m_near || !FitProfile.Has(*m_near))
            return;
        // The number is copied out before m_near is emptied, and the handler captures this copy
        // alone. It touches nothing of the pane, which matters because its last step may close the
        // window.
        const int profile = *m_near;
        m_near.reset();
        Handler([profile] {
            // When the last fit goes, the window closes too, in keeping with the rule at its
            // registration that it opens just while there are fits.
            EraseFit(profile);
            if (!HasFits())
                CloseWindow(WindowId::xSizeFit);
        }).Run();
    }

    SizeStrainFit m_fit;
    QRectF m_box;
    // The number of a profile, not an index into the points; empty while no point is near.
    std::optional<int> m_near;
};

class xSizeFit : public ToolWindow {
public:
    xSizeFit() : ToolWindow(WindowId::xSizeFit, WindowTitle, Place), m_pane(*new SizePane)
    {
        m_pane.setMinimumSize(ToPixels(LeastPlot).toSize()); // the plot stays in sight in a small window
        LogsLaunch();
        // Matches the range of the exponent's box. A stored 0 or 3.5 becomes 2, while 1 and 3
        // themselves are kept.
        if (FitSetup.FwhmExponent < 1 || FitSetup.FwhmExponent > 3)
            FitSetup.FwhmExponent = 2;
        // The loop goes by reference and trims the stored names themselves, which CurveChoice then
        // lists.
        for (InstrumentProfile& profile : InstrumentProfiles)
            profile.ProfileName = profile.ProfileName.trimmed();
        // Set before the text box is bound to it. An edited title lasts as long as the window and
        // goes into the printed page, the saved picture and the report.
        m_title = Str::SizeStrainTitle;
        Sizable(760, 520);
        // The graph's title shares the row of the instrument's curve, where it has room to be read.
        auto& body = Panel("Body", Column{Row{Grow(TextBox("txtIDS", m_title).Tip(Str::GraphTitleTip)), CurveChoice()},
                                          Grow(m_pane), StatusBar()});
        SetLayout(Column{
            Row{CloseButton("ExitOK"), Buttons(), RollUpButton(body), Settings(), Stretch{}},
            Grow(body),
        });
        // The sizes come from the profiles' shown angles.
        On(ZeroShiftNotices, WhenZeroShiftMoves([this] { m_pane.Invalidate(); }));
    }

private:
    static QString WindowTitle()
    {
        // The file name is added just while a scan is loaded; with none, CurrentScan is not read.
        return GetResText(Str::SizeStrainTitle) + (ScanCount() > 0 ? " - " + CurrentScan.FileName : QString());
    }

    Item Buttons()
    {
        const auto print = [this](bool setUpFirst) {
            // Ctrl is read before the printer setup, as the key may be up again by the time a
            // dialog closes.
            const bool ctrl = CtrlDown();
            if (SetUpReportPrinter(setUpFirst) && PrintSizeReport(m_title, ctrl, ctrl))
                if (const auto path = CompanionMissing("szs"))
                    SaveSizeReport(*path, m_title);
        };
        // Makes its own fit from the present settings and does not look at the pane's copy, which
        // is empty until the first painting.
        const auto hasPoints = [] { return FitSizeStrain().HasPoints(); };
        return Tight(Row{
            Button("PrntOK", Str::Print, [print] { print(false); })
                .OnRightClick([print] { print(true); })
                .Tip(Str::PrintSizeTip)
                .EnabledIf(hasPoints),
            Button("SaveOK", Str::Save,
                   [this] {
                       if (const auto path = AskImageFile(ImageChoice::VectorOnly)) {
                           QString title = SizeGraphTitle(m_title);
                           SaveGraph(*path, SizePicture(), title);
                       }
                   })
                .EnabledIf(hasPoints),
            Button("CopyOK", Str::Copy, [] { CopyGraph(SizePicture()); }).EnabledIf(hasPoints),
            Button("FileOK", Str::Export,
                   [this] {
                       if (const auto path = AskFileName("*.szs", Str::KindSizeReport, XmlChoice::Offered))
                           SaveSizeReport(*path, m_title);
                   })
                .EnabledIf(hasPoints),
        });
    }

    static Item Settings()
    {
        // The pane lists this change among those it follows, so each of the four settings leads to
        // a new fit and a new plot.
        const auto changes = Changed::Settings;
        return Row{
            Choice("optFit", SizeFitModeNames(), FitSetup.SizeFitMode).Notifies(changes),
            Check("ZeroXY", Str::Origin, FitSetup.ZeroXY).Notifies(changes),
            Number("txtSigma", CalibSet.OutlierFactor)
                .Range(0.5, 6)
                .Decimals(2)
                .Spin(1)
                .Tip(Str::OutlierSigma)
                .Notifies(changes),
            Number("txtExp", FitSetup.FwhmExponent)
                .Range(1, 3)
                .Decimals(2)
                .Spin(0.1)
                .Tip(Str::DeconvExponent)
                .Notifies(changes),
        };
    }

    static Item CurveChoice()
    {
        // The choice stores a position in FwhmCurveIndex, so the names must keep the order of
        // InstrumentProfiles, with none left out.
        const auto names = [] {
            QStringList list;
            for (const InstrumentProfile& profile : InstrumentProfiles)
                list << profile.ProfileName;
            return list;
        };
        return Choice("fList", names, FwhmCurveIndex).Tip(Str::FwhmCurveTip).Notifies(Changed::Calibration);
    }

    Item StatusBar()
    {
        const auto fit = [] { return FitSizeStrain(); };
        // Each text asks for the fit when it is shown, so none can lag behind a changed setting.
        // The length of the array has to agree with the loop below.
        const std::array<LiveText, 5> texts{
            [fit] { return fit().SizeText + "  "; }, [fit] { return fit().StrainText + "  "; },
            [fit] { return fit().EsdText + "  "; }, [fit] { return fit().CorrelationText + "  "; },
            [fit] { return fit().PhaseText + "  "; }};
        std::vector<Item> panels;
        // The array counts from 0 and the names of the labels from 1.
        for (int i = 0; i < 5; ++i)
            panels.push_back(Grow(Label(Indexed("HelloBar", i + 1), texts[i]).Framed()));
        auto& warning = Label("Warning", [fit] { return fit().Warning; }).Wrapped().VisibleIf([fit] {
            return !fit().Warning.isEmpty();
        });
        return Column{Tight(Wrap(panels), 2), warning};
    }

    SizePane& m_pane;
    QString m_title;
};

// Without fits the test fails first and OpenWindow is not called, so no window is made.
const Registration registration{
    [] { RegisterWindow(WindowId::xSizeFit, [] { return HasFits() && OpenWindow<xSizeFit>(); }); }};

} // namespace
} // namespace kelo
