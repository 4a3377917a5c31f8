// The window of the phase listing. A click on a phase marks its strongest lines in the zoom pane.

#include "engine/core/errorhandler.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/core/viewfile.h"
#include "engine/surface/twips.h"
#include "engine/workspace/plot/stronglines.h"
#include "gui/kit/controls.h"
#include "gui/kit/lists/listwindow.h"
#include "gui/mainwindow/dialogs/strings.h"
#include "platform/numberparse.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QHeaderView>

namespace kelo {

namespace {

constexpr std::array DefaultWidths{"1500", "2490", "1500"}; // twips

int DefaultTwips(int column)
{
    return QByteArray(DefaultWidths.at(column)).toInt();
}

QString ListingName()
{
    return QFileInfo(PhaseListingPath()).fileName();
}

void ClearMarks()
{
    MarkStrongLines({}, MarkScaling::ToPattern);
}

class xPhase : public ListWindow {
public:
    xPhase();

protected:
    void Loaded() override;
    void Unloaded() override;

private:
    ListContent Content();
    void Reload();
    void MarkSelected();
    void AddOverlay();
    void EditListing();
    void FitDefaultWidths();

    StrongLineRule m_rule;
    bool m_toPeaks = true;
    QList<ListedPhase> m_phases;
    // Per column: 0 once the user has given it a width of its own, else the width that its default was last widened
    // to for the phases listed (-1 before the first time).
    std::array<int, DefaultWidths.size()> m_fitted{};
};

xPhase::xPhase()
    : ListWindow(WindowId::xPhase, GetResText(Str::StrongLineMarkersTitle) + SpInBrackets(ListingName()), 82, {})
{
    List().KeepColumnWidths().SetContent(Content());
    List().Shown();
    SetButtons({
        CloseButton("ExitOK"),
        Button("AddOne", Str::Add, [this] { AddOverlay(); }).Tip(Str::AddToPhaseListTip).EnabledIf([] {
            return RefOverlay.Has(OverlayIndex);
        }),
        Button("EditOK", Str::EditEntry, [this] { EditListing(); }).Tip(Str::EditPhaseListingTip).EnabledIf([] {
            return QFileInfo::exists(PhaseListingPath());
        }),
        Number("txtNum", m_rule.Count).Range(1, 9).Spin(1).Width(2).Tip(Str::StrongLineCountTip),
        Number("txtInt", m_rule.Cutoff).Range(10, 90).Spin(5).Width(3).Tip(Str::StrongLineCutoffTip),
        Check("cScale", Str::ScaleMarkersToPeaks, m_toPeaks).OnChange([this] { MarkSelected(); }),
        HelpButton(),
    });
    On(Changed::Scans | Changed::Wavelength, ClearMarks);
}

ListContent xPhase::Content()
{
    const auto fill = [this] {
        Table table{.Columns = {{GetResText(Str::PhaseId) + AddParen(QString::number(m_phases.size())), Align::Left},
                                {Str::StrongLinesColumn, Align::Left},
                                {Str::PhaseFormulaColumn, Align::Left}}};
        for (const auto& [name, lines, formula] : m_phases)
            table.AddRow({name, lines, formula});
        return table;
    };
    return {.Fill = fill, .OnSelect = [this](int) { MarkSelected(); }};
}

void xPhase::Loaded()
{
    Reload();
    const QString settings = RegRead("User", "SLM");
    int at = 0;
    const auto next = [&](const char* fallback) { return ClampToInt(Val(NextField(settings, at, fallback))); };
    m_rule = {next("3"), next("50")};
    m_toPeaks = next("1") != 0;
    for (int column = 0; const char* width : DefaultWidths) {
        const int twips = next(width);
        // The width that the default widens to for the phases listed is still the default, stored as widened.
        List().FitColumnTwips(column, DefaultTwips(column));
        const bool isDefault = twips == DefaultTwips(column) || twips == ToTwips(List().columnWidth(column));
        m_fitted.at(column) = isDefault ? -1 : 0;
        List().SetColumnTwips(column++, twips);
    }
    FitDefaultWidths();
    RefreshControls(this);
}

void xPhase::Unloaded()
{
    QStringList fields{QString::number(m_rule.Count), QString::number(m_rule.Cutoff), m_toPeaks ? "1" : "0"};
    for (int column = 0; column < CountOf(DefaultWidths); ++column)
        fields << QString::number(ToTwips(List().columnWidth(column)));
    RegWrite("User", "SLM", fields.join(u'|'));
    ClearMarks();
}

void xPhase::Reload()
{
    Guarded("mrp", [this] { m_phases = LoadPhaseListing(); });
    // The heading counts the phases, and a new heading would size the columns anew.
    const QByteArray widths = List().horizontalHeader()->saveState();
    List().FillpList();
    List().Shown();
    List().horizontalHeader()->restoreState(widths);
    FitDefaultWidths();
}

void xPhase::FitDefaultWidths()
{
    // A column at its default width widens to show the phases listed; one that the user has sized stays as it is.
    for (int column = 0; column < CountOf(DefaultWidths); ++column) {
        int& fitted = m_fitted.at(column);
        if (fitted < 0 || (fitted > 0 && List().columnWidth(column) == fitted)) {
            List().FitColumnTwips(column, DefaultTwips(column));
            fitted = List().columnWidth(column);
        } else {
            fitted = 0;
        }
    }
}

void xPhase::MarkSelected()
{
    if (const int row = List().SelectedRow(); row > 0)
        MarkStrongLines(m_phases.at(row - 1).Lines, m_toPeaks ? MarkScaling::ToPeaks : MarkScaling::ToPattern);
}

void xPhase::AddOverlay()
{
    if (Guarded("slm", [this] { AddToPhaseListing(RefOverlay[OverlayIndex], m_rule); }))
        Reload();
}

void xPhase::EditListing()
{
    if (!QFileInfo::exists(PhaseListingPath()))
        return ShowStatus(Status::Logged, ResTextSub(Str::MissingFile, ListingName()));
    ViewFile(PhaseListingPath());
    Reload();
}

const Registration registration{[] { RegisterWindow<xPhase>(WindowId::xPhase); }};

} // namespace

} // namespace kelo
