#include "engine/searchmatch/chemistry.h"

#include "engine/core/errorhandler.h"
#include "engine/core/status.h"
#include "engine/model/globals.h"
#include "engine/model/refdatabases.h"
#include "engine/model/scans.h"
#include "engine/model/searchmatch.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/strings.h"
#include "platform/files.h"
#include "platform/numberparse.h"
#include "platform/textfile.h"

#include <algorithm>
#include <optional>

namespace kelo {
namespace {

QStringList chemistryNotes; // of the last search: the chemistry asked for that it could not have

/// Tells in the status line, and keeps for the search's caller, a chemistry that cannot be had.
void TellChemistry(const QString& note)
{
    chemistryNotes << note;
    ShowStatus(Status::Logged, note);
}

/// Sets ChemFilter from the current filter file; a file that cannot be read is named.
bool ReadFilterFile()
{
    const bool read = ReadChemFilter(CurrentChemFilterFile());
    if (!read)
        TellChemistry(ResTextSub(Str::ChemFilterNotRead, CurrentChemFilterFile()));
    return read;
}

void SetStates(std::initializer_list<int> entries, ElemState state)
{
    for (const int entry : entries)
        ChemFilter.State[entry] = state;
}

void AllowUpTo(int last)
{
    std::fill_n(ChemFilter.State.begin() + 1, last, ElemState::Possible);
}

/// The sample whose "@" line is lines[at]; nothing when its header is not sound.
std::optional<FluorSample> SampleAt(const QStringList& lines, qsizetype at)
{
    constexpr int NameWidth = 20, CountColumn = 37, KindColumn = 39, ValueColumn = 11;
    const QString header = lines.value(at + 1);
    if (header.size() <= KindColumn || (header[KindColumn] != u'1' && header[KindColumn] != u'2'))
        return {};
    const int count = static_cast<int>(Val(header.mid(CountColumn, 2)));
    if (count <= 0)
        return {};

    FluorSample sample{lines[at].mid(1), header.left(NameWidth).trimmed(), header[KindColumn] == u'1', {}};
    for (const QString& line : lines.mid(at + 2, count)) {
        const auto element =
            std::ranges::find(Element.begin() + 1, Element.end(), line.left(2).trimmed(), &ElemRec::Symbol);
        if (element != Element.end())
            sample.Values.emplace_back(element - Element.begin(), Val(line.mid(ValueColumn)));
    }
    return sample;
}

bool ApplyPatternsSample()
{
    const std::vector<FluorSample> samples = ReadFluorSamples();
    const auto sample = std::ranges::find_if(samples, &FluorSample::NamesCurrentPattern);
    if (sample != samples.end())
        ApplyFluorSample(*sample);
    else if (!samples.empty()) // an empty file has said so
        TellChemistry(Str::NoSampleOfPattern);
    return sample != samples.end();
}

} // namespace

void ClearElemStates()
{
    ChemFilter.State = {};
    ChemFilter.Amount = {};
}

void ResetChemFilter()
{
    ChemFilter = {};
    ElemAffinity = {};
}

void PresetChemFilter(ElementSet set)
{
    ClearElemStates();
    switch (set) {
    case ElementSet::ExcludeAll:
        break;
    case ElementSet::Light:
        AllowUpTo(30);
        SetStates({2, 4, 10, 18, 21}, ElemState::Excluded);
        break;
    case ElementSet::Common:
        AllowUpTo(56);
        SetStates({72, 73, 74, 82, 83, Lanthanides}, ElemState::Possible);
        SetStates({2, 4, 10, 18, 21, 36, 37, 39, 43, 44, 45, 46, 52, 54, 55}, ElemState::Excluded);
        break;
    case ElementSet::PossibleAll:
        AllowUpTo(Deuterium);
        break;
    }
}

void ChemFilterFromCard(SameAs same, const CardChemistry& card)
{
    for (int i = 0; i < card.ElementCount(); ++i) {
        ChemFilter.State[card.Elements[i]] = ElemState::Required;
        if (same == SameAs::Chemistry)
            ChemFilter.Amount[card.Elements[i]] = static_cast<float>(card.Amounts[i]) / 100;
    }
}

void OfferElementsOf(std::span<const CardEntry> cards)
{
    ResetChemFilter();
    for (const CardEntry& card : cards) {
        const auto elements = std::span(card.Chemistry.Elements).first(card.Chemistry.ElementCount());
        for (const int element : elements) {
            ChemFilter.State[element] = ElemState::Possible;
            for (const int partner : elements)
                ElemAffinity[element].set(partner);
        }
    }
}

QString FluorSample::Caption() const
{
    return Label + ": " + Name + (InPercent ? " (%)" : " (I)");
}

bool FluorSample::NamesCurrentPattern() const
{
    const QString key = Name.section(u' ', 0, 0);
    return !key.isEmpty() && (CurrentScan.Title.contains(key, Qt::CaseInsensitive) ||
                              CurrentScan.FileName.contains(key, Qt::CaseInsensitive));
}

std::vector<FluorSample> ReadFluorSamples()
{
    std::vector<FluorSample> samples;
    const auto error = ErrorOf([&] {
        const QStringList lines = ReadLines(RefDbPaths.FluorFile);
        for (qsizetype at = 1; at < lines.size(); ++at) {
            if (auto sample = lines[at].startsWith(u'@') ? SampleAt(lines, at) : std::nullopt)
                samples.push_back(std::move(*sample));
        }
    });
    if (error || samples.empty())
        TellChemistry(ResTextSub(Str::PresetNotRead, RefDbPaths.FluorFile));
    return samples;
}

void ApplyFluorSample(const FluorSample& sample)
{
    ClearElemStates();
    for (const auto& [element, value] : sample.Values)
        ChemFilter.State[element] =
            sample.InPercent && value > RefDbOptions.FluorThreshold ? ElemState::Required : ElemState::Possible;
}

bool ApplySearchChemistry()
{
    // A chemistry that the user asked for and that cannot be had is named: the search goes on without it.
    chemistryNotes.clear();
    const bool readable = FileExists(RefDbPaths.FluorFile) && RefDbOptions.FluorFileType == 0;
    if (SMParams.UseFluorescence && readable)
        return ApplyPatternsSample();
    if (SMParams.UseFluorescence) {
        TellChemistry(ResTextSub(Str::PresetNotRead, RefDbPaths.FluorFile));
        // Without the file, nothing says which elements to take; a kind that is not read leaves the filter file's.
        if (!FileExists(RefDbPaths.FluorFile))
            return false;
    }
    if (SMParams.UseChemFilter)
        SMParams.UseChemFilter = ReadFilterFile();
    return SMParams.UseChemFilter;
}

bool ReadSearchChemFilter()
{
    chemistryNotes.clear();
    return ReadFilterFile();
}

QStringList SearchChemistryNotes()
{
    return chemistryNotes;
}

void ClearSearchChemistryNotes()
{
    chemistryNotes.clear();
}

namespace {
// Set only by a search whose fluorescence data decided its chemistry; any other search follows the user's choice.
std::optional<bool> hitsChemistry;
// With the hits gone, the next listed come from a work file or a search of their own.
const WorkData resetHitsChemistry{hitsChemistry};
} // namespace

bool HitsFilteredByChemistry()
{
    return hitsChemistry.value_or(SMParams.UseChemFilter);
}

void KeepHitsChemistry(bool byChemistry)
{
    hitsChemistry = SMParams.UseFluorescence ? std::optional(byChemistry) : std::nullopt;
}

} // namespace kelo
