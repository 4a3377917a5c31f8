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

/// Once the splitter has its size, lengthens its first part to the `pixels` that it then asks for, where it is shorter,
/// but to no more than two thirds of the whole, so that a list can show all its rows without taking the room of what
/// lies below it. The length kept in a setting stays the one that the user dragged it to.
void GrowFirstPart(QSplitter& split, std::function<int()> pixels);

} // namespace kelo
