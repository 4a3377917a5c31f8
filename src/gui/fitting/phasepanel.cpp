/*
 * Builds the panel that assigns fitted profiles to the phases of the reference overlays. The
 * overlay list sets OverlayIndex, which the colour choice and the strip command then work on,
 * while the line list gives the current profile another reference line. Lists and selections are
 * computed when asked for, so they follow changes to the overlays and the profile.
 */
#include "engine/core/cardtexts/cardlabels.h"
#include "engine/fitting/phasematch.h"
#include "engine/fitting/profiles.h"
#include "engine/fitting/stripping.h"
#include "engine/model/overlays.h"
#include "engine/model/plotstate.h"
#include "engine/searchmatch/peakassignment.h"
#include "gui/fitting/profilepanels.h"
#include "gui/fitting/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colors.h"

namespace kelo {

namespace {

/// The two lists name phases and lines whole where the window has room, and share a narrow one.
constexpr int FewestCharacters = 8;

QStringList OverlayCaptions()
{
    QStringList captions;
    for (const OverlayRec& overlay : RefOverlay)
        captions << RefOverlayCaption(overlay, true);
    return captions;
}

Bound<ColorRef> SelectedOverlayColor()
{
    // OverlayIndex may point at no overlay; the colour then reads as black, and setting it does
    // nothing.
    return {[] { return RefOverlay.Has(OverlayIndex) ? RefOverlay[OverlayIndex].Color : Colors::Black; },
            [](ColorRef color) {
                if (!RefOverlay.Has(OverlayIndex))
                    return;
                RefOverlay[OverlayIndex].Color = color;
                FitSetup.FillOption = true;
                Notify(Changed::Overlays | Changed::Fits);
            }};
}

/// The reference lines near the current profile, of which the user can give it another.
Item LineChoice(const CurrentFit& current)
{
    const auto lines = [current] {
        const FitProfileRec* profile = EditableProfile(current);
        return profile ? LineChoices(*profile) : std::vector<LineRec>();
    };
    const auto texts = [=] {
        QStringList entries;
        // The text gets the line's distance from the profile, less the zero shift: 30.10 - 30.00 -
        // 0.04 = 0.06. Find() needs no check, as lines() is empty without an editable profile.
        for (const LineRec& line : lines())
            entries << LineChoiceText(line, line.TwoTheta - current().Find()->TwoTheta - PlotState.ZeroShift);
        return entries;
    };
    const auto assigned = [=] {
        const std::vector<LineRec> choices = lines();
        // The line with the profile's phase, indices and intensity wins. Failing that, it is the
        // last line of the phase, else the first entry. For tags 2, 3, 3 and a profile of phase 3,
        // a full match on the second gives 1, no full match gives 2.
        int position = 0;
        for (int i = 0; i < CountOf(choices); ++i) {
            const FitProfileRec& profile = *current().Find();
            if (choices[i].Tag != profile.Phase)
                continue;
            position = i;
            if (choices[i].Hkl() == Miller{profile.H, profile.K, profile.L} &&
                choices[i].Intensity == profile.RefIntensity)
                break;
        }
        return position;
    };
    const auto assign = [=](int position) {
        // The line is copied out first, because the list is worked out from the very profile that
        // AssignLine() changes.
        const LineRec line = lines().at(position);
        AssignLine(*current().Find(), line);
        PublishFits();
    };
    return Choice("sList", texts, {assigned, assign}).ShrinksTo(FewestCharacters).EnabledIf([lines] {
        return lines().size() > 1;
    });
}

} // namespace

Item PhasePanel(const CurrentFit& current)
{
    const auto assign = [] {
        FitSetup.FillOption = true;
        CollectOverlayLines();
        PublishFits();
    };
    const auto release = [] {
        FitSetup.FillOption = false;
        UnmatchFits(0);
    };
    // Overlays count from 1 and list entries from 0, so the first entry is overlay 1, and an
    // OverlayIndex of 0 gives -1, which is no entry.
    const Bound<int> selected{[] { return OverlayIndex - 1; }, [](int position) { OverlayIndex = position + 1; }};
    const Row commands{
        Button("DoMatch", Str::AssignProfiles, assign),
        Button("UnMatch", Str::ReleaseProfiles, release),
        Button("DoStrip", Str::StripOnePhase, [] { StripPhase(OverlayIndex); }),
        Check("DoColor", Str::ColorPhases, FitSetup.ColorPhases).Notifies(Changed::Fits),
        Stretch{},
    };
    // Below the commands, the phase and the line of the current profile have the width of the window between them.
    const Row lists{
        Grow(Choice("qList", OverlayCaptions, selected).ShrinksTo(FewestCharacters).Notifies(Changed::Overlays)),
        ColorChoice("fpColor", SelectedOverlayColor()),
        Grow(LineChoice(current)),
    };
    return Panel("SSPanel", Tight(Column{Tight(commands, 4), Tight(lists, 4)}, 4)).VisibleIf([] {
        return OverlayCount() > 0;
    });
}

} // namespace kelo
