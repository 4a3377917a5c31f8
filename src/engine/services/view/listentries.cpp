/*
 * Turns scan and overlay records into the header and cell texts of their lists, and keeps the
 * lists' column widths in the settings. Saving widths, reading them and testing for a movable list
 * all go through one helper that maps a list to pointers into those settings, so the three agree
 * on which lists take part. Commands that change the model, such as moving the selected overlay,
 * notify once they are done.
 */
#include "engine/services/view/listentries.h"

#include "engine/core/changes.h"
#include "engine/core/commands/fitting.h"
#include "engine/core/quantities/formats.h"
#include "engine/core/viewfile.h"
#include "engine/model/peaks.h"
#include "engine/model/plotstate.h"
#include "engine/model/prefs.h"
#include "engine/model/quantsetup.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/services/view/step.h"
#include "engine/services/view/strings.h"
#include "platform/numbertext.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace kelo {
namespace {

QString Header(SideList list, const QString& title, int count)
{
    return QString(ListMode == list ? 7 : 0, u' ') + title + AddParen(ResTextNum(Str::OverlayCountHeader, count));
}

QString ScanOffsetCell(const PatternRec& scan)
{
    const int top = CurrentScan.MaxCount;
    // The percentage is of the current scan's highest count, not of the listed scan's own. Adding
    // 0.1 before the floor lifts a value just under a whole number: 1999 of 2000 gives 100, while
    // 295 of 1000 gives 29.
    return top > 0 ? NumText(std::floor(100.0 * scan.CountOffset / top + 0.1)) : "?";
}

QString ScanScaleCell(const PatternRec& scan)
{
    const float size = std::abs(scan.ScanScale);
    // Larger scales take fewer digits, whatever their sign: 150 takes 2, 12 takes 3, 2.5 takes 4,
    // and 1 or less takes 5.
    return FormatNum(scan.ScanScale, size > 99 ? 2 : size > 9 ? 3 : size > 1 ? 4 : 5);
}

// The pointers lead into the settings themselves, as the bindings are references. Cards and
// overlays share the formula width, so saving it for one list sets it for the other.
std::vector<int*> KeptWidthsOf(SideList list)
{
    auto& [cardName, overlayName, formula] = RefDbOptions.CardPaneWidths;
    auto& [scanName, scanTitle, scanParameters] = MainLayout.ScanListWidths;
    switch (list) {
    case SideList::Cards:
    case SideList::LineHits:
    case SideList::Structures:
        return {&cardName, &formula};
    case SideList::Hits:
        return {&SMState.SMPaneWidths[0], &SMState.SMPaneWidths[1]};
    case SideList::Scans:
        return {&scanName, &scanTitle, &scanParameters};
    case SideList::Overlays:
        return {&overlayName, &formula};
    default:
        return {};
    }
}

} // namespace

QString ScanListHeader()
{
    return Header(SideList::Scans, Str::ScanId, OverlaidScans.Count());
}

QString OverlayListHeader()
{
    return Header(SideList::Overlays, Str::PhaseId, OverlayCount());
}

QStringList ScanValueCells(const PatternRec& scan)
{
    return {ScanOffsetCell(scan), FormatNum(scan.ScanShift, 3), ScanScaleCell(scan)};
}

QStringList OverlayValueCells(const OverlayRec& overlay)
{
    return {FormatCounts(overlay.IScale * 100), FormatFixed(overlay.Shift2T, 3), FormatFixed(overlay.DRatio, 4)};
}

bool IsHitList(SideList list)
{
    return list == SideList::Cards || list == SideList::LineHits || list == SideList::Hits;
}

bool IsMovableList(SideList list)
{
    return !KeptWidthsOf(list).empty();
}

void SaveListColumns(SideList list, std::span<const int> widths)
{
    const auto kept = KeptWidthsOf(list);
    // Surplus widths are dropped: of five widths for the scan list, the first three are kept.
    for (std::size_t column = 0; column < std::min(kept.size(), widths.size()); ++column)
        *kept[column] = widths[column];
}

std::vector<int> KeptListColumns(SideList list)
{
    std::vector<int> widths;
    for (const int* kept : KeptWidthsOf(list))
        widths.push_back(*kept);
    return widths;
}

bool MoveSelectedOverlay(int target)
{
    if (!RefOverlay.Has(OverlayIndex))
        return false;
    target = std::clamp(target, 1, OverlayCount());
    if (target == OverlayIndex)
        return false;

    OverlayRec moved = std::move(RefOverlay[OverlayIndex]);
    // The selection stays with the place, not with the record, so the record that leaves gives up
    // being the current one.
    if (moved.Shown == OverlayShown::Current)
        moved.Shown = OverlayShown::Hidden;
    RefOverlay.Remove(OverlayIndex);
    // Since the record has been taken out first, `target` is its final place in either direction.
    // Moving 2 to 4 brings the old 3 to place 2, which OverlayIndex still selects.
    RefOverlay.Insert(target, std::move(moved));
    MoveQuantPhase(OverlayIndex, target);
    const bool peaksChanged = FollowMovedOverlay(OverlayIndex, target);
    // The overlay that slid into the selected place becomes current, unless it is shown in some
    // other way already.
    if (RefOverlay[OverlayIndex].Shown == OverlayShown::Hidden)
        RefOverlay[OverlayIndex].Shown = OverlayShown::Current;

    Command::UnmatchFits(0); // profiles know their phase by its number
    Notify(Changed::Overlays | (peaksChanged ? Changed::Peaks : Changes{}));
    return true;
}

void CycleAmountLabel()
{
    if (!RefOverlay.Has(OverlayIndex))
        return;
    AmountTag& tag = RefOverlay[OverlayIndex].Tag;
    tag = Cycled(tag, StepWay::Primary, AmountTag::Unknown, AmountTag::Absent);
    Notify(Changed::Overlays);
}

void ViewPatternFile()
{
    ViewFile(PatternRecs(std::max(PlotState.ActiveScan, 1)).Path());
}

Qt::MouseButton SwapSide(Qt::MouseButton button)
{
    if (!Prefs.LeftButtonPan)
        return button;
    return button == Qt::LeftButton ? Qt::RightButton : button == Qt::RightButton ? Qt::LeftButton : button;
}

void ToggleResultOption()
{
    Prefs.ListGridLines = !Prefs.ListGridLines;
    Notify(Changed::Appearance);
}

} // namespace kelo
