// The search/match set-up window. It starts no search itself, but leaves SMState.SMRunRequest for its caller.
#include "engine/core/errorhandler.h"
#include "engine/core/folders.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/settings/defaults.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/files/smpreset.h"
#include "engine/services/files/fileactions.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/searchmatch/setup/pages.h"
#include "gui/searchmatch/setup/strings.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <array>

namespace kelo {
namespace {

// Handed to the Dialog constructor together with the window's id and title.
constexpr int SetupPlace = 51;
constexpr int GeneralTab = 0;
// The order is shared by three places: these titles, the pages given to MarkedTabs and the marks
// that MarkTabs returns. Its size also fixes the length of the other two arrays, so a new page
// needs an entry in each.
constexpr std::array TabTitles{Str::GeneralTab, Str::SearchTabAdvanced, Str::SearchTabExclusion, Str::SearchTabHits};

// Lives outside the window, so the next opening starts on the tab last shown. The Reset button
// reads it too, to tell which pages to reset.
int SMSetupTab = GeneralTab;

// Relies on the order of SMFocus: ZoomWindow and whatever follows it count as a focus on the
// pattern, the values before it as a focus on phases.
bool FocusIsOnPattern(SMFocus focus)
{
    return focus >= SMFocus::ZoomWindow;
}

// The fields tested with "!" are those that are on by default, so switching one off marks the
// page. Of the focus modes only minor and trace phases count; a focus on the pattern leaves the
// page unmarked.
bool GeneralDiffers(const SMParamsRec& p)
{
    return p.SinglePhase || p.SevereOrientation || p.UseChemFilter || p.UseColorFilter || p.UseCellFilter ||
           p.UseStoichFilter || p.UseDataFilter || p.FilmData || p.IgnoreOutsideFocus || p.ExcludeMetallic ||
           p.FocusStrongestLine || p.ExcludeIsotypes || !p.AutoMatchLines || !p.ExcludeDuplicates ||
           !p.ExcludeOrganics || !p.ExcludeDeleted || !p.ExcludeICSD || p.SMInputMode == SMFocus::MinorPhases ||
           p.SMInputMode == SMFocus::TracePhases;
}

/// Generous limits on the hits lose none, and do not count.
bool AdvancedDiffers(const SMParamsRec& p)
{
    constexpr int LowestGenerousLimit = 40;
    constexpr SMParamsRec usual;
    // The smaller of the two limits decides: MaxHits 60 with FOMCutoff 30 gives 30 < 40 and marks
    // the page, while 60 with 40 gives 40 and does not.
    return p.ClassFilterMode != usual.ClassFilterMode || p.AnalysisAfterSM != usual.AnalysisAfterSM ||
           p.TwoThetaWindow != usual.TwoThetaWindow || p.IntensityMatching != usual.IntensityMatching ||
           p.TwoThetaMatching != usual.TwoThetaMatching || p.SolidSolutionRange > 0 ||
           std::min(p.MaxHits, p.FOMCutoff) < LowestGenerousLimit;
}

// Listeners are told last, so that the controls read the finished values. A focus on the zoom
// window survives the first step, any phase focus goes back to major phases.
void ResetParameters(SearchPages pages)
{
    if (!FocusIsOnPattern(SMParams.SMInputMode))
        SMParams.SMInputMode = SMFocus::MajorPhases;
    DefaultsSM6R(pages);
    Notify(Changed::Settings);
}

// Follows the preset name of the moment, so it has to be called before that name is cleared.
QString PresetFile()
{
    return DataFileName(RefDbPaths.SMPresetName, "smp");
}

/// Tabs that mark the pages which differ from the defaults.
class MarkedTabs : public TabBox {
public:
    using Marks = std::array<bool, TabTitles.size()>;

    // The titles start empty because ShowValue writes them, with or without the star.
    MarkedTabs(const std::array<Item, TabTitles.size()>& pages, std::function<Marks()> marks)
        : TabBox("Tabs", {{{}, pages[0]}, {{}, pages[1]}, {{}, pages[2]}, {{}, pages[3]}}), m_marks(std::move(marks))
    {
    }

protected:
    void ShowValue() override
    {
        TabBox::ShowValue();
        // One counter serves both calls and moves on in the second, so the text has to be set
        // before the tip. A first mark of true turns "&General" into "&General *".
        for (int tab = 0; const bool differs : m_marks()) {
            setTabText(tab, GetResText(TabTitles[tab]) + (differs ? " *" : ""));
            setTabToolTip(tab++, differs ? Str::NonDefaultTip : QString());
        }
    }

private:
    std::function<Marks()> m_marks;
};

// Ties the four pages to the preset list and the buttons below them. The pages write their
// parameters directly, so closing the window only has to pass on a request and save the lists.
class xSrch : public Dialog {
public:
    xSrch();

private:
    Item BottomBar();
    MarkedTabs::Marks MarkTabs() const;

