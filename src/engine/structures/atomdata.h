// Loading the table of the elements.
#pragma once

#include <QStringView>

namespace kelo {

enum class AtomDataState { Loaded, Missing, Invalid };

/// Fills Element from the shipped file, unless it is filled already.
AtomDataState ReadAtomData();

/// ReadAtomData, with a message when it fails.
bool LoadAtomData();

/// The entry of Element that has exactly this symbol; 0 for none.
int ElementNumber(QStringView symbol);

} // namespace kelo
