// The print set-up: the settings of the graph page, and their presets. Every change shows on the page at once.

#include "gui/reports/printpage/xmenu.h"

#include "engine/core/commands/preferences.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/registration.h"
#include "engine/model/scans.h"
#include "engine/reports/printpage/pagesetup.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/printfiles.h"
#include "engine/surface/printer.h"
#include "gui/kit/windows/window.h"
#include "gui/reports/printpage/setuppages.h"
#include "gui/reports/printpage/strings.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

// Kept outside the window, so that the tab index outlasts each opening of the dialog.
int LastPrintTab = 0;

/// After the whole set-up has been replaced.
void AdoptSetup()
{
    GraphTitle();
    NewOrientation();
}

// The defaults have to be in place before AdoptSetup runs, because it brings the title and the
// orientation in line with the set-up it finds.
void ResetPages(PrintPages pages)
{
    DefaultsPrintLayout(pages);
    AdoptSetup();
}

class xMenu : public Dialog {
public:
    explicit xMenu(PageExtras extras = {});

private:
    Item PresetRow();
    // Entry n of the list is m_presets[n - 1], since entry 0 is the prn file with the current
    // settings: position 2 gives m_presets.at(1). The call to at() throws when m_chosen points
    // past the list, so the two must be changed together.
    QString PresetPath() const { return m_chosen == 0 ? ProgFileName("prn") : m_presets.at(m_chosen - 1).Path; }
    void ChoosePreset(int position);
    void SavePreset();
    void ErasePreset();

    PageExtras m_extras;
    std::vector<ParameterFile> m_presets = ListPrintPresets();
    int m_chosen = 0; // 0 stands for the current settings
};

xMenu::xMenu(PageExtras extras)
    : Dialog(WindowId::xMenu, ParamTitle(Str::PrintPageTitle, "prn"), 21), m_extras(std::move(extras))
{
    FitMarginsToPage();
    // The order of the tabs is tied to PrintPages: the Reset button turns the tab index plus one
    // into a PrintPages value, so the first tab resets page 1.
    auto& tabs = Tabs("Tabs", {{Str::GeneralTab, PrintGeneralPage()},
                               {Str::LayoutTab, PrintLayoutPage()},
                               {Str::AnnotationTab, PrintAnnotationPage()},
                               {Str::MiscTab, PrintMiscPage()}})
                     .Remember(LastPrintTab);
    tabs.setCornerWidget(&Button("ColorOK", Str::CustomizeColors, Command::EditPrintColors));
    // From any control of the window, not only from within the pages.
    Key("Ctrl+Tab", [&tabs] { tabs.setCurrentIndex((tabs.currentIndex() + 1) % tabs.count()); });

    // Bound to the right button only, and asks first, because it replaces all the pages; a left
    // click resets the open tab without a question.
    const auto resetAll = [] {
        if (AskResetDefaults())
            ResetPages(PrintPages::All);
    };
    SetLayout(Column{
        tabs,
        Row{Grow(PresetRow()),
            Button("ResetOK", Str::Reset, [&tabs] { ResetPages(PrintPages(tabs.currentIndex() + 1)); })
                .OnRightClick(resetAll)
                .Tip(Str::ResetTip),
            Button("PrintOK", Str::Print, [this] { PrintCommand(PrinterDialog::Skipped, PaperFeed::After, m_extras); })
                .OnRightClick([this] { PrintCommand(PrinterDialog::Shown, PaperFeed::After, m_extras); })
                .EnabledIf([] { return CurrentPrinter() && ScanCount() > 0; })
                .Tip(Str::SetupPrinterTip),
            HelpButton(), CloseButton()},
    });
}

Item xMenu::PresetRow()
{
    const auto entries = [this] {
        QStringList names{SpInBrackets(Str::CurrentSettings)};
        for (const ParameterFile& preset : m_presets)
            names << BaseName(preset.Path);
        return names;
    };
    // The list reads its position back from m_chosen, so a pick that ChoosePreset turns down
    // leaves the old entry selected.
    const Bound<int> position([this] { return m_chosen; }, [this](int picked) { ChoosePreset(picked); });
    // Erasing is offered only above position 0, which keeps ErasePreset away from the prn file.
    return Row{
        IconButton("EraseOK", "erase", [this] { ErasePreset(); })
            .EnabledIf([this] { return m_chosen > 0; })
            .Tip(Str::ErasePresetTip),
        Grow(Choice("fList", entries, position).Width(16).EnabledIf([this] { return !m_presets.empty(); })),
        Button("SaveOK", Str::Save, [this] { SavePreset(); }).Tip(GetResText(Str::SavePrintSetup).remove('&')),
    };
}

/// The current settings wait in their own file while presets are looked at.
void xMenu::ChoosePreset(int position)
{
    // Leaving position 0 first writes the current settings to the prn file. If that fails nothing
    // is read, since the preset would replace settings that exist nowhere else.
    if (position == m_chosen || (m_chosen == 0 && !SavePrintPreset(PresetPath(), RangeLock::Free)))
        return;
    // Set before the read, because PresetPath depends on it.
    m_chosen = position;
    if (ReadPrintPreset(PresetPath()))
        AdoptSetup();
}

void xMenu::SavePreset()
{
    if (!AskSavePrintPreset(BaseName(PresetPath())))
        return;
    // A new file can shift the positions in the list, so the choice goes back to 0 along with the
    // fresh list.
    m_presets = ListPrintPresets();
    m_chosen = 0;
}

void xMenu::ErasePreset()
{
    if (!ConfirmDelete(FilePart(PresetPath())) || !KillFile(PresetPath(), Recycle::IfWanted))
        return;
    // Goes back to the prn file while the old list still matches m_chosen. As m_chosen is above 0
    // here, nothing is written over that file before it is read.
    ChoosePreset(0);
    m_presets = ListPrintPresets();
    Notify(Changed::Presets);
}

const Registration registration{[] { RegisterWindow<xMenu>(WindowId::xMenu); }};

} // namespace

void ShowPrintSettings(const PageExtras& extras)
{
    OpenWindow<xMenu>(extras);
}

} // namespace kelo
