// The chemistry filter window: the periodic table, and the other ways to fill it.
#include "engine/core/commands/chemfilter.h"
#include "engine/core/commands/hitlists.h"
#include "engine/core/messages.h"
#include "engine/core/prompts.h"
#include "engine/core/registration.h"
#include "engine/core/status.h"
#include "engine/model/refdatabases.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/retrieval/groupnames.h"
#include "engine/searchmatch/chemistry.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/services/files/companions.h"
#include "engine/services/files/outputfiles.h"
#include "engine/structures/atomdata.h"
#include "gui/kit/controls.h"
#include "gui/kit/windows/window.h"
#include "gui/refdb/databasebox.h"
#include "gui/searchmatch/chemistry/filterfilebox.h"
#include "gui/searchmatch/chemistry/periodictable.h"
#include "gui/searchmatch/chemistry/strings.h"
#include "platform/files.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

constexpr int ChemPlace = 10;
// The position of the Rix kind in the file dialog of ChooseFluorFile, and the only kind from which
// LoadFluorFile reads samples.
constexpr int ReadableFluorType = 0;

QString TitleFor(ChemMode mode)
{
    const bool filters = mode == ChemMode::Search || mode == ChemMode::Trimming;
    return GetResText(Str::ChemTitle) + SpInBrackets(filters ? Str::ForFilter : Str::ForRetrieval);
}

/// The required element in that place of the stoichiometry panel; 0 for none.
int RequiredAt(int place)
{
    // Safe to ask for any place from 0 up: with two required elements 8 and 14, place 1 gives 14
    // and place 2 gives 0.
    const std::vector<int> required = RequiredElements();
    return place < std::ssize(required) ? required[place] : 0;
}

// The controls work directly on the shared ChemFilter, not on a copy. m_changed keeps track of
// whether it has moved away from its file, and Finish goes by that when it decides whether to
// write.
class xChem : public Dialog {
public:
    explicit xChem(ChemMode mode);

private:
    Item ElementSets();
    Item FileAndGroupLists();
    Item Legend();
    Item DatabaseList();
    Item StoichiometryPanel();
    Item FluorescenceBar();

    // Governs the filter list, the fluorescence file button, the Save button and the writing in
    // Finish.
    bool UsesFiles() const { return m_mode != ChemMode::Trimming && m_mode != ChemMode::Structures; }
    bool ReadFilter(const QString& file);
    void SaveFilter();
    void ChooseFluorFile();
    void LoadFluorFile();
    void ApplySample(int sample);
    void Finish();
    void Unloaded() override;

    ChemMode m_mode;
    PeriodicTable& m_table;
    bool m_changed = false; // since the filter was read or saved
    QString m_readOut = "?";
    std::vector<FluorSample> m_samples;
    // Index into m_samples; -1 while no sample has been applied.
    int m_sample = -1;
};

xChem::xChem(ChemMode mode)
    : Dialog(WindowId::xChem, TitleFor(mode), ChemPlace), m_mode(mode), m_table(*new PeriodicTable("Elements", mode))
{
    auto& readOut = Label("fcName", [this] { return m_readOut; }).Framed();
    readOut.setAlignment(Qt::AlignCenter);
    // One statement sets two handlers: OnChange returns the table, whose OnPointed is then
    // assigned.
    m_table.OnChange([this] { m_changed = true; }).OnPointed = [this, &readOut](const QString& element) {
        m_readOut = element;
        readOut.Refresh();
    };
    // These two modes show the database in the place where the others have the legend.
    const bool namesDatabase = mode == ChemMode::Retrieval || mode == ChemMode::Structures;
    m_table.SetInsets(Column{FileAndGroupLists(), namesDatabase ? DatabaseList() : Legend(), Stretch{}}, Row{readOut});

    SetLayout(Column{
        Row{ElementSets(), Stretch{}, Button("fcExit", Str::OK, [this] { Finish(); }).Default(),
            CancelButton("fcQuit")},
        m_table,
        StoichiometryPanel(),
        mode == ChemMode::Structures ? Item() : FluorescenceBar(),
    });

    // Structures has no fluorescence bar, and its group list is disabled. In a search,
    // LoadFluorFile may apply a sample at once, which marks the filter as changed, so Finish
    // writes it even if the user touches nothing.
    if (mode != ChemMode::Structures) {
        ChooseChemGroup(ChemFilter.ChemGroup);
        LoadFluorFile();
    }
}

