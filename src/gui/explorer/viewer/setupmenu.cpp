/*
 * Fills a menu whose items write the marked part of a sample into a text format definition. Every
 * item takes the same path: its setter changes the definition, the caller's function runs if there
 * is one, and the settings change is announced.
 */
#include "gui/explorer/viewer/setupmenu.h"

#include "engine/core/changes.h"
#include "gui/explorer/viewer/strings.h"
#include "gui/kit/controls/choices.h"

namespace kelo {
namespace {

// Must follow the order of AsciiItem, because the loop below uses one number for both caption and
// item.
constexpr std::array<ResText, AsciiItemCount> HeaderCaptions{Str::SetScanId,     Str::SetStartAngle, Str::SetFinalAngle,
                                                             Str::SetStepAngle,  Str::SetDwellTime,  Str::SetAnode,
                                                             Str::SetWavelength, Str::SetDataCount,  Str::SetDateTime};

} // namespace

void FillSetupMenu(Menu& menu, AsciiDefRec& definition, const SampleMark& mark, const std::function<void()>& changed)
{
    using Setter = std::function<void(AsciiDefRec&, const SampleMark&)>;
    const auto add = [&](const QString& name, ResText caption, const Setter& set) {
        // The definition is held by reference and must outlive the menu items, while the mark and
        // the function are copied.
        menu.Add(name, caption, [&definition, mark, changed, set] {
            set(definition, mark);
            if (changed)
                changed();
            Notify(Changed::Settings);
        });
    };

    for (int item = 0; item < AsciiItemCount; ++item) {
        add(Indexed("Headers", item), HeaderCaptions.at(std::size_t(item)),
            [item](AsciiDefRec& target, const SampleMark& at) { SetHeaderItem(target, AsciiItem(item), at); });
    }
    menu.AddSeparator();
    add("DataStart", Str::SetDataStart, SetDataStart);
    add("DataField", Str::SetFirstPoint, SetFirstDataPoint);
    add("DataPoint", Str::SetPointsPerLine, SetPointsPerLine);
    add("ThetaField", Str::SetThetaField, SetThetaField);
}

} // namespace kelo
