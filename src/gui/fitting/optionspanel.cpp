/*
 * Builds the options panel under which the list's profiles are refined and drawn. Its controls are
 * bound to getters and setters that ask for the current profile anew on each call, so the panel
 * follows the selected row without keeping a pointer to a profile. Refinement flags belong to
 * single profiles, whereas line style, fill and colour come from either the profile or FitSetup,
 * depending on the locks that UnifyFlags() sets. Changes to the drawing are announced through
 * PublishFits() or Notify().
 */
#include "engine/core/keystate.h"
#include "engine/fitting/fitareas.h"
#include "engine/fitting/fitoptions.h"
#include "engine/fitting/profiles.h"
#include "engine/model/peaks.h"
#include "engine/services/view/coloritems.h"
#include "gui/fitting/profilepanels.h"
#include "gui/fitting/strings.h"
#include "gui/kit/controls.h"
#include "gui/kit/controls/colorbar.h"

#include <QGroupBox>

namespace kelo {

namespace {

constexpr std::array AllValues{EsdHeight, EsdTwoTheta, EsdFwhm, EsdShape, EsdSkewness};

/// A frame whose title names the current profile.
class ProfileFrame : public ControlOf<ProfileFrame, QGroupBox> {
public:
    ProfileFrame(CurrentFit current, Item content) : ControlOf("ProfileFrame"), m_current(std::move(current))
    {
        LayOut(*this, content, -1);
        // The frame is disabled if no profile is selected or the selected one belongs to another
        // pattern than the current one.
        EnabledIf([this] { return EditableProfile(m_current) != nullptr; });
    }

protected:
    void ShowValue() override { setTitle(ResTextNum(Str::SettingsForProfile, m_current().Profile)); }

private:
    CurrentFit m_current;
};

bool& RefineFlag(FitProfileRec& profile, EsdIndex value)
{
    // The place of a flag is looked up for each profile, so a caller that changes several must not
    // reuse the index found for one of them.
    return profile.Refine[RefineFlagOf(profile, value)];
}

/// With Ctrl held, a change goes to all profiles in view.
Bound<bool> Refines(const CurrentFit& current, EsdIndex value)
{
    // Capturing by value copies the function behind the reference, so the callbacks do not depend
    // on the caller's object. The getter uses Find(), and so also shows the flags of profiles that
    // cannot be edited.
    return {[=] {
                FitProfileRec* profile = current().Find();
                return profile && RefineFlag(*profile, value);
            },
            [=](bool on) {
                for (FitProfileRec& profile : FitProfile) {
                    // Without an editable profile the pointer is null and equals no address, so a
                    // plain click changes nothing; with Ctrl the profiles in view still change.
                    if (&profile == EditableProfile(current) || (CtrlDown() && InZoom(profile)))
                        RefineFlag(profile, value) = on;
                }
            }};
}

Item RefineFlags(const CurrentFit& current)
{
    const auto flipAll = [current] {
        if (FitProfileRec* profile = EditableProfile(current)) {
            // The height's flag alone decides for all five: if it is on and the others are off,
            // everything goes off, and the next click turns everything on.
            const bool on = !profile->Refine[RefineHeight];
            for (const EsdIndex value : AllValues)
                RefineFlag(*profile, value) = on;
        }
    };
    // The captions are indexed by the EsdIndex values themselves, so their order must follow that
    // enum.
    const std::array captions{Str::Height, Str::TwoTheta, Str::Fwhm, Str::Shape, Str::Skew};
    std::vector<Item> row{Label("FlipFlag", Str::VariablesToRefineLabel).OnClick(flipAll)};
    for (const EsdIndex value : AllValues)
        row.emplace_back(Check(Indexed("rFlag", value), captions[value], Refines(current, value)));
    return Row(row);
}

/// A trait of the drawing: the one that all profiles share while it is locked, else the current profile's own.
template <class T>
Bound<T> Trait(const CurrentFit& current, LockIndex lock, T& shared, T FitProfileRec::*own)
{
    // The holder is picked on each call, because the lock or the selected row may have changed
    // since. The shared value is captured by reference and must outlive the controls, as the
    // fields of FitSetup do.
    const auto holder = [=, &shared]() -> T& {
        FitProfileRec* profile = current().Find();
        return FitSetup.LockFlags[lock] || !profile ? shared : profile->*own;
    };
    return {holder, [=, &shared](T value) {
                holder() = value;
                // While unlocked, a new line style goes to both the profile and the shared field.
                // A new colour goes to the profile alone and leaves FitColor as it was.
                if (lock != LockColor)
                    shared = value; // new profiles take the style chosen last
                PublishFits();
            }};
}

Item Appearance(const CurrentFit& current)
{
    const auto line = Trait(current, LockLineStyle, FitSetup.NewLineStyle, &FitProfileRec::LineStyle);
    const auto fill = Trait(current, LockFillPattern, FitSetup.NewFillPattern, &FitProfileRec::FillPattern);
    const auto color = Trait(current, LockColor, FitSetup.FitColor, &FitProfileRec::ProfileColor);
    auto& sample = ColorSample("ColorOK", color).Hatched([fill] { return FillStyle(fill.Get()); });
    return Column{Row{GetResText(Str::LineStyleTip) + " =", Grow(Choice("cLine", LineStyleNames(), line)),
                      GetResText(Str::FillStyle) + " =", Grow(Choice("cFill", FillStyleNames(), fill)),
                      sample.Tip(Str::ChangeFillColorTip)},
                  ColorBar("ColorBar", color)};
}

Item UnifyFlags()
{
    const auto flag = [](LockIndex lock, ResText caption) -> Item {
        return Check(Indexed("uFlag", lock), caption, FitSetup.LockFlags[lock]).OnChange([lock] {
            // This relies on the order of LockIndex: the locks up to LockSkewness concern fitted
            // values, which are made equal when the lock is turned on. Turning one off, or
            // switching a lock of the drawing, only announces the change.
            if (lock <= LockSkewness && FitSetup.LockFlags[lock])
                UnifyProfiles(lock);
            else
                Notify(Changed::Fits);
        });
    };
    return Group{Str::UnifyVariables, Grid{{flag(LockFwhm, Str::Fwhm), flag(LockFillPattern, Str::FillStyle)},
                                           {flag(LockShape, Str::Shape), flag(LockLineStyle, Str::LineStyleTip)},
                                           {flag(LockSkewness, Str::Skew), flag(LockColor, Str::FillColor)}}};
}

Item ListOptions()
{
    auto& threshold = Number("txtFWHM", {[] { return FitSetup.AmorphousWidth; }, SetAmorphousWidth});
    threshold.Range(1, 9).Decimals(1).Width(4).Tip(Str::AmorphousWidthTip);
    // A typed width counts only if it differs by more than 0.1: from 3.0, a typed 3.1 is not
    // taken, but 3.2 is.
    threshold.Accept([](double typed) { return float(std::abs(typed - FitSetup.AmorphousWidth)) > 0.1F; });
    return Row{
        Str::EstimateCrystallites,
        Options("optSize", {Str::Fwhm, Str::Breadth}, FitSetup.SizeBasis).Across().OnChange(PublishFits),
        Divider(),
        Check("cBack", {}, Bit(PeakHeader.OptionBits, PeakOption::HeightWithBackground))
            .Tip(Str::HeightWithBackgroundTip)
            .Notifies(Changed::Fits | Changed::Peaks),
        Check("HideESD", Str::HideEsdValues, FitSetup.HideEsd).Notifies(Changed::Fits),
        Check("Centroid", Str::CentroidsAsLocations, FitSetup.Centroids),
        threshold,
        Stretch{},
    };
}

} // namespace

Item ProfileOptionsPanel(const CurrentFit& current)
{
    auto* frame = new ProfileFrame(current, Column{RefineFlags(current), Appearance(current)});
    return Panel("Options", Column{Row{frame, Grow(UnifyFlags())}, ListOptions()}).VisibleIf([] {
        return !FitSetup.OptionsHidden;
    });
}

} // namespace kelo