Item xChem::ElementSets()
{
    std::vector<Item> buttons;
    for (const ResText caption : {Str::ExcludeAll, Str::LightElements, Str::CommonElements, Str::PossibleAll}) {
        // The number of buttons made so far doubles as the ElementSet value, so the captions must
        // keep the order of that enumeration: LightElements, the second, becomes ElementSet(1).
        const int set = int(buttons.size());
        const auto apply = [this, set] {
            // Entry 0 of the group list is its heading, so no group stays selected beside a
            // preset.
            ChooseChemGroup(0);
            PresetChemFilter(ElementSet(set));
            m_changed = true;
        };
        auto& button = Button(Indexed("fcPreset", set), caption, apply).Tip(Str::ElementSetTip);
        buttons.push_back(button.EnabledIf([this] { return m_mode != ChemMode::Trimming; }));
    }
    return Tight(Row(buttons), 2);
}

Item xChem::FileAndGroupLists()
{
    const Bound<int> group([] { return ChemFilter.ChemGroup; }, ChooseChemGroup);
    // The heading takes index 0, which makes the first name group 1 and leaves 0 for no group.
    auto& groups = Choice("gList", QStringList{Str::ChemicalGroups} + ChemGroupNames(), group)
                       .EnabledIf([this] { return m_mode != ChemMode::Structures; })
                       .OnChange([this] { m_changed = true; });
    if (m_mode == ChemMode::Trimming)
        return Row{Grow(Check("fcLink", Str::ElementAffinity, m_table.AffinityView())), groups};

    // ReadFilter answers whether the file could be read, and the list adopts a picked name only on
    // true.
    auto& files = FilterFileChoice("fcList", std::bind_front(&xChem::ReadFilter, this)).Tip(Str::FilterListTip);
    // Only Structures gets this far without files, because Trimming has returned above.
    if (!UsesFiles())
        files.EnabledIf([] { return false; });
    return Row{Grow(files), groups};
}

Item xChem::Legend()
{
    const auto text = [](int index, ResText caption) -> Item {
        return Label(Indexed("Labels", index), caption).Tip(Str::ElementLegendTip);
    };
    return Row{Stretch{}, PeriodicTable::Sample(ElemState::Possible), text(1, Str::LegendPossible),
               Stretch{}, PeriodicTable::Sample(ElemState::Required), text(2, Str::LegendRequired),
               Stretch{}};
}

Item xChem::DatabaseList()
{
    // Retrieval lets the user pick the database; Structures works with one fixed file and just
    // shows its name.
    if (m_mode == ChemMode::Retrieval)
        return DatabaseBox("fList", DbOffer::All, RefDbOptions.CurrentRefDB);
    return Label("fList", FilePart(RefDbPaths.GcsdFile)).Framed();
}

Item xChem::StoichiometryPanel()
{
    std::vector<Item> items{Str::StoichiometryTitle};
    // The number of places is fixed, but each one looks up its element whenever it is asked. The
    // panel thus follows the table as elements become required or cease to be.
    for (int place = 0; place < MaxRequiredElements; ++place) {
        const auto inUse = [place] { return RequiredAt(place) > 0; };
        const auto symbol = [=] { return (inUse() ? Element[RequiredAt(place)].Symbol : "?") + ':'; };
        // An unused place resolves to element 0. Its amount is never seen or edited, because the
        // format below leaves the box blank and the box is disabled.
        const Bound<double> amount([place] { return ChemFilter.Amount[RequiredAt(place)]; },
                                   [=, this](double value) {
                                       ChemFilter.Amount[RequiredAt(place)] = float(value);
                                       m_changed = true;
                                   });
        // A double click clears the amount through the same binding as the box, so it marks the
        // filter as changed too.
        auto& label = Label(Indexed("rWho", place), symbol).EnabledIf(inUse).OnDoubleClick([amount] { amount.Set(0); });
        label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Room for a capital, a small letter and the colon, so that the boxes keep their places
        // when the symbols change.
        label.setMinimumWidth(fontMetrics().horizontalAdvance("Mm:"));
        auto& box = Number(Indexed("rNum", place), amount)
                        .Accept([](double value) { return value >= 0; })
                        .Format([inUse](double value) { return inUse() ? FormatNum(float(value), 2) : QString(); })
                        .Width(4)
                        .EnabledIf(inUse);
        items.insert(items.end(), {Grow(label), box});
    }
    return Row(items);
}

