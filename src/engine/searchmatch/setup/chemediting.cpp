/*
 * Edits the global ChemFilter, which holds a state and an amount for each entry. The state changes
 * go through SetState, so that the amount is cleared with them. StepElement keeps a series and its
 * members apart and limits the required ones; FilterKind judges the result.
 */
#include "engine/searchmatch/setup/chemediting.h"

#include "engine/core/messages.h"
#include "engine/model/cardfilters.h"
#include "engine/refdb/cardtests.h"
#include "engine/searchmatch/setup/strings.h"

namespace kelo {
namespace {

struct Series {
    int Group;
    int First;
    int Last;
};
constexpr Series AllSeries[]{{Lanthanides, 57, 71}, {Actinides, 89, LastElement}};

void SetState(int entry, ElemState state)
{
    ChemFilter.State[entry] = state;
    ChemFilter.Amount[entry] = 0;
}

// Stepping a series excludes all its members; stepping a member such as 60 excludes only the
// Lanthanides entry and leaves 57 to 71 alone. Other entries have no rivals.
void ExcludeRivalsOf(int entry)
{
    for (const Series& series : AllSeries) {
        for (int member = series.First; member <= series.Last; ++member) {
            if (entry == series.Group)
                SetState(member, ElemState::Excluded);
            else if (entry == member)
                SetState(series.Group, ElemState::Excluded);
        }
    }
}

} // namespace

void StepElement(int entry, StateStep step)
{
    constexpr int States = 3;
    // Adding 2 modulo 3 steps back without going negative: 0 becomes 2.
    const auto next =
        ElemState((int(ChemFilter.State[entry]) + (step == StateStep::Forward ? 1 : States - 1)) % States);
    // A series and its members take turns, which can free a place for the one required; a step that is refused
    // changes nothing, its series or members included.
    const ChemFilterRec before = ChemFilter;
    if (next != ElemState::Excluded)
        ExcludeRivalsOf(entry);
    // Counted after the rivals are out but before this entry is set. With five others and the
    // Lanthanides required, 60 can still become the sixth.
    if (next == ElemState::Required && ChemFilter.RequiredCount() >= MaxRequiredElements) {
        ChemFilter = before;
        return ShowMsg(Str::TooManyRequired, Msg::Information);
    }
    SetState(entry, next);
}

void PossibleUpTo(int entry)
{
    for (int lighter = 1; lighter <= entry; ++lighter)
        SetState(lighter, ElemState::Possible);
    // The comparison is strict, so a chosen 18 stays possible while 2, 4 and 10 are excluded.
    for (const int unlikely : {2, 4, 10, 18, 36, 54}) {
        if (unlikely < entry)
            SetState(unlikely, ElemState::Excluded);
    }
}

void ChooseChemGroup(int group)
{
    ChemFilter.ChemGroup = group;
    if (group == 0)
        return;
    for (const int element : GroupElements(group))
        SetState(element, ElemState::Excluded);
}

// Only narrows the filter: excluded entries stay so, except the chosen one, and others that were
// required become possible at most. With 0 chosen, everything ends up excluded.
void KeepAffineElements(int chosen)
{
    for (int entry = 1; entry <= ElementEntries; ++entry) {
        if (entry == chosen)
            SetState(entry, ElemState::Required);
        else if (ChemFilter.State[entry] != ElemState::Excluded)
            SetState(entry, chosen > 0 && ElemAffinity[chosen][entry] ? ElemState::Possible : ElemState::Excluded);
    }
}

std::vector<int> RequiredElements()
{
    std::vector<int> required;
    for (int entry = 1; entry <= ElementEntries; ++entry) {
        if (ChemFilter.State[entry] == ElemState::Required)
            required.push_back(entry);
    }
    return required;
}

bool FilterKind()
{
    // A required element or a group makes a filter whatever the count. Otherwise 100 possible
    // entries still do, 101 bring the message, and none gives false silently.
    constexpr int MostPossible = 100;
    if (ChemFilter.RequiredCount() > 0 || ChemFilter.ChemGroup != 0)
        return true;
    if (ChemFilter.PossibleCount() > MostPossible) {
        ShowMsg(Str::AllIsNoFilter, Msg::Information);
        return false;
    }
    return ChemFilter.PossibleCount() > 0;
}

} // namespace kelo
