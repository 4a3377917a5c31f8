// The texts of a card of which only the index files are at hand: the user's own, and calculated ones.

#include "engine/core/cardtexts/summarytexts.h"
#include "engine/refdb/card/cardfields.h"
#include "engine/refdb/card/strings.h"
#include "engine/refdb/cardreader.h"
#include "platform/numbertext.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kelo {
namespace {

// A zero counts as not given and yields an empty text instead of a formatted 0.
QString IfKnown(float value, int decimals)
{
    return value != 0 ? FormatNum(value, decimals) : QString();
}

void TakeCrystal(const CardSummary& summary, CardTextRec& text)
{
    text.SystemText = CellType(summary.System);
    // A known group goes into its own field with its number behind the symbol. Without a number, a
    // symbol that does not start with a zero or a blank still tells the lattice, which is then
    // added to the crystal system instead.
    if (summary.SGNumber != 0)
        text.SpaceGroup = SGSymbolText(summary) + Paren(NumText(summary.SGNumber));
    else if (summary.SGSymbol[0] != 0 && summary.SGSymbol[0] != ' ')
        text.SystemText += Paren(LatticeName(summary));
    text.ZText = summary.Z != 0 ? NumText(summary.Z) : QString();
    text.DensityCalc = IfKnown(summary.Density, 3);
    text.VolumeText = IfKnown(summary.Volume, 1);
}

// The order of the tests matters: first a calculated set up to 69, then whatever lies outside the
// user sets, then a user card with a structure, and last a plain user card. A calculated set above
// 69 falls through to the later tests.
QString SourceText(const CardId& id, int db)
{
    constexpr int LastIcsdSet = 69;
    const auto orUnknown = [](const QString& text) { return text.isEmpty() ? "?" : text; };
    if (InCalcSets(id.Set) && id.Set <= LastIcsdSet)
        return ResTextSub(Str::CalculatedFromIcsd, NumText(id.Flags), orUnknown(ReadDataPathFile(db).Date));
    if (!InUserSets(id.Set))
        return Str::LevelOnePdf;
    if (id.HasStructure())
        return ResTextSub(Str::CalculatedFromCsd, NumText(id.Flags), orUnknown(FilePart(ReadDataPathFile(db).Source)));
    return Str::KelosUserfile;
}

} // namespace

void IndexCardFields(FormattedCard& card)
{
    const CardEntry& entry = card.Card;
    CardTextRec& text = card.Text;
    text.CardName = entry.Name;
    text.Formula = entry.Formula;
    text.Deleted = entry.Id.IsDeleted();
    text.DMethodText = SourceName(entry.Summary);
    text.RIRText = IfKnown(entry.Summary.RIR, 2);
    card.Quality = QualityOfClass(entry);
    if (entry.Summary.Edge[0] > 0 || entry.Summary.SGNumber != 0)
        TakeCrystal(entry.Summary, text);

    // The card has just been read from its index; should its file have gone since, the source stays blank.
    const std::optional<CardPlace> place = LocateCard(entry.Id, entry.Db);
    if (!place)
        return;
    // The place has the database where the card was found, which can be another than the one its
    // entry names, because LocateCard goes on to search the others.
    text.DataRefAuthors = SourceText(entry.Id, place->Db);
    if (const QString note = place->Index->Pattern(place->Record).Note; !note.isEmpty())
        text.Comments = Str::NoteLabel + note;
}

} // namespace kelo
