#include "engine/workspace/cardentry.h"

#include "engine/core/cardtexts/cardlabels.h"
#include "engine/core/changes.h"
#include "engine/model/globals.h"
#include "engine/model/overlays.h"
#include "engine/model/refdatabases.h"
#include "engine/workspace/commands/references.h"
#include "engine/workspace/plot/strings.h"
#include "platform/text.h"

namespace kelo {

QStringList CardHistory;

namespace {

const WorkData reset{CardHistory};

constexpr int LongestHistory = 16;

void PickListText(const QString& entry)
{
    if (!CardHistory.contains(entry, Qt::CaseInsensitive))
        CardHistory = (QStringList{entry} + CardHistory).mid(0, LongestHistory);
}

/// Empty when there is nothing to tell.
QString FindText(int found)
{
    if (found == 1 && OverlayCount() > 0)
        return RefOverlayCaption(RefOverlay[OverlayCount()], false);
    return PhaseIdList.Empty() ? QString() : ResTextNum(Str::CardEntryHits, PhaseIdList.Count());
}

} // namespace

void EnterPDFCard(const QString& text)
{
    const QString name = TextBeforeParen(text);
    const int found = OverlayReferences(name);
    if (found == 0 || name.contains(u'/') || name.contains(u'\\'))
        return;
    const QString remark = FindText(found);
    RefDbPaths.LastCard = remark.isEmpty() ? name : name + AddParen(remark);
    if (!remark.isEmpty())
        PickListText(RefDbPaths.LastCard);
    Notify(Changed::Card);
}

} // namespace kelo
