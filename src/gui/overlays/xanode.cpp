// Asks how the current pattern stands to the anode that has just been chosen. ChangeAnode acts on the answer.

#include "engine/core/messages.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/anodes.h"
#include "engine/model/plotstate.h"
#include "engine/model/scans.h"
#include "engine/processing/background/backgroundcurve.h"
#include "engine/processing/editing/backgroundactions.h"
#include "engine/processing/operations/radiation.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/overlays/strings.h"
#include "platform/numberparse.h"
#include "platform/numbertext.h"

namespace kelo {
namespace {

bool Converting()
{
    return AnodeOptions.ConvertPattern;
}

bool CanConvertKa2()
{
    // All three must hold: the pattern is being converted, the anode is not the user's own, and
    // Ka2 is present.
    return Converting() && PlotState.AnodeIndex != UserAnode && Ka2Present;
}

bool CanTypeWavelength()
{
    // Asks for the opposite mode to CanConvertKa2, so the wavelength box and the Ka2 box are never
    // enabled together.
    return !Converting() && PlotState.AnodeIndex == UserAnode;
}

void ProposeKa2()
{
    // Runs at the start and after each change of mode, so it overwrites a tick made by hand.
    // Without a background curve the box starts unticked, although it may still be ticked.
    AnodeOptions.ConvertKa2 = CanConvertKa2() && HasBackground();
}

void ProvideBackground()
{
    if (AnodeOptions.ConvertKa2 && !HasBackground())
        AnodeOptions.ConvertKa2 = ResampleBackground();
}

class xAnode : public Dialog {
public:
    xAnode();

private:
    bool TakeWavelength() const;

    QString m_wavelength = FormatNum(CurrentAnode().KAlpha1, 6);
};

xAnode::xAnode() : Dialog(WindowId::xAnode, Str::AnodeTitle, 46)
{
    // Sets the proposed tick before the Ka2 box is built on it.
    ProposeKa2();
    ShowIdle();

    const auto mode = [](bool convert, ResText caption) -> Item {
        return Option(Indexed("NewAnode", convert), caption, Is(AnodeOptions.ConvertPattern, convert))
            .OnChange(ProposeKa2);
    };
    auto& Lambda = TextBox("Lambda", m_wavelength).Width(8).Tip(Str::WavelengthTip);
    auto& DoK2 = Check("DoK2", Str::ConvertKa2, AnodeOptions.ConvertKa2).OnChange(ProvideBackground);
    auto& DoLP = Check("DoLP", Str::ApplyLpCorrection, AnodeOptions.ConvertLP);
    SetLayout(Column{
        Row{mode(false, Str::IncorrectAssignment), Stretch{}, Lambda.EnabledIf(CanTypeWavelength)},
        mode(true, Str::ConvertPattern),
        Group{{}, Column{DoK2.EnabledIf(CanConvertKa2), DoLP.EnabledIf(Converting)}},
        Row{HelpButton(), Stretch{}, OkButton("AnodeOK", [this] { return TakeWavelength(); }), CancelButton("AnodeNo")},
    });
}

/// A wavelength typed is taken whole, or refused: of "1.0.413909" the beginning alone would relabel the pattern.
bool xAnode::TakeWavelength() const
{
    // The box is disabled in this case, so its text is not looked at and OK goes through with the
    // wavelength unchanged.
    if (!CanTypeWavelength())
        return true;
    const std::optional<double> typed = ParseNumber(m_wavelength);
    if (!typed || !IsUsableWavelength(*typed)) {
        ShowMsg(ResTextSub(Str::InvalidWavelength, m_wavelength.trimmed()), Msg::Exclamation);
        return false;
    }
    // An untouched text must not count as a new wavelength, so tiny differences are ignored.
    // Against 1.540562, a typed 1.5406 differs by 0.000038 and is taken, while 1.540563 is not.
    // The wavelength is set before SetAnode, so that the anode is chosen with its new value in
    // place.
    if (std::abs(float(*typed) - CurrentAnode().KAlpha1) > 0.00001F) {
        SetUserWavelength(float(*typed));
        SetAnode(UserAnode);
    }
    return true;
}

const Registration registration{[] { RegisterWindow<xAnode>(WindowId::xAnode); }};

} // namespace
} // namespace kelo
