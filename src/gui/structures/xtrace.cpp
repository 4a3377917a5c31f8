// The crystal structure window: the current structure on its pages, and the pattern calculated from it.

#include "engine/core/registration.h"
#include "engine/structures/structureedits.h"
#include "engine/structures/structuresettings.h"
#include "gui/kit/windows/window.h"
#include "gui/structures/pages.h"
#include "gui/structures/strings.h"

namespace kelo {
namespace {

constexpr int StructurePlace = 19;
constexpr int MinTwoThetaTo = 5;   // degrees: below it the settings hold no range
constexpr double NoRangeTo = 85;   // degrees
constexpr double LongScanEnd = 30; // degrees: a pattern that reaches beyond gives the range

enum Page { Phase, Atoms, Reflections, Lines, Bonds, Calc };

class xTrace : public ToolWindow {
public:
    xTrace();

protected:
    void Unloaded() override;

private:
    Item ButtonRow();

    int m_page = Phase;
};

xTrace::xTrace() : ToolWindow(WindowId::xTrace, Str::CrystalStructure, StructurePlace)
{
    LoadStructSettings();
    LoadRecentNumbers();
    StructRec& header = CurrentStructure.Header;
    if (header.TwoThetaTo < MinTwoThetaTo) {
        header.TwoThetaFrom = 0;
        header.TwoThetaTo = NoRangeTo;
    }
    auto& tabs = Tabs("Tabs", {{Str::PhaseTab, PhasePage()}, {Str::CalcTab, CalcPage()}})
                     .Remember({[this] { return m_page == Calc ? 1 : 0; },
                                [this](int page) { m_page = page == 1 ? Calc : Phase; }});
    SetLayout(Column{Grow(tabs), ButtonRow()});
    Sizable(560, 520);
    StructureChanged(CurrentStructure);
}

Item xTrace::ButtonRow()
{
    return Row{Check("DoCalc", Str::InstantRecalc, StructSettings.InstantRecalc), Stretch{}, HelpButton(),
               CloseButton("ExitOK")};
}

void xTrace::Unloaded()
{
    SaveStructSettings();
    SaveRecentNumbers();
}

} // namespace

void AutoRecalc() {}

const Registration registration{[] { RegisterWindow<xTrace>(WindowId::xTrace); }};

} // namespace kelo
