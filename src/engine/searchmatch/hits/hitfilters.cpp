#include "engine/searchmatch/hits/hitfilters.h"

#include "engine/core/commands/cardfilters.h"
#include "engine/core/commands/hitlists.h"
#include "engine/core/messages.h"
#include "engine/core/quantities/overlaylines.h"
#include "engine/model/cardfilters.h"
#include "engine/model/searchmatch.h"
#include "engine/refdb/cardtests.h"
#include "engine/refdb/retrieval/cardtrimming.h"
#include "engine/searchmatch/files/chemfilterfile.h"
#include "engine/searchmatch/hits/hitediting.h"
#include "engine/searchmatch/hits/selection.h"
#include "engine/searchmatch/hits/strings.h"

namespace kelo {
namespace {

using Hit = const CardEntry&;

bool FailsChemistry(Hit hit)
{
    return !ChemFilterOK(hit);
}

/// Removes the other hits that have the selected one's key.
template <class Key>
bool TrimSame(Key key)
{
    if (!SelectedHit())
        return false;
    const CardEntry kept = *SelectedHit();
    return RemoveHits([&](Hit hit) { return key(hit) == key(kept) && (hit.Id != kept.Id || hit.Db != kept.Db); });
}

} // namespace

void OfferColorsOf(std::span<const CardEntry> cards)
{
    ColorMask = 0;
    for (const CardEntry& card : cards)
        ColorMask |= card.Chemistry.ColorBits;
}

bool TrimByChemistry()
{
    OfferElementsOf(SMHits.Items());
    return Command::ShowChemTrimming() && CheckChemFilter(IfBlank::Report) && RemoveHits(FailsChemistry);
}

bool TrimByStoichiometry()
{
    return Command::ShowCardFilter(WindowId::xForm, FilterMode::Trimming) &&
           RemoveHits([](Hit hit) { return !CodeFilterOK(hit.Chemistry); });
}

bool TrimByCell()
{
    return Command::ShowCardFilter(WindowId::xUnit, FilterMode::Trimming) &&
           RemoveHits([](Hit hit) { return !RangeFilterOK(hit.Summary); });
}

bool TrimByCategory()
{
    OfferColorsOf(SMHits.Items());
    return Command::ShowCardFilter(WindowId::xCPDF, FilterMode::Trimming) &&
           RemoveHits([](Hit hit) { return !ColorFilterOK(hit.Chemistry); });
}

bool TrimByCardData()
{
    if (!Command::ShowCardFilter(WindowId::xMisc, FilterMode::Trimming))
        return false;
    // The windows of the strongest lines that the dialog takes count here too.
    const auto passes = SummaryFilter(SummaryTest::Miscellaneous, SMHits.Items());
    return passes && RemoveHits([&passes](Hit hit) { return !(*passes)(hit); });
}

bool TrimSameChemistry()
{
    return TrimSame([](Hit hit) { return std::pair(hit.Chemistry.Elements, hit.Chemistry.Amounts); });
}

bool TrimSameName()
{
    // A mineral whose name is all in brackets has no short name: it goes by its formula, as other phases do.
    return TrimSame([](Hit hit) {
        const QString name = hit.IsMineral() ? ShortPhaseName(hit.Name) : QString();
        return (name.isEmpty() ? hit.Formula.trimmed() : name).toLower();
    });
}

bool TrimByClass(KeptClasses kept)
{
    const int unwanted = CardSummary::Uncommon | (kept == KeptClasses::Common ? CardSummary::Intermediate : 0);
    return RemoveHits([unwanted](Hit hit) { return hit.Id.Flags < 0 || hit.Summary.ClassBits & unwanted; });
}

bool TrimByPreset(ElementSet set)
{
    PresetChemFilter(set);
    // The set's elements as a chemistry filter, where the entry of a series stands for a lanthanide or actinide that
    // the set leaves out; a chemical group chosen before is not asked, and a hit without elements is kept.
    ChemFilterRec elements = ChemFilter;
    elements.ChemGroup = 0;
    return RemoveHits([&elements](Hit hit) { return hit.Chemistry.Elements[0] != 0 && !ChemFilterOK(hit, elements); });
}

bool TrimByFilterFile(const QString& name)
{
    // A list left whole must not pass for one whose hits all meet the filter.
    if (!ReadChemFilter(name)) {
        ShowMsg(Str::FilterFileMissing, Msg::Information);
        return false;
    }
    return RemoveHits(FailsChemistry);
}

void PearsonFilterFromCard(const CardSummary& card)
{
    RangeFilter.SGNumber = 0;
    RangeFilter.Z = 0;
    RangeFilter.CellRange = {};
    RangeFilter.VolumeRange = {};
    RangeFilter.CellTypes = card.System == CardSystem::None ? 0 : 1 << (static_cast<int>(card.System) - 1);
    RangeFilter.Centrings = CentringBitOf(card);
    RangeFilter.Atoms = card.Atoms;
    TopLinesOn = false;
}

} // namespace kelo
