// The preferences dialog: its frame, and the named sets of settings.

#include "engine/core/commands/preferences.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/parameterfiles.h"
#include "engine/core/registration.h"
#include "engine/core/settings/namedsettings.h"
#include "engine/model/calibration.h"
#include "engine/model/instrument.h"
#include "engine/model/prefs.h"
#include "engine/model/refdatabases.h"
#include "engine/services/files/fileactions.h"
#include "engine/services/files/presets.h"
#include "gui/kit/windows/window.h"
#include "gui/preferences/setup/pages.h"
#include "gui/preferences/setup/strings.h"
#include "platform/numberparse.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cmath>

namespace kelo {
namespace {

constexpr Changes AllSettings = Changed::Settings | Changed::Appearance | Changed::Layout | Changed::View |
                                Changed::Wavelength | Changed::Calibration;

/// The page that the dialog opens on, from 0: the one that was shown last.
int LastPage = 0;

/// A set whose files have none of these keeps those of the set before it. The program's own set must not.
struct Inheritable {
    QString SiteName = Prefs.SiteName;
    List<InstrumentProfile> Profiles = InstrumentProfiles;
    List<CalibCurve> Curves = CalibCurves;
    decltype(RefDbPaths) Paths = RefDbPaths;

    void PutBack() const
    {
        Prefs.SiteName = SiteName;
        InstrumentProfiles = Profiles;
        CalibCurves = Curves;
        RefDbPaths = Paths;
    }
};

class xSetup : public Dialog {
public:
    xSetup();

private:
    void ListSets();
    void ChooseSet(int position);
    void SaveSet();
    void DeleteSet();
    QString SetName(int position) const { return position > 0 ? m_sets.value(position - 1) : ProgBaseName; }

    QStringList m_sets;
    int m_chosenSet = 0; ///< 0 for the program's own
    Inheritable m_ownValues;
};

void ResetPage(PrefsPage page)
{
    if (page == PrefsPage::All || page == PrefsPage::Instrument)
        HideWidthCurve();
    DefaultsPrefs(page);
    Notify(AllSettings);
}

xSetup::xSetup() : Dialog(WindowId::xSetup, ParamTitle(Str::UserPreferences, "*"), 52)
{
    LogsLaunch();
    ListSets();
    auto& pages = Tabs("Tabs", {{Str::DisplayTab, DisplayPage()},
                                {Str::InstrumentTab, InstrumentPage()},
                                {Str::Report, ReportPage()},
                                {Str::MiscTab, MiscPage()}})
                      .Remember(LastPage);
    // From any control of the window, not only from within the pages.
    Key("Ctrl+Tab", [&pages] { pages.setCurrentIndex((pages.currentIndex() + 1) % pages.count()); });

    const auto entries = [this] { return QStringList{SpInBrackets(Str::CurrentSettings)} + m_sets; };
    auto& sets =
        Choice("sList", entries, {[this] { return m_chosenSet; }, [this](int position) { ChooseSet(position); }});
    auto& erase = Button("KillOK", Str::Erase, [this] { DeleteSet(); }).EnabledIf([this] { return m_chosenSet > 0; });
    auto& reset = Button("HomeOK", Str::Reset, [] { ResetPage(PrefsPage(LastPage + 1)); }).Tip(Str::ResetTip);
    reset.OnRightClick([] {
        if (AskResetDefaults())
            ResetPage(PrefsPage::All);
    });

    SetLayout(Column{
        pages,
        Row{Button("ColorOK", Str::CustomizeColors, [] { ShowWindow(WindowId::xColor); }), Grow(sets.Width(16)),
            Button("SaveOK", Str::Save, [this] { SaveSet(); }), erase, reset, HelpButton(), CloseButton()},
    });
}

void xSetup::ListSets()
{
    m_sets = PresetNames("ini");
    m_sets.removeIf([](const QString& name) { return SameText(name, ProgBaseName); });
    m_chosenSet = 0;
}

void xSetup::ChooseSet(int position)
{
    if (position == m_chosenSet)
        return;
    if (m_chosenSet == 0) { // So that "Current Settings" can bring them back.
        if (!SaveSettingsTo(ProgFileName("ini")))
            return;
        m_ownValues = {};
    } else if (position == 0) {
        m_ownValues.PutBack();
        FwhmCurveIndex = 0; // Valid in any list, until the files give the real one.
    }
    HideWidthCurve();
    LoadSettingsFrom(SetName(position));
    m_chosenSet = position;
}

void xSetup::SaveSet()
{
    const QString inUse = m_chosenSet > 0 ? SetName(m_chosenSet) : QString();
    const std::optional<QString> saved = SaveSettingsAs(SetName(m_chosenSet));
    if (!saved)
        return;
    ListSets();
    if (inUse.isEmpty())
        return;
    // A named set is in use, and now also under the new name: "Current Settings" would take it for the program's
    // own, which it would neither bring back nor keep from being overwritten by it on leaving.
    const auto position = [this](const QString& name) {
        const auto found = std::ranges::find_if(m_sets, [&name](const QString& set) { return SameText(set, name); });
        return found == m_sets.end() ? 0 : int(found - m_sets.begin()) + 1;
    };
    const int savedAs = position(StripExt(FilePart(*saved)));
    m_chosenSet = savedAs > 0 ? savedAs : position(inUse);
}

void xSetup::DeleteSet()
{
    for (const QString extension : {"ini", "pal", "did"})
        KillFile(UserFolder + SetName(m_chosenSet) + '.' + extension, Recycle::IfWanted);
    ChooseSet(0);
    ListSets();
    Notify(Changed::Presets);
}

const Registration registration{[] {
    RegisterWindow<xSetup>(WindowId::xSetup);
    Command::ShowPreferences.Handle([](PrefsPage page) {
        if (page != PrefsPage::All)
            LastPage = int(page) - 1;
        ShowWindow(WindowId::xSetup);
    });
}};

} // namespace

double WholeNumber(const QString& typed)
{
    return std::nearbyint(Val(typed));
}

Item OptionColumn(const QString& name, std::initializer_list<PrefOption> options)
{
    std::vector<Item> boxes;
    for (const auto& [index, caption, value, notice] : options)
        boxes.emplace_back(Check(Indexed(name, index), caption, value).Notifies(notice | Changed::Settings));
    return Tight(Column(boxes), 4);
}

} // namespace kelo
