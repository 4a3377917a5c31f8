// The listing filter of OpenOptions, which leaves files out by their name, date or size.
#pragma once

#include "engine/model/openoptions.h"
#include "engine/patternio/listing/listedfile.h"

namespace kelo {

/// Whether it passes. Reads the file's size and date if the filter asks about them.
bool PassesListFilter(ListedFile& file);

bool ListFilterOn();
/// Answers whether it was on. The bounds of names and dates stay for the next time.
bool ClearListFilter();

/// The first day of a period that lasts until today. Weeks begin on Sunday.
QDate FirstDayOf(ListSince period, QDate today);

} // namespace kelo
