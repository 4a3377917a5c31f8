/*
 * Overlays the references that the card box names and remembers the entry with a new remark on
 * what was found. The entry goes to RefDbPaths.LastCard, then to CardHistory, and Changed::Card is
 * sent last, when both are up to date.
 */
#include "engine/workspace/cardentry.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/model/globals.h"
#include "engine/model/overlays.h"
#include "engine/model/refdatabases.h"
#include "engine/refdb/overlaystore.h"
#include "engine/workspace/commands/references.h"
#include "engine/workspace/plot/strings.h"
#include "platform/text.h"

namespace kelo {

QStringList CardHistory;

namespace {

const WorkData reset{CardHistory};

QString FindText(int found)
{
    if (found == 1 && OverlayCount() > 0)
        return RefOverlayCaption(RefOverlay[OverlayCount()], false);
    // PutIntoCardList is a marker and no count of hits, so the number then comes from PhaseIdList.
    return ResTextNum(Str::HitCount, found == PutIntoCardList ? PhaseIdList.Count() : found);
}

} // namespace

void PickListText(const QString& entry)
{
    constexpr int LongestHistory = 16;
    // An entry already listed keeps its place. A new one makes 17 of a full list of 16, and mid()
    // drops the oldest.
    if (!CardHistory.contains(entry, Qt::CaseInsensitive))
        CardHistory = (QStringList{entry} + CardHistory).mid(0, LongestHistory);
}

void EnterPDFCard(const QString& text)
{
    const QString name = TextBeforeParen(text);
    const int found = OverlayReferences(name);
    // A name with a slash or backslash has been overlaid by now, but is not remembered or
    // announced here.
    if (found == 0 || name.contains(u'/') || name.contains(u'\\'))
        return;
    RefDbPaths.LastCard = name + AddParen(FindText(found));
    PickListText(RefDbPaths.LastCard);
    Notify(Changed::Card);
}

} // namespace kelo