Item xChem::FluorescenceBar()
{
    constexpr int LongestPath = 28;
    // A single ampersand in a caption would mark a shortcut key, so "R&D" is written "R&&D". The
    // path is shortened first, so that the doubled signs do not count toward its length.
    const auto fileCaption = [] {
        return RefDbPaths.FluorFile.isEmpty() ? QString(Str::ReadFluorData)
                                              : ShortenPath(RefDbPaths.FluorFile, LongestPath).replace('&', "&&");
    };
    const auto sampleCaptions = [this] {
        QStringList captions;
        std::ranges::transform(m_samples, std::back_inserter(captions), &FluorSample::Caption);
        return captions;
    };
    const Bound<int> sample([this] { return m_sample; }, [this](int picked) { ApplySample(picked); });
    auto& samples = Choice("sList", sampleCaptions, sample).Width(12).Tip(Str::FluorSamplesTip).EnabledIf([this] {
        return !m_samples.empty();
    });
    // The box is narrow, so the line under the pointer in the open list is also shown in the
    // status line.
    connect(&samples, &QComboBox::textHighlighted, [](const QString& line) { ShowStatus(Status::Transient, line); });

    return Row{
        Button("ViewOK", fileCaption, [this] { ChooseFluorFile(); }).EnabledIf([this] { return UsesFiles(); }),
        Number("txtInt", RefDbOptions.FluorThreshold)
            .Range(0, 100)
            .Clamp()
            .Spin(5)
            .Width(3)
            .Tip(Str::FluorThresholdTip),
        Grow(samples),
        HelpButton(),
        Button("fcSave", Str::Save, [this] { SaveFilter(); }).EnabledIf([this] { return UsesFiles(); }),
    };
}

bool xChem::ReadFilter(const QString& file)
{
    if (!ReadChemFilter(file)) {
        ShowMsg(Str::FilterFileMissing, Msg::Information);
        return false;
    }
    // Passes on the group that came with the file. The change mark is cleared after it, as the
    // filter now matches what was read.
    ChooseChemGroup(ChemFilter.ChemGroup);
    m_changed = false;
    return true;
}

void xChem::SaveFilter()
{
    // FilterKind() is zero when there is nothing to save; the user is then not asked for a name.
    if (!FilterKind()) {
        m_readOut = Str::NothingToSave;
        return Beep();
    }
    // Asks again after a failed save, until one succeeds or the prompt is cancelled. Any folder
    // typed with the name is dropped, and only a saved name becomes the current one.
    while (const auto path = InputFileName(Str::EnterNameToSave, CurrentChemFilterFile(), "cff", HelpTopic())) {
        const QString name = FilePart(*path); // NOLINT(bugprone-unchecked-optional-access): the condition tests it
        if (SaveChemFilter(name)) {
            RefDbPaths.ChemFilterFile = name;
            m_changed = false;
            return;
        }
    }
}

