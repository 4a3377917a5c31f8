/*
 * Puts together the texts that are alike for cards from different sources: citations, figures of
 * merit and the "ibid" of a cell reference. Parts that are empty take their punctuation with them.
 */
#include "engine/refdb/card/cardfields.h"

#include "engine/refdb/card/strings.h"
#include "platform/text.h"

namespace kelo {

QString CitationText(const JournalPlace& place)
{
    QString text = place.Journal;
    if (!place.Volume.isEmpty())
        text += ", v" + place.Volume;
    if (!place.Page.isEmpty())
        text += " p" + place.Page;
    return place.Year.isEmpty() ? text : text + AddParen(place.Year);
}

QString MeritText(const StatedMerit& merit)
{
    if (merit.Value.isEmpty())
        return {};
    const QString text = 'F' + Paren(merit.Lines) + '=' + merit.Value;
    if (merit.MeanError.isEmpty())
        return text;
    // Without a count of unindexed lines the slash goes too: "F(30)=76.6(0.0126,31)".
    return text +
           Paren(merit.MeanError + ',' + merit.Possible + (merit.Unindexed.isEmpty() ? "" : '/' + merit.Unindexed));
}

// Needs both references filled in already, so it has to run after the source's own fields.
void IbidReference(CardTextRec& text)
{
    if (!text.DataRefAuthors.trimmed().isEmpty() && text.CellRefAuthors.trimmed().isEmpty())
        text.CellRefAuthors = Str::Ibid;
}

} // namespace kelo
