#pragma once

// The searches for cards like a card, as the menus that offer them list them.

#include "engine/searchmatch/hits/similarphases.h"
#include "platform/restext.h"

#include <functional>

namespace kelo {

class Menu;

/// Adds an item for each kind of search, as `add` makes it with its caption, in the order and groups of the menus.
void AddSimilarityItems(Menu& menu, const std::function<void(Similarity, ResText)>& add);

} // namespace kelo