void xChem::ChooseFluorFile()
{
    FileDialogArgs args;
    args.Folder = RefDbPaths.FluorFile.isEmpty() ? OutputFolder() : FolderPart(RefDbPaths.FluorFile);
    args.Title = Str::SelectFileToRead;
    // All the kinds accept every file name, so only the filter picked in the dialog tells them
    // apart. Its index is stored as FluorFileType, which makes this order part of the saved
    // setting.
    for (const ResText kind : {Str::FluorKindRix, Str::FluorKindBruker, Str::FluorKindPhilips})
        args.Filters << MakeFilter(kind, "*.*");
    // A stored type outside the list is brought to its nearer end: with three kinds, 7 becomes 2
    // and -1 becomes 0.
    args.FilterIndex = std::clamp(RefDbOptions.FluorFileType, 0, int(args.Filters.size()) - 1);

    const FileChoice choice = ChooseFiles(args);
    if (choice.Paths.isEmpty())
        return;
    // The type must be stored before the load, which uses it to decide whether samples can be
    // read.
    RefDbOptions.FluorFileType = choice.FilterIndex;
    RefDbPaths.FluorFile = choice.Paths.first();
    LoadFluorFile();
}

void xChem::LoadFluorFile()
{
    m_samples.clear();
    m_sample = -1;
    // A file that has gone is forgotten, while one of another kind keeps its path but leaves the
    // sample list empty.
    if (RefDbPaths.FluorFile.isEmpty() || !FileExists(RefDbPaths.FluorFile))
        RefDbPaths.FluorFile.clear();
    else if (RefDbOptions.FluorFileType == ReadableFluorType)
        m_samples = ReadFluorSamples();

    // In a search that uses fluorescence, the sample that names the current pattern is applied
    // without being picked. The first match wins, and without one m_sample stays -1.
    const auto own = std::ranges::find_if(m_samples, &FluorSample::NamesCurrentPattern);
    if (m_mode == ChemMode::Search && SMParams.UseFluorescence && own != m_samples.end())
        ApplySample(int(own - m_samples.begin()));
}

void xChem::ApplySample(int sample)
{
    // The call to at() throws for an index outside the list, -1 included, before anything is
    // marked as changed.
    ApplyFluorSample(m_samples.at(sample));
    m_sample = sample;
    m_changed = true;
}

void xChem::Finish()
{
    // Stays true when there is nothing to write: with the affinity view on, in the modes without
    // files, and for an unchanged filter.
    bool usable = true;
    if (m_table.AffinityView().Get()) {
        KeepAffineElements(m_table.Chosen());
    } else if (UsesFiles() && m_changed) {
        // An empty filter is still written, but the window then closes as rejected. A failed write
        // keeps the window open only in a search.
        usable = FilterKind();
        // A search takes its filter from the file, and would otherwise run with the old one.
        if (!SaveChemFilter(CurrentChemFilterFile()) && m_mode == ChemMode::Search)
            return;
    }
    done(usable ? Accepted : Rejected);
}

void xChem::Unloaded()
{
    // Without samples there is nothing for a search to compare with, so its fluorescence setting
    // goes off. Structures never loads samples and must leave these settings alone.
    if (m_samples.empty() && m_mode != ChemMode::Structures) {
        SMParams.UseFluorescence = false;
        RefDbPaths.FluorFile.clear();
    }
    ElemAffinity = {};
    ShowIdle();
    // Sent after a cancel as well, because the controls have already changed the shared filter.
    Notify(Changed::Filters);
}

bool ShowChemFilter(ChemMode mode)
{
    if (!LoadAtomData())
        return false;
    if (mode == ChemMode::Search)
        ResetChemFilter(); // A search knows only the file, so nothing that an earlier use left may be shown.
    // Comes before the window is built, since its constructor takes the group from ChemFilter. The
    // result is not checked: in a search, the filter is then the one just reset.
    if (mode != ChemMode::Trimming && mode != ChemMode::Structures)
        ReadChemFilter(CurrentChemFilterFile());
    return OpenWindow<xChem>(mode);
}

const Registration registration{[] {
    Command::ShowChemFilter.Handle(ShowChemFilter);
    Command::ShowChemTrimming.Handle([] { return ShowChemFilter(ChemMode::Trimming); });
    // Opening the window by its id alone means retrieval.
    RegisterWindow(WindowId::xChem, [] { return ShowChemFilter(ChemMode::Retrieval); });
}};

} // namespace
} // namespace kelo
