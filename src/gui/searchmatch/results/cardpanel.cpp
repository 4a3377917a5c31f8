#include "gui/searchmatch/results/cardpanel.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/cardtexts/summarytexts.h"
#include "engine/core/commonstrings.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardreader.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/surface/twips.h"
#include "gui/mainwindow/bars/barcontrols.h"
#include "gui/searchmatch/results/strings.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr double NarrowWidth = 4950;
constexpr double WideWidth = 6900;
constexpr double PanelHeight = 3450;

QString CardDataText(const CardEntry& card)
{
    const CardSummary& data = card.Summary;
    const QStringList angles{SumCellAngle(data, 0), SumCellAngle(data, 1), SumCellAngle(data, 2)};
    return QStringList{
        PDFNumText(card.Id) + "   " + CardQualityText(card) + ", " + SourceName(data),
        card.Name.trimmed(),
        card.Formula.trimmed(),
        CellType(data.System) + ", " + SumSGroup(data) + "   " + SumPearson(data),
        ResTextSub(Str::PanelCell, SumCellEdge(data, 0), SumCellEdge(data, 1), SumCellEdge(data, 2)) +
            SpInAngles(angles.join(" x ")),
        ResTextSub(Str::PanelContents, SumZ(data), SumVolume(data), SumDensity(data)) + "   I/Ic=" + SumRIR(data),
    }
        .join('\n');
}

QString CardNote(const CardEntry& card)
{
    const std::optional<ReferencePattern> pattern = ReadPattern(card);
    return pattern ? pattern->Note : QString();
}

} // namespace

Item CardPanel(MatchSession& session)
{
    const auto shown = [&session] { return session.CardPanelShown && SelectedHit(); };
    const auto ofCard = [shown](QString (*text)(const CardEntry&)) {
        return [=] { return shown() ? text(*SelectedHit()) : QString(); };
    };
    auto& SizeOK = BarButton("SizeOK", "hit-card-size", Str::CardPanelSizeTip, {}, IconSide::Tiny);
    auto& NotCard = BarButton(
        "NotCard", "close", QString(Str::Close).remove('&'), [&session] { session.CardPanelShown = false; },
        IconSide::Tiny);

    PanelBox& panel = Panel("PicCard", Column{
                                           Row{Grow(Label("CardData", ofCard(CardDataText)).Wrapped()),
                                               Tight(Column{NotCard, SizeOK, Stretch{}})},
                                           Grow(Memo("txtCard", {ofCard(CardNote), {}}).ReadOnly()),
                                       });
    const auto resize = [&panel] {
        panel.setMaximumHeight(int(ToPixels(PanelHeight)));
        panel.setFixedWidth(int(ToPixels(SMState.CardPaneSmall ? NarrowWidth : WideWidth)));
    };
    SizeOK.OnChange([resize] {
        SMState.CardPaneSmall = !SMState.CardPaneSmall;
        resize();
    });
    resize();
    panel.setContentsMargins(6, 4, 4, 4);
    panel.setAutoFillBackground(true);
    panel.setAttribute(Qt::WA_NoMousePropagation);
    panel.setCursor(Qt::ArrowCursor);
    return panel.VisibleIf(shown);
}

} // namespace kelo
