// The scattering factor of the atom selected on the atoms page: its entry, its anomalous terms and its curve.

#include "gui/structures/atomscattering.h"

#include "engine/core/keystate.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/colortables.h"
#include "engine/model/scans.h"
#include "engine/structures/atomgrid.h"
#include "engine/structures/calculation/scatteringplot.h"
#include "engine/structures/geometry/structuretext.h"
#include "engine/structures/scattering.h"
#include "engine/structures/structuresettings.h"
#include "engine/surface/surface.h"
#include "engine/surface/twips.h"
#include "gui/kit/lists/tableview.h"
#include "gui/kit/plotpane.h"
#include "gui/structures/selectedatom.h"
#include "gui/structures/strings.h"
#include "platform/numbertext.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kelo {
namespace {

/// The selected atom; none while the structure has no atoms.
const AtomRec* SelectedAtom()
{
    return CurrentStructure.Atoms.Has(CurrentAtom()) ? &CurrentStructure.Atoms[CurrentAtom()] : nullptr;
}

bool HasSelectedAtom()
{
    return SelectedAtom() != nullptr;
}

/// The scattering-factor entries that the selected atom may take.
std::vector<int> SelectedSpecies()
{
    const AtomRec* atom = SelectedAtom();
    return atom ? SpeciesChoices(*atom) : std::vector<int>{};
}

/// The selected atom's scattering factor over sin(theta)/lambda, with the range of the pattern filled; the mouse
/// reads the curve as 2-theta and electrons on the status line.
class ScatteringPane : public PlotPane {
public:
    ScatteringPane() : PlotPane("PicBox", Changed::Structure | Changed::Scans | Changed::Wavelength)
    {
        setMinimumSize(280, 130);
        setMouseTracking(true);
    }

protected:
    void DrawPicture(Surface& surface) override
    {
        m_frame = {};
        surface.FillRect(surface.Bounds(), ToQColor(WindowColors.GraphBackColor));
        const ScatFactorRec* curve = SelectedCurve();
        if (!curve)
            return;
        const bool measured = ScanCount() > 0;
        const double from = measured ? PatternRecs(1).StartAngle : CurrentStructure.Header.TwoThetaFrom;
        const double to = measured ? PatternRecs(1).EndAngle : CurrentStructure.Header.TwoThetaTo;
        m_frame =
            DrawScatteringCurve(surface, *curve, curve->Species, from, to, Lambda(), {.Points = font().pointSizeF()});
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (const QString readout = ScatteringReadout(m_frame, ToTwips(event->position()), Lambda());
            !readout.isEmpty())
            ShowStatus(Status::Transient, readout);
    }

private:
    ScatteringPlotFrame m_frame;
};

} // namespace

const ScatFactorRec* SelectedCurve()
{
    const AtomRec* atom = SelectedAtom();
    return atom && ScatFactorTable.Has(atom->ScatIndex) ? &ScatFactorTable[atom->ScatIndex] : nullptr;
}

ComboBox& SpeciesList(TableView& grid)
{
    const Bound<int> position(
        [] {
            const std::vector<int> entries = SelectedSpecies();
            const AtomRec* atom = SelectedAtom();
            const auto found = std::ranges::find(entries, atom ? atom->ScatIndex : -1);
            return found == entries.end() ? -1 : int(found - entries.begin());
        },
        [](int chosen) {
            const std::vector<int> entries = SelectedSpecies();
            if (chosen >= 0 && chosen < int(entries.size()) &&
                ChooseSpecies(CurrentStructure, CurrentAtom(), entries.at(size_t(chosen)), CtrlDown()))
                AtomsEdited();
        });
    ComboBox& list = Choice(
                         "SpeciesList",
                         [] {
                             QStringList names;
                             for (const int entry : SelectedSpecies())
                                 names << ScatEntryText(entry);
                             return names;
                         },
                         position)
                         .Width(10, 6)
                         .EnabledIf(HasSelectedAtom)
                         .Tip(Str::SpeciesTip);
    class FocusKeys : public QObject {
    public:
        FocusKeys(TableView& grid, QComboBox& list) : QObject(&list), m_grid(grid), m_list(list)
        {
            grid.installEventFilter(this);
            list.installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (watched == &m_grid && key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier &&
                m_list.isVisible() && m_list.isEnabled()) {
                m_list.setFocus(Qt::TabFocusReason);
                return true;
            }
            if (watched == &m_list && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                m_grid.setFocus(Qt::TabFocusReason);
                return true;
            }
            return false;
        }

    private:
        TableView& m_grid;
        QComboBox& m_list;
    };
    new FocusKeys(grid, list);
    return list;
}

NumberField& AnomalousField(bool second)
{
    const Bound<double> value(
        [second] {
            const AtomRec* atom = SelectedAtom();
            return atom ? double(second ? atom->FDoublePrime : atom->FPrime) : 0.0;
        },
        [second](double typed) {
            if (TypeAnomalous(CurrentStructure, CurrentAtom(), second, float(typed)))
                Notify(Changed::Structure);
        });
    return Number(second ? "txtFP2" : "txtFP1", value)
        .Format([](double v) { return FormatNum(v, 3); })
        .Width(6)
        .EnabledIf(HasSelectedAtom)
        .Tip(second ? Str::DeltaF2Tip : Str::DeltaF1Tip);
}

Item ScatteringPanel(TableView& grid)
{
    auto* pane = new ScatteringPane;
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, pane, [pane] {
        pane->Invalidate();
        pane->update();
    });
    ListBox& values = ChoiceList("fList",
                                 [] {
                                     const ScatFactorRec* curve = SelectedCurve();
                                     return curve ? ScatteringValueLines(*curve) : QStringList();
                                 },
                                 {[] { return -1; }, [](int) {}});
    values.setMaximumWidth(values.fontMetrics().horizontalAdvance(QStringLiteral("0.00: 000.000")) * 3 / 2);
    return Panel("sFrame", Row{Grow(*pane), Column{Grow(values.Tip(Str::CurveValues))}}).VisibleIf([] {
        return StructSettings.ShowScatteringCurve && SelectedCurve();
    });
}

} // namespace kelo
