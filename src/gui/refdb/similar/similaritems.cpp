/*
 * Lists the kinds of similarity search in two groups: three degrees of match, then, below the
 * separator, three properties that cards may share. The caller's function makes each item and the
 * menu itself supplies the separator.
 */
#include "gui/refdb/similar/similaritems.h"

#include "gui/kit/controls/menu.h"
#include "gui/refdb/similar/strings.h"

namespace kelo {

void AddSimilarityItems(Menu& menu, const std::function<void(Similarity, ResText)>& add)
{
    add(Similarity::Close, Str::CloseMatch);
    add(Similarity::Closer, Str::CloserMatch);
    add(Similarity::Closest, Str::ClosestMatch);
    menu.AddSeparator();
    add(Similarity::Chemistry, Str::HitsOfSameChemistry);
    add(Similarity::Elements, Str::SameElements);
    add(Similarity::Pearson, Str::SimilarPearson);
}

} // namespace kelo