    // Entry 0 is the default search, and presets count from 1. A name missing from the list gives
    // indexOf -1 and so entry 0; the second preset has index 1 and gives entry 2.
    int ChosenPreset() const { return int(m_presets.indexOf(RefDbPaths.SMPresetName)) + 1; }
    void ChoosePreset(int entry);
    void SavePreset();
    bool WritePreset(const QString& name);
    void DeletePreset();
    void ResetAll();

    void Search();
    void Request(SMRequest request);
    void Unloaded() override;

    QStringList m_presets = SMPresetNames();
    DatabaseChoice m_databases;
    ExclusionList m_exclusions;
    PointedCard m_card;
    // Has to stay below m_card, whose reference it keeps: members are built in the order of
    // declaration and destroyed in reverse.
    FrequentHitsPage m_hits{m_card, [this] { Request(SMRequest::SearchHitList); }};
};

xSrch::xSrch() : Dialog(WindowId::xSrch, Str::SearchSetupTitle, SetupPlace)
{
    // Cleared first, so that a window closed without a search leaves no request from an earlier
    // run to its caller.
    SMState.SMRunRequest = SMRequest::None;
    // Numbers that came from elsewhere, such as a work file, and that the pages would not accept, give way to their
    // defaults.
    RepairSMParams(SMParams);
    auto* tabs = new MarkedTabs({SearchGeneralPage(m_databases, [this] { Search(); }), SearchAdvancedPage(),
                                 SearchExclusionPage(m_exclusions, m_card), m_hits.Content()},
                                [this] { return MarkTabs(); });
    tabs->Remember(SMSetupTab)
        .setCornerWidget(&Panel(
            "Corner",
            Row{Check("cMain", Str::StepMainWindow, RefDbOptions.ListInMain).Tip(Str::HitsInMainTip).VisibleIf([] {
                return SearchContext == CardListOwner::None;
            })}));
    SetLayout(Column{Grow(tabs), BottomBar()});
    Sizable(620, 540);
    // Wraps round: from the last of four tabs, (3 + 1) % 4 leads back to 0.
    Key("Ctrl+Tab", [tabs] { tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count()); });
    On(Changed::Presets, [this] { m_presets = SMPresetNames(); });
    // The window shows the parameters as they are, which Cancel may have left changed since the preset was read.
    // Which databases are searched besides the main one comes from the preset when one is chosen.
    if (ChosenPreset() > 0 && ReadSMPreset(RefDbPaths.SMPresetName, PresetPart::Databases))
        m_databases.ShowPreset();
}

Item xSrch::BottomBar()
{
    // The default entry goes in front of the presets, which is why ChosenPreset and ChoosePreset
    // shift the index by one.
    const auto presets = [this] { return QStringList{Str::DefaultSearchMatch} + m_presets; };
    const Bound<int> chosen([this] { return ChosenPreset(); }, [this](int entry) { ChoosePreset(entry); });
    // A listed name is not enough for erasing; its file must also be found on disk.
    const auto isUsersOwn = [this] { return ChosenPreset() > 0 && FileExists(PresetFile()); };
    // The General tab resets its own parameters; the other tabs all pass SearchPages::Others.
    const auto resetPage = [] {
        ResetParameters(SMSetupTab == GeneralTab ? SearchPages::General : SearchPages::Others);
    };
    return Row{
        Grow(Choice("sList", presets, chosen).Width(16)),
        IconButton("KillOK", "erase", [this] { DeletePreset(); }).Tip(Str::DeletePresetTip).EnabledIf(isUsersOwn),
        Button("SaveOK", Str::Save, [this] { SavePreset(); }),
        Button("HomeOK", Str::Reset, resetPage).OnRightClick([this] { ResetAll(); }).Tip(Str::ResetTip),
        Button("SrchOK", Str::OK, [this] { Search(); }).Default().EnabledIf([this] {
            return m_databases.Highlighted() > 0;
        }),
        CancelButton("QuitOK"),
        IconButton("HelpOK", "help", [this] { Command::OpenHelpTopic(HelpTopic()); }).Tip(StripAmpersand(Str::Help)),
    };
}

MarkedTabs::Marks xSrch::MarkTabs() const
{
    // A list marks its tab only if it is both switched on and has entries, since an empty or
    // unused one does not change the search.
    return {GeneralDiffers(SMParams), AdvancedDiffers(SMParams),
            SMParams.ApplyExclusions && !m_exclusions.Entries().isEmpty(),
            SMParams.PromoteFrequent && m_hits.HasEntries()};
}

// The name is taken over only after the file has been read, so a failed read keeps the earlier
// choice. The listeners are told at the end, when databases and hit listing have followed.
void xSrch::ChoosePreset(int entry)
{
    if (entry == 0) {
        RefDbPaths.SMPresetName.clear();
        // Without presets the list holds nothing but this entry, and picking it again leaves the
        // parameters as they are.
        if (!m_presets.isEmpty())
            ResetParameters(SearchPages::All);
        return;
    }

    // Kept from before the read, for the comparison below. A zoom focus outlasts a preset for
    // minor phases, and a preset saved with a zoom focus leaves the present one; between two phase
    // focuses the preset's wins.
    const SMFocus focus = SMParams.SMInputMode;
    const QString name = m_presets.at(entry - 1);
    if (!ReadSMPreset(name))
        return;
    RefDbPaths.SMPresetName = name;
    // Whether the pattern is zoomed or painted is not for a preset to say.
    if (FocusIsOnPattern(focus) || FocusIsOnPattern(SMParams.SMInputMode))
        SMParams.SMInputMode = focus;
    m_databases.ShowPreset();
    m_hits.FollowPreset();
    Notify(Changed::Settings);
}

void xSrch::SavePreset()
{
    // A chosen preset proposes its own name, so that saving again replaces it.
    const QString proposal = ChosenPreset() > 0 ? RefDbPaths.SMPresetName : BaseName(ProgFileName("smp"));
    if (const auto path = InputFileName(Str::EnterNameToSave, proposal, "smp", HelpTopic())) {
        // The main database is stored before the file is written, and the new name becomes the
        // chosen one only if the writing succeeds. A cancelled prompt changes nothing.
        m_databases.StoreMainDb();
        if (WritePreset(BaseName(*path)))
            RefDbPaths.SMPresetName = BaseName(*path);
    }
}

// The list of databases is passed along with the name, as it is kept by this window's m_databases.
bool xSrch::WritePreset(const QString& name)
{
    return SaveSMPreset(name, m_databases.Entries().Items());
}

void xSrch::DeletePreset()
{
    // The settings that the preset brought stay: only choosing the first entry brings back the defaults.
    if (ConfirmDelete(FilePart(PresetFile())) && KillFile(PresetFile(), Recycle::IfWanted)) {
        // Cleared only after the file is gone, because PresetFile builds its path from this name,
        // and before the notice, so that the list comes up on its first entry.
        RefDbPaths.SMPresetName.clear();
        Notify(Changed::Presets);
    }
}

// Unlike the reset of one page, this asks first and also lets go of the chosen preset.
void xSrch::ResetAll()
{
    if (AskResetDefaults()) {
        RefDbPaths.SMPresetName.clear();
        ResetParameters(SearchPages::All);
    }
}

// The OK button only asks for a highlighted database; whether anything is ticked for the search is
// checked here, and if not, the window stays open. Starting a search also writes the current
// settings into the chosen preset.
void xSrch::Search()
{
    if (m_databases.ChoosesNothing()) {
        ShowMsg(Str::TickSubfilesToSearch, Msg::Information);
        return;
    }
    // Stored before the preset is written and before the window closes.
    m_databases.StoreDbFlags();
    if (ChosenPreset() > 0)
        WritePreset(RefDbPaths.SMPresetName);
    Request(SMRequest::Search);
}

// The request is set before accept, since the caller reads it once the window has closed.
void xSrch::Request(SMRequest request)
{
    SMState.SMRunRequest = request;
    accept();
}

// No step looks at how the window was closed, so the lists are saved after Cancel as well. The
// card's lines are taken off the pattern last.
void xSrch::Unloaded()
{
    Guarded("sso", [this] { m_databases.SaveSubfileOrder(); });
    Guarded("sms", [this] { m_exclusions.SaveExclusionList(); });
    Guarded("fhl", [this] { m_hits.SaveHitListing(); });
    m_card.Release();
}

const Registration registration{[] { RegisterWindow<xSrch>(WindowId::xSrch); }};

} // namespace
} // namespace kelo
