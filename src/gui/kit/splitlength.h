// A divider whose place outlives the window: the part before it keeps its length in a setting.
#pragma once

#include <QSplitter>

#include <functional>

namespace kelo {

/// Gives the first part of `split` the length, in twips, that `length` names, and has each drag of the divider store
/// the new one there, held between `least` and `most`. `length` is asked anew each time, since the splitter may turn.
void KeepFirstLength(QSplitter& split, std::function<int&()> length, int least, int most);

/// Moves the divider so that the first part is that long, in twips, once the splitter has its size.
void PlaceFirstLength(QSplitter& split, int twips);

} // namespace kelo
